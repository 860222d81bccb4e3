/*
 * Decides whether an object is active and keeps a handler informed of what that answer depends on.
 * ObjectIsActive computes the answer; RegisterConditionHandlers walks the condition tree through
 * WatchCondition and attaches the handler to its leaves, recording them in the caller's watched
 * list so that they can be detached later. Parts with a setting but no linked object put the
 * handler on a global polled list instead. ReleaseConditionHandlers undoes all three kinds of
 * registration.
 */
#include "game/scene/ObjectActivity.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"

const TActivityFields kObjectActivityFields = {NameId::ObjectCondition, NameId::ObjectConditionNegate,
                                               NameId::ObjectValue, NameId::ObjectValueInt,
                                               NameId::ObjectValueOperator};
const TActivityFields kButtonActivityFields = {NameId::ButtonCondition, NameId::ButtonConditionNegate,
                                               NameId::ButtonValue, NameId::ButtonValueInt,
                                               NameId::ButtonValueOperator};

namespace {

// Holds raw pointers that it does not own: a handler must be removed before it is destroyed, or
// the next poll calls a dead object.
std::vector<TEventHandlerInterface*> gPolled;

bool Linked(const TQulObjRef& object) { return object.HasObject() && !object.IsEmpty(); }

bool Contains(const TObjectList& list, const TQulObjRef& object) {
    return std::any_of(list.begin(), list.end(), [&](const TQulObjRef& entry) { return entry.Get() == object.Get(); });
}

std::wstring Described(const TQulObjRef& condition) {
    std::wstring name;
    FromUTF8(name, condition.GetName().CStr());
    return L"'" + name + L"' (id: " + std::to_wstring(condition->GetObjectId()) + L")";
}

void Unwatch(TEventHandlerInterface* handler, TObjectList& watched) {
    for (TQulObjRef& object : watched) object.RemoveChangeHandler(handler);
    watched.clear();
}

}  // namespace

bool CompareActivityValue(int32_t value, int32_t op, int32_t number) {
    // Unlike a condition's comparison, an unknown operator never activates.
    return op >= 0 && op <= 5 && CompareIntegers(op, value, number);
}

bool ObjectIsActive(const TQulObjRef& object, const TActivityFields& fields) {
    TQulObjRef condition = object.GetLink(fields.condition);
    TQulObjRef value = object.GetLink(fields.value);
    bool hasValue = Linked(value);
    bool result = false;
    // The inequality applies the negate flag: negate true with a false condition gives true. With
    // a value but no condition this half is left out, so the comparison alone decides.
    if (Linked(condition) || !hasValue) result = object.GetBool(fields.negate) != EvaluateConditionRef(condition);
    // Either half is enough. A value of 5 with operator 4 (>=) and number 3 activates the object
    // even when its condition is false.
    if (hasValue)
        result = result || CompareActivityValue(value.GetInt(NameId::ValueInt), object.GetInt(fields.op),
                                                object.GetInt(fields.number));
    return result;
}

void RegisterConditionHandlers(const TQulObjRef& object, TEventHandlerInterface* handler, const TActivityFields& fields,
                               TObjectList& watched) {
    Unwatch(handler, watched);
    TQulObjRef value = object.GetLink(fields.value);
    // The value is not put into watched, so ReleaseConditionHandlers detaches it separately
    // through the object's link.
    if (Linked(value)) value.AddChangeHandler(handler);
    TQulObjRef condition = object.GetLink(fields.condition);
    if (Linked(condition)) {
        TObjectList chain;
        WatchCondition(handler, condition, watched, chain);
    }
}

void WatchCondition(TEventHandlerInterface* handler, const TQulObjRef& condition, TObjectList& watched,
                    TObjectList& chain) {
    // A variable is a leaf: it is watched itself. A composite condition gets no handler of its
    // own, as its result follows from its parts.
    if (condition.GetBool(NameId::ConditionIsVariable)) {
        TQulObjRef(condition).AddChangeHandler(handler);
        watched.push_back(condition);
        return;
    }
    // The chain holds the path from the root to here, not every condition seen. A condition shared
    // by two branches is therefore no cycle, while A, B, A is, and is logged as "A - B - A". The
    // chain cannot be empty once this matches, so front() is valid.
    if (Contains(chain, condition)) {
        if (LogLevel > 0) {
            std::wstring text;
            for (const TQulObjRef& entry : chain) text += Described(entry) + L" - ";
            text += Described(condition);
            std::wstring first;
            FromUTF8(first, chain.front().GetName().CStr());
            LogMessage(1, L"Condition '%s' (id: %d) has a cyclic reference: %s", first.c_str(),
                       chain.front()->GetObjectId(), text.c_str());
        }
        return;
    }
    chain.push_back(condition);
    TObjectList parts;
    condition.GetLinkList(NameId::ConditionConditions, 0, parts);
    TStringList settings;
    condition.GetStringList(NameId::ConditionSettings, settings);
    for (size_t i = 0; i < parts.size(); ++i) {
        TQulObjRef& part = parts[i];
        if (!Linked(part)) {
            // Settings are matched to parts by index and may be the shorter list. A part with a
            // setting but no object has nothing to attach to, so the handler is polled.
            if (i < settings.size() && settings[i].IsSet() && settings[i].CStr()[0] != '\0')
                AddPolledConditionHandler(handler);
        } else if (part->GetTableId() == eConditions) {
            WatchCondition(handler, part, watched, chain);
        } else {
            part.AddChangeHandler(handler);
            watched.push_back(part);
        }
    }
    // Taken off again so that sibling branches may reach this condition without being reported as
    // a cycle.
    chain.pop_back();
}

void ReleaseConditionHandlers(const TQulObjRef& object, TEventHandlerInterface* handler, const TActivityFields& fields,
                              TObjectList& watched) {
    TQulObjRef value = object.GetLink(fields.value);
    if (Linked(value)) value.RemoveChangeHandler(handler);
    Unwatch(handler, watched);
    RemovePolledConditionHandler(handler);
}

void AddPolledConditionHandler(TEventHandlerInterface* handler) {
    if (!IsPolledConditionHandler(handler)) gPolled.push_back(handler);
}

void RemovePolledConditionHandler(TEventHandlerInterface* handler) {
    gPolled.erase(std::remove(gPolled.begin(), gPolled.end(), handler), gPolled.end());
}

bool IsPolledConditionHandler(TEventHandlerInterface* handler) {
    return std::find(gPolled.begin(), gPolled.end(), handler) != gPolled.end();
}

void PollConditionHandlers() {
    // A handler may remove itself while it runs.
    std::vector<TEventHandlerInterface*> handlers = gPolled;
    // The second check skips a handler that an earlier one removed during this pass. Handlers
    // added meanwhile wait for the next call. The source object is null here, so a polled handler
    // must accept that.
    for (TEventHandlerInterface* handler : handlers)
        if (IsPolledConditionHandler(handler)) handler->OnDataChanged(NameId::ConditionValue, nullptr);
}
