/*
 * Compiles a game's scripts into callable functions and keeps them until shutdown. Two kinds of
 * input meet in one batch: syntax trees stored with the game's block containers, and the text of
 * its script objects joined into one source. CompileGameScripts reads both, attaches event
 * functions to their classes, checks everything together, then generates code and runs static
 * initialisers. Action part code becomes static methods of a made-up class, found later by part id
 * through ActionPartFunction. The file's global lists own the definitions, and ShutdownGameScripts
 * empties them in an order that matters.
 */
#include "orvek/runtime/GameScripts.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/Table.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Bodies.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Declarations.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"
#include "orvek/treebuilder/CompileSource.h"

namespace orvekrt {

namespace {

// The value of ActionCommand.IfOrvek in GameBuiltins.cpp; the two must stay equal, or stored
// conditions would be compiled as void methods.
constexpr int32_t kIfOrvek = 171;
// Data-model ids (its own name header clashes with the script names).
constexpr int32_t kGameScriptLinksField = 651;
constexpr int32_t kScriptTypeField = 653;
constexpr int32_t kScriptScriptField = 652;
constexpr int32_t kBlockContainersTable = 40;

// The body belongs to the batch until MakeActionPartClass either hangs it on a method or, if that
// fails, deletes it.
struct TStoredPart {
    int32_t partId;
    bool condition;
    INode* body;
};

struct TBatch {
    std::vector<ClassDef*> classes;
    std::vector<EnumDef*> enums;
    std::vector<ExtensionDef*> extensions;
    std::vector<FunctionDef*> events;
    std::vector<TStoredPart> parts;
};

// What the game's batches made; they live until the runtime goes.
std::vector<ClassDef*> gClasses;
std::vector<EnumDef*> gEnums;
std::vector<ExtensionDef*> gExtensions;
// Borrowed pointers: the functions belong to the class held in gClasses, so this map is emptied
// before the classes are deleted.
std::unordered_map<int32_t, FunctionDef*> gPartFunctions;

void LogText(int level, const std::string& text) {
    if (LogLevel >= level) LogMessageUTF8Arg(level, L"%s", text.c_str());
}

// The scripts of the source that compiled last, for its runtime errors.
std::vector<TSourceScript> gSourceScripts;

// The scripts are one source to the compiler, so its lines count through
// all of them: an error's line is told in its own script too.
std::wstring ScriptPlace(int32_t line, const std::vector<TSourceScript>& scripts) {
    const TSourceScript* in = nullptr;
    for (const TSourceScript& script : scripts)
        if (script.firstLine <= line) in = &script;
    if (!in || line <= 0) return std::wstring();
    return Format(L"Orvek: line %d is line %d of the game script '%s'", line, line - in->firstLine + 1,
                  in->name.c_str());
}

std::string RuntimeErrorPlace(int32_t line) { return ToUTF8(ScriptPlace(line, gSourceScripts)); }

void LogScriptPlace(int level, const Diagnostic& d, const TokenVector* tokens,
                    const std::vector<TSourceScript>& scripts) {
    if (scripts.empty() || LogLevel < level) return;
    // A diagnostic without a line of its own takes that of its first token, provided the token
    // index is in range.
    int32_t line = d.line;
    if (line <= 0 && tokens && d.first >= 0 && size_t(d.first) < tokens->size())
        line = int32_t((*tokens)[size_t(d.first)]->getLine());
    const std::wstring place = ScriptPlace(line, scripts);
    if (!place.empty()) LogMessage(level, L"%s", place.c_str());
}

// The batch's errors: those met while checking the game's source read as
// its syntax errors do, with the line and a marker under the failing part;
// the stored code's have no text to show.
void LogCheckErrors(const std::vector<Diagnostic>& diagnostics, const std::vector<ClassDef*>& sourceClasses,
                    const std::vector<FunctionDef*>& events, const TokenVector* tokens, const std::string& source,
                    const std::vector<TSourceScript>& scripts) {
    if (LogLevel < 0) return;
    for (const Diagnostic& d : diagnostics) {
        // An event function may have been attached to a class from the source, yet it came from
        // stored code. Testing the class alone would look up its errors in tokens it never had, so
        // such functions are excluded as well.
        const bool inSource = tokens &&
                              std::find(sourceClasses.begin(), sourceClasses.end(), d.cls) != sourceClasses.end() &&
                              std::find(events.begin(), events.end(), d.function) == events.end();
        if (!inSource) {
            LogText(0, d.message);
            continue;
        }
        for (const std::string& report : DiagnosticReports({d}, *tokens, source)) LogText(0, report);
        LogScriptPlace(0, d, tokens, scripts);
    }
}

// Sorts the nodes of one block container into the batch by kind. Containers whose text doesn't
// begin with '#' hold no stored code and are skipped silently; a failure to decode is logged with
// the container's id, and the rest of the batch carries on.
void ReadStoredCode(const TQulObjRef& object, TBatch& batch) {
    const char* text = object.GetRawString(kBlockContainerCodeField).CStr();
    if (text[0] != '#') return;
    std::string unit, reason;
    if (!DecodeStoredCode(text, unit, &reason)) {
        // Keeps a reason that already has the usual wording and replaces any other, so the log
        // always contains the same phrase.
        if (reason.find("decompressing code failed") == std::string::npos) reason = "decompressing code failed";
        LogText(0, reason + " (block container " + std::to_string(object.GetObjectKey().id) + ")");
        return;
    }
    std::vector<INode*> nodes;
    const std::wstring name = L"stored code of block container " + std::to_wstring(object.GetObjectKey().id);
    if (!ReadAstUnit(unit, name, nodes)) return;
    const TQulObjRef part = object.GetParent();
    for (INode* node : nodes) {
        if (!node) continue;
        switch (node->kind) {
        case kNodeClassDef: batch.classes.push_back(static_cast<ClassDef*>(node)); break;
        case kNodeEnumDef: batch.enums.push_back(static_cast<EnumDef*>(node)); break;
        case kNodeExtensionDef: batch.extensions.push_back(static_cast<ExtensionDef*>(node)); break;
        case kNodeFunctionDef: batch.events.push_back(static_cast<FunctionDef*>(node)); break;
        case kNodeBlock:
            // A loose block is an action part's code. It is filed under the id of the container's
            // parent, and the parent's command decides whether it will return a bool.
            batch.parts.push_back({part.GetObjectKey().id, part.GetInt(kActionPartCommandField) == kIfOrvek, node});
            break;
        default: delete node; break;
        }
    }
}

// Parses a text of declarations into the batch's own result; false (logged
// by the parser) when it has syntax errors.
bool ParseInto(const std::string& text, const std::wstring& name, CompileResult& result) {
    OrvekCompileContext context;
    return CompileSourceText(text, name, context, result) && context.diagnostics.empty();
}

// The class of the stored action parts: one static method per part, in the
// order the parts were read, with the stored body.
ClassDef* MakeActionPartClass(std::vector<TStoredPart>& parts) {
    // Empty methods are parsed first and given their stored bodies afterwards. A condition with
    // part id 12 becomes "static bool __ap12() { }", any other part "static void __ap12() { }".
    std::string text = "class __ActionPartsOQ {\n";
    for (const TStoredPart& part : parts) {
        text += part.condition ? "static bool __ap" : "static void __ap";
        text += std::to_string(part.partId);
        text += "() { }\n";
    }
    text += "}\n";
    CompileResult result;
    if (!ParseInto(text, L"action parts", result) || result.classes.size() != 1) {
        result.DeleteAll();
        // The bodies were not handed to any method yet, so they have to be freed here.
        for (TStoredPart& part : parts) delete part.body;
        return nullptr;
    }
    ClassDef* cls = result.classes.front();
    // Detaches the class from the result, which would otherwise still list it as its own.
    result.ReleaseLists();
    size_t at = 0;
    for (FunctionDef* method : cls->methods) {
        // Methods and parts are paired by order alone. The counter moves only when a method is
        // filled, so a null entry doesn't shift the pairs that follow.
        if (!method || at >= parts.size()) continue;
        // The parsed empty body is replaced, so it is freed before the stored one takes its place.
        delete method->body;
        method->body = parts[at].body;
        gPartFunctions[parts[at].partId] = method;
        ++at;
    }
    return cls;
}

// The batch comes first because its classes aren't in the tables yet when events are attached;
// then the game's classes, then the global ones.
ClassDef* FindClass(NameId name, const std::vector<ClassDef*>& batch) {
    for (ClassDef* cls : batch)
        if (cls && cls->name == name) return cls;
    if (ClassDef* cls = GameClassTable().Lookup(name)) return cls;
    return GlobalClassTable().Lookup(name);
}

// Looks through the base classes too, so an inherited method or property of the same name also
// counts.
bool HasMemberNamed(const ClassDef* cls, NameId name) {
    for (; cls; cls = cls->baseClass) {
        for (const FunctionDef* f : cls->methods)
            if (f && f->name == name) return true;
        for (const FieldDef* p : cls->properties)
            if (p && p->name == name) return true;
    }
    return false;
}

// An event function joins the class it takes first as a virtual method; its
// raiser calls it on every behaviour of that class.
void AttachEvent(FunctionDef* event, std::vector<ClassDef*>& batch) {
    ClassDef* owner = event->parameters.empty() || !event->parameters[0]
                          ? nullptr
                          : FindClass(event->parameters[0]->type.nameId, batch);
    // The event is dropped when its first parameter names no known class, when that class is
    // native, or when the name is already taken there. Of two events with the same name for one
    // class, the first one read is therefore kept.
    if (!owner || owner->isNative || HasMemberNamed(owner, event->name)) {
        delete event;
        return;
    }
    const std::string ownerName = NameOfId(owner->name);
    const std::string name = NameOfId(event->name);
    std::string parameters, arguments;
    // Starts at 1 because the first parameter is the receiver, which the raiser supplies itself.
    for (size_t i = 1; i < event->parameters.size(); ++i) {
        if (!event->parameters[i]) continue;
        if (!parameters.empty()) parameters += ", ", arguments += ", ";
        parameters += event->parameters[i]->PrintSource(0);
        arguments += NameOfId(event->parameters[i]->name);
    }
    // The first parameter stays: as a method's first it is its receiver, and
    // the body names the behaviour by it.
    event->owner = owner;
    event->virtualKind = 1;
    event->isStatic = false;
    owner->methods.push_back(event);

    // For an event OnHit(Enemy e, int n) the raiser reads "static void RaiseOnHit(int n)". It
    // walks the behaviours with a closure capturing [n] and calls x.OnHit(n) on each that is an
    // Enemy. With no further parameters the capture list is left out entirely.
    const std::string captures = arguments.empty() ? "" : "[" + arguments + "] ";
    const std::string text = "class __Raise { static void Raise" + name + "(" + parameters +
                             ") { ObjectBehaviour.GetBehaviours(" + captures + "(ObjectBehaviour b) { if (b is " +
                             ownerName + " x) { x." + name + "(" + arguments + "); } }); } }";
    CompileResult result;
    if (!ParseInto(text, L"event raiser", result) || result.classes.size() != 1 ||
        result.classes.front()->methods.empty()) {
        result.DeleteAll();
        return;
    }
    ClassDef* holder = result.classes.front();
    FunctionDef* raiser = holder->methods.front();
    // The raiser is taken out of its temporary holder before DeleteAll, which would otherwise
    // delete it along with the class. Its owner is then the event's class, so scripts call it as a
    // static of that class.
    holder->methods.clear();
    raiser->owner = owner;
    owner->methods.push_back(raiser);
    result.DeleteAll();
}

}  // namespace

void CompileGameScripts(const TObjectList& objects, const std::string& source,
                        const std::vector<TSourceScript>& scripts) {
    if (objects.empty() && source.empty()) return;
    TBatch batch;
    // All containers are read before anything is attached or declared, so stored code can refer to
    // classes from any other container whatever the order.
    for (const TQulObjRef& object : objects)
        if (!object.IsEmpty()) ReadStoredCode(object, batch);
    if (!batch.parts.empty())
        if (ClassDef* parts = MakeActionPartClass(batch.parts)) batch.classes.push_back(parts);

    const auto started = std::chrono::steady_clock::now();
    size_t units = 0;
    for (const TQulObjRef& object : objects) units += !object.IsEmpty();
    std::vector<EnumDef*> sourceEnums;
    std::vector<ExtensionDef*> sourceExtensions;
    std::vector<ClassDef*> sourceClasses;
    // The source's tokens place its errors on their lines.
    const TokenVector* sourceTokens = nullptr;
    if (!source.empty()) {
        ++units;
        OrvekCompileContext parsing;
        CompileResult result = CompileSource(source, parsing);
        for (const Diagnostic& d : parsing.diagnostics)
            if (d.severity == 1) LogScriptPlace(2, d, result.tokens, scripts);
        // One diagnostic of any severity keeps the whole source out of the batch, while the stored
        // code goes on without it.
        if (parsing.diagnostics.empty()) {
            batch.classes.insert(batch.classes.end(), result.classes.begin(), result.classes.end());
            sourceClasses = result.classes;
            sourceEnums = result.enums;
            sourceExtensions = result.extensions;
        }
        // The tokens are needed for error places and line numbers long after the result is gone;
        // they are released near the end of this function.
        sourceTokens = result.tokens;
        result.ReleaseLists();
    }
    // Done after the source is parsed, so an event can join a class written there, and before the
    // declarations, so that the added methods are declared and checked like the class's own.
    for (FunctionDef* event : batch.events) AttachEvent(event, batch.classes);

    // Entered before checking starts, so that lookups by name find the batch's classes. An older
    // class of the same name is replaced in the table but not deleted; gClasses still holds it.
    for (ClassDef* cls : batch.classes) GameClassTable().GetOrInsert(cls->name) = cls;
    for (EnumDef* e : batch.enums) SystemEnumTable().GetOrInsert(e->name) = e;

    OrvekCompileContext context;
    std::vector<EnumDef*> enums = batch.enums;
    enums.insert(enums.end(), sourceEnums.begin(), sourceEnums.end());
    std::vector<ExtensionDef*> extensions = batch.extensions;
    extensions.insert(extensions.end(), sourceExtensions.begin(), sourceExtensions.end());
    // Everything is declared before any body is checked, because a body may use members of a class
    // that comes later in the lists.
    DeclareUnits(context, batch.classes, enums, extensions);
    context.phase = 1;
    CheckBodies(context, batch.classes, extensions);
    ResolvePendingClasses(context);
    // Checking can bring about classes that no input contained. Those not in the batch are
    // collected here, to be generated with the rest and kept in gClasses for deletion.
    std::vector<ClassDef*> made;
    context.unitClasses.ForEach([&](const int16_t&, ClassDef*& cls) {
        if (cls && std::find(batch.classes.begin(), batch.classes.end(), cls) == batch.classes.end())
            made.push_back(cls);
    });
    context.madeClasses.clear();

    // A single error stops code generation for the whole batch. The part map is cleared as well,
    // so ActionPartFunction answers null for every part.
    if (!context.diagnostics.empty()) {
        LogCheckErrors(context.diagnostics, sourceClasses, batch.events, sourceTokens, source, scripts);
        gPartFunctions.clear();
    } else if (TClassGenerator generate = ClassGenerator()) {
        // The stored code has no text: only the source's classes have lines.
        const orvekgen::TUnitLines lines(sourceClasses, sourceTokens);
        // Set before any code runs, because the static initialisers below can already raise
        // runtime errors that need a place.
        gSourceScripts = scripts;
        SetSourcePlaceTeller(&RuntimeErrorPlace);
        // A class that still has template parameters has no concrete types to generate code for,
        // so it is passed over here and among the made classes.
        for (ClassDef* cls : batch.classes)
            if (cls->templateParameters.empty()) generate(cls, nullptr);
        for (ClassDef* cls : made)
            if (cls->templateParameters.empty()) generate(cls, nullptr);
        // Collected first and handled afterwards, so that neither generation nor an initialiser
        // runs while the class table is being walked.
        std::vector<ClassDef*> system;
        GlobalClassTable().ForEach([&](const int16_t&, ClassDef*& cls) {
            if (cls && cls->staticInitializer && !StaticInitializerRan(cls)) system.push_back(cls);
        });
        for (ClassDef* cls : system) {
            generate(cls, nullptr);
            RunStaticInitializer(cls);
        }
        // The batch's initialisers wait until all its classes, the made ones and the system
        // classes have code, since an initialiser may call into any of them.
        for (ClassDef* cls : batch.classes)
            if (cls->staticInitializer && cls->staticInitializer->compiledCode && !StaticInitializerRan(cls))
                RunStaticInitializer(cls);
        SortFunctionAddressTable();
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        if (LogLevel > 1) LogMessage(2, L"Orvek: %d units compiled in %d ms", int32_t(units), int32_t(spent.count()));
    }
    // Errors and generated line numbers have both been dealt with by now, so nothing below reads
    // the tokens.
    if (sourceTokens) ReleaseTokenVector(sourceTokens);
    // The lists take over the definitions even when the check failed, so that ShutdownGameScripts
    // frees them in either case.
    gClasses.insert(gClasses.end(), batch.classes.begin(), batch.classes.end());
    gClasses.insert(gClasses.end(), made.begin(), made.end());
    gEnums.insert(gEnums.end(), enums.begin(), enums.end());
    gExtensions.insert(gExtensions.end(), extensions.begin(), extensions.end());
}

void ShutdownGameScripts() {
    gPartFunctions.clear();
    // Every finaliser runs before any class goes: the statics let go of what
    // they hold, and one finaliser may still reach another class's statics.
    for (ClassDef* cls : gClasses)
        if (cls && cls->staticFinalizer && cls->staticFinalizer->compiledCode) CallStatic(*cls->staticFinalizer);
    // The slot is cleared only if it still points to this very class; a later batch may have put
    // another class of the same name there.
    for (ClassDef* cls : gClasses)
        if (GameClassTable().Lookup(cls->name) == cls) GameClassTable().GetOrInsert(cls->name) = nullptr;
    for (EnumDef* e : gEnums)
        if (SystemEnumTable().Lookup(e->name) == e) SystemEnumTable().GetOrInsert(e->name) = nullptr;
    // An extension's methods sit in the member tables of the classes it
    // extends, shared classes among them, which outlive the game: they leave
    // those tables before they go, or the next compile finds them freed.
    for (ExtensionDef* e : gExtensions)
        if (e) e->WithdrawMembers();
    for (ExtensionDef* e : gExtensions) delete e;
    for (EnumDef* e : gEnums) delete e;
    for (ClassDef* cls : gClasses) delete cls;
    gExtensions.clear();
    gEnums.clear();
    gClasses.clear();
    // Held-back repeats are written out while the place teller and the script list are still there
    // to be asked.
    FlushRepeatedRuntimeErrors();
    SetSourcePlaceTeller(nullptr);
    gSourceScripts.clear();
}

// Joins the game's Orvek scripts in link order and, if asked, records the line at which each
// begins, which is what ScriptPlace counts from.
std::string GameOrvekSource(const TQulObjRef& game, std::vector<TSourceScript>* places) {
    TObjectList scripts;
    game.GetLinkList(kGameScriptLinksField, 0, scripts);
    std::string source;
    int32_t line = 1;
    for (const TQulObjRef& script : scripts) {
        if (script.IsEmpty() || script.GetInt(kScriptTypeField) != kScriptTypeOrvek) continue;
        std::string text = WideToUTF8(script.GetString(kScriptScriptField));
        // Stored line breaks become real ones before lines are counted, or every later line number
        // would be off. The search resumes just after the inserted newline.
        for (size_t at = text.find("<br/>"); at != std::string::npos; at = text.find("<br/>", at + 1))
            text.replace(at, 5, "\n");
        if (places) places->push_back({line, UTF8ToWide(script.GetName().CStr())});
        line += int32_t(std::count(text.begin(), text.end(), '\n')) + 1;
        source += text;
        source += '\n';
    }
    return source;
}

TObjectList GameCodeObjects(const TQulObjRef& game) {
    TObjectList objects;
    TQuillmoran* dataSet = game.GetDataSet();
    if (dataSet) dataSet->GetTableObjects(kBlockContainersTable, objects, false);
    return objects;
}

// Null for an unknown part and also for one whose function has no compiled code, so a caller may
// run whatever it gets.
FunctionDef* ActionPartFunction(int32_t partId) {
    auto found = gPartFunctions.find(partId);
    if (found == gPartFunctions.end() || !found->second || !found->second->compiledCode) return nullptr;
    return found->second;
}

// The counterpart of ReadStoredCode for a single action part: statements are parsed as a bare
// block, written as a syntax tree unit and encoded as text. Only the syntax is checked here; names
// and types are looked at when the game's batch is compiled. Failure gives an empty text, with the
// reason in error if the caller passed one.
std::string StoreActionPartCode(const std::string& statements, std::string* error) {
    CompileResult result;
    OrvekCompileContext context;
    if (!CompileSourceText(statements, L"action part", context, result, EOrvekEntryRule::BlockEof) || !result.block) {
        if (error) *error = "the statements do not parse";
        result.DeleteAll();
        return std::string();
    }
    std::string unit;
    const bool written = WriteAstUnit({result.block}, unit, error);
    // The unit is a finished copy in text form by now, so the tree can go whether or not writing
    // it succeeded.
    result.DeleteAll();
    return written ? EncodeStoredCode(unit) : std::string();
}

}  // namespace orvekrt
