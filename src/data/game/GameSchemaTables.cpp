/*
 * Holds the game format as constant data. Field rows, grouped into an array for each object type
 * that has fields, say what is stored; a schema wraps each array with the table's id, names, save
 * kind, version ranges and, where there is one, its hook installer. A caller passes a table id to
 * GetTableSchema and walks the rows it gets back by pointer and count. Link fields name their
 * target by table id, so the same lookup leads on to the linked type. Nothing changes at run time,
 * but row order, row counts and the order of the lookup array must stay in step.
 */
#include "data/game/GameSchema.h"

#include "data/model/FieldValues.h"
#include "data/game/GameSchemaHooks.h"
#include "data/model/TypeGroup.h"

// Generated from the game format's researched field tables (see docs/game-schema.md);
// change the tables and generate again rather than editing by hand.

// Each row: field id, type, link target (-2: none or any table), save kind,
// project versions [from, to), savegame versions [from, to); -1 is no bound.
// Rows are in declaration order, which is the layout and write order.

namespace {

// Game
const TFieldDecl kGameFields[] = {
    {NameId::GameSceneLinks, kFieldLinkList, eScenes, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCharacterLinks, kFieldLinkList, eCharacters, kSaveProject, -1, -1, -1, -1},
    {NameId::GameBagLinks, kFieldLinkList, kNoLinkTable, kSaveProject, -1, 99, -1, -1},
    {NameId::GameFontLinks, kFieldLinkList, eFonts, kSaveProject, -1, -1, -1, -1},
    {NameId::GameFirstScene, kFieldLink, eScenes, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDescription, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameAbout, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameWindowResolution, kFieldPoint, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCursors, kFieldLinkList, eCursors, kSaveProject, -1, -1, -1, -1},
    {NameId::GameIntro, kFieldPath, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameFadeDelay, kFieldInt, kNoLinkTable, kSaveBoth, -1, -1, -1, -1},
    {NameId::GameCommandBehaviour, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameScrollSpeed, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameFullScreenIntro, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLanguages, kFieldLinkList, eLanguages, kSaveProject, -1, -1, -1, -1},
    {NameId::GameFirstCharacter, kFieldLink, eCharacters, kSaveProject, -1, -1, -1, -1},
    {NameId::GameRightMouseClick, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDraggableItems, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameStandardLanguage, kFieldLink, eLanguages, kSaveBoth, -1, -1, -1, -1},
    {NameId::GameSaveKey, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLoadKey, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameActions, kFieldLinkList, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameRightClickAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameItems, kFieldLinkList, eObjects, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLoading, kFieldLink, eLoadings, kSaveProject, -1, -1, -1, -1},
    {NameId::GameTexts, kFieldLinkList, eTexts, kSaveProject, -1, 32, -1, -1},
    {NameId::GameStartAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameReserved, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameId, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDialogScrollUp, kFieldSprite, kNoLinkTable, kSaveProject, -1, 41, -1, -1},
    {NameId::GameDialogScrollDown, kFieldSprite, kNoLinkTable, kSaveProject, -1, 41, -1, -1},
    {NameId::GameDialogScrollMax, kFieldInt, kNoLinkTable, kSaveProject, -1, 41, -1, -1},
    {NameId::GameDialogShowMax, kFieldInt, kNoLinkTable, kSaveProject, -1, 41, -1, -1},
    {NameId::GameHoldTime, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftMouseDblClick, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftDblClickAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftMouseHold, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftHoldAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftMouseHolding, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftHoldingAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameParticleLinks, kFieldLinkList, eParticles, kSaveProject, -1, -1, -1, -1},
    {NameId::GameParticleContainerLinks, kFieldLinkList, eParticleContainers, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCurrentCharacter, kFieldLink, eCharacters, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameCurrentScene, kFieldLink, eScenes, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameScrollPosition, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameScrollToPoint, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameScrollTo, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameScrollDirectionHorizontal, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameScrollDirectionVertical, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameWaitForDialogSelection, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameDialog, kFieldLink, eDialogs, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameCurrentText, kFieldLink, eActiveTexts, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameBackgroundTexts, kFieldLinkList, eActiveTexts, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameHideInterfaces, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameHideCursor, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameDialogAction, kFieldLink, eActions, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameCurrentDialogAction, kFieldLink, eActions, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameDestinationCommand, kFieldLink, eButtons, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameDestinationItem, kFieldLink, eObjects, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameDestinationItemPicked, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameSavedObject, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameObjectSaved, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameSaveGameName, kFieldString, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameFadeEffect, kFieldInt, kNoLinkTable, kSaveBoth, -1, -1, -1, -1},
    {NameId::GameMinificationFilter, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameMagnificationFilter, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameSceneBrightness, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 47, -1},
    {NameId::GameScrollCenterCharacter, kFieldBool, kNoLinkTable, kSaveBoth, -1, -1, 50, -1},
    {NameId::GameLeftMouseClick, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftClickAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameAlwaysAllowSkipText, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameExecuteActionsDuringDialog, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameHiddenDialog, kFieldLink, eDialogs, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameAlignCharacterOnImExecution, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameTextOutput, kFieldInt, kNoLinkTable, kSaveBoth, -1, -1, 59, -1},
    {NameId::GameDrawActionText, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameActionTextFont, kFieldLink, eFonts, kSaveProject, -1, -1, -1, -1},
    {NameId::GameActionTextRect, kFieldRect, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameSpeakerTextAlignment, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameTextAlignment, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameActiveCommand, kFieldLink, eButtons, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameScrollCharacter, kFieldLink, eCharacters, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameDestinationEvent, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameComposedFile, kFieldPath, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameSceneComposedFiles, kFieldInt, kNoLinkTable, kSaveProject, 100, 180, -1, -1},
    {NameId::GameSceneComposedFile, kFieldPath, kNoLinkTable, kSaveProject, 100, 180, -1, -1},
    {NameId::GameCharacterComposedFiles, kFieldInt, kNoLinkTable, kSaveProject, 100, 180, -1, -1},
    {NameId::GameCharacterComposedFile, kFieldPath, kNoLinkTable, kSaveProject, 100, 180, -1, -1},
    {NameId::GameMovieComposedFiles, kFieldInt, kNoLinkTable, kSaveProject, 100, 180, -1, -1},
    {NameId::GameMovieComposedFile, kFieldPath, kNoLinkTable, kSaveProject, 100, 180, -1, -1},
    {NameId::GameVersion, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameAutoHideInterfacesInMenu, kFieldBool, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::GameQuake, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameQuakeForce, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameQuakeSpeed, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameCutsceneAction, kFieldLink, eActions, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameKeepCharacterSpritesDuringMenus, kFieldBool, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::GameDisableInteractionDuringAnim, kFieldInt, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::GameTextSpeed, kFieldInt, kNoLinkTable, kSaveBoth, -1, -1, -1, -1},
    {NameId::GameScriptLinks, kFieldLinkList, eScripts, kSaveProject, -1, -1, -1, -1},
    {NameId::GameInterfaceClasses, kFieldLinkList, eInterfaceClasses, kSaveProject, 114, -1, -1, -1},
    {NameId::GameInterfaces, kFieldLinkList, eInterfaces, kSaveProject, 114, -1, -1, -1},
    {NameId::GameHorizontalScrollDistance, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameVerticalScrollDistance, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GamePictureCacheSize, kFieldInt, kNoLinkTable, kSaveProject, 118, -1, -1, -1},
    {NameId::GameInterfaceComposedFiles, kFieldInt, kNoLinkTable, kSaveProject, 119, 180, -1, -1},
    {NameId::GameInterfaceComposedFile, kFieldPath, kNoLinkTable, kSaveProject, 119, 180, -1, -1},
    {NameId::GameGameComposedFiles, kFieldInt, kNoLinkTable, kSaveProject, 121, 180, -1, -1},
    {NameId::GameGameComposedFile, kFieldPath, kNoLinkTable, kSaveProject, 121, 180, -1, -1},
    {NameId::GameObjectFont, kFieldLink, eFonts, kSaveProject, -1, -1, -1, -1},
    {NameId::GameUsedItem, kFieldLink, eObjects, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameCurrentObject, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameCursorHorizontalScrollDistance, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCursorVerticalScrollDistance, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameVideosEncrypted, kFieldBool, kNoLinkTable, kSaveProject, 134, -1, -1, -1},
    {NameId::GameCompanyName, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameGameName, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameObjectTextOutput, kFieldInt, kNoLinkTable, kSaveProject, 137, -1, -1, -1},
    {NameId::GameModelLinks, kFieldLinkList, eModels, kSaveProject, 140, 143, -1, -1},
    {NameId::GameUsedItemPicked, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GamePreloadPicThreads, kFieldInt, kNoLinkTable, kSaveProject, 147, -1, -1, -1},
    {NameId::GamePreloadedPicBufferSize, kFieldInt, kNoLinkTable, kSaveProject, 147, -1, -1, -1},
    {NameId::GamePicBufferSize, kFieldInt, kNoLinkTable, kSaveProject, 147, -1, -1, -1},
    {NameId::GameVideoSubtitleFont, kFieldLink, eFonts, kSaveProject, -1, -1, -1, -1},
    {NameId::GameVideoSubtitlePosition, kFieldPoint, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameVideoSubtitleLanguage, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameVideoAudioLanguage, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GamePreallocatedTextures3Bpt, kFieldInt, kNoLinkTable, kSaveProject, 151, 154, -1, -1},
    {NameId::GamePreallocatedTextures4Bpt, kFieldInt, kNoLinkTable, kSaveProject, 151, 154, -1, -1},
    {NameId::GamePreallocatedTextures, kFieldInt, kNoLinkTable, kSaveProject, 154, -1, -1, -1},
    {NameId::GameNearestNeighborInterpolation, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameSpeechLanguage, kFieldLink, eLanguages, kSaveBoth, -1, -1, -1, -1},
    {NameId::SpeakerSoundPanFactor, kFieldInt, kNoLinkTable, kSaveProject, 164, -1, -1, -1},
    {NameId::GameRegisteredEventHandlers, kFieldString, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameShowBlackScreenAfterVideo, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameSavegameScreenshot, kFieldPath, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameMiddleClickAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameMouseWheelUpAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameMouseWheelDownAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftHoldBehaviour, kFieldInt, kNoLinkTable, kSaveProject, 173, -1, -1, -1},
    {NameId::GameMiddleClickBehaviour, kFieldInt, kNoLinkTable, kSaveProject, 173, -1, -1, -1},
    {NameId::GameRightClickBehaviour, kFieldInt, kNoLinkTable, kSaveProject, 173, -1, -1, -1},
    {NameId::GameShaderExclude, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameVideoPauseScreen, kFieldSprite, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameExecuteCalledActionImmediately, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameContainers, kFieldStringList, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameBuildRules, kFieldStringList, kNoLinkTable, kSaveProject, 180, -1, -1, -1},
    {NameId::GameIconFile, kFieldPath, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameBuildOptions, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameShaderLinks, kFieldLinkList, eShaders, kSaveProject, -1, -1, -1, -1},
    {NameId::GameSmoothScrolling, kFieldBool, kNoLinkTable, kSaveProject, 183, -1, -1, -1},
    {NameId::GameAudioMixLinks, kFieldLinkList, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameAudioContainerLinks, kFieldLinkList, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameOverlayVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameOverlayColor, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameSaveNameOffsetY, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDefaultSpeechBus, kFieldLink, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDefaultSoundBus, kFieldLink, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameWalksoundBus, kFieldLink, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDefaultMusicBus, kFieldLink, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCursor, kFieldLink, eCursors, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCustomActionParts, kFieldStringList, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GamePlugins, kFieldLinkList, ePlugins, kSaveProject, -1, -1, -1, -1},
    {NameId::GameBlockContainers, kFieldLinkList, eBlockContainers, kSaveProject, -1, -1, -1, -1},
    {NameId::GameWaitCursor, kFieldLink, eCursors, kSaveProject, -1, -1, -1, -1},
    {NameId::GameBehaviours, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameLeftClickBehaviour, kFieldInt, kNoLinkTable, kSaveProject, 196, -1, -1, -1},
    {NameId::GameFadeCenter, kFieldPoint, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameFadeInCenter, kFieldPoint, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameFadeRadius, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameQuakeForceX, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameQuakeForceY, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::GameAdditionalFolders, kFieldPathList, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameDefaultMovieBus, kFieldLink, eAudioBusses, kSaveProject, -1, -1, -1, -1},
    {NameId::GameMinimumTurnAngle, kFieldInt, kNoLinkTable, kSaveProject, 203, -1, -1, -1},
    {NameId::GameMinimumWalkTurnAngle, kFieldInt, kNoLinkTable, kSaveProject, 203, -1, -1, -1},
    {NameId::GameLimitFramerate, kFieldInt, kNoLinkTable, kSaveProject, 203, -1, -1, -1},
    {NameId::GameMinDelayBetweenTextSkips, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameSkipTextTransitionFirst, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameActivateMipmapping, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameActivateMultiresolution, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::GameCommentWithStandardCommand, kFieldBool, kNoLinkTable, kSaveProject, 207, -1, -1, -1},
    {NameId::GameDialogTextAlignment, kFieldInt, kNoLinkTable, kSaveProject, 207, -1, -1, -1},
};

// Characters
const TFieldDecl kCharactersFields[] = {
    {NameId::CharacterName, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterWalkingSound, kFieldPath, kNoLinkTable, kSaveBoth, 23, -1, -1, -1},
    {NameId::CharacterInterfaces, kFieldLinkList, eInterfaces, kSaveProject, 2, -1, -1, -1},
    {NameId::CharacterFont, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterCurrentOutfit, kFieldLink, kNoLinkTable, kSaveBoth, 23, -1, -1, -1},
    {NameId::CharacterCurrentCommentSet, kFieldLink, kNoLinkTable, kSaveBoth, 23, -1, -1, -1},
    {NameId::CharacterDialogCursor, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterDialogs, kFieldLinkList, eDialogs, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterTexts, kFieldLinkList, eTexts, kSaveProject, 23, 32, -1, -1},
    {NameId::CharacterActions, kFieldLinkList, eActions, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterOutfits, kFieldLinkList, eOutfits, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterCommentSets, kFieldLinkList, eCommentSets, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterStartObject, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::CharacterValues, kFieldLinkList, eValues, kSaveProject, 24, -1, -1, -1},
    {NameId::CharacterConditions, kFieldLinkList, eConditions, kSaveProject, 24, -1, -1, -1},
    {NameId::CharacterScale, kFieldBool, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterActiveDialogFont, kFieldLink, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterInactiveDialogFont, kFieldLink, kNoLinkTable, kSaveProject, 57, -1, -1, -1},
    {NameId::CharacterDialogArea, kFieldRect, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterDialogActiveScrollUp, kFieldSprite, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterDialogInactiveScrollUp, kFieldSprite, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterDialogActiveScrollDown, kFieldSprite, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterDialogInactiveScrollDown, kFieldSprite, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterDialogSprite, kFieldSprite, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterDialogVerticalSpace, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::CharacterActive, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterScene, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterFollowCharacter, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterActionCharacter, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterFollowAction, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterFollowReachDistance, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterAnimState, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterDirection, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterState, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterPosition, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterDestination, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterDestinationObject, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterActiveCommand, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::CharacterInterfaceWithItems, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, 100, 114},
    {NameId::CharacterAlpha, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 47, 100},
    {NameId::CharacterDestAlpha, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 47, 100},
    {NameId::CharacterTimeToDestAlpha, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 47, 100},
    {NameId::CharacterAnimIndex, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 51, -1},
    {NameId::CharacterScaleFactor, kFieldInt, kNoLinkTable, kSaveBoth, 52, -1, 52, -1},
    {NameId::CharacterVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::CharacterDestVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::CharacterTimeToDestVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::CharacterItems, kFieldLinkList, eObjects, kSaveSavegame, -1, -1, 114, -1},
    {NameId::CharacterTint, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 115, -1},
    {NameId::CharacterActionDestPosition, kFieldPoint, kNoLinkTable, kSaveBoth, 149, -1, 148, -1},
    {NameId::CharacterSize, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 158, -1},
    {NameId::CharacterMatrixId, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 178, -1},
    {NameId::CharacterShaderSet, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 179, -1},
    {NameId::CharacterLightmapActive, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::CharacterHarmonizeWalkAnimations, kFieldBool, kNoLinkTable, kSaveProject, 186, -1, -1, -1},
    {NameId::CharacterAudioBus, kFieldLink, kNoLinkTable, kSaveBoth, -1, -1, 188, -1},
    {NameId::CharacterComponents, kFieldLinkList, eComponents, kSaveProject, 197, -1, -1, -1},
    {NameId::CharacterActiveUsedDialogFont, kFieldLink, kNoLinkTable, kSaveProject, 201, -1, -1, -1},
    {NameId::CharacterInactiveUsedDialogFont, kFieldLink, kNoLinkTable, kSaveProject, 201, -1, -1, -1},
    {NameId::CharacterStartScene, kFieldLink, kNoLinkTable, kSaveProject, 204, -1, -1, -1},
    {NameId::CharacterStartPos, kFieldPoint, kNoLinkTable, kSaveProject, 204, -1, -1, -1},
    {NameId::CharacterWaySystem, kFieldLink, eWaySystems, kSaveSavegame, -1, -1, -1, 206},
    {NameId::CharacterScaleX, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 206, -1},
    {NameId::CharacterScaleY, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 206, -1},
    {NameId::CharacterSnoopAnimation, kFieldLink, eAnimations, kSaveProject, 206, -1, -1, -1},
    {NameId::CharacterSnoopAnimationOffsetPos, kFieldPoint, kNoLinkTable, kSaveProject, 206, -1, -1, -1},
    {NameId::CharacterRandomAnimationDisabled, kFieldBool, kNoLinkTable, kSaveBoth, 206, -1, 206, -1},
};

// Interfaces
const TFieldDecl kInterfacesFields[] = {
    {NameId::InterfaceScrollStepSize, kFieldInt, kNoLinkTable, kSaveBoth, -1, -1, 100, -1},
    {NameId::InterfaceSprite, kFieldSprite, kNoLinkTable, kSaveProject, 18, -1, -1, -1},
    {NameId::InterfaceButtons, kFieldLinkList, eButtons, kSaveProject, 1, -1, -1, -1},
    {NameId::InterfaceStandardCommand, kFieldLink, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::InterfaceOffset, kFieldPoint, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::InterfaceDisplacement, kFieldInt, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::InterfaceActionTextFont, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::InterfaceActionTextRect, kFieldRect, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::InterfaceTextOnScreen, kFieldBool, kNoLinkTable, kSaveProject, 40, 99, -1, -1},
    {NameId::InterfaceSize, kFieldInt, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::InterfaceBorder, kFieldPointList, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::InterfaceLeaveAction, kFieldLink, kNoLinkTable, kSaveProject, 40, -1, -1, -1},
    {NameId::InterfaceConditions, kFieldLinkList, eConditions, kSaveProject, 41, -1, -1, -1},
    {NameId::InterfaceValues, kFieldLinkList, eValues, kSaveProject, 41, -1, -1, -1},
    {NameId::InterfaceItems, kFieldLinkList, kNoLinkTable, kSaveSavegame, -1, -1, 100, 114},
    {NameId::InterfaceItemsScrollPosition, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::InterfaceActive, kFieldBool, kNoLinkTable, kSaveBoth, 99, 114, 100, 114},
    {NameId::InterfaceVisible, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::InterfaceVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::InterfaceDestVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::InterfaceTimeToDestVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::InterfaceActiveCommand, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::InterfaceDrawActionText, kFieldBool, kNoLinkTable, kSaveProject, 99, -1, -1, -1},
    {NameId::InterfaceInterfaceClass, kFieldLink, kNoLinkTable, kSaveProject, 114, -1, -1, -1},
    {NameId::InterfacePosition, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, 128, -1},
    {NameId::InterfaceShowAlways, kFieldBool, kNoLinkTable, kSaveProject, 176, -1, -1, -1},
    {NameId::InterfaceMatrixId, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::InterfaceComponents, kFieldLinkList, eComponents, kSaveProject, 197, -1, -1, -1},
};

// Buttons
const TFieldDecl kButtonsFields[] = {
    {NameId::ButtonAction, kFieldInt, kNoLinkTable, kSaveProject, -1, 100, -1, -1},
    {NameId::ButtonActiveSprite, kFieldLink, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ButtonInactiveSprite, kFieldLink, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ButtonCursor, kFieldLink, kNoLinkTable, kSaveProject, 15, -1, -1, -1},
    {NameId::ButtonName, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::ButtonConjunction, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::ButtonType, kFieldInt, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::ButtonCommandType, kFieldInt, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::ButtonUse, kFieldInt, kNoLinkTable, kSaveProject, 24, -1, -1, -1},
    {NameId::ButtonUseOnOwnCharacter, kFieldBool, kNoLinkTable, kSaveProject, 40, 100, -1, -1},
    {NameId::ButtonUseOnCurrentCharacter, kFieldBool, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::ButtonPolygon, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ButtonActions, kFieldLinkList, eActions, kSaveProject, 41, -1, -1, -1},
    {NameId::ButtonCondition, kFieldLink, kNoLinkTable, kSaveProject, 43, -1, -1, -1},
    {NameId::ButtonConditionNegate, kFieldBool, kNoLinkTable, kSaveProject, 43, -1, -1, -1},
    {NameId::ButtonAnimation, kFieldLink, kNoLinkTable, kSaveProject, 43, -1, -1, -1},
    {NameId::ButtonAnimations, kFieldLinkList, eAnimations, kSaveProject, 43, -1, -1, -1},
    {NameId::ButtonDraggable, kFieldBool, kNoLinkTable, kSaveProject, 53, -1, -1, -1},
    {NameId::ButtonGroup, kFieldLinkList, eButtons, kSaveProject, 60, -1, -1, -1},
    {NameId::ButtonRotation, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonRotationCenter, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonShaderSet, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonScale, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonMatrixId, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonScaleX, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonScaleY, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ButtonValue, kFieldLink, eValues, kSaveProject, 194, -1, -1, -1},
    {NameId::ButtonValueOperator, kFieldInt, kNoLinkTable, kSaveProject, 194, -1, -1, -1},
    {NameId::ButtonValueInt, kFieldInt, kNoLinkTable, kSaveProject, 194, -1, -1, -1},
    {NameId::ButtonVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 195, -1},
    {NameId::ButtonComponents, kFieldLinkList, eComponents, kSaveProject, 197, -1, -1, -1},
    {NameId::ButtonOffset, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, 200, -1},
};

// Fonts
const TFieldDecl kFontsFields[] = {
    {NameId::FontMotiv, kFieldPath, kNoLinkTable, kSaveProject, -1, 99, -1, -1},
    {NameId::FontLetters, kFieldRectList, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontSprite, kFieldSprite, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontAlphabet, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontLetterSpacing, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::VerticalLetterSpacing, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontSpaceWidth, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontAutoLineBreak, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontLineWidth, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontKerning, kFieldString, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontTrueTypeFont, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontFont, kFieldLink, eFonts, kSaveProject, -1, -1, -1, -1},
    {NameId::FontTrueTypeFontPath, kFieldPath, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontSize, kFieldFloat, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontColor, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontBorder, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontBorderColor, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontBorderSize, kFieldFloat, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontShadow, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontShadowOffset, kFieldPoint, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::FontSubtypes, kFieldLinkList, eFonts, kSaveProject, -1, -1, -1, -1},
    {NameId::FontShadowColor, kFieldInt, kNoLinkTable, kSaveProject, 206, -1, -1, -1},
};

// Scenes
const TFieldDecl kScenesFields[] = {
    {NameId::SceneSprite, kFieldSprite, kNoLinkTable, kSaveProject, 18, -1, -1, -1},
    {NameId::SceneName, kFieldLink, kNoLinkTable, kSaveProject, 28, -1, -1, -1},
    {NameId::SceneBackgroundMusic, kFieldPath, kNoLinkTable, kSaveBoth, 1, -1, 43, -1},
    {NameId::SceneContinueMusic, kFieldBool, kNoLinkTable, kSaveProject, 29, -1, -1, -1},
    {NameId::CDTrack, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::SceneMusicVolume, kFieldInt, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::SceneMusicBalance, kFieldInt, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::SceneObjects, kFieldLinkList, eObjects, kSaveProject, 1, -1, -1, -1},
    {NameId::SceneScrollOnEdges, kFieldBool, kNoLinkTable, kSaveBoth, 17, -1, 100, -1},
    {NameId::SceneIsMenu, kFieldBool, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::SceneCursor, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::SceneSavegameAreas, kFieldRectList, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::SceneSavegameScrollStep, kFieldInt, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::SceneValues, kFieldLinkList, eValues, kSaveProject, 24, -1, -1, -1},
    {NameId::SceneConditions, kFieldLinkList, eConditions, kSaveProject, 24, -1, -1, -1},
    {NameId::SceneActions, kFieldLinkList, eActions, kSaveProject, 24, -1, -1, -1},
    {NameId::SceneSavegameFont, kFieldLink, eFonts, kSaveProject, 25, -1, -1, -1},
    {NameId::SceneParticleSystem, kFieldLink, eParticleContainers, kSaveProject, 41, -1, -1, -1},
    {NameId::SceneLightMap, kFieldPath, kNoLinkTable, kSaveBoth, 46, -1, 46, -1},
    {NameId::SceneScrollableArea, kFieldRect, kNoLinkTable, kSaveBoth, 54, -1, 54, -1},
    {NameId::SceneBrightness, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::SceneWaySystems, kFieldLinkList, eWaySystems, kSaveProject, 99, -1, -1, -1},
    {NameId::SceneCurrentWaySystem, kFieldLink, kNoLinkTable, kSaveBoth, 99, -1, 99, -1},
    {NameId::SceneActionAreas, kFieldLinkList, eActionAreas, kSaveProject, 120, -1, -1, -1},
    {NameId::SceneSavegameScreenshot, kFieldPath, kNoLinkTable, kSaveProject, 170, -1, -1, -1},
    {NameId::SceneShaderSet, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 179, -1},
    {NameId::SceneAudioBusses, kFieldLinkList, eAudioBusses, kSaveProject, 184, -1, -1, -1},
    {NameId::SceneTestCharacter, kFieldLink, kNoLinkTable, kSaveProject, 193, -1, -1, -1},
    {NameId::SceneCurves, kFieldLinkList, eCurves, kSaveProject, 1, -1, -1, -1},
    {NameId::SceneComponents, kFieldLinkList, eComponents, kSaveProject, 197, -1, -1, -1},
    {NameId::SceneSaveTextOffset, kFieldPoint, kNoLinkTable, kSaveProject, 204, -1, -1, -1},
    {NameId::SceneSaveTextAlignment, kFieldInt, kNoLinkTable, kSaveProject, 204, -1, -1, -1},
};

// Points
const TFieldDecl kPointsFields[] = {
    {NameId::PointSize, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::PointPosition, kFieldPoint, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::PointRelations, kFieldLinkList, ePoints, kSaveProject, 1, -1, -1, -1},
};

// Objects
const TFieldDecl kObjectsFields[] = {
    {NameId::ObjectName, kFieldLink, eTexts, kSaveProject, 23, -1, -1, -1},
    {NameId::ObjectPolygon, kFieldPointList, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ObjectDirection, kFieldInt, kNoLinkTable, kSaveProject, 13, -1, -1, -1},
    {NameId::ObjectCondition, kFieldLink, eConditions, kSaveProject, 1, -1, -1, -1},
    {NameId::ObjectSprite, kFieldLink, eSprites, kSaveProject, 1, -1, -1, -1},
    {NameId::ObjectAnimation, kFieldLink, eAnimations, kSaveProject, 1, -1, -1, -1},
    {NameId::ObjectActions, kFieldLinkList, eActions, kSaveProject, 1, -1, -1, -1},
    {NameId::ObjectSprites, kFieldLinkList, kNoLinkTable, kSaveProject, -1, 23, -1, -1},
    {NameId::ObjectConditions, kFieldLinkList, eConditions, kSaveProject, 1, -1, -1, -1},
    {NameId::ObjectAnimations, kFieldLinkList, eAnimations, kSaveProject, 1, -1, -1, -1},
    {NameId::ObjectCenter, kFieldInt, kNoLinkTable, kSaveProject, 24, -1, -1, -1},
    {NameId::ObjectValues, kFieldLinkList, eValues, kSaveProject, 24, -1, -1, -1},
    {NameId::ObjectPosition, kFieldPoint, kNoLinkTable, kSaveProject, 24, -1, -1, -1},
    {NameId::ObjectIsItem, kFieldBool, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ObjectConditionNegate, kFieldBool, kNoLinkTable, kSaveProject, 26, -1, -1, -1},
    {NameId::ObjectIsWalkable, kFieldBool, kNoLinkTable, kSaveProject, 38, -1, -1, -1},
    {NameId::ObjectParticleSystem, kFieldLink, eParticleContainers, kSaveProject, 41, 198, -1, -1},
    {NameId::ObjectScrollFactorX, kFieldInt, kNoLinkTable, kSaveProject, 42, -1, -1, -1},
    {NameId::ObjectScrollFactorY, kFieldInt, kNoLinkTable, kSaveProject, 42, -1, -1, -1},
    {NameId::ObjectVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::ObjectDestVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::ObjectTimeToDestVisibility, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 100, -1},
    {NameId::ObjectSnoopAnimation, kFieldLink, eAnimations, kSaveProject, 117, -1, -1, -1},
    {NameId::ObjectSnoopAnimationPos, kFieldPoint, kNoLinkTable, kSaveProject, 117, -1, -1, -1},
    {NameId::ObjectOffset, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, 172, -1},
    {NameId::ObjectRotation, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 174, -1},
    {NameId::ObjectRotationCenter, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, 174, -1},
    {NameId::ObjectShaderSet, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 174, -1},
    {NameId::ObjectScale, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 174, -1},
    {NameId::ObjectModel, kFieldPath, kNoLinkTable, kSaveProject, 178, -1, -1, -1},
    {NameId::ObjectMatrixId, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 178, -1},
    {NameId::ObjectScaleX, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ObjectScaleY, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, 180, -1},
    {NameId::ObjectValue, kFieldLink, eValues, kSaveProject, 187, -1, -1, -1},
    {NameId::ObjectValueOperator, kFieldInt, kNoLinkTable, kSaveProject, 187, -1, -1, -1},
    {NameId::ObjectValueInt, kFieldInt, kNoLinkTable, kSaveProject, 187, -1, -1, -1},
    {NameId::ObjectComponents, kFieldLinkList, eComponents, kSaveProject, 197, -1, -1, -1},
    {NameId::ObjectLightmapAffected, kFieldBool, kNoLinkTable, kSaveProject, 199, -1, -1, -1},
};

// Actions
const TFieldDecl kActionsFields[] = {
    {NameId::ActionExecutionType, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionFixture, kFieldLink, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionCommand, kFieldLink, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionActionParts, kFieldLinkList, eActionParts, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionDisabled, kFieldBool, kNoLinkTable, kSaveProject, 206, -1, -1, -1},
};

// ActionParts
const TFieldDecl kActionPartsFields[] = {
    {NameId::ActionPartCommand, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionPartLink, kFieldLink, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionPartPath, kFieldPath, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ActionPartInt, kFieldInt, kNoLinkTable, kSaveProject, 19, -1, -1, -1},
    {NameId::ActionPartAltLink, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::ActionPartAltInt, kFieldInt, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::ActionPartAltInt2, kFieldInt, kNoLinkTable, kSaveProject, 99, -1, -1, -1},
    {NameId::ActionPartString, kFieldString, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::ActionPartDisabled, kFieldBool, kNoLinkTable, kSaveProject, 197, -1, -1, -1},
};

// Animations
const TFieldDecl kAnimationsFields[] = {
    {NameId::AnimationLoopRandom, kFieldBool, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::AnimationOppositeDirection, kFieldBool, kNoLinkTable, kSaveProject, -1, 112, -1, -1},
    {NameId::AnimationRandomOrder, kFieldBool, kNoLinkTable, kSaveProject, -1, 112, -1, -1},
    {NameId::AnimationNumberOfLoops, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::AnimationPause, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::AnimationPosition, kFieldPoint, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::AnimationAction, kFieldLink, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::AnimationSprites, kFieldSpriteList, kNoLinkTable, kSaveProject, 18, -1, -1, -1},
    {NameId::AnimationMirror, kFieldLink, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::AnimationDirection, kFieldInt, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::AnimationMove, kFieldBool, kNoLinkTable, kSaveProject, 24, -1, -1, -1},
    {NameId::AnimationUseIndividualPause, kFieldBool, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::AnimationStandingSprite, kFieldSprite, kNoLinkTable, kSaveProject, 27, 111, -1, -1},
    {NameId::AnimationResetPosition, kFieldBool, kNoLinkTable, kSaveProject, 30, 111, -1, -1},
    {NameId::AnimationCenter, kFieldPoint, kNoLinkTable, kSaveProject, 30, -1, -1, -1},
    {NameId::AnimationPropertyFrames, kFieldLinkList, eAnimationFrames, kSaveProject, 54, -1, -1, -1},
    {NameId::AnimationReplay, kFieldInt, kNoLinkTable, kSaveProject, 112, -1, -1, -1},
    {NameId::AnimationModelAnimIndex, kFieldInt, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::AnimationModelAnimSpeed, kFieldInt, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::AnimationWalkSteps, kFieldFloatList, kNoLinkTable, kSaveProject, 166, -1, -1, -1},
    {NameId::AnimationModelFile, kFieldPath, kNoLinkTable, kSaveProject, 180, -1, -1, -1},
    {NameId::AnimationModelName, kFieldString, kNoLinkTable, kSaveProject, 180, -1, -1, -1},
    {NameId::AnimationEndDirection, kFieldInt, kNoLinkTable, kSaveProject, 180, -1, -1, -1},
    {NameId::AnimationPauses, kFieldIntList, kNoLinkTable, kSaveProject, 187, -1, -1, -1},
    {NameId::AnimationMirrorCopied, kFieldBool, kNoLinkTable, kSaveProject, 206, -1, -1, -1},
};

// Conditions
const TFieldDecl kConditionsFields[] = {
    {NameId::ConditionIsVariable, kFieldBool, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ConditionValue, kFieldBool, kNoLinkTable, kSaveBoth, 1, -1, -1, -1},
    {NameId::ConditionReturnNegate, kFieldBool, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ConditionCondition1Negate, kFieldBool, kNoLinkTable, kSaveProject, 1, 187, -1, -1},
    {NameId::ConditionCondition2Negate, kFieldBool, kNoLinkTable, kSaveProject, 1, 187, -1, -1},
    {NameId::ConditionOperator, kFieldInt, kNoLinkTable, kSaveProject, 1, -1, -1, -1},
    {NameId::ConditionCondition1, kFieldLink, kNoLinkTable, kSaveProject, 1, 187, -1, -1},
    {NameId::ConditionCondition2, kFieldLink, kNoLinkTable, kSaveProject, 1, 187, -1, -1},
    {NameId::ConditionConditions, kFieldLinkList, eConditions, kSaveProject, 187, -1, -1, -1},
    {NameId::ConditionConditionsNegate, kFieldBoolList, kNoLinkTable, kSaveProject, 187, -1, -1, -1},
    {NameId::ConditionSettings, kFieldStringList, kNoLinkTable, kSaveProject, 205, -1, -1, -1},
};

// Dialogs
const TFieldDecl kDialogsFields[] = {
    {NameId::DialogDialogParts, kFieldLinkList, eDialogParts, kSaveProject, 1, -1, -1, -1},
    {NameId::DialogCharacter, kFieldLink, kNoLinkTable, kSaveProject, 182, -1, -1, -1},
};

// DialogParts
const TFieldDecl kDialogPartsFields[] = {
    {NameId::DialogPartCondition, kFieldLink, eConditions, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartText, kFieldLink, eTexts, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartAction, kFieldLink, eActions, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartConditionValue, kFieldBool, kNoLinkTable, kSaveProject, -1, 100, -1, -1},
    {NameId::DialogPartAnswerText, kFieldLink, eTexts, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartReturn, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartRemove, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartNextDialog, kFieldLink, eDialogs, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartAvailable, kFieldBool, kNoLinkTable, kSaveBoth, -1, -1, -1, -1},
    {NameId::DialogPartAltText, kFieldLink, eTexts, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartUseAltText, kFieldBool, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartConditionNegate, kFieldBool, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::DialogPartLinkedAction, kFieldLink, eActions, kSaveProject, 104, -1, -1, -1},
    {NameId::DialogPartValue, kFieldLink, eValues, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartValueOperator, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartValueInt, kFieldInt, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
    {NameId::DialogPartUsed, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
};

// Sprites
const TFieldDecl kSpritesFields[] = {
    {NameId::SpriteMotiv, kFieldPath, kNoLinkTable, kSaveProject, -1, 99, -1, -1},
    {NameId::SpriteSprite, kFieldSprite, kNoLinkTable, kSaveProject, -1, -1, -1, -1},
};

// Texts
const TFieldDecl kTextsFields[] = {
    {NameId::TextAll, kFieldLinkList, eTextLanguages, kSaveProject, 23, 167, -1, -1},
    {NameId::TextTextLanguages, kFieldTextList, kNoLinkTable, kSaveProject, 167, -1, -1, -1},
};

// Cursors
const TFieldDecl kCursorsFields[] = {
    {NameId::CursorImagesActive, kFieldPathList, kNoLinkTable, kSaveProject, 15, 99, -1, -1},
    {NameId::CursorImagesInActive, kFieldPathList, kNoLinkTable, kSaveProject, 15, 99, -1, -1},
    {NameId::CursorHotspot, kFieldPoint, kNoLinkTable, kSaveProject, 15, 100, -1, -1},
    {NameId::CursorSpritesActive, kFieldSpriteList, kNoLinkTable, kSaveProject, 15, 99, -1, -1},
    {NameId::CursorSpritesInActive, kFieldSpriteList, kNoLinkTable, kSaveProject, 15, 99, -1, -1},
    {NameId::CursorActiveAnimation, kFieldLink, eAnimations, kSaveProject, 15, -1, -1, -1},
    {NameId::CursorInactiveAnimation, kFieldLink, eAnimations, kSaveProject, 15, -1, -1, -1},
};

// CommentSets
const TFieldDecl kCommentSetsFields[] = {
    {NameId::CommentSetElements, kFieldLinkList, kNoLinkTable, kSaveProject, 23, 48, -1, -1},
    {NameId::CommentSetEntries, kFieldLinkList, eCommentSetEntries, kSaveProject, 48, -1, -1, -1},
};

// Outfits
const TFieldDecl kOutfitsFields[] = {
    {NameId::OutfitWalkAnimations, kFieldLinkList, eAnimations, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitTalkAnimations, kFieldLinkList, eAnimations, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitCharacterAnimations, kFieldLinkList, eAnimations, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitCharacterSpeed, kFieldInt, kNoLinkTable, kSaveBoth, 23, -1, 100, -1},
    {NameId::OutfitRandomAnimations, kFieldLinkList, eAnimations, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitStandingAnimations, kFieldLinkList, eAnimations, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitModel, kFieldPath, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitCameraDistance, kFieldInt, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitCameraHeight, kFieldInt, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitCameraAngle, kFieldInt, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitUseLight, kFieldBool, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitLightPosX, kFieldFloat, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitLightPosY, kFieldFloat, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitLightPosZ, kFieldFloat, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitLightColor, kFieldInt, kNoLinkTable, kSaveProject, 140, -1, -1, -1},
    {NameId::OutfitModelScaleFactor, kFieldInt, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::OutfitModelShowShadow, kFieldBool, kNoLinkTable, kSaveProject, 23, 160, -1, -1},
    {NameId::OutfitModelShadowTranslucency, kFieldInt, kNoLinkTable, kSaveProject, 143, 160, -1, -1},
    {NameId::OutfitModelUseToonShading, kFieldBool, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::OutfitModelToonNuances, kFieldInt, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::OutfitModelShowOutline, kFieldBool, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::OutfitModelOutlineColor, kFieldInt, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::OutfitModelOutlineWidth, kFieldInt, kNoLinkTable, kSaveProject, 142, -1, -1, -1},
    {NameId::OutfitModelTextures, kFieldPathList, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitAmbientLightColor, kFieldInt, kNoLinkTable, kSaveProject, 144, -1, -1, -1},
    {NameId::OutfitModelShadowVisibility, kFieldInt, kNoLinkTable, kSaveProject, 160, -1, -1, -1},
    {NameId::OutfitModelShadow, kFieldInt, kNoLinkTable, kSaveProject, 160, -1, -1, -1},
    {NameId::OutfitModelAmbientOcclusion, kFieldInt, kNoLinkTable, kSaveProject, 160, -1, -1, -1},
    {NameId::OutfitWalkCycleCurve, kFieldInt, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitWalkCyclePoints, kFieldPointList, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitRandomMinTime, kFieldInt, kNoLinkTable, kSaveProject, 163, -1, -1, -1},
    {NameId::OutfitRandomMaxTime, kFieldInt, kNoLinkTable, kSaveProject, 163, -1, -1, -1},
    {NameId::OutfitSlideWalkAnimation, kFieldBool, kNoLinkTable, kSaveProject, 168, -1, -1, -1},
    {NameId::OutfitModelFiles, kFieldPathList, kNoLinkTable, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitTurnAnimations, kFieldLinkList, eAnimations, kSaveProject, 23, -1, -1, -1},
    {NameId::OutfitModelTurnSpeed, kFieldInt, kNoLinkTable, kSaveProject, 190, -1, -1, -1},
};

// Languages
// TextLanguages
const TFieldDecl kTextLanguagesFields[] = {
    {NameId::TextLanguageText, kFieldString, kNoLinkTable, kSaveProject, 23, 167, -1, -1},
    {NameId::TextLanguageSound, kFieldPath, kNoLinkTable, kSaveProject, 23, 167, -1, -1},
    {NameId::TextLanguageLanguage, kFieldLink, eLanguages, kSaveProject, 23, 167, -1, -1},
};

// Values
const TFieldDecl kValuesFields[] = {
    {NameId::ValueInt, kFieldInt, kNoLinkTable, kSaveBoth, 1, -1, 43, -1},
    {NameId::ValueRandom, kFieldBool, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ValueRandomMin, kFieldInt, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ValueRandomMax, kFieldInt, kNoLinkTable, kSaveProject, 25, -1, -1, -1},
    {NameId::ValueString, kFieldString, kNoLinkTable, kSaveBoth, 100, -1, 100, -1},
    {NameId::ValueCurrent, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 37, 43},
    {NameId::ValueFloat, kFieldFloat, kNoLinkTable, kSaveBoth, 184, -1, 184, -1},
};

// Loadings
const TFieldDecl kLoadingsFields[] = {
    {NameId::LoadingScreen, kFieldPath, kNoLinkTable, kSaveProject, 26, 99, -1, -1},
    {NameId::LoadingSprite, kFieldSprite, kNoLinkTable, kSaveProject, 26, -1, -1, -1},
    {NameId::LoadingStatusBar, kFieldRect, kNoLinkTable, kSaveProject, 26, -1, -1, -1},
    {NameId::LoadingStatusSprite, kFieldSprite, kNoLinkTable, kSaveProject, 26, -1, -1, -1},
    {NameId::LoadingStatusCover, kFieldBool, kNoLinkTable, kSaveProject, 26, -1, -1, -1},
    {NameId::LoadingMusic, kFieldPath, kNoLinkTable, kSaveProject, 26, -1, -1, -1},
    {NameId::LoadingStatusSpriteLink, kFieldLink, eSprites, kSaveProject, 26, -1, -1, -1},
};

// Particles
const TFieldDecl kParticlesFields[] = {
    {NameId::ParticleTexture, kFieldPath, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMaterialMode, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleTilesX, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleTilesY, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleType, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleXPos, kFieldFloat, kNoLinkTable, kSaveProject, 41, 152, -1, -1},
    {NameId::ParticleYPos, kFieldFloat, kNoLinkTable, kSaveProject, 41, 152, -1, -1},
    {NameId::ParticleEmitterType, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleEmitterWidth, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleEmitterHeight, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleEmitterDepth, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMaxParticles, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticlePerTime, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticlePhiX, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticlePhiY, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMinSize, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMaxSize, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMinVelocity, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMaxVelocity, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMinLife, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMaxLife, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMinColor, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleMaxColor, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleRotationX, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleRotationZ, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleActiveStages, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColor0, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColor1, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColor2, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColor3, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColorCurve0, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColorCurve1, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColorCurve2, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendColorCurve3, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleColorControlPoints0, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleColorControlPoints1, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleColorControlPoints2, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleColorControlPoints3, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceType, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceStrength, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceRotationX, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceRotationZ, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceXPos, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceYPos, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceZPos, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleForceBlend, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendSizeCurve, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleSizeControlPoints, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendMaxTile, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendTilesCurve, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleBlendTilesControlPoints, kFieldPointList, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticlePosX, kFieldInt, kNoLinkTable, kSaveProject, 152, -1, -1, -1},
    {NameId::ParticlePosY, kFieldInt, kNoLinkTable, kSaveProject, 152, -1, -1, -1},
    {NameId::ParticleEmitterSizeX, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleEmitterSizeY, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleEmitterSizeZ, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
};

// ParticleContainers
const TFieldDecl kParticleContainersFields[] = {
    {NameId::ParticleContainerLeadTime, kFieldInt, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleContainerCameraZPosition, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleContainerCameraZoom, kFieldFloat, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleContainerParticles, kFieldLinkList, eParticles, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleContainerSettings, kFieldString, kNoLinkTable, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleContainerPreviewScene, kFieldLink, eScenes, kSaveProject, 41, -1, -1, -1},
    {NameId::ParticleContainerSubParticles, kFieldLinkList, eParticleContainers, kSaveProject, 41, -1, -1, -1},
};

// ActiveTexts
const TFieldDecl kActiveTextsFields[] = {
    {NameId::TextSavedObject, kFieldLink, eTexts, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextRemainingText, kFieldString, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextCurrentText, kFieldString, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextPosition, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextTimeToWait, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextTimeElapsed, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextFont, kFieldLink, eFonts, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextBackground, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextSpeaker, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, 125},
    {NameId::TextActive, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextWaitForAudio, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::TextOwner, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, 125, -1},
    {NameId::TextAlignment, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 155, -1},
};

// ActiveActions
const TFieldDecl kActiveActionsFields[] = {
    {NameId::ActionSavedObject, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::ActionActionPartStarted, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::ActionActionPartIndex, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::ActionContinueWaitForEndIfElse, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::ActionTimerStarted, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::ActionPauseTime, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::ActionSavedValue, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
};

// ActiveAnimations
const TFieldDecl kActiveAnimationsFields[] = {
    {NameId::AnimationSavedObject, kFieldLink, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationLoops, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::PlayOppositeDirection, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 42, -1},
    {NameId::AnimationCurrentSpriteIndex, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationCurrentSpritePos, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationCurrentPosition, kFieldPoint, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationCalledTime, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationSize, kFieldFloat, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationWaiting, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::AnimationWaitingTime, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, -1, -1},
    {NameId::FrameCount, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 42, -1},
    {NameId::AnimationPreloaded, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 54, -1},
    {NameId::AnimationActive, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 56, -1},
    {NameId::AnimationFirstFrame, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 99, -1},
    {NameId::AnimationLastFrame, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 99, -1},
    {NameId::AnimationStartedByUser, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 133, -1},
};

// CommentSetEntries
const TFieldDecl kCommentSetEntriesFields[] = {
    {NameId::CommentSetEntryText, kFieldLink, eTexts, kSaveProject, 48, -1, -1, -1},
    {NameId::CommentSetEntryCommand, kFieldLink, eButtons, kSaveProject, 48, -1, -1, -1},
};

// AnimationFrames
const TFieldDecl kAnimationFramesFields[] = {
    {NameId::AnimationFrameIndex, kFieldInt, kNoLinkTable, kSaveProject, 54, -1, -1, -1},
    {NameId::AnimationFrameSound, kFieldPath, kNoLinkTable, kSaveProject, 54, -1, -1, -1},
    {NameId::AnimationFrameSoundVolume, kFieldInt, kNoLinkTable, kSaveProject, 54, -1, -1, -1},
    {NameId::AnimationFrameSoundBalance, kFieldInt, kNoLinkTable, kSaveProject, 54, -1, -1, -1},
    {NameId::AnimationFrameAction, kFieldLink, eActions, kSaveProject, 54, -1, -1, -1},
};

// WaySystems
const TFieldDecl kWaySystemsFields[] = {
    {NameId::WaySystemBorder, kFieldPointList, kNoLinkTable, kSaveProject, 99, -1, -1, -1},
    {NameId::WaySystemPoints, kFieldLinkList, ePoints, kSaveProject, 99, -1, -1, -1},
};

// Scripts
const TFieldDecl kScriptsFields[] = {
    {NameId::ScriptScript, kFieldString, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
    {NameId::ScriptType, kFieldInt, kNoLinkTable, kSaveProject, 100, -1, -1, -1},
};

// InterfaceClasses
const TFieldDecl kInterfaceClassesFields[] = {
    {NameId::InterfaceClassName, kFieldString, kNoLinkTable, kSaveProject, 114, -1, -1, -1},
};

// ActionAreas
const TFieldDecl kActionAreasFields[] = {
    {NameId::ActionAreaPolygon, kFieldPointList, kNoLinkTable, kSaveProject, 120, -1, -1, -1},
    {NameId::ActionAreaActions, kFieldLinkList, eAreaActions, kSaveProject, 120, -1, -1, -1},
    {NameId::ActionAreaDisabled, kFieldBool, kNoLinkTable, kSaveProject, 120, -1, -1, -1},
};

// AreaActions
const TFieldDecl kAreaActionsFields[] = {
    {NameId::AreaActionCharacter, kFieldLink, eCharacters, kSaveProject, 120, -1, -1, -1},
    {NameId::AreaActionExecuteAlways, kFieldBool, kNoLinkTable, kSaveProject, 120, -1, -1, -1},
    {NameId::AreaActionAction, kFieldLink, eActions, kSaveProject, 120, -1, -1, -1},
};

// ScriptVariables
const TFieldDecl kScriptVariablesFields[] = {
    {NameId::ScriptVariableKeyType, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 133, -1},
    {NameId::ScriptVariableValueType, kFieldInt, kNoLinkTable, kSaveSavegame, -1, -1, 133, -1},
    {NameId::ScriptVariableValue, kFieldString, kNoLinkTable, kSaveSavegame, -1, -1, 133, -1},
    {NameId::ScriptVariableIsGlobalVar, kFieldBool, kNoLinkTable, kSaveSavegame, -1, -1, 133, -1},
    {NameId::ScriptVariableItems, kFieldLinkList, eScriptVariables, kSaveSavegame, -1, -1, 133, -1},
};

// Models
const TFieldDecl kModelsFields[] = {
    {NameId::ModelModel, kFieldPath, kNoLinkTable, kSaveBoth, 140, 143, 140, 145},
    {NameId::ModelTextures, kFieldPathList, kNoLinkTable, kSaveBoth, 140, 143, 140, 145},
};

// Shaders
const TFieldDecl kShadersFields[] = {
    {NameId::ShaderFS, kFieldString, kNoLinkTable, kSaveProject, 181, -1, -1, -1},
    {NameId::ShaderVS, kFieldString, kNoLinkTable, kSaveProject, 181, -1, -1, -1},
    {NameId::ShaderCompiled, kFieldString, kNoLinkTable, kSaveProject, 181, -1, -1, -1},
};

// AudioBusses
const TFieldDecl kAudioBussesFields[] = {
    {NameId::AudioBusType, kFieldInt, kNoLinkTable, kSaveProject, 184, -1, -1, -1},
    {NameId::AudioBusLinks, kFieldLinkList, eAudioBusses, kSaveProject, 184, -1, -1, -1},
    {NameId::AudioBusSettings, kFieldString, kNoLinkTable, kSaveBoth, 184, -1, -1, -1},
    {NameId::AudioBusValues, kFieldLinkList, eValues, kSaveProject, 184, -1, -1, -1},
    {NameId::AudioBusEvents, kFieldLinkList, eEvents, kSaveProject, 184, -1, -1, -1},
    {NameId::AudioBusOutputBus, kFieldLink, eAudioBusses, kSaveProject, 184, -1, -1, -1},
    {NameId::AudioBusLinkedObjects, kFieldLinkList, kNoLinkTable, kSaveProject, 194, -1, -1, -1},
};

// Events
const TFieldDecl kEventsFields[] = {
    {NameId::EventAction, kFieldLink, eActions, kSaveProject, 184, -1, -1, -1},
    {NameId::EventStartBus, kFieldLink, eAudioBusses, kSaveProject, 184, -1, -1, -1},
    {NameId::EventStopBus, kFieldLink, eAudioBusses, kSaveProject, 184, -1, -1, -1},
};

// Plugins
const TFieldDecl kPluginsFields[] = {
    {NameId::PluginActive, kFieldBool, kNoLinkTable, kSaveProject, 189, -1, -1, -1},
    {NameId::PluginDirectory, kFieldPath, kNoLinkTable, kSaveProject, 189, -1, -1, -1},
    {NameId::PluginData, kFieldString, kNoLinkTable, kSaveProject, 189, -1, -1, -1},
    {NameId::PluginComponent, kFieldLink, eComponents, kSaveProject, 189, -1, -1, -1},
};

// BlockContainers
const TFieldDecl kBlockContainersFields[] = {
    {NameId::BlockContainerBlocks, kFieldLinkList, eBlocks, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockContainerCode, kFieldString, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockContainerSource, kFieldString, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
};

// Blocks
const TFieldDecl kBlocksFields[] = {
    {NameId::BlockLinks, kFieldLinkList, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockConfig, kFieldString, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockTypeName, kFieldString, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockPosition, kFieldPoint, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockActive, kFieldBool, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
    {NameId::BlockType, kFieldInt, kNoLinkTable, kSaveProject, 192, -1, -1, -1},
};

// Curves
const TFieldDecl kCurvesFields[] = {
    {NameId::CurvePoints, kFieldPointList, kNoLinkTable, kSaveProject, 196, -1, -1, -1},
    {NameId::CurveType, kFieldInt, kNoLinkTable, kSaveProject, 196, -1, -1, -1},
};

// Components
const TFieldDecl kComponentsFields[] = {
    {NameId::ComponentType, kFieldInt, kNoLinkTable, kSaveProject, 197, -1, -1, -1},
    {NameId::ComponentData, kFieldString, kNoLinkTable, kSaveProject, 197, -1, -1, -1},
    {NameId::ComponentLinks, kFieldLinkList, kNoLinkTable, kSaveProject, 197, -1, -1, -1},
    {NameId::ComponentSubObject, kFieldLink, kNoLinkTable, kSaveProject, 197, -1, -1, -1},
};

}  // namespace

// The schemas are filled by position: id, plural and singular name ids, three texts, save kind,
// project range, savegame range, the saved-object field or -1, a number, the rows, their count and
// the hook installer. Many neighbours are plain integers, so a value left out shifts the ones
// after it and may still compile. The game is one object and not a list of them, which is why both
// name slots hold NameId::Game. It has no entry in kTableSchemas either; GetTableSchema reaches it
// through its own id.
const TTableSchema GameSchema = {
    kGameObjectTableId, NameId::Game, NameId::Game,
    L"eGame", L"Game", L"Game",
    kSaveBoth, -1, -1, -1, -1,
    -1, 0,
    kGameFields, 183,
    nullptr,
};

// The row pointer carries no length, so 67 has to follow each change to kCharactersFields: a
// smaller count drops the last fields, a larger one sends a reader past the array. The ranges show
// how one value moves between fields. A savegame of version 99 holds CharacterAlpha and its two
// companions, whose range is 47 up to but not including 100; one of version 100 holds
// CharacterVisibility, CharacterDestVisibility and CharacterTimeToDestVisibility instead. In the
// same way CharacterInterfaceWithItems covers 100 to 113 and CharacterItems starts at 114.
const TTableSchema CharactersSchema = {
    eCharacters, NameId::Characters, NameId::Character,
    L"eCharacters", L"Character", L"Characters",
    kSaveBoth, -1, -1, -1, -1,
    -1, 0,
    kCharactersFields, 67,
    InstallCharactersHooks,
};

// The table has its own ranges on top of those of its rows: projects from 1, savegames from 100.
// That matters for InterfaceActiveCommand, whose row sets no savegame bound; the table's 100 is
// what dates it. InterfaceActive is bounded for both kinds of file, so it is in projects 99 to 113
// and in savegames 100 to 113. InterfaceTextOnScreen ends at 99, where InterfaceDrawActionText
// begins, so a project of version 98 has the first flag and one of version 99 the second, with no
// version that has both.
const TTableSchema InterfacesSchema = {
    eInterfaces, NameId::Interfaces, NameId::Interface,
    L"eInterfaces", L"Interface", L"Interfaces",
    kSaveBoth, 1, -1, 100, -1,
    -1, 0,
    kInterfacesFields, 28,
    InstallInterfacesHooks,
};

// Two pairs of rows meet at project version 100. ButtonAction and ButtonUseOnOwnCharacter end
// there, ButtonCommandType and ButtonUseOnCurrentCharacter start there, so a version 99 project
// has the first pair and a version 100 project the second. The rows say where a value is stored
// and not how an old one becomes a new one; code that needs the later fields from an older project
// has to derive them itself. ButtonGroup links back to eButtons, so walking it can lead to a
// button that was already visited.
const TTableSchema ButtonsSchema = {
    eButtons, NameId::Buttons, NameId::Button,
    L"eButtons", L"Button", L"Buttons",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kButtonsFields, 32,
    InstallButtonsHooks,
};

// FontFont and FontSubtypes both target eFonts, so fonts can form a chain or a tree, and nothing
// in the schema rules out a font that leads back to itself. FontMotiv ends at 99 while FontSprite
// has no bounds, so a version 98 project carries both and later code has to choose between them.
// FontShadowColor starts at 206 and sits after FontSubtypes, away from the other shadow rows: row
// order is write order, and moving it up beside them would change the position of the rows in
// between.
const TTableSchema FontsSchema = {
    eFonts, NameId::Fonts, NameId::Font,
    L"eFonts", L"Font", L"Fonts",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kFontsFields, 22,
    nullptr,
};

// Savegames hold scenes from version 43, and the rows then join step by step. Version 43 stores
// just SceneBackgroundMusic, version 46 adds SceneLightMap, 54 SceneScrollableArea, 99
// SceneCurrentWaySystem, and 100 the volume, balance, edge scrolling and brightness;
// SceneShaderSet follows at 179. A savegame of version 54 therefore has three scene fields. Fields
// that are missing from an older savegame need a value from elsewhere, such as the project for
// those rows marked kSaveBoth. SceneBrightness and SceneShaderSet are savegame rows and have no
// stored project value to fall back on.
const TTableSchema ScenesSchema = {
    eScenes, NameId::Scenes, NameId::Scene,
    L"eScenes", L"Scene", L"Scenes",
    kSaveBoth, 1, -1, 43, -1,
    -1, 0,
    kScenesFields, 32,
    InstallScenesHooks,
};

// PointRelations links points to other points of this same table, so a set of points is a graph
// and can contain cycles. Code that follows the relations has to remember where it has been or it
// may not end. The position is a kFieldPoint stored in the row itself, which is a different thing
// from a link to this table: polygons and borders elsewhere use kFieldPointList and do not create
// objects here. Way systems are the other users, through WaySystemPoints.
const TTableSchema PointsSchema = {
    ePoints, NameId::Points, NameId::Point,
    L"ePoints", L"Point", L"Points",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kPointsFields, 3,
    nullptr,
};

// The state that changes in play is kept in savegame rows added over several versions. A savegame
// of version 100 has the three visibility fields; 172 adds ObjectOffset, 174 the rotation, its
// center, the shader set and ObjectScale, 178 ObjectMatrixId, and 180 ObjectScaleX and
// ObjectScaleY. So version 173 stores four fields per object and version 180 eleven. ObjectSprites
// goes the other way: it ends before project version 23 and names no link table, so its targets
// cannot be checked against a type from the row alone.
const TTableSchema ObjectsSchema = {
    eObjects, NameId::Objects, NameId::Object,
    L"eObjects", L"Object", L"Objects",
    kSaveBoth, 1, -1, 100, -1,
    -1, 0,
    kObjectsFields, 38,
    InstallObjectsHooks,
};

// An action itself stores little; what it does is in the ordered list ActionActionParts, whose
// entries are objects of eActionParts. ActionFixture and ActionCommand give kNoLinkTable, so the
// row does not tell which table the target belongs to, and code that follows them must look at the
// object it finds. ActionDisabled starts at 206; in a project of version 205 there is no such
// value, and the reader has to settle on a default. No row is a savegame row: the progress of a
// running action is kept in eActiveActions.
const TTableSchema ActionsSchema = {
    eActions, NameId::Actions, NameId::Action,
    L"eActions", L"Action", L"Actions",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kActionsFields, 5,
    InstallActionsHooks,
};

// One layout serves all commands: ActionPartCommand is an integer, and the links, path, integers
// and string beside it are general slots. What a slot means cannot be read from the schema, so a
// change to one slot touches each command that uses it. The slots grew with the project version: 1
// has command, link and path, 19 adds ActionPartInt, 23 ActionPartAltLink and ActionPartAltInt. A
// version 22 project thus has four fields per part and a version 23 project six, and a command
// that relies on a later slot finds nothing stored for it in older files.
const TTableSchema ActionPartsSchema = {
    eActionParts, NameId::ActionParts, NameId::ActionPart,
    L"eActionParts", L"ActionPart", L"ActionParts",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kActionPartsFields, 9,
    InstallActionPartsHooks,
};

// Versions 111 and 112 both change this table, one step apart. A project of version 110 has
// sixteen of these fields; at 111 AnimationStandingSprite and AnimationResetPosition drop out,
// which leaves fourteen. At 112 AnimationOppositeDirection and AnimationRandomOrder end and
// AnimationReplay begins, which makes thirteen. Because the upper bound is excluded, version 111
// still has the two old flags and not yet the integer. A reader that tests for just one of the two
// numbers would lose its place in files of version 111.
const TTableSchema AnimationsSchema = {
    eAnimations, NameId::Animations, NameId::Animation,
    L"eAnimations", L"Animation", L"Animations",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kAnimationsFields, 25,
    InstallAnimationsHooks,
};

// Version 187 turns a fixed pair into a list. A version 186 project stores ConditionCondition1 and
// ConditionCondition2 with one negate flag each; a version 187 project stores ConditionConditions
// and ConditionConditionsNegate. These last two are separate fields, so nothing in the schema
// makes them equally long, and code that reads them side by side has to check both lengths.
// ConditionOperator spans both layouts. ConditionValue is the one row that also goes into
// savegames, so the links and operator of a condition come from the project.
const TTableSchema ConditionsSchema = {
    eConditions, NameId::Conditions, NameId::Condition,
    L"eConditions", L"Condition", L"Conditions",
    kSaveBoth, -1, -1, -1, -1,
    -1, 0,
    kConditionsFields, 11,
    InstallConditionsHooks,
};

// A dialog is little more than an ordered list of its parts; the text, conditions and follow-up
// actions belong to eDialogParts. DialogCharacter begins at 182, so a version 181 project gives a
// dialog no character of its own, though characters list their dialogs in CharacterDialogs from
// version 23. The table is marked for projects alone. What a player changes in a dialog is saved
// with the parts, in DialogPartAvailable and DialogPartUsed, and the dialog that is open is saved
// as GameDialog.
const TTableSchema DialogsSchema = {
    eDialogs, NameId::Dialogs, NameId::Dialog,
    L"eDialogs", L"Dialog", L"Dialogs",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kDialogsFields, 2,
    nullptr,
};

// DialogPartConditionValue ends at 100 and DialogPartConditionNegate starts there, so versions 99
// and 100 both have fourteen project fields, but not the same fourteen; the count alone does not
// tell the two layouts apart. DialogPartLinkedAction makes it fifteen at 104. Both flags are
// booleans, which makes it easy to read one as the other, yet they are stored in different places
// in the row order. Savegames take DialogPartAvailable, which the project stores too, and
// DialogPartUsed, which has no project value and needs a starting value in a new game.
const TTableSchema DialogPartsSchema = {
    eDialogParts, NameId::DialogParts, NameId::DialogPart,
    L"eDialogParts", L"DialogPart", L"DialogParts",
    kSaveBoth, -1, -1, -1, -1,
    -1, 0,
    kDialogPartsFields, 17,
    nullptr,
};

// SpriteMotiv, a plain path, ends at 99; SpriteSprite, a field of kind kFieldSprite, has no
// bounds. A project of version 98 therefore has both and one of version 99 just the second.
// Objects of this table are for links, as in ObjectSprite and LoadingStatusSpriteLink. Fields of
// kind kFieldSprite, such as SceneSprite or InterfaceSprite, store their sprite in the owner and
// add no object here, so a count of this table is not a count of the sprites in a game.
const TTableSchema SpritesSchema = {
    eSprites, NameId::Sprites, NameId::Sprite,
    L"eSprites", L"Sprite", L"Sprites",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kSpritesFields, 2,
    nullptr,
};

// A text is one object with its languages inside it, and the way they are stored changes at 167. A
// version 100 project uses TextAll, a list of links to objects of eTextLanguages; a version 167
// project uses TextTextLanguages, which has a field kind of its own, kFieldTextList, and needs no
// linked objects. Code that walks links to find the wording of a text will find none in newer
// projects. Other tables link to the text object itself, so ObjectName or DialogPartText do not
// change with the layout.
const TTableSchema TextsSchema = {
    eTexts, NameId::Texts, NameId::Text,
    L"eTexts", L"Text", L"Texts",
    kSaveProject, -1, -1, -1, -1,
    -1, 0,
    kTextsFields, 2,
    InstallTextsHooks,
};

// Version 15 gives a cursor both image lists, both sprite lists, a hotspot and two animation
// links, seven fields in all. The four lists end at 99, but CursorHotspot ends one version later,
// at 100. A version 99 project therefore still stores the hotspot next to the animation links, and
// a version 100 project stores the two links alone. Skipping the hotspot together with the lists
// would leave a version 99 reader out of step with the file from that field on.
const TTableSchema CursorsSchema = {
    eCursors, NameId::Cursors, NameId::Cursor,
    L"eCursors", L"Cursor", L"Cursors",
    kSaveProject, 15, -1, -1, -1,
    -1, 0,
    kCursorsFields, 7,
    nullptr,
};

// CommentSetElements covers projects 23 to 47 and gives no link table; CommentSetEntries takes
// over at 48 and targets eCommentSetEntries. The entry table also begins at 48, so the two bounds
// belong together, and moving one without the other would produce links to a table that the
// version does not have. In a version 47 project the targets of the old list have to be told apart
// by looking at the objects, since the row does not type them.
const TTableSchema CommentSetsSchema = {
    eCommentSets, NameId::CommentSets, NameId::CommentSet,
    L"eCommentSets", L"CommentSet", L"CommentSets",
    kSaveProject, 23, -1, -1, -1,
    -1, 0,
    kCommentSetsFields, 2,
    nullptr,
};

// OutfitCharacterSpeed is the one row that savegames share, from version 100; it is why the table
// is marked kSaveBoth with a savegame start of 100, and the rest of an outfit comes from the
// project. The shadow fields change at 160: OutfitModelShowShadow and
// OutfitModelShadowTranslucency end there, OutfitModelShadowVisibility and OutfitModelShadow
// begin. One old name speaks of translucency and the new one of visibility, so an old number
// should not be taken over as it is without checking which way its scale runs.
const TTableSchema OutfitsSchema = {
    eOutfits, NameId::Outfits, NameId::Outfit,
    L"eOutfits", L"Outfit", L"Outfits",
    kSaveBoth, 23, -1, 100, -1,
    -1, 0,
    kOutfitsFields, 36,
    nullptr,
};

// A language has no fields of its own here, so the row pointer is null and the count is 0. C++ has
// no arrays of length zero, which is why there is no kLanguagesFields. Code that walks the rows
// must go by the count and not read the first row ahead of the loop, because this schema has none.
// The objects still matter as link targets: GameLanguages lists them, GameStandardLanguage and
// GameSpeechLanguage choose one each and are kept in savegames too, and TextLanguageLanguage ties
// a wording to one.
const TTableSchema LanguagesSchema = {
    eLanguages, NameId::Languages, NameId::Language,
    L"eLanguages", L"Language", L"Languages",
    kSaveProject, 23, -1, -1, -1,
    -1, 1,
    nullptr, 0,
    nullptr,
};

// Each object pairs one wording and one sound path with a link to the language they are for, and
// TextAll in eTexts gathers the objects of one text. A further language thus adds objects and
// leaves the schema as it is. The language is known from TextLanguageLanguage and not from the
// place in the list, so code should search by that link; the schema does not promise that each
// text has an entry for each language, or just one.
const TTableSchema TextLanguagesSchema = {
    eTextLanguages, NameId::TextLanguages, NameId::TextLanguage,
    L"eTextLanguages", L"TextLanguage", L"TextLanguages",
    kSaveProject, 23, 165, -1, -1,
    -1, 0,
    kTextLanguagesFields, 3,
    nullptr,
};

// The current number of a value changes its field at savegame version 43. ValueCurrent covers
// savegames 37 to 42, and ValueInt, which projects store from version 1, joins the savegames at
// 43. So savegame version 42 is read through ValueCurrent and version 43 through ValueInt. Below
// 37 neither row applies, and the project's number is all there is. ValueString follows at 100 and
// ValueFloat at 184 for both kinds of file. The ranges of the two integer fields must stay
// adjacent, or some version would store the number twice or not at all.
const TTableSchema ValuesSchema = {
    eValues, NameId::Values, NameId::Value,
    L"eValues", L"Value", L"Values",
    kSaveBoth, 24, -1, -1, -1,
    -1, 0,
    kValuesFields, 7,
    nullptr,
};

// LoadingScreen is a path that ends at 99, while LoadingSprite runs from 26 onwards, so versions
// 26 to 98 store seven fields and later ones six. LoadingStatusSprite and LoadingStatusSpriteLink
// are two fields and not two names for one: the first holds sprite data in the object, the second
// links to an object of eSprites, and both are stored in the same versions. GameLoading is the
// link that leads here, and it names a single object, so other objects of this table have no
// effect through it.
const TTableSchema LoadingsSchema = {
    eLoadings, NameId::Loadings, NameId::Loading,
    L"eLoadings", L"Loading", L"Loadings",
    kSaveProject, 26, -1, -1, -1,
    -1, 1,
    kLoadingsFields, 7,
    nullptr,
};

// ParticleXPos and ParticleYPos, both floats, end at 152, where the integers ParticlePosX and
// ParticlePosY start; the new rows stand near the end of the table and not in the place of the old
// ones. Versions 151 and 152 therefore have 54 fields each, with a different order and different
// types. The emitter has no such change: width, height and depth as floats and
// ParticleEmitterSizeX to ParticleEmitterSizeZ as integers all start at 41 with no end, so both
// sets are present. The rows numbered 0 to 3 are grouped by kind, not by number.
const TTableSchema ParticlesSchema = {
    eParticles, NameId::Particles, NameId::Particle,
    L"eParticles", L"Particle", L"Particles",
    kSaveProject, 41, -1, -1, -1,
    -1, 0,
    kParticlesFields, 56,
    nullptr,
};

// A container holds particles through ParticleContainerParticles and further containers through
// ParticleContainerSubParticles, which targets this same table. The nesting has no limit in the
// schema and a cycle is possible, so a recursive walk needs its own guard. Scenes use a container
// through SceneParticleSystem from version 41 on, objects through ObjectParticleSystem from 41 up
// to 197. ParticleContainerSettings is one string as far as the schema knows; whatever is inside
// it has no types or version ranges here and must be checked by the code that reads it.
const TTableSchema ParticleContainersSchema = {
    eParticleContainers, NameId::ParticleContainers, NameId::ParticleContainer,
    L"eParticleContainers", L"ParticleContainer", L"ParticleContainers",
    kSaveProject, 41, -1, -1, -1,
    -1, 0,
    kParticleContainersFields, 7,
    nullptr,
};

// These objects exist in savegames and stand for texts that are being shown. The slot that is -1
// in most schemas holds TextSavedObject here, the field that leads back to the text in eTexts; the
// wording itself is also stored, in TextRemainingText and TextCurrentText. Who a text belongs to
// changes field at savegame version 125: version 124 has TextSpeaker, version 125 TextOwner. Both
// are links without a named table. TextAlignment starts at 155, so an older savegame leaves the
// alignment to be filled in by the reader.
const TTableSchema ActiveTextsSchema = {
    eActiveTexts, NameId::ActiveTexts, NameId::ActiveText,
    L"eActiveTexts", L"ActiveText", L"ActiveTexts",
    kSaveSavegame, -1, -1, -1, -1,
    NameId::TextSavedObject, 0,
    kActiveTextsFields, 13,
    InstallActiveTextsHooks,
};

// One object records how far a running action has come: ActionSavedObject leads to the action,
// ActionActionPartIndex to the place in its list of parts, and the other rows keep timers and
// waiting state. The index is a position and not a link. If a project is changed so that parts are
// added or removed before that place, an existing savegame points at another part, or past the
// end, which a reader has to test against the length of the list. None of the rows has a version
// bound.
const TTableSchema ActiveActionsSchema = {
    eActiveActions, NameId::ActiveActions, NameId::ActiveAction,
    L"eActiveActions", L"ActiveAction", L"ActiveActions",
    kSaveSavegame, -1, -1, -1, -1,
    NameId::ActionSavedObject, 0,
    kActiveActionsFields, 7,
    InstallActiveActionsHooks,
};

// The state of a playing animation has grown with the savegame version. Below 42 there are nine
// fields; 42 adds PlayOppositeDirection and FrameCount, 54 AnimationPreloaded, 56 AnimationActive,
// 99 the first and last frame, and 133 AnimationStartedByUser, for sixteen in all.
// PlayOppositeDirection stands third in the table although it came later, so new fields cannot be
// assumed to lie at the end: a reader has to test each row's range as it goes instead of stopping
// after a number of fields.
const TTableSchema ActiveAnimationsSchema = {
    eActiveAnimations, NameId::ActiveAnimations, NameId::ActiveAnimation,
    L"eActiveAnimations", L"ActiveAnimation", L"ActiveAnimations",
    kSaveSavegame, -1, -1, -1, -1,
    NameId::AnimationSavedObject, 0,
    kActiveAnimationsFields, 16,
    InstallActiveAnimationsHooks,
};

// An entry joins a text to a button: CommentSetEntryCommand targets eButtons, so a command is
// identified by the button that stands for it. To find the comment for a command, code searches
// the entries of a set for that link. The schema does not keep two entries from naming the same
// button, so the result of such a search depends on the list order, and a missing entry is a
// normal case to handle. Table and rows all begin at 48, as does the list in eCommentSets.
const TTableSchema CommentSetEntriesSchema = {
    eCommentSetEntries, NameId::CommentSetEntries, NameId::CommentSetEntry,
    L"eCommentSetEntries", L"CommentSetEntry", L"CommentSetEntries",
    kSaveProject, 48, -1, -1, -1,
    -1, 0,
    kCommentSetEntriesFields, 2,
    nullptr,
};

// An object here adds a sound or an action to one frame of an animation. The frame is named by
// AnimationFrameIndex and not by the place in AnimationPropertyFrames, so the list may be shorter
// than the animation and its order says nothing certain about frame order. The index is a bare
// integer that the schema does not compare with AnimationSprites; removing sprites can leave it
// pointing beyond the last one. The table, its rows and the list that leads to it share the start
// version 54, so a version 53 project has none of this data.
const TTableSchema AnimationFramesSchema = {
    eAnimationFrames, NameId::AnimationFrames, NameId::AnimationFrame,
    L"eAnimationFrames", L"AnimationFrame", L"AnimationFrames",
    kSaveProject, 54, -1, -1, -1,
    -1, 0,
    kAnimationFramesFields, 5,
    nullptr,
};

// The network itself is project data, but savegames point into it: SceneCurrentWaySystem stores a
// scene's choice from version 99, and CharacterWaySystem a character's, in savegames before 206.
// Such a link can be resolved after the project's way systems have been loaded, and it is lost if
// the project no longer has the object. WaySystemBorder holds its points directly as a point list,
// while WaySystemPoints links to objects of ePoints, which have relations of their own; the two
// cannot be read by the same code.
const TTableSchema WaySystemsSchema = {
    eWaySystems, NameId::WaySystems, NameId::WaySystem,
    L"eWaySystems", L"WaySystem", L"WaySystems",
    kSaveProject, 99, -1, -1, -1,
    -1, 0,
    kWaySystemsFields, 2,
    nullptr,
};

// GameScriptLinks has no version bound, so the start of this table, 100, is what decides that a
// version 99 project has no scripts. ScriptScript keeps the whole text in the project as a string
// and not as a path, so nothing has to be loaded from a separate file, and an edit to a script is
// an edit to the project. ScriptType is an integer that the schema does not restrict; code that
// branches on it needs an answer for numbers it does not know.
const TTableSchema ScriptsSchema = {
    eScripts, NameId::Scripts, NameId::Script,
    L"eScripts", L"Script", L"Scripts",
    kSaveProject, 100, -1, -1, -1,
    -1, 0,
    kScriptsFields, 2,
    nullptr,
};

// A table with a single row still uses an array and a count of 1, so code that walks rows needs no
// special case. Version 114 ties several changes together: this table begins, GameInterfaceClasses
// and InterfaceInterfaceClass begin, and InterfaceActive ends. An interface of a version 113
// project therefore has no class and is switched by its own flag. InterfaceInterfaceClass names no
// link table, although its data is of this kind, so the type of its target is not known from the
// row.
const TTableSchema InterfaceClassesSchema = {
    eInterfaceClasses, NameId::InterfaceClasses, NameId::InterfaceClass,
    L"eInterfaceClasses", L"InterfaceClass", L"InterfaceClasses",
    kSaveProject, 114, -1, -1, -1,
    -1, 0,
    kInterfaceClassesFields, 1,
    nullptr,
};

// ActionAreaActions targets eAreaActions and not eActions, whatever the similar names suggest. The
// path is SceneActionAreas to an area, from there to an entry, and from the entry through
// AreaActionAction to the action that is run. Reading the list as one of actions would treat the
// wrong kind of object as an action. ActionAreaPolygon is a list of points inside the object; the
// schema asks for no minimum, so code that tests whether something lies in it has to cope with
// fewer than three points.
const TTableSchema ActionAreasSchema = {
    eActionAreas, NameId::ActionAreas, NameId::ActionArea,
    L"eActionAreas", L"ActionArea", L"ActionAreas",
    kSaveProject, 120, -1, -1, -1,
    -1, 0,
    kActionAreasFields, 3,
    nullptr,
};

// This is the step between an area and an action, and it exists so that the same action can be
// tied to an area under different terms: each entry has its own character link and its own
// AreaActionExecuteAlways flag. Both links are typed, to eCharacters and eActions, but either can
// be empty in a project, and what an empty character means is for the executing code to decide. As
// with the areas, the table and all its rows start at 120, and none of them is written to
// savegames.
const TTableSchema AreaActionsSchema = {
    eAreaActions, NameId::AreaActions, NameId::AreaAction,
    L"eAreaActions", L"AreaAction", L"AreaActions",
    kSaveProject, 120, -1, -1, -1,
    -1, 0,
    kAreaActionsFields, 3,
    nullptr,
};

// Script state is saved from savegame version 133 and has no project side. ScriptVariableValue is
// a string whatever the variable holds, so the value has to be read together with
// ScriptVariableValueType, and the key with ScriptVariableKeyType. ScriptVariableItems links to
// this same table, which lets a variable contain others; one that contains itself would make a
// plain recursive walk run without end. A savegame of version 132 has no objects of this table, so
// scripts then start with whatever they set up themselves.
const TTableSchema ScriptVariablesSchema = {
    eScriptVariables, NameId::ScriptVariables, NameId::ScriptVariable,
    L"eScriptVariables", L"ScriptVariable", L"ScriptVariables",
    kSaveSavegame, -1, -1, 133, -1,
    -1, 0,
    kScriptVariablesFields, 5,
    nullptr,
};

// The two kinds of file drop this table at different versions. Projects have it from 140 to 142,
// savegames from 140 to 144, so a savegame of version 143 or 144 can hold models while a project
// of the same version cannot. Both rows repeat the table's four bounds, and GameModelLinks has the
// project pair as well; a change to the range has to reach all of them. From then on there is
// OutfitModel, a path in the outfit that starts at 140 and has no end.
const TTableSchema ModelsSchema = {
    eModels, NameId::Models, NameId::Model,
    L"eModels", L"Model", L"Models",
    kSaveBoth, 140, 143, 140, 145,
    -1, 0,
    kModelsFields, 2,
    nullptr,
};

// All three rows are strings, so the shader text and ShaderCompiled are stored in the project and
// no path is followed. The schema does not link the compiled string to the two others: after a
// change to either of them it is up to the writer to renew it. The shader set fields of scenes,
// characters, objects and buttons are plain integers and not links to this table, so renaming or
// removing a shader object is not seen through them. GameShaderLinks lists the objects, and the
// table starts at 181.
const TTableSchema ShadersSchema = {
    eShaders, NameId::Shaders, NameId::Shader,
    L"eShaders", L"Shader", L"Shaders",
    kSaveBoth, 181, -1, -1, -1,
    -1, 0,
    kShadersFields, 3,
    nullptr,
};

// Busses refer to each other in two ways, as a list in AudioBusLinks and as a single target in
// AudioBusOutputBus. Both point into this table, so a bus whose output leads back to itself can be
// written down, and code that follows outputs to the end has to guard against it. AudioBusSettings
// is the one row that also goes into savegames; values, events and links come from the project.
// AudioBusLinkedObjects starts at 194, so a version 193 project has six fields per bus and a
// version 194 project seven.
const TTableSchema AudioBussesSchema = {
    eAudioBusses, NameId::AudioBusses, NameId::AudioBus,
    L"eAudioBusses", L"AudioBus", L"AudioBusses",
    kSaveBoth, 184, -1, -1, -1,
    -1, 0,
    kAudioBussesFields, 7,
    nullptr,
};

// An event ties an action to one bus to start and one to stop. It is reached through
// AudioBusEvents and points back to busses, so the two tables refer to each other. That is no
// problem for the order of these definitions, because a row names its target by table id and not
// by the address of a schema. While loading, however, a link may name a bus that has not been read
// yet, so links between the two tables can be resolved for certain when both are complete.
const TTableSchema EventsSchema = {
    eEvents, NameId::Events, NameId::Event,
    L"eEvents", L"Event", L"Events",
    kSaveBoth, 184, -1, -1, -1,
    -1, 0,
    kEventsFields, 3,
    nullptr,
};

// PluginData is a single string to the schema, so whatever a plugin stores in it has no field
// types or version ranges here, and a plugin must cope with its own older data. PluginActive is
// stored with the object: switching a plugin off leaves its directory, data and component link in
// the project. GamePlugins has no version bound of its own, so the 189 given here is what keeps
// plugins out of a version 188 project.
const TTableSchema PluginsSchema = {
    ePlugins, NameId::Plugins, NameId::Plugin,
    L"ePlugins", L"Plugin", L"Plugins",
    kSaveBoth, 189, -1, -1, -1,
    -1, 0,
    kPluginsFields, 4,
    nullptr,
};

// A container stores its content in more than one form: BlockContainerBlocks lists the block
// objects, and two strings, BlockContainerCode and BlockContainerSource, stand beside them.
// Nothing in the schema keeps the three in agreement, so code that edits the blocks has to bring
// the strings up to date, or a reader that uses a string will work with the former state. All
// begin at version 192, together with the block table. GameBlockContainers is the list that leads
// here.
const TTableSchema BlockContainersSchema = {
    eBlockContainers, NameId::BlockContainers, NameId::BlockContainer,
    L"eBlockContainers", L"BlockContainer", L"BlockContainers",
    kSaveBoth, 192, -1, -1, -1,
    -1, 0,
    kBlockContainersFields, 3,
    nullptr,
};

// BlockLinks names no link table, so a block can point to another block or to an object of a
// different kind, and the target has to be examined before it is used. A block also has its type
// twice, as the string BlockTypeName and the integer BlockType; the schema does not tie them to
// each other, so a change to one needs a look at the other. BlockPosition is a point kept in the
// block and is not related to the order in BlockContainerBlocks.
const TTableSchema BlocksSchema = {
    eBlocks, NameId::Blocks, NameId::Block,
    L"eBlocks", L"Block", L"Blocks",
    kSaveBoth, 192, -1, -1, -1,
    -1, 0,
    kBlocksFields, 6,
    nullptr,
};

// The points of a curve are one kFieldPointList inside the object and not links to ePoints, so
// they have no size or relations and cannot be shared between two curves. CurveType is a separate
// integer; the same list gives a different line when it is read under another type, so the two
// belong together when a curve is copied. The schema allows an empty list or a single point, and
// code that goes from one point to the next has to allow for both.
const TTableSchema CurvesSchema = {
    eCurves, NameId::Curves, NameId::Curve,
    L"eCurves", L"Curve", L"Curves",
    kSaveBoth, 196, -1, -1, -1,
    -1, 0,
    kCurvesFields, 2,
    nullptr,
};

// Characters, interfaces, buttons, scenes and objects each gain a component list at 197, the
// version at which this table starts, so one kind of object extends all five. ComponentData is a
// string that the schema does not look into, and ComponentType is the integer by which a reader
// can choose how to take it. ComponentLinks and ComponentSubObject name no table: the component's
// own type has to tell what they lead to. Code that copies or deletes an object has to take its
// components along, since they are separate objects.
const TTableSchema ComponentsSchema = {
    eComponents, NameId::Components, NameId::Component,
    L"eComponents", L"Component", L"Components",
    kSaveBoth, 197, -1, -1, -1,
    -1, 0,
    kComponentsFields, 4,
    nullptr,
};

namespace {

// The position in this array is the table id: GetTableSchema uses the id as the index and does not
// compare it with the id inside the schema. An entry in the wrong place would therefore hand out
// another table's fields without any error, so a new table goes to the place its id has. With
// kGameTableCount as the size, too many entries fail to compile, but too few leave null pointers
// at the end, which the lookup returns like an unknown id. There are 44 entries, from
// CharactersSchema at 0 to ComponentsSchema at 43.
const TTableSchema* const kTableSchemas[kGameTableCount] = {
    &CharactersSchema,
    &InterfacesSchema,
    &ButtonsSchema,
    &FontsSchema,
    &ScenesSchema,
    &PointsSchema,
    &ObjectsSchema,
    &ActionsSchema,
    &ActionPartsSchema,
    &AnimationsSchema,
    &ConditionsSchema,
    &DialogsSchema,
    &DialogPartsSchema,
    &SpritesSchema,
    &TextsSchema,
    &CursorsSchema,
    &CommentSetsSchema,
    &OutfitsSchema,
    &LanguagesSchema,
    &TextLanguagesSchema,
    &ValuesSchema,
    &LoadingsSchema,
    &ParticlesSchema,
    &ParticleContainersSchema,
    &ActiveTextsSchema,
    &ActiveActionsSchema,
    &ActiveAnimationsSchema,
    &CommentSetEntriesSchema,
    &AnimationFramesSchema,
    &WaySystemsSchema,
    &ScriptsSchema,
    &InterfaceClassesSchema,
    &ActionAreasSchema,
    &AreaActionsSchema,
    &ScriptVariablesSchema,
    &ModelsSchema,
    &ShadersSchema,
    &AudioBussesSchema,
    &EventsSchema,
    &PluginsSchema,
    &BlockContainersSchema,
    &BlocksSchema,
    &CurvesSchema,
    &ComponentsSchema,
};

}  // namespace

// Turns a table id into its schema in constant time, without a search. The result points to
// constant data that lives as long as the program, so the caller must not free it and can keep it.
// Null is a normal answer and has to be tested for: a field whose link target is kNoLinkTable has
// no single table, and passing such a target on leads to a null result unless that id is also the
// game's. There is no state to set up and nothing is written, so several threads can call this at
// once.
const TTableSchema* GetTableSchema(int32_t tableId) {
    // The game's id is tested before the range because GameSchema is not in the array. After the
    // range check it would come too late: an id outside 0 to kGameTableCount - 1 would already
    // have been answered with null, and one inside it would pick some other table's schema.
    if (tableId == kGameObjectTableId)
        return &GameSchema;
    // The id is signed, so both ends need a test; without the first, a negative id would read in
    // front of the array. The upper test uses >= because the last valid index is one below the
    // count: with the 44 entries listed, 43 gives ComponentsSchema and 44 gives null.
    if (tableId < 0 || tableId >= kGameTableCount)
        return nullptr;
    // The index is within the array at this point. A non-null result is still not certain for each
    // id, because a place without an initializer in kTableSchemas holds a null pointer.
    return kTableSchemas[tableId];
}
