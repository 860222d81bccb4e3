/*
 * Turns a checked class into lines of text, appended to a single string in a fixed order: heading,
 * interfaces, sizes, fields, properties, interface members, constructors and destructor, methods,
 * the member table and the type record. Small helpers render the parts, so a function reads the
 * same as a method, an accessor or a table entry. Null entries in the lists are skipped, but the
 * class itself must not be null. The output depends on how far the class has been processed, since
 * offsets, slots and records are printed as they stand at the time of the call.
 */
#include "orvek/semantic/ClassReport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/TypeRecords.h"

namespace {

// The words carry a leading space so that they can be appended directly; a function that is none
// of the three adds nothing.
const char* VirtualText(uint8_t virtualKind) {
    switch (virtualKind) {
    case 1: return " virtual";
    case 2: return " override";
    case 3: return " abstract";
    default: return "";
    }
}

// Gives the name, the signature and then only the marks that apply, so an override in slot 3 ends
// in " override slot 3". A function without a name shows as "-", and a negative slot means that
// there is none.
std::string FunctionText(const FunctionDef* f) {
    std::string out = NameOfId(f->name);
    if (out.empty()) out = "-";
    out += ' ' + f->signature.ToString();
    out += VirtualText(f->virtualKind);
    if (f->isStatic) out += " static";
    if (f->slot >= 0) out += " slot " + std::to_string(f->slot);
    return out;
}

std::string ClassName(const ClassDef* cls) { return cls ? NameOfId(cls->name) : "-"; }

// Tells what kind of node a name leads to in the member table. The node must not be null, which
// the caller checks; kinds without a case of their own show just their kind name.
std::string MemberText(const INode* node) {
    switch (node->kind) {
    case kNodeFunctionDef: return "function " + FunctionText(static_cast<const FunctionDef*>(node));
    case kNodeOverload: {
        std::string out = "overload";
        // The class stands beside each signature, so a set with functions of several classes shows
        // where each one comes from.
        for (const FunctionDef* f : static_cast<const OverloadNode*>(node)->members)
            if (f) out += " [" + f->signature.ToString() + " of " + ClassName(f->owner) + "]";
        return out;
    }
    case kNodeFieldDef: {
        auto* p = static_cast<const FieldDef*>(node);
        return "property " + p->type.ToString() + " of " + ClassName(p->owner);
    }
    case kNodeVariableDef: {
        auto* v = static_cast<const VariableDef*>(node);
        return "field " + v->ResultType().ToString() + " of " + ClassName(v->owner);
    }
    case kNodeIFunctionDef: return "interface method " + static_cast<const IFunctionDef*>(node)->signature.ToString();
    case kNodeIFieldDef: return "interface property " + static_cast<const IFieldDef*>(node)->type.ToString();
    default: return NodeKindName(node->kind);
    }
}

}  // namespace

std::string DescribeClass(const ClassDef* cls) {
    // The interface flag is tested first and wins over the struct flag.
    std::string out = cls->isInterface ? "interface " : cls->isStruct ? "struct " : "class ";
    out += NameOfId(cls->name);
    if (cls->baseClass) out += " : " + ClassName(cls->baseClass);
    if (cls->isNative) out += " native";
    if (cls->isSealed) out += " sealed";
    out += '\n';
    if (!cls->interfaces.empty()) {
        out += "  interfaces:";
        for (const ClassDef* iface : cls->interfaces)
            out += ' ' + ClassName(iface) + '@' + std::to_string(ClassDef::InterfaceOffset(iface, cls));
        out += '\n';
    }
    out += "  size " + std::to_string(cls->InstanceSize());
    // A struct has two sizes: that of an instance and that of the bare value.
    if (cls->isStruct) out += ", value size " + std::to_string(cls->valueSize);
    out += ", next slot " + std::to_string(cls->nextSlot) + '\n';
    for (const VariableDef* field : cls->fields) {
        if (!field) continue;
        out += "  field " + std::string(NameOfId(field->name)) + ' ' + field->ResultType().ToString();
        // The offset of a static field counts from the class's static storage, that of any other
        // field from the object, so the two must not be compared.
        out += field->isStatic ? " static @" : " @";
        out += std::to_string(field->offset);
        if (field->isOutlet) out += " outlet";
        out += '\n';
    }
    for (const FieldDef* p : cls->properties) {
        if (!p) continue;
        out += "  property " + std::string(NameOfId(p->name)) + ' ' + p->type.ToString();
        if (p->isVirtual) out += " virtual";
        if (p->isOverride) out += " override";
        // This is the getter's slot; in the table that BuildVtable makes, the setter follows in
        // the next one.
        if (p->slot >= 0) out += " slot " + std::to_string(p->slot);
        if (p->getter) out += "; get " + FunctionText(p->getter);
        if (p->setter) out += "; set " + FunctionText(p->setter);
        out += '\n';
    }
    for (const IFunctionDef* m : cls->interfaceMethods)
        if (m)
            out += "  interface method " + std::string(NameOfId(m->name)) + ' ' + m->signature.ToString() + " slot " +
                   std::to_string(m->slot) + '\n';
    for (const IFieldDef* p : cls->interfaceProperties)
        if (p)
            out += "  interface property " + std::string(NameOfId(p->name)) + ' ' + p->type.ToString() + " slot " +
                   std::to_string(p->slot) + '\n';
    if (cls->constructors)
        for (const FunctionDef* ctor : cls->constructors->members)
            if (ctor) out += "  constructor " + ctor->signature.ToString() + '\n';
    if (cls->destructor) out += "  destructor " + cls->destructor->signature.ToString() + '\n';
    if (cls->staticInitializer) out += "  static initialiser " + cls->staticInitializer->signature.ToString() + '\n';
    if (cls->staticFinalizer) out += "  static finaliser " + cls->staticFinalizer->signature.ToString() + '\n';
    for (const FunctionDef* m : cls->methods)
        if (m) out += "  method " + FunctionText(m) + '\n';
    std::vector<std::pair<std::string, std::string>> members;
    // ForEach hands out entries by non-const reference, hence the cast; the callback only reads
    // them.
    const_cast<ClassDef*>(cls)->members.ForEach([&](int16_t name, INode*& node) {
        if (node) members.emplace_back(NameOfId(name), MemberText(node));
    });
    // Sorts by name and then by text, so the report does not depend on the order in which the
    // table is walked and two reports can be compared line by line.
    std::sort(members.begin(), members.end());
    for (const auto& [name, text] : members) out += "  member " + name + ": " + text + '\n';
    // Both the locators and the hierarchy must be present, as the block below reads from each of
    // them.
    if (!cls->nativeTypeRecords.empty() && cls->hierarchyDescriptor) {
        auto* hierarchy = static_cast<const OrvekHierarchyDescriptor*>(cls->hierarchyDescriptor);
        out += "  type record: " + std::to_string(hierarchy->baseCount) + " bases";
        auto** array = static_cast<OrvekBaseClassDescriptor**>(*hierarchy->baseArray);
        for (int32_t i = 0; i < hierarchy->baseCount; ++i) {
            auto* descriptor = static_cast<const OrvekTypeDescriptor*>(array[i]->typeDescriptor);
            out += ' ' + std::string(descriptor ? descriptor->name : "?");
            // The displacement is printed only for an entry that contains no further bases; the
            // others appear by name alone.
            if (array[i]->containedBases == 0) out += '@' + std::to_string(array[i]->mdisp);
        }
        out += "; locators";
        // Each locator is written as table index and offset, so table 1 at offset 16 reads 1@16.
        for (void* record : cls->nativeTypeRecords) {
            auto* locator = static_cast<const OrvekObjectLocator*>(record);
            out += ' ' + std::to_string(locator->tableIndex) + '@' + std::to_string(locator->offset);
        }
        out += '\n';
    }
    return out;
}
