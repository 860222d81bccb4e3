#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameFilesTestSupport.h"
#include "ProjectTestSupport.h"
#include "data/files/XMLNames.h"
#include "data/model/FieldValues.h"
#include "data/model/Table.h"

using namespace gamefiles;
using namespace NameId;

// The play-state values the game's tables give every object a load reads
// (and every object made with notification) are stored into their slots;
// these tests hold that to the same values looked up by field id as the
// setters do, on the game's own tables.

namespace {

// The game tables whose objects get play-state values, by table id.
std::vector<int32_t> HookedTables(TQuillmoranGame& game) {
    std::vector<int32_t> ids;
    for (TTable* table : game.GetTablesInOrder())
        if (!table->GetTypeGroup()->GetSecondDefaults().empty()) ids.push_back(table->GetTableId());
    return ids;
}

TTypeGroup* Group(TQuillmoranGame& game, int32_t tableId) {
    TTable* table = nullptr;
    return game.GetTableByIndex(tableId, table) && table ? table->GetTypeGroup() : nullptr;
}

void LookUpDefaults(TQuillmoranGame& game, bool on) {
    for (int32_t tableId : HookedTables(game)) Group(game, tableId)->SetDefaultsByLookup(on);
}

// Two objects of every hooked table, the scene, interface and character
// ones under the game object.
void MakeObjects(TQuillmoranGame& game, bool notify) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef scene, interface;
    for (int i = 0; i < 2; ++i) {
        TQulObjRef made;
        game.CreateObject(scene, eScenes, root, GameSceneLinks, notify);
        game.CreateObject(made, eObjects, scene, SceneObjects, notify);
        game.CreateObject(made, eCharacters, root, GameCharacterLinks, notify);
        game.CreateObject(interface, eInterfaces, root, GameInterfaces, notify);
        game.CreateObject(made, eButtons, interface, InterfaceButtons, notify);
    }
}

// Each difference of the two games: what a project holds, and in the hooked
// tables every slot of every object and the objects' modified marks.
std::vector<std::string> Differences(TQuillmoranGame& a, TQuillmoranGame& b) {
    std::vector<std::string> out = projtest::DataSetDifferences(a, b);
    for (int32_t tableId : HookedTables(a)) {
        TTable* ta = nullptr;
        TTable* tb = nullptr;
        a.GetTableByIndex(tableId, ta);
        b.GetTableByIndex(tableId, tb);
        if (ta->GetObjectCount() != tb->GetObjectCount()) {
            out.push_back("table " + std::to_string(tableId) + ": object counts differ");
            continue;
        }
        for (int32_t i = 0; i < ta->GetObjectCount(); ++i) {
            TQuillmoranObject* oa = nullptr;
            TQuillmoranObject* ob = nullptr;
            ta->GetObjectAt(oa, i);
            tb->GetObjectAt(ob, i);
            const std::string where = "table " + std::to_string(tableId) + " object " + std::to_string(i);
            if (oa->IsModified() != ob->IsModified()) out.push_back(where + ": modified marks differ");
            for (const TDataField& field : ta->GetTypeGroup()->GetFieldList()) {
                const TDataField* other = tb->GetTypeGroup()->FindField(field.GetId());
                void* sa = oa->GetFieldData(field);
                void* sb = other ? ob->GetFieldData(*other) : nullptr;
                if (!sa || !sb ? sa != sb : CompareValueWith(field.GetType(), sa, sb) != 0)
                    out.push_back(where + " field " + GetXMLName(field.GetId()));
            }
        }
    }
    if (a.IsModified() != b.IsModified()) out.push_back("the data sets' modified flags differ");
    return out;
}

// The project's text with a value for every play-state field of every
// object of the hooked tables, none of them the value the hook gives.
std::string WithPlayStateValues(TQuillmoranGame& game, std::string text) {
    for (int32_t tableId : HookedTables(game)) {
        TTypeGroup* group = Group(game, tableId);
        std::string attributes;
        std::string children;
        for (const TFieldDefault& d : group->GetSecondDefaults()) {
            const std::string name = GetXMLName(d.fieldId);
            char value[64];
            switch (d.type) {
            case kFieldBool: std::snprintf(value, sizeof value, "%s", d.value.flag ? "F" : "T"); break;
            case kFieldInt: std::snprintf(value, sizeof value, "%d", d.value.integer + 7); break;
            case kFieldFloat: std::snprintf(value, sizeof value, "%g", static_cast<double>(d.value.real + 0.5f)); break;
            case kFieldPoint:
                children += "<" + name + " x=\"" + std::to_string(d.value.point.x + 2) + "\" y=\"" +
                            std::to_string(d.value.point.y + 3) + "\"/>";
                continue;
            }
            attributes += " " + name + "=\"" + value + "\"";
        }
        const std::string element = GetXMLName(group->GetNameId());
        const std::string start = "<" + element + " name=";
        for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
            size_t end = text.find('>', at);
            const bool empty = text[end - 1] == '/';
            const size_t close = empty ? end - 1 : end;
            text.replace(close, end + 1 - close,
                         attributes + ">" + children + (empty ? "</" + element + ">" : std::string()));
        }
    }
    return text;
}

class GameSecondDefaults : public ::testing::Test {
protected:
    TKeepCurrentFolder fFolder;
    TScratchFolder fScratch;
};

}  // namespace

TEST_F(GameSecondDefaults, ObjectsMadeWithNotificationHoldWhatLookupsByIdGiveThem) {
    TQuillmoranGame slots, lookups;
    LookUpDefaults(lookups, true);
    ASSERT_EQ(HookedTables(slots).size(), 5u);
    MakeObjects(slots, true);
    MakeObjects(lookups, true);
    EXPECT_EQ(Differences(slots, lookups), std::vector<std::string>());
    TQulObjRef object = ById(slots, eObjects, 1);
    ASSERT_FALSE(object.IsEmpty());
    EXPECT_EQ(object.GetInt(ObjectVisibility), 100);
    EXPECT_EQ(object.GetFloat(ObjectScaleY), 1.0f);
}

TEST_F(GameSecondDefaults, LoadedObjectsHoldWhatLookupsByIdGiveThemAcrossLayouts) {
    // A project whose every play-state field holds a value of its own.
    std::string xml;
    {
        TQuillmoranGame made;
        MakeObjects(made, false);
        ASSERT_TRUE(made.SaveProject(fScratch.Path("made.qzt"), nullptr));
        xml = WithPlayStateValues(made, ReadOSFile(fScratch.OS("made.qzt")));
        WriteOSFile(fScratch.OS("held.qzt"), xml);
        ASSERT_TRUE(made.SaveProject(fScratch.Path("made.qzb"), nullptr));
    }

    // The file's values are read when nothing overrides them...
    TQuillmoranGame plain;
    for (int32_t tableId : HookedTables(plain)) Group(plain, tableId)->SetSecondDefaults({});
    ASSERT_TRUE(LoadInOnePass(plain, fScratch.Path("held.qzt")));
    TQulObjRef held = ById(plain, eCharacters, 0);
    ASSERT_FALSE(held.IsEmpty());
    EXPECT_EQ(held.GetInt(CharacterFollowReachDistance), 6);
    EXPECT_EQ(held.GetFloat(CharacterSize), 100.5f);
    EXPECT_FALSE(held.GetBool(CharacterActive));

    // ...and the hooks override them in both forms alike, in each layout the
    // game takes: its own, an older one and its own again.
    TQuillmoranGame slots, lookups;
    LookUpDefaults(lookups, true);
    for (int32_t version : {TQuillmoranGame::kCurrentVersion, 150, TQuillmoranGame::kCurrentVersion}) {
        SCOPED_TRACE(version);
        slots.SetVersion(version);
        lookups.SetVersion(version);
        for (const char* file : {"held.qzt", "made.qzb"}) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(LoadInOnePass(slots, fScratch.Path(file)));
            ASSERT_TRUE(LoadInOnePass(lookups, fScratch.Path(file)));
            EXPECT_EQ(Differences(slots, lookups), std::vector<std::string>());
            for (int32_t tableId : HookedTables(slots)) {
                TTable* table = nullptr;
                slots.GetTableByIndex(tableId, table);
                ASSERT_EQ(table->GetObjectCount(), 2);
                TQuillmoranObject* object = nullptr;
                table->GetObjectAt(object, 1);
                for (const TFieldDefault& d : table->GetTypeGroup()->GetSecondDefaults()) {
                    const void* slot = object->GetFieldData(table->GetTypeGroup()->GetField(d.fieldId));
                    ASSERT_NE(slot, nullptr) << GetXMLName(d.fieldId);
                    EXPECT_EQ(CompareValueWith(d.type, slot, d.Value()), 0) << GetXMLName(d.fieldId);
                }
            }
        }
    }
}
