/*
 * Makes Block objects in a game data set owned by TBlockObjects, each created without a parent and
 * then given its type, configuration text and any links.
 */
#include "orvek/runtime/BlockObjects.h"

#include "data/game/QuillmoranGame.h"

namespace orvektest {

struct TBlockObjects::TGame {
    TQuillmoranGame game;
};

TBlockObjects::TBlockObjects() : fGame(std::make_unique<TGame>()) {}
// Defined here, where TGame is complete, because unique_ptr needs the full type to delete it.
TBlockObjects::~TBlockObjects() = default;

TQulObjRef TBlockObjects::Block(int32_t type, const std::string& config, const std::vector<TQulObjRef>& links) {
    TQulObjRef block;
    fGame->game.CreateObject(block, eBlocks, TQulObjRef(), -1, false);
    block.SetInt(NameId::BlockType, type);
    block.SetString(NameId::BlockConfig, std::wstring(config.begin(), config.end()));
    if (!links.empty()) block.SetLinkList(NameId::BlockLinks, links, false);
    return block;
}

}  // namespace orvektest
