// Class layout, size, the subclass test and the run-time type records.
// Objects start with a header of the primary table pointer and the count
// word (16 bytes); each interface adds a table pointer; fields follow, each
// on the boundary its type needs (texts, references and 8-byte numbers on
// 8 bytes), so that the natives that take them by address find them
// aligned. Struct values have no header; their size is a multiple of their
// alignment, so that the elements of an array of them are aligned too.
#include <algorithm>

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/TypeRecords.h"

namespace {

int32_t ChainSize(const ClassDef* cls, bool withInterfaces) {
    int32_t size = cls->baseClass ? ChainSize(cls->baseClass, false) : cls->isStruct ? 0 : 16;
    for (const VariableDef* field : cls->fields)
        if (field && !field->isStatic) size += field->ResultType().SizeOf();
    if (withInterfaces) size += 8 * static_cast<int32_t>(cls->interfaces.size());
    return size;
}

int32_t AlignUp(int32_t offset, int32_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

int32_t StructAlignment(const ClassDef* cls);

int32_t AlignmentOf(const bpType& type) {
    if (type.kind == kTypeStruct && type.classDef) return StructAlignment(type.classDef);
    const int32_t size = type.SizeOf();
    return size >= 8 ? 8 : size >= 4 ? 4 : size > 0 ? size : 1;
}

int32_t StructAlignment(const ClassDef* cls) {
    if (cls->isNative) return cls->valueSize >= 8 && cls->valueSize % 8 == 0 ? 8 : 4;
    int32_t alignment = 1;
    for (const VariableDef* field : cls->fields)
        if (field && !field->isStatic && field->type) alignment = std::max(alignment, AlignmentOf(*field->type));
    return alignment;
}

}  // namespace

int32_t ClassDef::InstanceSize() const {
    // Once laid out, the size includes the padding the fields need.
    if (laidOut && !isNative && instanceSize > 0) return instanceSize;
    return ChainSize(this, true);
}

int32_t ClassDef::InterfaceOffset(const ClassDef* iface, const ClassDef* cls) {
    if (!cls || iface == cls) return 0;
    for (size_t i = 0; i < cls->interfaces.size(); ++i)
        if (cls->interfaces[i] == iface) return i < cls->interfaceOffsets.size() ? cls->interfaceOffsets[i] : 0;
    return 0;
}

bool ClassDef::DerivesFrom(const ClassDef* target, const ClassDef* cls) {
    if (!target || !cls) return false;
    for (const ClassDef* k = cls; k; k = k->baseClass)
        if (k == target || ListsInterface(k, target)) return true;
    return false;
}

void ClassDef::LayOut(OrvekCompileContext& context) {
    if (laidOut || !templateParameters.empty()) return;
    laidOut = true;
    if (isNative) {
        // Built-in classes come with their offsets; only the size is derived.
        if (!instanceSize) instanceSize = InstanceSize();
        return;
    }
    if (baseClass) {
        baseClass->LayOut(context);
        for (size_t i = 0; i < baseClass->interfaces.size(); ++i) {
            interfaces.insert(interfaces.begin() + static_cast<std::ptrdiff_t>(i), baseClass->interfaces[i]);
            interfaceTables.push_back(i < baseClass->interfaceTables.size() ? baseClass->interfaceTables[i]
                                                                            : std::vector<FunctionDef*>());
            interfaceOffsets.push_back(i < baseClass->interfaceOffsets.size() ? baseClass->interfaceOffsets[i] : 0);
        }
    }
    int32_t offset = isStruct ? 0 : baseClass ? baseClass->instanceSize : 16;
    for (size_t i = interfaceTables.size(); i < interfaces.size(); ++i) {
        ClassDef* iface = interfaces[i];
        const size_t first = iface->destructorFirst ? 1 : 0;
        // The interface's properties take the slots after its methods.
        std::vector<FunctionDef*> table(first + iface->interfaceMethods.size() + iface->interfaceProperties.size(),
                                        nullptr);
        if (first) table[0] = destructor;
        interfaceTables.push_back(std::move(table));
        interfaceOffsets.push_back(offset);
        offset += 8;
    }
    for (VariableDef* field : fields) {
        if (!field) continue;
        field->owner = this;
        // A struct value's size is known once its own fields are laid out,
        // for a static field as much as for an instance field.
        if (field->type && field->type->kind == kTypeStruct && field->type->classDef)
            field->type->classDef->LayOut(context);
        if (field->isStatic || field->offset >= 0) continue;
        if (field->type) offset = AlignUp(offset, AlignmentOf(*field->type));
        field->offset = offset;
        offset += field->type ? field->type->SizeOf() : 0;
    }
    instanceSize = isStruct ? AlignUp(offset, StructAlignment(this)) : offset;
    int32_t staticOffset = 0;
    for (VariableDef* field : fields) {
        if (!field || !field->isStatic) continue;
        if (field->type) staticOffset = AlignUp(staticOffset, AlignmentOf(*field->type));
        field->offset = staticOffset;
        staticOffset += field->type ? field->type->SizeOf() : 0;
    }
    staticSize = staticOffset;
    if (isStruct) valueSize = instanceSize;
}

void ClassDef::BuildTypeInfo() {
    if (!nativeTypeRecords.empty() || isStruct || !typeDescriptor || !hierarchyDescriptor) return;
    auto* primary = NewTypeRecord<OrvekObjectLocator>(this);
    primary->typeDescriptor = typeDescriptor;
    primary->hierarchyDescriptor = hierarchyDescriptor;
    primary->cls = this;
    nativeTypeRecords.push_back(primary);
    std::vector<ClassDef*> chain;
    for (ClassDef* k = this; k; k = k->baseClass) chain.push_back(k);
    const size_t count = chain.size() + interfaces.size();
    auto* hierarchy = static_cast<OrvekHierarchyDescriptor*>(hierarchyDescriptor);
    hierarchy->signature = 0;
    hierarchy->attributes = 1;
    hierarchy->baseCount = static_cast<int32_t>(count);
    void** array = NewTypeRecord<void*>(this, count ? count : 1);
    void** cell = NewTypeRecord<void*>(this);
    *cell = array;
    hierarchy->baseArray = cell;
    for (size_t i = 0; i < chain.size(); ++i) {
        auto* base = NewTypeRecord<OrvekBaseClassDescriptor>(this);
        base->typeDescriptor = chain[i]->typeDescriptor;
        base->containedBases = 1;
        base->pdisp = -1;
        array[i] = base;
    }
    for (size_t i = 0; i < interfaces.size(); ++i) {
        const int32_t offset = InterfaceOffset(interfaces[i], this);
        auto* base = NewTypeRecord<OrvekBaseClassDescriptor>(this);
        base->typeDescriptor = interfaces[i]->typeDescriptor;
        base->mdisp = offset;
        base->pdisp = -1;
        array[chain.size() + i] = base;
        auto* locator = NewTypeRecord<OrvekObjectLocator>(this);
        locator->offset = offset;
        locator->typeDescriptor = typeDescriptor;
        locator->hierarchyDescriptor = hierarchyDescriptor;
        locator->tableIndex = static_cast<int32_t>(i + 1);
        locator->cls = this;
        nativeTypeRecords.push_back(locator);
    }
}

bool IsNode::DecidesBranch(bool& result) const { return TryDecideStatically(result) && !(result && name != 0); }

bool IsNode::TryDecideStatically(bool& result) const {
    result = false;
    // Whether an object holds a box of a value type is known at run time only.
    if (unbox) return false;
    const ClassDef* tested = type ? type->classDef : nullptr;
    const bpType* operandType = initializer ? &initializer->ResultType() : nullptr;
    const ClassDef* operand = operandType ? operandType->classDef : nullptr;
    result = false;
    if (tested && operand &&
        (operand == tested || ClassDef::ListsInterface(operand, tested) ||
         ClassDef::DerivesFrom(tested, operand->baseClass))) {
        result = true;
        return true;
    }
    if (!tested || !operand) return true;
    // A more derived tested class is a question for run time, unless the
    // operand is a type value, whose class is not the tested one.
    if (ClassDef::ListsInterface(tested, operand) || ClassDef::DerivesFrom(operand, tested->baseClass))
        return operandType->kind == kTypeType;
    return true;
}
