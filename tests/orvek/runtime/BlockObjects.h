#pragma once
// Block objects of a game data set for the node graph tests, made in a file
// of their own: the data model's field names and the Orvek names cannot
// meet in one file.
#include <memory>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"

namespace orvektest {

class TBlockObjects {
public:
    TBlockObjects();
    ~TBlockObjects();
    // A Block with its type, configuration text and linked blocks.
    TQulObjRef Block(int32_t type, const std::string& config, const std::vector<TQulObjRef>& links = {});

private:
    struct TGame;
    std::unique_ptr<TGame> fGame;
};

}  // namespace orvektest
