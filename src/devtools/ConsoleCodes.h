#pragma once
// The codes the console's parser gives to command, kind and flag words,
// shared by the executor and the completion.
namespace console_codes {

enum ECommand {
    kCmdChange = 1,
    kCmdSet,
    kCmdPrint,
    kCmdShow,
    kCmdClear,
    kCmdAdd,
    kCmdRemove,
    kCmdExec,
    kCmdHelp,
    kCmdLoad,
    kCmdSave
};
enum EKind {
    kAnimations = 1,
    kCharacterAnimation = 2,
    kPreloadedAnimations = 3,
    kActions = 4,
    kCondition = 5,
    kConditions = 6,
    kValue = 7,
    kValues = 8,
    kScenes = 9,
    kCharacters = 10,
    kObjectAnimation = 11,
    kScene = 12,
    kCharacter = 13,
    kCharacterToObject = 14,
    kCharacterToScene = 15,
    kCharacterToSceneObject = 16,
    kItem = 17,
    kAction = 18,
    kAnimation = 19,
    kOutfit = 20,
    kCache = 21,
    kLog = 22,
    kTrace = 23,
    kConsoleAlpha = 24,
    kConsoleFont = 25,
    kConsoleBgColor = 26,
    kConsoleBgAlpha = 27,
    kConsoleCommandBgColor = 28,
    kConsoleCommandBgAlpha = 29,
    kConsoleTextWrap = 30,
    kTextures = 31,
    kAnimationDetails = 32,
    kSounds = 33,
};
enum EFlag { kTrue = 1, kFalse = 2, kOn = 3, kOff = 4 };

}  // namespace console_codes
