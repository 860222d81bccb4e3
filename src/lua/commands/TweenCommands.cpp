// startTween, startObjectTween and the object method `to`.
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/FieldValues.h"
#include "game/control/GameControl.h"
#include "lua/LuaObject.h"
#include "lua/LuaValues.h"
#include "lua/commands/CommandSet.h"

// Starts tweens on Lua variables and on object fields. The two command classes store their
// arguments in members and build the tween in Execute, while StartObjectFieldTweens reads the Lua
// stack directly and builds one tween per table entry. An object tween is a pair: a point uses
// first for x and second for y, a number uses first and leaves second idle. Finished tweens are
// handed to the game control, and without one they are dropped quietly. The commands refuse an
// easing code out of range, whereas the object method replaces it with the default.
TEaseFunction EaseOfNumber(int32_t number) {
    // Codes run from 0 to kEaseCodeCount - 1, so kEaseCodeCount itself is already refused.
    if (number < 0 || number >= kEaseCodeCount) {
        if (LogLevel > 0) LogMessage(1, L"Unsupported property '%d'.", number);
        return nullptr;
    }
    return GetEaseFunction(number);
}

namespace {

// The second tween of a number field: it never moves.
TTween IdleTween() {
    TTween tween;
    // Start, end and duration are all zero and nothing repeats, so the unused half has defined
    // values.
    tween.Init(0, 0, 0, EaseInNone, false, false);
    return tween;
}

class CmdStartTween : public TCommand {
public:
    static constexpr const char* kName = "startTween";
    bool TakeArguments() override {
        fTarget = ToUTF8(StringOr(Argument(0)));
        // Argument yields null for a value that wasn't passed, so the pointer is tested before it
        // is read; a missing number counts as 0.
        fFrom = Argument(1) ? Argument(1)->GetFloat() : 0.f;
        fTo = Argument(2) ? Argument(2)->GetFloat() : 0.f;
        fDuration = Argument(3) ? Argument(3)->GetFloat() : 0.f;
        fRepeat = BoolOr(Argument(5), false);
        fReverse = BoolOr(Argument(6), false);
        // Kept for the scripts that pass it; a finished tween calls nothing.
        fOnFinish = ToUTF8(StringOr(Argument(7)));
        fEase = EaseOfNumber(IntOr(Argument(4), 0));
        // Stops before Execute, so no tween is ever built with a null easing function. For code
        // -1, EaseOfNumber returns null and the command reports false.
        if (!fEase) return false;
        return Execute();
    }
    bool Execute() override {
        // Built afresh from the members on each call, so running Execute again starts the same
        // tween from its beginning.
        TTween tween;
        tween.Init(fFrom, fTo, fDuration, fEase, fRepeat, fReverse);
        // The target is the variable's name in UTF-8, converted when the arguments were read. The
        // command still reports success when there is no game control.
        if (TGameControl* control = GetGameControl()) control->StartTween(tween, fTarget);
        return true;
    }

private:
    float fDuration = 0, fFrom = 0, fTo = 0;
    TEaseFunction fEase = nullptr;
    std::string fTarget;
    std::string fOnFinish;
    bool fRepeat = false, fReverse = false;
};

void BuildStartTween(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(L"Start tween on lua variable, easing functions: ");
    // The eight AddArgument calls fix positions 0 to 7 that TakeArguments reads: target, from, to,
    // duration, easing, repeat, reverse and finish name. The documentation lines below follow the
    // same order.
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptFloat, true);
    s.AddArgument(kScriptFloat, true);
    s.AddArgument(kScriptFloat, true);
    s.AddArgument(kScriptInt, true);
    s.AddArgument(kScriptBool, false);
    s.AddArgument(kScriptBool, false);
    s.AddArgument(kScriptString, false);
    s.AddArgumentDoc(L"target", L"variable target");
    for (const wchar_t* name :
         {L"from", L"to", L"duration", L"easing type", L"repeat", L"reverse repeat", L"on finish"})
        s.AddArgumentDoc(name, L"");
    s.AddExample(L"tween variable q to 3", L"startTween(\"q\", q, 3, 3000, easeBackInOut)");
}

// Tweens one field of a given object between two explicit values, either both numbers or both
// points.
class CmdStartObjectTween : public TCommand {
public:
    static constexpr const char* kName = "startObjectTween";
    bool TakeArguments() override {
        fRepeat = fReverse = false;
        if (const TScriptValue* target = Argument(0)) fTarget = target->GetLink();
        fFieldId = IntOr(Argument(1), -1);
        // The type of the start value alone decides between number and point; the end value never
        // changes fPoint.
        if (const TScriptValue* from = Argument(2)) {
            if (from->GetType() == kScriptFloat) {
                fFromNumber = from->GetFloat();
                fPoint = false;
            } else if (from->GetType() == kScriptPoint) {
                fFromPoint = from->GetPoint();
                fPoint = true;
            }
        }
        // On a fresh command, a float start of 5 with a point end of {3,4} fills fToPoint, but
        // fPoint is false, so the tween runs from 5 to the untouched fToNumber, 0.
        if (const TScriptValue* to = Argument(3)) {
            if (to->GetType() == kScriptFloat)
                fToNumber = to->GetFloat();
            else if (to->GetType() == kScriptPoint)
                fToPoint = to->GetPoint();
        }
        fDuration = Argument(4) ? Argument(4)->GetFloat() : 0.f;
        fRepeat = BoolOr(Argument(6), false);
        fReverse = BoolOr(Argument(7), false);
        fEase = EaseOfNumber(IntOr(Argument(5), 0));
        if (!fEase) return false;
        return Execute();
    }
    bool Execute() override {
        TObjectTween tween;
        tween.target = fTarget;
        tween.fieldId = fFieldId;
        if (fPoint) {
            // Both axes get the same duration, easing and repeat settings, so x and y stay in step
            // along the way.
            tween.first.Init(fFromPoint.x, fToPoint.x, fDuration, fEase, fRepeat, fReverse);
            tween.second.Init(fFromPoint.y, fToPoint.y, fDuration, fEase, fRepeat, fReverse);
        } else {
            tween.first.Init(fFromNumber, fToNumber, fDuration, fEase, fRepeat, fReverse);
            tween.second = IdleTween();
        }
        if (TGameControl* control = GetGameControl()) control->AddObjectTween(tween);
        return true;
    }

private:
    // A number and a point mixed leave the unset side at zero.
    float fDuration = 0, fFromNumber = 0, fToNumber = 0;
    TPoint fFromPoint{0, 0}, fToPoint{0, 0};
    // Selects which pair of from and to members Execute reads; the other pair is ignored.
    bool fPoint = false;
    TEaseFunction fEase = nullptr;
    TQulObjRef fTarget;
    int32_t fFieldId = -1;
    bool fRepeat = false, fReverse = false;
};

void BuildStartObjectTween(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(L"Start tween on data structure object");
    s.AddArgument(kScriptLink, true);
    s.AddArgument(kScriptInt, true);
    // Start and end are declared as variants because each may be a number or a point;
    // TakeArguments sorts out which.
    s.AddArgument(kScriptVariant, true);
    s.AddArgument(kScriptVariant, true);
    s.AddArgument(kScriptFloat, true);
    s.AddArgument(kScriptInt, true);
    s.AddArgument(kScriptBool, false);
    s.AddArgument(kScriptBool, false);
    s.AddArgumentDoc(L"target", L"target object");
    s.AddArgumentDoc(L"targetfield", L"target field, supports int, float, point");
    for (const wchar_t* name : {L"from", L"to", L"duration", L"easing type", L"repeat", L"reverse repeat"})
        s.AddArgumentDoc(name, L"");
    s.AddExample(L"scroll scene to 100,0",
                 L"startObjectTween(game,QGameScrollPosition,game:getPoint(QGameScrollPosition),{x=100,y=0},3000,"
                 L"easeBackInOut)");
}

}  // namespace

// Takes object, duration, table and then up to three options: easing, loop, ping-pong. Each field
// named in the table moves from its present value to the one given.
int StartObjectFieldTweens(lua_State* L) {
    TQuillmoranObject* raw = CheckQulObjectArg(L, 1, true)->object;
    // The object has already been taken off the stack by the check above, which is why the
    // duration is at index 1.
    const lua_Integer duration = luaL_checkinteger(L, 1);
    TQulObjRef object(raw);
    if (object.IsEmpty()) return luaL_error(L, "QulObjTo: object is empty");
    // From here on the table is at index 1 and the options start at index 2.
    lua_remove(L, 1);
    int32_t easing = kDefaultEaseCode;
    bool loop = false;
    bool pingPong = false;
    // Each pass reads index 2 and removes it, moving the next option down. After to(500, {x=3},
    // nil, true) the first pass keeps the default easing, the second sets loop, and then only the
    // table is left. Options past the third are removed unread.
    for (int option = 0; lua_gettop(L) > 1; ++option) {
        if (option == 0) {
            // nil stands for a left-out easing before loop and pingpong.
            const lua_Integer number = lua_isnil(L, 2) ? kDefaultEaseCode : luaL_checkinteger(L, 2);
            easing = number >= 0 && number < kEaseCodeCount ? int32_t(number) : kDefaultEaseCode;
        } else if (option == 1) {
            loop = lua_toboolean(L, 2) != 0;
        } else if (option == 2) {
            pingPong = lua_toboolean(L, 2) != 0;
        }
        lua_remove(L, 2);
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    const TEaseFunction ease = GetEaseFunction(easing);
    TGameControl* control = GetGameControl();
    // A nil key makes lua_next begin with the table's first entry.
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        // key at -2, value at -1; the key stays for lua_next.
        const int keyType = lua_type(L, -2);
        const bool keyOk = keyType == LUA_TSTRING || keyType == LUA_TNUMBER;
        bool isNumber = false;
        bool isPoint = false;
        double number = 0;
        TPoint point;
        // lua_isnumber also accepts a string that converts to a number, so "12" works like 12.
        if (keyOk && lua_isnumber(L, -1)) {
            isNumber = true;
            number = lua_tonumber(L, -1);
        } else if (keyType == LUA_TSTRING && lua_istable(L, -1) && ReadPointTable(L, lua_gettop(L), point)) {
            isPoint = true;
        }
        if (!isNumber && !isPoint) {
            if (LogLevel >= 0) LogMessage(0, L"QulObjTo: An option has not the format string=integer/string=point");
            // Pops the value alone; lua_next needs the key on top to find the following entry.
            lua_pop(L, 1);
            continue;
        }
        // A copy of the key: lua_tostring on a number key would disturb lua_next.
        lua_pushvalue(L, -2);
        const std::string key = lua_tostring(L, -1);
        lua_pop(L, 1);
        const int32_t fieldId = FindFieldIdByName(object.Get(), key.c_str());
        // An unknown field name raises a Lua error and ends the call, unlike a badly formed entry,
        // which is logged and skipped.
        if (fieldId < 0) return luaL_error(L, "QulObjTo: field %s not found", key.c_str());
        const int32_t type = object.GetFieldType(fieldId);
        TObjectTween tween;
        tween.target = object;
        tween.fieldId = fieldId;
        bool made = true;
        // The value's kind has to fit the field's type. A point for an integer field, for example,
        // matches no branch, and the entry is passed over without a message.
        if (isNumber && type == kFieldInt) {
            // The start is the field's value at this moment: a field at 10 with a target of 30
            // runs from 10 to 30.
            tween.first.Init(object.GetInt(fieldId), number, double(duration), ease, loop, pingPong);
            tween.second = IdleTween();
        } else if (isNumber && type == kFieldFloat) {
            tween.first.Init(object.GetFloat(fieldId), number, double(duration), ease, loop, pingPong);
            tween.second = IdleTween();
        } else if (isPoint && type == kFieldPoint) {
            const TPoint current = object.GetPoint(fieldId);
            tween.first.Init(current.x, point.x, double(duration), ease, loop, pingPong);
            tween.second.Init(current.y, point.y, double(duration), ease, loop, pingPong);
        } else {
            made = false;
        }
        // Without a game control the entries are still checked, so wrong names raise the same
        // error.
        if (made && control) control->AddObjectTween(tween);
        lua_pop(L, 1);
    }
    return 0;
}

// Only the two commands are defined here; the object method is a plain Lua C function and has no
// syntax description.
const TCommandDefinition kStartObjectTweenCommand = DefineCommand<CmdStartObjectTween>(BuildStartObjectTween);
const TCommandDefinition kStartTweenCommand = DefineCommand<CmdStartTween>(BuildStartTween);
