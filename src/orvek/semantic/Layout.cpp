// Class layout, size, the subclass test and the run-time type records.
// Objects start with a header of the primary table pointer and the count
// word (16 bytes); each interface adds a table pointer; fields follow
// without padding. Struct values have no header.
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

}  // namespace

int32_t ClassDef::InstanceSize() const { return ChainSize(this, true); }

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
        if (field->isStatic || field->offset >= 0) continue;
        // A struct value's size is known once its own fields are laid out.
        if (field->type && field->type->kind == kTypeStruct && field->type->classDef)
            field->type->classDef->LayOut(context);
        field->offset = offset;
        offset += field->type ? field->type->SizeOf() : 0;
    }
    instanceSize = offset;
    int32_t staticOffset = 0;
    for (VariableDef* field : fields) {
        if (!field || !field->isStatic) continue;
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
