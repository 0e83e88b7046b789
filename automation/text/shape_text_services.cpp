#include "automation/text/shape_text_services.h"

#include <cstring>
#include <string>
#include <vector>

#include "automation/text/text_units.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "document/documents/doc_windows.h"
#include "find/text_objects.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_text.h"
#include "platform/gdi/text.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_cursor.h"
#include "formula/eval/cell_inheritance.h"
#include "sheet/sheet_record.h"
#include "textlayout/font_cache.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_source.h"

namespace {

constexpr WORD kStyleStore = 26, kMasterStore = 30, kPageStore = 21;

WORD StoreTypeOfKind(WORD kind) {
    switch (kind) {
    case 1: return kStyleStore;
    case 2: return kMasterStore;
    case 3: return kPageStore;
    default: return 0;
    }
}

DocumentRecord* DocumentOf(const ObjectRef* ref) { return ref ? DocumentOfHandle(ref->document) : nullptr; }

// The shape's text bytes, without the closing NUL; false when the shape
// cannot be read.
bool ReadText(const ObjectRef* ref, std::string* out) {
    out->clear();
    DocumentRecord* document = DocumentOf(ref);
    const WORD type = StoreTypeOfKind(ref ? ref->kind : 0);
    BlockRef* store = nullptr;
    if (!document || !type || OpenDocumentObject(document, type, ref->index, &store)) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool read = SeekSheet(&c, ref->shapeId) == 0;
    SheetText t;
    if (read && GetSheetText(&c, &t, false, false) == 0) {
        const DWORD n = t.text ? TextByteCount(t.text) : 0;
        out->resize(n > 0xFFFF ? 0xFFFF : n);
        if (!out->empty()) ReadElements(t.text, out->data(), 0, static_cast<WORD>(out->size()));
        const size_t nul = out->find('\0');
        if (nul != std::string::npos) out->resize(nul);
        ReleaseSheetText(&t);
    }
    ReleaseSheetCursor(&c);
    ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
    return read;
}

// A shape's text with its characters indexed. A find or a check asks about
// each word of a text several times over: while the search holds its texts
// (the same generation of writes), the last shape read is kept rather than
// read from the store again; any write of a text through the search makes
// it stale, so a replacement is seen at once.
// Where each run of the Char section starts (a byte of the text) and the
// character set of its font; 0xFFFF when the document has no font for it.
struct CharSetRun {
    WORD start;
    WORD charSet;
};
struct ShapeText {
    std::string bytes;
    TextChars chars;
    bool runsRead = false;  // the runs are read when first asked for
    bool runsFound = false;
    BYTE referenceSet = 0;  // the reference device's, for a run without its font
    std::vector<CharSetRun> runs;
};
struct HeldShapeText {
    DWORD generation = 0;
    ObjectRef shape = {};
    ShapeText text;
};

bool SameShape(const ObjectRef& a, const ObjectRef& b) {
    return a.document == b.document && a.kind == b.kind && a.index == b.index && a.shapeId == b.shapeId;
}

// The shape's text, or null when the shape cannot be read.
ShapeText* TextOf(const ObjectRef* ref) {
    static HeldShapeText held;
    if (!ref) return nullptr;
    const DWORD generation = HeldTextGeneration();
    if (generation && held.generation == generation && SameShape(held.shape, *ref)) return &held.text;
    held.generation = 0;
    if (!ReadText(ref, &held.text.bytes)) return nullptr;
    held.text.chars.Assign(held.text.bytes);
    held.text.runsRead = held.text.runsFound = false;
    held.text.runs.clear();
    held.shape = *ref;
    held.generation = generation;
    return &held.text;
}

LONG Length(const ObjectRef* shape) {
    const ShapeText* t = TextOf(shape);
    return t ? t->chars.Count() : -1;
}

ErrorCode Map(const ObjectRef* shape, LONG* first, LONG* end, WORD* byteStart, WORD* byteEnd, HGLOBAL* text) {
    if (text) *text = 0;
    const ShapeText* t = TextOf(shape);
    if (!t) return kErrBadSpan;
    const LONG n = t->chars.Count();
    if (*first < 0) *first = 0;
    if (*end > n) *end = n;
    if (*end < *first) return kErrBadSpan;
    *byteStart = t->chars.ByteOf(*first);
    *byteEnd = t->chars.ByteOf(*end);
    if (!text) return 0;
    const size_t size = static_cast<size_t>(*byteEnd - *byteStart);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size + 1);
    char* p = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (!p) {
        if (memory) GlobalFree(memory);
        return kErrOutOfMemory;
    }
    std::memcpy(p, t->bytes.data() + *byteStart, size);
    p[size] = 0;
    GlobalUnlock(memory);
    *text = memory;
    return 0;
}

LONG Units(const ObjectRef* shape, WORD unit, LONG* bounds, LONG room) {
    const ShapeText* t = TextOf(shape);
    return t ? t->chars.Units(unit, bounds, room) : -1;
}

ErrorCode UnitStart(const ObjectRef* shape, LONG position, WORD unit, BOOL next, LONG* start) {
    const ShapeText* t = TextOf(shape);
    if (!t) return kErrBadSpan;
    *start = t->chars.UnitStart(position, unit, next != FALSE);
    return 0;
}

BOOL IsFieldAt(const ObjectRef* shape, WORD byteStart, WORD) {
    const ShapeText* t = TextOf(shape);
    return t && byteStart < t->bytes.size() && static_cast<BYTE>(t->bytes[byteStart]) == kTextFieldEscape;
}

// The Char runs of the shape with the character sets of their fonts, as
// the layout finds them in the document's font table; false when the
// shape's rows cannot be read.
bool ReadCharSetRuns(const ObjectRef* ref, std::vector<CharSetRun>* runs) {
    runs->clear();
    DocumentRecord* document = DocumentOf(ref);
    BlockRef* store = nullptr;
    if (!document || OpenDocumentObject(document, StoreTypeOfKind(ref->kind), ref->index, &store)) return false;
    TextSource source;
    const bool read = ReadShapeTextRows(store, ref->shapeId, &source) == 0 && !source.chars.empty();
    const FontCacheCursor fonts{document->fontTable};
    DWORD start = 0;
    for (size_t i = 0; read && i < source.chars.size() && start <= 0xFFFF; ++i) {
        BYTE set = 0, pitch = 0;
        char face[LF_FACESIZE];
        const bool found = FontTableEntry(&fonts, source.chars[i].font, &set, &pitch, face);
        runs->push_back(CharSetRun{static_cast<WORD>(start), static_cast<WORD>(found ? set : 0xFFFF)});
        start += source.chars[i].count;  // a lone row of count 0 covers the whole text
    }
    ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
    return read;
}

// The character set of the font selected into the document's reference
// device: what a position has when its run's font cannot be read.
BYTE ReferenceCharSet(const ObjectRef* shape) {
    DocumentRecord* document = DocumentOf(shape);
    TEXTMETRICA metrics{};
    return document && document->referenceDevice && GetTextMetricsA(document->referenceDevice, &metrics)
               ? metrics.tmCharSet
               : 0;
}

// The character set of the font of the Char run that covers the character
// position.
ErrorCode CharSetAt(const ObjectRef* shape, WORD position, BYTE* charSet) {
    ShapeText* t = TextOf(shape);
    if (t && !t->runsRead) {
        t->runsFound = ReadCharSetRuns(shape, &t->runs);
        t->referenceSet = ReferenceCharSet(shape);
        t->runsRead = true;
    }
    if (t && t->runsFound) {
        const WORD at = t->chars.ByteOf(position);
        const CharSetRun* run = &t->runs.front();
        for (const CharSetRun& r : t->runs)
            if (r.start <= at) run = &r;
        if (run->charSet != 0xFFFF) {
            *charSet = static_cast<BYTE>(run->charSet);
            return 0;
        }
    }
    *charSet = t ? t->referenceSet : ReferenceCharSet(shape);
    return kErrBadSpan;
}

// A live text target: the selection the command sees, over the store a
// window of the document holds open (so the action's undo reaches the page
// it changed) or, with none, a store of its own.
struct Target {
    ObjectHandle selection;
    BlockRef* store;
    bool ownStore;
};
std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

BlockRef* WindowStore(DocumentRecord* document, WORD type, WORD id) {
    for (DocWindowRecord* w = FirstWindowOfDocument(document); w; w = NextWindowOfDocument(w))
        if (w->sheet && w->sheet->type == type && w->sheet->id == id) return w->sheet;
    return nullptr;
}

void DropTarget(const Target& t) {
    auto* chosen = static_cast<BlockRef*>(Handle32ToAddress(t.selection));
    if (t.selection) ReleaseHandle32(t.selection);
    if (chosen) DeleteSelection(&chosen);
    BlockRef* store = t.store;
    if (t.ownStore && store) ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
}

ErrorCode MakeTarget(const ObjectRef* shape, LONG first, LONG end, ObjectHandle* target) {
    *target = 0;
    LONG a = first, b = end;
    WORD from = 0, to = 0;
    if (ErrorCode e = Map(shape, &a, &b, &from, &to, nullptr)) return e;
    DocumentRecord* document = DocumentOf(shape);
    const WORD type = StoreTypeOfKind(shape->kind);
    Target t{0, document ? WindowStore(document, type, shape->index) : nullptr, false};
    if (!t.store) {
        if (ErrorCode e = OpenDocumentObject(document, type, shape->index, &t.store)) return e;
        t.ownStore = true;
    }
    // A member of a group is selected inside its group.
    WORD owner = 0;
    SheetCursor c;
    InitSheetCursor(&c, t.store, 0);
    if (SeekSheet(&c, shape->shapeId) == 0)
        if (const SheetRecord* r = CursorSheetRecord(&c)) owner = r->parent == 0xFFFF ? 0 : r->parent;
    ReleaseSheetCursor(&c);
    BlockRef* chosen = nullptr;
    BlockRef* item = nullptr;
    ErrorCode e = CreateSelection(nullptr, &chosen, t.store, owner);
    if (!e) e = SelectShapeById(chosen, shape->shapeId, &item);
    if (!e) e = SelectTextRange(item, from, to);
    if (item) ReleaseSelectionItem(&item);
    if (chosen) t.selection = AddressToHandle32(chosen);
    if (e) {
        DropTarget(t);
        return e;
    }
    Targets().push_back(t);
    *target = t.selection;
    return 0;
}

void ReleaseTarget(ObjectHandle target) {
    auto& targets = Targets();
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].selection == target) {
            const Target t = targets[i];
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
            DropTarget(t);
            return;
        }
}

ErrorCode PositionToIndex(const ObjectRef* shape, WORD position, LONG* index) {
    const ShapeText* t = TextOf(shape);
    if (!t) return kErrBadSpan;
    *index = t->chars.CharOfByte(position);
    return 0;
}

ErrorCode InitRef(BlockRef* container, WORD shape, ObjectRef* out) {
    *out = ObjectRef{0, 0, 0, 0xFFFF, shape, 0};
    if (!container) return kErrNullRef;
    switch (container->type) {
    case kStyleStore: out->kind = 1; break;
    case kMasterStore: out->kind = 2; break;
    case kPageStore: out->kind = 3; break;
    default: return kErrNullRef;
    }
    out->document = DocumentHandleOf(DocumentOfObject(container));
    out->index = container->id;
    return out->document ? 0 : kErrNullRef;
}

const ShapeTextRangeServices kServices = {&Length,     &Map,           &UnitStart,       &IsFieldAt, &CharSetAt,
                                          &MakeTarget, &ReleaseTarget, &DocumentOf,      &PositionToIndex,
                                          &InitRef,    &Units};

}  // namespace

const ShapeTextRangeServices* AutomationShapeTextRanges() { return &kServices; }
