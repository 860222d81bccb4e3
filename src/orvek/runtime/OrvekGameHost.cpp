/*
 * Runs compiled scripts on behalf of the game and builds the script objects that component records
 * name. Game values become script words first: objects turn into wrappers, texts and points into
 * temporaries owned here, and the references are released after the call. Calls then run through
 * TrapCall or a call helper, and a change in RuntimeErrorCount tells a stopped script from one
 * that answered false. StartOrvekRuntime must come before any of this: it registers the types, the
 * behaviour factory, the host and the scheduler. StopOrvekRuntime takes them down in an order that
 * leaves no pointer to a destroyed scheduler.
 */
#include "orvek/runtime/OrvekGameHost.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/ScriptHooks.h"
#include "game/control/GameControl.h"
#include "game/scene/ComponentSettings.h"
#include "game/scene/ObjectComponents.h"
#include "game/services/ScriptBehaviour.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/EngineNatives.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/GameScheduler.h"
#include "orvek/runtime/GameScripts.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/runtime/WideStrings.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

constexpr int32_t kComponentLinksField = 901;

// A call of a script object's slot with up to six words, under a recovery
// point: its answer, false after a runtime error.
struct TObjectCall {
    // The object's first word points to its method table, and the slot is an index into that
    // table. TrapCall passes one data pointer, so everything the call needs travels in this
    // record.
    void* object;
    int32_t slot;
    uint64_t words[6];
    int32_t count;
    float number;
    bool withNumber;
};

// The count picks the function signature, so it must match the script method in that slot. The
// table entry is a bare address, and a wrong count would call it with the wrong parameters.
uint64_t RunObjectCall(void* data) {
    auto* c = static_cast<TObjectCall*>(data);
    void** table = *static_cast<void***>(c->object);
    void* code = table[c->slot];
    using W = uint64_t;
    // Counts 1 and 2 pass whole words. Count 5 stands for the text-render call: four addresses, an
    // alignment cut back to 32 bits, and a float that has to be passed as a float parameter and so
    // travels in its own field. Other counts pass the object alone.
    switch (c->count) {
    case 1: return reinterpret_cast<bool (*)(void*, W)>(code)(c->object, c->words[0]);
    case 2: return reinterpret_cast<bool (*)(void*, W, W)>(code)(c->object, c->words[0], c->words[1]);
    case 5:
        // TextRender(text, lines, widths, point, alignment, alpha)
        return reinterpret_cast<bool (*)(void*, W, W, W, W, int32_t, float)>(code)(
            c->object, c->words[0], c->words[1], c->words[2], c->words[3], int32_t(c->words[4]), c->number);
    default: return reinterpret_cast<bool (*)(void*)>(code)(c->object);
    }
}

// Returns whether the call ran to its end, and writes the script's own answer to the second
// parameter. After an error the answer is left as it was, so callers must look at the return value
// first.
bool CallObject(TObjectCall& call, bool& answer) {
    // The error count is read before the call because an answer of 0 is also a legal false. Only a
    // changed count shows that the script stopped.
    const uint64_t errors = RuntimeErrorCount();
    const uint64_t result = TrapCall(&RunObjectCall, &call);
    if (RuntimeErrorCount() != errors) return false;
    answer = (result & 0xFF) != 0;
    return true;
}

// The class of a script object, through its table's locator.
ClassDef* ClassOfObject(void* object) {
    // The locator lies in the entry just before the first slot, hence index -1. A null object,
    // table or locator gives a null class, which MethodNamed takes as an empty chain.
    if (!object) return nullptr;
    void** table = ScriptObjectTable(object);
    auto* locator = table ? static_cast<OrvekObjectLocator*>(table[-1]) : nullptr;
    return locator ? locator->cls : nullptr;
}

// Searches the class itself before its bases, so an overriding method is found ahead of the one it
// overrides. Static methods are passed over because callers supply a receiver.
FunctionDef* MethodNamed(ClassDef* cls, NameId name) {
    for (; cls; cls = cls->baseClass)
        for (FunctionDef* f : cls->methods)
            if (f && f->name == name && !f->isStatic) return f;
    return nullptr;
}

struct TPartCall {
    FunctionDef* function;
};

// Part functions are called with neither receiver nor parameters. The whole result word is handed
// back, since one caller reads it as a truth value and another as an object address.
uint64_t RunPart(void* data) {
    auto* call = static_cast<TPartCall*>(data);
    return reinterpret_cast<uint64_t (*)()>(call->function->compiledCode)();
}

// ---- behaviours from component records

EBehaviourKind KindOfClass(const ClassDef* cls) {
    // The walk starts at the script's own class and goes upward, so the nearest known base
    // decides. A class derived from ButtonBehaviour gives Button even if a further base is also
    // listed here. A chain with no known name counts as Object.
    for (; cls; cls = cls->baseClass) {
        const std::string name = NameOfId(cls->name);
        if (name == "GameBehaviour") return EBehaviourKind::Game;
        if (name == "ObjectBehaviour") return EBehaviourKind::Object;
        if (name == "CharacterBehaviour") return EBehaviourKind::Character;
        if (name == "SceneBehaviour") return EBehaviourKind::Scene;
        if (name == "ButtonBehaviour") return EBehaviourKind::Button;
        if (name == "InterfaceBehaviour") return EBehaviourKind::Interface;
    }
    return EBehaviourKind::Object;
}

bool StandsForGameObject(const ClassDef* cls) {
    for (; cls; cls = cls->baseClass)
        if (std::strcmp(NameOfId(cls->name), "QulObj") == 0) return true;
    return false;
}

// The temporaries a constructor call is given, released after it.
struct TArguments {
    // The words hold bare addresses of the temporaries in the lists below, so this record must
    // outlive the constructor call. A copy would release everything twice, which is why it is
    // passed by reference.
    std::vector<uint64_t> words;
    std::vector<void*> objects;
    std::vector<OrvekString*> strings;
    std::vector<OrvekWString*> paths;
    std::vector<OrvekPoint*> points;
    ~TArguments() {
        for (void* o : objects) ScriptObjectRelease(o);
        // Strings and paths give up their text before their own memory is deleted. Points own
        // nothing further and are simply deleted.
        for (OrvekString* s : strings) {
            OrvekStringCleanUp(s);
            delete s;
        }
        for (OrvekWString* p : paths) {
            WStringCleanUp(p);
            delete p;
        }
        for (OrvekPoint* p : points) delete p;
    }
};

// Turns one setting into one word, chosen by the parameter's declared type. Exactly one word is
// pushed on every path, because the position of a word decides which parameter receives it.
void AddArgument(TArguments& args, const bpType& type, const rapidjson::Value& settings, const char* key,
                 const TObjectList& links) {
    using namespace componentsettings;
    switch (type.kind) {
    case kTypeBool: args.words.push_back(ReadFlag(settings, key) ? 1 : 0); return;
    case kTypeInt:
    case kTypeChar:
    case kTypeLong:
    case kTypeEnum:
    // Widening through a signed type keeps the sign: -1 becomes a word with all bits set, so it
    // still reads as -1 at any narrower width.
    case kTypeByte: args.words.push_back(uint64_t(int64_t(ReadInt(settings, key)))); return;
    case kTypeFloat: {
        // The bits of the float are copied into the word, not its value converted. 1.0 gives
        // 0x3F800000 in the low half on a little-endian machine, with the upper half left zero.
        const float value = float(ReadNumber(settings, key));
        uint64_t word = 0;
        std::memcpy(&word, &value, sizeof(value));
        args.words.push_back(word);
        return;
    }
    case kTypeDouble: {
        const double value = ReadNumber(settings, key);
        uint64_t word = 0;
        std::memcpy(&word, &value, sizeof(value));
        args.words.push_back(word);
        return;
    }
    case kTypeString: {
        auto* text = new OrvekString{};
        MakeString(text, WideToUTF8(ReadString(settings, key)));
        args.strings.push_back(text);
        args.words.push_back(uint64_t(reinterpret_cast<uintptr_t>(text)));
        return;
    }
    case kTypeClass:
        if (StandsForGameObject(type.classDef)) {
            // The setting holds an index into the record's link list, not the object itself. The
            // wrapper's reference goes to the argument list, which releases it after the call.
            void* wrapper = GetScriptWrapper(LinkAt(links, ReadInt(settings, key)));
            args.objects.push_back(wrapper);
            args.words.push_back(uint64_t(reinterpret_cast<uintptr_t>(wrapper)));
            return;
        }
        break;
    case kTypeStruct: {
        const std::string name = type.classDef ? NameOfId(type.classDef->name) : "";
        if (name == "path") {
            auto* path = new OrvekWString{};
            const std::string text = WideToUTF8(ReadString(settings, key));
            // The path is built from a script string, so a short-lived one is made and cleaned up
            // at once. Only the finished path is kept for the constructor.
            OrvekString narrow{};
            MakeString(&narrow, text);
            PathInitText(path, &narrow);
            OrvekStringCleanUp(&narrow);
            args.paths.push_back(path);
            args.words.push_back(uint64_t(reinterpret_cast<uintptr_t>(path)));
            return;
        }
        if (name == "point") {
            const TPoint p = ReadPoint(settings, key);
            auto* point = new OrvekPoint{p.x, p.y};
            args.points.push_back(point);
            args.words.push_back(uint64_t(reinterpret_cast<uintptr_t>(point)));
            return;
        }
        break;
    }
    default: break;
    }
    // A type with no conversion still gets a zero word. Without it the arguments that follow would
    // each move one parameter forward.
    args.words.push_back(0);
}

struct TRenderArrays {
    const std::vector<std::wstring>* texts;
    const std::vector<int32_t>* numbers;
    ScriptArray* lines = nullptr;
    ScriptArray* widths = nullptr;
};

// Each array is stored in the record as soon as it exists. If a later step stops the script, the
// caller still finds what was made and can release it.
uint64_t MakeRenderArrays(void* data) {
    auto* m = static_cast<TRenderArrays*>(data);
    m->lines = NewScriptArray("string[]", int64_t(m->texts->size()), int64_t(sizeof(OrvekString)));
    for (size_t i = 0; i < m->texts->size(); ++i)
        MakeString(&m->lines->Elements<OrvekString>()[i], WideToUTF8((*m->texts)[i]));
    m->widths = NewScriptArray("int[]", int64_t(m->numbers->size()), 4);
    for (size_t i = 0; i < m->numbers->size(); ++i) m->widths->Elements<int32_t>()[i] = (*m->numbers)[i];
    return 1;
}

}  // namespace

// A call that stops the script leaves as the host's interface says, so that
// the game control drops the call or the tween instead of running it again.
void TOrvekScriptObjectHost::CallDelayed(TScriptObject* object) {
    if (!InvokeScriptCallable(object)) throw TScriptRuntimeError(LastRuntimeError());
}

// Scripts receive the value as a float, so a double loses precision beyond about seven digits
// here.
void TOrvekScriptObjectHost::CallWithValue(TScriptObject* object, double value) {
    if (!InvokeScriptCallableWithValue(object, float(value))) throw TScriptRuntimeError(LastRuntimeError());
}

// The result is written only when this returns true. The wrapper is released whether or not the
// hook ran through, since its reference was taken for this call alone.
bool TOrvekScriptObjectHost::CallActionPartHook(TScriptObject* hook, const TQulObjRef& part, bool& result) {
    if (!hook) return false;
    QulObj* wrapper = GetScriptWrapper(part);
    TObjectCall call{hook, 1, {uint64_t(reinterpret_cast<uintptr_t>(wrapper))}, 1, 0.0f, false};
    const bool ran = CallObject(call, result);
    ScriptObjectRelease(wrapper);
    return ran;
}

bool TOrvekScriptObjectHost::CallActionPlugin(TScriptObject* plugin, const TQulObjRef& activeObject,
                                              const TQulObjRef& part, bool& result) {
    if (!plugin) return false;
    QulObj* active = GetScriptWrapper(activeObject);
    QulObj* wrapper = GetScriptWrapper(part);
    // The word order is the order of the script's parameters: the active object first, then the
    // part.
    TObjectCall call{
        plugin, 1,    {uint64_t(reinterpret_cast<uintptr_t>(active)), uint64_t(reinterpret_cast<uintptr_t>(wrapper))},
        2,      0.0f, false};
    const bool ran = CallObject(call, result);
    ScriptObjectRelease(wrapper);
    ScriptObjectRelease(active);
    return ran;
}

// The return value says whether the part has a compiled function at all, and the result says
// whether its condition holds. With no function the result is left untouched, so the caller can
// decide the condition in another way.
bool TOrvekScriptObjectHost::EvaluateActionPartFunction(int32_t partId, bool& result) {
    FunctionDef* function = ActionPartFunction(partId);
    if (!function) return false;
    const uint64_t errors = RuntimeErrorCount();
    TPartCall call{function};
    const uint64_t answer = TrapCall(&RunPart, &call);
    // A failed condition does not hold.
    result = RuntimeErrorCount() == errors && (answer & 0xFF) != 0;
    return true;
}

// Runs the function and hands back its coroutine if it declares one. Null covers a missing
// function, a failed one and one of another return type. In the last case the function has already
// run, so null must not be taken as a reason to call it again.
TScriptObject* TOrvekScriptObjectHost::StartActionPartFunction(int32_t partId) {
    FunctionDef* function = ActionPartFunction(partId);
    if (!function) return nullptr;
    const uint64_t errors = RuntimeErrorCount();
    TPartCall call{function};
    const uint64_t answer = TrapCall(&RunPart, &call);
    if (RuntimeErrorCount() != errors) return nullptr;
    const bpType& result = function->returnType;
    // The declared return type is checked before the word is read as an address. For another type
    // the word may be a number or left-over bits.
    if (result.kind != kTypeClass || result.nameId != kNameCoroutineVoid) return nullptr;
    return reinterpret_cast<TScriptObject*>(uintptr_t(answer));
}

bool TOrvekScriptObjectHost::ResumeCoroutine(TScriptObject* coroutine) {
    // The method is found by name on the object's own class, as each coroutine may have a class of
    // its own. False covers a missing method, a runtime error and an answer of false, so the
    // caller sees all three as nothing more to resume.
    FunctionDef* resume = MethodNamed(ClassOfObject(coroutine), kNameResume);
    if (!resume || !resume->compiledCode) return false;
    const uint64_t errors = RuntimeErrorCount();
    const uint64_t answer = CallPtrU64(*resume, coroutine, 0);
    return RuntimeErrorCount() == errors && (answer & 0xFF) != 0;
}

void TOrvekScriptObjectHost::CallTextTextHook(TScriptObject* hook, const TQulObjRef& activeText) {
    if (!hook) return;
    QulObj* wrapper = GetScriptWrapper(activeText);
    // Text hooks are called through slot 0, while the action-part hook and the plugin use slot 1.
    // The answer is dropped, because this hook only changes the text it is given.
    TObjectCall call{hook, 0, {uint64_t(reinterpret_cast<uintptr_t>(wrapper))}, 1, 0.0f, false};
    bool ignored = false;
    CallObject(call, ignored);
    ScriptObjectRelease(wrapper);
}

bool TOrvekScriptObjectHost::CallTextRenderHook(TScriptObject* hook, const TQulObjRef& activeText,
                                                const std::vector<std::wstring>& lines,
                                                const std::vector<int32_t>& widths, TPoint& position, int32_t alignment,
                                                float alpha, bool& result) {
    if (!hook) return false;
    // The arrays are made before the call, under a recovery point of their
    // own: making them may stop the script.
    TRenderArrays made{&lines, &widths};
    const uint64_t errors = RuntimeErrorCount();
    TrapCall(&MakeRenderArrays, &made);
    if (RuntimeErrorCount() != errors || !made.lines || !made.widths) {
        ScriptObjectRelease(made.lines);
        ScriptObjectRelease(made.widths);
        return false;
    }
    QulObj* wrapper = GetScriptWrapper(activeText);
    // The hook gets the address of this copy and may move the point. The caller's position changes
    // only after a successful call, so a hook that fails halfway leaves the text where it was.
    OrvekPoint point{position.x, position.y};
    TObjectCall call{hook,
                     0,
                     {uint64_t(reinterpret_cast<uintptr_t>(wrapper)), uint64_t(reinterpret_cast<uintptr_t>(made.lines)),
                      uint64_t(reinterpret_cast<uintptr_t>(made.widths)), uint64_t(reinterpret_cast<uintptr_t>(&point)),
                      uint64_t(uint32_t(alignment))},
                     5,
                     alpha,
                     true};
    const bool ran = CallObject(call, result);
    ScriptObjectRelease(wrapper);
    ScriptObjectRelease(made.lines);
    ScriptObjectRelease(made.widths);
    if (ran) position = TPoint(point.x, point.y);
    return ran;
}

void TOrvekScriptObjectHost::RunDrawFunctions(int32_t position) { RunScriptDrawFunctions(position); }

TOrvekScriptObjectHost& OrvekScriptObjectHost() {
    // One host serves the whole program. Its fixed address also lets StopOrvekRuntime tell whether
    // the game control still uses this host or another one has taken its place.
    static TOrvekScriptObjectHost host;
    return host;
}

std::unique_ptr<TScriptBehaviour> CreateScriptBehaviour(const TQulObjRef& owner, const TQulObjRef& record,
                                                        uint32_t entity) {
    rapidjson::Document settings;
    if (!componentsettings::ParseSettings(record, settings)) return nullptr;
    const std::string name = WideToUTF8(componentsettings::ReadString(settings, "sh"));
    if (name.empty()) return nullptr;
    const NameId id = InternName(std::string_view(name));
    // The game's own classes are looked up first, so a game class hides a global one of the same
    // name.
    ClassDef* cls = GameClassTable().Lookup(id);
    if (!cls) cls = GlobalClassTable().Lookup(id);
    if (!cls || !cls->constructors || cls->constructors->members.empty()) return nullptr;
    FunctionDef* constructor = cls->constructors->members.front();
    if (!constructor || !orvekgen::CompiledCodeOf(constructor)) return nullptr;
    TObjectList links;
    record.GetLinkList(kComponentLinksField, 0, links);
    // Declared ahead of the call so that each later return releases the temporaries, failed
    // constructions included.
    TArguments args;
    void* self = GetScriptWrapper(owner);
    args.objects.push_back(self);
    args.words.push_back(uint64_t(reinterpret_cast<uintptr_t>(self)));
    // The declared parameters, without the receiver a constructor lists first.
    std::vector<bpParam*> declared;
    for (bpParam* parameter : constructor->parameters)
        if (parameter && parameter->name != kNameThis) declared.push_back(parameter);
    size_t first = 1;
    // The value 0xFFFFFFFF means that there is no entity. Otherwise the second declared parameter
    // takes the entity number instead of a setting: for parameters owner, id and speed with entity
    // 7 the words are the owner's wrapper, 7 and the speed setting. Without an entity, id is read
    // from the settings as well.
    if (entity != 0xFFFFFFFFu && declared.size() > 1) {
        args.words.push_back(uint64_t(entity));
        first = 2;
    }
    for (size_t i = first; i < declared.size(); ++i) {
        bpParam* parameter = declared[i];
        if (!parameter) continue;
        AddArgument(args, parameter->type, settings, NameOfId(parameter->name), links);
    }
    const uint64_t errors = RuntimeErrorCount();
    const uint64_t made = CallWithArgs(*constructor, int(args.words.size()), args.words.data());
    if (!made || RuntimeErrorCount() != errors) return nullptr;
    void* behaviour = reinterpret_cast<void*>(uintptr_t(made));
    std::unique_ptr<TScriptBehaviour> wrapped = WrapBehaviour(behaviour, KindOfClass(cls));
    // The wrapper took its own reference; the one made goes.
    ScriptObjectRelease(behaviour);
    return wrapped;
}

namespace {

std::unique_ptr<TGameScheduler>& GameSchedulerSlot() {
    // Owns the scheduler, while the script side is given a plain pointer to it. That pointer
    // therefore has to be cleared before this slot is reset.
    static std::unique_ptr<TGameScheduler> scheduler;
    return scheduler;
}

}  // namespace

// Without a game control the types and the factory are still set up, but there is neither a host
// nor a scheduler. The types come first, since the later steps lead to code that looks up classes.
void StartOrvekRuntime(TQuillmoran& dataSet) {
    RegisterBuiltinTypes(&dataSet);
    InstallClassGenerator();
    SetComponentBehaviourFactory([](const TQulObjRef& owner, const TQulObjRef& record, TEntity entity) {
        return CreateScriptBehaviour(owner, record, entity);
    });
    if (TGameControl* control = GetGameControl()) {
        control->SetScriptObjectHost(&OrvekScriptObjectHost());
        // Delayed calls and tweens of scripts go to the game control's lists.
        GameSchedulerSlot() = std::make_unique<TGameScheduler>(*control);
        SetScriptScheduler(GameSchedulerSlot().get());
    }
}

void StopOrvekRuntime(TQuillmoran* dataSet) {
    // The pointer is cleared before its scheduler is destroyed, and only if it is still this one.
    // The host below is withdrawn under the same condition.
    if (GameSchedulerSlot() && ScriptScheduler() == GameSchedulerSlot().get()) SetScriptScheduler(nullptr);
    GameSchedulerSlot().reset();
    if (TGameControl* control = GetGameControl())
        if (control->Actions().GetScriptObjectHost() == &OrvekScriptObjectHost()) control->SetScriptObjectHost(nullptr);
    SetComponentBehaviourFactory(nullptr);
    // Wrappers are script objects, so they go while the scripts and built-in types are still
    // there. The types are shut down last.
    if (dataSet) ReleaseCachedWrappers(*dataSet);
    ShutdownGameScripts();
    SetClassGenerator(nullptr);
    ShutdownBuiltinTypes();
}

}  // namespace orvekrt
