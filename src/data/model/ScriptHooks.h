#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/model/LinkKey.h"

class TQuillmoranObject;

// The data model sits below the Lua bridge and the Orvek runtime but must
// reach them when objects change or go: drop the script-side cache of an
// object, release its Lua handle, count the references of script objects it
// holds and call script change handlers. The program registers these hooks
// at start-up; with nothing registered every call does nothing.

// A counted script object of the Orvek runtime (a change handler or the
// cached wrapper of a data object). The data model only passes it on.
struct TScriptObject;

// Thrown by the script runtime when compiled script code fails while it
// runs under a recovery point; the caller that set the point catches it.
class TScriptRuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Marks a stretch of code that runs script code and catches its runtime
// errors. The runtime asks Depth() to know whether an error can unwind to a
// caller; points nest, per thread.
class TRecoveryPoint {
public:
    TRecoveryPoint();
    ~TRecoveryPoint();
    TRecoveryPoint(const TRecoveryPoint&) = delete;
    TRecoveryPoint& operator=(const TRecoveryPoint&) = delete;
    static int Depth();
};

class ILuaObjectHooks {
public:
    virtual ~ILuaObjectHooks() = default;
    // Field id -1 drops the object's whole entry; the key {-1, -1} empties
    // the whole cache.
    virtual void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId) = 0;
    virtual void ReleaseLuaHandle(const TLinkKey& key, int32_t handle) = 0;
};

class IScriptObjectHooks {
public:
    virtual ~IScriptObjectHooks() = default;
    virtual void AddRef(TScriptObject* object) = 0;
    virtual void Release(TScriptObject* object) = 0;
    // Runs the handler's change operation with (field id, data object). A
    // runtime error of the script code leaves as TScriptRuntimeError.
    virtual void CallChangeHandler(TScriptObject* handler, int32_t fieldId, TQuillmoranObject* object) = 0;
};

// Runs the text of a script condition (a condition entry that is Lua code)
// as a Lua chunk named "condition" and reports its one value.
class IScriptConditionRunner {
public:
    virtual ~IScriptConditionRunner() = default;
    // True with the boolean in result when the chunk ran and yielded a
    // boolean; false when it failed (the runner has logged why) or yielded
    // anything else.
    virtual bool RunCondition(const std::string& code, bool& result) = 0;
};

// Install hooks (null removes them); each answers the hooks it replaces.
ILuaObjectHooks* SetLuaObjectHooks(ILuaObjectHooks* hooks);
IScriptObjectHooks* SetScriptObjectHooks(IScriptObjectHooks* hooks);
IScriptConditionRunner* SetScriptConditionRunner(IScriptConditionRunner* runner);

// What the data model calls; nothing happens without registered hooks.
namespace ScriptHooks {
void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId);
void ReleaseLuaHandle(const TLinkKey& key, int32_t handle);
void AddRef(TScriptObject* object);
void Release(TScriptObject* object);
// Calls a script change handler under a recovery point. A runtime error
// abandons the handler: false, and the error is logged.
bool CallChangeHandler(TScriptObject* handler, int32_t fieldId, TQuillmoranObject* object);
// Whether a condition runner is installed.
bool HasConditionRunner();
// False without a runner.
bool RunCondition(const std::string& code, bool& result);
}  // namespace ScriptHooks
