// String literals (plain and interpolated) and copies of inline aggregates.
#include <string>
#include <unordered_set>

#include "orvek/codegen/Bodies.h"
#include "orvek/codegen/NodeEmit.h"
#include "orvek/codegen/ValueEmit.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/WideStrings.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

namespace {

// The text of a literal for the life of the process: generated code keeps
// its address after the syntax tree is gone.
TOp TextAddress(const std::string& text) {
    static std::unordered_set<std::string> texts;
    return mir::IntOp(int64_t(reinterpret_cast<intptr_t>(texts.insert(text).first->c_str())));
}

TOp Routine(const char* name, auto* function) { return ImportNative(name, reinterpret_cast<void*>(function)); }

bool IsLiteralPiece(const INode* part) {
    if (part->kind != kNodeString) return false;
    const auto* text = static_cast<const StringNode*>(part);
    return text->parts.empty() && !text->wide;
}

}  // namespace

void EmitEmptyString(EmitContext& emit, const TOp& slot) {
    emit.EmitCall(GetProto(TType::Undef, {TType::P}, true),
                  {TOp(), Routine("string::Init", &orvekrt::StringInit), slot});
}

namespace {

// A wide literal: the UTF-16 form of the tree's UTF-8 text, then its parts.
void EmitWideStringNode(EmitContext& emit, StringNode* literal, int32_t destination) {
    bpType type = literal->ResultType();
    // The literal's type is the shared one, without the class that names
    // its clean-up: a temporary would never be freed.
    if (!type.classDef) type.classDef = GlobalClassTable().Lookup(kNameWString);
    const TOp slot = emit.MakeValueSlot(type, destination, "wstr", false, false, false);
    emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, true),
                  {TOp(), Routine("wstring::InitUtf8", &orvekrt::WStringInitUtf8), slot, TextAddress(literal->text)});
    for (INode* part : literal->parts) {
        if (!part) continue;
        emit.fStatementDepth++;
        if (part->kind == kNodeString && static_cast<StringNode*>(part)->parts.empty()) {
            emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, false),
                          {TOp(), Routine("wstring::AddAssignUtf8", &orvekrt::WStringAddAssignUtf8), slot,
                           TextAddress(static_cast<StringNode*>(part)->text)});
        } else {
            const bpType partType = part->ResultType();
            const bool narrow = partType.kind == kTypeString;
            EmitNode(emit, part, &partType, -1);
            if (emit.fValue.fKind == TOpKind::Reg) {
                const TOp append = narrow ? Routine("wstring::AddAssignText", &orvekrt::WStringAddAssignText)
                                          : Routine("wstring::AddAssign", &orvekrt::WStringAddAssign);
                emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, false), {TOp(), append, slot, emit.fValue});
            }
        }
        emit.EndStatement();
    }
    emit.fValue = slot;
    emit.fFresh = true;
}

}  // namespace

void EmitStringNode(EmitContext& emit, StringNode* literal, int32_t destination) {
    if (literal->wide) return EmitWideStringNode(emit, literal, destination);
    const TOp slot = emit.MakeValueSlot(SharedTypes::String(), destination, "str", false, false, false);
    if (literal->text.empty())
        EmitEmptyString(emit, slot);
    else
        emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, true),
                      {TOp(), Routine("string::InitChar", &orvekrt::StringInitChar), slot, TextAddress(literal->text)});
    for (INode* part : literal->parts) {
        if (!part) continue;
        // Each part's temporaries end with it, so that a long text does not
        // hold every converted value until the statement ends.
        emit.fStatementDepth++;
        if (IsLiteralPiece(part)) {
            emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, false),
                          {TOp(), Routine("string::AddAssignChar", &orvekrt::StringAddAssignChar), slot,
                           TextAddress(static_cast<StringNode*>(part)->text)});
        } else {
            const bpType text = SharedTypes::String();
            EmitNode(emit, part, &text, -1);
            if (emit.fValue.fKind == TOpKind::Reg)
                emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, false),
                              {TOp(), Routine("string::AddAssign", &orvekrt::StringAddAssign), slot, emit.fValue});
        }
        emit.EndStatement();
    }
    emit.fValue = slot;
    emit.fFresh = true;
}

void EmitAggregateCopy(EmitContext& emit, const bpType& type, const TOp& target, const TOp& source, bool construct) {
    if (source.fKind != TOpKind::Reg) return;
    if (type.kind == kTypeString) {
        const TOp routine =
            construct ? Routine("string::Clone", &StringClone) : Routine("string::Assign", &StringAssign);
        emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, false), {TOp(), routine, target, source});
        return;
    }
    const ClassDef* cls = type.classDef;
    const bool range = type.kind == kTypeRange;
    if (!range && (type.kind != kTypeStruct || !cls)) return;
    if (!range && !cls->isNative && StructNeedsCleanUp(cls)) {
        // A script struct that holds texts or references: its generated
        // copy or assignment (published only once its compile is done).
        if (FunctionDef* copy = StructCopyFunction(cls, construct))
            emit.EmitCall(GetProto(TType::Undef, {TType::I64, TType::P}, false),
                          {TOp(), DirectCallee(emit, copy), target, source});
        return;
    }
    void* routine = range || !cls->isNative ? nullptr : construct ? cls->cloneRoutine : cls->assignRoutine;
    if (!routine) {
        // A range or a struct of plain data: its bytes.
        const int32_t size = range ? type.SizeOf() : cls->valueSize;
        for (int32_t offset = 0; offset + 8 <= size; offset += 8) {
            const TOp word = mir::RegOp(uint32_t(emit.NewTemp(TType::I64, "w", false)));
            emit.Append(TCode::Mov, {word, mir::MemOp(TType::I64, offset, source.fReg)});
            emit.Append(TCode::Mov, {mir::MemOp(TType::I64, offset, target.fReg), word});
        }
        // The rest in words of 4 bytes, then single bytes (byte fields).
        for (int32_t offset = size & ~7; offset < size;) {
            const TType unit = offset + 4 <= size ? TType::I32 : TType::I8;
            const TOp word = mir::RegOp(uint32_t(emit.NewTemp(TType::I64, "w", false)));
            emit.Append(TCode::Mov, {word, mir::MemOp(unit, offset, source.fReg)});
            emit.Append(TCode::Mov, {mir::MemOp(unit, offset, target.fReg), word});
            offset += unit == TType::I32 ? 4 : 1;
        }
        return;
    }
    const std::string name = std::string(NameOfId(cls->name)) + (construct ? "::Copy" : "::Assign");
    emit.EmitCall(GetProto(TType::Undef, {TType::P, TType::P}, false),
                  {TOp(), ImportNative(name, routine), target, source});
}

}  // namespace orvekgen
