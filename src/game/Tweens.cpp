/*
 * Advances running tweens and countdowns once per Step, handing the results to Lua through fLua
 * and to script objects through fObjects. Each kind of entry has its own list, and an entry is
 * retired by setting its removed flag; the erasing waits until no loop is indexing the lists.
 * fStepping marks that period, so StartTween and Clear, when called from a callback, only flag
 * entries and leave Sweep to the end of the outer Step. If fLua or fObjects is null, the entries
 * that depend on it stay in place and do not advance.
 */
#include "game/Tweens.h"

#include <algorithm>
#include <cstdio>

#include "game/ScriptHost.h"

namespace {

// Drops flagged entries and keeps the rest in order. Survivors shift to lower indexes, so this
// must not run on a list that Step is looping over.
template <typename List>
void EraseRemoved(List& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return e.removed; }),
               list.end());
}

}  // namespace

std::string FormatTweenAssignment(const std::string& target, double value) {
    // The numeric locale stays "C", so %f always writes a '.'. The largest
    // double takes 309 digits before the point.
    char number[400];
    // %f writes six decimals, so target "a.b" with 0.5 gives "a.b = 0.500000". Sign, 309 digits,
    // point, decimals and terminator need 317 characters at most, which fits the buffer.
    std::snprintf(number, sizeof number, "%f", value);
    return target + " = " + number;
}

// A target has at most one live tween: starting another retires the earlier one, which then writes
// no further values.
void TTweenRunner::StartTween(const TTween& tween, const std::string& target) {
    for (TNamedTween& t : fNamed) {
        if (t.target == target) t.removed = true;
    }
    // During a step, erasing would shift entries under Step's index and leave its saved count too
    // large.
    if (!fStepping) EraseRemoved(fNamed);
    fNamed.push_back({tween, target});
}

void TTweenRunner::AddFunctionTween(const TTween& tween, int32_t reference) {
    fFunctions.push_back({tween, reference});
}

void TTweenRunner::AddDelayedCode(double milliseconds, const std::string& code) {
    fDelayedCode.push_back({milliseconds, code});
}

void TTweenRunner::AddDelayedFunction(double milliseconds, int32_t reference) {
    fDelayedFunctions.push_back({milliseconds, reference});
}

void TTweenRunner::AddNamedTween(const TTween& tween, void* callback) {
    if (callback == nullptr) return;
    fScriptTweens.push_back({tween, callback});
}

void TTweenRunner::AddDelayedCall(double milliseconds, void* object) {
    if (object == nullptr) return;
    // Keeps the object alive while the delay is pending; Step or Clear gives this reference back
    // with Release.
    if (fObjects != nullptr) fObjects->AddRef(object);
    fScriptDelays.push_back({milliseconds, object});
}

void TTweenRunner::Step(int32_t stepMs) {
    // A nested step (a callback that runs a tick) would step the same entries
    // twice; the outer step finishes the work.
    if (fStepping) return;
    fStepping = true;
    const float step = static_cast<float>(stepMs);

    // Entries are re-read by index after every callback: a callback may add
    // entries, which can move the vector.
    if (fLua != nullptr) {
        // The count is taken before the loop, so a function tween added by a callback first
        // advances in the next step. One added to a list handled further down still takes part in
        // this step.
        for (size_t i = 0, n = fFunctions.size(); i < n; ++i) {
            if (fFunctions[i].removed) continue;
            fFunctions[i].tween.Advance(step);
            const double value = fFunctions[i].tween.value;
            const int32_t reference = fFunctions[i].reference;
            fLua->ClearStack();
            const bool ran = fLua->RunReference(reference, &value);
            // Clear has already released the reference in this case, so going on could release it
            // a second time.
            if (fFunctions[i].removed) continue;  // cleared by the callback
            // A failed call ends the tween early, so a broken function is not called again on
            // every step.
            if (!ran || fFunctions[i].tween.IsFinished()) {
                fFunctions[i].removed = true;
                fLua->ReleaseReference(reference);
            }
        }
        for (size_t i = 0, n = fNamed.size(); i < n; ++i) {
            if (fNamed[i].removed) continue;
            fNamed[i].tween.Advance(step);
            const double value = fNamed[i].tween.value;
            // Copied because the script run below may add a tween and move the vector's storage.
            const std::string target = fNamed[i].target;
            if (fNamed[i].tween.IsFinished()) fNamed[i].removed = true;
            fLua->ClearStack();
            // A plain name such as "x" is set directly as a global. A dotted one such as "a.b" is
            // a field path, so it is run as an assignment statement for Lua to resolve.
            if (target.find('.') == std::string::npos) {
                fLua->SetGlobalNumber(target, value);
            } else {
                fLua->RunString(FormatTweenAssignment(target, value));
            }
        }
    }
    if (fObjects != nullptr) {
        for (size_t i = 0, n = fScriptTweens.size(); i < n; ++i) {
            if (fScriptTweens[i].removed) continue;
            fScriptTweens[i].tween.Advance(step);
            const double value = fScriptTweens[i].tween.value;
            void* callback = fScriptTweens[i].callback;
            const bool finished = fScriptTweens[i].tween.IsFinished();
            // Flagged before the call so that a Clear inside the callback skips this entry,
            // leaving the Release below as the only one.
            if (finished) fScriptTweens[i].removed = true;
            fObjects->CallWithValue(callback, value);
            if (finished) fObjects->Release(callback);
        }
    }

    if (fLua != nullptr) {
        for (size_t i = 0, n = fDelayedCode.size(); i < n; ++i) {
            if (fDelayedCode[i].removed) continue;
            // The delay fires on the first step that brings it to zero or below: 100 ms with 40 ms
            // steps goes 60, 20, -20 and fires on the third. The overshoot is dropped.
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
            // Retired before it runs, so Clear called from the function does not release the
            // reference that is released below.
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
            void* object = fScriptDelays[i].object;
            fObjects->CallDelayed(object);
            fObjects->Release(object);
        }
    }

    fStepping = false;
    Sweep();
}

void TTweenRunner::Sweep() {
    EraseRemoved(fNamed);
    EraseRemoved(fFunctions);
    EraseRemoved(fDelayedCode);
    EraseRemoved(fDelayedFunctions);
    EraseRemoved(fScriptTweens);
    EraseRemoved(fScriptDelays);
}

// Can be called from inside a callback. Entries already flagged are skipped where a reference is
// held, since whoever flagged them also releases it.
void TTweenRunner::Clear() {
    for (TNamedTween& t : fNamed) t.removed = true;
    for (TDelayedCode& d : fDelayedCode) d.removed = true;
    for (TFunctionTween& t : fFunctions) {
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
        if (fObjects != nullptr) fObjects->Release(t.callback);
    }
    for (TScriptDelay& d : fScriptDelays) {
        if (d.removed) continue;
        d.removed = true;
        if (fObjects != nullptr) fObjects->Release(d.object);
    }
    if (!fStepping) Sweep();
}
