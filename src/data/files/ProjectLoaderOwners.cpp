// Owners: the check that the ownership links of an input form no cycle,
// over the tables a cycle could run through.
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

bool TProjectLoader::CycleTables(uint64_t& core) const {
    // Owners the input made have no owner but one the input names (nor has
    // the game object, when it has none in the data set): then every chain
    // of owners stays within the input's links, and a cycle of objects is a
    // cycle of the tables their links go between, wholly within the tables
    // that lie on such cycles. Within one table, a link from a lower id to a
    // higher one closes none. A load's tables mostly own down a tree, so
    // that one look at each link leaves few tables, or none. Tables are
    // nodes 1 + their id, 0 being the game object.
    constexpr size_t kMostNodes = 64;
    const size_t nodes = size_t(fDataSet->GetTableSlotCount()) + 1;
    if (nodes > kMostNodes) return false;
    // The highest id each table held before the load; INT32_MAX: not read.
    // The game object's id is the only one of node 0 an owner can have.
    int32_t before[kMostNodes];
    std::fill(before, before + nodes, INT32_MAX);
    for (const auto& [tableId, state] : fTableStates)
        if (tableId >= 0 && size_t(tableId) + 1 < nodes && state.seeded) before[tableId + 1] = state.lastIdBefore;
    const TQuillmoranObject* game = fDataSet->GetGameObjectPtr();
    if (game && game->GetParentKey().IsNone()) before[0] = game->GetObjectId() - 1;
    // down[a] bit b: an object of node a owns one of node b.
    uint64_t down[kMostNodes] = {};
    for (const TPendingParent& owned : fOwners) {
        const size_t from = size_t(uint32_t(owned.parent.tableId) + 1u);
        const size_t to = size_t(uint32_t(owned.child.tableId) + 1u);
        if (from >= nodes || owned.parent.id <= before[from]) return false;
        // An object of no table owns nothing.
        if (to < nodes && (from != to || owned.parent.id >= owned.child.id)) down[from] |= uint64_t(1) << to;
    }
    // Nodes that own none of those left, or that none of those left owns,
    // go until none does.
    uint64_t left = nodes == kMostNodes ? ~uint64_t(0) : (uint64_t(1) << nodes) - 1;
    while (left) {
        uint64_t owned = 0, sinks = 0;
        for (uint64_t l = left; l; l &= l - 1) {
            const int a = __builtin_ctzll(l);
            owned |= down[a];
            if (!(down[a] & left)) sinks |= uint64_t(1) << a;
        }
        const uint64_t gone = sinks | (left & ~owned);
        if (!gone) break;
        left &= ~gone;
    }
    core = left;
    return true;
}

bool TProjectLoader::FindOwnershipCycle(const std::vector<TPendingParent>& owners, TLinkKey& through) const {
    // Objects the input does not give an owner keep the one they have. An
    // object the input made has none yet (owners are set after the load),
    // nor has an id the table did not hold before it: no lookup for those.
    auto ownerOutsideInput = [&](const TLinkKey& key, TLinkKey& owner) {
        auto state = fTableStates.find(key.tableId);
        if (state != fTableStates.end() && state->second.seeded && key.id > state->second.lastIdBefore) return false;
        const TQuillmoranObject* object = fDataSet->FindObject(key);
        if (!object || object->GetParentKey().IsNone()) return false;
        owner = object->GetParentKey();
        return true;
    };
    // The owner of each owned object (a later link of an object counts), in
    // a table sized once: a load can name an owner for most of its objects.
    // A slot holds only where in owners its object's link is, so that the
    // table the kernel clears for it stays small.
    struct TSlot {
        uint32_t link = 0;  // 1 + the index of the link in owners; 0: free
        int32_t round = 0;  // the walk below that reached it
    };
    // The owned objects' ids are mostly dense in their tables, and an
    // object's children follow each other: a slot by table and id keeps the
    // walk's lookups near each other. Ids spread wider than that go into an
    // open-addressing table.
    constexpr int32_t kDenseTables = 4096;
    struct TSpan {
        int32_t first = INT32_MAX;
        int32_t last = -1;
        size_t base = 0;
    };
    std::vector<TSpan> spans;
    size_t dense = 0;
    for (const TPendingParent& owned : owners) {
        const TLinkKey& key = owned.child;
        if (key.tableId < -1 || key.tableId >= kDenseTables - 1 || key.id < 0) {
            dense = SIZE_MAX;
            break;
        }
        if (size_t(key.tableId + 1) >= spans.size()) spans.resize(size_t(key.tableId + 2));
        TSpan& span = spans[size_t(key.tableId + 1)];
        span.first = std::min(span.first, key.id);
        span.last = std::max(span.last, key.id);
    }
    if (dense != SIZE_MAX)
        for (TSpan& span : spans) {
            span.base = dense;
            if (span.last >= span.first) dense += size_t(span.last - span.first) + 1;
        }
    const bool byId = dense <= owners.size() * 4 + 1024;
    int bits = 4;
    while ((size_t(1) << bits) < owners.size() * 2) ++bits;
    std::vector<TSlot> slots(byId ? dense : size_t(1) << bits);
    const size_t mask = slots.size() - 1;
    // The slot of an owned object, null for an object the input gives no
    // owner (the slot of a new one when adding).
    auto slotOf = [&](const TLinkKey& key, bool adding) -> TSlot* {
        if (byId) {
            if (key.tableId + 1 < 0 || size_t(key.tableId + 1) >= spans.size()) return nullptr;
            const TSpan& span = spans[size_t(key.tableId + 1)];
            if (key.id < span.first || key.id > span.last) return nullptr;
            TSlot& slot = slots[span.base + size_t(key.id - span.first)];
            return adding || slot.link ? &slot : nullptr;
        }
        const uint64_t packed = (uint64_t(uint32_t(key.tableId)) << 32) | uint32_t(key.id);
        size_t i = size_t((packed * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (slots[i].link && !(owners[slots[i].link - 1].child == key)) i = (i + 1) & mask;
        return adding || slots[i].link ? &slots[i] : nullptr;
    };
    for (size_t i = 0; i < owners.size(); ++i) slotOf(owners[i].child, true)->link = uint32_t(i + 1);
    // Each object has at most one owner, so the owners form chains: walk each
    // once, without recursion (a chain may hold every object of the input),
    // in input order. A round marks what one walk reached; a chain reaching
    // its own round again is a cycle.
    std::unordered_map<TLinkKey, int32_t, TKeyHash> outside;  // owned objects beyond the input, by round
    int32_t round = 0;
    for (const TPendingParent& owned : owners) {
        TSlot& start = *slotOf(owned.child, false);
        if (start.round != 0) continue;
        start.round = ++round;
        TLinkKey key = owners[start.link - 1].parent;
        while (true) {
            int32_t* reached;
            TLinkKey next;
            if (TSlot* slot = slotOf(key, false)) {
                reached = &slot->round;
                next = owners[slot->link - 1].parent;
            } else {
                if (!ownerOutsideInput(key, next)) break;
                reached = &outside[key];
            }
            if (*reached == round) {
                through = key;
                return true;
            }
            if (*reached != 0) break;
            *reached = round;
            key = next;
        }
    }
    return false;
}

bool TProjectLoader::CheckOwnershipCycles() {
    TLinkKey through;
    uint64_t core = 0;
    if (CycleTables(core)) {
        if (!core) return true;
        // Every link to an object of those tables, so that each keeps the
        // owner it has: its chain leaves them only where it cannot return.
        std::vector<TPendingParent> within;
        for (const TPendingParent& owned : fOwners) {
            const uint32_t node = uint32_t(owned.child.tableId) + 1u;
            if (node < 64 && ((core >> node) & 1)) within.push_back(owned);
        }
        if (!FindOwnershipCycle(within, through)) return true;
    }
    // Through every link, which names the object the error always named.
    if (!FindOwnershipCycle(fOwners, through)) return true;
    return Fail(Format(L"ownership links form a cycle through object %d of table %s", through.id,
                       through.tableId < 0
                           ? L"game"
                           : UTF8ToWide(fDataSet->GetTablePluralName(through.tableId, false).c_str()).c_str()));
}
