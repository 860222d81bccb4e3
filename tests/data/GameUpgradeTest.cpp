// Upgrading loaded game projects and savegame states: one small project per
// family of upgrade steps, each checked on what the steps make of it.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "GameFilesTestSupport.h"
#include "ProjectTestSupport.h"
#include "data/game/GameUpgrade.h"
#include "data/game/GameUpgradeSteps.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "base/Random.h"
#include "data/files/XMLWriter.h"

using namespace gamefiles;
using namespace NameId;

namespace {

// GoogleTest builds a new fixture object for every TEST_F, so both members are set up afresh per
// test. Members are destroyed in reverse order: fScratch goes first, while fFolder still exists.
class GameUpgrade : public ::testing::Test {
protected:
    TKeepCurrentFolder fFolder;
    TScratchFolder fScratch;
};

}  // namespace

// Follows one old project through the whole chain: load, upgrade, checks per family of steps, save
// and reload. The expected values are final results, so a field touched by several steps shows
// their combined effect.
TEST_F(GameUpgrade, AVersion150ProjectIsUpgradedLaidOutForTheCurrentVersionAndSurvivesASave) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadForPlay(game, Fixture("game-150.xml")));
    // The number is written out rather than taken from kCurrentVersion, so raising the current
    // version means revisiting this expectation along with the steps it stands for.
    EXPECT_EQ(game.GetLayoutVersion(), 207);
    // The upgrade writes many fields while loading, yet a project that was just opened must not
    // count as changed by the user.
    EXPECT_FALSE(game.IsModified());

    TQulObjRef root = game.GetGameObject();
    EXPECT_EQ(root.GetString(GameAbout), L"Intro<br>more");  // "<br>" only changes below 100
    // GetStringList fills a list passed to it instead of returning one; the lambda called on the
    // spot turns that into a value that can stand inside the comparison.
    EXPECT_EQ(Strings([&] {
                  TStringList rules;
                  root.GetStringList(GameBuildRules, rules);
                  return rules;
              }()),
              (std::vector<std::string>{"\\eActionParts(QActionPartCommand=66);movies\\reel.qv<3c>;copy",
                                        "\\eScenes;scenes\\all", "\\eGame;<Main.qul>"}));
    EXPECT_EQ(root.GetInt(GameHorizontalScrollDistance), 320);
    EXPECT_EQ(root.GetInt(GameVerticalScrollDistance), 67);
    EXPECT_EQ(root.GetInt(SpeakerSoundPanFactor), 8);
    EXPECT_TRUE(root.GetBool(GameCommentWithStandardCommand));
    // Fields of version 150 that 207 no longer has are gone with their values.
    EXPECT_EQ(root->GetTypeGroup()->FindField(GameMovieComposedFiles), nullptr);
    EXPECT_EQ(Named(game, eTexts, L"Lamp")->GetTypeGroup()->FindField(TextAll), nullptr);

    // The right click's own action went; a new one holds the standard part.
    EXPECT_TRUE(Named(game, eActions, L"Old right click").IsEmpty());
    TQulObjRef rightClick = root.GetLink(GameRightClickAction);
    // The link is checked before its parts are listed, and the part count before the first part is
    // indexed. ASSERT ends the test there, where EXPECT would carry on into an element that is not
    // there.
    ASSERT_FALSE(rightClick.IsEmpty());
    TObjectList rightParts = LinkList(rightClick, ActionActionParts);
    ASSERT_EQ(rightParts.size(), 1u);
    EXPECT_EQ(rightParts[0].GetInt(ActionPartCommand), 45);
    EXPECT_EQ(rightParts[0].GetInt(ActionPartInt), 2);

    TQulObjRef keyAction = Named(game, eActions, L"Key F2");
    // This is SDL2's key code for F2: the scancode 59 with the bit 0x40000000 set, 1073741824 + 59
    // = 1073741883.
    EXPECT_EQ(keyAction.GetInt(ActionExecutionType), 1073741883);
    TObjectList parts = LinkList(keyAction, ActionActionParts);
    ASSERT_EQ(parts.size(), 3u);
    // Decibels are 20 * log10(percent / 100), so 50 % gives about -6.02, stored as -6. The scene's
    // music volume further down goes through the same conversion.
    EXPECT_EQ(parts[0].GetInt(ActionPartInt), -6);    // volume 50 %
    EXPECT_EQ(parts[1].GetInt(ActionPartInt), 15);    // the shortest wait
    EXPECT_EQ(parts[2].GetInt(ActionPartAltInt), 3);  // command 66, mode 2 became 3
    EXPECT_EQ(Named(game, eScenes, L"Street").GetInt(SceneMusicVolume), -6);

    TTextList items;
    Named(game, eTexts, L"Lamp").GetTextList(TextTextLanguages, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0].text.CStr(), "A lamp");
    EXPECT_EQ(items[0].path.PathToWide(), L"speech\\lamp.ogg");
    EXPECT_EQ(items[0].languageId, 0);
    // The text's language entry was folded into the list read above, so no separate object of that
    // table may remain beside it.
    EXPECT_EQ(game.GetObjectCount(eTextLanguages), 0);

    TQulObjRef outfit = Named(game, eOutfits, L"Default");
    EXPECT_EQ(outfit.GetInt(OutfitModelShadowVisibility), 70);
    EXPECT_EQ(outfit.GetInt(OutfitModelShadow), 2);
    EXPECT_TRUE(outfit.GetBool(OutfitSlideWalkAnimation));
    EXPECT_EQ(Named(game, eAnimations, L"Walk").GetInt(AnimationPause), 15);
    TQulObjRef font = Named(game, eFonts, L"Main");
    EXPECT_FALSE(font.GetBool(FontTrueTypeFont));
    EXPECT_FLOAT_EQ(font.GetFloat(FontSize), 12.0f);
    EXPECT_EQ(font.GetInt(FontShadowColor), -16777216);
    EXPECT_EQ(Names(LinkList(root, GameAudioMixLinks)),
              (std::vector<std::wstring>{L"eMusicVolume", L"eSoundVolume", L"eSpeechVolume", L"eMovieVolume"}));

    // Saved and read again, nothing differs.
    const std::wstring saved = fScratch.Path("game.qzt");
    // The file is written from the upgraded data and so carries the current layout. Reading it
    // back shows that the upgrade left nothing a save cannot hold, and that a second load does not
    // change the result again.
    ASSERT_TRUE(game.SaveProject(saved, nullptr));
    // The text is taken before the reload so it can be compared with what the reloaded game
    // writes. That catches differences in order or form which a comparison of values alone might
    // accept.
    const std::wstring text = game.SaveToString();
    TQuillmoranGame reloaded;
    ASSERT_TRUE(LoadForPlay(reloaded, saved));
    EXPECT_EQ(projtest::DataSetDifferences(game, reloaded), std::vector<std::string>());
    EXPECT_EQ(reloaded.SaveToString(), text);
}

TEST_F(GameUpgrade, ActionPartsOfVersion99AreRenumberedThroughEveryStep) {
    TQuillmoranGame game;
    testdata::TLogCapture log;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("parts-099.xml")));

    // Expected state of one action part: its id, then ActionPartCommand, ActionPartInt,
    // ActionPartAltInt and ActionPartAltInt2, as the loop below compares them. The notes beside
    // the rows use the same short names.
    struct TCase {
        int32_t id, c, i, a, a2;
    };
    // The rows hold what is left after the whole chain, so the order of the steps matters. Part 2
    // shows it: its numbers are exchanged first, and only then is the 0 that landed in i read as a
    // volume and turned into -100. Converting before the exchange would have treated the wrong
    // number. Parts 14 to 16 are missing here because they are judged by their links further down.
    const TCase cases[] = {
        {0, 139, 0, 0, 0},                           // command 1: 139 with i 1, then i inverted below 109
        {1, 59, -100, 80, 3000},                     // 11 became 59: i and a exchanged, then a volume of 0 %
        {2, 19, 1, 0, 0},                            // 20 became 19
        {3, 19, 0, 7, 8},                            // 19 shifts its numbers
        {4, 19, 0, 4, 1},                            // 118 became 19 with a 1, then shifted as a 19
        {5, 141, 0, 0, 0},                           // 41 became 141 with i 1, then inverted
        {6, 30, 2, 2, 0},                            // a wait of two minutes
        {7, 30, 1500, 0, 0},                         // a wait in milliseconds
        {8, 30, 0, 2, 0},        {9, 103, 1, 0, 0},  // IF_CURRENT_OBJECT, i 2 and a 5
        {10, 103, -1, 0, 0},                         // IF_CURRENT_OBJECT, i 0 and a 7: invalid
        {11, 56, 0, 0, 0},       {12, 123, 3, 0, 0}, {13, 31, 0, 0, 0},  // 97 became 31
        {17, 24, -6, 3, 0},  // a volume of 50 % after i and a were exchanged
        {18, 90, 0, 0, 0},       {19, 45, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        // The loop runs the same lines for many parts; the trace adds the part's id to a failure
        // message, which would otherwise not tell which row failed.
        SCOPED_TRACE("part " + std::to_string(c.id));
        TQulObjRef part = ById(game, eActionParts, c.id);
        ASSERT_FALSE(part.IsEmpty());
        EXPECT_EQ(part.GetInt(ActionPartCommand), c.c);
        EXPECT_EQ(part.GetInt(ActionPartInt), c.i);
        EXPECT_EQ(part.GetInt(ActionPartAltInt), c.a);
        EXPECT_EQ(part.GetInt(ActionPartAltInt2), c.a2);
    }
    // Part 10 ends with -1 in the table above and is reported with its action and the place that
    // action is stored in, so a user can find it. An invalid setting is a warning: the load itself
    // succeeded.
    EXPECT_TRUE(log.Contains("IF_CURRENT_OBJECT action part (id: 10) of action 'Act' (id: 0) contains invalid "
                             "settings. Action is stored in 'Demo' (id 1, table: Game). Please correct this "
                             "settings."));
    // Part 9 has the same command but valid settings, which became 1, so it must not be reported
    // as well.
    EXPECT_FALSE(log.Contains("action part (id: 9)"));

    // The interface commands name interface classes now.
    EXPECT_EQ(ById(game, eActionParts, 11).GetLink(ActionPartLink).GetString(InterfaceClassName), L"Inventory");
    TQulObjRef condition = Named(game, eConditions, L"Cond");
    TQulObjRef value = Named(game, eValues, L"Val");
    TQulObjRef exchanged = ById(game, eActionParts, 14);
    // Parts 14 and 15 differ in what the alternative link held. With both links set they swap
    // places, as here; part 15 ends with its one link in ActionPartLink and the alternative one
    // empty.
    EXPECT_EQ(exchanged.GetLink(ActionPartLink), value);
    EXPECT_EQ(exchanged.GetLink(ActionPartAltLink), condition);
    TQulObjRef moved = ById(game, eActionParts, 15);
    EXPECT_EQ(moved.GetLink(ActionPartLink), condition);
    EXPECT_TRUE(moved.GetLink(ActionPartAltLink).IsEmpty());
    EXPECT_TRUE(ById(game, eActionParts, 18).GetLink(ActionPartAltLink).IsEmpty());
    // A text the part owns moves with its link and is still owned.
    TQulObjRef owner = ById(game, eActionParts, 16);
    TQulObjRef said = Named(game, eTexts, L"Said");
    ASSERT_FALSE(said.IsEmpty());
    EXPECT_EQ(owner.GetLink(ActionPartAltLink), said);
    EXPECT_TRUE(owner.GetLink(ActionPartLink).IsEmpty());
    // Ownership is recorded at the owned text too, as a parent and the parent's field. Moving just
    // the link would leave the text naming ActionPartLink as its place, so both ends are checked.
    EXPECT_EQ(said.GetParent(), owner);
    EXPECT_EQ(said.GetParentField(), ActionPartAltLink);
}

TEST_F(GameUpgrade, LineBreakTagsAndTrailingBlanksOfVersion99Texts) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("br-099.xml")));
    // The version 150 project in the first test keeps its "<br>" as it is; at version 99 the tag
    // is rewritten, so the two tests together hold both sides of the limit.
    EXPECT_EQ(game.GetGameObject().GetString(GameAbout), L"a<br/>b<br/>c<br/>d");
    TTextList items;
    Named(game, eTexts, L"Greeting").GetTextList(TextTextLanguages, items);
    std::vector<std::string> texts;
    for (const TTextItem& item : items) texts.emplace_back(item.text.CStr());
    // A blank, a line feed and a blank go; a lone blank stays; of two blanks
    // the first stays.
    EXPECT_EQ(texts, (std::vector<std::string>{"x<br/>y", " ", " ", "keep<br/>"}));
}

TEST_F(GameUpgrade, StandingAnimationsComeFromTheWalkAnimationsOfVersion110) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("standing-110.xml")));
    TQulObjRef outfit = Named(game, eOutfits, L"Default");

    EXPECT_EQ(Names(LinkList(outfit, OutfitWalkAnimations, false)),
              (std::vector<std::wstring>{L"Walk right", L"Walk left"}));  // "Walk up" had nothing to show
    // The new standing animations carry the names of the walk animations they were made from, so
    // looking one up by name could find either. The test therefore takes them from the outfit's
    // list by position.
    TObjectList standing = LinkList(outfit, OutfitStandingAnimations);
    ASSERT_EQ(standing.size(), 3u);
    EXPECT_EQ(Names(standing), (std::vector<std::wstring>{L"Stand down", L"Walk right", L"Walk left"}));
    // Both right and left are references into the list standing, which has to stay unchanged for
    // as long as they are used.
    const TQulObjRef& right = standing[1];
    EXPECT_EQ(right.GetInt(AnimationDirection), 2);
    // Made with their directions as orders, renumbered in direction order
    // below version 129.
    EXPECT_EQ(right.GetOrder(), 1);
    EXPECT_EQ(right.GetInt(AnimationNumberOfLoops), 0);
    EXPECT_EQ(right.GetPoint(AnimationCenter), TPoint(5, 6));
    TSpriteList sprites;
    right.GetSpriteList(AnimationSprites, sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].GetPath().PathToWide(), L"hero\\stand-right.png");
    const TQulObjRef& left = standing[2];
    EXPECT_EQ(left.GetInt(AnimationDirection), 4);
    EXPECT_EQ(left.GetOrder(), 2);
    // The mirror link has to lead to the new standing animation, not to the walk animation of the
    // same name. Comparing the references tells the two apart, which comparing names would not.
    EXPECT_EQ(left.GetLink(AnimationMirror), right);

    // The door's animation ends 7, 8 away: its last frame moves the door
    // there first thing.
    TObjectList parts = LinkList(Named(game, eActions, L"Creak"), ActionActionParts);
    // The action already had its part with command 66. The move is put in front of it, so that
    // command 66 runs with the door already in its new place.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].GetInt(ActionPartCommand), 152);
    EXPECT_EQ(parts[0].GetInt(ActionPartInt), 7);
    EXPECT_EQ(parts[0].GetInt(ActionPartAltInt), 8);
    EXPECT_EQ(parts[0].GetInt(ActionPartAltInt2), 1);
    EXPECT_EQ(parts[1].GetInt(ActionPartCommand), 66);
    // The animation's centre is at zero afterwards, so the distance of 7, 8 is carried by the new
    // action part and is not applied twice.
    EXPECT_EQ(Named(game, eAnimations, L"Open").GetPoint(AnimationCenter), TPoint(0, 0));
    EXPECT_EQ(game.GetGameObject().GetInt(GameDrawActionText), 0);
}

TEST_F(GameUpgrade, InterfacesOwnedByACharacterMoveToTheGameWithTheirClassesAndReferences) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("interfaces-113.xml")));
    TQulObjRef root = game.GetGameObject();
    TObjectList classes = LinkList(root, GameInterfaceClasses);
    std::vector<std::wstring> classNames;
    for (const TQulObjRef& c : classes) classNames.push_back(c.GetString(InterfaceClassName));
    EXPECT_EQ(classNames, (std::vector<std::wstring>{L"MainInterface", L"Inventory", L"SecondaryInterface",
                                                     L"OptionsInterface", L"Miscellaneous"}));
    // The size is asserted before the classes are indexed up to classes[4] below.
    ASSERT_EQ(classes.size(), 5u);

    // Only the copies are left, owned by the game, in the character's order.
    EXPECT_EQ(game.GetObjectCount(eInterfaces), 3);
    TObjectList owned = LinkList(root, GameInterfaces);
    EXPECT_EQ(Names(owned), (std::vector<std::wstring>{L"Main", L"Bag", L"Map"}));
    TObjectList listed = LinkList(Named(game, eCharacters, L"Hero"), CharacterInterfaces, false);
    ASSERT_EQ(listed.size(), 3u);
    // The game's list and the character's list must hold the very same objects. The game owns
    // them, and the character merely refers to them, which the parent check confirms.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(listed[k], owned[k]);
        EXPECT_EQ(listed[k].GetParent(), root);
    }
    EXPECT_EQ(owned[0].GetLink(InterfaceInterfaceClass), classes[0]);
    EXPECT_EQ(owned[1].GetLink(InterfaceInterfaceClass), classes[1]);
    // "Map" takes the last class, Miscellaneous, while "Main" and "Bag" take the first two. Three
    // interfaces thus use three of the five classes, and the other two exist without a user.
    EXPECT_EQ(owned[2].GetLink(InterfaceInterfaceClass), classes[4]);

    // References into the old interfaces follow the copies.
    TObjectList buttons = LinkList(owned[0], InterfaceButtons);
    ASSERT_EQ(buttons.size(), 2u);
    // The children were copied along with their interfaces and the old ones deleted. Two buttons
    // left over from the old interface would make this four.
    EXPECT_EQ(game.GetObjectCount(eButtons), 2);
    // The group is a link from button to button inside the copied interface. It has to name the
    // copied buttons, the same objects the interface now owns, or it would point at deleted ones.
    EXPECT_EQ(LinkList(buttons[0], ButtonGroup, false), buttons);
    EXPECT_EQ(ById(game, eActionParts, 0).GetLink(ActionPartLink), buttons[1]);
    TObjectList conditions = LinkList(owned[0], InterfaceConditions);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(game.GetObjectCount(eConditions), 1);
    EXPECT_EQ(Named(game, eObjects, L"Key").GetLink(ObjectCondition), conditions[0]);
    // The interface command names the class of its interface now.
    TQulObjRef command = ById(game, eActionParts, 1);
    // The command keeps its number 4 in ActionPartInt, but its link now names a class rather than
    // one interface, and both alternative numbers are cleared.
    EXPECT_EQ(command.GetLink(ActionPartLink), classes[0]);
    EXPECT_EQ(command.GetInt(ActionPartInt), 4);
    EXPECT_EQ(command.GetInt(ActionPartAltInt), 0);
    EXPECT_EQ(command.GetInt(ActionPartAltInt2), 0);
}

TEST_F(GameUpgrade, KeyActionsOfTheGameMoveFromSdl12ToSdl2KeyCodes) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("keys-164.xml")));
    // Special keys get their SDL2 scancode with the bit 0x40000000 set: 82 for Up, 80 for Left, 69
    // for F12. Letters keep their character code, 97 for "a". The last row holds 283, which is F2
    // in SDL 1.2, so the number alone cannot decide: the step must also look at who owns the
    // action.
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"F2", 1073741883},  {L"Up", 0x40000052}, {L"Left", 0x40000050},
        {L"F12", 0x40000045}, {L"Letter A", 97},   {L"Not a key", 283},  // a character's action: no key binding
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Named(game, eActions, name).GetInt(ActionExecutionType), expected) << ToUTF8(name);
}

TEST_F(GameUpgrade, LanguageEntriesFoldIntoTheTextsOwnLists) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("texts-164.xml")));
    TTextList items;
    Named(game, eTexts, L"Hello").GetTextList(TextTextLanguages, items);
    ASSERT_EQ(items.size(), 2u);  // the entry with neither text nor sound is left out
    EXPECT_STREQ(items[0].text.CStr(), "Hallo");
    EXPECT_EQ(items[0].path.PathToWide(), L"de\\hallo.ogg");
    EXPECT_EQ(items[0].languageId, 3);
    // An entry with a sound but no text is worth keeping. It follows the complete one with an
    // empty text and the language id -1.
    EXPECT_STREQ(items[1].text.CStr(), "");
    EXPECT_EQ(items[1].path.PathToWide(), L"only.ogg");
    EXPECT_EQ(items[1].languageId, -1);
    EXPECT_EQ(game.GetObjectCount(eTextLanguages), 0);
    // The language entries left no records of their links behind.
    std::vector<TBackLink> toLanguage;
    // Language 3 is the one the first item names. The item stores it as a plain number, so no link
    // to the language may remain on record once the entry objects are gone.
    game.GetBackLinks(TLinkKey(3, eLanguages), toLanguage);
    EXPECT_TRUE(toLanguage.empty());
}

TEST_F(GameUpgrade, ComposedFileSettingsBecomeBuildRules) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("rules-179.xml")));
    TStringList rules;
    game.GetGameObject().GetStringList(GameBuildRules, rules);
    EXPECT_EQ(Strings(rules), (std::vector<std::string>{"\\eActionParts(QActionPartCommand=66);intro;copy",
                                                        "\\eCharacters;chars\\c.qc<3i>", "\\eObjects;items.qi<3i>",
                                                        "\\eGame;<Main.qul>"}));

    // Without any composed files only the game's own rule is left.
    TQuillmoranGame fresh;
    // The list is emptied first, so that the rule found afterwards can only come from the upgrade.
    fresh.GetGameObject().SetStringList(GameBuildRules, TStringList{});
    // The upgrade is called directly on a game in memory, with the version it should be taken for.
    // No fixture is needed to reach the steps that apply from version 179.
    ASSERT_TRUE(UpgradeLoadedGame(fresh, 179, true));
    fresh.GetGameObject().GetStringList(GameBuildRules, rules);
    EXPECT_EQ(Strings(rules), (std::vector<std::string>{"\\eGame;<Main.qul>"}));
}

TEST_F(GameUpgrade, VolumesInPercentBecomeDecibels) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("volumes-190.xml")));
    EXPECT_EQ(Named(game, eScenes, L"Half").GetInt(SceneMusicVolume), -6);
    EXPECT_EQ(Named(game, eScenes, L"Full").GetInt(SceneMusicVolume), 0);
    EXPECT_EQ(Named(game, eScenes, L"Silent").GetInt(SceneMusicVolume), -100);
    EXPECT_EQ(ById(game, eActionParts, 0).GetInt(ActionPartInt), -12);
    EXPECT_EQ(ById(game, eActionParts, 1).GetInt(ActionPartInt), -20);
    // ActionPartInt means different things for different commands, so the conversion has to look
    // at the command first. Read as a volume, this 50 would have become -6.
    EXPECT_EQ(ById(game, eActionParts, 2).GetInt(ActionPartInt), 50);  // a wait, not a volume
    EXPECT_EQ(ById(game, eAnimationFrames, 0).GetInt(AnimationFrameSoundVolume), -2);

    // The conversion is 20 * log10(percent / 100), rounded to the nearest whole number: 71 gives
    // about -2.97 and so -3, where cutting off would give -2. Zero and negative values have no
    // logarithm and take the floor of -100. Values above 100 become positive, 200 giving 6.
    const std::pair<int32_t, int32_t> conversions[] = {{100, 0}, {50, -6}, {0, -100}, {-5, -100},
                                                       {1, -40}, {200, 6}, {71, -3}};
    for (const auto& [percent, decibels] : conversions) EXPECT_EQ(PercentToDecibels(percent), decibels) << percent;
}

TEST_F(GameUpgrade, SoundComponentsGetTheirPathPrefixAndParticleSystemsBecomeComponents) {
    TQuillmoranGame game;
    ASSERT_TRUE(LoadInOnePass(game, Fixture("components-197.xml")));
    auto data = [&](const wchar_t* name) { return ToUTF8(Named(game, eComponents, name).GetString(ComponentData)); };
    EXPECT_EQ(data(L"Relative"), "{'m':'qulpath:sounds/fire.ogg','loop':true}");
    // A path that already has the prefix must not get a second one, so the step can meet converted
    // data without harm.
    EXPECT_EQ(data(L"Prefixed"), "{'m':'qulpath:x.ogg'}");  // rewritten compactly, value kept
    // Data that cannot be parsed is kept character for character instead of being emptied or
    // repaired.
    EXPECT_EQ(data(L"Broken"), "{'m': ");
    // The blank after the colon shows that this component was not rewritten at all: the type is
    // checked before the data is touched.
    EXPECT_EQ(data(L"Other type"), "{'m': 'sounds/fire.ogg'}");

    TObjectList components = LinkList(Named(game, eObjects, L"Torch"), ObjectComponents);
    ASSERT_EQ(components.size(), 5u);
    // The component made from the particle system is added behind the existing ones, so their
    // order does not change.
    const TQulObjRef& particles = components.back();
    EXPECT_EQ(particles.GetInt(ComponentType), 2);
    EXPECT_EQ(particles.GetString(ComponentData), L"{'pt':0}");
    EXPECT_EQ(LinkList(particles, ComponentLinks, false), TObjectList{Named(game, eParticleContainers, L"Flames")});

    // The marker text shows that the function leaves its output alone whenever it returns false.
    // It is checked once, after all the refused inputs.
    std::string out = "untouched";
    // Two valid inputs without a path to prefix: the outermost value is a list instead of an
    // object, and then "m" is a number instead of a string.
    EXPECT_FALSE(PrefixComponentSoundPath("[\"m\"]", out));
    EXPECT_FALSE(PrefixComponentSoundPath("{'m': 3}", out));
    // Nesting far beyond any real component data is left as it is, closed or
    // not, rather than read level by level down the stack.
    const std::string deep(100000, '[');
    EXPECT_FALSE(PrefixComponentSoundPath("{'m':'a.ogg','x':" + deep + std::string(100000, ']') + "}", out));
    EXPECT_FALSE(PrefixComponentSoundPath("{'m':'a.ogg','x':" + deep, out));
    EXPECT_EQ(out, "untouched");
    // Fifty levels are still accepted. The innermost value is a string made of brackets, which are
    // text and not nesting, and it has to come out unchanged.
    const std::string nested = "{'m':'a.ogg','x':" + std::string(50, '[') + "'[{'" + std::string(50, ']') + "}";
    ASSERT_TRUE(PrefixComponentSoundPath(nested, out));
    EXPECT_EQ(out, "{'m':'qulpath:a.ogg','x':" + std::string(50, '[') + "'[{'" + std::string(50, ']') + "}");
}

TEST_F(GameUpgrade, EveryLoadFixesPlaceObjectsCopyMirrorsAndKeepMinimumPauses) {
    TQuillmoranGame game;
    testdata::TLogCapture log;
    // The value "Dice" is filled from the engine's random numbers during the load. The seed must
    // be set before loading, and the 5 expected below also depends on how many numbers are drawn
    // before it.
    EngineSrand(1);
    ASSERT_TRUE(LoadForPlay(game, Fixture("everyload-207.xml")));
    TQulObjRef root = game.GetGameObject();

    TQulObjRef crate = Named(game, eObjects, L"Crate");
    EXPECT_EQ(crate.GetPoint(ObjectPosition), TPoint(30, 40));  // the way system's first point by order
    EXPECT_EQ(crate.GetInt(ObjectValueOperator), 0);
    EXPECT_EQ(Named(game, eObjects, L"Coin").GetPoint(ObjectPosition), TPoint(-1, -1));  // items stay
    EXPECT_EQ(Named(game, eValues, L"Dice").GetInt(ValueInt), 5);
    EXPECT_EQ(root.GetInt(GameHorizontalScrollDistance), 100);
    EXPECT_EQ(root.GetInt(GameVerticalScrollDistance), 30);
    EXPECT_EQ(ById(game, eActionParts, 0).GetInt(ActionPartInt), 15);
    // The minimum of 15 applies to part 0 but not to part 1, whose 5 stays: the number is raised
    // according to the command, not for being small.
    EXPECT_EQ(ById(game, eActionParts, 1).GetInt(ActionPartInt), 5);

    TQulObjRef right = Named(game, eAnimations, L"Right");
    TQulObjRef left = Named(game, eAnimations, L"Left");
    EXPECT_EQ(right.GetInt(AnimationPause), 15);
    EXPECT_EQ(left.GetInt(AnimationDirection), 6);
    EXPECT_EQ(left.GetInt(AnimationNumberOfLoops), 3);
    // The pause comes over from "Right". The load in one pass at the end of this test still finds
    // 40 here, so 15 shows that the copy took place.
    EXPECT_EQ(left.GetInt(AnimationPause), 15);
    EXPECT_EQ(left.GetLink(AnimationMirror), right);
    TSpriteList sprites;
    left.GetSpriteList(AnimationSprites, sprites);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_TRUE(sprites[0].IsMirrored());
    EXPECT_TRUE(sprites[1].IsMirrored());
    // The same list is filled again from "Right". Its sprites are still unmirrored, so the flag
    // was set on copies and not on sprites both animations share.
    right.GetSpriteList(AnimationSprites, sprites);
    EXPECT_FALSE(sprites[0].IsMirrored());
    EXPECT_EQ(LinkList(left, AnimationPropertyFrames), LinkList(right, AnimationPropertyFrames));
    // The frames, unlike the sprites, are shared: both animations list the same objects, and
    // "Right" stays their one owner.
    EXPECT_EQ(ById(game, eAnimationFrames, 0).GetParent(), right);
    // An animation that names itself as its mirror has nothing to copy from. It is reported, and
    // the load still succeeds.
    EXPECT_TRUE(log.Contains("The animation 'Loop' (id: 2) mirrors itself."));

    TObjectList buses = LinkList(root, GameAudioMixLinks);
    EXPECT_EQ(Names(buses),
              (std::vector<std::wstring>{L"eSoundVolume", L"eMusicVolume", L"eSpeechVolume", L"eMovieVolume"}));
    for (const TQulObjRef& bus : buses) EXPECT_EQ(bus.GetInt(AudioBusType), 1);

    // A load in one pass leaves the play checks out.
    TQuillmoranGame tool;
    ASSERT_TRUE(LoadInOnePass(tool, Fixture("everyload-207.xml")));
    EXPECT_EQ(Named(tool, eAnimations, L"Left").GetInt(AnimationPause), 40);
    EXPECT_EQ(ById(tool, eActionParts, 0).GetInt(ActionPartInt), 5);
    EXPECT_EQ(Named(tool, eObjects, L"Crate").GetPoint(ObjectPosition), TPoint(30, 40));
}

TEST_F(GameUpgrade, AGameWithScenesButNoFirstCharacterIsRefusedForPlayAfterTheFixesBeforeTheCheck) {
    TQuillmoranGame game;
    testdata::TLogCapture log;
    EXPECT_FALSE(LoadForPlay(game, Fixture("nofirst-207.xml")));
    EXPECT_TRUE(log.Contains("The game must have one character activated as first character in the game settings"));
    // A refused load does not undo what was already done: the object is placed and the pause
    // copied, because those fixes run before the check fails.
    EXPECT_EQ(Named(game, eObjects, L"Crate").GetPoint(ObjectPosition), TPoint(30, 40));
    EXPECT_EQ(Named(game, eAnimations, L"Left").GetInt(AnimationPause), 15);
    EXPECT_TRUE(LinkList(game.GetGameObject(), GameAudioMixLinks).size() == 1u);  // the buses come after the check

    TQuillmoranGame tool;
    // The missing first character matters for playing only, so a tool can still open the same
    // project.
    EXPECT_TRUE(LoadInOnePass(tool, Fixture("nofirst-207.xml")));
}

TEST_F(GameUpgrade, ProjectsOlderThanVersion99AreRefusedUnchanged) {
    TQuillmoranGame game;
    testdata::TLogCapture log;
    EXPECT_FALSE(LoadInOnePass(game, Fixture("old-098.xml")));
    EXPECT_TRUE(log.Contains("only games in Version >= 99 are supported... (please convert your game from 2.x to 3.0 "
                             "with the converter tool)"));

    // Two data sets read the same file, and just one of them is handed to the upgrade; the other
    // shows what the data looked like before.
    TQuillmoranGame read, untouched;
    int32_t version = 0;
    // Load is given a bare file name below, so the fixture's folder has to be the current one.
    // This setting belongs to the whole process, not to this test.
    SetWorkingDirectory(GetPath(Fixture("old-098.xml")));
    ASSERT_TRUE(read.Load(L"old-098.xml", L"", TLoadOptions{.loadMode = 2}, version));
    ASSERT_TRUE(untouched.Load(L"old-098.xml", L"", TLoadOptions{.loadMode = 2}, version));
    EXPECT_EQ(version, 98);
    EXPECT_FALSE(UpgradeLoadedGame(read, version, false));
    EXPECT_EQ(projtest::DataSetDifferences(untouched, read), std::vector<std::string>());
}

TEST_F(GameUpgrade, AudioBusesThatNeedTheSoundGraphAreRefusedByName) {
    TQuillmoranGame game;
    testdata::TLogCapture log;
    EXPECT_FALSE(LoadInOnePass(game, Fixture("buses-190.xml")));
    EXPECT_TRUE(log.Contains("converting its audio buses to sound-graph settings"));
    EXPECT_EQ(game.GetObjectCount(eAudioBusses), 1);  // no volume buses added
    // The text and the bus count show that the refusal came before any step had changed the game,
    // not halfway through.
    EXPECT_EQ(game.GetGameObject().GetString(GameAbout), L"unchanged");
}

// The running game's state, written as a savegame writes it, read into a
// fresh data set as if an older player had written it.
TEST_F(GameUpgrade, SavegameStatesLoadIntoAFreshDataSetAndAreUpgradedByTheirVersion) {
    const std::string path = fScratch.OS("state.xml");
    {
        TQuillmoranGame running;
        // The values set here differ from the ones the upgrade fills in: 80 against 100, alignment
        // 3 against 0, false against true. With equal values, a step that ran could not be told
        // from one that did not.
        running.GetGameObject().SetInt(GameSceneBrightness, 80);
        TQulObjRef text, animation;
        running.CreateActiveObject(text, eActiveTexts, TLinkKey());
        text.SetInt(TextAlignment, 3);
        // The speaker: a character of the game's project, which this state
        // does not hold.
        text->SetLinkKey(TextOwner, TLinkKey(7, eCharacters), false);
        running.CreateActiveObject(animation, eActiveAnimations, TLinkKey());
        animation.SetBool(AnimationStartedByUser, false);
        // The writer lives inside this block, so it is destroyed before the file is read back
        // below.
        TXMLFileWriter writer(fScratch.Path("state.xml"));
        ASSERT_TRUE(writer.IsOpened());
        ASSERT_TRUE(running.WriteSavegame(&writer));
    }
    const std::string state = ReadOSFile(path);
    // The cases below replace this exact text. If it were missing, find would return npos and
    // replace would throw, so its presence is asserted first.
    ASSERT_NE(state.find("<SaveGame version=\"207\">"), std::string::npos);
    ASSERT_EQ(state.find("QuillmoranAdventure"), std::string::npos);
    ASSERT_NE(state.find("TextOwner"), std::string::npos) << state;

    struct TCase {
        int32_t version;
        int32_t brightness, alignment;
        bool startedByUser;
    };
    const TCase cases[] = {
        {46, 100, 0, true},  // below 47, 133 and 155: all three filled in
        {124, 80, 0, true},  // below 133 and 155
        {155, 80, 3, false},
        {207, 80, 3, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        // Each case starts from the untouched text; changing state itself would leave nothing to
        // find for the next version.
        std::string old = state;
        // 13 is the length of version="207" with its quotes. The new number may be shorter, as
        // with 46, since replace adjusts the length.
        old.replace(old.find("version=\"207\""), 13, "version=\"" + std::to_string(c.version) + "\"");
        // Before 125 a running text names its speaker in TextSpeaker.
        for (size_t at = old.find("TextOwner"); c.version < 125 && at != std::string::npos;
             at = old.find("TextOwner", at))
            old.replace(at, 9, "TextSpeaker");
        WriteOSFile(path, old);
        TQuillmoranGame fresh;
        ASSERT_TRUE(fresh.LoadFile(fScratch.Path("state.xml"), L""));
        EXPECT_EQ(fresh.GetGameObject().GetInt(GameSceneBrightness), c.brightness);
        ASSERT_EQ(fresh.GetObjectCount(eActiveTexts), 1);
        ASSERT_EQ(fresh.GetObjectCount(eActiveAnimations), 1);
        EXPECT_EQ(ById(fresh, eActiveTexts, 0).GetInt(TextAlignment), c.alignment);
        EXPECT_EQ(ById(fresh, eActiveAnimations, 0).GetBool(AnimationStartedByUser), c.startedByUser);
        // The running text keeps its speaker, read from TextSpeaker or TextOwner.
        EXPECT_EQ(ById(fresh, eActiveTexts, 0)->GetLinkValueOf(TextOwner).key, TLinkKey(7, eCharacters));
        // The state is laid out for the current version again afterwards.
        EXPECT_EQ(fresh.GetLayoutVersion(), TQuillmoranGame::kCurrentVersion);
    }

    // A state from a newer player, or one without a sensible version, is
    // refused.
    for (const char* version : {"208", "0"}) {
        std::string odd = state;
        odd.replace(odd.find("version=\"207\""), 13, std::string("version=\"") + version + "\"");
        WriteOSFile(path, odd);
        TQuillmoranGame fresh;
        testdata::TLogCapture log;
        EXPECT_FALSE(fresh.LoadFile(fScratch.Path("state.xml"), L"")) << version;
        // Even a refused state must leave the data set in the current layout, so that the game can
        // go on using it.
        EXPECT_EQ(fresh.GetLayoutVersion(), TQuillmoranGame::kCurrentVersion) << version;
        EXPECT_TRUE(log.Contains("The savegame state state has data version")) << version;
    }
}

// The upgrade's loops read fields found once per table: each read must give
// what a read by id gives, the warnings too, and an object the field was not
// found for (another table's, an empty one) must be asked by id.
TEST(GameUpgradeFields, ATableFieldReadsWhatTheFieldsIdReads) {
    using namespace testdata;
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    ASSERT_TRUE(thing->SetBool(kBool, true));
    ASSERT_TRUE(thing->SetInt(kInt, 42));
    ASSERT_TRUE(thing->SetPoint(kPoint, TPoint(5, -6)));
    TQulObjRef plain = ds.Create(kThings);  // every value at its default
    // A part's first slot lies where a thing's bool does: read by the
    // thing's layout it would say true.
    TQulObjRef part = ds.Create(kParts);
    ASSERT_TRUE(part->SetInt(kPartSize, 1));
    // The trap only works while both slots share an offset. Should the test layouts change, this
    // stops the test instead of letting the check on part pass for no reason.
    ASSERT_EQ(ds.Table(kParts)->GetTypeGroup()->FindField(kPartSize)->GetSlotOffset(),
              ds.Table(kThings)->GetTypeGroup()->FindField(kBool)->GetSlotOffset());
    TQulObjRef gone = ds.Create(kThings);
    // A second reference to the same object, taken before the deletion, so that the test can still
    // hold on to it once it is empty.
    TQulObjRef keep = gone;
    gone.Delete();
    ASSERT_TRUE(keep->IsEmpty());
    TQulObjRef value = ds.Create(kValues);
    ASSERT_TRUE(value->SetInt(kFieldIdValueInt, 9));

    const upgrade::TTableField<bool> boolOf(ds, kThings, kBool);
    const upgrade::TTableField<int32_t> intOf(ds, kThings, kInt);
    const upgrade::TTableField<TPoint> pointOf(ds, kThings, kPoint);
    // The field exists but holds another type. Reading its slot as an integer would give the bits
    // of a float, so the reader has to answer as GetInt does, warning included.
    const upgrade::TTableField<int32_t> floatAsInt(ds, kThings, kFloat);          // another type
    const upgrade::TTableField<int32_t> mirrored(ds, kValues, kFieldIdValueInt);  // found by id only
    const upgrade::TTableField<int32_t> noTable(ds, 999, kInt);
    // Every reader meets every object, including those of other tables and the deleted one, so
    // most pairs take the way by id. The list holds pointers so that the references are not
    // copied.
    for (const TQulObjRef* object : {&thing, &plain, &part, &keep, &value}) {
        SCOPED_TRACE(testing::Message() << "object of table " << (*object)->GetTableId());
        // Reads one object both ways and compares the values and whether a GetValue warning was
        // logged. The first log is copied to a string before the second capture starts, which
        // keeps the two reads apart.
        auto same = [&](auto read, auto byId) {
            TLogCapture fast;
            auto got = read(*object);
            std::string fastLog = fast.Text();
            TLogCapture slow;
            EXPECT_EQ(got, byId(*object));
            EXPECT_EQ(fastLog.find("GetValue") != std::string::npos, slow.Text().find("GetValue") != std::string::npos);
        };
        same(boolOf, [](const TQulObjRef& o) { return o.GetBool(kBool); });
        same(intOf, [](const TQulObjRef& o) { return o.GetInt(kInt); });
        same(pointOf, [](const TQulObjRef& o) { return o.GetPoint(kPoint); });
        same(floatAsInt, [](const TQulObjRef& o) { return o.GetInt(kFloat); });
        same(mirrored, [](const TQulObjRef& o) { return o.GetInt(kFieldIdValueInt); });
        same(noTable, [](const TQulObjRef& o) { return o.GetInt(kInt); });
    }
    // The loop only shows that both ways agree; these fixed values rule out that both are wrong in
    // the same manner.
    EXPECT_TRUE(boolOf(thing));
    EXPECT_EQ(intOf(thing), 42);
    EXPECT_EQ(pointOf(thing), TPoint(5, -6));
    EXPECT_EQ(mirrored(value), 9);
    EXPECT_FALSE(boolOf(part));
    // An integer read from an empty object gives -1, and so does one from a reference that never
    // had an object, which the reader must notice before it looks for a slot.
    EXPECT_EQ(intOf(keep), -1);
    EXPECT_EQ(intOf(TQulObjRef()), -1);
}
