// Offset lists (storage kind 2): elements kept anywhere in a data area,
// reached through a table of 32-bit offsets; freed space on a circular
// next-fit free chain; no run crosses a 64 KB boundary of the block; the
// block may grow far past 64 KB and is compacted step by step on commit.
#include <algorithm>
#include <cstring>

#include "core/store/list_layouts.h"
#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

constexpr SHORT kLine = 10000;
// Tags share their header field with block types, so 0 and 1 are reserved for free space and an
// element's tag is 2 or more. A run tagged kTagFree is on the chain; one tagged kTagFragment is
// too short to hold the two links and stays off it.
constexpr WORD kTagFree = 0;
constexpr WORD kTagFragment = 1;

// Working view of one list block, laid out as fixed part, data area up to dataEnd, offset table,
// then head, count and capacity in the last 8 bytes. Changes to head, count and cap reach the
// block only through StoreTrailer, so it must run before other code loads the same block. After
// ResizeBlock the pointer b may be stale and Load has to be repeated.
struct OL {
    BYTE* b;
    DWORD size;
    DWORD fs4;
    DWORD cap;
    DWORD count;
    DWORD head;
    DWORD dataEnd;
    // Set when a walk met a link or run that its own bytes contradict; the
    // handler then stops and gives 106. Nothing is written through such a link.
    bool damaged;
};

DWORD Seg(DWORD off) { return off >> 16; }
// An offset already on a boundary gives the following one: 0xFFF0 gives 0x10000, and 0x10000 gives
// 0x20000.
DWORD NextBoundary(DWORD off) { return (off | 0xFFFFu) + 1; }

// Copying byte-wise lets the field sit at any address, with no alignment or aliasing rule broken.
DWORD Rd32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
void Wr32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
WORD Rd16(const BYTE* p) {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}
void Wr16(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }

// Fills the view from the block's trailer and rejects sizes that do not add up, so later offset
// arithmetic starts from consistent bounds. The 12 bytes demanded beyond the fixed part are one
// table entry and the 8-byte trailer. With size 100 and capacity 3, dataEnd is 100 - 8 - 12 = 80.
WORD Load(const BlockRef* list, OL* o) {
    if (!list || !list->address) return kErrEntryNotBindable;
    o->b = list->address;
    o->size = list->size;
    o->fs4 = Round4(DescriptorOf(list->type).fixedSize);
    o->damaged = false;
    if (o->size < o->fs4 + 12 || (o->size & 3)) return kErrBadDisk;
    o->head = Rd32(o->b + o->size - 8);
    o->count = Rd16(o->b + o->size - 4);
    o->cap = Rd16(o->b + o->size - 2);
    if (o->cap == 0 || o->count > o->cap || o->fs4 + 8 + 4 * o->cap > o->size) return kErrBadDisk;
    o->dataEnd = o->size - 8 - 4 * o->cap;
    return 0;
}
void StoreTrailer(OL& o) {
    Wr32(o.b + o.size - 8, o.head);
    Wr16(o.b + o.size - 4, static_cast<WORD>(o.count));
    Wr16(o.b + o.size - 2, static_cast<WORD>(o.cap));
}

// The table is indexed down from the block's end, so entry 0 lies just below the trailer and
// higher indices lie lower. For size 100, entry 0 is at 88 and entry 2 at 80. Moving the tail as a
// whole to a new block end therefore keeps the indices valid.
DWORD TabAt(const OL& o, DWORD i) { return o.size - 12 - 4 * i; }
DWORD Tab(const OL& o, DWORD i) { return Rd32(o.b + TabAt(o, i)); }
void SetTab(OL& o, DWORD i, DWORD v) { Wr32(o.b + TabAt(o, i), v); }

// True when len bytes from off lie in the data area (offsets come from the
// list's own bytes: no sum here can wrap).
bool InData(const OL& o, DWORD off, DWORD len) {
    return off >= o.fs4 && off <= o.dataEnd && len <= o.dataEnd - off;
}

// Run headers and links are read and written only where InData allows; a
// write that it refuses marks the list damaged.
WORD Tag(const OL& o, DWORD off) { return Rd16(o.b + off); }
DWORD Size(const OL& o, DWORD off) { return Rd16(o.b + off + 2); }
void SetHdr(OL& o, DWORD off, WORD tag, DWORD size) {
    if (!InData(o, off, 4) || size > 0xFFFFu) {
        o.damaged = true;
        return;
    }
    Wr16(o.b + off, tag);
    Wr16(o.b + off + 2, static_cast<WORD>(size));
}
// Whole length of a run with its 4-byte header. The header keeps the exact data size and the
// padding is derived: size 10 takes 12 + 4 = 16 bytes.
DWORD RunLen(const OL& o, DWORD off) { return Round4(Size(o, off)) + 4; }
DWORD Next(const OL& o, DWORD off) { return Rd32(o.b + off + 4); }
DWORD Prev(const OL& o, DWORD off) { return Rd32(o.b + off + 8); }
void SetLink(OL& o, DWORD off, DWORD at, DWORD v) {
    if (!InData(o, off, 12)) {
        o.damaged = true;
        return;
    }
    Wr32(o.b + off + at, v);
}
void SetNext(OL& o, DWORD off, DWORD v) { SetLink(o, off, 4, v); }
void SetPrev(OL& o, DWORD off, DWORD v) { SetLink(o, off, 8, v); }

// A run header that lies inside the data area, on a 4-byte boundary, and
// whose run ends inside it.
bool RunOk(const OL& o, DWORD off) {
    return (off & 3) == 0 && InData(o, off, 4) && InData(o, off, RunLen(o, off));
}
// The links sit at bytes 4 to 11 of a run, inside its data, which is why a chained run needs a
// data size of at least 8.
bool ChainedOk(const OL& o, DWORD off) {
    return RunOk(o, off) && Tag(o, off) == kTagFree && Size(o, off) >= 8;
}
// A chained run whose neighbours are chained runs that link back to it: only
// then may the chain be changed around it.
bool LinkedOk(const OL& o, DWORD off) {
    if (!ChainedOk(o, off)) return false;
    DWORD n = Next(o, off), p = Prev(o, off);
    return ChainedOk(o, n) && ChainedOk(o, p) && Prev(o, n) == off && Next(o, p) == off;
}

// Puts the run just before the head, so a search that starts at the head reaches it last. The
// kTagFree header must already be written, since ChainedOk reads it. In an empty chain the run
// becomes the head and its own neighbour on both sides.
void Link(OL& o, DWORD off) {
    if (!ChainedOk(o, off)) {
        o.damaged = true;
        return;
    }
    if (o.head == kNoFreeRun) {
        SetNext(o, off, off);
        SetPrev(o, off, off);
        o.head = off;
        return;
    }
    if (!LinkedOk(o, o.head)) {
        o.damaged = true;
        return;
    }
    DWORD h = o.head, p = Prev(o, h);
    SetNext(o, off, h);
    SetPrev(o, off, p);
    SetNext(o, p, off);
    SetPrev(o, h, off);
}

// False (the list marked damaged, nothing changed) when off is not on a sound chain.
bool Unlink(OL& o, DWORD off) {
    if (!LinkedOk(o, off)) {
        o.damaged = true;
        return false;
    }
    DWORD n = Next(o, off), p = Prev(o, off);
    // A run that is its own successor was the only one on the chain.
    if (n == off) {
        o.head = kNoFreeRun;
        return true;
    }
    SetNext(o, p, n);
    SetPrev(o, n, p);
    // The head must not stay on a run that left the chain. FindFree relies on this when merging
    // absorbs the run it started from.
    if (o.head == off) o.head = n;
    return true;
}

// Replaces `from` on the chain by `to` (whose links are written here); next
// and prev were read from `from` while LinkedOk held for it.
void Replace(OL& o, DWORD from, DWORD to, DWORD next, DWORD prev) {
    if (next == from) {
        SetNext(o, to, to);
        SetPrev(o, to, to);
    } else {
        SetNext(o, to, next);
        SetPrev(o, to, prev);
        SetNext(o, prev, to);
        SetPrev(o, next, to);
    }
    if (o.head == from) o.head = to;
}

// Writes a free header over a run of data size s. Below 8 there is no room for links, so the run
// becomes an unchained fragment, which only a later merge can make usable. A size of 5 rounds to 8
// and is chained; a size of 4 is not.
void MakeFree(OL& o, DWORD off, DWORD s) {
    s = Round4(s);
    if (s < 8) {
        SetHdr(o, off, kTagFragment, s);
        return;
    }
    SetHdr(o, off, kTagFree, s);
    Link(o, off);
}

// Turns a raw byte range into free runs, cut at each 64 KB boundary. The range must begin and end
// on 4-byte offsets. From 0xFFF0 to 0x10020 it makes a run of 16 bytes (data size 12) and one of
// 32 (data size 28). A whole segment has data size 65532, which still fits the 16-bit field.
void MakeFreeRange(OL& o, DWORD from, DWORD to) {
    for (DWORD off = from; off < to && !o.damaged;) {
        DWORD end = NextBoundary(off) < to ? NextBoundary(off) : to;
        MakeFree(o, off, end - off - 4);
        off = end;
    }
}

// Absorbs the free runs behind r in r's segment.
void MergeBehind(OL& o, DWORD r) {
    if (!RunOk(o, r)) {
        o.damaged = true;
        return;
    }
    for (DWORD guard = 0; guard < o.dataEnd; ++guard) {
        // The neighbour is looked up afresh after each merge, because r has grown. Only runs at
        // higher offsets are absorbed; free space in front of r is left alone.
        DWORD b = r + RunLen(o, r);
        if (b + 4 > o.dataEnd || Seg(b) != Seg(r)) break;
        WORD t = Tag(o, b);
        if (t != kTagFree && t != kTagFragment) break;
        if (!RunOk(o, b)) break;
        // A run that reaches past the segment's end is damage, not room.
        if (Seg(b + RunLen(o, b) - 1) != Seg(r)) {
            o.damaged = true;
            return;
        }
        // A chained neighbour has to leave the chain before its header and links become plain data
        // of r.
        if (t == kTagFree && !Unlink(o, b)) return;
        // The absorbed header turns into data too, so the full run length is added: size 8
        // followed by a 12-byte run gives size 20.
        SetHdr(o, r, Tag(o, r), Size(o, r) + RunLen(o, b));
        if (o.damaged) return;
    }
    // A fragment that has grown to 8 bytes or more can now hold links and joins the chain.
    if (Tag(o, r) == kTagFragment && Size(o, r) >= 8) {
        SetHdr(o, r, kTagFree, Size(o, r));
        Link(o, r);
    }
}

// Next fit: a chained run of data size n or more, which becomes the head;
// kNoFreeRun when there is none (the list marked damaged when the chain is).
DWORD FindFree(OL& o, DWORD n) {
    if (o.head == kNoFreeRun) return kNoFreeRun;
    DWORD cur = o.head;
    // Chained runs take at least 12 bytes, so dataEnd / 12 bounds their number. Twice that lets
    // the search end on a ring that never returns to the head.
    DWORD limit = 2 * (o.dataEnd / 12 + 2);
    for (DWORD guard = 0; guard < limit; ++guard) {
        if (!LinkedOk(o, cur)) {
            o.damaged = true;
            return kNoFreeRun;
        }
        if (Size(o, cur) >= n) {
            o.head = cur;
            return cur;
        }
        // Merging is put off until a run proves too small, so the search itself joins neighbouring
        // free space. It may unlink the head, hence the end test below compares with the current
        // o.head, not with the starting run.
        MergeBehind(o, cur);
        if (o.damaged) return kNoFreeRun;
        if (Size(o, cur) >= n && LinkedOk(o, cur)) {
            o.head = cur;
            return cur;
        }
        cur = Next(o, cur);
        if (cur == o.head) break;
    }
    return kNoFreeRun;
}

// The element that table entry `index` points at: a run of a registered type
// that lies whole in the data area.
bool LocateIn(const OL& o, WORD index, BYTE** address, DWORD* size, WORD* type) {
    // A zero-size element is found with a null address, so callers must go by the result and not
    // by the address.
    if (index >= o.count) return false;
    DWORD off = Tab(o, index);
    if (!RunOk(o, off) || Tag(o, off) < 2 || !IsRegisteredBlockType(Tag(o, off))) return false;
    *size = Size(o, off);
    *address = *size ? o.b + off + 4 : nullptr;
    *type = Tag(o, off);
    return true;
}

bool Locate(BlockRef* list, WORD index, BYTE** address, DWORD* size, WORD* type) {
    OL o;
    return !Load(list, &o) && LocateIn(o, index, address, size, type);
}

// The type of element i, -1 when its table entry points outside the data area.
long TypeAt(const OL& o, DWORD i) {
    DWORD off = Tab(o, i);
    if (!InData(o, off, 4)) return -1;
    return Tag(o, off);
}

// The failure to return for an element that cannot be located.
WORD DamageCode(BlockRef* list) {
    WORD err = CheckOffsetList(list);
    return err ? err : STORE_FAIL(kErrOffsetNoRun);
}

// Enlarges the block by room for a run of g bytes, header included, and with `table` set also by
// new table slots; g is 0 when only the table must grow. The block's trailer must be current on
// entry. Element offsets do not change, but the memory may move, so callers load again and refresh
// the child references.
WORD Grow(BlockRef* list, DWORD g, bool table) {
    OL o;
    WORD err = Load(list, &o);
    if (err) return err;
    DWORD D = o.dataEnd;
    // Bytes from the old data end to the next 64 KB boundary; a full 0x10000 when the data ends on
    // one.
    DWORD r = 0x10000 - (D % 0x10000);
    DWORD amount = 0;
    if (g) {
        amount = g;
        DWORD half = o.size / 2 < 0x10000 ? o.size / 2 : 0x10000;
        if (half > amount) amount = half;
        DWORD es = DescriptorOf(list->type).elementSize;
        if (es > amount) amount = es;
        amount = Round4(amount);
        // New space is split at the boundary, so a run that does not fit before it must fit whole
        // behind it. With D = 65520 and g = 40000, r is 16 and a growth of 40000 is raised to
        // 40016.
        if (r < g && amount < r + g) amount = r + g;
    }
    DWORD tg = 0;
    if (table) {
        // Half as many slots again, but at least 32: capacity 10 grows by 32, capacity 100 by 50,
        // up to the table limit.
        tg = o.cap / 2 > 32 ? o.cap / 2 : 32;
        if (o.cap + tg > kOffsetTableLimit) tg = kOffsetTableLimit - o.cap;
        if (tg == 0) return kErrOffsetTableFull;
        amount += 4 * tg;
    }
    // The 12 reserved here cover the padding that the next step may add, so newSize cannot wrap.
    if (amount > 0xFFFFFFFFu - 12 - o.size) return kErrOutOfMemory;
    DWORD newSize = o.size + amount;
    // Keeps the last 12 bytes, entry 0 and the trailer, from straddling a 64 KB boundary: 0x10004
    // becomes 0x10010.
    if (newSize >= 0x10000 && newSize % 0x10000 < 12) newSize += 12;
    DWORD tailLen = 8 + 4 * o.cap;
    DWORD oldSize = o.size;
    err = ResizeBlock(list, newSize);
    if (err) return err;
    BYTE* b = list->address;
    // The old table and trailer go to the new end before their old place is cleared. The ranges
    // may overlap, hence memmove.
    std::memmove(b + newSize - tailLen, b + D, tailLen);
    std::memset(b + D, 0, newSize - tailLen - D);
    (void)oldSize;
    err = Load(list, &o);  // the old capacity at the new end
    if (err) return err;
    // The added slots lie below the old table in bytes just zeroed. What remains between the old
    // data end and the new one becomes free runs.
    o.cap += tg;
    StoreTrailer(o);
    o.dataEnd = o.size - 8 - 4 * o.cap;
    MakeFreeRange(o, D, o.dataEnd);
    // Stored a second time because linking the new runs may have set the head.
    StoreTrailer(o);
    MarkChanged(list);
    return o.damaged ? kErrBadDisk : 0;
}

}  // namespace

DWORD OffsetCountElements(BlockRef* block) {
    OL o;
    return Load(block, &o) ? 0 : o.count;
}

WORD OffsetCountChildren(BlockRef* block, WORD type, DWORD* plain, DWORD* ordered, DWORD* total) {
    OL o;
    WORD err = Load(block, &o);
    if (err) return STORE_FAIL(err);
    auto typeAt = [&](DWORD i) { return TypeAt(o, i); };
    return CountListChildren(o.count, type, typeAt, plain, ordered, total) ? 0 : DamageCode(block);
}

WORD OffsetCreate(BlockRef* ref, WORD type, WORD id, WORD index) {
    DWORD fs4 = Round4(DescriptorOf(type).fixedSize);
    ref->type = type;
    ref->id = id;
    ref->index = index;
    WORD err = ResizeBlock(ref, fs4 + 12);
    if (err) return err;
    // An empty list has one table slot and no data area: a fixed part of 20 bytes gives a 32-byte
    // block with dataEnd 20. The first element therefore goes through Grow.
    OL o{ref->address, ref->size, fs4, 1, 0, kNoFreeRun, fs4, false};
    StoreTrailer(o);
    return 0;
}

// Inserts a new element when the child is unbound, otherwise resizes the bound one. It tries the
// element's own place with the free space behind it, then a free run elsewhere, then a larger
// block. On success the child and its siblings are rebound from the table, since addresses may
// have changed.
WORD OffsetResizeChild(BlockRef* child, DWORD n) {
    BlockRef* list = child->parent;
    if (n >= kOffsetElementLimit) return FailAndReset(child, kErrOutOfMemory, kLine + __LINE__);
    OL o;
    WORD err = Load(list, &o);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    bool isNew = !IsBoundRef(child);
    // An insertion index at or past the count appends.
    DWORD k = isNew ? (child->index < o.count ? child->index : o.count) : child->index;
    DWORD off = 0, os = 0;
    if (!isNew) {
        BYTE* a;
        DWORD s;
        WORD t;
        // The reference must still agree with the run it was bound to; otherwise the resize would
        // work on the wrong bytes.
        if (k >= o.count || !Locate(list, static_cast<WORD>(k), &a, &s, &t) || t != child->type ||
            s != child->size) {
            ResetBlockRef(child);
            return DamageCode(list);
        }
        off = Tab(o, k);
        os = s;
    }
    // Damage met on the way: the list keeps what was done, the references
    // follow the table, and the child is reset.
    auto failDamaged = [&](int line) {
        StoreTrailer(o);
        MarkChanged(list);
        RefreshListChildren(list, Locate);
        return FailAndReset(child, kErrBadDisk, static_cast<SHORT>(kLine + line));
    };
    DWORD rn = Round4(n);
    bool inPlace = false;
    if (!isNew) {
        DWORD ro = Round4(os);
        if (rn == ro) {
            inPlace = true;
        } else {
            DWORD e = off + 4 + ro;
            long growth = long(rn) - long(ro);
            DWORD freeLen = 0;
            bool chained = false;
            // The run behind counts only inside the same segment, because growing into the next
            // one would make the element cross a boundary.
            if (Seg(off) == Seg(e) && e + 4 <= o.dataEnd && Tag(o, e) <= kTagFragment && RunOk(o, e)) {
                if (long(RunLen(o, e)) < growth) MergeBehind(o, e);
                freeLen = RunLen(o, e);
                chained = Tag(o, e) == kTagFree;
                if (chained && !LinkedOk(o, e)) o.damaged = true;
            }
            if (o.damaged) return failDamaged(__LINE__);
            // Free bytes left after the change; shrinking makes growth negative. Going from size
            // 10 to 20 grows the run by 20 - 12 = 8, so 24 free bytes behind it leave 16, a new
            // free run of data size 12.
            long left = long(freeLen) - growth;
            if (left >= 0) {
                inPlace = true;
                DWORD newE = off + 4 + rn;
                // The links are read before any header is written, since the new run may overlap
                // them: with a growth of 4, newE lies on the old next link.
                DWORD next = chained ? Next(o, e) : 0, prev = chained ? Prev(o, e) : 0;
                if (chained && left >= 12) {
                    SetHdr(o, newE, kTagFree, DWORD(left) - 4);
                    Replace(o, e, newE, next, prev);
                } else {
                    if (chained) Unlink(o, e);
                    // At least 12 bytes can form a chained run. A remainder of 4 or 8 becomes a
                    // fragment, and 0 needs no header.
                    if (left >= 12) MakeFree(o, newE, DWORD(left) - 4);
                    else if (left > 0) SetHdr(o, newE, kTagFragment, DWORD(left) - 4);
                }
            }
        }
    }
    DWORD newOff = off;
    if (!inPlace) {
        DWORD f = FindFree(o, rn);
        if (o.damaged) return failDamaged(__LINE__);
        bool tableFull = isNew && o.count == o.cap;
        if (f == kNoFreeRun || tableFull) {
            // Grow reads the trailer from the block, and FindFree may have moved the head in the
            // view only.
            StoreTrailer(o);
            err = Grow(list, f == kNoFreeRun ? rn + 4 : 0, tableFull);
            if (err) {
                if (err == kErrBadDisk) RefreshListChildren(list, Locate);
                return FailAndReset(child, err, kLine + __LINE__);
            }
            // The block may have moved. If only the table grew, f is still valid, as offsets are
            // relative to the block.
            Load(list, &o);
            if (f == kNoFreeRun) f = FindFree(o, rn);
            if (o.damaged) return failDamaged(__LINE__);
            if (f == kNoFreeRun) {
                StoreTrailer(o);
                return FailAndReset(child, kErrOffsetNoRun, kLine + __LINE__);
            }
            o.head = f;
        }
        DWORD rest = Size(o, f) - rn;
        // Read before the split for the same reason as above: a zero-size element puts nf at f +
        // 4, over the old next link.
        DWORD next = Next(o, f), prev = Prev(o, f);
        // A free run of data size 40 that takes 20 bytes leaves rest 20: a run at f + 24 of data
        // size 16, in the old run's place on the chain.
        if (rest >= 12) {
            DWORD nf = f + 4 + rn;
            SetHdr(o, nf, kTagFree, rest - 4);
            Replace(o, f, nf, next, prev);
        } else {
            Unlink(o, f);
            if (rest > 0) SetHdr(o, f + 4 + rn, kTagFragment, rest - 4);
        }
        if (o.damaged) return failDamaged(__LINE__);
        newOff = f;
    }
    if (isNew) {
        if (k < o.count) {
            // Entries k and up move one slot lower to open slot k; with count 3 and k 1 that is 8
            // bytes. The slot below the last entry exists because a full table was grown above.
            DWORD low = TabAt(o, o.count - 1);
            std::memmove(o.b + low - 4, o.b + low, 4 * (o.count - k));
        }
        SetTab(o, k, newOff);
        o.count++;
        // Other references to elements at or behind the insertion point follow their elements to
        // the next index.
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
            if (r != child && r->index != kNoIndex && r->index >= k && IsChildOfBlock(r, list)) r->index++;
        SetHdr(o, newOff, child->type, n);
        // Clears the old chain links along with the padding.
        std::memset(o.b + newOff + 4, 0, rn);
        BindListElement(child, list, static_cast<WORD>(k), n ? o.b + newOff + 4 : nullptr, n, child->type);
    } else if (newOff != off) {
        SetHdr(o, newOff, child->type, n);
        DWORD keep = os < n ? os : n;
        // The data must be copied before MakeFree, which may write links over the start of the old
        // run.
        std::memcpy(o.b + newOff + 4, o.b + off + 4, keep);
        std::memset(o.b + newOff + 4 + keep, 0, rn - keep);
        MakeFree(o, off, os);
        SetTab(o, k, newOff);
    } else {
        SetHdr(o, off, child->type, n);
        // Zeroing starts at the exact old size, so former padding is cleared as well: from 10 to
        // 20 it clears bytes 10 to 19.
        if (n > os) std::memset(o.b + off + 4 + os, 0, rn - os);
    }
    if (o.damaged) return failDamaged(__LINE__);
    StoreTrailer(o);
    MarkChanged(list);
    RefreshListChildren(list, Locate);
    return 0;
}

// Removes the element's table entry, frees its run and joins it with free space behind. Capacity
// and block size stay as they are until OffsetCommit trims them. The checks come first, so a
// reference that disagrees with the table changes nothing in the list.
WORD OffsetDeleteChild(BlockRef* child) {
    BlockRef* list = child->parent;
    OL o;
    WORD err = Load(list, &o);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    DWORD k = child->index;
    BYTE* a;
    DWORD s;
    WORD t;
    if (k >= o.count || !Locate(list, static_cast<WORD>(k), &a, &s, &t) || t != child->type || s != child->size ||
        a != child->address)
        return FailAndReset(child, kErrOffsetNoRun, kLine + __LINE__);
    DWORD off = Tab(o, k);
    DWORD low = TabAt(o, o.count - 1);
    // Entries behind k move one slot up towards the block's end, and the vacated lowest slot is
    // cleared.
    std::memmove(o.b + low + 4, o.b + low, 4 * (o.count - 1 - k));
    Wr32(o.b + low, 0);
    o.count--;
    MakeFree(o, off, s);
    MergeBehind(o, off);
    StoreTrailer(o);
    for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext)
        if (r != child && r->index != kNoIndex && r->index > k && r->index != kFollowIndex && IsChildOfBlock(r, list))
            r->index--;
    MarkBlockRefReleased(child);
    // The released reference keeps the position of the removed element, where its successor now
    // stands. OffsetSeekByIndex passes both position and released state on when it works out a
    // later target.
    child->index = static_cast<WORD>(k);
    MarkChanged(list);
    RefreshListChildren(list, Locate);
    // The element is gone; a chain that the freeing could not join is damage.
    return o.damaged ? STORE_FAIL(kErrBadDisk) : 0;
}

// Binds to index i of n. The index is signed so that a target before the first element, such as
// -1, ends as "no such element" like one past the end.
static WORD BindAt(BlockRef* child, BlockRef* list, long i, long n) {
    if (i < 0 || i >= n) {
        ResetBlockRef(child);
        return 1;
    }
    BYTE* a;
    DWORD s;
    WORD t;
    if (!Locate(list, static_cast<WORD>(i), &a, &s, &t)) {
        ResetBlockRef(child);
        return DamageCode(list);
    }
    BindListElement(child, list, static_cast<WORD>(i), a, s, t);
    return 0;
}

WORD OffsetSeekByIndex(BlockRef* child, WORD key, WORD mode) {
    if (mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    BlockRef* list = child->parent;
    // The released state and position are read before UnbindForSeek, as the unbinding works on the
    // same reference.
    bool released = (child->state & kRefReleased) != 0;
    long cur = child->index == kNoIndex ? -1 : child->index;
    WORD err = UnbindForSeek(child);
    if (err) return err;
    if (mode == kSeekNone) return 0;
    OL o;
    err = Load(list, &o);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    long n = o.count;
    return BindAt(child, list, SeekTargetIndex(mode, key, cur, n, released), n);
}

// Admits only mode 0 and the step modes, so the key of 0 handed on is never a seek key.
WORD OffsetStep(BlockRef* child, WORD mode) {
    if (mode != kSeekNone && (mode < kStepFirst || mode > kStepLast))
        return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    return OffsetSeekByIndex(child, 0, mode);
}

WORD OffsetSeekByType(BlockRef* child, WORD type, WORD mode) {
    if (mode < kStepFirst || mode > kStepLast) return FailAndReset(child, kErrBadMode, kLine + __LINE__);
    BlockRef* list = child->parent;
    long cur = child->index == kNoIndex ? -1 : child->index;
    WORD err = UnbindForSeek(child);
    if (err) return err;
    OL o;
    err = Load(list, &o);
    if (err) return FailAndReset(child, err, kLine + __LINE__);
    long n = o.count;
    auto typeAt = [&](long i) { return TypeAt(o, static_cast<DWORD>(i)); };
    bool forward = mode == kStepFirst || mode == kStepNext;
    long from;
    if (forward) from = mode == kStepFirst ? 0 : cur + 1;
    else from = mode == kStepLast ? n - 1 : (cur < 0 ? n - 1 : (cur > n ? n : cur) - 1);
    long found = FindIndexOfType(from, forward, n, type, typeAt);
    if (found == -2) return FailAndReset(child, DamageCode(list), 0);
    if (found < 0) {
        ResetBlockRef(child);
        return 1;
    }
    return BindAt(child, list, found, n);
}

// Makes one pass over the data area, sliding groups of elements down into free space, then cuts a
// free tail and the spare table slots. A gap that is filled reappears behind the moved group and
// is not revisited in this pass, so further commits compact further.
WORD OffsetCommit(BlockRef* list) {
    OL o;
    WORD err = Load(list, &o);
    if (err) return STORE_FAIL(err);
    DWORD D = o.dataEnd;
    DWORD p = o.fs4;
    DWORD endAt = kNoFreeRun;
    for (DWORD guard = 0; p < D; ++guard) {
        if (guard > D || !RunOk(o, p)) return STORE_FAIL(kErrOffsetNoRun);
        DWORD len = RunLen(o, p);
        if (Tag(o, p) >= 2) {
            p += len;
            continue;
        }
        MergeBehind(o, p);
        if (o.damaged) return STORE_FAIL(kErrBadDisk);
        DWORD e = p + RunLen(o, p);
        // MergeBehind stops at the segment's end; this loop also passes over free runs beyond it.
        while (e < D && Tag(o, e) < 2) {
            if (!RunOk(o, e)) return STORE_FAIL(kErrOffsetNoRun);
            e += RunLen(o, e);
        }
        if (e > D) return STORE_FAIL(kErrOffsetNoRun);
        if (e == D) {
            endAt = p;
            break;
        }
        // The group must fit before the boundary that follows p, so no moved element can cross it.
        DWORD room = NextBoundary(p) - p;
        if (D - e < room) room = D - e;
        DWORD g = e;
        while (g < D && Tag(o, g) >= 2) {
            if (!RunOk(o, g)) return STORE_FAIL(kErrOffsetNoRun);
            DWORD l = RunLen(o, g);
            if (g + l - e > room) break;
            g += l;
        }
        // Not even the first element fits before the boundary, so this gap stays.
        if (g == e) {
            p = e;
            continue;
        }
        DWORD glen = g - e;
        // The free runs passed over are overwritten: all of them leave the chain.
        for (DWORD q = p; q < e; q += RunLen(o, q))
            if (Tag(o, q) == kTagFree && !Unlink(o, q)) return STORE_FAIL(kErrBadDisk);
        std::memmove(o.b + p, o.b + e, glen);
        for (DWORD i = 0; i < o.count; ++i) {
            DWORD t = Tab(o, i);
            // Entries pointing into the moved group drop by the width of the gap. For a gap from
            // 100 to 140 and elements up to 200, offset 140 becomes 100, the free run goes to 160
            // and the walk resumes at 200.
            if (t >= e && t < g) SetTab(o, i, t - (e - p));
        }
        MakeFreeRange(o, p + glen, g);
        if (o.damaged) return STORE_FAIL(kErrBadDisk);
        p = g;
    }
    if (endAt != kNoFreeRun) {
        // Runs about to be cut off must leave the chain first, or remaining links would point past
        // the data end.
        for (DWORD q = endAt; q < D; q += RunLen(o, q))
            if (Tag(o, q) == kTagFree && !Unlink(o, q)) return STORE_FAIL(kErrBadDisk);
        D = endAt;
    }
    // Capacity shrinks to the count, but not below 1, which Load requires.
    DWORD newCap = o.count ? o.count : 1;
    DWORD newSize = D + 8 + 4 * newCap;
    // A size that would end just past a 64 KB boundary gets 12 bytes of free
    // runs at the data end, made once the table stands at its new place.
    DWORD pad = newSize >= 0x10000 && newSize % 0x10000 < 12 ? 12 : 0;
    newSize += pad;
    // The current head and count must be in the old trailer, because the move below carries its
    // bytes to the new end.
    StoreTrailer(o);
    DWORD keep = 8 + 4 * newCap;
    DWORD oldSize = o.size;
    // When growing, the tail can move only once the space exists; when shrinking, it must move
    // before the resize cuts it off. The kept bytes are the trailer and the lowest-numbered
    // entries, the ones in use.
    if (newSize > oldSize) {
        err = ResizeBlock(list, newSize);
        if (err) return err;
        std::memmove(list->address + newSize - keep, list->address + oldSize - keep, keep);
    } else {
        std::memmove(o.b + newSize - keep, o.b + oldSize - keep, keep);
        err = ResizeBlock(list, newSize);
        if (err) return err;
    }
    // Load derives the data end from the capacity, so the trimmed value has to be in place before
    // it.
    Wr16(list->address + newSize - 2, static_cast<WORD>(newCap));
    err = Load(list, &o);
    if (!err && pad) {
        MakeFreeRange(o, D, D + pad);
        StoreTrailer(o);
    }
    RefreshListChildren(list, Locate);
    if (err) return STORE_FAIL(err);
    return o.damaged ? STORE_FAIL(kErrBadDisk) : 0;
}

// Verifies the list without changing it: first run by run through the data area, then the table
// count, then the chain. It returns the first fault found.
WORD CheckOffsetList(BlockRef* list) {
    if (!list) return kErrNullRef;
    OL o;
    WORD err = Load(list, &o);
    if (err) return STORE_FAIL(err);
    DWORD chained = 0, elements = 0;
    // Sorted copy of the table for membership tests.
    DWORD* sorted = nullptr;
    if (o.count) {
        sorted = new DWORD[o.count];
        for (DWORD i = 0; i < o.count; ++i) sorted[i] = Tab(o, i);
        std::sort(sorted, sorted + o.count);
    }
    auto inTable = [&](DWORD off) { return sorted && std::binary_search(sorted, sorted + o.count, off); };
    WORD fail = 0;
    DWORD p = o.fs4;
    while (p < o.dataEnd && !fail) {
        if (p + 4 > o.dataEnd) {
            fail = kErrOffsetRunsEnd;
            break;
        }
        DWORD len = RunLen(o, p);
        if (p + len > NextBoundary(p)) {
            fail = kErrOffsetRunCrosses64K;
            break;
        }
        if (p + len > o.dataEnd) {
            fail = kErrOffsetRunsEnd;
            break;
        }
        WORD tag = Tag(o, p);
        if (tag == kTagFree) {
            // Reading both links before testing the length stays inside the block, since at least
            // 12 bytes of table and trailer follow the data area. The range tests on n and pr come
            // before the reads through them.
            DWORD n = Next(o, p), pr = Prev(o, p);
            if (len < 12 || n >= o.dataEnd || pr >= o.dataEnd || n < o.fs4 || pr < o.fs4 || n + 12 > o.dataEnd ||
                pr + 12 > o.dataEnd || Prev(o, n) != p || Next(o, pr) != p) {
                fail = kErrOffsetBadFreeRun;
                break;
            }
            ++chained;
        } else if (tag == kTagFragment) {
            // Free space of 12 bytes or more belongs on the chain, so a fragment may only be 4 or
            // 8 bytes long.
            if (len >= 12) fail = kErrOffsetFragment;
        } else {
            if (!IsRegisteredBlockType(tag)) fail = kErrTypeNotRegistered;
            else if (DescriptorOf(tag).storageKind < kKindPackedList || (DescriptorOf(tag).flags & kTypeGlobalMemory))
                fail = kErrOffsetElementKind;
            else if (Size(o, p) < DescriptorOf(tag).fixedSize)
                fail = kErrOffsetElementShort;
            else if (!inTable(p))
                fail = kErrOffsetTableMismatch;
            ++elements;
        }
        p += len;
    }
    if (!fail && p != o.dataEnd) fail = kErrOffsetRunsEnd;
    // Element runs were each found in the table, so equal counts also rule out duplicate and stray
    // entries. A table of 20, 20 and 44 has count 3 but only two runs.
    if (!fail && elements != o.count) fail = kErrOffsetTableMismatch;
    if (!fail) {
        if (o.head != kNoFreeRun && o.head >= o.dataEnd) fail = kErrOffsetBadChain;
        else if ((o.head == kNoFreeRun) != (chained == 0)) fail = kErrOffsetBadChain;
        else if (o.head != kNoFreeRun) {
            DWORD n = 0, cur = o.head;
            do {
                if (cur >= o.dataEnd || !ChainedOk(o, cur)) {
                    fail = kErrOffsetBadChain;
                    break;
                }
                // The walk must meet as many runs as the data area holds. If four are free but the
                // head's ring closes after two, the others are unreachable and the check fails;
                // the bound on n ends a ring that misses the head.
                ++n;
                cur = Next(o, cur);
            } while (cur != o.head && n <= chained);
            if (!fail && n != chained) fail = kErrOffsetBadChain;
        }
    }
    delete[] sorted;
    if (fail) STORE_FAIL(fail);
    return fail;
}
