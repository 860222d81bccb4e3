/*
 * Publishes the engine's numeric constants to scripts as plain Lua globals. A fixed table supplies
 * most names with their values; the easing names are built instead from two word lists, with a
 * running counter as their code. Registration walks the table first and the easing lists second,
 * writing straight into the global table of the given state. Nothing is kept on the C++ side, so a
 * newly created state has to be registered again before its scripts can use these names.
 */
#include <string>

#include <lua.hpp>

#include "lua/LuaHost.h"

namespace {

// One global to set. A number has a meaning only within its own group of the table: 2 is
// eReplayRandom, eButtonGive and eEvtKeyUp alike, so the name must be chosen by what the value is
// passed to.
struct TEnumGlobal {
    const char* name;
    // Part of what scripts rely on: they may store or compare the bare number, so changing a value
    // changes the behaviour of scripts that did so, even though the name stays the same.
    int32_t value;
};

// In the order scripts have always seen them set; the button types repeat
// the three button kinds with the same numbers.
const TEnumGlobal kEnumGlobals[] = {
    // execution types (4 and 8 to 11 have no name)
    {"eExecutionTypeRightMouseClick", 0},
    {"eExecutionTypeMouseEntersArea", 1},
    {"eExecutionTypeMouseLeavesArea", 2},
    {"eExecutionTypeFixtureDropped", 3},
    {"eExecutionTypeCalledByOtherAction", 5},
    {"eExecutionTypeActionCommand", 6},
    {"eExecutionTypeLeftMouseClickIm", 7},
    {"eExecutionTypeLeftMouseDblClick", 12},
    {"eExecutionTypeLeftMouseDblClickIm", 13},
    {"eExecutionTypeLeftMouseHold", 14},
    {"eExecutionTypeLeftMouseHoldIm", 15},
    {"eExecutionTypeRightMouseClickIm", 16},
    {"eExecutionTypeActionCommandIm", 17},
    {"eExecutionTypeCommandMouseClickIm", 18},
    {"eExecutionTypeCombinedCommandMouseClickIm", 19},
    {"eExecutionTypeFixtureDroppedIm", 20},
    {"eExecutionTypeActionCommandBoth", 21},
    {"eExecutionTypeActionCommandImBoth", 22},
    {"eExecutionTypeActionCommandOther", 23},
    {"eExecutionTypeActionCommandImOther", 24},
    {"eExecutionTypeFixtureDroppedBoth", 25},
    {"eExecutionTypeFixtureDroppedImBoth", 26},
    {"eExecutionTypeFixtureDroppedOther", 27},
    {"eExecutionTypeFixtureDroppedImOther", 28},
    {"eAtBeginningOfScene", 31},
    {"eAtEndOfScene", 32},
    // replay
    {"eReplayNormal", 0},
    {"eReplayReverse", 1},
    {"eReplayRandom", 2},
    // button kinds
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // button types
    {"eButtonPlaceholder", 0},
    {"eButtonScrollUp", 1},
    {"eButtonScrollDown", 2},
    {"eButtonCommand", 3},
    {"eButtonActionArea", 4},
    {"eButtonCommandGroup", 5},
    {"eButtonCommandInGroup", 6},
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // use on
    {"eUseOnAll", 0},
    {"eUseOnCharacters", 1},
    {"eUseOnObjects", 2},
    // character animation
    {"eNoAnim", 0},
    {"eWalkAnim", 1},
    {"eTalkAnim", 2},
    {"eStandingAnim", 3},
    {"eCharacterAnim", 4},
    {"eRandomAnim", 5},
    {"eTurningAnimation", 6},
    // dialog return
    {"eDialogReturnToSame", 0},
    {"eDialogReturnToUpper", 1},
    {"eDialogReturnToEnd", 2},
    // interpolation
    {"eLinearInterpolation", 0},
    {"eNearestNeighborInterpolation", 1},
    {"eTriLinearInterpolation", 2},
    // containers
    {"eMainContainer", 0},
    {"eSingleContainer", 1},
    {"eMultipleContainers", 2},
    // standard command
    {"eSetStdCommandAlways", 0},
    {"eSetStdCommandNever", 1},
    {"eSetStdCommandOnSuccess", 2},
    // mouse action behaviour
    {"eMouseActionBehaviourDoNotSendCharacter", 0},
    {"eMouseActionBehaviourSendCharacterToCursor", 1},
    {"eMouseActionBehaviourSendCharacterToObjects", 2},
    // text output
    {"eTextAndSpeechOutput", 0},
    {"eOnlySpeechOutput", 1},
    {"eOnlyTextOutput", 2},
    // action text
    {"eDrawNoActionText", 0},
    {"eDrawActionTextAtCurrentPos", 1},
    {"eDrawActionTextAtRect", 2},
    // disable interaction
    {"eDisableInteractionNever", 0},
    {"eDisableInteractionCharacterAnim", 1},
    {"eDisableInteractionAlways", 2},
    // shader exclusion
    {"eShaderExcludeNothing", 0},
    {"eShaderExcludeInterfaces", 1},
    {"eShaderExcludeTextsAndCursor", 2},
    {"eShaderExcludeCursor", 3},
    // fades and scene transitions
    {"eFadeNo", 0},
    {"eFadeIn", 1},
    {"eFadeOut", 2},
    {"eFadeInAndOut", 3},
    {"eFadeToNew", 4},
    {"eShiftLeft", 5},
    {"eShiftRight", 6},
    {"eShiftDown", 10},
    {"eShiftUp", 9},
    {"eTunnelEffect", 7},
    {"eTunnelEffectFadeOut", 11},
    {"eTunnelEffectFadeIn", 12},
    {"eFadeKeep", 13},
    {"eFadeShader", 8},
    // interface displacement
    {"eInterfaceDisplacementTop", 0},
    {"eInterfaceDisplacementBottom", 1},
    {"eInterfaceDisplacementLeft", 2},
    {"eInterfaceDisplacementRight", 3},
    {"eInterfaceDisplacementAbsolute", 4},
    {"eInterfaceDisplacementRelative", 5},
    // script type
    {"eScriptTypeExecution", 0},
    {"eScriptTypeDefinition", 1},
    // alignment
    {"eAlignLeft", 0},
    {"eAlignRight", 1},
    {"eAlignCentered", 2},
    {"eAlignLeftWithCenterPos", 3},
    {"eAlignRightWithCenterPos", 4},
    {"eAlignCenteredWithLeftPos", 5},
    // volumes
    {"eMusicVolume", 0},
    {"eSoundVolume", 1},
    {"eSpeechVolume", 2},
    {"eMovieVolume", 3},
    {"eGlobalVolume", 4},
    // mouse and touch events
    {"eEvtMouseMove", 1},
    {"eEvtMouseLeftButtonDoubleClick", 2},
    {"eEvtMouseLeftButtonDown", 3},
    {"eEvtMouseLeftButtonUp", 4},
    {"eEvtMouseLeftButtonHold", 5},
    {"eEvtMouseLeftButtonHolding", 6},
    {"eEvtMouseRightButtonDoubleClick", 7},
    {"eEvtMouseRightButtonDown", 8},
    {"eEvtMouseRightButtonUp", 9},
    {"eEvtMouseMiddleButtonDown", 10},
    {"eEvtMouseMiddleButtonUp", 11},
    {"eEvtMouseWheelUp", 12},
    {"eEvtMouseWheelDown", 13},
    {"eEvtMultiGesture", 14},
    {"eEvtDollarGesture", 15},
    {"eEvtTouchDown", 16},
    {"eEvtTouchUp", 17},
    {"eEvtTouchMove", 18},
    // key and controller events
    {"eEvtKeyUp", 2},
    {"eEvtKeyDown", 1},
    {"eEvtKeyTextInput", 3},
    {"eEvtControllerKeyUp", 5},
    {"eEvtControllerKeyDown", 4},
    {"eEvtControllerAxis", 6},
    {"eMsgControllerConnected", 7},
    {"eMsgControllerDisconnected", 8},
    {"eMsgControllerRemapped", 9},
    // key modifiers (SDL2's modifier bits; the composites OR left and right)
    {"eKeyModLShift", 1},
    {"eKeyModRShift", 2},
    {"eKeyModLCtrl", 64},
    {"eKeyModRCtrl", 128},
    {"eKeyModLAlt", 256},
    {"eKeyModRAlt", 512},
    {"eKeyModLGui", 1024},
    {"eKeyModRGui", 2048},
    {"eKeyModNum", 4096},
    {"eKeyModCaps", 8192},
    {"eKeyModMode", 16384},
    {"eKeyModCtrl", 192},
    {"eKeyModShift", 3},
    {"eKeyModAlt", 768},
    {"eKeyModGui", 3072},
    // keys
    {"eKeyReturn", 13},
    {"eKeyEscape", 27},
    {"eKeyBackspace", 8},
    {"eKeyTab", 9},
    {"eKeySpace", 32},
};

// The position in this list is part of the easing code, so the order matters although it looks
// merely alphabetical. Inserting a family in the middle moves the codes of those after it by 3; a
// new one at the end leaves the present codes alone. Linear stands at 5 and gives 15 to 17, None
// at 6 gives 18 to 20.
const char* const kEasingFamilies[] = {"Back", "Bounce", "Circ",  "Cubic", "Elastic", "Linear",
                                       "None", "Quad",   "Quart", "Quint", "Sine"};
// The order gives the mode's share of the code: In 0, Out 1, InOut 2. A fourth mode would change
// the factor 3 and with it the codes of the families after the first.
const char* const kEasingModes[] = {"In", "Out", "InOut"};

}  // namespace

// L must be an open state with room for one more stack slot. Each value pushed is popped again by
// lua_setglobal, so the stack ends at the height it had. A global that already has one of these
// names is overwritten.
void RegisterEnumGlobals(lua_State* L) {
    for (const TEnumGlobal& e : kEnumGlobals) {
        // Pushed as a Lua float, not an integer. Comparisons and table lookups treat 3.0 and 3 as
        // the same, but turning the value into text can show the ".0".
        lua_pushnumber(L, static_cast<lua_Number>(e.value));
        lua_setglobal(L, e.name);
    }
    // Easing codes: 3 x family + mode, easeBackIn 0 to easeSineInOut 32.
    int32_t code = 0;
    // Families are the outer loop, so the three modes of a family get neighbouring codes. Cubic is
    // at index 3 and Out at 1, so easeCubicOut is set when the counter stands at 3 x 3 + 1 = 10.
    for (const char* family : kEasingFamilies) {
        for (const char* mode : kEasingModes) {
            std::string name = std::string("ease") + family + mode;
            // The counter goes up once for every name, after its old value is used, so it must not
            // be skipped for a name left out.
            lua_pushnumber(L, static_cast<lua_Number>(code++));
            // Lua makes its own copy of the name, so the temporary string may go at the end of the
            // pass.
            lua_setglobal(L, name.c_str());
        }
    }
}
