/*
 * Advances tweens and delayed calls by the milliseconds of a tick and hands the results to Lua, to
 * fields of data objects or to script callbacks. Step walks the lists by index, marking finished
 * entries as removed, and Sweep erases them when the loops are done. The mark also settles
 * ownership: whoever sets it on an entry that holds a reference releases that reference, once.
 * Without a host from SetHosts the Lua or script lists stand still, while object tweens run on.
 */
#include "game/control/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/FastMath.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/FieldValues.h"
#include "data/model/ScriptHooks.h"
#include "game/control/ScriptHost.h"

namespace {

// The entries that stay keep their order, but they move down, so this must not run while a step
// loop holds an index into the list.
template <typename List> void EraseRemoved(List& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return e.removed; }), list.end());
}

// Runs compiled-script code under a recovery point, so a runtime error in a
// callback ends only that callback.
template <typename Call> bool RunScriptCall(const wchar_t* what, Call call) {
    try {
        // The recovery point lives inside the try block and is gone before the handler logs. The
        // false result lets StepScriptTweens drop a callback that failed.
        TRecoveryPoint point;
        call();
        return true;
    } catch (const TScriptRuntimeError& error) {
        if (LogLevel >= 0) {
            LogMessage(0, L"TGameControl::MainLoop: %s failed: %s", what, UTF8StringToWide(error.what()).c_str());
        }
        return false;
    }
}

}  // namespace

std::string FormatTweenAssignment(const std::string& target, double value) {
    // The numeric locale stays "C", so %f always writes a '.'. The largest
    // double takes 309 digits before the point.
    char number[400];
    // Six decimals follow the point: target "player.x" with 2.5 gives "player.x = 2.500000".
    std::snprintf(number, sizeof number, "%f", value);
    return target + " = " + number;
}

// Clear returns Lua references through the host, so a host that was set must outlive the runner or
// be reset to null first.
TTweenRunner::~TTweenRunner() { Clear(); }

void TTweenRunner::StartTween(const TTween& tween, const std::string& target) {
    for (TNamedTween& t : fNamed) {
        if (t.target == target) t.removed = true;
    }
    // During a step the mark alone retires the old tween, because erasing would shift entries
    // under the running loop.
    if (!fStepping) EraseRemoved(fNamed);
    fNamed.push_back({tween, target});
}

// The runner owns the reference from here on. Tweens of the same function are not replaced; they
// run side by side.
void TTweenRunner::AddFunctionTween(const TTween& tween, int32_t reference) {
    fFunctions.push_back({tween, reference});
}

void TTweenRunner::AddObjectTween(const TObjectTween& tween) {
    if (tween.target.IsEmpty()) return;
    for (TObjectTween& t : fObjectTweens) {
        if (t.fieldId == tween.fieldId && t.target.Equals(tween.target)) t.removed = true;
    }
    if (!fStepping) EraseRemoved(fObjectTweens);
    fObjectTweens.push_back(tween);
    // The caller's struct may carry a set mark, for instance as a copy of a retired entry; left
    // set, the new tween would be swept without running.
    fObjectTweens.back().removed = false;
}

// The time is counted down by whole steps, so code due in 50 ms runs on the third step of 20 ms:
// 30, 10, then -10.
void TTweenRunner::AddDelayedCode(double milliseconds, const std::string& code) {
    fDelayedCode.push_back({milliseconds, code});
}

void TTweenRunner::AddDelayedFunction(double milliseconds, int32_t reference) {
    fDelayedFunctions.push_back({milliseconds, reference});
}

void TTweenRunner::AddNamedTween(const TTween& tween, TScriptObject* callback) {
    if (callback == nullptr) return;
    fScriptTweens.push_back({tween, callback});
}

void TTweenRunner::AddDelayedCall(double milliseconds, TScriptObject* object) {
    if (object == nullptr) return;
    ScriptHooks::AddRef(object);
    fScriptDelays.push_back({milliseconds, object});
}

void TTweenRunner::Step(int32_t stepMs) {
    // A nested step (a callback that runs a tick) would step the same entries
    // twice; the outer step finishes the work.
    if (fStepping) return;
    fStepping = true;
    const float step = static_cast<float>(stepMs);
    StepLuaTweens(step);
    StepObjectTweens(step);
    StepScriptTweens(step);
    StepDelays(stepMs);
    fStepping = false;
    Sweep();
}

// Entries are re-read by index after every callback: a callback may add
// entries, which can move the vector.

void TTweenRunner::StepLuaTweens(float step) {
    if (fLua == nullptr) return;
    // The count is taken once, so function tweens that a callback adds lie beyond n and wait for
    // the next step.
    for (size_t i = 0, n = fFunctions.size(); i < n; ++i) {
        if (fFunctions[i].removed) continue;
        fFunctions[i].tween.Advance(step);
        const double value = fFunctions[i].tween.value;
        const int32_t reference = fFunctions[i].reference;
        fLua->ClearStack();
        const bool ran = fLua->RunReference(reference, &value);
        if (fFunctions[i].removed) continue;  // cleared by the callback
        // A function that fails is dropped like a finished one, so its error does not return with
        // the next tick.
        if (!ran || fFunctions[i].tween.IsFinished()) {
            fFunctions[i].removed = true;
            fLua->ReleaseReference(reference);
        }
    }
    for (size_t i = 0, n = fNamed.size(); i < n; ++i) {
        if (fNamed[i].removed) continue;
        fNamed[i].tween.Advance(step);
        const double value = fNamed[i].tween.value;
        const std::string target = fNamed[i].target;
        // Marked before the write, which still delivers the final value. The target was copied
        // above because Lua code may start tweens and move the vector.
        if (fNamed[i].tween.IsFinished()) fNamed[i].removed = true;
        fLua->ClearStack();
        if (target.find('.') == std::string::npos) {
            fLua->SetGlobalNumber(target, value);
        } else {
            fLua->RunString(FormatTweenAssignment(target, value));
        }
    }
}

void TTweenRunner::StepObjectTweens(float step) {
    for (size_t i = 0, n = fObjectTweens.size(); i < n; ++i) {
        if (fObjectTweens[i].removed) continue;
        TObjectTween& t = fObjectTweens[i];
        t.first.Advance(step);
        t.second.Advance(step);
        // Copies: the field's change handlers may add tweens and move the list.
        const TQulObjRef target = t.target;
        const int32_t fieldId = t.fieldId;
        const double first = t.first.value;
        const double second = t.second.value;
        const bool finished = t.first.IsFinished() && t.second.IsFinished();
        const int32_t type = target.IsEmpty() ? -1 : target.GetFieldType(fieldId);
        // The mark must be set before the setters run, since their change handlers may move the
        // list and leave t dangling. An entry is finished when both of its tweens are.
        if (finished || (type != kFieldInt && type != kFieldFloat && type != kFieldPoint)) {
            t.removed = true;
        }
        switch (type) {
        case kFieldInt: target.Get()->SetInt(fieldId, SaturateToInt32(first)); break;
        case kFieldFloat: target.Get()->SetFloat(fieldId, static_cast<float>(first)); break;
        case kFieldPoint:
            target.Get()->SetPoint(fieldId, TPoint(SaturateToInt32(first), SaturateToInt32(second)));
            break;
        default: break;  // another type, or the object went: the tween ends unapplied
        }
    }
}

void TTweenRunner::StepScriptTweens(float step) {
    if (fObjects == nullptr) return;
    for (size_t i = 0, n = fScriptTweens.size(); i < n; ++i) {
        if (fScriptTweens[i].removed) continue;
        fScriptTweens[i].tween.Advance(step);
        const double value = fScriptTweens[i].tween.value;
        TScriptObject* callback = fScriptTweens[i].callback;
        // Marked before the call: whoever removes an entry releases it, and a
        // Clear inside the callback then skips this one.
        const bool finished = fScriptTweens[i].tween.IsFinished();
        if (finished) fScriptTweens[i].removed = true;
        const bool ran = RunScriptCall(L"a script tween callback", [&] { fObjects->CallWithValue(callback, value); });
        if (finished) {
            // This entry was marked above, so a Clear inside the callback passed over it and the
            // release is still due here.
            ScriptHooks::Release(callback);
        } else if (!ran && !fScriptTweens[i].removed) {
            fScriptTweens[i].removed = true;
            ScriptHooks::Release(callback);
        }
    }
}

void TTweenRunner::StepDelays(int32_t stepMs) {
    if (fLua != nullptr) {
        for (size_t i = 0, n = fDelayedCode.size(); i < n; ++i) {
            if (fDelayedCode[i].removed) continue;
            fDelayedCode[i].remaining -= stepMs;
            if (fDelayedCode[i].remaining > 0) continue;
            fDelayedCode[i].removed = true;
            const std::string code = fDelayedCode[i].code;
            fLua->ClearStack();
            fLua->RunString(code);
        }
        for (size_t i = 0, n = fDelayedFunctions.size(); i < n; ++i) {
            if (fDelayedFunctions[i].removed) continue;
            fDelayedFunctions[i].remaining -= stepMs;
            if (fDelayedFunctions[i].remaining > 0) continue;
            // Marked before the call, so that a Clear inside the function skips the entry and the
            // reference is released once, below.
            fDelayedFunctions[i].removed = true;
            const int32_t reference = fDelayedFunctions[i].reference;
            fLua->ClearStack();
            fLua->RunReference(reference, nullptr);
            fLua->ReleaseReference(reference);
        }
    }
    if (fObjects != nullptr) {
        for (size_t i = 0, n = fScriptDelays.size(); i < n; ++i) {
            if (fScriptDelays[i].removed) continue;
            fScriptDelays[i].remaining -= stepMs;
            if (fScriptDelays[i].remaining > 0) continue;
            fScriptDelays[i].removed = true;
            TScriptObject* object = fScriptDelays[i].object;
            RunScriptCall(L"a delayed script call", [&] { fObjects->CallDelayed(object); });
            ScriptHooks::Release(object);
        }
    }
}

void TTweenRunner::Sweep() {
    EraseRemoved(fNamed);
    EraseRemoved(fFunctions);
    EraseRemoved(fObjectTweens);
    EraseRemoved(fDelayedCode);
    EraseRemoved(fDelayedFunctions);
    EraseRemoved(fScriptTweens);
    EraseRemoved(fScriptDelays);
}

void TTweenRunner::Clear() {
    for (TNamedTween& t : fNamed) t.removed = true;
    for (TObjectTween& t : fObjectTweens) t.removed = true;
    for (TDelayedCode& d : fDelayedCode) d.removed = true;
    for (TFunctionTween& t : fFunctions) {
        // An entry that is already marked has had its reference released, or the step that marked
        // it is about to do so.
        if (t.removed) continue;
        t.removed = true;
        if (fLua != nullptr) fLua->ReleaseReference(t.reference);
    }
    for (TDelayedFunction& d : fDelayedFunctions) {
        if (d.removed) continue;
        d.removed = true;
        if (fLua != nullptr) fLua->ReleaseReference(d.reference);
    }
    for (TScriptTween& t : fScriptTweens) {
        if (t.removed) continue;
        t.removed = true;
        ScriptHooks::Release(t.callback);
    }
    for (TScriptDelay& d : fScriptDelays) {
        if (d.removed) continue;
        d.removed = true;
        ScriptHooks::Release(d.object);
    }
    // Called from a callback, Clear leaves the marked entries in place and the running Step sweeps
    // them.
    if (!fStepping) Sweep();
}
