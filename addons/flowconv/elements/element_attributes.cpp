// The attribute elements (line, marker, text, fill and edge values kept in
// the state) and the three styling operations that write them into the
// cells of the shape a primitive has just made.
#include <algorithm>

#include "addons/flowconv/elements/element_state.h"

namespace {

// Values out of range: the fallback, or the value left as it was (ignored).
void Clamped(SHORT v, SHORT low, SHORT high, SHORT fallback, SHORT& into) {
    // Does not clip to the nearer limit: with the range -3 to 5 and fallback 1, a value of 9
    // becomes 1 and not 5.
    into = v >= low && v <= high ? v : fallback;
}

}  // namespace

// Stores one attribute in the state and draws nothing. The ApplyElement functions below read the
// stored values when a later primitive has made its shape, so an attribute affects only what is
// drawn after it. A code without a case changes nothing and returns 0.
int HandleAttribute(ElementState& s, const ElementRecord& e) {
    const WORD code = s.element;
    // The double-valued and multi-field attributes need more than one i16.
    size_t need = 10;
    // Sizes are counted from the same origin as the read offsets, where values begin at 8. One
    // 16-bit value thus ends at 10, a double at 16 and four 16-bit values at 16.
    switch (code) {
        case 0x50C: case 0x50D: need = 16; break;
        case 0x510: need = 16; break;
        case 0x512: need = 12; break;
        case 0x51F: need = 12; break;
        case 0x521: need = 16; break;
        case 0x57F: need = 26; break;
    }
    // Checked before any field is written, so a short record leaves the state as it was.
    if (!Has(e, need)) return kElementShortData;
    const SHORT v = I16(e, 8);
    switch (code) {
        case 0x502: Clamped(v, -3, 5, 1, s.line.type); break;
        // A negative width is ignored and the earlier one stays, whereas 0 is stored and raised to
        // 1 when the line is styled.
        case 0x503: if (v >= 0) s.line.width = v; break;
        case 0x504: s.line.colour = v; break;
        case 0x506: Clamped(v, -23, 5, 3, s.marker.type); break;
        case 0x507: if (v >= 0) s.marker.size = v; break;
        case 0x508: s.marker.colour = v; break;
        case 0x50A: Clamped(v, 1, 32, 1, s.text.fontIndex); break;
        case 0x50B: if (v >= 0 && v <= 2) s.text.precision = v; break;
        case 0x50C: {
            const double f = F64(e, 8);
            // The test also turns away NaN, for which every comparison is false.
            if (f > 0) s.text.expansion = f;
            break;
        }
        case 0x50D: s.text.spacing = F64(e, 8); break;
        case 0x50E: s.text.colour = v; break;
        // Unlike the widths, a negative height does not keep the earlier value but resets it to 1.
        case 0x50F: s.text.height = v >= 0 ? v : 1.0; break;
        case 0x510: {
            const SHORT ux = I16(e, 8), uy = I16(e, 10), bx = I16(e, 12), by = I16(e, 14);
            // A zero vector has no direction, so if either one is zero both earlier vectors are
            // kept as a pair.
            if ((ux == 0 && uy == 0) || (bx == 0 && by == 0)) break;
            s.text.upX = ux;
            s.text.upY = uy;
            s.text.baseX = bx;
            s.text.baseY = by;
            break;
        }
        case 0x511: if (v >= 0 && v <= 3) s.text.path = v; break;
        case 0x512: {
            const SHORT vertical = I16(e, 10);
            // Both alignments are checked before either is stored, so a bad vertical value also
            // leaves the horizontal one alone.
            if (v < 0 || v > 4 || vertical < 0 || vertical > 6) break;
            s.text.horizontal = v;
            s.text.vertical = vertical;
            // The two doubles are optional: they end at 24 and 32, while the record need only
            // reach 12. Without them the earlier continuous values remain.
            if (Has(e, 32)) {
                s.text.continuousH = F64(e, 16);
                s.text.continuousV = F64(e, 24);
            }
            break;
        }
        case 0x516: if (v >= 0 && v <= 6) s.fill.interior = v; break;
        case 0x517: s.fill.colour = v; break;
        // The accepted range comes from the state and not from constants. Zero is refused even
        // inside it, and anything refused becomes hatch 1.
        case 0x518: s.fill.hatch = v >= s.hatchLow && v <= s.hatchHigh && v != 0 ? v : 1; break;
        case 0x519: s.fill.pattern = v; break;
        case 0x51B: Clamped(v, -3, 5, 1, s.edge.type); break;
        case 0x51C: if (v >= 0) s.edge.width = v; break;
        case 0x51D: s.edge.colour = v; break;
        case 0x51E: s.edge.visible = v != 0 ? 1 : 0; break;
        case 0x51F:
            s.fill.referenceX = v;
            s.fill.referenceY = I16(e, 10);
            break;
        case 0x521:
            s.fill.patternWidth = I32(e, 8);
            s.fill.patternHeight = I32(e, 12);
            break;
        case 0x57F: std::memcpy(s.fill.interpolated, e.data, sizeof s.fill.interpolated); break;
    }
    return 0;
}

SHORT LinePatternOf(SHORT type) {
    // Indexed by type + 3: type -3 reads entry 0 and gives 10, type 1 reads entry 4 and gives 1.
    static constexpr SHORT kPatterns[] = {10, 16, 6, 0, 1, 2, 3, 4, 5};  // -3 .. 5
    return kPatterns[std::clamp<int>(type, -3, 5) + 3];
}

// Looks up the fill pattern at index + 37, so -37 reads entry 0, hatch 0 reads entry 37 (pattern
// 0) and hatch 1 reads entry 38 (pattern 19). Indexes beyond either end take the end entry.
SHORT HatchPatternOf(SHORT index) {
    static constexpr SHORT kPatterns[] = {
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,            // -37 .. -27
        4,  3,  5,  2,  7,  6,                                // -26 .. -21
        8,  8,  8,  8,                                        // -20 .. -17
        18, 17, 15, 16, 14, 13,                               // -16 .. -11
        18, 18, 18, 18, 18,                                   // -10 .. -6
        17, 15, 16, 14, 13,                                   // -5 .. -1
        0,  19, 20, 22, 21, 23, 24,                           // 0 .. 6
    };
    // 37 negative entries, zero and 6 positive ones. An entry added or dropped would shift every
    // later hatch, and this stops the build if the total changes.
    static_assert(std::size(kPatterns) == 44);
    return kPatterns[std::clamp<int>(index, -37, 6) + 37];
}

// Each limit belongs to the lower code: a width of 14 gives 0, 14.5 gives 1, 77 gives 5 and
// anything wider gives 6.
SHORT ArrowSizeCode(double w) {
    if (w <= 14) return 0;
    if (w <= 17) return 1;
    if (w <= 23) return 2;
    if (w <= 29) return 3;
    if (w <= 35) return 4;
    if (w <= 77) return 5;
    return 6;
}

bool EdgeVisible(const ElementState& s) { return s.edge.visible != 0; }
bool EdgeIsStyled(const ElementState& s) { return s.edge.visible != 0 && s.edge.type != 1; }

// Styles the current shape as an open line. When closed is true the ends meet, so caps and arrows
// are left out.
void ApplyElementLine(ElementState& s, bool closed) {
    ElementDrawing* d = s.drawing;
    if (!d) return;
    d->SetCell("LinePattern", LinePatternOf(s.line.type));
    if (!closed) {
        d->SetCell("LineCap", std::clamp<int>(s.begin.capKind, 0, 4));
        // Kind 3 becomes arrow 11. Kind 0 means no arrow and must skip the write, since the sum
        // would otherwise set arrow 8.
        if (s.begin.arrowKind != 0) d->SetCell("BeginArrow", 8 + std::clamp<int>(s.begin.arrowKind, 0, 14));
        if (s.end.arrowKind != 0) d->SetCell("EndArrow", 8 + std::clamp<int>(s.end.arrowKind, 0, 14));
        // There is one size cell for both ends, so the begin arrow's width decides whenever it has
        // an arrow, and the end arrow's width otherwise.
        if (s.begin.arrowKind != 0 || s.end.arrowKind != 0)
            d->SetCell("ArrowSize", ArrowSizeCode(s.begin.arrowKind != 0 ? s.begin.arrowWidth : s.end.arrowWidth));
    }
    d->SetColourCell("LineColor", WorkingColour(s, s.line.colour));
    d->SetLineWeight(std::max<LONG>(s.line.width, 1));
    // Keeps a path whose ends meet from being filled.
    d->SetCell("FillPattern", 0);
}

// Styles the outline from the edge attributes. noFill is for a second shape laid over a filled
// one, which must not cover it. It takes effect only with a visible edge, and the callers that
// pass true test that first.
void ApplyElementEdge(ElementState& s, bool noFill) {
    ElementDrawing* d = s.drawing;
    if (!d) return;
    if (!EdgeVisible(s)) {
        d->SetCell("LinePattern", 0);
        return;
    }
    d->SetCell("LinePattern", LinePatternOf(s.edge.type));
    d->SetColourCell("LineColor", WorkingColour(s, s.edge.colour));
    d->SetLineWeight(std::max<LONG>(s.edge.width, 1));
    if (noFill) d->SetCell("FillPattern", 0);
}

// Works in two steps: the interior style sets the fill cells, then the outline is chosen from the
// interior and edge attributes together.
void ApplyElementFill(ElementState& s) {
    ElementDrawing* d = s.drawing;
    if (!d) return;
    const SHORT style = s.fill.interior;
    switch (style) {
        case 1:
            d->SetCell("FillPattern", 1);
            d->SetColourCell("FillForegnd", WorkingColour(s, s.fill.colour));
            break;
        case 2:
        case 3:
            // Interior 2 takes the fixed pattern 8, while 3 looks up the hatch index. Both need a
            // foreground and a background colour.
            d->SetCell("FillPattern", style == 2 ? 8 : HatchPatternOf(s.fill.hatch));
            d->SetColourCell("FillForegnd", WorkingColour(s, s.fill.colour));
            d->SetColourCell("FillBkgnd", WorkingColour(s, s.auxiliaryColour));
            break;
        // Leaves the fill cells as the shape has them. Only the outline step below applies.
        case 5: break;
        case 6: {
            // The colour index is read low byte first, so bytes 0x34, 0x12 give 0x1234. The
            // interior is then painted solid in that one colour.
            const SHORT index = static_cast<SHORT>(s.fill.interpolated[8] | (s.fill.interpolated[9] << 8));
            d->SetCell("FillPattern", 1);
            d->SetColourCell("FillForegnd", WorkingColour(s, index));
            break;
        }
        default: d->SetCell("FillPattern", 0); break;  // hollow, empty
    }
    // These interiors take their outline from the edge attributes alone, and none at all when the
    // edge is invisible.
    if (style == 1 || style == 4 || style == 6) {
        if (!EdgeVisible(s)) d->SetCell("LinePattern", 0);
        else ApplyElementEdge(s, false);
    } else if (!EdgeVisible(s) || s.edge.type != 1) {
        // For the other interiors an invisible or non-solid edge is replaced by a thin solid
        // outline in the fill colour. With interior 3 and visible edge type 2 the shape gets line
        // pattern 1 here, and the caller adds the real edge afterwards.
        d->SetCell("LinePattern", 1);
        d->SetLineWeight(1);
        d->SetColourCell("LineColor", WorkingColour(s, s.fill.colour));
    } else {
        ApplyElementEdge(s, false);
    }
}
