/*
 * Builds a table that links the stored and shown positions of a shape's text, and answers range,
 * text, field and movement queries from it. Walk fills the table in ShownText and the other
 * members only read it, so a Walk must have succeeded first. The exported functions on shapes go
 * through WalkOf, which resolves the document, reads the text with its rows, walks it and keeps
 * that one result in a static for later calls. Stored positions, shown positions and byte offsets
 * are three separate scales; the run functions work in bytes, so MoveBy converts on the way in and
 * out.
 */
#include "automation/text/text_ranges.h"

#include <algorithm>
#include <cstring>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_write_serial.h"
#include "shell/actions/formula_actions.h"
#include "textlayout/text_layout.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_source.h"

namespace {
bool IsSentenceEnd(char c) { return c == '.' || c == '!' || c == '?'; }
}  // namespace

// Positions outside the text answer false, so callers may ask about the item before the first one
// or about the end position without a test of their own.
bool ShownText::IsField(LONG i) const {
    return i >= 0 && i < chars_.Count() && static_cast<BYTE>(bytes_[chars_.ByteOf(i)]) == kTextFieldEscape;
}

// Fills shownAt_ with the shown position at which each stored item starts, then the total. For
// "ab", a field shown as "Page" and "c", the stored count is 4 and shownAt_ becomes 0, 1, 2, 6, 7.
// Every member is reset first, so one object can be walked again for another text.
WORD ShownText::Walk(std::string_view bytes, const FieldTextFn& fieldText) {
    const size_t nul = bytes.find('\0');
    bytes_.assign(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
    // Byte offsets are kept in a WORD, here and in the run table, so longer text is cut to what a
    // WORD can address.
    if (bytes_.size() > 0xFFFF) bytes_.resize(0xFFFF);
    chars_.Assign(bytes_);
    const LONG n = chars_.Count();
    shownAt_.assign(1, 0);
    fieldTexts_.assign(static_cast<size_t>(n), std::string());
    runs_.assign(1, TextBoundaryRecord{kRunStart, 0, 0, 0});
    fieldsAt_.clear();
    singleBytes_ = true;
    DWORD shown = 0;
    bool plainOpen = false;
    for (LONG i = 0; i < n; ++i) {
        const WORD at = chars_.ByteOf(i);
        if (static_cast<BYTE>(bytes_[at]) == kTextFieldEscape) {
            // Leaving here makes shownAt_ shorter than the stored count plus one. The lookups
            // index it up to the stored count, so the object must not be queried until another
            // Walk succeeds.
            if (at + kTextFieldBytes > bytes_.size()) return kErrTextInconsistent;
            // A plain stretch is recorded only when it ends, at a field or at the end of the text.
            // Two adjacent fields therefore have no empty plain record between them.
            if (plainOpen) runs_.push_back(TextBoundaryRecord{kRunPlain, at, static_cast<DWORD>(i), shown});
            plainOpen = false;
            std::string text = fieldText ? fieldText(reinterpret_cast<const BYTE*>(bytes_.data() + at)) : std::string();
            // The same limit as the 128-byte buffer in Walked, less its closing NUL.
            if (text.size() > 127) text.resize(127);
            shown += static_cast<DWORD>(text.size());
            fieldTexts_[static_cast<size_t>(i)] = std::move(text);
            fieldsAt_.push_back(i);
            runs_.push_back(TextBoundaryRecord{kRunField, static_cast<WORD>(at + kTextFieldBytes),
                                          static_cast<DWORD>(i + 1), shown});
        } else {
            ++shown;
            plainOpen = true;
            // The next character must start one byte further on; for the last character the text
            // size stands in for that start. One wider character turns off the bulk copy in
            // VisibleText.
            if ((i + 1 < n ? chars_.ByteOf(i + 1) : bytes_.size()) != static_cast<size_t>(at) + 1) singleBytes_ = false;
        }
        // Appended for fields and plain characters alike, so the table never decreases. The binary
        // searches below depend on that order; an empty field merely repeats a value.
        shownAt_.push_back(shown);
    }
    if (plainOpen) runs_.push_back(TextBoundaryRecord{kRunPlain, static_cast<WORD>(bytes_.size()), static_cast<DWORD>(n), shown});
    return 0;
}

// With shownAt_ 0, 1, 2, 6, 7 and a field at stored position 2, the shown range 3 to 4 lies inside
// the field. It is widened to 2 to 6, and the stored range becomes 2 to 3.
void ShownText::MapShown(LONG* first, LONG* last, LONG* storedFirst, LONG* storedLast) const {
    const LONG end = ShownCount();
    *first = std::clamp<LONG>(*first, 0, end);
    *last = std::clamp<LONG>(*last, *first, end);
    // The stored item whose shown span holds the position: the last with shownAt <= position.
    auto itemAt = [&](LONG p) {
        auto it = std::upper_bound(shownAt_.begin(), shownAt_.end(), static_cast<DWORD>(p));
        return static_cast<LONG>(it - shownAt_.begin()) - 1;
    };
    LONG i = std::min(itemAt(*first), StoredCount());
    // Fields of zero length share their position with what follows: the range starts at the first of them.
    while (i > 0 && shownAt_[static_cast<size_t>(i - 1)] == static_cast<DWORD>(*first)) --i;
    // A first edge inside a field moves back to the field's start, so the caller's range agrees
    // with the stored one.
    if (IsField(i) && shownAt_[static_cast<size_t>(i)] < static_cast<DWORD>(*first)) *first = static_cast<LONG>(shownAt_[static_cast<size_t>(i)]);
    *storedFirst = i;
    LONG j = *storedFirst;
    // Items that end before the last edge are all taken: start past them.
    {
        const auto below = std::lower_bound(shownAt_.begin(), shownAt_.end(), static_cast<DWORD>(*last));
        const auto upTo = std::upper_bound(shownAt_.begin(), shownAt_.end(), static_cast<DWORD>(*last));
        // m is the first entry at or past the last edge, k the last entry not past it. On a
        // boundary m is the smaller and picks the first item there; inside a field k is the
        // smaller and picks that field.
        const LONG m = static_cast<LONG>(below - shownAt_.begin()), k = static_cast<LONG>(upTo - shownAt_.begin()) - 1;
        j = std::max(j, std::min({m, k, StoredCount()}));
    }
    // An empty field lying exactly on the last edge is taken only when the item before it is a
    // field too; after a plain character the range stops in front of it.
    while (j < StoredCount() && shownAt_[static_cast<size_t>(j + 1)] <= static_cast<DWORD>(*last) &&
           !(shownAt_[static_cast<size_t>(j)] == static_cast<DWORD>(*last) && shownAt_[static_cast<size_t>(j + 1)] == shownAt_[static_cast<size_t>(j)] && !IsField(j - 1)))
        ++j;
    // A field that the last edge falls inside is taken whole.
    if (j < StoredCount() && IsField(j) && shownAt_[static_cast<size_t>(j)] < static_cast<DWORD>(*last)) {
        ++j;
        *last = static_cast<LONG>(shownAt_[static_cast<size_t>(j)]);
    }
    *storedLast = j;
}

void ShownText::MapStored(LONG* first, LONG* last, LONG* shownFirst, LONG* shownLast) const {
    const LONG n = StoredCount();
    // A negative last means the end of the text; ShapeCharCount relies on this.
    if (*last < 0) *last = n;
    *first = std::clamp<LONG>(*first, 0, n);
    *last = std::clamp<LONG>(*last, *first, n);
    *shownFirst = static_cast<LONG>(shownAt_[static_cast<size_t>(*first)]);
    *shownLast = static_cast<LONG>(shownAt_[static_cast<size_t>(*last)]);
}

std::string ShownText::VisibleText(LONG storedFirst, LONG storedLast) const {
    std::string out;
    const LONG from = std::max<LONG>(storedFirst, 0), to = std::min(storedLast, StoredCount());
    if (to <= from) return out;
    // The exact size of the result: a plain character adds one byte and a field its displayed
    // text, just as Walk counted them.
    out.reserve(shownAt_[static_cast<size_t>(to)] - shownAt_[static_cast<size_t>(from)]);
    // Fields in turn, the plain characters between them a byte each.
    auto field = std::lower_bound(fieldsAt_.begin(), fieldsAt_.end(), from);
    for (LONG i = from; i < to;) {
        const LONG next = field != fieldsAt_.end() ? std::min(*field, to) : to;
        if (singleBytes_) {
            out.append(bytes_, chars_.ByteOf(i), static_cast<size_t>(next - i));
        } else {
            for (LONG c = i; c < next; ++c) out += bytes_[chars_.ByteOf(c)];
        }
        // next equals to when no field is left in the range, and then nothing is added. Otherwise
        // the field's text goes in and the iterator moves on together with the position.
        if (next < to) out += fieldTexts_[static_cast<size_t>(next)], ++field;
        i = next < to ? next + 1 : to;
    }
    return out;
}

// With shownAt_ 0, 1, 2, 6, 7, shown position 4 gives stored 2, the field, or 3 with atFieldEnd.
// Position 2, the field's own start, gives 2 either way. Where empty fields share a position, the
// item after them is returned.
WORD ShownText::ShownToStored(LONG shown, bool atFieldEnd, LONG* stored) const {
    if (shown < 0 || shown > ShownCount()) return kErrTextInconsistent;
    auto it = std::upper_bound(shownAt_.begin(), shownAt_.end(), static_cast<DWORD>(shown));
    LONG i = static_cast<LONG>(it - shownAt_.begin()) - 1;
    if (i < StoredCount() && IsField(i) && shownAt_[static_cast<size_t>(i)] < static_cast<DWORD>(shown) && atFieldEnd) ++i;
    *stored = std::min(i, StoredCount());
    return 0;
}

WORD ShownText::StoredToShown(LONG stored, LONG* shown) const {
    if (stored < 0 || stored > StoredCount()) return kErrTextInconsistent;
    *shown = static_cast<LONG>(shownAt_[static_cast<size_t>(stored)]);
    return 0;
}

// Each position inside a field gives the offset of the field's first byte, so an offset never
// points into the middle of one.
WORD ShownText::TextOffsetOf(LONG shown, WORD* offset) const {
    LONG stored = 0;
    if (WORD e = ShownToStored(shown, false, &stored)) return e;
    *offset = chars_.ByteOf(stored);
    return 0;
}

// The positions are stored ones. Output pointers may be null, and none is written when the answer
// is false. The bytes are held 32 higher than their values, so a second byte of 32 is category 0,
// which is what formula reports.
bool ShownText::FieldInfo(LONG first, LONG last, bool* formula, BYTE* category, BYTE* code, BYTE* format) const {
    if (last != first + 1 || !IsField(first)) return false;
    const BYTE* f = reinterpret_cast<const BYTE*>(bytes_.data() + chars_.ByteOf(first));
    if (category) *category = static_cast<BYTE>(f[1] - 32);
    if (code) *code = static_cast<BYTE>(f[2] - 32);
    if (format) *format = static_cast<BYTE>(f[3] - 32);
    if (formula) *formula = f[1] == 32;
    return true;
}

WORD ShownText::Move(LONG shown, WORD unit, bool forward, LONG* out) const {
    const LONG end = ShownCount();
    shown = std::clamp<LONG>(shown, 0, end);
    // Starts and ends of fields both count as stops. With a field shown at 2 to 6, moving from 3
    // gives 6 forward and 2 backward; with no boundary left, the end or the start of the text is
    // returned.
    if (unit == kUnitField) {
        *out = forward ? end : 0;
        // The shown positions where fields start and end.
        for (LONG i = 0; i < StoredCount(); ++i) {
            if (!IsField(i)) continue;
            for (DWORD b : {shownAt_[static_cast<size_t>(i)], shownAt_[static_cast<size_t>(i + 1)]}) {
                const LONG p = static_cast<LONG>(b);
                if (forward && p > shown && p < *out) *out = p;
                if (!forward && p < shown && p > *out) *out = p;
            }
        }
        return 0;
    }
    LONG stored = 0;
    // The result needs no check, as shown was clamped above. A forward move from inside a field
    // starts after it, a backward one from the field itself.
    ShownToStored(shown, forward, &stored);
    LONG to = stored;
    switch (unit) {
    case kUnitWord:
        // Backward looks from one item earlier, so that a position at a word's start reaches the
        // word before it.
        to = forward ? chars_.UnitStart(chars_.UnitStart(stored, kUnitFindWordCode, false), kUnitFindWordCode, true)
                     : chars_.UnitStart(std::max<LONG>(stored - 1, 0), kUnitFindWordCode, false);
        // Guarantees progress: when no later word start is found, the move still advances one
        // item, up to the end of the text.
        if (forward && to <= stored) to = std::min(stored + 1, StoredCount());
        break;
    case kUnitSentence:
    case 12:
        // Forward stops right after the closing mark, before any blanks: from 0 in "Hi. Yes" the
        // result is 3. Backward stops after the previous mark and then skips blanks, never beyond
        // the starting point: from 6 the result is 4.
        if (forward) {
            to = stored;
            while (to < StoredCount() && !(!IsField(to) && IsSentenceEnd(bytes_[chars_.ByteOf(to)]))) ++to;
            to = std::min(to + 1, StoredCount());
        } else {
            to = std::max<LONG>(stored - 1, 0);
            while (to > 0 && !(!IsField(to - 1) && IsSentenceEnd(bytes_[chars_.ByteOf(to - 1)]))) --to;
            while (to < stored && !IsField(to) && bytes_[chars_.ByteOf(to)] == ' ') ++to;
        }
        if (unit == 12 && forward) return kErrTextUnit;
        break;
    case kUnitSpellWordCode:
        if (forward) return kErrTextUnit;
        to = chars_.UnitStart(std::max<LONG>(stored - 1, 0), kUnitSpellWordCode, false);
        break;
    default: return kErrTextUnit;
    }
    *out = static_cast<LONG>(shownAt_[static_cast<size_t>(std::clamp<LONG>(to, 0, StoredCount()))]);
    return 0;
}

// Counts 3, 4, 2 over a text of 12 bytes give row 1 the span 3 to 7 and row 2 the span 7 to 12.
// Both edges are held within the text, since the counts may add up to more than its length.
WORD RunBoundsOf(const std::vector<WORD>& counts, WORD row, LONG textLength, LONG* first, LONG* last) {
    if (row >= counts.size()) return kErrTextInconsistent;
    LONG start = 0;
    for (WORD i = 0; i < row; ++i) start += counts[i];
    *first = std::min(start, textLength);
    *last = row + 1u == counts.size() ? textLength : std::min<LONG>(start + counts[row], textLength);
    return 0;
}

// With counts 3, 4, 2, position 5 goes forward to 7 and backward to 3. Position 3 already is a
// run's start, so backward goes to the start of the run before, 0. The last run takes any position
// beyond it.
LONG MoveByRuns(const std::vector<WORD>& counts, LONG textLength, LONG position, bool forward) {
    LONG start = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const LONG end = i + 1 == counts.size() ? textLength : start + counts[i];
        if (position < end || i + 1 == counts.size()) {
            if (forward) return std::min(end, textLength);
            return position > start ? start : std::max<LONG>(0, start - (i ? counts[i - 1] : 0));
        }
        start = end;
    }
    return forward ? textLength : 0;
}

// ---- Shapes in open documents ----

namespace {

WORD StoreTypeOfKind(WORD kind) { return kind == 1 ? 26 : kind == 2 ? 30 : kind == 3 ? 21 : 0; }

// The shape's text and rows, read as the layout reads them.
struct OpenedText {
    BlockRef* store = nullptr;
    TextSource source;
    ~OpenedText() {
        if (store) ReleaseBlock(&store, nullptr, 0);
        ClearErrorTrace();
    }
};

WORD OpenText(const ObjectRef* ref, OpenedText* t) {
    DocumentRecord* document = ref ? DocumentOfHandle(ref->document) : nullptr;
    const WORD type = StoreTypeOfKind(ref ? ref->kind : 0);
    if (!document || !type) return kErrTextInconsistent;
    if (OpenDocumentObject(document, type, ref->index, &t->store) || !t->store) return 3146;
    // The text itself with its rows: a shape without text reads as none.
    if (ReadSheetShapeText(t->store, ref->shapeId, &t->source)) t->source = TextSource{};
    // Its fields show their texts as the layout gives them.
    t->source.store = t->store;
    // Store and shape are set after the read because a failed read replaces the whole source. The
    // fields are formatted from this source, so both must be in place before Walked runs.
    t->source.shape = ref->shapeId;
    return 0;
}

WORD Walked(const OpenedText& t, ShownText* shown) {
    const TextSource& s = t.source;
    std::string_view bytes(reinterpret_cast<const char*>(s.text.data()), s.text.size());
    return shown->Walk(bytes, [&s](const BYTE* field) {
        char out[128];
        FormatFieldText(s, field, out);
        return std::string(out);
    });
}

// The last shape text walked, kept while no sheet was written since (the
// sheet-write count and the row-parts generation stand): a client reading a
// range's text, count and fields call after call walks the text once. The
// source keeps the text and its rows, not the store it was read from.
struct HeldWalk {
    bool held = false;
    DWORD serial = 0, parts = 0;
    ObjectRef shape{};
    // Compared along with the handle, so a handle that now leads to another record does not match
    // the held text.
    DocumentRecord* document = nullptr;
    TextSource source;
    ShownText shown;
};

bool SameShape(const ObjectRef& a, const ObjectRef& b) {
    return a.document == b.document && a.kind == b.kind && a.index == b.index && a.shapeId == b.shapeId;
}

// The shape's text and rows and its walk; null with the error when the
// text cannot be read.
const HeldWalk* WalkOf(const ObjectRef* shape, WORD* error) {
    static HeldWalk held;
    *error = 0;
    DocumentRecord* document = shape ? DocumentOfHandle(shape->document) : nullptr;
    const DWORD serial = SheetWriteSerial(), parts = RowPartsGeneration();
    if (held.held && document && held.document == document && held.serial == serial && held.parts == parts &&
        SameShape(held.shape, *shape))
        return &held;
    // Cleared before anything is overwritten; a read or walk that fails halfway then leaves no
    // mixed entry for a later call to accept.
    held.held = false;
    OpenedText t;
    if ((*error = OpenText(shape, &t)) != 0) return nullptr;
    if ((*error = Walked(t, &held.shown)) != 0) return nullptr;
    held.source = std::move(t.source);
    // The store is released when t goes out of scope, so the pointer must not stay behind in the
    // held source. The walk has already fetched the field texts that needed it.
    held.source.store = nullptr;
    held.shape = *shape;
    held.document = document;
    // What the walk read (field texts included) may have written nothing,
    // yet take the counts as they stand after it.
    held.serial = SheetWriteSerial();
    held.parts = RowPartsGeneration();
    // If a count moved during the read, this caller still gets the result, but the next call reads
    // again.
    held.held = held.serial == serial && held.parts == parts;
    return &held;
}

WORD ToGlobal(const void* data, size_t size, bool closeWithNul, HGLOBAL* out) {
    *out = 0;
    // The extra byte keeps the size above zero, since GlobalAlloc gives a discarded block for a
    // moveable request of zero bytes. Zeroed memory supplies the closing NUL.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + (closeWithNul ? 1 : 0) + 1);
    void* p = memory ? GlobalLock(memory) : nullptr;
    if (!p) {
        if (memory) GlobalFree(memory);
        return kErrTextMemory;
    }
    if (size) std::memcpy(p, data, size);
    GlobalUnlock(memory);
    *out = memory;
    return 0;
}

// The text covers the given range, the run table the whole text. Both are delivered or neither: if
// the table fails, the text already made is freed and its handle cleared.
WORD Outputs(const ShownText& shown, LONG storedFirst, LONG storedLast, HGLOBAL* text, HGLOBAL* runs) {
    if (text) {
        const std::string visible = shown.VisibleText(storedFirst, storedLast);
        if (WORD e = ToGlobal(visible.data(), visible.size(), true, text)) return e;
    }
    if (runs) {
        const auto& r = shown.Runs();
        if (WORD e = ToGlobal(r.data(), r.size() * sizeof(TextBoundaryRecord), false, runs)) {
            if (text && *text) GlobalFree(*text), *text = 0;
            return e;
        }
    }
    return 0;
}

std::vector<WORD> RunCounts(const TextSource& s, WORD section) {
    std::vector<WORD> counts;
    if (section == 3)
        for (const auto& r : s.chars) counts.push_back(r.count);
    else if (section == 4)
        for (const auto& r : s.paras) counts.push_back(r.count);
    else if (section == 5)
        for (const auto& r : s.tabs) counts.push_back(r.count);
    // A lone count of 0 makes the run functions treat the whole text as one run, as for a section
    // without rows.
    if (counts.empty()) counts.push_back(0);
    return counts;
}

// Stops at the first NUL as Walk does, so run edges and walked offsets refer to the same text.
LONG TextLength(const TextSource& s) {
    const auto nul = std::find(s.text.begin(), s.text.end(), BYTE{0});
    return static_cast<LONG>(nul - s.text.begin());
}

WORD MoveBy(const ObjectRef* shape, LONG position, WORD unit, bool forward, LONG* out) {
    *out = position;
    WORD e = 0;
    const HeldWalk* w = WalkOf(shape, &e);
    if (!w) return e;
    const ShownText& shown = w->shown;
    // In an empty text every known unit moves to 0, and an unknown one is still refused.
    if (shown.StoredCount() == 0) {
        *out = 0;
        return unit == kUnitCharRun || unit == kUnitParaRun || unit == kUnitTabRun || unit == kUnitField ||
                       (unit >= 10 && unit <= 13)
                   ? 0
                   : kErrTextUnit;
    }
    if (unit >= kUnitCharRun && unit <= kUnitTabRun) {
        WORD offset = 0;
        if (WORD e = shown.TextOffsetOf(std::clamp<LONG>(position, 0, shown.ShownCount()), &offset)) return e;
        // Units 1 to 3 correspond to sections 3 to 5. The counts are in bytes, so the answer is
        // turned back into the first shown position whose offset reaches it; an edge right after a
        // field gives the position after its displayed text.
        const LONG to = MoveByRuns(RunCounts(w->source, static_cast<WORD>(unit + 2)), TextLength(w->source), offset, forward);
        // Back from the text position to a shown one.
        for (LONG s = 0; s <= shown.ShownCount(); ++s) {
            WORD at = 0;
            shown.TextOffsetOf(s, &at);
            if (at >= to) {
                *out = s;
                return 0;
            }
        }
        *out = shown.ShownCount();
        return 0;
    }
    return shown.Move(position, unit, forward, out);
}
}  // namespace

WORD MapTextRange(const ObjectRef* shape, LONG* first, LONG* last, LONG* storedFirst, LONG* storedLast, HGLOBAL* text,
                  HGLOBAL* runs) {
    // Cleared before anything can fail, so the caller finds no stale handle after an error.
    if (text) *text = 0;
    if (runs) *runs = 0;
    *storedFirst = *storedLast = 0;
    WORD e = 0;
    const HeldWalk* w = WalkOf(shape, &e);
    if (!w) return e;
    const ShownText& shown = w->shown;
    shown.MapShown(first, last, storedFirst, storedLast);
    return Outputs(shown, *storedFirst, *storedLast, text, runs);
}

WORD GetShapeText(const ObjectRef* shape, LONG* first, LONG* last, LONG* shownFirst, LONG* shownCount, HGLOBAL* text,
                  HGLOBAL* runs) {
    if (text) *text = 0;
    if (runs) *runs = 0;
    *shownFirst = *shownCount = 0;
    WORD e = 0;
    const HeldWalk* w = WalkOf(shape, &e);
    if (!w) return e;
    const ShownText& shown = w->shown;
    LONG shownLast = 0;
    shown.MapStored(first, last, shownFirst, &shownLast);
    *shownCount = shownLast - *shownFirst;
    return Outputs(shown, *first, *last, text, runs);
}

WORD TextByteRange(const ObjectRef* shape, LONG* first, LONG* last, WORD* firstOffset, WORD* lastOffset) {
    *firstOffset = *lastOffset = 0;
    WORD e = 0;
    const HeldWalk* w = WalkOf(shape, &e);
    if (!w) return e;
    const ShownText& shown = w->shown;
    LONG storedFirst = 0, storedLast = 0;
    shown.MapShown(first, last, &storedFirst, &storedLast);
    // The range has been widened to whole fields by now, so neither edge lies inside a field's
    // displayed text.
    if (WORD e = shown.TextOffsetOf(*first, firstOffset)) return e;
    return shown.TextOffsetOf(*last, lastOffset);
}

// Asks for no text or run table, so nothing is allocated. An unreadable shape gives 0, the same as
// an empty one.
LONG ShapeCharCount(const ObjectRef* shape) {
    LONG first = 0, last = -1, shownFirst = 0, count = 0;
    return GetShapeText(shape, &first, &last, &shownFirst, &count, nullptr, nullptr) ? 0 : count;
}

bool FieldInfoOfRange(const ObjectRef* shape, LONG first, LONG last, bool* formula, BYTE* category, BYTE* code,
                      BYTE* format) {
    WORD e = 0;
    const HeldWalk* w = WalkOf(shape, &e);
    if (!w) return false;
    const ShownText& shown = w->shown;
    return shown.FieldInfo(first, last, formula, category, code, format);
}

// The bounds are byte offsets, not shown positions.
WORD RunBounds(const ObjectRef* shape, WORD section, WORD row, LONG* first, LONG* last) {
    WORD e = 0;
    if (const HeldWalk* w = WalkOf(shape, &e))
        return RunBoundsOf(RunCounts(w->source, section), row, TextLength(w->source), first, last);
    // A text whose walk fails still has its rows.
    OpenedText t;
    if ((e = OpenText(shape, &t)) != 0) return e;
    return RunBoundsOf(RunCounts(t.source, section), row, TextLength(t.source), first, last);
}

WORD MoveForward(const ObjectRef* shape, LONG position, WORD unit, LONG* out) {
    // Refused before the shape is read, with *out left as it was; MoveBy sets it to the starting
    // position first.
    if (unit == 12 || unit == 13) return kErrTextUnit;  // backward only
    return MoveBy(shape, position, unit, true, out);
}

WORD MoveBackward(const ObjectRef* shape, LONG position, WORD unit, LONG* out) {
    return MoveBy(shape, position, unit, false, out);
}
