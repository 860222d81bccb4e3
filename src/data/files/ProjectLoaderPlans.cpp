// Planning a layout: the plans by which an object of a table is read in
// the writer's order (its start tag, values and elements), made once per
// table of the input, and the slots of their values in an object.
#include "data/files/ProjectLoader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>

#include "base/ByteText.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/SignalSlot.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/files/ProjectProgress.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"

// ---------------------------------------------------------------- plans

namespace {

// The kind of value the binary form writes for a simple field type, or
// false for the others (written as elements).
bool PlannedKind(int32_t type, TLoadValue::Kind& kind) {
    switch (type) {
    case kFieldBool: kind = TLoadValue::kBool; return true;
    case kFieldInt: kind = TLoadValue::kInt; return true;
    case kFieldString:
    case kFieldPath: kind = TLoadValue::kText; return true;
    case kFieldFloat: kind = TLoadValue::kFloat; return true;
    default: return false;
    }
}

}  // namespace

TObjectPlan::EStore TObjectPlan::StoreOfKind(TLoadValue::Kind kind) {
    return kind == TLoadValue::kText   ? EStore::kText
           : kind == TLoadValue::kBool ? EStore::kBool
           : kind == TLoadValue::kInt  ? EStore::kInt
                                       : EStore::kFloat;
}

bool TObjectPlan::ListStores() {
    // A start tag has far fewer attributes than that.
    if (steps.size() > UINT16_MAX || stores.size() != steps.size()) return false;
    stored.clear();
    textSteps.clear();
    storedBools = storedInts = storedFloats = 0;
    for (size_t i = 4; i < steps.size(); ++i) {
        if (stores[i].store == EStore::kNone) continue;
        stored.push_back({stores[i].field, uint16_t(i), stores[i].store, stores[i].type});
        if (stores[i].store == EStore::kText) textSteps.push_back(uint16_t(i));
    }
    // Grouped by kind where no field is stored twice (whose last value
    // must win as it does one by one).
    std::vector<const TDataField*> fields;
    for (const TStored& s : stored) fields.push_back(s.field);
    std::sort(fields.begin(), fields.end());
    if (std::adjacent_find(fields.begin(), fields.end()) != fields.end()) return true;
    auto rank = [](EStore store) {
        return store == EStore::kBool ? 0 : store == EStore::kInt ? 1 : store == EStore::kFloat ? 2 : 3;
    };
    std::stable_sort(stored.begin(), stored.end(),
                     [&](const TStored& a, const TStored& b) { return rank(a.store) < rank(b.store); });
    for (const TStored& s : stored) {
        storedBools += s.store == EStore::kBool;
        storedInts += s.store == EStore::kInt;
        storedFloats += s.store == EStore::kFloat;
    }
    return true;
}

// A plan of the objects' own attributes, which every start tag begins with.
std::unique_ptr<TObjectPlan> TProjectLoader::PlanOfOwnAttributes() {
    auto plan = std::make_unique<TObjectPlan>();
    plan->steps = {{kNameName, TLoadValue::kText},
                   {kNameId, TLoadValue::kInt},
                   {kNameOrder, TLoadValue::kInt},
                   {kNameLastModified, TLoadValue::kInt}};
    plan->stores.resize(plan->steps.size());
    return plan;
}

const TObjectPlan* TProjectLoader::FirstPlanFor(int32_t nameId) {
    if (fStack.empty() || fRecordDepth) return nullptr;
    TFrame& tableFrame = fStack.back();
    // A savegame state changes the objects of the game's tables in place.
    if (tableFrame.kind != EFrame::kTable || tableFrame.tagOpen || tableFrame.existing) return nullptr;
    TTypeGroup* group = tableFrame.group;
    const TFileSchema* schema = fOptions.schema;
    if (!group || nameId != group->GetNameId() || !schema || !schema->present) return nullptr;
    if (!fPlans) return nullptr;
    const TNameTable* names = tableFrame.names;
    if (!names || !names->planTried) {
        // As OpenObject asks.
        auto it = schema->byObjectName.find(nameId);
        if (it == schema->byObjectName.end()) return nullptr;
        const TFileSchema::TEntry* entry = nullptr;
        if (fCheck) {
            auto tableNames = schema->tableObjectNames.find(tableFrame.nameId);
            if (tableNames == schema->tableObjectNames.end() || tableNames->second != nameId) return nullptr;
            entry = &it->second;
        }
        if (!names) names = tableFrame.names = NameTableFor(group, entry);
        if (!names) return nullptr;
        // A table shared with the walk has its plan already.
        if (names->planTried) return names->plan.get();
        return MakePlan(*names, &it->second);
    }
    return names->plan.get();
}

const TObjectPlan* TProjectLoader::MakePlan(const TNameTable& names, const TFileSchema::TEntry* order) const {
    names.planTried = true;
    std::unique_ptr<TObjectPlan> plan = PlanOfOwnAttributes();
    plan->schema = names.schema;
    std::unordered_set<int32_t> seen;
    for (const auto& [fieldId, listed] : order->fieldOrder) {
        // A name the objects' own attributes use is read by the calls one
        // by one.
        if (fieldId == kNameName || fieldId == kNameId || fieldId == kNameOrder || fieldId == kNameLastModified)
            return nullptr;
        if (!seen.insert(fieldId).second) continue;
        // A name listed twice has the type listed last.
        const int32_t type = order->TypeOf(fieldId);
        TLoadValue::Kind kind;
        if (!PlannedKind(type, kind)) {
            plan->elements.push_back(PlanElement(names, fieldId, type));
            continue;
        }
        plan->steps.push_back({fieldId, kind});
        TObjectPlan::TStore store;
        // As ResolveAttributeFields resolves it.
        const TDataField* field =
            fieldId >= 0 && size_t(fieldId) < names.byName.size() ? names.byName[size_t(fieldId)].field : nullptr;
        if (field && field->GetType() >= kFieldBool && field->GetType() <= kFieldFloat) {
            store.field = field;
            store.type = field->GetType();
            TLoadValue::Kind fieldKind;
            PlannedKind(store.type, fieldKind);
            store.store = fieldKind != kind ? TObjectPlan::EStore::kConvert : TObjectPlan::StoreOfKind(kind);
        }
        plan->stores.push_back(store);
    }
    if (!plan->ListStores()) return nullptr;
    names.plan = std::move(plan);
    return names.plan.get();
}

TObjectPlan::TElement TProjectLoader::PlanElement(const TNameTable& names, int32_t fieldId, int32_t type) const {
    TObjectPlan::TElement element{fieldId, -1, nullptr, false, type == kFieldBoolList || type == kFieldTextList};
    const TNameEntry name =
        fieldId >= 0 && size_t(fieldId) < names.byName.size() ? names.byName[size_t(fieldId)] : TNameEntry();
    if (IsValueType(type)) {
        // As ValueSlot answers.
        element.type = type;
        const int32_t valueType = type == kFieldPathList ? kFieldStringList : type;
        if (name.valueType == valueType) element.field = name.field;
    } else if (type == kFieldLink || type == kFieldLinkList) {
        // As OpenField opens it for an object the load makes.
        const int32_t fieldType = name.field ? name.field->GetType() : -1;
        const int32_t opened = names.schema ? name.schemaType : fieldType;
        if (opened == kFieldLink || opened == kFieldLinkList) element.type = opened;
        element.noStore = fieldType != opened;
        // The field the object's link is stored in, as StoreLoadedLink finds it.
        if (!element.noStore) element.linkField = name.field;
    }
    return element;
}

// ---------------------------------------------------------------- plans of texts

int32_t TProjectLoader::FieldTypeAndSlot(int32_t nameId, void*& slot) const {
    slot = nullptr;
    const int32_t type = GetFieldType(nameId);
    // As ValueSlot answers.
    if (type < 0 || !fPlans || !fLoad || fRecordDepth) return type;
    const TFrame& frame = fStack.back();
    if (frame.kind != EFrame::kObject || frame.existing || !frame.object || !frame.names) return type;
    // The entry GetFieldType found the field in.
    const TNameEntry& name = frame.names->byName[size_t(nameId)];
    if (name.valueType == (type == kFieldPathList ? kFieldStringList : type))
        slot = frame.object->GetFieldData(*name.field);
    return type;
}

const TObjectPlan* TProjectLoader::TextPlanFor(int32_t nameId) {
    // A check alone reads only the ids; a savegame state changes the objects
    // of the game's tables in place; the game object's calls are recorded.
    if (!fPlans || !fLoad || fStack.empty() || fRecordDepth) return nullptr;
    TFrame& tableFrame = fStack.back();
    if (tableFrame.kind != EFrame::kTable || tableFrame.tagOpen || tableFrame.existing) return nullptr;
    const TTypeGroup* group = tableFrame.group;
    if (!group || nameId != group->GetNameId() || (fOptions.schema && fOptions.schema->present)) return nullptr;
    // As OpenObject finds them.
    if (!tableFrame.names) tableFrame.names = NameTableFor(group, nullptr);
    const TNameTable* names = tableFrame.names;
    if (!names) return nullptr;
    return names->textPlanTried ? names->textPlan.get() : MakeTextPlan(*names);
}

const TObjectPlan* TProjectLoader::MakeTextPlan(const TNameTable& names) const {
    names.textPlanTried = true;
    std::unique_ptr<TObjectPlan> plan = PlanOfOwnAttributes();
    std::unordered_set<int32_t> seen;
    // As the group's write list holds them (TTypeGroup::CollectWriteFields).
    for (const TDataField& listed : names.group->GetFieldList()) {
        if (!listed.IsSavedIn(fOptions.savegame) || !listed.IsActive() || listed.IsDynamic()) continue;
        const int32_t fieldId = listed.GetId();
        if (fieldId == kNameName || fieldId == kNameId || fieldId == kNameOrder || fieldId == kNameLastModified)
            return nullptr;
        // The field an attribute or value of this name goes into, as the
        // calls one by one find it: a group naming two fields alike has none.
        const TDataField* field =
            fieldId >= 0 && size_t(fieldId) < names.byName.size() ? names.byName[size_t(fieldId)].field : nullptr;
        if (!field || field != &listed || !seen.insert(fieldId).second) return nullptr;
        const int32_t type = field->GetType();
        TLoadValue::Kind kind;
        if (!PlannedKind(type, kind)) {
            // Types the writer writes nothing of have no element.
            if (IsValueType(type) || type == kFieldLink || type == kFieldLinkList)
                plan->elements.push_back(PlanElement(names, fieldId, type));
            continue;
        }
        plan->steps.push_back({fieldId, kind});
        TObjectPlan::TStore store;
        store.field = field;
        store.type = type;
        store.store = TObjectPlan::StoreOfKind(kind);
        plan->stores.push_back(store);
    }
    if (!plan->ListStores()) return nullptr;
    names.textPlan = std::move(plan);
    return names.textPlan.get();
}

void TProjectLoader::FindPlannedSlots(const TObjectPlan& plan, const TQuillmoranObject& object, ptrdiff_t textSpaceAt) {
    const char* end = object.GetTextSpace();
    fSlots.clear();
    for (const TObjectPlan::TStored& store : plan.stored) {
        int32_t place = kNoSlot;
        if (store.field->IsDynamic())
            place = kAskSlot;
        else if (const void* slot = object.GetFieldData(*store.field))
            place = int32_t(static_cast<const char*>(slot) - end);
        fSlots.push_back(place);
    }
    fSlotsPlan = &plan;
    fSlotsTextSpaceAt = textSpaceAt;
    fDirectPlaces = nullptr;
    fDirect.clear();
}

void TProjectLoader::FindDirectStores(const TObjectPlan& plan, const TPlannedPlace* places) {
    fDirectPlaces = places;
    fDirect.clear();
    const size_t count = size_t(plan.storedBools) + plan.storedInts + plan.storedFloats;
    for (size_t i = 0; i < count; ++i) {
        if (fSlots[i] >= 0) {
            // Some has no slot or one of the dynamic block: all through
            // fSlots.
            fDirect.clear();
            return;
        }
        const TPlannedPlace& place = places[plan.stored[i].step];
        fDirect.push_back({fSlots[i], place.run, place.at});
    }
}

void* TProjectLoader::ValueSlot(int32_t nameId, int32_t type) {
    if (!fPlans || !fLoad || fStack.empty() || fRecordDepth) return nullptr;
    const TFrame& frame = fStack.back();
    if (frame.kind != EFrame::kObject || frame.tagOpen || frame.existing || !frame.object || !frame.names)
        return nullptr;
    const std::vector<TNameEntry>& byName = frame.names->byName;
    if (uint32_t(nameId) >= byName.size()) return nullptr;
    const TNameEntry& name = byName[size_t(nameId)];
    return name.valueType == type ? frame.object->GetFieldData(*name.field) : nullptr;
}
