/*
 * Keeps a list block of render caches, one entry per page, each found by the page's 32-bit handle.
 * Building a list follows a page through its backgrounds, adds an entry for each and draws it
 * through a temporary context. Later calls move a context from one entry to another: the old cache
 * is taken back and unlocked before the new one is locked and handed over. The drawing and page
 * work goes through two service tables that must be registered first, and an entry owns its cache
 * and one registration of its page's handle.
 */
#include "sheet/render_cache_list.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/kernel/handles.h"

namespace {

// Added to the small number at each call of Fail, so Fail(err, 33) reports 6333; a distinct number
// for each place keeps the reports apart.
constexpr SHORT kLine = 6300;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

const RenderCacheServices* g_render = nullptr;
const RenderPageServices* g_pages = nullptr;

DWORD Count(BlockRef* list) { return list ? GetElementCount(list) : 0; }

// The entries begin two bytes into the block. The result points into the block's own bytes, so an
// index is the form to keep across an insertion or deletion.
RenderCacheEntry* EntryAt(BlockRef* list, DWORD index) {
    return reinterpret_cast<RenderCacheEntry*>(list->address + 2) + index;
}

// The index of the entry with the key, searching from the last back; -1 when none.
long FindEntry(BlockRef* list, DWORD key) {
    // The test comes before the decrement: with three entries i runs 2, 1, 0, and an empty list
    // ends at once without the unsigned index wrapping. Should a key occur twice, the entry nearer
    // the end wins.
    for (DWORD i = Count(list); i-- > 0;)
        if (EntryAt(list, i)->key == key) return static_cast<long>(i);
    return -1;
}

// Compares addresses, not keys, so it accepts only a pointer into this list as it stands now; a
// copy of an entry gives -1.
long IndexOf(BlockRef* list, const RenderCacheEntry* entry) {
    if (!list || !entry) return -1;
    DWORD n = Count(list);
    for (DWORD i = 0; i < n; ++i)
        if (EntryAt(list, i) == entry) return static_cast<long>(i);
    return -1;
}

// Locks first, so a failed lock leaves the context as it was. The page is recovered from the key,
// which works because the entry keeps the handle registered. Callers check the index and g_render
// beforehand.
ErrorCode AttachAt(BlockRef* list, DWORD index, RenderContext* context) {
    RenderCacheEntry* e = EntryAt(list, index);
    ErrorCode err = g_render->LockRenderCache(e->cache);
    if (err) return Fail(err, 1);
    g_render->HandCacheToContext(e->cache, context);
    g_render->SetContextPage(context, static_cast<BlockRef*>(Handle32ToAddress(e->key)));
    return kErrNone;
}

ErrorCode DetachAt(BlockRef* list, DWORD index, RenderContext* context) {
    RenderCacheEntry* e = EntryAt(list, index);
    // The cache must be out of the context before it is unlocked. If taking it back fails, the
    // lock and the context's page stay as they are.
    ErrorCode err = g_render->TakeCacheFromContext(context, e->cache);
    if (err) return Fail(err, 2);
    g_render->UnlockRenderCache(e->cache);
    g_render->SetContextPage(context, nullptr);
    return kErrNone;
}

// Detaches the current entry and attaches the target; the entry attached
// afterwards, or null when the current one had to be attached again.
RenderCacheEntry* Switch(BlockRef* list, DWORD from, DWORD to, RenderContext* context) {
    if (DetachAt(list, from, context)) {
        AttachAt(list, from, context);
        return nullptr;
    }
    // The old entry is attached again so that the context is not left without a cache; the null
    // result tells the caller that the move did not happen.
    if (AttachAt(list, to, context)) {
        AttachAt(list, from, context);
        return nullptr;
    }
    return EntryAt(list, to);
}

RenderCacheEntry* AttachEnd(BlockRef* list, DWORD currentKey, RenderContext* context, bool last) {
    DWORD n = Count(list);
    if (n == 0 || !g_render) return nullptr;
    DWORD target = last ? n - 1 : 0;
    long current = FindEntry(list, currentKey);
    // The entry is returned without touching the context when it is the only one, when it is
    // already current, or when the current key is not in the list. With three entries, the last
    // wanted and the first current, the call below is Switch from 0 to 2.
    if (n < 2 || current < 0 || static_cast<DWORD>(current) == target) return EntryAt(list, target);
    return Switch(list, static_cast<DWORD>(current), target, context);
}

}  // namespace

// Only the pointers are kept, so both tables must live as long as they are registered.
void RegisterRenderCacheServices(const RenderCacheServices* render, const RenderPageServices* pages) {
    g_render = render;
    g_pages = pages;
}

DWORD RenderCacheKey(BlockRef* page) {
    // The handle table counts each registration; the list keeps one per entry.
    DWORD key = AddressToHandle32(page);
    ReleaseHandle32(key);
    return key;
}

ErrorCode CreateRenderCacheList(BlockRef* parent, BlockRef** out) {
    *out = nullptr;
    BlockRef* list = nullptr;
    ErrorCode err = CreateBlock(parent, &list, kRenderCacheListType, kNoId, kNoIndex);
    if (err) {
        // CreateBlock can fail after it has set the reference, so whatever it left is deleted and
        // released; the caller sees null in *out.
        if (list) {
            DeleteBlock(list);
            ReleaseBlock(&list, nullptr, 0);
        }
        return Fail(err, 10);
    }
    *out = list;
    return kErrNone;
}

ErrorCode ClearRenderCacheList(BlockRef* list, bool releasePages) {
    if (!list) return kErrNullRef;
    DWORD n = Count(list);
    for (DWORD i = 0; i < n; ++i) {
        RenderCacheEntry* e = EntryAt(list, i);
        if (g_render) {
            g_render->ClearRenderCache(e->cache);
            g_render->DestroyRenderCache(e->cache);
        }
        // Read out first because it is needed twice: to find the page, then to give up the handle.
        // The handle goes last, since the page can be looked up only while it is registered.
        DWORD key = e->key;
        if (releasePages) {
            BlockRef* page = static_cast<BlockRef*>(Handle32ToAddress(key));
            if (page) ReleaseBlock(&page, nullptr, 0);
        }
        ReleaseHandle32(key);
    }
    // The elements go in one deletion after the loop, so the indexes stay valid while the caches
    // are destroyed. An empty list skips the call.
    if (n) {
        ErrorCode err = DeleteElements(list, 0, static_cast<WORD>(n));
        if (err) return Fail(err, 11);
    }
    return kErrNone;
}

ErrorCode FreeRenderCacheList(BlockRef* parent, BlockRef** list, bool releasePages) {
    if (!list || !*list) return kErrNone;
    // An error here does not stop the rest: the block is still deleted and the caller's reference
    // cleared, and the error is returned at the end. A list that is already null counts as
    // success.
    ErrorCode err = ClearRenderCacheList(*list, releasePages);
    DeleteBlock(*list);
    ReleaseBlock(list, nullptr, 0);
    *list = nullptr;
    return err;
}

ErrorCode AddRenderCacheEntry(BlockRef* list, BlockRef* page, WORD tag, WORD position) {
    if (!list || !page) return Fail(kErrNullRef, 20);
    if (!g_render) return Fail(kErrOutOfMemory, 21);
    RenderCacheEntry e{};
    ErrorCode err = g_render->CreateRenderCache(e.cache);
    if (err) return Fail(err, 22);
    g_render->ClearRenderCache(e.cache);
    // From here the entry holds a registration of the page's handle besides its cache; a failed
    // insertion has to give back both.
    e.key = AddressToHandle32(page);
    e.tag = tag;
    e.pageId = page->id;
    err = InsertElements(list, &e, position, 1);
    if (err) {
        g_render->DestroyRenderCache(e.cache);
        ReleaseHandle32(e.key);
        return Fail(err, 23);
    }
    return kErrNone;
}

// Adds the page and, when the tag is 0, the chain of backgrounds behind it, front page first.
// After an error the entries added so far stay in the list for the caller to clear.
ErrorCode BuildRenderCaches(BlockRef* list, BlockRef* page, WORD tag) {
    if (!list || !page) return Fail(kErrNullRef, 30);
    if (!g_render || !g_pages) return Fail(kErrOutOfMemory, 31);
    BYTE savedDrawing = 0, savedPage = 0;
    // Each page sets its own units for drawing, so the current ones are saved here. Failures
    // inside the loop break instead of returning, so that the restore after it is always reached.
    g_pages->GetCurrentUnits(&savedDrawing, &savedPage);
    std::vector<WORD> seen;
    ErrorCode err = kErrNone;
    for (BlockRef* current = page; current;) {
        seen.push_back(current->id);
        err = AddRenderCacheEntry(list, current, tag, kAtEnd);
        if (err) break;
        const RECT device{0, 0, 96, 96};
        RenderContext* context = g_render->NewRenderContext(&device, 1.0);
        if (!context) {
            err = Fail(kErrOutOfMemory, 32);
            break;
        }
        BYTE drawing = 0, pageUnit = 0;
        g_pages->GetDrawingScaleUnits(current, &drawing, &pageUnit);
        g_pages->SetCurrentUnits(drawing, pageUnit);
        // The entry was added at kAtEnd, so it is the last one; its key is kept for the detach
        // below.
        DWORD index = Count(list) - 1;
        DWORD key = EntryAt(list, index)->key;
        err = AttachAt(list, index, context);
        if (!err) {
            err = g_render->UpdateRenderCache(context, current, tag);
            if (err) Fail(err, 33);
            // Detached even after a failed update, so that the cache is out of the context before
            // the context is freed. The update's error takes precedence over one from detaching.
            ErrorCode detach = DetachRenderCache(list, key, context);
            if (!err) err = detach;
        }
        g_render->FreeRenderContext(context);
        if (err) break;

        // A non-zero tag or a master stands alone; only an ordinary page with tag 0 goes on to its
        // background.
        if (tag != 0 || g_pages->IsMaster(current)) break;
        WORD background = g_pages->PageIdFromRef(current);
        if (background == 0xFFFF) break;
        // A damaged chain leads back to a page already built: it ends there.
        bool again = false;
        // If page 4 has background 7 and 7 leads back to 4, seen holds 4 and 7, the match on 4
        // ends the walk, and the two entries stand with no error.
        for (WORD id : seen) again = again || id == background;
        if (again) break;
        BlockRef* next = nullptr;
        err = g_pages->OpenPageById(current, background, &next);
        if (err) {
            Fail(err, 34);
            break;
        }
        current = next;
    }
    g_pages->SetCurrentUnits(savedDrawing, savedPage);
    return err;
}

// Attaches by key without detaching anything first, so the context should hold no cache yet. A key
// not in the list gives kErrNullRef.
ErrorCode AttachRenderCache(BlockRef* list, DWORD key, RenderContext* context) {
    long i = FindEntry(list, key);
    if (i < 0 || !g_render) return Fail(kErrNullRef, 40);
    return AttachAt(list, static_cast<DWORD>(i), context);
}

ErrorCode DetachRenderCache(BlockRef* list, DWORD key, RenderContext* context) {
    long i = FindEntry(list, key);
    if (i < 0 || !g_render) return Fail(kErrNullRef, 41);
    return DetachAt(list, static_cast<DWORD>(i), context);
}

RenderCacheEntry* AttachFirstRenderCache(BlockRef* list, DWORD currentKey, RenderContext* context) {
    return AttachEnd(list, currentKey, context, false);
}

RenderCacheEntry* AttachLastRenderCache(BlockRef* list, DWORD currentKey, RenderContext* context) {
    return AttachEnd(list, currentKey, context, true);
}

RenderCacheEntry* AttachNextRenderCache(BlockRef* list, RenderCacheEntry* current, RenderContext* context) {
    long i = IndexOf(list, current);
    // There is no wrap at the end: on the last entry the result is null and that entry stays
    // attached.
    if (i < 0 || !g_render || static_cast<DWORD>(i) + 1 >= Count(list)) return nullptr;
    return Switch(list, static_cast<DWORD>(i), static_cast<DWORD>(i) + 1, context);
}

RenderCacheEntry* AttachPreviousRenderCache(BlockRef* list, RenderCacheEntry* current, RenderContext* context) {
    long i = IndexOf(list, current);
    DWORD n = Count(list);
    if (i < 0 || !g_render) return nullptr;
    if (i == 0) {
        // Going back from the first entry attaches the last one but still returns null, so a
        // caller's loop ends there. With three entries, index 0 leaves entry 2 attached.
        if (n >= 2) Switch(list, 0, n - 1, context);
        return nullptr;
    }
    return Switch(list, static_cast<DWORD>(i), static_cast<DWORD>(i) - 1, context);
}
