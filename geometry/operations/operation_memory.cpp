#include "geometry/operations/operation_memory.h"

#include "core/base/heap.h"
#include "geometry/operations/shape_contour.h"

namespace {

constexpr int kScratchSlots = 4;
constexpr size_t kKeptScratch = size_t{1} << 18;

class OperationMemory {
public:
    ~OperationMemory() {
        // Pieces still alive when the thread ends keep their chunks.
        if (live_ == 0) ReleasePieces();
        ReleaseScratch();
    }

    void* TakePiece() {
        if (!free_ && !Grow()) return nullptr;
        Block* b = free_;
        free_ = b->next;
        ++live_;
        return b;
    }
    void GivePiece(void* p) {
        Block* b = static_cast<Block*>(p);
        b->next = free_;
        free_ = b;
        if (--live_ == 0) ReleasePieces();
    }

    void* TakeScratch(size_t bytes, size_t* room) {
        // The smallest kept buffer that is large enough.
        int best = -1;
        for (int i = 0; i < kScratchSlots; ++i)
            if (slots_[i].buffer && slots_[i].room >= bytes && (best < 0 || slots_[i].room < slots_[best].room))
                best = i;
        if (best >= 0) {
            void* b = slots_[best].buffer;
            *room = slots_[best].room;
            slots_[best] = Slot{};
            return b;
        }
        *room = bytes > 0 ? bytes : 1;
        return MemNew(*room);
    }
    void GiveScratch(void* buffer, size_t room) {
        if (!buffer) return;
        // Up to a size the buffers stay for the next operation (freeing them
        // would give the pages of global memory back each time); when the
        // slots are full the smallest one goes back to the heap.
        if (room > kKeptScratch) {
            MemDelete(buffer);
            return;
        }
        int smallest = 0;
        for (int i = 0; i < kScratchSlots; ++i) {
            if (!slots_[i].buffer) {
                smallest = i;
                break;
            }
            if (slots_[i].room < slots_[smallest].room) smallest = i;
        }
        Slot& s = slots_[smallest];
        if (s.buffer && s.room >= room) {
            MemDelete(buffer);
            return;
        }
        MemDelete(s.buffer);
        s = Slot{buffer, room};
    }

private:
    union Block {
        Block* next;
        alignas(CContourPiece) unsigned char bytes[sizeof(CContourPiece)];
    };
    struct Chunk {
        Chunk* next;
        Block* Blocks() { return reinterpret_cast<Block*>(this + 1); }
    };
    static_assert(sizeof(Chunk) % alignof(Block) == 0);
    struct Slot {
        void* buffer = nullptr;
        size_t room = 0;
    };

    bool Grow() {
        // A chunk fills most of a page of the heap: larger blocks come from
        // global memory, whose pages would be mapped and unmapped for each
        // operation.
        constexpr size_t kChunkBytes = 4000;
        constexpr size_t count = (kChunkBytes - sizeof(Chunk)) / sizeof(Block);
        static_assert(count >= 8);
        Chunk* c = static_cast<Chunk*>(MemNew(sizeof(Chunk) + sizeof(Block) * count));
        if (!c) return false;
        c->next = chunks_;
        chunks_ = c;
        Block* blocks = c->Blocks();
        for (size_t i = count; i-- > 0;) {
            blocks[i].next = free_;
            free_ = &blocks[i];
        }
        return true;
    }
    void ReleasePieces() {
        while (chunks_) {
            Chunk* next = chunks_->next;
            MemDelete(chunks_);
            chunks_ = next;
        }
        free_ = nullptr;
    }
    void ReleaseScratch() {
        for (Slot& s : slots_) {
            MemDelete(s.buffer);
            s = Slot{};
        }
    }

    Block* free_ = nullptr;
    Chunk* chunks_ = nullptr;
    size_t live_ = 0;
    Slot slots_[kScratchSlots];
};

thread_local OperationMemory g_memory;

}  // namespace

void* TakePieceBlock() { return g_memory.TakePiece(); }

void GivePieceBlock(void* block) { g_memory.GivePiece(block); }

void* TakeScratch(size_t bytes, size_t* room) { return g_memory.TakeScratch(bytes, room); }

void GiveScratch(void* buffer, size_t room) { g_memory.GiveScratch(buffer, room); }
