/*
 * Holds what the tree checks share during a run and answers their questions about where they are.
 * Checks push classes, statements, scopes and expected types on the way in and pop them on the way
 * out, so the pairs must match. Definitions go into the innermost scope, while returns, breaks and
 * continues search the statement stack from its top. A message is stored first, then moved to the
 * instance site if one is set, then marked with the class and function being checked. The class
 * stack also decides whether a generated class goes to the global table or stays with the run.
 */
#include "orvek/semantic/CompileContext.h"

#include <algorithm>
#include <cstdio>

#include "base/Utf8.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

OrvekCompileContext::OrvekCompileContext() = default;

OrvekCompileContext::~OrvekCompileContext() {
    while (!symbolTables.empty()) PopScope();
    // Classes entered in the global table are not in this list and so outlive the context.
    for (ClassDef* cls : madeClasses) delete cls;
}

bool OrvekCompileContext::MakesSharedClasses() const {
    if (globalRegistration || runInstanceDepth > 0 || classStack.empty() || !classStack.back()) return false;
    ClassDef* current = classStack.back();
    // Pointers are compared, not just names: a run's class that shares its name with one in the
    // global table still counts as the run's own.
    return GlobalClassTable().Lookup(current->name) == current;
}

ClassDef* OrvekCompileContext::RunClass() const {
    for (ClassDef* checked : classStack)
        if (checked && GlobalClassTable().Lookup(checked->name) != checked) return checked;
    return nullptr;
}

INode* OrvekCompileContext::FindRunMember(const ClassDef* owner, NameId name) const {
    for (const RunMember& made : runMembers)
        if (made.owner == owner && made.name == name) return made.member;
    return nullptr;
}

// The shared counter lasts as long as the process, the other starts at 0 in each context. Numbers
// are hexadecimal: for "ScopeNode" a counter of 26 gives "ScopeNode1a", or "ScopeNodes1a" when
// shared. As "s" is no hexadecimal digit, the two series can't meet.
std::string OrvekCompileContext::MadeClassName(const char* prefix) {
    static uint32_t sharedClasses = 0;
    char number[24];
    if (MakesSharedClasses())
        std::snprintf(number, sizeof number, "s%x", sharedClasses++);
    else
        std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(generatedClasses++));
    return std::string(prefix) + number;
}

// Asks MakesSharedClasses anew, so the class stack must stand as it did when the name was made, or
// a name of one series lands in the other table.
void OrvekCompileContext::EnterMadeClass(ClassDef* cls) {
    if (MakesSharedClasses()) {
        GlobalClassTable().GetOrInsert(cls->name) = cls;
        return;
    }
    unitClasses.GetOrInsert(cls->name) = cls;
    madeClasses.push_back(cls);
}

// Only unlinks the class and does not delete it; the destructor will no longer free it either.
void OrvekCompileContext::DropMadeClass(ClassDef* cls) {
    if (GlobalClassTable().Lookup(cls->name) == cls) GlobalClassTable().Remove(cls->name);
    unitClasses.Remove(cls->name);
    madeClasses.erase(std::remove(madeClasses.begin(), madeClasses.end(), cls), madeClasses.end());
}

namespace {

Diagnostic At(const INode* node, const std::string& message, int32_t severity) {
    Diagnostic d;
    d.message = message;
    d.severity = severity;
    if (node) {
        d.first = node->range.start;
        d.last = node->range.stop;
    }
    return d;
}

}  // namespace

void OrvekCompileContext::Error(const INode* node, const std::string& message) {
    diagnostics.push_back(At(node, message, 1));
    ReportAtSite(diagnostics.back());
    NoteWhere(diagnostics.back());
}

void OrvekCompileContext::AddDiagnostic(const INode* node, const std::string& message) {
    diagnostics.push_back(At(node, message, 0));
    ReportAtSite(diagnostics.back());
    NoteWhere(diagnostics.back());
}

void OrvekCompileContext::ReportAtSite(Diagnostic& d) const {
    if (!instanceSite.known()) return;
    d.first = instanceSite.first;
    d.last = instanceSite.last;
}

OrvekCompileContext::Place OrvekCompileContext::LibraryInstanceSite(const ClassDef* templateClass,
                                                                    const INode* node) const {
    if (instanceSite.known() || globalRegistration || !templateClass ||
        unitClasses.Lookup(templateClass->name) == templateClass)
        return {};
    // A node without a place of its own has a negative start; the place EnterNesting noted last
    // stands in for it.
    if (node && node->range.start >= 0) return {node->range.start, node->range.stop};
    return lastPlaced;
}

void OrvekCompileContext::NoteWhere(Diagnostic& d) const {
    d.cls = classStack.empty() ? nullptr : classStack.front();
    // Closures on the stack are passed over, so a message from inside one names the function
    // definition around it.
    for (size_t i = statementStack.size(); i-- > 0;)
        if (statementStack[i] && statementStack[i]->kind == kNodeFunctionDef) {
            d.function = statementStack[i];
            break;
        }
}

size_t OrvekCompileContext::ErrorCount() const {
    size_t n = 0;
    for (const Diagnostic& d : diagnostics) n += d.severity == 1;
    return n;
}

// A block declares a few names: a scope's tables are made and cleared for
// every block compiled, so they stay small.
constexpr int kScopeBuckets = 16;

// The three stacks grow and shrink together, which lets PopScope test just one of them for being
// empty.
void OrvekCompileContext::PushScope(bool barrier) {
    symbolTables.push_back(new THashMap<int16_t, INode*>(kScopeBuckets));
    localTables.push_back(new THashMap<int16_t, LocalBinding>(kScopeBuckets));
    barriers.push_back(barrier);
}

void OrvekCompileContext::PopScope() {
    if (symbolTables.empty()) return;
    delete symbolTables.back();
    symbolTables.pop_back();
    delete localTables.back();
    localTables.pop_back();
    barriers.pop_back();
}

// Defining the same node again is accepted; a different node under the name is reported and the
// first one stays. Only the innermost table is looked at, so an inner scope may hide an outer
// name.
void OrvekCompileContext::DefineSymbol(INode* node, NameId name) {
    if (symbolTables.empty()) return;
    INode*& entry = symbolTables.back()->GetOrInsert(name);
    if (entry && entry != node) {
        Error(node, WideToUTF8(FormatName(L"%s already defined", NameOfId(name))));
        return;
    }
    entry = node;
}

// Any repeated name is an error here, even for the same node. The node serves only to place that
// error: the binding's owner stays null.
void OrvekCompileContext::DefineLocal(INode* node, const bpType* type, int32_t slot, NameId name) {
    if (localTables.empty()) return;
    auto* table = localTables.back();
    if (table->Contains(name)) {
        Error(node, WideToUTF8(FormatName(L"%s already defined", NameOfId(name))));
        return;
    }
    table->GetOrInsert(name) = LocalBinding{type, nullptr, slot};
}

// Tested before counting, so 1000 levels are let in and the next is refused without being counted.
// Inside a library instance lastPlaced is left alone, so it keeps pointing into the author's
// source.
bool OrvekCompileContext::EnterNesting(const INode* node) {
    if (checkDepth >= kMaxCheckDepth) {
        Error(node, "expression is nested too deeply");
        return false;
    }
    ++checkDepth;
    if (node && node->range.start >= 0 && !instanceSite.known()) lastPlaced = {node->range.start, node->range.stop};
    return true;
}

// On failure the list is cut back to its old length, which drops whatever the attempt reported; on
// success its messages stay.
bool OrvekCompileContext::ResolveAgain(bpType& type, const INode* node) {
    const size_t before = diagnostics.size();
    if (type.Resolve(*this, node)) return true;
    diagnostics.resize(before);
    return false;
}

NestingLevel::NestingLevel(OrvekCompileContext& context, const INode* node)
    : context_(context),
      entered_(context.EnterNesting(node)) {}

NestingLevel::~NestingLevel() {
    // A refused level was not counted, so leaving it would take away a level that is still open.
    if (entered_) context_.LeaveNesting();
}

// If the innermost scope already has the name, that binding is returned as it is and the given
// type and owner are ignored. The reference points into the scope's table and ends with PopScope.
LocalBinding& OrvekCompileContext::DefineLoopVariable(const bpType* type, INode* owner, NameId name) {
    if (localTables.empty()) PushScope(false);
    auto* table = localTables.back();
    auto it = table->Find(name);
    if (it != table->end()) return it.GetValue();
    LocalBinding& entry = table->GetOrInsert(name);
    entry = LocalBinding{type, owner, 0};
    return entry;
}

// Null is pushed like any other entry and hides the type below it; popping it brings that type
// back into expectedType.
void OrvekCompileContext::PushExpectedType(const bpType* type) {
    expectedTypes.push_back(type);
    expectedType = type;
}

void OrvekCompileContext::PopExpectedType() {
    if (!expectedTypes.empty()) expectedTypes.pop_back();
    expectedType = expectedTypes.empty() ? nullptr : expectedTypes.back();
}

void OrvekCompileContext::AddClosure(FunctionNode* closure) {
    if (!classStack.empty() && classStack.back()) classStack.back()->closures.push_back(closure);
}

namespace {

// The search ends at the nearest function or closure, so a break inside a closure never reaches a
// loop around it. For a switch within a while, break finds the switch and continue finds the
// while.
INode* FindTarget(OrvekCompileContext& context, INode* node, bool allowSwitch, const char* message) {
    for (auto it = context.statementStack.rbegin(); it != context.statementStack.rend(); ++it) {
        INode* entry = *it;
        if (!entry) continue;
        if (entry->kind == kNodeFunction || entry->kind == kNodeFunctionDef) break;
        if ((allowSwitch && entry->kind == kNodeSwitch) || entry->kind == kNodeWhile || entry->kind == kNodeForeach ||
            entry->kind == kNodeFor)
            return entry;
    }
    context.Error(node, message);
    return nullptr;
}

}  // namespace

INode* OrvekCompileContext::FindBreakTarget(INode* node) {
    return FindTarget(*this, node, true, "Can't break anything");
}

INode* OrvekCompileContext::FindContinueTarget(INode* node) {
    return FindTarget(*this, node, false, "Can't continue anything");
}

bool OrvekCompileContext::CheckReturn(INode* node, const bpType& type, bool elementReturn) {
    for (auto it = statementStack.rbegin(); it != statementStack.rend(); ++it) {
        INode* entry = *it;
        if (!entry) continue;
        if (entry->kind == kNodeFunction) {
            auto* closure = static_cast<FunctionNode*>(entry);
            // The first return fixes the closure's type and later ones must convert to it: after
            // an int, each further return is checked against int.
            if (closure->returnTypeKnown) return CheckConversion(&closure->returnType, &type, node, false);
            closure->returnType = type;
            closure->returnTypeKnown = true;
            return true;
        }
        if (entry->kind != kNodeFunctionDef) continue;
        auto* function = static_cast<FunctionDef*>(entry);
        // FunctionNode::Resolve gives a closure's "Call" this kind so that its return type is
        // inferred here.
        if (function->returnType.kind == kTypeUnknown) {
            function->returnType = type;
            return true;
        }
        const bpType* expected = &function->returnType;
        // Before lowering, a coroutine's returns yield its element type. A
        // value returned otherwise is the sequence or coroutine itself.
        const bpType& declared = function->returnType;
        // With kNameCoroutine and the single argument int, an element return is checked against
        // int. Once bodyCopy is set, or for a return that isn't an element, the whole declared
        // type is wanted.
        if (elementReturn && !function->bodyCopy && declared.kind == kTypeClass) {
            if ((declared.nameId == kNameCoroutine || declared.nameId == kNameEnumerable) && declared.args.size() == 1)
                expected = &declared.args[0];
            else if (declared.nameId == kNameCoroutineVoid)
                expected = &SharedTypes::Void();
        }
        return CheckConversion(expected, &type, node, false);
    }
    Error(node, "Can't return anything");
    return false;
}
