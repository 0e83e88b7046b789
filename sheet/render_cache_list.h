// Render cache lists: the off-screen render caches of a page and of each page
// in its chain of backgrounds, one entry per page in build order (the page,
// its background, the background's background ...), handed one at a time to
// a render context.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"

constexpr WORD kRenderCacheListType = 261;  // u16 header, 48-byte elements
constexpr DWORD kRenderCacheRecordSize = 40;

#pragma pack(push, 1)
struct RenderCacheEntry {
    DWORD key;     // the page's store reference (a 32-bit handle of it)
    WORD tag;      // the caller's value, passed on to the rendering
    WORD pageId;   // entry id of the page block
    BYTE cache[kRenderCacheRecordSize];
};
#pragma pack(pop)
static_assert(sizeof(RenderCacheEntry) == 48);
static_assert(offsetof(RenderCacheEntry, cache) == 8);

struct RenderContext;  // the renderer's own

// What the lists need of the rendering, filled in by it at start-up. With
// nothing registered no cache can be made (2: out of memory).
struct RenderCacheServices {
    ErrorCode (*CreateRenderCache)(BYTE* cache);
    void (*ClearRenderCache)(BYTE* cache);
    void (*DestroyRenderCache)(BYTE* cache);
    // A cleared context whose viewport is the device rectangle at the scale.
    RenderContext* (*NewRenderContext)(const RECT* device, double scale);
    void (*FreeRenderContext)(RenderContext* context);
    ErrorCode (*LockRenderCache)(BYTE* cache);
    void (*HandCacheToContext)(BYTE* cache, RenderContext* context);
    ErrorCode (*TakeCacheFromContext)(RenderContext* context, BYTE* cache);
    void (*UnlockRenderCache)(BYTE* cache);
    void (*SetContextPage)(RenderContext* context, BlockRef* page);  // null: the context holds none
    ErrorCode (*UpdateRenderCache)(RenderContext* context, BlockRef* page, WORD tag);
};

// What the lists need of the documents and the drawing windows.
struct RenderPageServices {
    WORD (*PageIdFromRef)(BlockRef* page);  // the background's id, 0xFFFF for none
    bool (*IsMaster)(BlockRef* page);
    // Opens the page of the id in the document of the given page.
    ErrorCode (*OpenPageById)(BlockRef* page, WORD id, BlockRef** out);
    void (*GetDrawingScaleUnits)(BlockRef* page, BYTE* drawingUnit, BYTE* pageUnit);
    void (*GetCurrentUnits)(BYTE* drawingUnit, BYTE* pageUnit);
    void (*SetCurrentUnits)(BYTE drawingUnit, BYTE pageUnit);
};

void RegisterRenderCacheServices(const RenderCacheServices* render, const RenderPageServices* pages);

ErrorCode CreateRenderCacheList(BlockRef* parent, BlockRef** out);
// Empties the list, deletes and releases the block, clears the variable.
ErrorCode FreeRenderCacheList(BlockRef* parent, BlockRef** list, bool releasePages);
// Clears and destroys every cache (releasing the page references with the
// flag) and removes every entry.
ErrorCode ClearRenderCacheList(BlockRef* list, bool releasePages);
ErrorCode AddRenderCacheEntry(BlockRef* list, BlockRef* page, WORD tag, WORD position);
// Entries for the page and its backgrounds; a background that comes round
// again (a damaged chain) ends the chain. Entries made before a failure stay.
ErrorCode BuildRenderCaches(BlockRef* list, BlockRef* page, WORD tag);

// 0xFFFF when no entry has the key.
ErrorCode AttachRenderCache(BlockRef* list, DWORD key, RenderContext* context);
ErrorCode DetachRenderCache(BlockRef* list, DWORD key, RenderContext* context);
// Switches return the entry now attached (its place in the list, valid until
// the list changes) or null when nothing was switched.
RenderCacheEntry* AttachFirstRenderCache(BlockRef* list, DWORD currentKey, RenderContext* context);
RenderCacheEntry* AttachLastRenderCache(BlockRef* list, DWORD currentKey, RenderContext* context);
RenderCacheEntry* AttachNextRenderCache(BlockRef* list, RenderCacheEntry* current, RenderContext* context);
// From the first entry of a list of two or more: the last entry is attached
// and null returned.
RenderCacheEntry* AttachPreviousRenderCache(BlockRef* list, RenderCacheEntry* current, RenderContext* context);

// The key that stands for a page reference in the list.
DWORD RenderCacheKey(BlockRef* page);
