/*
 * Names the numeric commands of action parts and classifies the ones that open a branch.
 * IsIfCommand recognises the conditions by number, and IsElseIfPart builds on it, adding the
 * part's third number to tell an else-if from a fresh if. Both take a raw int32_t, so a number
 * without a member can be passed and simply yields false.
 */
#pragma once
// The command numbers that action parts carry (ActionPartCommand). Numbers
// without a member, and numbers outside Empty..MaxActionpartCommand, take the
// executor's default path (plugin parts).
#include <cstdint>

// The fixed int32_t type lets any stored number be converted to the enum, and being unscoped lets
// members compare directly with raw integers. Every value is written out, so the order of lines
// carries no meaning: ExitAction (16) follows ShowText (23). Check both groups before adding a
// member, because the compiler accepts two names with the same number.
enum ActionCommand : int32_t {
    Empty = 0,
    // Else and Endif belong to the branch structure but test nothing, so IsIfCommand returns false
    // for them.
    Else = 5,
    Endif = 6,
    ChangeMusic = 11,
    ShowHideAnimation = 19,
    WaitonAnimation = 22,
    ShowText = 23,
    ExitAction = 16,
    SetCommand = 45,
    MakePause = 30,
    ShowHideInterface = 56,
    ShowCharacteranimation = 61,
    IfValue = 69,
    SetValue = 70,
    ShowTextXy = 71,
    Goto = 78,
    IfCharacter = 79,
    SetRandomValue = 83,
    IfCharacterOnScene = 84,
    ChangeInterface = 90,
    ChangeInventory = 91,
    IfLanguage = 92,
    SetCursor = 94,
    IfCommand = 95,
    SaveObject = 99,
    ExecSavedobject = 100,
    IfCurrentObject = 103,
    SetActiveSprite = 105,
    ClearSavedobject = 106,
    FadeObject = 111,
    FadeInterface = 112,
    FadeCharacter = 116,
    IfBookmarkExists = 122,
    IfSavegameExists = 123,
    SetFirstAnimationFrame = 134,
    SetLastAnimationFrame = 135,
    CallScript = 137,
    ExecuteScript = 138,
    SetCondition = 139,
    IfCondition = 140,
    ShowHideCursor = 141,
    ShowHideInterfaces = 142,
    BeginEndCutscene = 144,
    CallExitAction = 148,
    PreloadUnloadAnimation = 149,
    SetAnimationPosition = 152,
    ShowHideSnoopAnimations = 153,
    MoveObject = 158,
    MoveObjectTo = 159,
    IfCharacterIsAlignedTo = 160,
    IfCharacterHasItem = 161,
    IfLua = 163,
    WaitonValueChanged = 164,
    WaitonConditionChanged = 165,
    TweenValue = 167,
    CommentAp = 170,
    IfOrvek = 171,
    ExecOrvek = 172,
    WaitonNarrationText = 173,
    // Scenes, characters and items.
    ChangeScene = 10,
    ChangeCharacter = 12,
    CharacterGoto = 31,
    WaitonCharacter = 32,
    ShowScene = 46,
    CharacterGotoXy = 47,
    ScrollScene = 48,
    ScrollSceneXy = 49,
    SetCharacterToObject = 50,
    ChangeOutfit = 51,
    ChangeCommentset = 52,
    ShowCharacter = 54,
    AlignCharacter = 58,
    SetScrollcharacter = 60,
    RemoveAllItemsFromCharacter = 80,
    GiveAllItemsToCharacter = 81,
    SetCharacterspeed = 82,
    FollowCharacter = 85,
    StopFollow = 86,
    StopCharacter = 87,
    ChangeWalkingsound = 88,
    ChangeFont = 89,
    CharacterGotoXyp = 96,
    CharacterGotoP = 97,
    HideCharacter = 98,
    SetLightmap = 114,
    SetBrightness = 115,
    SetPickupItem = 117,
    SetCharacteranimIndex = 124,
    SetHorizontalScrollableArea = 126,
    SetVerticalScrollableArea = 127,
    SetCharacterToPosition = 132,
    ChangeWaysystem = 133,
    AddRemoveItem = 150,
    PreloadUnloadCharacter = 154,
    // Texts, sounds, videos, dialogs, savegames and the game.
    StartDialog = 13,
    StopDialog = 14,
    PlaySound = 24,
    QuitGame = 55,
    ChangeLanguage = 53,
    SetMusic = 59,
    PlayVideo = 66,
    PlayLoopedSound = 72,
    StopSound = 73,
    ChangeSoundSettings = 77,
    SkipCurrentText = 107,
    SetFadeEffect = 110,
    DeleteSavegame = 121,
    WaitonSound = 125,
    SetTextOutput = 131,
    SetTextSpeed = 136,
    StartStopEarthquake = 143,
    LoadSaveBookmark = 145,
    LoadSaveGame = 146,
    SetVolume = 147,
    ScrollSavegames = 151,
    ShowObjectText = 155,
    HideObjectText = 156,
    WaitonCharacterText = 157,
    FadeToColor = 162,
    FadeSound = 166,
    SetOutputBus = 168,
    FadeBus = 169,
    // One above the highest command, WaitonNarrationText (173); it is a bound and not a command
    // itself. It has to grow when a command numbered 174 or more is added.
    MaxActionpartCommand = 174,
};

// The if-commands, for the branch rules.
inline bool IsIfCommand(int32_t command) {
    // A new condition has to be listed here as well as in the enum. The default case returns false
    // for anything unlisted, so a forgotten one is treated as an ordinary command without a
    // compiler warning.
    switch (command) {
    case IfValue:
    case IfCharacter:
    case IfCharacterOnScene:
    case IfLanguage:
    case IfCommand:
    case IfCurrentObject:
    case IfBookmarkExists:
    case IfSavegameExists:
    case IfCondition:
    case IfCharacterIsAlignedTo:
    case IfCharacterHasItem:
    case IfLua:
    case IfOrvek: return true;
    default: return false;
    }
}

// An else-if part: an if-command (other than IfCharacterIsAlignedTo, whose
// third number is a tolerance) whose third number is 1.
inline bool IsElseIfPart(int32_t command, int32_t altInt2) {
    // IfValue with 1 is an else-if, while IfValue with 0 starts its own if. Else with 1 fails the
    // IsIfCommand test, and IfCharacterIsAlignedTo with 1 is a plain if with a tolerance of 1.
    return altInt2 == 1 && command != IfCharacterIsAlignedTo && IsIfCommand(command);
}
