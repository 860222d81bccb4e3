/*
 * Checks the game's data model against recorded tables and against object trees built in the
 * tests. The first tests read tab-separated fixtures into rows of column name to cell and compare
 * them with the registered tables, names and field layouts. The later ones start from a fresh
 * TQuillmoranGame, grow a tree under its game object with the helpers below, and look at what
 * creation, IsValid, text listing and outline naming make of it. Registered names and the text
 * display hook are shared between games, so a test that changes the hook has to put it back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/game/GameSchema.h"
#include "data/game/QuillmoranGame.h"

using namespace testdata;

namespace {

using TRow = std::map<std::string, std::string>;

// A tab-separated fixture with a header line.
std::vector<TRow> ReadTable(const std::string& name) {
    // A file that cannot be opened records a failure but does not stop the test, and the result is
    // then an empty list. Callers therefore check the row count before they loop, since a loop
    // over no rows would compare nothing.
    std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<TRow> rows;
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& text) {
        // Splitting with getline keeps empty cells in the middle of a line but yields none after a
        // final tab: "a\t\tb" gives three cells, "a\t" just one.
        std::vector<std::string> cells;
        std::stringstream s(text);
        std::string cell;
        while (std::getline(s, cell, '\t')) cells.push_back(cell);
        return cells;
    };
    // The first line supplies the keys for the rows that follow, so the order of columns in a
    // fixture does not matter to the tests.
    if (std::getline(in, line)) header = split(line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells = split(line);
        TRow row;
        // Pairs header and cells up to the shorter of the two. A column missing at the end of a
        // line gets no entry in the row, so reading it with at() throws instead of giving an empty
        // string.
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// Fixtures hold UTF-8 while the name lookups take wide strings, so names from a row pass through
// here first.
std::wstring Wide(const std::string& text) {
    std::wstring out;
    FromUTF8(out, text.c_str());
    return out;
}

// Throws if the column is missing or does not start with a number, which gtest reports as a
// failure of the running test. Negative cells such as -1 are read as they stand.
int32_t Int(const TRow& row, const char* column) { return std::stoi(row.at(column)); }

// The game object has a type group but no table slot, so its group comes from the game itself. An
// id without a table gives null, which callers looping over fixture rows assert on before using
// the group.
TTypeGroup* GroupOf(TQuillmoranGame& game, int32_t tableId) {
    if (tableId == kGameObjectTableId) return game.GetGameTypeGroup();
    TTable* table = nullptr;
    if (!game.GetTableByIndex(tableId, table) || !table) return nullptr;
    return table->GetTypeGroup();
}

// Creates the object in the parent's own data set, owned by the parent through fieldId. The name
// is set after creation, so it replaces a name the object was given while being created; leaving
// it out keeps that name, which the tests of default names rely on.
TQulObjRef Child(const TQulObjRef& parent, int32_t tableId, int32_t fieldId, const char* name = nullptr) {
    TQulObjRef child;
    parent->GetDataSet()->CreateObject(child, tableId, parent, fieldId, false);
    if (name && !child.IsEmpty()) child->SetName(TCountedString(name));
    return child;
}

// Gives a text one language entry with the string.
void SetTextString(const TQulObjRef& text, const char* string) {
    TTextList items(1);
    items[0].text = TCountedString(string);
    items[0].languageId = -1;
    text->SetTextList(NameId::TextTextLanguages, items);
}

// A text under the owner's field, named and holding the same string.
TQulObjRef NamedText(const TQulObjRef& owner, int32_t fieldId, const char* string) {
    // Name and string are the same on purpose: a test can recognise the text by either one.
    TQulObjRef text = Child(owner, eTexts, fieldId, string);
    SetTextString(text, string);
    return text;
}

// An action under the owner's field whose one part links a new text.
TQulObjRef ActionWithText(const TQulObjRef& owner, int32_t fieldId, const char* name, const char* textString) {
    TQulObjRef action = Child(owner, eActions, fieldId, name);
    // The part is owned by the action, and the text by the part through its link field, so a
    // listing has to go from action to part to text to find it.
    TQulObjRef part = Child(action, eActionParts, NameId::ActionActionParts);
    NamedText(part, NameId::ActionPartLink, textString);
    return action;
}

// Keeps the order of the list. An empty reference becomes a visible "<empty>" entry, so a
// comparison fails with a readable difference instead of dereferencing nothing.
std::vector<std::string> Names(const TObjectList& list) {
    std::vector<std::string> names;
    for (const TQulObjRef& object : list)
        names.push_back(object.IsEmpty() ? std::string("<empty>") : std::string(object->GetNameField().CStr()));
    return names;
}

std::vector<std::string> LinkedNames(const TQulObjRef& owner, int32_t fieldId) {
    TObjectList list;
    owner.GetLinkList(fieldId, 1, list);
    return Names(list);
}

}  // namespace

// Walks the recorded tables and checks that each one is found by its plural, singular and short
// name, and that its group carries the recorded ids and save rules.
TEST(GameDataSet, RegistersTheFormatTablesWithTheirNamesKindsAndRanges) {
    TQuillmoranGame game;
    EXPECT_EQ(game.GetTableSlotCount(), kGameTableCount);
    TRecordingWriter writer;
    std::vector<TRow> tables = ReadTable("game-tables.tsv");
    ASSERT_EQ(tables.size(), 45u);  // the 44 tables and the game object
    for (const TRow& row : tables) {
        int32_t tableId = Int(row, "table_id");
        SCOPED_TRACE(row.at("plural"));
        TTypeGroup* group = GroupOf(game, tableId);
        // Has to be an assertion that ends the test, because the group is dereferenced below.
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(game.GetTableIdByPluralName(Wide(row.at("plural")), true), tableId);
        EXPECT_EQ(game.GetTableIdBySingularName(Wide(row.at("singular")), true), tableId);
        EXPECT_EQ(game.GetTableIdByShortName(Wide(row.at("short")), true), tableId);
        EXPECT_EQ(game.GetTablePluralName(tableId, true), row.at("plural"));
        // Name id, active-object field and registration flag belong to a table, which the game
        // object lacks. Its group is still checked after this block.
        if (tableId != kGameObjectTableId) {
            TTable* table = nullptr;
            ASSERT_TRUE(game.GetTableByIndex(tableId, table));
            EXPECT_EQ(table->GetNameId(), Int(row, "plural_name_id"));
            EXPECT_EQ(game.GetTableIdByNameId(Int(row, "plural_name_id"), true), tableId);
            EXPECT_EQ(ToUTF8(table->GetName()), row.at("short"));
            EXPECT_STREQ(GetXMLName(table->GetNameId()), row.at("plural").c_str());
            const std::string& active = row.at("active_object_field");
            // A "-" in the fixture means the table has no active-object field, which the table
            // reports as -1. Otherwise the cell is a field name that is turned into its id first.
            EXPECT_EQ(table->GetActiveObjectField(), active == "-" ? -1 : GetXMLNameId(Wide(active)));
            EXPECT_EQ(table->GetRegistrationFlag(), row.at("registration_flag") == "true" ? 1 : 0);
        }
        EXPECT_EQ(group->GetNameId(), Int(row, "singular_name_id"));
        EXPECT_STREQ(GetXMLName(group->GetNameId()), row.at("singular").c_str());
        EXPECT_EQ(group->GetTableId(), tableId);
        EXPECT_EQ(group->GetSaveKind(), Int(row, "save_kind"));

        // The ranges decide in which files of which version the table is
        // written: probe every version around them.
        for (bool savegame : {false, true}) {
            // The start of a range is included and its end is not, and -1 leaves that side open.
            // With from -1 and to 187, version 186 is expected to be written and 187 is not.
            int32_t from = Int(row, savegame ? "sg_from" : "proj_from");
            int32_t to = Int(row, savegame ? "sg_to" : "proj_to");
            // The kind is taken from the group, as its save kind was compared with the fixture
            // just above. A table of the wrong kind must be refused in every probed version, even
            // inside its range.
            bool kindMatches = group->IsSavedIn(savegame);
            writer.SetSavegame(savegame);
            for (int32_t version = 0; version <= 210; ++version) {
                // Both version numbers get the same value, so the outcome does not depend on which
                // of the two ShouldWrite looks at.
                writer.SetVersions(version, version);
                bool inRange = (from == -1 || version >= from) && (to == -1 || version < to);
                EXPECT_EQ(group->ShouldWrite(&writer), kindMatches && inRange)
                    << (savegame ? "savegame " : "project ") << version;
            }
        }
    }
}

TEST(GameDataSet, NamesAreRegisteredOnceAndShared) {
    // Two games and one more explicit registration must leave a single set of names. If
    // registering again added entries, the count below would go past the last format id.
    TQuillmoranGame first;
    TQuillmoranGame second;
    RegisterFieldNames();
    EXPECT_EQ(GetXMLNameCount(), kLastFormatNameId);
    std::vector<TRow> names = ReadTable("game-names.tsv");
    // Stops here on a missing or shortened fixture, which would otherwise leave names unchecked.
    ASSERT_EQ(names.size(), 952u);
    for (const TRow& row : names) {
        int32_t id = Int(row, "id");
        EXPECT_STREQ(GetXMLName(id), row.at("name").c_str()) << id;
        // From 100 on every name is unique, so it also leads back to its id
        // (the generic "Text" 58 now reads as the Texts element 209).
        if (id >= kFirstFormatNameId) {
            EXPECT_EQ(GetXMLNameId(Wide(row.at("name"))), id) << row.at("name");
        }
    }
    // The format names start at 100 and end before 953, so the ids just outside on both sides give
    // null rather than a neighbouring name.
    EXPECT_EQ(GetFormatName(99), nullptr);
    EXPECT_EQ(GetFormatName(953), nullptr);
    EXPECT_STREQ(GetFormatName(kLastFormatNameId), "QuillmoranAdventureMax");
}

// Sorts each format name id into one of three roles: name of a table, name of a field, or listed
// as belonging to neither. It catches a name that was added without a use, or used without being
// taken off the list.
TEST(GameDataSet, EveryFormatNameIsATableAFieldOrRecordedAsNone) {
    TQuillmoranGame game;
    // Plural and singular ids go into one map, since either form counts as naming a table.
    std::map<int32_t, std::string> tableNames;
    for (int32_t tableId = kGameObjectTableId; tableId < kGameTableCount; ++tableId) {
        const TTableSchema* schema = GetTableSchema(tableId);
        ASSERT_NE(schema, nullptr);
        tableNames[schema->pluralNameId] = ToUTF8(schema->pluralName);
        tableNames[schema->singularNameId] = ToUTF8(schema->singularName);
    }
    for (int32_t id = kFirstFormatNameId; id < kLastFormatNameId; ++id) {
        SCOPED_TRACE(GetXMLName(id));
        int32_t asTable = tableNames.count(id) ? 1 : 0;
        if (asTable) {
            EXPECT_EQ(tableNames[id], GetXMLName(id));
        }
        // Counts the tables that declare the field, not just whether one does. A field id declared
        // in two tables gives 2 and fails the sum below.
        int32_t asField = 0;
        for (int32_t tableId = kGameObjectTableId; tableId < kGameTableCount; ++tableId)
            if (GetTableSchema(tableId)->FindDecl(id)) ++asField;
        int32_t asNone = IsNameWithoutField(id) ? 1 : 0;
        // The product is zero unless an id recorded as none is also in use, so this also covers
        // the one id that is exempt from the sum.
        EXPECT_EQ(asNone * (asTable + asField), 0);
        if (id == NameId::CommentSetEntries) {
            // The table of comment-set entries and the set's list of them.
            EXPECT_EQ(asTable, 1);
            EXPECT_NE(CommentSetsSchema.FindDecl(id), nullptr);
            EXPECT_EQ(asField, 1);
        } else {
            // Exactly one role may apply. A plain field gives 0 + 1 + 0; an id that nobody uses or
            // records gives 0 and fails.
            EXPECT_EQ(asTable + asField + asNone, 1);
        }
    }
    // The loop stops before the last id, so that id is looked at here: it is not recorded as a
    // name without a field.
    EXPECT_TRUE(IsNameWithoutField(NameId::QuillmoranAdventure));
    EXPECT_FALSE(IsNameWithoutField(NameId::QuillmoranAdventureMax));
}

// Lays the tables out for two load versions and compares presence, placement, activity and order
// of the fields with the recorded layouts.
TEST(GameDataSet, LayoutsForAnOlderAndTheCurrentVersion) {
    TQuillmoranGame game;
    EXPECT_EQ(game.GetLayoutVersion(), TQuillmoranGame::kCurrentVersion);
    std::map<std::string, int32_t> tableIds;
    for (const TRow& row : ReadTable("game-tables.tsv")) tableIds[row.at("plural")] = Int(row, "table_id");

    std::vector<TRow> rows = ReadTable("game-layouts.tsv");
    ASSERT_FALSE(rows.empty());
    for (int32_t version : {150, 207}) {
        SCOPED_TRACE(version);
        // Changing the version changes the fields of the groups, so groups and fields are looked
        // up again after each change instead of being kept across it.
        game.SetVersion(version);
        EXPECT_EQ(game.GetLayoutVersion(), version);
        // Collects the ids of the present fields per table in fixture order, to be compared with
        // the real layout once the rows are through.
        std::map<int32_t, std::vector<int32_t>> declaredOrder;
        size_t checked = 0;
        for (const TRow& row : rows) {
            if (Int(row, "load_version") != version) continue;
            ++checked;
            int32_t tableId = tableIds.at(row.at("table"));
            int32_t fieldId = Int(row, "id");
            SCOPED_TRACE(row.at("table") + "." + row.at("field"));
            TTypeGroup* group = GroupOf(game, tableId);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->GetLoadVersion(), version);
            const TDataField* field = group->FindField(fieldId);
            const std::string& placement = row.at("placement");
            // An absent field must not be found at all, which differs from a field that is laid
            // out but inactive. It is left out of the expected order too.
            if (placement == "absent") {
                EXPECT_EQ(field, nullptr);
                continue;
            }
            ASSERT_NE(field, nullptr);
            declaredOrder[tableId].push_back(fieldId);
            EXPECT_EQ(field->IsDynamic(), placement == "dynamic");
            EXPECT_EQ(field->IsActive(), row.at("active") == "true");
        }
        // Counts the rows that matched this version, absent fields included. Without it, a fixture
        // lacking a version would skip each row and still pass.
        EXPECT_EQ(checked, 696u);
        // Nothing else is laid out, and the fields keep their declaration
        // order (which is not the order of their ids).
        for (int32_t tableId = kGameObjectTableId; tableId < kGameTableCount; ++tableId) {
            // A table without present fields in the fixture gets an empty expected list from the
            // map, so it must be laid out empty.
            std::vector<int32_t> laidOut;
            for (const TDataField& f : GroupOf(game, tableId)->GetFieldList()) laidOut.push_back(f.GetId());
            EXPECT_EQ(laidOut, declaredOrder[tableId]) << "table " << tableId;
        }
    }

    // Conditions: the pair of older projects and the list of newer ones.
    TTypeGroup* conditions = GroupOf(game, eConditions);
    // The change falls between 186 and 187. At 186 both fields are laid out and just the older one
    // is active; at 187 the older one is gone and the list takes over.
    game.SetVersion(186);
    EXPECT_TRUE(conditions->FindField(NameId::ConditionCondition1)->IsActive());
    EXPECT_FALSE(conditions->FindField(NameId::ConditionConditions)->IsActive());
    game.SetVersion(187);
    EXPECT_EQ(conditions->FindField(NameId::ConditionCondition1), nullptr);
    EXPECT_TRUE(conditions->FindField(NameId::ConditionConditions)->IsActive());
}

TEST(GameDataSet, ANewGameHasItsDefaultObjects) {
    TQuillmoranGame game;
    TQulObjRef g = game.GetGameObject();
    ASSERT_FALSE(g.IsEmpty());
    EXPECT_EQ(g->GetTableId(), kGameObjectTableId);
    EXPECT_EQ(g.GetPoint(NameId::GameWindowResolution).x, 640);
    EXPECT_EQ(g.GetPoint(NameId::GameWindowResolution).y, 480);
    EXPECT_EQ(g.GetInt(NameId::GamePictureCacheSize), 40);
    EXPECT_EQ(g.GetInt(NameId::GameLeftClickBehaviour), 1);
    EXPECT_EQ(g.GetInt(NameId::GameTextOutput), 0);  // not the int default -1

    TQulObjRef loading = g.GetLink(NameId::GameLoading);
    ASSERT_FALSE(loading.IsEmpty());
    EXPECT_EQ(loading->GetTableId(), eLoadings);
    // The link on the game is not enough: the loading object must also name the game as its parent
    // and the field it hangs from.
    EXPECT_TRUE(loading->GetParentKey().Equals(g->GetObjectKey()));
    EXPECT_EQ(loading->GetParentField(), NameId::GameLoading);

    TObjectList languages;
    g.GetLinkList(NameId::GameLanguages, 1, languages);
    ASSERT_EQ(languages.size(), 1u);
    // The standard language must be the very object in the language list, not a second language
    // made for the link.
    EXPECT_TRUE(g.GetLink(NameId::GameStandardLanguage).Equals(languages[0]));

    EXPECT_EQ(LinkedNames(g, NameId::GameInterfaceClasses),
              (std::vector<std::string>{"MainInterface", "Inventory", "SecondaryInterface", "OptionsInterface",
                                        "Miscellaneous"}));
    TObjectList classes;
    g.GetLinkList(NameId::GameInterfaceClasses, 1, classes);
    // The class name is kept in a field of its own as well as in the object name, and both must be
    // filled.
    EXPECT_EQ(classes[2].GetString(NameId::InterfaceClassName), L"SecondaryInterface");

    // Nothing else exists yet.
    for (int32_t tableId = 0; tableId < kGameTableCount; ++tableId) {
        TTable* table = nullptr;
        ASSERT_TRUE(game.GetTableByIndex(tableId, table));
        // One loading, one language and five interface classes; a count other than zero elsewhere
        // means that creating the game left a stray object behind.
        int32_t expected = tableId == eLoadings || tableId == eLanguages ? 1 : tableId == eInterfaceClasses ? 5 : 0;
        EXPECT_EQ(table->GetObjectCount(), expected) << "table " << tableId;
    }
}

TEST(GameDataSet, NewObjectsGetTheirChildrenAndStartingValues) {
    TQuillmoranGame game;
    TQulObjRef g = game.GetGameObject();

    // Creating the character is enough to bring its name text and first outfit into being; nothing
    // here adds them.
    TQulObjRef character = Child(g, eCharacters, NameId::GameCharacterLinks);
    TQulObjRef name = character.GetLink(NameId::CharacterName);
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_EQ(name->GetTableId(), eTexts);
    EXPECT_TRUE(name->GetParentKey().Equals(character->GetObjectKey()));
    TObjectList outfits;
    character.GetLinkList(NameId::CharacterOutfits, 1, outfits);
    ASSERT_EQ(outfits.size(), 1u);
    EXPECT_TRUE(character.GetLink(NameId::CharacterCurrentOutfit).Equals(outfits[0]));
    EXPECT_TRUE(character.GetBool(NameId::CharacterScale));
    EXPECT_EQ(character.GetInt(NameId::CharacterScaleFactor), 100);
    EXPECT_EQ(character.GetInt(NameId::CharacterDialogVerticalSpace), 10);
    EXPECT_EQ(character.GetPoint(NameId::CharacterActionDestPosition).x, -1);
    // Play state comes from the second hook only.
    EXPECT_FALSE(character.GetBool(NameId::CharacterActive));
    character->GetTypeGroup()->CallSecondCallback(character.Get());
    EXPECT_TRUE(character.GetBool(NameId::CharacterActive));
    EXPECT_EQ(character.GetInt(NameId::CharacterFollowReachDistance), -1);
    EXPECT_FLOAT_EQ(character.GetFloat(NameId::CharacterSize), 100.0f);

    TQulObjRef interface = Child(g, eInterfaces, NameId::GameInterfaces);
    TQulObjRef button = Child(interface, eButtons, NameId::InterfaceButtons);
    for (int32_t field : {NameId::ButtonName, NameId::ButtonConjunction})
        EXPECT_EQ(button.GetLink(field)->GetTableId(), eTexts);
    for (int32_t field : {NameId::ButtonActiveSprite, NameId::ButtonInactiveSprite})
        EXPECT_EQ(button.GetLink(field)->GetTableId(), eSprites);
    // Both links lead to texts, but to two separate ones, so changing the button's name leaves its
    // conjunction alone.
    EXPECT_FALSE(button.GetLink(NameId::ButtonName).Equals(button.GetLink(NameId::ButtonConjunction)));
    EXPECT_EQ(button.GetInt(NameId::ButtonType), 4);
    EXPECT_EQ(button.GetInt(NameId::ButtonUse), 2);
    button->GetTypeGroup()->CallSecondCallback(button.Get());
    EXPECT_EQ(button.GetPoint(NameId::ButtonRotationCenter).x, -1);
    EXPECT_EQ(button.GetPoint(NameId::ButtonOffset).x, 0);

    // A new interface takes the class of lowest order.
    TObjectList classes;
    g.GetLinkList(NameId::GameInterfaceClasses, 1, classes);
    // Puts the first class behind the second. The class is chosen when an interface is created, so
    // the interface made earlier keeps classes[0] while the next one gets classes[1]. The list was
    // fetched before the change, so its indexes still mean the old order.
    classes[0]->SetOrder(10);
    TQulObjRef second = Child(g, eInterfaces, NameId::GameInterfaces);
    EXPECT_TRUE(interface.GetLink(NameId::InterfaceInterfaceClass).Equals(classes[0]));
    EXPECT_TRUE(second.GetLink(NameId::InterfaceInterfaceClass).Equals(classes[1]));
    EXPECT_EQ(second.GetInt(NameId::InterfaceDisplacement), 1);
    EXPECT_TRUE(second.GetBool(NameId::InterfaceVisible));

    TQulObjRef scene = Child(g, eScenes, NameId::GameSceneLinks);
    EXPECT_EQ(scene.GetLink(NameId::SceneName)->GetTableId(), eTexts);
    EXPECT_EQ(scene.GetInt(NameId::SceneSavegameScrollStep), 1);
    EXPECT_EQ(scene.GetInt(NameId::SceneBrightness), -1);  // the int default
    scene->GetTypeGroup()->CallSecondCallback(scene.Get());
    EXPECT_EQ(scene.GetInt(NameId::SceneBrightness), 100);
    EXPECT_EQ(scene.GetInt(NameId::SceneShaderSet), -1);

    // Actions are named and typed after where they are made.
    TQulObjRef object = Child(scene, eObjects, NameId::SceneObjects, "Door");
    // The same table gives different results depending on the parent field: type 6 and no name
    // under an object, the name "Action" under a character or a single action field of the game,
    // and neither under the game's action list.
    TQulObjRef objectAction = Child(object, eActions, NameId::ObjectActions);
    EXPECT_EQ(objectAction.GetInt(NameId::ActionExecutionType), 6);
    EXPECT_STREQ(objectAction->GetNameField().CStr(), "");
    EXPECT_STREQ(Child(character, eActions, NameId::CharacterActions)->GetNameField().CStr(), "Action");
    EXPECT_STREQ(Child(g, eActions, NameId::GameStartAction)->GetNameField().CStr(), "Action");
    EXPECT_STREQ(Child(g, eActions, NameId::GameRightClickAction)->GetNameField().CStr(), "Action");
    TQulObjRef gameAction = Child(g, eActions, NameId::GameActions);
    EXPECT_STREQ(gameAction->GetNameField().CStr(), "");
    EXPECT_EQ(gameAction.GetInt(NameId::ActionExecutionType), -1);

    TQulObjRef animation = Child(object, eAnimations, NameId::ObjectAnimations);
    EXPECT_EQ(animation.GetInt(NameId::AnimationPause), 20);
    EXPECT_EQ(animation.GetInt(NameId::AnimationNumberOfLoops), 1);

    // Running state names the object it belongs to through the table's
    // active-object field.
    TQulObjRef running;
    // The running state is created for the animation's key, and the same key must lead back to the
    // same state object below.
    game.CreateActiveObject(running, eActiveAnimations, animation->GetObjectKey());
    EXPECT_TRUE(running.GetLink(NameId::AnimationSavedObject).Equals(animation));
    EXPECT_EQ(running.GetInt(NameId::AnimationCurrentSpriteIndex), -1);
    TQulObjRef found;
    game.GetActiveObject(found, eActiveAnimations, animation->GetObjectKey());
    EXPECT_TRUE(found.Equals(running));
}

// IsValid does more than answer: it also renumbers outfit animations and renames item animations.
// The test sets up both cases, each with a neighbour that must stay untouched.
TEST(GameDataSet, IsValidOrdersOutfitAnimationsAndNamesItemAnimations) {
    TQuillmoranGame game;
    TQulObjRef g = game.GetGameObject();
    TQulObjRef character = Child(g, eCharacters, NameId::GameCharacterLinks);
    TQulObjRef outfit = character.GetLink(NameId::CharacterCurrentOutfit);
    TQulObjRef four = Child(outfit, eAnimations, NameId::OutfitWalkAnimations, "four");
    TQulObjRef twoLate = Child(outfit, eAnimations, NameId::OutfitWalkAnimations, "twoLate");
    TQulObjRef twoEarly = Child(outfit, eAnimations, NameId::OutfitWalkAnimations, "twoEarly");
    // Sorting goes by direction first and by the earlier order among equals: (2, 5), (2, 7), then
    // direction 4. The new orders 0, 1 and 2 follow from that, although "four" was created first.
    four->SetInt(NameId::AnimationDirection, 4);
    twoLate->SetInt(NameId::AnimationDirection, 2);
    twoEarly->SetInt(NameId::AnimationDirection, 2);
    twoLate->SetOrder(7);
    twoEarly->SetOrder(5);
    // Another list of the same outfit is left alone.
    TQulObjRef random = Child(outfit, eAnimations, NameId::OutfitRandomAnimations, "random");
    random->SetInt(NameId::AnimationDirection, 1);
    random->SetOrder(9);

    TQulObjRef scene = Child(g, eScenes, NameId::GameSceneLinks);
    TQulObjRef item = Child(g, eObjects, NameId::GameItems, "Key");
    TQulObjRef animation = Child(item, eAnimations, NameId::ObjectAnimations, "Other");
    // The item and the scene object are set up alike, each with an animation linked as its current
    // one. They differ in the list that owns them, and just the one under the game's items has its
    // animation renamed after it.
    item->SetLinkKey(NameId::ObjectAnimation, animation->GetObjectKey(), false);
    TQulObjRef plainObject = Child(scene, eObjects, NameId::SceneObjects, "Lamp");
    TQulObjRef plainAnimation = Child(plainObject, eAnimations, NameId::ObjectAnimations, "Flicker");
    plainObject->SetLinkKey(NameId::ObjectAnimation, plainAnimation->GetObjectKey(), false);

    EXPECT_TRUE(game.IsValid());
    EXPECT_EQ(twoEarly->GetOrder(), 0);
    EXPECT_EQ(twoLate->GetOrder(), 1);
    EXPECT_EQ(four->GetOrder(), 2);
    EXPECT_EQ(random->GetOrder(), 9);
    EXPECT_STREQ(animation->GetNameField().CStr(), "Key");
    EXPECT_STREQ(plainAnimation->GetNameField().CStr(), "Flicker");
}

// Builds a game whose texts are created in an order unlike the expected one, so a listing in
// storage order would fail. The expected list at the end shows the path: scenes, items,
// characters, game actions, interfaces, and animation frames last.
TEST(GameDataSet, TextListingFollowsTheGamesStructure) {
    TQuillmoranGame game;
    TQulObjRef g = game.GetGameObject();

    // Scenes by name: S1 before S2 although S2 came first.
    TQulObjRef s2 = Child(g, eScenes, NameId::GameSceneLinks, "S2");
    TQulObjRef s1 = Child(g, eScenes, NameId::GameSceneLinks, "S1");
    NamedText(s1, NameId::SceneName, "not listed: scene names");
    TQulObjRef o2 = Child(s1, eObjects, NameId::SceneObjects, "O2");  // its name text has no string
    TQulObjRef o1 = Child(s1, eObjects, NameId::SceneObjects, "O1");
    SetTextString(o1.GetLink(NameId::ObjectName), "o1name");
    // A2 is made before A1, yet a1t must come first: actions of one object are listed by name.
    ActionWithText(o1, NameId::ObjectActions, "A2", "a2t");
    TQulObjRef a1 = ActionWithText(o1, NameId::ObjectActions, "A1", "a1t");
    // A part linking something other than a text adds nothing.
    Child(a1, eActionParts, NameId::ActionActionParts)->SetLinkKey(NameId::ActionPartLink, s2->GetObjectKey(), false);
    TQulObjRef component = Child(o1, eComponents, NameId::ObjectComponents);
    NamedText(component, NameId::ComponentLinks, "ct");
    ActionWithText(s1, NameId::SceneActions, "SA", "sat");
    TQulObjRef area = Child(s1, eActionAreas, NameId::SceneActionAreas, "Area");
    TQulObjRef areaAction = Child(area, eAreaActions, NameId::ActionAreaActions);
    ActionWithText(areaAction, NameId::AreaActionAction, "AA", "aat");
    TQulObjRef o3 = Child(s2, eObjects, NameId::SceneObjects, "O3");
    SetTextString(o3.GetLink(NameId::ObjectName), "o3name");

    TQulObjRef item = Child(g, eObjects, NameId::GameItems, "I1");
    SetTextString(item.GetLink(NameId::ObjectName), "i1name");

    TQulObjRef character = Child(g, eCharacters, NameId::GameCharacterLinks, "C1");
    // E2 is likewise made before E1. The comment texts of a character come ahead of its own name
    // and actions.
    TQulObjRef commentSet = Child(character, eCommentSets, NameId::CharacterCommentSets);
    TQulObjRef e2 = Child(commentSet, eCommentSetEntries, NameId::CommentSetEntries, "E2");
    TQulObjRef e1 = Child(commentSet, eCommentSetEntries, NameId::CommentSetEntries, "E1");
    NamedText(e2, NameId::CommentSetEntryText, "e2t");
    NamedText(e1, NameId::CommentSetEntryText, "e1t");
    SetTextString(character.GetLink(NameId::CharacterName), "c1name");
    ActionWithText(character, NameId::CharacterActions, "CA", "cat");
    TQulObjRef d1 = Child(character, eDialogs, NameId::CharacterDialogs, "D1");
    TQulObjRef d2 = Child(character, eDialogs, NameId::CharacterDialogs, "D2");
    TQulObjRef p1 = Child(d1, eDialogParts, NameId::DialogDialogParts);
    NamedText(p1, NameId::DialogPartText, "p1t");
    NamedText(p1, NameId::DialogPartAnswerText, "p1a");
    // D2 can be reached through this link and through the character's own dialog list, but its
    // texts may appear just once, directly after those of the part that leads to it.
    p1->SetLinkKey(NameId::DialogPartNextDialog, d2->GetObjectKey(), false);
    TQulObjRef p2 = Child(d2, eDialogParts, NameId::DialogDialogParts);
    NamedText(p2, NameId::DialogPartAltText, "d2t");
    // Back to the first dialog: the listing still ends.
    p2->SetLinkKey(NameId::DialogPartNextDialog, d1->GetObjectKey(), false);
    ActionWithText(p2, NameId::DialogPartAction, "PA", "pat");

    // Made in the order list, hold, start, but expected as gat, st, hat: the fields have a fixed
    // order that does not depend on creation.
    ActionWithText(g, NameId::GameActions, "GA", "gat");
    ActionWithText(g, NameId::GameLeftHoldAction, "Hold", "hat");
    ActionWithText(g, NameId::GameStartAction, "Start", "st");

    TQulObjRef interface = Child(g, eInterfaces, NameId::GameInterfaces, "IF");
    TQulObjRef b2 = Child(interface, eButtons, NameId::InterfaceButtons, "B2");
    // The component's text is expected after the interface's leave action, not next to the button
    // that owns it.
    TQulObjRef buttonComponent = Child(b2, eComponents, NameId::ButtonComponents);
    NamedText(buttonComponent, NameId::ComponentLinks, "bct");
    ActionWithText(interface, NameId::InterfaceLeaveAction, "Leave", "lat");
    TQulObjRef b1 = Child(interface, eButtons, NameId::InterfaceButtons, "B1");
    SetTextString(b1.GetLink(NameId::ButtonName), "b1name");
    ActionWithText(b1, NameId::ButtonActions, "BA", "bat");

    // This animation belongs to O1, but the text of its frame action closes the whole listing
    // instead of standing with the object.
    TQulObjRef animation = Child(o1, eAnimations, NameId::ObjectAnimations);
    TQulObjRef frame = Child(animation, eAnimationFrames, NameId::AnimationPropertyFrames, "F1");
    ActionWithText(frame, NameId::AnimationFrameAction, "FA", "fat");

    TObjectList texts;
    game.ListTableObjects(eTexts, texts, false);
    // Name texts are listed by the string they hold; the others are named.
    std::vector<std::string> listed;
    for (const TQulObjRef& text : texts) {
        ASSERT_EQ(text->GetTableId(), eTexts);
        const TTextList* items = nullptr;
        text.GetTextListView(NameId::TextTextLanguages, items);
        // A text without a string would show up as "<no string>" and break the comparison, so
        // texts such as the unset name of O2 cannot slip into the list unnoticed.
        listed.push_back(items && !items->empty() ? items->front().text.CStr() : "<no string>");
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"o1name", "a1t", "a2t",    "ct",     "sat", "aat", "o3name", "i1name",
                                                "e1t",    "e2t", "c1name", "cat",    "p1t", "p1a", "d2t",    "pat",
                                                "gat",    "st",  "hat",    "b1name", "bat", "lat", "bct",    "fat"}));

    // Other tables are listed as they are stored.
    TObjectList scenes;
    game.ListTableObjects(eScenes, scenes, false);
    EXPECT_EQ(Names(scenes), (std::vector<std::string>{"S2", "S1"}));
    // The last argument asks for sorting by order, which puts S2 with order 5 behind S1. The same
    // list is passed again and must hold two entries, so a listing replaces the earlier contents.
    s2->SetOrder(5);
    game.ListTableObjects(eScenes, scenes, true);
    EXPECT_EQ(Names(scenes), (std::vector<std::string>{"S1", "S2"}));
}

TEST(GameDataSet, AGameNamedTextsListsOnlyTheTextsOfItsSceneList) {
    TQuillmoranGame game;
    TQulObjRef g = game.GetGameObject();
    // This exact name switches the text listing to another mode: it takes the texts directly under
    // the scene list and does not go down into scenes or items.
    g->SetName(TCountedString("##TEXTS"));
    TQulObjRef later = NamedText(g, NameId::GameSceneLinks, "later");
    TQulObjRef scene = Child(g, eScenes, NameId::GameSceneLinks, "a scene");
    NamedText(scene, NameId::SceneName, "not listed");
    TQulObjRef first = NamedText(g, NameId::GameSceneLinks, "first");
    // Created last but sorted to the front by its order of -1, so the list goes by order and not
    // by creation.
    first->SetOrder(-1);
    TQulObjRef item = Child(g, eObjects, NameId::GameItems, "I1");
    SetTextString(item.GetLink(NameId::ObjectName), "not listed either");

    TObjectList texts;
    game.ListTableObjects(eTexts, texts, false);
    EXPECT_EQ(Names(texts), (std::vector<std::string>{"first", "later"}));
}

// An outline name is the part's place among its siblings, led by the places of the parts above it,
// followed by its text.
TEST(GameDataSet, DialogPartOutlineNames) {
    TQuillmoranGame game;
    TQulObjRef character = Child(game.GetGameObject(), eCharacters, NameId::GameCharacterLinks);
    TQulObjRef dialog = Child(character, eDialogs, NameId::CharacterDialogs);
    TQulObjRef p1 = Child(dialog, eDialogParts, NameId::DialogDialogParts);
    TQulObjRef p2 = Child(dialog, eDialogParts, NameId::DialogDialogParts);
    TQulObjRef p3 = Child(dialog, eDialogParts, NameId::DialogDialogParts);
    p2->SetOrder(10);  // by order: p1, p3, p2
    NamedText(p2, NameId::DialogPartText, "Goodbye");
    // The dialog is created as a child of p3, so p3's number leads the inner part's: p3 is second
    // by order and the inner part first in its dialog, giving "2.1.".
    TQulObjRef nested = Child(p3, eDialogs, NameId::DialogPartNextDialog);
    TQulObjRef inner = Child(nested, eDialogParts, NameId::DialogDialogParts);
    NamedText(inner, NameId::DialogPartText, "Tell me more");
    const std::string longText(100, 'x');
    NamedText(p1, NameId::DialogPartText, longText.c_str());

    EXPECT_EQ(DialogPartOutlineName(p2), L"3. Goodbye");
    EXPECT_EQ(DialogPartOutlineName(inner), L"2.1. Tell me more");
    // A part without a string keeps its number and the space after it.
    EXPECT_EQ(DialogPartOutlineName(p3), L"2. ");
    // The text is cut to 80 characters with the dots counted in: 77 of the 100 are kept and three
    // dots added. The number in front does not count towards that limit.
    EXPECT_EQ(DialogPartOutlineName(p1), L"1. " + std::wstring(77, L'x') + L"...");
    EXPECT_EQ(DialogPartOutlineName(TQulObjRef()), L" ");

    // The text shown is the text runtime's choice once it registers one.
    TTextDisplayHook previous = SetTextDisplayHook([](const TQulObjRef&) { return std::wstring(L"shown"); });
    // The hook replaces the text but not the number, and the text's own display name goes through
    // the same hook.
    EXPECT_EQ(DialogPartOutlineName(p2), L"3. shown");
    EXPECT_EQ(p2.GetLink(NameId::DialogPartText)->GetDisplayName(), L"shown");
    // The hook outlives this game, so later tests would read "shown" if it stayed. The checks
    // above do not end the test when they fail, so this line is still reached.
    SetTextDisplayHook(previous);
}

TEST(GameDataSet, UnknownTablesAndFieldsAnswerNothing) {
    TQuillmoranGame game;
    {
        // The inner block ends this capture before the second one further down begins, so messages
        // from the table lookups cannot satisfy the later check.
        TLogCapture log;
        // Each lookup knows just its own form of a name: "Scene" is a singular and fails as a
        // plural, and "Scenes" fails the other way round. Unknown tables answer -2, while an
        // unknown field name answers -1.
        EXPECT_EQ(game.GetTableIdByPluralName(L"Scene", true), -2);
        EXPECT_TRUE(log.Contains("Invalid table name (plural): Scene"));
        EXPECT_EQ(game.GetTableIdBySingularName(L"Scenes", true), -2);
        EXPECT_TRUE(log.Contains("Invalid table name (singular): Scenes"));
        EXPECT_EQ(game.GetTableIdByShortName(L"Game", true), -2);
        EXPECT_TRUE(log.Contains("Invalid table name (qul): Game"));
        // 364 is a valid name id, but it names a field, so it does not lead to a table.
        EXPECT_EQ(game.GetTableIdByNameId(NameId::SceneName, true), -2);
        EXPECT_TRUE(log.Contains("Invalid table description: 364"));
        // Table ids start at 0, so the table count of 44 is itself the first id past the end.
        EXPECT_EQ(game.GetTablePluralName(kGameTableCount, true), "");
        EXPECT_TRUE(log.Contains("Invalid identifier: 44"));
    }
    EXPECT_EQ(GetTableSchema(kGameTableCount), nullptr);
    EXPECT_EQ(GetTableSchema(-2), nullptr);
    EXPECT_EQ(GetTableSchema(kGameObjectTableId), &GameSchema);
    EXPECT_EQ(GetXMLNameId(L"NoSuchField"), -1);
    TTable* table = nullptr;
    EXPECT_FALSE(game.GetTableByIndex(kGameTableCount, table));

    TLogCapture log;
    TQulObjRef g = game.GetGameObject();
    // GetField logs the miss and returns a field with id -1, so the result can be used without a
    // null check. FindField returns null instead.
    EXPECT_EQ(g->GetTypeGroup()->GetField(NameId::SceneName).GetId(), -1);
    EXPECT_TRUE(log.Contains("Field SceneName (id: 364) does not exist in table Game (id: 116)"));
    TObjectList none;
    game.ListTableObjects(kGameTableCount, none, false);
    EXPECT_TRUE(none.empty());
}
