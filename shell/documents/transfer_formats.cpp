/*
 * Keeps one table of clipboard and drag formats and works out from it what a copy may offer and a
 * paste may take. RegisterTransferFormats must run first: it fills g_block, and until then lookups
 * find no slot and no list is built. A GetFormatSet function picks a set number,
 * IsTransferFormatAllowed tests a format against that set, and BuildTransferFormatList gathers
 * what passes into a global block for FreeGlobalHandle to release. The record readers further down
 * need no table; they test a block's size before they read it.
 */
#include "shell/documents/transfer_formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/base/errors.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages/message_queue.h"
#include "shell/shell_services.h"

namespace {

TransferFormatBlock* g_block = nullptr;

// The named formats of slots 0 to 32; null for the standard numbers.
const char* const kFormatNames[kFormatSlotCount] = {
    "PLEXA 4.0 Shapes", "PLEXA 4.0 Styles", "PLEXA 4.0 Masters", "PLEXA 4.0 Text", "PLEXA 4.0 Icon",
    "PLEXA Figures", "PLEXA Stencil", "PLEXA Shapes", "PLEXA Masters", "Embed Source", "Embedded Object",
    "Link Source", "Object Descriptor", "Link Source Descriptor", "OwnerLink", "FileName", "NotesDocInfo",
    "NoteshNote", "NotesDocAction", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "PlexaDynStnInfo",
    "PlexaDynStnImage", "PlexaDynStnMask", "PlexaDynDrwInfo", "PlexaDynDrwImage", "PlexaDynTrackInfo",
    "PlexaDynCursorInfo", "PlexaAlignBoxInfo",
};
const WORD kStandardFormats[] = {CF_METAFILEPICT, CF_TEXT, CF_OEMTEXT, CF_DIB, CF_BITMAP, CF_ENHMETAFILE};  // slots 19 to 24

// Which paste entries use which slot (-1: left empty, never offered).
int EntrySlot(int entry) { return entry >= 14 && entry <= 16 ? -1 : entry; }

// One format set, its flags indexed by slot. offered goes with maxFormats, accepted with
// maxPasteEntries. The maximum sizes the list's block and ends its loop, so a new '1' may need a
// higher one: set 3 accepts slots 3, 20 and 21, just its maximum of 3.
struct SetRow {
    const char* offered;   // 33 flags, '1' set
    const char* accepted;
    WORD maxPasteEntries;
    WORD maxFormats;
};
//                          0         1         2         3
//                          012345678901234567890123456789012
const SetRow kSets[5] = {
    {"100000000111110001111000000000001", "111100000111000000011111000000000", 16, 10},
    {"010000000000000000000000000000000", "010000000000000000000000000000000", 1, 1},
    {"001000000100100001010000000000000", "111100000111000000011111000000000", 16, 5},
    {"000100000000000001001100000000000", "000100000000000000001100000000000", 3, 4},
    {"000010000000000000000000000000000", "000010000000000000000000000000000", 1, 1},
};

// Format and result texts of the paste entries (0: none).
struct EntryTexts {
    UINT name;
    UINT result;
};
EntryTexts TextsOf(int entry) {
    switch (entry) {
    case 0: case 5: case 7: return {5125, 5125};
    case 1: return {5126, 5126};
    case 2: case 6: case 8: return {5127, 5127};
    case 3: return {5128, 5128};
    case 4: return {5129, 5129};
    case 9: case 10: case 11: case 12: case 13: return {5130, 5130};
    case 19: case 24: return {5131, 5132};
    case 20: return {5133, 5128};
    case 21: return {5134, 5128};
    case 22: return {5135, 5132};
    case 23: return {5136, 5132};
    default: return {0, 0};
    }
}

// Each text of a paste entry takes at most this many bytes with its zero.
constexpr size_t kEntryTextBytes = 64;

// Copies a string ("%s" when missing) into the text area, never past its end.
const char* PutText(UINT id, char*& at, char* end) {
    char text[kEntryTextBytes];
    if (!id || LoadShellString(id, text, sizeof text) <= 0) std::strcpy(text, "%s");
    if (at >= end) return nullptr;
    // One byte is kept for the zero: with 10 bytes left, at most 9 characters go in. The next text
    // then follows without a gap.
    const size_t room = static_cast<size_t>(end - at) - 1;
    const size_t n = std::min(std::strlen(text), room);
    std::memcpy(at, text, n);
    at[n] = 0;
    const char* s = at;
    at += n + 1;
    return s;
}

}  // namespace

// Drops an earlier block first, so it can run again, but a pointer got before from
// GetTransferFormats is then no longer valid.
WORD RegisterTransferFormats() {
    FreeTransferFormats();
    g_block = new (std::nothrow) TransferFormatBlock{};
    if (!g_block) return ReportError(kErrOutOfMemory, nullptr, 750);
    // Only slots 19 to 24 have a null name, so i - 19 stays within 0 to 5; a null name elsewhere
    // would index outside kStandardFormats.
    for (int i = 0; i < kFormatSlotCount; ++i)
        g_block->slots[i] = kFormatNames[i] ? static_cast<WORD>(RegisterClipboardFormatA(kFormatNames[i]))
                                            : kStandardFormats[i - 19];
    for (int e = 0; e < kPasteEntryCount; ++e) {
        const int slot = EntrySlot(e);
        // Entries 14 to 16 keep a zero format, though GetFormatIndex still finds their slots.
        if (slot < 0) continue;
        PasteEntry& p = g_block->entries[e];
        p.format = FORMATETC{g_block->slots[slot], 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // The embedding and link formats: aspect 5, in a storage or a stream.
        if (e == 9 || e == 10) p.format.dwAspect = 5, p.format.tymed = TYMED_ISTORAGE, p.flags = e == 9 ? 2048 : 2560;
        if (e == 11) p.format.dwAspect = 5, p.format.tymed = TYMED_ISTREAM, p.flags = 2049;
        if (e == 19) p.format.tymed = TYMED_MFPICT;
        if (e == 23) p.format.tymed = TYMED_GDI;
        if (e == 24) p.format.tymed = TYMED_ENHMF;
    }
    const int preferred[4] = {kSlotLinkSource, kSlotShapes, kSlotMasters, kSlotEmbeddedObject};
    for (int i = 0; i < 4; ++i) g_block->preferred[i].format = g_block->slots[preferred[i]];
    return 0;
}

void FreeTransferFormats() {
    delete g_block;
    g_block = nullptr;
}

const TransferFormatBlock* GetTransferFormats() { return g_block; }

WORD GetFormatIndex(WORD format) {
    if (!g_block) return kNoFormatSlot;
    for (int i = 0; i < kFormatSlotCount; ++i)
        if (g_block->slots[i] == format) return static_cast<WORD>(i);
    return kNoFormatSlot;
}

// Block types 29 and 26 settle the set alone. For 21 and 30 the command window decides: window
// kind 6 gives set 4, but source 3 or no window gives set 0. Other types give 99, which the
// functions below refuse as above 4.
WORD GetFormatSetOfBlock(WORD blockType, bool haveCommandWindow, WORD source, WORD windowKind, bool editingText) {
    if (blockType == 29) return 2;
    if (blockType == 26) return 1;
    if (blockType != 21 && blockType != 30) return kNoFormatSet;
    if (!haveCommandWindow || source == 3) return 0;
    switch (windowKind) {
    case 4: return 2;
    case 6: return 4;
    case 7: return editingText ? 3 : 0;
    default: return 0;
    }
}

WORD GetFormatSetOfKind(WORD objectKind, bool linked) {
    if (linked) return 3;
    if (objectKind == 26) return 1;
    if (objectKind == 29) return 2;
    return 0;
}

// The set's flag comes first and the switches only narrow it. When offering, embedded chooses
// between two slots: true leaves Embedded Object, false Embed Source. For Paste Special, false
// removes both.
bool IsTransferFormatAllowed(WORD set, bool pasteSpecial, bool links, bool embedded, bool own, bool text, WORD format) {
    const WORD slot = GetFormatIndex(format);
    if (slot == kNoFormatSlot || set > 4) return false;
    const bool link = slot == kSlotLinkSource || slot == kSlotLinkSourceDescriptor;
    if (!pasteSpecial) {
        if (kSets[set].offered[slot] != '1') return false;
        if (slot == kSlotAnsiText && !text) return false;
        // Set 3 flags slot 21 as offered, but it stops here: OEM text can be accepted, never
        // offered.
        if (slot == kSlotOemText) return false;
        if (link && !links) return false;
        if (slot == kSlotEmbedSource && embedded) return false;
        if (slot == kSlotEmbeddedObject && !embedded) return false;
        return true;
    }
    if (kSets[set].accepted[slot] != '1') return false;
    if (link && !links) return false;
    if (!embedded && (slot == kSlotEmbedSource || slot == kSlotEmbeddedObject)) return false;
    // Set 4 accepts slot 4 alone, so without own it leaves nothing to paste.
    if (slot <= 6 && !own) return false;
    return true;
}

// A result of 0 can come with an empty list. No table or an unknown set leaves the handle null,
// while a set whose entries were all refused still gives a block to release.
WORD BuildTransferFormatList(WORD set, bool pasteSpecial, bool links, bool embedded, bool own, bool text,
                             HGLOBAL* handle, void** locked, WORD* count) {
    *handle = 0;
    *locked = nullptr;
    *count = 0;
    if (!g_block || set > 4) return 0;
    const WORD max = pasteSpecial ? kSets[set].maxPasteEntries : kSets[set].maxFormats;
    // Paste Special: the entries, then room for their two texts each.
    constexpr size_t kTextRoom = 2 * kEntryTextBytes;
    // Room is made for the maximum, not for the entries found: set 0 takes 16 entries and then 16
    // * 128 = 2048 bytes of text.
    const size_t each = pasteSpecial ? sizeof(PasteEntry) + kTextRoom : sizeof(FORMATETC);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, each * max);
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return ReportError(kErrOutOfMemory, nullptr, 751);
    }
    char* textAt = static_cast<char*>(p) + sizeof(PasteEntry) * max;
    char* textEnd = static_cast<char*>(p) + each * max;
    WORD n = 0;
    for (int e = 0; e < kPasteEntryCount && n < max; ++e) {
        if (EntrySlot(e) < 0) continue;
        const PasteEntry& entry = g_block->entries[e];
        if (!IsTransferFormatAllowed(set, pasteSpecial, links, embedded, own, text, entry.format.cfFormat)) continue;
        if (pasteSpecial) {
            PasteEntry* out = static_cast<PasteEntry*>(p) + n;
            *out = entry;
            const EntryTexts t = TextsOf(e);
            // Both pointers lead into this same movable block, so they hold only while it stays
            // locked.
            out->formatName = PutText(t.name, textAt, textEnd);
            out->resultText = PutText(t.result, textAt, textEnd);
        } else {
            static_cast<FORMATETC*>(p)[n] = entry.format;
        }
        ++n;
    }
    *handle = h;
    *locked = p;
    *count = n;
    return 0;
}

// One unlock answers the one lock of BuildTransferFormatList. Clearing the caller's handle makes a
// second call do nothing.
void FreeGlobalHandle(HGLOBAL* handle, void** locked) {
    if (handle && *handle) {
        GlobalUnlock(*handle);
        GlobalFree(*handle);
    }
    if (handle) *handle = 0;
    if (locked) *locked = nullptr;
}

DWORD NativeFormatFileVersion(int slot) {
    switch (slot) {
    case kSlotShapes: case kSlotStyles: case kSlotMasters: case kSlotText: case kSlotIcon: return 0x40000;
    case 5: case 6: return 0x20000;
    case 7: case 8: return 0x30003;
    default: return 0;
    }
}

// Starts as a page at firstPage, then changes what the format needs. With firstPage 2 and
// styleList 5, format 0 stays kind 21, part 2; format 1 gives kind 26, part 5; format 8 gives kind
// 29, part 8.
TransferHeader DefaultTransferHeader(WORD formatIndex, WORD firstPage, WORD styleList) {
    TransferHeader h{formatIndex, kContentPage, firstPage, 0, kNoTextShape};
    switch (formatIndex) {
    case kSlotIcon: h.contentKind = kContentMaster; break;
    case kSlotStyles: h.contentKind = kContentStyles, h.partIndex = styleList; break;
    case kSlotMasters: case 6: case 8: h.contentKind = kContentStencil, h.partIndex = kStencilPartIndex; break;
    default: break;
    }
    return h;
}

// Only the first 10 bytes of a longer block count. They are copied because the block need not be
// aligned, and a stored format index wins over formatIndex.
TransferHeader ReadTransferHeader(const void* bytes, size_t size, WORD formatIndex, WORD firstPage, WORD styleList) {
    if (!bytes || size < sizeof(TransferHeader)) return DefaultTransferHeader(formatIndex, firstPage, styleList);
    TransferHeader h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
}

// out is zeroed before the size test, so it holds a defined stamp even on false.
bool ReadTransferStamp(const void* bytes, size_t size, TransferStamp* out) {
    *out = TransferStamp{};
    if (!bytes || size < sizeof(TransferStamp)) return false;
    std::memcpy(out, bytes, sizeof *out);
    return true;
}

// The array fixes the stored order as left, right, bottom, top. ReadAlignBox relies on the same
// order, so change both together.
void WriteAlignBox(const AlignBox& box, BYTE out[kAlignBoxSize]) {
    const double v[4] = {box.left, box.right, box.bottom, box.top};
    std::memcpy(out, v, kAlignBoxSize);
}

bool ReadAlignBox(const void* bytes, size_t size, AlignBox* out) {
    *out = AlignBox{};
    if (!bytes || size < kAlignBoxSize) return false;
    double v[4];
    std::memcpy(v, bytes, kAlignBoxSize);
    // The box is filled only after all four values pass, so a single NaN or infinity leaves it
    // wholly zero.
    for (double d : v)
        if (!std::isfinite(d)) return false;
    *out = AlignBox{v[0], v[1], v[2], v[3]};
    return true;
}

// Gives the record's size, not the block's, as a global block may be larger than was asked for:
// slot 28 gives 116 for a 120-byte block and 0 for a 100-byte one.
size_t DragDataSize(int slot, const void* bytes, size_t size) {
    if (!bytes) return 0;
    size_t need = 0;
    switch (slot) {
    case kSlotStencilDragInfo: need = kStencilDragInfoSize; break;
    case kSlotDrawingDragInfo: need = kDrawingDragInfoSize; break;
    case kSlotTrackInfo: {
        if (size < 2) return 0;
        WORD length;
        std::memcpy(&length, bytes, 2);
        if (length != kDragRecordSize) return 0;
        need = kDragRecordSize;
        break;
    }
    default: return 0;
    }
    return size >= need ? need : 0;
}

HRESULT QueryTrackingMailbox(DWORD* mailbox, bool holdsDragRecord, LONG index) {
    // The value is a cursor number: its low word answers, so that no stored
    // index reads back as a failure code.
    if (index == 0) return *mailbox ? static_cast<HRESULT>(kTrackInfoAnswer | (*mailbox & 0xFFFF)) : E_FAIL;
    if (!holdsDragRecord) return DV_E_FORMATETC;
    *mailbox = index == -1 ? 0 : static_cast<DWORD>(index);
    return S_OK;
}
