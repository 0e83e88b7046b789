// A process-local table of objects reached by 32-bit handles: the low 16 bits
// are the slot + 1, the high 16 bits the slot's generation, so that a handle
// read from a block that was cleared or reused finds nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"

template <typename T>
class LocalTable {
public:
    DWORD Add(std::unique_ptr<T> object) {
        size_t i = 0;
        while (i < slots_.size() && slots_[i].object) ++i;
        if (i == slots_.size()) {
            if (i >= 0xFFFF) return 0;
            slots_.push_back({});
        }
        Slot& s = slots_[i];
        s.generation = static_cast<WORD>(s.generation + 1 == 0 ? 1 : s.generation + 1);
        s.object = std::move(object);
        return (static_cast<DWORD>(s.generation) << 16) | static_cast<DWORD>(i + 1);
    }
    T* Find(DWORD handle) const {
        size_t i = (handle & 0xFFFF);
        if (i == 0 || i > slots_.size()) return nullptr;
        const Slot& s = slots_[i - 1];
        return s.object && s.generation == (handle >> 16) ? s.object.get() : nullptr;
    }
    void Remove(DWORD handle) {
        if (Find(handle)) slots_[(handle & 0xFFFF) - 1].object.reset();
    }
    template <typename F>
    void RemoveIf(F pred) {
        for (Slot& s : slots_)
            if (s.object && pred(*s.object)) s.object.reset();
    }
    template <typename F>
    bool Any(F pred) const {
        for (const Slot& s : slots_)
            if (s.object && pred(*s.object)) return true;
        return false;
    }

private:
    struct Slot {
        WORD generation = 0;
        std::unique_ptr<T> object;
    };
    std::vector<Slot> slots_;
};
