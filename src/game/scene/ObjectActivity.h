#pragma once
// Whether a scene object or a button is active: its condition (with a negate
// flag) and a value compared with a number. The runtime object keeps the
// answer current by watching every condition and value its activity depends
// on; condition parts that no data change can announce are polled each tick.
#include <cstdint>

#include "data/model/QulObjRef.h"

// The fields of the object that hold its activity.
struct TActivityFields {
    int32_t condition;
    int32_t negate;
    int32_t value;
    int32_t number;
    int32_t op;
};

// The fields of scene objects and of buttons.
extern const TActivityFields kObjectActivityFields;
extern const TActivityFields kButtonActivityFields;

bool ObjectIsActive(const TQulObjRef& object, const TActivityFields& fields);
// Compares a value with a number by an operator 0 … 5 (==, !=, <=, <, >=, >);
// any other operator is false.
bool CompareActivityValue(int32_t value, int32_t op, int32_t number);

void RegisterConditionHandlers(const TQulObjRef& object, TEventHandlerInterface* handler, const TActivityFields& fields,
                               TObjectList& watched);
void WatchCondition(TEventHandlerInterface* handler, const TQulObjRef& condition, TObjectList& watched,
                    TObjectList& chain);
void ReleaseConditionHandlers(const TQulObjRef& object, TEventHandlerInterface* handler, const TActivityFields& fields,
                              TObjectList& watched);

// Handlers re-evaluated once per tick (no duplicates). The game tick calls
// PollConditionHandlers after the engine update.
void AddPolledConditionHandler(TEventHandlerInterface* handler);
void RemovePolledConditionHandler(TEventHandlerInterface* handler);
bool IsPolledConditionHandler(TEventHandlerInterface* handler);
void PollConditionHandlers();
