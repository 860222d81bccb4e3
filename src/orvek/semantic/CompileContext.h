#pragma once
// The state of one compile and checking run: phase, stacks, the unit class and
// enum tables, scope levels and the diagnostics every check reports into.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "orvek/semantic/HashMaps.h"
#include "orvek/semantic/Names.h"

class INode;
class ClassDef;
class FunctionDef;
class EnumDef;
class bpType;
class FunctionNode;
using NodeListView = std::vector<INode*>;

struct Diagnostic {
    std::string message;   // UTF-8
    int32_t severity = 1;  // 1 error, 0 warning
    int32_t first = 0;
    int32_t last = 0;
    // The 1-based source line of a syntax error, which a lexer error or a
    // refused nesting knows without a token of its own; 0 when unknown.
    int32_t line = 0;
    // What was being checked (not owned; for telling apart the units of a
    // batch while the compile lasts): the outermost class on the class stack
    // and the innermost function definition on the statement stack.
    const ClassDef* cls = nullptr;
    const INode* function = nullptr;
};

struct LocalBinding {
    const bpType* type = nullptr;
    INode* owner = nullptr;
    int32_t slot = -1;
};

// Expressions nested deeper than this (an operator chain is as deep as it is
// long) are refused with "expression is nested too deeply" rather than
// checked, so checking never runs out of stack.
constexpr int32_t kMaxCheckDepth = 1000;

// Template instances declared inside the declaration of another instance
// nest at most this deep; deeper ones are refused with "template
// instantiation is nested too deeply".
constexpr int32_t kMaxInstantiationDepth = 64;
// Nor may one run make more instances than this: instances that each name
// two bigger ones (class A<T> { A<A<T>> x; A<B<T>> y; }) grow in number,
// not only in depth. Further ones are refused with "too many template
// instances".
constexpr int32_t kMaxTemplateInstances = 2048;

class OrvekCompileContext;
// One level of nesting for the lifetime of the object; entered() is false
// when the bound was passed (and reported).
class NestingLevel {
public:
    NestingLevel(OrvekCompileContext& context, const INode* node);
    ~NestingLevel();
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool entered() const { return entered_; }

private:
    OrvekCompileContext& context_;
    bool entered_;
};

class OrvekCompileContext {
public:
    int32_t phase = 0;
    std::vector<std::vector<INode*>> callArguments;
    std::vector<ClassDef*> classStack;
    std::vector<Diagnostic> diagnostics;
    THashMap<int16_t, ClassDef*> unitClasses;
    THashMap<int16_t, EnumDef*> unitEnums;
    std::vector<THashMap<int16_t, INode*>*> symbolTables;
    std::vector<THashMap<int16_t, LocalBinding>*> localTables;
    std::vector<bool> barriers;
    const bpType* expectedType = nullptr;
    std::vector<const bpType*> expectedTypes;
    uint8_t globalRegistration = 0;
    std::vector<INode*> statementStack;
    // Token ranges (first, last; -1 for none), kept as values: a context
    // outlives the trees it checked.
    struct Place {
        int32_t first = -1;
        int32_t last = -1;
        bool known() const { return first >= 0; }
    };
    // While a library template's instance is checked: where the author's
    // node that made it stands, where its diagnostics are reported (the
    // library's own lines mean nothing in the author's source).
    Place instanceSite;
    // Where the node whose check began last stands.
    Place lastPlaced;
    // Where to report a library instance made now: at the node given, else
    // at the node whose check began last; nowhere (not known) when the
    // template is the run's own or a site is set already.
    Place LibraryInstanceSite(const ClassDef* templateClass, const INode* node) const;
    // Classes this run made for unitClasses (array classes of unit types);
    // freed with the run.
    std::vector<ClassDef*> madeClasses;
    // Type resolutions that answered false without adding a diagnostic; a
    // sound run keeps it at 0 (the corpus tests check it).
    int32_t silentFailures = 0;
    // Classes whose declaration waits for their base class's to finish
    // (waiting class, base), because the base was reached while being declared.
    std::vector<std::pair<ClassDef*, ClassDef*>> pendingDeclarations;
    // Nesting of the expression checks under way; see kMaxCheckDepth.
    int32_t checkDepth = 0;
    // Instances being declared inside one another; see kMaxInstantiationDepth.
    int32_t instantiationDepth = 0;
    // Template instances this run made; see kMaxTemplateInstances.
    int32_t instancesMade = 0;
    // Members of shared classes made for this run alone, each owned by a
    // class of the run: instances of generic methods for the run's own types
    // (see GenericMethodInstance) and copies of the run's extension methods
    // of a library template into its shared instances. Found by FindRunMember.
    struct RunMember {
        const ClassDef* owner;
        NameId name;
        INode* member;
    };
    std::vector<RunMember> runMembers;
    // Classes generated for closures and coroutines so far; numbers their names.
    int32_t generatedClasses = 0;
    // Generic method instances of shared classes being checked for this
    // run's own types: what they make belongs to the run.
    int32_t runInstanceDepth = 0;

    OrvekCompileContext();
    ~OrvekCompileContext();
    OrvekCompileContext(const OrvekCompileContext&) = delete;
    OrvekCompileContext& operator=(const OrvekCompileContext&) = delete;

    // An error (severity 1) at the node's range; without a node at 0, 0.
    void Error(const INode* node, const std::string& message);
    // A warning (severity 0) at the node's range.
    void AddDiagnostic(const INode* node, const std::string& message);
    // Records in d what was being checked when it was made.
    void NoteWhere(Diagnostic& d) const;
    // Moves a diagnostic raised inside a library instance to its site.
    void ReportAtSite(Diagnostic& d) const;
    size_t ErrorCount() const;

    void PushScope(bool barrier);
    void PopScope();
    void DefineSymbol(INode* node, NameId name);
    void DefineLocal(INode* node, const bpType* type, int32_t slot, NameId name);
    LocalBinding& DefineLoopVariable(const bpType* type, INode* owner, NameId name);
    void PushExpectedType(const bpType* type);
    void PopExpectedType();
    // A class made for the code being checked (a closure's scope, a
    // coroutine's state machine) must live as long as that code: for the
    // whole process when the code belongs to a class the process keeps (a
    // shared instance's method, kept for later runs), else with this run.
    bool MakesSharedClasses() const;
    // A fresh name for such a class: shared ones are numbered across runs, so
    // that a later run's own classes never take their names.
    std::string MadeClassName(const char* prefix);
    // The outermost class being checked that belongs to this run, not to
    // the process; null when there is none.
    ClassDef* RunClass() const;
    // The member of the shared class that this run made for itself under the
    // name, or null.
    INode* FindRunMember(const ClassDef* owner, NameId name) const;
    // Registers the class where MakesSharedClasses says; DropMadeClass undoes it.
    void EnterMadeClass(ClassDef* cls);
    void DropMadeClass(ClassDef* cls);
    // Appends a closure to the current class's list, where class code generation finds it.
    void AddClosure(FunctionNode* closure);
    // Enters one level of expression nesting; false, after reporting it, when
    // the bound is passed. Every true answer is matched by LeaveNesting.
    bool EnterNesting(const INode* node);
    void LeaveNesting() { --checkDepth; }
    INode* FindBreakTarget(INode* node);
    INode* FindContinueTarget(INode* node);

    // Resolves a copy of a type that was resolved, and reported, where it was
    // declared: a failure answers false without repeating the report.
    bool ResolveAgain(bpType& type, const INode* node);
    // Checks or infers the type a return yields against the innermost closure or function.
    // An element return (a yield, or a return without a value) of a function
    // declared to answer a coroutine or an enumerable gives one element.
    bool CheckReturn(INode* node, const bpType& type, bool elementReturn);
    // Whether a value of the actual type may stand where the expected type is wanted.
    bool CheckConversion(const bpType* expected, const bpType* actual, const INode* node, bool quiet);
    // The call of a value of a function kind with these arguments.
    bool CheckCall(const bpType& function, const NodeListView& arguments, const INode* node, bool quiet);
};

// Pushes an expected type (null for none) for the lifetime of the object.
class ExpectedTypeEntry {
public:
    ExpectedTypeEntry(OrvekCompileContext& context, const bpType* type) : context_(context) {
        context_.PushExpectedType(type);
    }
    ~ExpectedTypeEntry() { context_.PopExpectedType(); }
    ExpectedTypeEntry(const ExpectedTypeEntry&) = delete;
    ExpectedTypeEntry& operator=(const ExpectedTypeEntry&) = delete;

private:
    OrvekCompileContext& context_;
};
