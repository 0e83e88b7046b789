// The element table (each code's handler and the states that admit it), the
// dispatch, the filter's progress entry, and the handlers of the picture
// descriptor and control elements, the colour table, the segment begin and
// the font list.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "addons/flowconv/elements/element_state.h"

namespace {

// Unknown and Nothing behave alike, but Unknown must stay a separate function: its address is how
// IsUnknownElementHandler and IsElementSupported tell an element with no handler from one accepted
// without effect. Both return 0, so neither raises an element error.
int Unknown(ElementState&, const ElementRecord&) { return 0; }
int Nothing(ElementState&, const ElementRecord&) { return 0; }

// Pushes the number of shapes drawn so far. Without a drawing it still pushes 0, so the stack
// gains one entry for each segment begun.
int BeginSegment(ElementState& s, const ElementRecord&) {
    SHORT count = 0;
    if (s.drawing) s.drawing->ShapeCount(&count);
    s.segments.push_back(count);
    return 0;
}

// The four values are two corners of 16 bits each, so 8 data bytes must be present. The corners
// may come in either order, hence the absolute differences.
int VdcExtent(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 16)) return kElementShortData;
    for (int i = 0; i < 4; ++i) s.vdc[i] = s.working[i] = I16(e, 8 + 2 * i);
    s.workingWidth = static_cast<SHORT>(std::abs(s.vdc[2] - s.vdc[0]));
    s.workingHeight = static_cast<SHORT>(std::abs(s.vdc[3] - s.vdc[1]));
    return 0;
}

// Puts the colour in working entry 0 and sets workingCount to 1. ColourTable writes working
// entries from workingCount on, so a table arriving later leaves this background in place.
int BackgroundColour(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 11)) return kElementShortData;
    s.background = true;
    s.fill.interior = 1;
    s.fill.colour = 0;
    std::memcpy(s.workingColours, e.data, 3);
    s.workingCount = 1;
    return 0;
}

// The units per inch a metric scale gives: the integer part of 25.4 / factor.
LONG UnitsFromScale(double factor) {
    const double u = 25.4 / factor;
    // The negated test also catches a NaN. A factor of 0.5 gives 50.8, cut to 50; a factor of 50
    // gives 0.508, raised to 1. The upper limit comes before the cast because converting a double
    // too large for LONG is undefined.
    if (!(u >= 1)) return 1;
    return u > 2147483647.0 ? 2147483647 : static_cast<LONG>(u);
}

int Scaling(ElementState& s, const ElementRecord& e) {
    // Cleared before anything is checked, so short data, modes 0 and 2 and an unusable factor
    // leave 0, which tells PictureMapping to derive a scale itself.
    s.metricScale = 0;
    if (!Has(e, 10)) return kElementShortData;
    const SHORT mode = I16(e, 8);
    if (mode < 0 || mode > 2) return 0;
    if (mode == 1) {
        // The factor is a double at offset 16, so mode 1 needs 16 data bytes where the mode alone
        // needs 2.
        if (!Has(e, 24)) return kElementShortData;
        const double factor = F64(e, 16);
        if (factor > 0 && std::isfinite(factor)) {
            s.metricScale = factor;
            if (s.drawing) s.drawing->SetUnitsPerInch(UnitsFromScale(factor));
        } else if (factor == 0 && s.drawing) {
            // No factor: the resolution is the mapping's own units per inch.
            const LONG units = s.drawing->UnitsPerInch();
            // The test keeps 0 out of the division. With 100 units per inch the scale becomes
            // 0.254 mm per unit.
            if (units > 0) s.metricScale = 25.4 / units;
        }
    }
    return 0;
}

// Takes the working extent as the picture, so VdcExtent and Scaling must have run first to have an
// effect here. The sides are worked out again as LONG, since two SHORT corners can lie up to 65535
// apart.
int PictureMapping(ElementState& s, const ElementRecord&) {
    for (int i = 0; i < 4; ++i) s.picture[i] = s.working[i];
    s.pictureWidth = std::abs(s.picture[2] - s.picture[0]);
    s.pictureHeight = std::abs(s.picture[3] - s.picture[1]);
    if (s.metricScale == 0) {
        // With no scale stored, the larger side is made five inches: 32767 units give 127 / 32767
        // mm per unit, and 6553 units per inch. The minimum of 1 avoids dividing by zero when both
        // sides are 0.
        const LONG larger = std::max<LONG>(std::max(s.pictureWidth, s.pictureHeight), 1);
        s.metricScale = 25.4 * 5 / larger;
        if (s.drawing) s.drawing->SetUnitsPerInch(UnitsFromScale(s.metricScale));
    }
    if (!s.drawing) return 0;
    // The two y values go in exchanged: corners (0, 0) and (32767, 32767) are passed as {0, 32767,
    // 32767, 0}. The result becomes the element's error code.
    return s.drawing->MapSource({s.picture[0], s.picture[3], s.picture[2], s.picture[1]});
}

int AuxiliaryColour(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 10)) return kElementShortData;
    s.auxiliaryColour = I16(e, 8);
    return 0;
}
int Transparency(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 10)) return kElementShortData;
    s.transparency = I16(e, 8);
    return 0;
}

// Clipping is not applied: the hook a mode of 1 reaches does nothing.
void ClipHook(ElementState&) {}

int ClipRectangle(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 16)) return kElementShortData;
    for (int i = 0; i < 4; ++i) s.clip[i] = I16(e, 8 + 2 * i);
    return 0;
}
int ClipIndicator(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 10)) return kElementShortData;
    const SHORT v = I16(e, 8);
    // The indicator starts at 2, so a first value of 0 or 1 counts as a change.
    if (v != s.clipIndicator) {
        s.clipIndicator = v;
        if (v == 1) ClipHook(s);
    }
    return 0;
}

int ColourTable(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 10)) return kElementShortData;
    const SHORT start = I16(e, 8);
    if (start < 0 || start >= 256) return kElementBadColourStart;
    // Has already ensured the 2 bytes taken off here. An incomplete last triple is dropped, and
    // the count stops at entry 255: a start of 250 with 10 triples stores 6.
    const int n = std::min<int>(static_cast<int>((e.size - 2) / 3), 256 - start);
    const BYTE* triples = e.data + 2;  // the colour mode leaves them as they are
    std::memcpy(s.defined + 3 * start, triples, 3 * static_cast<size_t>(n));
    // The defined table takes each triple, but working entries below workingCount are kept. With a
    // count of 1, three triples from index 0 fill working entries 1 and 2 and raise the count to
    // 3; sending them again changes the defined table alone.
    for (int k = std::max<int>(start, s.workingCount); k < start + n; ++k)
        std::memcpy(s.workingColours + 3 * k, triples + 3 * (k - start), 3);
    s.workingCount = std::max(s.workingCount, start + n);
    return 0;
}

// The mask drops the pitch bits and leaves the Windows font family, so 0x22, a variable pitch
// Swiss font, gives 5. Families not listed give 0.
SHORT FamilyClassOf(SHORT pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case 0x10: return 4;
        case 0x20: return 5;
        case 0x30: return 1;
        case 0x40: return 6;
        case 0x50: return 8;
        default: return 0;
    }
}

int FontList(ElementState& s, const ElementRecord& e) {
    s.drawingFonts.clear();
    std::vector<DrawingFontInfo> fonts;
    if (s.drawing) s.drawing->DrawingFonts(&fonts);
    // The drawing's fonts carry no weight, width or posture here, so they get 5, 5 and 1, the
    // defaults of ElementFontEntry.
    for (const DrawingFontInfo& f : fonts)
        s.drawingFonts.push_back({FamilyClassOf(f.pitchAndFamily), 5, 5, 1, f.charSet, f.name.substr(0, 63), f.id});
    s.elementFonts.clear();
    size_t at = 8;
    // Each name is a 16-bit length followed by its bytes, with no padding: a length of 5 at offset
    // 8 puts the next length at 15. Reading stops after 32 names or when fewer than 2 bytes
    // remain.
    while (s.elementFonts.size() < 32 && Has(e, at + 2)) {
        const SHORT length = I16(e, at);
        // The sign is tested first because -1 converted to size_t would wrap and could pass the
        // size check. Names read before a bad length stay in the list.
        if (length < 0 || !Has(e, at + 2 + static_cast<size_t>(length))) return kElementBadNameLength;
        const char* name = reinterpret_cast<const char*>(e.data + (at + 2 - kElementHeaderSize));
        s.elementFonts.push_back(ParseElementFontName(std::string(name, std::min<size_t>(length, 64))));
        // Steps by the stated length, even where the name was cut to 64 bytes, to land on the next
        // length field.
        at += 2 + static_cast<size_t>(length);
    }
    return 0;
}

// The mask holds state word bits, and sharing one bit with the current state admits the element.
// For example, 0x0012 admits an open metafile (2) or an ended picture (16).
struct ElementSlot {
    WORD code;
    ElementHandler handler;
    DWORD mask;
};

constexpr ElementSlot kSlots[] = {
    {0x001, HandleBeginMetafile, 0x0001},
    {0x002, HandleEndMetafile, 0x007E},
    {0x003, HandleBeginPicture, 0x0012},
    {0x004, HandleBeginBody, 0x0004},
    {0x005, HandleEndPicture, 0x0008},
    {0x006, BeginSegment, 0x0028},
    {0x007, HandleEndSegment, 0x0028},
    {0x30C, HandleBeginFigure, 0x8008},
    {0x30D, HandleEndFigure, 0x8020},
    {0x30E, HandleCloseSubpath, 0x8120},
    {0x0FF, Nothing, 0x0001},
    {0x10D, FontList, 0x0002},
    {0x10E, HandleCharacterSetList, 0x0002},
    {0x206, VdcExtent, 0x0084},
    {0x207, BackgroundColour, 0x0084},
    {0x208, PictureMapping, 0x0004},
    {0x20C, Scaling, 0x0084},
    {0x286, HandleInquiry, 0x007E},
    {0x287, HandleInquiry, 0x006C},
    {0x288, HandleInquiry, 0x007E},
    {0x303, AuxiliaryColour, 0x8188},
    {0x304, Transparency, 0x8188},
    {0x305, ClipRectangle, 0x8088},
    {0x306, ClipIndicator, 0x8088},
    {0x307, Nothing, 0x0088},
    {0x308, HandleRestoreDefaults, 0x8088},
    {0x309, Nothing, 0x0088},
    {0x401, HandlePolyline, 0x8128},
    {0x402, HandleDisjointPolyline, 0x8128},
    {0x403, HandlePolymarker, 0x8108},
    {0x404, HandleText, 0x8008},
    {0x405, HandleRestrictedText, 0x8008},
    {0x406, HandleAppendText, 0x8048},
    {0x407, HandlePolygon, 0x8128},
    {0x408, HandlePolygonSet, 0x8128},
    {0x409, HandleCellArray, 0x8008},
    {0x40A, HandleGdp, 0x8128},
    {0x40B, HandleRectangle, 0x8128},
    {0x40C, HandleCircle, 0x8128},
    {0x40D, HandleArc3, 0x8128},
    {0x40E, HandleArc3Close, 0x8128},
    {0x40F, HandleArcCentre, 0x8128},
    {0x410, HandleArcCentreClose, 0x8128},
    {0x411, HandleEllipse, 0x8128},
    {0x412, HandleEllipticalArc, 0x8128},
    {0x413, HandleEllipticalArcClose, 0x8128},
    {0x502, HandleAttribute, 0x8188},
    {0x503, HandleAttribute, 0x8188},
    {0x504, HandleAttribute, 0x8188},
    {0x506, HandleAttribute, 0x8188},
    {0x507, HandleAttribute, 0x8188},
    {0x508, HandleAttribute, 0x8188},
    {0x50A, HandleAttribute, 0x81C8},
    {0x50B, HandleAttribute, 0x81C8},
    {0x50C, HandleAttribute, 0x81C8},
    {0x50D, HandleAttribute, 0x81C8},
    {0x50E, HandleAttribute, 0x81C8},
    {0x50F, HandleAttribute, 0x81C8},
    {0x510, HandleAttribute, 0x8188},
    {0x511, HandleAttribute, 0x8188},
    {0x512, HandleAttribute, 0x8188},
    {0x516, HandleAttribute, 0x8188},
    {0x517, HandleAttribute, 0x8188},
    {0x518, HandleAttribute, 0x8188},
    {0x519, HandleAttribute, 0x8188},
    {0x51B, HandleAttribute, 0x8188},
    {0x51C, HandleAttribute, 0x8188},
    {0x51D, HandleAttribute, 0x8188},
    {0x51E, HandleAttribute, 0x8188},
    {0x51F, HandleAttribute, 0x8188},
    {0x520, Nothing, 0x0188},
    {0x521, HandleAttribute, 0x8188},
    {0x522, ColourTable, 0x8188},
    {0x57F, HandleAttribute, 0x8188},
    {0x601, HandleEscape, 0x8FFF},
    {0x803, HandleInquiry, 0x007E},
    {0x906, Nothing, 0x8008},
    {0xF01, HandleErrorList, 0x017F},
    {0xF02, HandleErrorList, 0x017F},
    {0xF03, HandleErrorList, 0x017F},
    {0x1081, Nothing, 0x0008},
    {0x1082, Nothing, 0x017E},
    {0x1083, Nothing, 0x017E},
    {0x1084, Nothing, 0x017E},
};

struct ElementTable {
    ElementSlot slots[111];
};
// The 111 slots: the entries above, then empty ones (code 0, mask 0).
constexpr ElementTable MakeTable() {
    ElementTable t{};
    // Free slots get Unknown rather than a null handler, and their mask of 0 matches no state.
    for (size_t i = 0; i < 111; ++i) t.slots[i] = {0, Unknown, 0};
    for (size_t i = 0; i < std::size(kSlots); ++i) t.slots[i] = kSlots[i];
    return t;
}
static_assert(std::size(kSlots) <= 111);
constexpr ElementTable kTable = MakeTable();

// The first match wins, so a repeated code would hide the later entry. Code 0 finds a free slot
// instead of null, which callers must allow for.
const ElementSlot* FindSlot(WORD code) {
    for (const ElementSlot& slot : kTable.slots)
        if (slot.code == code) return &slot;
    return nullptr;
}

}  // namespace

ElementHandler FindElementHandler(const ElementState& s, WORD code) {
    const DWORD word = static_cast<DWORD>(s.state);
    // This code is dispatched here and not through its table entry, so a change to its states must
    // be made in both places.
    if (code == 0xF02) return s.state > 0 && (word & 0x17F) ? HandleErrorList : Unknown;
    const ElementSlot* slot = FindSlot(code);
    // The sign test is needed because the not started state is -1, which has all bits set and
    // would match any nonzero mask.
    if (!slot || s.state <= 0 || !(slot->mask & word)) return Unknown;
    return slot->handler;
}

// True both for a code without an entry and for one the current state refused.
bool IsUnknownElementHandler(ElementHandler h) { return h == Unknown; }

namespace {
bool EscapeSupported(SHORT id) {
    static constexpr SHORT kEscapes[] = {-1,  -2,  -3,  -6,  -10, -11,    -17,    -18,    -19,    -26,   -36, -41,
                                         -45, -48, -49, -50, -51, -52, -32762, -32761, -32760, -32759, -32756};
    return std::find(std::begin(kEscapes), std::end(kEscapes), id) != std::end(kEscapes);
}
}  // namespace

// The state is not consulted, so 2 does not mean the element is admitted now. The id matters for
// 0x40A and 0x601 alone: 0x40A with -3 gives 2, with -7 gives 0. Elements handled by Nothing count
// as supported, while 0x57F answers 0 although it has a handler.
int IsElementSupported(WORD code, SHORT id) {
    if (code == 0x40A) return id <= -1 && id >= -6 ? 2 : 0;
    if (code == 0x601) return EscapeSupported(id) ? 2 : 0;
    if (code == 0x57F) return 0;
    const ElementSlot* slot = FindSlot(code);
    return slot && slot->code != 0 && slot->handler != Unknown ? 2 : 0;
}

LONG FilterProgress(SHORT kind, SHORT request, LONG n, LONG extra) {
    if (kind == 1 || kind == 2) return 0;
    if (kind != 0) return 1;
    ElementState* s = ActiveElementState();
    if (!s) return 0;
    switch (request) {
        case 0: {
            if (!s->progress) return 0;
            // progressStart splits the bar: mode 1 fills the part below it, mode 0 the part above.
            // With 30 stored, position 50 stands for 15 percent in mode 1 and 65 in mode 0.
            // Report's answer goes back unchanged, so 265 after a cancel reaches the filter.
            const int low = s->rangeMode == 0 ? s->progressStart : 0;
            const int high = s->rangeMode == 0 ? 100 : s->progressStart;
            return s->progress->Report(static_cast<int>(std::clamp<LONG>(n, 0, 100)), low, high);
        }
        case -4: s->rangeMode = 0; return 0;
        case -3: s->rangeMode = 1; return 0;
        case -1:
            // Clamping keeps the low end from passing the high end in either mode.
            s->progressStart = std::clamp<LONG>(n, 0, 100);
            s->progressExtra = extra;
            return 0;
        default: return 0;
    }
}
