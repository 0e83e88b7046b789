/*
 * Keeps the font entries that a document's text refers to by id, and brings them into line with
 * the reference device and the sheets. The marks live in the entry bytes themselves, so every pass
 * first resets the bits it is about to judge. Matching renews entry 0, resets marks, clears the
 * not-used mark of fonts in use, then lets GDI's enumeration feed FindOrAddFont. Shrinking takes
 * two calls in order: CompactFontTable builds a second table and an id map, and ReplaceFontTable
 * renumbers the sheets by that map before swapping the tables.
 */
#include "document/printers/font_table.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"

namespace {

// Block id given to a table moved into a document that had none; otherwise the old table's id is
// reused.
constexpr WORD kFontTablePart = 3;
// Child of a sheet's usage record that holds its font ids as a packed array of WORDs.
constexpr WORD kUsageFontsChild = 1;
constexpr WORD kMapGrowth = 16;

ErrorCode Fail(ErrorCode code, SHORT line) { return ReportError(code, "font_table.cpp", line); }

// Nulls the reference as well, so cleanup code can call this whether or not the open succeeded,
// and more than once.
void ReleaseRef(BlockRef*& ref) {
    if (ref) ReleaseBlock(&ref, nullptr, 0);
    ref = nullptr;
}

// The description an entry holds: character set, pitch and family, face.
struct FontDescription {
    BYTE charSet;
    BYTE pitchAndFamily;
    char face[LF_FACESIZE];
};

// An entry must hold more than its four fixed bytes to match, since the face name starts right
// after them.
bool Matches(const BYTE* entry, DWORD size, const LOGFONTA* font) {
    if (size <= kFontEntryFixedBytes) return false;
    if (entry[2] != font->lfCharSet) return false;
    // Only the high nibble, the font family, is compared, and only if the caller gave one. Asked
    // 0x22 matches a stored 0x20 because both give 2, while asked 0x02 is not above 15 and skips
    // the test.
    if (font->lfPitchAndFamily > 15 && (entry[3] >> 4) != (font->lfPitchAndFamily >> 4)) return false;
    const char* face = reinterpret_cast<const char*>(entry + kFontEntryFixedBytes);
    size_t room = size - kFontEntryFixedBytes;
    // The terminator must lie inside the block, or the comparison below could read past its end.
    if (!std::memchr(face, 0, room)) return false;
    return strncasecmp(face, font->lfFaceName, LF_FACESIZE) == 0;
}

// Sizes the block to the face name before writing, so "Arial" takes 4 + 5 + 1 = 10 bytes. The
// flags byte is replaced outright, which drops every mark the entry had. If the resize fails, no
// byte is written.
ErrorCode WriteEntry(BlockRef* entry, BYTE flags, const LOGFONTA* font) {
    size_t length = strnlen(font->lfFaceName, LF_FACESIZE - 1);
    ErrorCode err = ResizeBlock(entry, static_cast<DWORD>(kFontEntryFixedBytes + length + 1));
    if (err) return err;
    entry->address[0] = flags;
    entry->address[1] = 0;
    entry->address[2] = font->lfCharSet;
    entry->address[3] = font->lfPitchAndFamily;
    std::memcpy(entry->address + kFontEntryFixedBytes, font->lfFaceName, length);
    entry->address[kFontEntryFixedBytes + length] = 0;
    return 0;
}

// Calls fn(entry) for each entry of the table in order; stops at a non-zero answer.
template <class Fn>
ErrorCode ForEachEntry(BlockRef* table, Fn fn) {
    // The walk owns this one reference and moves it from entry to entry, so fn must not release
    // it. Blocks of another type or without loaded bytes are passed over.
    BlockRef* e = nullptr;
    WORD err = OpenBlockStep(table, &e, 0, kStepFirst);
    while (!err) {
        if (e->type == kFontEntryType && e->address) {
            ErrorCode stop = fn(e);
            if (stop) {
                ReleaseRef(e);
                return stop;
            }
        }
        err = StepBlockRef(e, kStepNext);
    }
    ReleaseRef(e);
    // Running out of elements is the normal end and becomes 0, as does an empty table. A non-zero
    // answer from fn was returned earlier, unchanged.
    return err == kErrNoElement ? 0 : err;
}

// Clears before it sets, so a bit in both masks ends up set: 0x11 with clear 0x70 and set 0x44
// gives 0x01, then 0x45. An id without an entry is ignored.
void ChangeFlags(BlockRef* table, WORD id, BYTE clear, BYTE set) {
    BlockRef* e = nullptr;
    if (OpenBlockById(table, &e, id, 0) == 0 && e->address && e->size >= kFontEntryFixedBytes)
        e->address[0] = static_cast<BYTE>((e->address[0] & ~clear) | set);
    ReleaseRef(e);
}

// The default font as the device really gives it.
ErrorCode DefaultDescription(HDC device, LOGFONTA* out) {
    std::memset(out, 0, sizeof *out);
    // An empty setting names no face: the program's default then.
    const char* face = rsvd_appcb.EffDefaultFontName && *rsvd_appcb.EffDefaultFontName ? rsvd_appcb.EffDefaultFontName : "Arial";
    std::strncpy(out->lfFaceName, face, LF_FACESIZE - 1);
    out->lfCharSet = static_cast<BYTE>(rsvd_appcb.EffDefaultFontCharset);
    out->lfPitchAndFamily = static_cast<BYTE>(rsvd_appcb.EffDefaultFontFamily);
    // A negative height asks GDI for a character height rather than a cell height.
    out->lfHeight = -12;
    out->lfWeight = 400;
    if (!device) return Fail(kErrNoDeviceFont, __LINE__);
    HFONT font = CreateFontIndirectA(out);
    if (!font) return Fail(kErrNoDeviceFont, __LINE__);
    HGDIOBJ old = SelectObject(device, font);
    TEXTMETRICA tm{};
    char real[LF_FACESIZE] = {};
    bool ok = old && GetTextMetricsA(device, &tm) && GetTextFaceA(device, LF_FACESIZE, real) > 0;
    // The old font goes back in before the delete, because a GDI object must not be deleted while
    // it is selected into a device context.
    if (old) SelectObject(device, old);
    DeleteObject(font);
    if (!ok) return Fail(kErrNoDeviceFont, __LINE__);
    out->lfCharSet = tm.tmCharSet;
    // The low nibble of tmPitchAndFamily holds metric flags, not a LOGFONT pitch, so only the
    // family is kept: 0x27 becomes 0x20.
    out->lfPitchAndFamily = static_cast<BYTE>(tm.tmPitchAndFamily & 0xF0);
    std::memset(out->lfFaceName, 0, LF_FACESIZE);
    std::strncpy(out->lfFaceName, real, LF_FACESIZE - 1);
    return 0;
}

// The fonts a sheet uses: its usage record's list when it has one, else the
// Character rows of its member sheets.
ErrorCode AddLiveSheetFonts(BlockRef* sheet, std::vector<WORD>* used);

ErrorCode AddSheetFonts(BlockRef* sheet, std::vector<WORD>* used) {
    BlockRef* list = nullptr;
    BlockRef* record = nullptr;
    BlockRef* fonts = nullptr;
    // Usage records sit in a list beside the sheets and carry the id of the sheet they describe.
    bool recorded = sheet->parent && OpenBlockByType(sheet->parent, &list, kUsageListType, 0) == 0 &&
                    OpenBlockById(list, &record, sheet->id, 0) == 0;
    if (recorded) {
        // A record without a font list adds nothing; the sheet's live rows are not consulted then.
        // The loop bound ignores an odd last byte, so 5 bytes yield two ids.
        if (OpenBlockById(record, &fonts, kUsageFontsChild, 0) == 0 && fonts->address)
            for (DWORD i = 0; i + 1 < fonts->size; i += 2) {
                WORD id;
                std::memcpy(&id, fonts->address + i, 2);
                used->push_back(id);
            }
        ReleaseRef(fonts);
        ReleaseRef(record);
        ReleaseRef(list);
        return 0;
    }
    ReleaseRef(list);
    return AddLiveSheetFonts(sheet, used);
}

// The fonts the sheet's Character rows name now.
ErrorCode AddLiveSheetFonts(BlockRef* sheet, std::vector<WORD>* used) {
    const DocumentSheetServices* sheets = DocumentSheets();
    if (!sheets || !sheets->GetSheetFontIds) return 0;  // no sheets: no text, no fonts
    // A first guess at the room needed. If the service reports more, say 300, the buffer grows to
    // 300 and the call is repeated.
    std::vector<WORD> ids(256);
    DWORD count = 0;
    ErrorCode err = sheets->GetSheetFontIds(sheet, ids.data(), static_cast<DWORD>(ids.size()), &count);
    if (!err && count > ids.size()) {
        ids.resize(count);
        err = sheets->GetSheetFontIds(sheet, ids.data(), count, &count);
    }
    if (err) return err;
    // The count comes from the service, so it is capped at the buffer's length before it is used
    // as a range.
    used->insert(used->end(), ids.begin(), ids.begin() + std::min<size_t>(count, ids.size()));
    return 0;
}

// Gathers ids sheet by sheet without removing duplicates, which does no harm where the ids only
// clear a bit. Calls made with undo set add nothing.
ErrorCode CollectUsedFonts(DocumentRecord* document, std::vector<WORD>* used) {
    return ForEachDocumentSheet(
        document->root, kEverySheet,
        [](void* c, BlockRef* sheet, int undo) -> ErrorCode {
            return undo ? 0 : AddSheetFonts(sheet, static_cast<std::vector<WORD>*>(c));
        },
        used);
}

// Clears the not-used mark of entry 0 and of every font a sheet uses.
ErrorCode MarkUsedFonts(DocumentRecord* document) {
    std::vector<WORD> used;
    ErrorCode err = CollectUsedFonts(document, &used);
    if (err) return err;
    ChangeFlags(document->fontTable, 0, kFontNotUsed, 0);
    for (WORD id : used) ChangeFlags(document->fontTable, id, kFontNotUsed, 0);
    return 0;
}

ErrorCode AddDefaultEntry(BlockRef* table, HDC device) {
    LOGFONTA font;
    // The description is fetched before the block is created, so a device that gives no font
    // leaves the table without a new entry.
    ErrorCode err = DefaultDescription(device, &font);
    if (err) return err;
    BlockRef* e = nullptr;
    err = CreateBlock(table, &e, kFontEntryType, 0, kNoIndex);
    if (!err) err = WriteEntry(e, 0, &font);
    ReleaseRef(e);
    return err;
}

// Any error from opening the first element counts as empty, not just kErrNoElement.
bool TableIsEmpty(BlockRef* table) {
    BlockRef* e = nullptr;
    bool empty = OpenBlockStep(table, &e, 0, kStepFirst) != 0;
    ReleaseRef(e);
    return empty;
}

// Passed through GDI's LPARAM. The error travels here because the callback's own result can only
// say go on or stop.
struct EnumContext {
    BlockRef* table;
    ErrorCode err;
};

// Called by GDI for the fonts the device offers; 0 ends the enumeration, 1 continues it. Fonts the
// table lacks are added under any free id.
int CALLBACK_EnumFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto* c = reinterpret_cast<EnumContext*>(data);
    WORD id = kNoId;
    // Set afresh for each font, since FindOrAddFont writes its answer into the same variable.
    int mode = 1;
    c->err = FindOrAddFont(c->table, font, &id, false, &mode);
    if (c->err) return 0;
    BYTE kind = (type & TRUETYPE_FONTTYPE) ? kFontTrueType : (type & DEVICE_FONTTYPE) ? kFontDevice : kFontRaster;
    const BYTE typeBits = kFontRaster | kFontDevice | kFontTrueType;
    // The old type bits are cleared first, so an entry never carries two kinds. A TrueType font
    // that also matches entry 0 gets 0x04 + 0x40 + 0x80 = 0xC4 here, and entry 0 gets 0x44 below.
    ChangeFlags(c->table, id, typeBits, static_cast<BYTE>(kFontOffered | kind | (mode == 2 ? kFontSecondMatch : 0)));
    if (mode == 2) ChangeFlags(c->table, 0, typeBits, static_cast<BYTE>(kFontOffered | kind));
    return 1;
}

}  // namespace

ErrorCode FindOrAddFont(BlockRef* fontTable, const LOGFONTA* font, WORD* id, bool onDemand, int* mode) {
    if (!fontTable || !font || !id || !mode) return Fail(kErrNullRef, __LINE__);
    // Read now, because *mode is overwritten with the answer later on.
    const bool create = *mode == 1;
    WORD first = kNoId, second = kNoId;
    ErrorCode err = ForEachEntry(fontTable, [&](BlockRef* e) -> ErrorCode {
        if (!Matches(e->address, e->size, font)) return 0;
        if (first == kNoId) {
            first = e->id;
            // When adding is allowed, entry 0 does not settle the search. It follows the device's
            // default font, so text that asks for a font by name needs an entry of its own.
            return first != 0 || !create ? 1 : 0;  // entry 0 asked with mode 1: look for a second match
        }
        second = e->id;
        return 1;
    });
    // The value 1 is the lambda's own signal to stop, not a failure.
    if (err && err != 1) return Fail(err, __LINE__);
    if (!create) {
        *id = first;
        *mode = 0;
        return 0;
    }
    if (first != kNoId && first != 0) {
        *id = first;
        return 0;
    }
    if (second != kNoId) {
        *id = second;
        *mode = 2;
        return 0;
    }
    BlockRef* e = nullptr;
    err = CreateBlock(fontTable, &e, kFontEntryType, *id, kNoIndex);
    if (!err) err = WriteEntry(e, onDemand ? kFontOnDemand : 0, font);
    if (!err) *id = e->id;
    // A block whose bytes could not be written is removed again, and *id keeps the caller's value.
    if (err && e) DeleteBlock(e);
    ReleaseRef(e);
    if (err) return Fail(err, __LINE__);
    *mode = first == 0 ? 2 : 1;
    return 0;
}

ErrorCode GetFontEntryFlags(BlockRef* anyRef, WORD id, BYTE out[4]) {
    DocumentRecord* document = DocumentOfObject(anyRef);
    if (!document || !document->fontTable) return kErrNoElement;
    BlockRef* e = nullptr;
    // The size is checked before the copy; on any failure out is left untouched.
    if (OpenBlockById(document->fontTable, &e, id, 0) != 0 || !e->address || e->size < kFontEntryFixedBytes) {
        ReleaseRef(e);
        return kErrNoElement;
    }
    std::memcpy(out, e->address, 4);
    ReleaseRef(e);
    return 0;
}

int FindFlaggedSiblingId(BlockRef* fontTable) {
    // An int, so that -1 stays distinct from every possible WORD id.
    int found = -1;
    if (!fontTable) return found;
    ForEachEntry(fontTable, [&](BlockRef* e) -> ErrorCode {
        if (!(e->address[0] & kFontSecondMatch)) return 0;
        found = e->id;
        return 1;
    });
    return found;
}

ErrorCode MatchDocumentFonts(DocumentRecord* document, bool full) {
    if (!document) return Fail(kErrNullRef, __LINE__);
    if (!document->fontTable || document->fontTable->type != kFontTableType) return 0;  // no table: nothing to match
    BlockRef* table = document->fontTable;
    HDC device = document->referenceDevice;
    ErrorCode err = TableIsEmpty(table) ? AddDefaultEntry(table, device) : 0;
    if (err) return Fail(err, __LINE__);
    // Entry 0 is the device's default font.
    LOGFONTA standard;
    // Entry 0 is rewritten on every match, as the reference device may have changed since the last
    // one. It must be the first element and carry id 0, or the match fails.
    err = DefaultDescription(device, &standard);
    BlockRef* first = nullptr;
    if (!err && OpenBlockStep(table, &first, 0, kStepFirst) != 0) err = kErrNoDeviceFont;
    if (!err && first->id != 0) err = kErrNoDeviceFont;
    if (!err) err = WriteEntry(first, 0, &standard);
    ReleaseRef(first);
    if (err) return Fail(err, __LINE__);

    ForEachEntry(table, [&](BlockRef* e) -> ErrorCode {
        // The type bits and the on-demand bit survive: in full mode 0xC4 becomes 0x40 and then
        // 0x41. The offered bit has to go before the enumeration, which sets it again for fonts
        // the device still has.
        BYTE flags = static_cast<BYTE>(e->address[0] & ~(kFontSecondMatch | kFontOffered));
        e->address[0] = full ? static_cast<BYTE>(flags | kFontNotUsed) : flags;
        return 0;
    });
    // Must follow the loop that set the marks. It also clears the mark of entry 0, which keeps
    // that entry out of the drop list below.
    if (full && (err = MarkUsedFonts(document)) != 0) return Fail(err, __LINE__);

    EnumContext context{table, 0};
    EnumFontFamiliesA(device, nullptr, CALLBACK_EnumFont, reinterpret_cast<LPARAM>(&context));
    if (context.err) return Fail(context.err, __LINE__);

    if (full) {
        // Ids are collected first and deleted after the walk, since the walk steps on from the
        // entry it stands on. Flags 0x41 are dropped, while 0x45 (offered) and 0x40 (in use) stay.
        std::vector<WORD> drop;
        ForEachEntry(table, [&](BlockRef* e) -> ErrorCode {
            if ((e->address[0] & kFontNotUsed) && !(e->address[0] & kFontOffered)) drop.push_back(e->id);
            return 0;
        });
        for (WORD id : drop) {
            BlockRef* e = nullptr;
            if (OpenBlockById(table, &e, id, 0) == 0) err = DeleteBlock(e);
            ReleaseRef(e);
            if (err) return Fail(err, __LINE__);
        }
    }
    return 0;
}

ErrorCode EnsureFontTableReady(DocumentRecord* document) {
    if (!document || !document->fontTable) return Fail(kErrNullRef, __LINE__);
    BlockRef* table = document->fontTable;
    if (TableIsEmpty(table)) {
        HDC device = document->referenceDevice;
        // Without a reference device the screen stands in through an information context, which is
        // only needed while entry 0 is written.
        HDC display = device ? 0 : CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        ErrorCode err = AddDefaultEntry(table, device ? device : display);
        if (display) DeleteDC(display);
        if (err) return Fail(err, __LINE__);
    }
    return ForEachEntry(table, [](BlockRef* e) -> ErrorCode {
        // This mark is a flag of the store's block, separate from the kFontNotUsed bit in the
        // entry's bytes.
        SetBlockFlags(e, kFlagUnused);
        return 0;
    });
}

void KeepFontEntry(BlockRef* fontTable, WORD id) {
    if (!fontTable) return;
    if (id == 0xFFFF) {
        ForEachEntry(fontTable, [](BlockRef* e) -> ErrorCode {
            ClearBlockFlags(e, kFlagUnused);
            return 0;
        });
        return;
    }
    BlockRef* e = nullptr;
    if (OpenBlockById(fontTable, &e, id, 0) == 0) ClearBlockFlags(e, kFlagUnused);
    ReleaseRef(e);
}

void ClearFontEntryFlags(BlockRef* fontTable, WORD id, BYTE bits) {
    if (fontTable) ChangeFlags(fontTable, id, bits, 0);
}

ErrorCode CompactFontTable(DocumentRecord* document, BlockRef** newTable, FontIdPair** map, DWORD* count) {
    *newTable = nullptr;
    *map = nullptr;
    *count = 0;
    if (!document || !document->fontTable) return Fail(kErrNullRef, __LINE__);
    BlockRef* table = document->fontTable;
    // Marks the document's own table, not a copy. Everything starts as not used, and MarkUsedFonts
    // then clears entry 0 and the fonts the sheets use.
    ForEachEntry(table, [](BlockRef* e) -> ErrorCode {
        e->address[0] |= kFontNotUsed;
        return 0;
    });
    ErrorCode err = MarkUsedFonts(document);
    BlockRef* fresh = nullptr;
    if (!err) err = CreateBlock(GetApplicationStoreRoot(), &fresh, kFontTableType, kNoId, kNoIndex);
    DWORD room = 0;
    FontIdPair* pairs = nullptr;
    if (!err)
        err = ForEachEntry(table, [&](BlockRef* e) -> ErrorCode {
            if (e->address[0] & kFontNotUsed) return 0;
            BlockRef* copy = nullptr;
            // The store picks the new id, which is why the map is needed. The entry's bytes are
            // copied whole, flags included.
            ErrorCode e2 = CreateBlock(fresh, &copy, kFontEntryType, kNoId, kNoIndex);
            if (!e2) e2 = ResizeBlock(copy, e->size);
            if (!e2) std::memcpy(copy->address, e->address, e->size);
            WORD newId = copy ? copy->id : kNoId;
            ReleaseRef(copy);
            if (e2) return e2;
            // The array grows by 16 pairs at a time: the 17th pair allocates room for 32 and
            // carries the first 16 over.
            if (*count == room) {
                room += kMapGrowth;
                auto* grown = static_cast<FontIdPair*>(MemAllocCounted(room * sizeof(FontIdPair), nullptr));
                if (!grown) return kErrOutOfMemory;
                if (pairs) std::memcpy(grown, pairs, *count * sizeof(FontIdPair));
                MemFreeCounted(pairs);
                pairs = grown;
            }
            pairs[(*count)++] = {e->id, newId};
            return 0;
        });
    // On failure the half-built table and the map are both discarded, so the caller receives
    // nothing to free.
    if (err) {
        if (fresh) DeleteBlock(fresh);
        ReleaseRef(fresh);
        MemFreeCounted(pairs);
        *count = 0;
        return Fail(err, __LINE__);
    }
    *newTable = fresh;
    *map = pairs;
    return 0;
}

ErrorCode ReplaceFontTable(DocumentRecord* document, BlockRef* newTable, FontIdPair* map, DWORD count) {
    struct Renumber {
        const FontIdPair* map;
        DWORD count;
    } renumber{map, count};
    // Errors are carried in err rather than returned at once, so that every path reaches the
    // freeing of the map at the end.
    ErrorCode err = (!document || !document->root || !newTable) ? kErrNullRef : 0;
    const DocumentSheetServices* sheets = DocumentSheets();
    // Without the sheets' renumbering the new ids would name other fonts:
    // the table stays as it is.
    if (!err && (!sheets || !sheets->RenumberSheetFonts)) err = kErrNoSuchOperation;
    // Every font a sheet names now must have its new id before any sheet
    // is renumbered, so that a failure leaves every sheet as it was.
    std::vector<WORD> live;
    // Reads the live rows, not the usage records, because the rows are what gets renumbered and
    // they may name a font the records lack.
    if (!err)
        err = ForEachDocumentSheet(
            document->root, kEverySheet,
            [](void* c, BlockRef* sheet, int undo) -> ErrorCode {
                return undo ? 0 : AddLiveSheetFonts(sheet, static_cast<std::vector<WORD>*>(c));
            },
            &live);
    for (WORD font : live) {
        if (err) break;
        // With a map of 5 to 1 and 7 to 2, a sheet that still names 9 stops the replacement here.
        if (std::none_of(map, map + count, [&](const FontIdPair& p) { return p.oldId == font; }))
            err = kErrFontNotInMap;
    }
    for (WORD kind : {WORD(0x0810), WORD(0x0804), WORD(0x0801), WORD(0x0802)}) {
        if (err) break;
        err = ForEachDocumentSheet(
            document->root, kind,
            [](void* c, BlockRef* sheet, int undo) -> ErrorCode {
                auto* r = static_cast<Renumber*>(c);
                return undo ? 0 : DocumentSheets()->RenumberSheetFonts(sheet, r->map, r->count);
            },
            &renumber);
    }
    WORD id = kFontTablePart;
    if (!err && document->fontTable) {
        id = document->fontTable->id;
        // The old table goes before the move, so that its id is free for the new one.
        err = DeleteBlock(document->fontTable);
        ReleaseRef(document->fontTable);
    }
    BlockRef* moved = nullptr;
    if (!err) err = MoveBlock(document->root, &moved, newTable, id, kNoIndex, nullptr);
    if (!err) {
        // Reached only after a successful move; until then the caller's reference to the new table
        // stays valid.
        ReleaseBlock(&newTable, nullptr, 0);
        document->fontTable = moved;
        ForEachEntry(moved, [](BlockRef*) -> ErrorCode { return 0; });  // loads every entry
        MarkObjectDirty(moved);
    }
    MemFreeCounted(map);
    return err ? Fail(err, __LINE__) : 0;
}
