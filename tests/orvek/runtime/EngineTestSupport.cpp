// Kept apart from the script headers: the data model's names clash with
// theirs.
#include <memory>

#include "data/game/QuillmoranGame.h"

namespace orvektest {

std::unique_ptr<TQuillmoran> NewGameDataSet() { return std::make_unique<TQuillmoranGame>(); }

}  // namespace orvektest
