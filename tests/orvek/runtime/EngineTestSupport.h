#pragma once
// Runtime tests against a game's data set: the registration with its table
// classes, the library units, and helpers that make objects by table and
// name fields by their names (the data model's own name header clashes with
// the script names).
#include <memory>
#include <string>

#include "data/files/XMLNames.h"
#include "data/model/Quillmoran.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/RuntimeTestSupport.h"

namespace orvektest {

// A new game's data set (made where the data model's names may be seen).
std::unique_ptr<TQuillmoran> NewGameDataSet();

inline int32_t Field(const char* name) {
    return GetXMLNameIdFromRange(name, static_cast<int32_t>(std::string(name).size()));
}

class EngineRuntime : public GeneratedRuntime {
protected:
    void SetUp() override {
        orvekrt::InstallPreludeUnits();
        ResetFrontEnd();
        game = NewGameDataSet();
        orvekrt::RegisterBuiltinTypes(game.get());
        orvekrt::InstallClassGenerator();
    }
    void TearDown() override {
        result.DeleteAll();
        orvekrt::ReleaseTokenVector(result.tokens);
        result = CompileResult();
        orvekrt::ReleaseCachedWrappers(*game);
        game.reset();
        orvekrt::SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
        orvekrt::SetPreludeUnitTexts(nullptr, 0);
    }

    // A new object of the table under the game object's link list.
    TQulObjRef Make(int32_t tableId, const char* listField, const char* name) {
        TQulObjRef made;
        game->CreateObject(made, tableId, game->GetGameObject(), Field(listField), false);
        made.SetName(TCountedString(name));
        return made;
    }
    TQulObjRef MakeFree(int32_t tableId, const char* name) {
        TQulObjRef made;
        game->CreateObject(made, tableId, TQulObjRef(), -1, false);
        made.SetName(TCountedString(name));
        return made;
    }
    TQulObjRef Root() { return game->GetGameObject(); }

    std::unique_ptr<TQuillmoran> game;
};

}  // namespace orvektest
