// The event-handler value types: a handler value is one pointer to a shared
// list of closures, so every copy of a handler reaches the same list. The
// list is counted by the values that hold it and goes, with the references
// it keeps, when the last one does.
#include <cstring>
#include <vector>

#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// Counts the handler values that share the list, starting at one for the value it is created for.
// The list owns one reference per entry in fClosures, so a closure entered twice is held twice.
struct THandlerList {
    int64_t fHolders = 1;
    std::vector<void*> fClosures;
};

struct THandler {
    THandlerList* fList;
};

// Empties the handler before dropping its count, so a second release of the same value does
// nothing. Only the last holder releases the closures and deletes the list.
void Release(THandler* handler) {
    THandlerList* list = handler->fList;
    handler->fList = nullptr;
    if (!list || --list->fHolders > 0) return;
    for (void* closure : list->fClosures) ReleaseClosure(closure);
    delete list;
}

void CleanUp(THandler* handler) { Release(handler); }

// Overwrites the target without releasing what it held, so the target must not own a list yet;
// Assign is for those that may.
THandler* Clone(THandler* target, const THandler* source) {
    target->fList = source->fList;
    if (target->fList) ++target->fList->fHolders;
    return target;
}

// Takes the new count before releasing the old list, because that release can free closures and,
// through them, the source. THandler has no destructor, so copying kept hands its count to the
// target.
void Assign(THandler* target, const THandler* source) {
    if (target->fList == source->fList) return;
    THandler kept{source->fList};
    if (kept.fList) ++kept.fList->fHolders;
    Release(target);
    *target = kept;
}

void NewList(THandler* result) { result->fList = new THandlerList; }

// Duplicates are kept: a closure added twice is called twice.
void AddAssign(THandler* handler, void* closure) {
    if (!handler->fList || !closure) return;
    ScriptObjectAddRef(closure);
    handler->fList->fClosures.push_back(closure);
}

// Two closures are the same when they run the same function on the same
// captured values.
bool SameCallable(void* a, void* b) {
    if (a == b) return true;
    auto* x = static_cast<ScriptObjectHeader*>(a);
    auto* y = static_cast<ScriptObjectHeader*>(b);
    if (x->table != y->table) return false;
    // The slot before the table leads to the class, which gives the instance size. With a 16-byte
    // header and a 32-byte instance, the last 16 bytes are compared. Captured pointers match by
    // address, not by content. Without a class the size is 0 and only the identical closure
    // matches.
    const auto* locator = static_cast<const OrvekObjectLocator*>(x->table[-1]);
    const int32_t size = locator && locator->cls ? locator->cls->InstanceSize() : 0;
    const auto header = int32_t(sizeof(ScriptObjectHeader));
    return size >= header && std::memcmp(x + 1, y + 1, size_t(size - header)) == 0;
}

// Removes every match, not just the first: A, B, A minus A leaves B. References are dropped after
// the loop, so nothing a release sets off can change the vector during the walk.
void SubAssign(THandler* handler, void* closure) {
    if (!handler->fList || !closure) return;
    std::vector<void*>& closures = handler->fList->fClosures;
    std::vector<void*> removed;
    for (size_t i = 0; i < closures.size();) {
        if (SameCallable(closures[i], closure)) {
            removed.push_back(closures[i]);
            closures.erase(closures.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    for (void* gone : removed) ReleaseClosure(gone);
}

// Each closure of the list in order; a copy of the list, so that a handler
// that adds or removes handlers does not disturb the walk.
template <typename... Args> void CallAll(THandler* handler, Args... args) {
    if (!handler->fList) return;
    const std::vector<void*> closures = handler->fList->fClosures;
    // The extra references keep a closure alive if an earlier one removes it; it still runs this
    // time, while one added meanwhile waits for the next call.
    for (void* closure : closures) ScriptObjectAddRef(closure);
    for (void* closure : closures) {
        auto** table = *static_cast<void***>(closure);
        // Slot 1 takes the closure itself first, then the arguments; their types must match the
        // handler's declared ones.
        reinterpret_cast<void (*)(void*, Args...)>(table[1])(closure, args...);
    }
    for (void* closure : closures) ReleaseClosure(closure);
}

void Call0(THandler* handler) { CallAll(handler); }
void Call1(THandler* handler, int32_t a) { CallAll(handler, a); }
void Call2(THandler* handler, int32_t a, int32_t b) { CallAll(handler, a, b); }

template <typename T> void* Code(T* function) { return reinterpret_cast<void*>(function); }

ClassDef* HandlerClass(const char* name, void* call, const std::vector<bpType>& arguments) {
    auto* cls = new ClassDef();
    cls->name = InternName(std::string_view(name));
    cls->valueSize = 8;
    cls->isStruct = true;
    // Copies share a counted list, so copying the bare pointer would leave the count short and
    // free the list early.
    cls->releaseRoutine = Code(&CleanUp);
    cls->cloneRoutine = Code(&Clone);
    cls->assignRoutine = Code(&Assign);
    cls->constructors = new OverloadNode();
    GlobalClassTable().GetOrInsert(cls->name) = cls;
    const bpType self(cls->name, false);
    // The closure type lists its arguments and then the result: int, int, void for two integers,
    // while Call takes self, int, int.
    bpType callable(kTypeClosure, false);
    callable.args = arguments;
    callable.args.push_back(SharedTypes::Void());
    std::vector<bpType> callParameters{self};
    callParameters.insert(callParameters.end(), arguments.begin(), arguments.end());
    for (auto [member, code, parameters] : {std::tuple{"Call", call, callParameters},
                                            std::tuple{"AddAssign", Code(&AddAssign), std::vector{self, callable}},
                                            std::tuple{"SubAssign", Code(&SubAssign), std::vector{self, callable}}}) {
        AddNativeMember(cls, member, code, SharedTypes::Void(), parameters, false);
    }
    return cls;
}

void AddListProperty(ClassDef* qul, const char* name, ClassDef* type) {
    auto* property = new FieldDef(name, bpType(type->name, false), Code(&NewList), nullptr, false);
    property->owner = qul;
    property->isStatic = true;
    property->isReadOnly = true;
    qul->properties.push_back(property);
}

}  // namespace

void RegisterEventHandlers() {
    const bpType integer = SharedTypes::Int();
    ClassDef* plain = HandlerClass("EventHandler", Code(&Call0), {});
    ClassDef* two = HandlerClass("IIEventHandler", Code(&Call2), {integer, integer});
    HandlerClass("IEventHandler", Code(&Call1), {integer});
    // The class must already be registered, or the handler types are left without these
    // properties.
    if (ClassDef* qul = GlobalClassTable().Lookup(InternName(std::string_view("Qul")))) {
        AddListProperty(qul, "MainLoop", plain);
        AddListProperty(qul, "IIEvent", two);
    }
}

}  // namespace orvekrt
