// The state block of one import: its life, the start and end of the stream,
// the reply buffer the filter reads, the error list, the structure elements,
// the inquiries, the escape element and the character set list.
#include <algorithm>
#include <cstdio>
#include <new>

#include "addons/flowconv/elements/element_state.h"
#include "platform/kernel/memory.h"

namespace {

// Keeps the one state block of an import in global memory and runs the stream through it. Starting
// a stream sizes its buffers; HandleElement then looks up the handler for each record, logs its
// error and leaves any answer in the reply buffer until it is read or the next record is handled.
// Structure elements move the state word from open to ended, and the escape element branches on an
// id to layers, fills and line ends. Create the block, start the stream, feed records, end the
// stream, then free the block.
HGLOBAL g_block = 0;
ElementState* g_state = nullptr;

// What one stream may ask for its reply and work buffers.
constexpr uint32_t kBufferLimit = 64u << 20;

}  // namespace

// Frees an earlier block first, so one state exists at a time and references to the old one end
// here. The block is movable but stays locked for its whole life, which keeps g_state valid.
int CreateElementState(ElementDrawing* drawing, ElementProgress* progress) {
    FreeElementState();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ElementState));
    if (!block) return kElementNoState;
    void* memory = GlobalLock(block);
    if (!memory) {
        GlobalFree(block);
        return kElementNoState;
    }
    g_block = block;
    // Zeroed memory is not enough for members such as strings and vectors, so the object is
    // constructed in place; FreeElementState calls the destructor to match.
    g_state = new (memory) ElementState();
    g_state->drawing = drawing;
    g_state->progress = progress;
    g_state->errorCapacity = 10;
    g_state->state = kElementsNotStarted;
    return 0;
}

// Without a block this does nothing, so it can be called repeatedly. The destructor has to run
// while the memory is still locked, hence destroy, unlock, free.
void FreeElementState() {
    if (!g_block) return;
    g_state->~ElementState();
    GlobalUnlock(g_block);
    GlobalFree(g_block);
    g_block = 0;
    g_state = nullptr;
}

ElementState* ActiveElementState() { return g_state; }
HGLOBAL ElementStateHandle() { return g_block; }
LONG ElementStateWord(const ElementState& s) { return s.state; }

int StartElementStream(ElementState& s, const BYTE* start, size_t size) {
    ElementStreamStart record{0, 0};
    if (!start || size < sizeof record) return kElementShortData;
    // Copied out because the bytes may not be aligned for the struct.
    std::memcpy(&record, start, sizeof record);
    // Both sizes come from the stream, so they are checked before memory is taken and before the
    // state changes. The work size is just recorded as a limit.
    if (record.replyCapacity > kBufferLimit || record.workSize > kBufferLimit) return kElementOutOfMemory;
    s.reply.assign(record.replyCapacity, 0);
    s.replyCapacity = record.replyCapacity;
    s.workCapacity = record.workSize;
    s.pending = s.readAt = 0;
    s.state = kElementsAtRest;
    return 0;
}

int EndElementStream(ElementState& s) {
    // A stream that stops with a metafile or picture still open is finished as if its end element
    // had come, so the document is closed and the font lists are emptied.
    if (s.state != kElementsAtRest && s.state > 0) {
        s.element = 0x002;
        HandleEndMetafile(s, ElementRecord{});
    }
    s.reply.clear();
    s.reply.shrink_to_fit();
    s.replyCapacity = s.pending = s.readAt = 0;
    s.workCapacity = 0;
    return 0;
}

// Appends behind what is still unread and cuts off at the capacity without an error: with 8 bytes
// of room in all and 6 pending, 2 bytes of a 4-byte value are kept.
void WriteReply(ElementState& s, const void* bytes, size_t n) {
    const size_t at = s.readAt + s.pending;
    if (at >= s.replyCapacity) return;
    n = std::min(n, s.replyCapacity - at);
    if (n == 0) return;
    std::memcpy(s.reply.data() + at, bytes, n);
    s.pending += n;
}

size_t ReadElementReply(ElementState& s, BYTE* out, size_t size) {
    if (s.state < 1 || !out) return 0;
    const size_t n = std::min(size, s.pending);
    if (n == 0) return 0;
    std::memcpy(out, s.reply.data() + s.readAt, n);
    s.pending -= n;
    // Partial reads move on: of 10 bytes, reading 4 leaves 6 at position 4. Once all are read the
    // position returns to 0.
    s.readAt = s.pending ? s.readAt + n : 0;
    return n;
}

// Logs an error under the current element. A repeat of the newest entry is not stored again. When
// the list is full the last slot is overwritten and counted as overflow: with capacity 10, the
// eleventh goes to index 9.
void ReportElementError(ElementState& s, WORD code) {
    const ElementError error{s.element, code};
    auto same = [](const ElementError& a, const ElementError& b) { return a.element == b.element && a.code == b.code; };
    if (s.errorCount == 0) s.firstError = error;
    if (!(s.errorCount > 0 && same(s.errors[s.errorCount - 1], error))) {
        if (s.errorCount < s.errorCapacity) {
            s.errors[s.errorCount++] = error;
        } else {
            s.errors[s.errorCapacity - 1] = error;
            ++s.errorOverflow;
        }
    }
    // Set for repeats as well, because HandleElement takes its result from here.
    s.lastError = error;
}

int HandleElement(ElementState& s, const BYTE* record, size_t size) {
    // Cleared first so that the result belongs to this record, including errors an emitter reports
    // while the handler itself returns 0.
    s.lastError = {};
    if (s.state < 1 || !record || size < 2) return 0;
    s.pending = s.readAt = 0;  // a reply not read by now is dropped
    ElementRecord e;
    e.code = static_cast<WORD>(record[0] | (record[1] << 8));
    if (size >= 4) e.length = static_cast<WORD>(record[2] | (record[3] << 8));
    if (size > kElementHeaderSize) {
        e.data = record + kElementHeaderSize;
        // The smaller of the declared length and the bytes at hand: a record of 28 bytes declaring
        // 40 gets 20, given the 8-byte header.
        e.size = std::min<size_t>(e.length, size - kElementHeaderSize);
    }
    s.element = e.code;
    // The handler is called without a null test, so the lookup must yield one for every code.
    const int result = FindElementHandler(s, e.code)(s, e);
    if (result != 0) ReportElementError(s, static_cast<WORD>(result));
    return s.lastError.code;
}

std::vector<SourcePoint> PointsFrom(const ElementRecord& e, size_t at) {
    std::vector<SourcePoint> points;
    // Takes whole 4-byte points for as long as they fit; 10 bytes give two points and the rest is
    // dropped.
    for (size_t o = at; Has(e, o + 4); o += 4) points.push_back(PointAt(e, o));
    return points;
}

DWORD WorkingColour(const ElementState& s, SHORT index) {
    // The mask keeps the index within the 256 entries, so -1 reads entry 255. Red ends up in the
    // low byte.
    const BYTE* c = s.workingColours + 3 * (index & 0xFF);
    return c[0] | (c[1] << 8) | (static_cast<DWORD>(c[2]) << 16);
}
DWORD DefinedColour(const ElementState& s, SHORT index) {
    const BYTE* c = s.defined + 3 * (index & 0xFF);
    return c[0] | (c[1] << 8) | (static_cast<DWORD>(c[2]) << 16);
}

// Resets attributes, coordinate range and clipping, with the clip rectangle going back to the
// picture's. Colour tables, layers and open segments are not touched.
void RestorePictureDefaults(ElementState& s) {
    const SHORT picture[4] = {s.picture[0], s.picture[1], s.picture[2], s.picture[3]};
    s.vdc[0] = s.vdc[1] = 0;
    s.vdc[2] = s.vdc[3] = 32767;
    s.line = {};
    s.marker = {};
    s.text = {};
    s.fill = {};
    s.edge = {};
    s.begin = s.end = {};
    s.auxiliaryColour = 1;
    s.transparency = 1;
    s.escapeFill = false;
    s.colourMode = 0;
    s.clipIndicator = 2;
    std::copy(picture, picture + 4, s.clip);
}

// --- structure elements ---

int HandleBeginMetafile(ElementState& s, const ElementRecord&) {
    // Set before the document is opened, so even after a failure EndElementStream still closes it.
    s.state = kElementsMetafileOpen;
    return s.drawing ? s.drawing->OpenDocument() : 0;
}

int HandleEndMetafile(ElementState& s, const ElementRecord&) {
    s.state = kElementsAtRest;
    if (s.drawing) s.drawing->CloseDocument();
    s.drawingFonts.clear();
    s.elementFonts.clear();
    return 0;
}

int HandleBeginPicture(ElementState& s, const ElementRecord& e) {
    RestorePictureDefaults(s);
    s.state = kElementsPictureOpen;
    if (Has(e, 10)) {
        const WORD length = U16(e, 8);
        if (!Has(e, 10 + static_cast<size_t>(length))) return kElementBadNameLength;
        // The name in the record is counted, not terminated; the string supplies the terminator
        // SetStep's argument needs.
        const std::string name(reinterpret_cast<const char*>(e.data + 2), length);
        if (s.progress) s.progress->SetStep(name.c_str());
    }
    if (s.drawing && s.drawing->GetPage() != 0) return kElementDrawingFailed;
    return 0;
}

int HandleRestoreDefaults(ElementState& s, const ElementRecord&) {
    RestorePictureDefaults(s);
    return 0;
}

int HandleBeginBody(ElementState& s, const ElementRecord&) {
    s.state = kElementsPictureBody;
    if (s.drawing) s.drawing->SetupPage();
    // A rectangle over the whole picture takes the fill in force, which an escape may have set
    // earlier. The fill is then reset so that later shapes do not inherit it.
    EmitRoundedRectangle(s, {s.picture[0], s.picture[1]}, {s.picture[2], s.picture[3]}, 0, 0);
    s.fill = {};
    return 0;
}

int HandleEndPicture(ElementState& s, const ElementRecord&) {
    s.state = kElementsPictureEnded;
    if (s.drawing) s.drawing->ClosePage();
    return 0;
}

int HandleEndSegment(ElementState& s, const ElementRecord&) {
    if (s.segments.empty()) return 0;
    // The stack holds the shape count from the segment's start. Going from 12 to 15 groups the
    // last three; a single new shape is left ungrouped. The entry is popped in either case, which
    // keeps nested segments paired.
    const SHORT before = s.segments.back();
    s.segments.pop_back();
    SHORT now = before;
    if (s.drawing) s.drawing->ShapeCount(&now);
    if (s.drawing && now - before > 1) s.drawing->GroupLastShapes(now - before);
    return 0;
}

// Reads type, length and name in turn, with words on even offsets: a name of 5 bytes is followed
// by one pad byte. Sets read before an error stay in the list.
int HandleCharacterSetList(ElementState& s, const ElementRecord& e) {
    s.charSets.clear();
    size_t at = 0;  // data offset
    while (at < e.size && s.charSets.size() < 256) {
        at += at & 1;
        if (at + 2 > e.size) break;
        const WORD type = static_cast<WORD>(e.data[at] | (e.data[at + 1] << 8));
        at += 2;
        at += at & 1;
        if (at + 2 > e.size) return kElementShortData;
        const WORD length = static_cast<WORD>(e.data[at] | (e.data[at + 1] << 8));
        at += 2;
        // Compared with the bytes left rather than by adding, and at has already been checked
        // against the size, so the subtraction cannot wrap.
        if (length > e.size - at) return kElementBadNameLength;
        // At most 32 bytes of the name are kept, but the full length is skipped below so that the
        // next entry is found.
        s.charSets.push_back({type, std::string(reinterpret_cast<const char*>(e.data + at), std::min<size_t>(length, 32))});
        at += length;
    }
    return 0;
}

// One handler serves several codes and picks the answer by the current element. Other codes get no
// reply.
int HandleInquiry(ElementState& s, const ElementRecord&) {
    switch (s.element) {
        case 0x286: WriteReply(s, s.vdc, 8); break;
        case 0x287: WriteReply(s, s.escapeFillColour, 3); break;
        case 0x288: WriteReply(s, s.picture, 8); break;
        case 0x803: {
            SHORT reply[6] = {s.working[0], s.working[1], s.working[2], s.working[3], s.workingWidth, s.workingHeight};
            WriteReply(s, reply, sizeof reply);
            break;
        }
    }
    return 0;
}

int HandleErrorList(ElementState& s, const ElementRecord& e) {
    switch (s.element) {
        case 0xF01:
            WriteReply(s, &s.errorCount, 2);
            WriteReply(s, &s.firstError, 4);
            WriteReply(s, &s.errorOverflow, 2);
            break;
        case 0xF02: {
            const WORD asked = Has(e, 10) ? U16(e, 8) : 0;
            const SHORT n = static_cast<SHORT>(std::min<int>(s.errorCount, asked));
            WriteReply(s, &n, 2);
            // Hands out the newest errors first and removes them: with three stored and two asked
            // for, indexes 2 and 1 go out and one remains.
            for (SHORT i = 0; i < n; ++i) WriteReply(s, &s.errors[--s.errorCount], 4);
            break;
        }
        case 0xF03:
            s.errorCount = s.errorOverflow = 0;
            s.lastError = {};
            break;
    }
    return 0;
}

// --- the escape element ---

namespace {

constexpr SHORT kLayerSection = 241;
constexpr SHORT kLayerVisible = 4;
constexpr SHORT kLayerActive = 6;

// Takes the stream's layer number at byte 16 and a name length at 18. A length of zero makes a
// name from the number, such as "Layer 3"; a negative number is ignored.
int BeginLayer(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 20)) return kElementShortData;
    const SHORT a = I16(e, 16);
    const SHORT b = I16(e, 18);
    if (a < 0) return 0;
    char fallback[24];
    std::string name;
    if (b == 0) {
        std::snprintf(fallback, sizeof fallback, "Layer %d", a);
        name = fallback;
    } else {
        if (b < 0 || !Has(e, 20 + static_cast<size_t>(b))) return kElementBadNameLength;
        name.assign(reinterpret_cast<const char*>(e.data + 12), static_cast<size_t>(b));
    }
    // Grows past the number by ten slots to avoid a resize per layer: number 5 gives 15 slots.
    if (static_cast<size_t>(a) >= s.layerMap.size()) s.layerMap.resize(static_cast<size_t>(a) + 10, 0);
    s.layerMapMade = true;
    SHORT row = 0;
    if (!s.drawing || s.drawing->AddLayer(name.c_str(), &row) != 0) return kElementDrawingFailed;
    s.layers.push_back({row, 1});
    s.drawing->SetLayerCell(row, kLayerActive, 1);
    s.layerMap[static_cast<size_t>(a)] = row;
    return 0;
}

int LayerVisibility(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 20)) return kElementShortData;
    const SHORT a = I16(e, 16);
    const SHORT b = I16(e, 18);
    if (a < 0 || !s.layerMapMade || static_cast<size_t>(a) >= s.layerMap.size()) return 0;
    const SHORT row = s.layerMap[static_cast<size_t>(a)];
    // While the layer is still open the wish is just noted, and EndLayer writes it. A layer
    // already ended has its cell written at once.
    for (ElementLayerRecord& r : s.layers)
        if (r.row == row) {
            r.visible = b == 1;
            return 0;
        }
    if (s.drawing) s.drawing->SetLayerCell(row, kLayerVisible, b == 1 ? 1 : 0);
    return 0;
}

int EndLayer(ElementState& s) {
    if (s.layers.empty()) return 0;
    // Layers end in reverse order of their start. The active cell is cleared, and the visible cell
    // is written just for a layer noted as hidden.
    const ElementLayerRecord top = s.layers.back();
    s.layers.pop_back();
    if (s.drawing) {
        s.drawing->SetLayerCell(top.row, kLayerActive, 0);
        if (!top.visible) s.drawing->SetLayerCell(top.row, kLayerVisible, 0);
    }
    return 0;
}

// Kinds 0 and 4 switch the escape fill off. Kind 1 puts one colour at index 0 of both colour
// tables; the others put two colours at indexes 1 and 2 and need two more bytes of data.
int FillEscape(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 32)) return kElementShortData;
    const SHORT m = I16(e, 30);
    if (m == 0 || m == 4) {
        s.escapeFill = false;
        return 0;
    }
    s.escapeFill = true;
    s.fill.interior = m;
    const BYTE* bytes = e.data + 8;  // record bytes 16 on
    if (m == 1) {
        s.fill.colour = 0;
        std::memcpy(s.workingColours, bytes, 3);
        std::memcpy(s.defined, bytes, 3);
    } else {
        if (!Has(e, 34)) return kElementShortData;
        const int32_t p = I32(e, 22), q = I32(e, 26);
        const SHORT r = I16(e, 32);
        // These are the table indexes of the two colours copied below, packed with the other
        // values into the first 14 bytes of the interpolated block.
        const SHORT one = 1, two = 2;
        std::memcpy(s.fill.interpolated, &p, 4);
        std::memcpy(s.fill.interpolated + 4, &q, 4);
        std::memcpy(s.fill.interpolated + 8, &one, 2);
        std::memcpy(s.fill.interpolated + 10, &two, 2);
        std::memcpy(s.fill.interpolated + 12, &r, 2);
        std::memcpy(s.workingColours + 3, bytes, 6);
        std::memcpy(s.defined + 3, bytes, 6);
    }
    s.workingCount = 0;
    // Kept for the 0x287 inquiry.
    std::memcpy(s.escapeFillColour, bytes, 3);
    return 0;
}

// Arrowheads (-41) and line caps (-36): the kind at byte 24, the factors at 32 and 40.
int LineEnds(ElementState& s, const ElementRecord& e, bool arrows) {
    if (!Has(e, 48)) return kElementShortData;
    const WORD a = U16(e, 16);
    const SHORT kind = I16(e, 24);
    if (kind < 0 || kind > (arrows ? 14 : 4)) return 0;
    const double width = F64(e, 32), length = F64(e, 40);
    // Bit 2 selects the line's beginning and bit 4 its end, so 6 sets both.
    for (LineEndSettings* end : {a & 2 ? &s.begin : nullptr, a & 4 ? &s.end : nullptr}) {
        if (!end) continue;
        SHORT& k = arrows ? end->arrowKind : end->capKind;
        double& w = arrows ? end->arrowWidth : end->capWidth;
        double& l = arrows ? end->arrowLength : end->capLength;
        if (k != kind || w != width || l != length) {
            k = kind;
            w = width;
            l = length;
        }
    }
    return 0;
}

}  // namespace

int HandleEscape(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 14)) return kElementShortData;
    const SHORT id = I16(e, 12);
    // Operands read as 0 when absent, so the cases that use them here test this flag first; the
    // helpers check their own lengths.
    const bool operands = Has(e, 20);
    const WORD a = operands ? U16(e, 16) : 0;
    const WORD b = operands ? U16(e, 18) : 0;
    switch (id) {
        case 0: {
            if (!operands) return kElementShortData;
            const int32_t answer = IsElementSupported(a, static_cast<SHORT>(b));
            WriteReply(s, &answer, 4);
            return 0;
        }
        case -50: return BeginLayer(s, e);
        case -52: return LayerVisibility(s, e);
        case -51: return EndLayer(s);
        case -45: return FillEscape(s, e);
        case -41: return LineEnds(s, e, true);
        case -36: return LineEnds(s, e, false);
        case -17:
            if (!operands) return kElementShortData;
            if (a <= 4) {
                // One cap for both ends, with the factors put back to 1.0 in place of any set by
                // id -36. Kinds above 4 change nothing.
                s.begin.capKind = s.end.capKind = static_cast<SHORT>(a);
                s.begin.capWidth = s.begin.capLength = s.end.capWidth = s.end.capLength = 1.0;
            }
            return 0;
        case -18:
        case -19:
            if (!operands) return kElementShortData;
            if (a <= 2) s.markerSetting[id == -18 ? 0 : 1] = static_cast<SHORT>(a);
            return 0;
        default: return 0;
    }
}
