#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The DFA edges one lexer or parser has followed, for its own thread. The
// runtime keeps the edges of its shared DFAs in a map per state behind a
// process-wide reader-writer lock (a mutex taken twice per character lexed
// and per token predicted). An edge, once in the DFA, never changes and its
// states live as long as the DFA, so a copy of what a lookup found stays
// true; only edges that were found are kept.
template <class State> class OrvekEdgeCache {
public:
    State* Find(const State* from, size_t symbol) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = Hash(from, symbol) & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (!slot.from) return nullptr;
            if (slot.from == from && slot.symbol == symbol) return slot.to;
        }
    }

    void Insert(const State* from, size_t symbol, State* to) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Place({from, symbol, to});
        ++used_;
    }

private:
    struct Slot {
        const State* from;
        size_t symbol;
        State* to;
    };

    static size_t Hash(const State* from, size_t symbol) {
        uint64_t key = reinterpret_cast<uintptr_t>(from) ^ (static_cast<uint64_t>(symbol) << 40);
        key *= 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(key >> 32);
    }

    void Place(const Slot& entry) {
        size_t i = Hash(entry.from, entry.symbol) & mask_;
        while (slots_[i].from) i = (i + 1) & mask_;
        slots_[i] = entry;
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 512 : 2 * old.size(), Slot{nullptr, 0, nullptr});
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old)
            if (slot.from) Place(slot);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};
