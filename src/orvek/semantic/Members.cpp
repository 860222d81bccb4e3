// Member tables: each class maps a name to what a lookup in the class finds,
// filled from the root of the base chain down so an override replaces the
// inherited entry; the extension pass adds extension methods to the table of
// the class they extend.
#include <algorithm>

#include "base/Utf8.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

void ReportName(OrvekCompileContext& context, const INode* node, const wchar_t* format, NameId name) {
    context.Error(node, WideToUTF8(FormatName(format, NameOfId(name))));
}

// Enters f under its name; false when it was left out. Overload sets made
// here belong to owner, the class whose table is being filled.
bool EnterFunction(ClassDef* owner, THashMap<int16_t, INode*>& table, FunctionDef* f, OrvekCompileContext& context,
                   bool compareSignatures) {
    INode*& entry = table.GetOrInsert(f->name);
    if (!entry) {
        entry = f;
        return true;
    }
    if (entry->kind == kNodeOverload) {
        static_cast<OverloadNode*>(entry)->AddFunction(f);
        return true;
    }
    if (entry->kind != kNodeFunctionDef) {
        ReportName(context, f, L"Name %s is already taken", f->name);
        return false;
    }
    auto* g = static_cast<FunctionDef*>(entry);
    if (compareSignatures) {
        if (g->signature.Equals(f->signature)) {
            ReportName(context, f, L"%s already exists with these parameters", f->name);
            return false;
        }
        if (g->signature.SameParameters(f->signature)) {
            ReportName(context, f, L"%s cannot be only different by return type", f->name);
            return false;
        }
    }
    if ((g->virtualKind == 3 && f->virtualKind == 2) || g->signature.SameSignature(f->signature)) {
        entry = f;
        return true;
    }
    auto* set = new OverloadNode();
    owner->generatedMembers.push_back(set);
    set->AddFunction(g);
    set->AddFunction(f);
    entry = set;
    return true;
}

void DeclareInto(ClassDef* cls, ClassDef* owner, THashMap<int16_t, INode*>& table, OrvekCompileContext& context) {
    if (cls->baseClass) DeclareInto(cls->baseClass, owner, table, context);
    for (FunctionDef* m : cls->methods)
        if (m) EnterFunction(owner, table, m, context, true);
    for (FunctionDef* m : cls->extensionMethods)
        if (m && !table.Lookup(m->name)) table.GetOrInsert(m->name) = m;
    for (VariableDef* field : cls->fields) {
        if (!field) continue;
        INode*& entry = table.GetOrInsert(field->name);
        if (entry) ReportName(context, field, L"Name %s is already taken", field->name);
        entry = field;
    }
    for (FieldDef* p : cls->properties) {
        if (!p) continue;
        INode*& entry = table.GetOrInsert(p->name);
        if (entry && entry->kind == kNodeFieldDef) {
            auto* q = static_cast<FieldDef*>(entry);
            if (!q->type.Equals(p->type))
                ReportName(context, p, L"Can't override field %s, different types", p->name);
            else if (!q->isVirtual)
                ReportName(context, p, L"Can't override field %s, is not virtual", p->name);
            else if (!p->isOverride)
                ReportName(context, p, L"Field %s must have override specifier", p->name);
        } else if (entry) {
            ReportName(context, p, L"Name %s is already taken", p->name);
        }
        entry = p;
    }
    for (IFunctionDef* m : cls->interfaceMethods)
        if (m) table.GetOrInsert(m->name) = m;
    for (IFieldDef* p : cls->interfaceProperties)
        if (p) table.GetOrInsert(p->name) = p;
}

}  // namespace

void ClassDef::DeclareMembers(OrvekCompileContext& context, THashMap<int16_t, INode*>& table) {
    DeclareInto(this, this, table, context);
}

void ExtensionDef::DeclareMembers(OrvekCompileContext& context) {
    ClassDef* cls = nullptr;
    bpType extended;
    if (typeName == "Array") {
        cls = GenericArrayClass;
    } else {
        const NameId name = InternName(std::string_view(typeName));
        uint8_t kind = 0;
        extended = LookupBuiltinTypeKind(name, kind) ? bpType(kind, false) : bpType(name, false);
        // An extension of a type that is no class is dropped without a message.
        const size_t before = context.diagnostics.size();
        if (extended.Resolve(context, nullptr))
            cls = extended.classDef;
        else
            context.diagnostics.resize(before);
    }
    if (!cls) return;
    const bool isTemplate = !templateParameterNames.empty();
    for (FunctionDef* m : methods) {
        if (!m) continue;
        if (m->virtualKind != 0) {
            context.Error(m, "extension can't be virtual or override");
            continue;
        }
        m->owner = cls;
        m->runExtension = !context.globalRegistration;
        // The receiver of an extension of a primitive kind is that kind, not a class of its name.
        if (extended.kind != kTypeClass && extended.kind != kTypeVoid && !m->parameters.empty() &&
            m->parameters.front() && m->parameters.front()->name == kNameThis)
            m->parameters.front()->type = extended;
        if (!isTemplate) m->ResolveSignature(context);
        const bool isNew = !cls->members.Lookup(m->name);
        if (EnterFunction(cls, cls->members, m, context, !isTemplate) && isNew) cls->extensionMethods.push_back(m);
    }
}

void ExtensionDef::WithdrawMembers() {
    for (FunctionDef* m : methods) {
        if (!m || !m->owner) continue;
        ClassDef* cls = m->owner;
        auto& listed = cls->extensionMethods;
        listed.erase(std::remove(listed.begin(), listed.end(), m), listed.end());
        INode* entry = cls->members.Lookup(m->name);
        if (entry == m) {
            cls->members.Remove(m->name);
        } else if (entry && entry->kind == kNodeOverload) {
            auto* set = static_cast<OverloadNode*>(entry);
            set->members.erase(std::remove(set->members.begin(), set->members.end(), m), set->members.end());
            if (set->chosen == m) set->chosen = nullptr;
        }
        m->owner = nullptr;
    }
}
