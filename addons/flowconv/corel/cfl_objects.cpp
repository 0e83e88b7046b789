// The three conversion steps of the CorelFLOW converter: the masters that
// matched groups need, the arrow-head masters "CFLArrow.%i", and the
// objects (boxes, lines with their connections and arrow heads, texts with
// their fonts, and the runs of one parent grouped as "GROUP:" shapes).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "addons/flowconv/corel/cfl_converter.h"
#include "addons/flowconv/progress/progress_window.h"

namespace {

// Drawing patterns indexed by the fill kind of the record, 0 to 6: kind 3 gives pattern 2.
// ApplyFillStyle tests the range before indexing.
constexpr SHORT kFillPatterns[7] = {1, 6, 7, 2, 3, 5, 4};

// Weights are tenths of a point: 15 gives "1.5 pt" and 7 gives "0.7 pt". Printing two integers
// keeps the decimal point independent of the locale.
std::string WeightFormula(BYTE weight) {
    char text[32];
    std::snprintf(text, sizeof text, "%i.%i pt", weight / 10, weight % 10);
    return text;
}

// CreateCflArrows builds the master under this name and ConvertLine drops it by the same name, so
// both must go through here.
std::string ArrowName(WORD parent) {
    char text[32];
    std::snprintf(text, sizeof text, "CFLArrow.%i", static_cast<int>(parent));
    return text;
}

// The six line parts of the hand arrow, by id and vertex count.
bool IsHand(const CflGroup& g) {
    // The members are compared by position, so the group must hold exactly these six parts in this
    // order.
    static const WORD kIds[6] = {17, 18, 19, 20, 21, 22};
    static const WORD kVertices[6] = {67, 15, 60, 25, 16, 11};
    if (g.members.size() != 6) return false;
    for (size_t i = 0; i < 6; ++i) {
        const CflObject* m = g.members[i];
        if (m->id != kIds[i] || m->kind != kCflArrowLine || CflVertexCount(m->record) != kVertices[i]) return false;
    }
    return true;
}

}  // namespace

// Stops at the first call that fails, leaving the rest of the style as it was. The weight is
// written for style 0 alone; styles 1 and 2 show as patterns 2 and 3.
void CflConverter::ApplyLineStyle(const LineStyle& s) {
    if (drawing_->SetLineColorRgb(s.colour) != kFlowOk) return;
    if (s.style == 0 && drawing_->SetFormula("LineWeight", WeightFormula(s.weight).c_str()) != kFlowOk) return;
    SHORT pattern = 1;
    // A weight of 0 wins over the style: style 1 with weight 0 gives pattern 0, not 2.
    if (s.weight == 0) pattern = 0;
    else if (s.style == 1) pattern = 2;
    else if (s.style == 2) pattern = 3;
    drawing_->SetLinePattern(pattern);
}

void CflConverter::ApplyFillStyle(DWORD colour, BYTE kind) {
    drawing_->SetFillForegndRgb(colour);
    // Kinds above 6 have no entry in the table and get pattern 0.
    drawing_->SetFillPattern(kind < 7 ? kFillPatterns[kind] : 0);
    drawing_->SetFillBkgndRgb(0xFFFFFF);
}

void CflConverter::ApplyFont(int fontId) {
    // A font number with no record so far leaves the text's font as it is.
    if (fontId < 0 || fontId > 255 || !fonts_[fontId]) return;
    const BYTE* f = fonts_[fontId];
    // The face name takes at most 32 bytes and may fill its field without a closing zero; the 33rd
    // byte supplies one.
    char face[33] = {};
    for (int i = 0; i < 32 && f[22 + i]; ++i) face[i] = static_cast<char>(f[22 + i]);
    drawing_->SetCharFont(drawing_->FindFontId(face));
    // Weights from 700, the bold weight of Windows fonts, set bit 1; bytes 14 and 15 add 2 and 4.
    // Weight 700 with byte 14 set gives 3.
    const SHORT bits = static_cast<SHORT>((CflU16(f + 12) > 699 ? 1 : 0) | (f[14] ? 2 : 0) | (f[15] ? 4 : 0));
    drawing_->SetCharStyle(bits);
    // A font height may be stored as a negative number: -12 is set as 12.
    drawing_->SetCharSize(std::abs(static_cast<LONG>(CflI16(f + 4))));
}

// Copies the masters that matched groups need into the drawing. Stencils and masters are parallel
// lists: entry i of one belongs to entry i of the other.
int CflConverter::CopyCflMasters() {
    if (progress_) progress_->SetStep("Copying all needed masters");
    const auto& stencils = reader_.NeededStencils();
    const auto& masters = reader_.NeededMasters();
    const long count = static_cast<long>(stencils.size());
    bool open = false;
    for (long i = 0; i < count; ++i) {
        const std::string& stencil = stencils[static_cast<size_t>(i)];
        // Neighbouring entries with the same stencil share one opening, and open keeps its result
        // for them. If the stencil cannot be opened, its masters are skipped and the step goes on.
        if (i == 0 || stencil != stencils[static_cast<size_t>(i - 1)]) open = drawing_->OpenStencil(stencil.c_str()) == kFlowOk;
        if (Cancelled(i, count - 1, 0, 100)) return kFlowCancelled;
        if (!open) continue;
        const std::string& master = masters[static_cast<size_t>(i)];
        std::string id;
        // DropGroupMaster looks the id up by the same "stencil|master" key. A failed copy leaves
        // no entry, which makes the group fall back to its own geometry.
        if (drawing_->CopyStencilMaster(master.c_str(), &id) == kFlowOk) masterNames_[stencil + "|" + master] = id;
    }
    if (count > 0) drawing_->CloseStencil();
    if (progress_) progress_->Report(100, 100, 0, 100);
    return kFlowOk;
}

// Builds one master for each arrow group that has no built-in arrowhead. A group with a nonzero
// arrowStyle draws nothing here, as ConvertLine sets that style on the line itself.
int CflConverter::CreateCflArrows() {
    if (progress_) progress_->SetStep("Creating all needed arrows");
    const long count = static_cast<long>(reader_.ArrowGroups().size());
    long i = 0;
    for (const auto& [parent, g] : reader_.ArrowGroups()) {
        if (Cancelled(i++, count - 1, 0, 100)) return kFlowCancelled;
        const std::string name = ArrowName(parent);
        std::string id;
        if (IsHand(g)) {
            // The hand is not drawn from its parts: the ready master "TheCFLHand" is dropped and
            // rebuilt under the name that lines ask for.
            if (drawing_->DropMasterAt("TheCFLHand", 0, 0) == kFlowOk) drawing_->BuildMasterFromPage(name.c_str(), &id, nullptr);
        } else if (g.arrowStyle == 0) {
            for (const CflObject* m : g.members) {
                // False keeps the parts from being looked up among the objects, where an equal
                // number could name something else, and leaves out connections and arrow heads for
                // line parts.
                if (m->kind == kCflArrowBox) ConvertBox(m->record, false);
                else ConvertLine(m->record, false);
            }
            const SourcePoint pin{0, 0};
            // The source origin is passed as the pin, the point by which the arrow is later placed
            // on a line's end.
            drawing_->BuildMasterFromPage(name.c_str(), &id, &pin);
        }
    }
    if (progress_) progress_->Report(100, 100, 0, 100);
    return kFlowOk;
}

// Closes the run of shapes gathered under one parent. Two or more become a group named after the
// first: "A" and "B" become "GROUP:A". The objects remember that name so that later lines can be
// glued to the group. A run of one shape stays ungrouped, and the lists are emptied in either
// case.
void CflConverter::GroupRun() {
    if (runNames_.size() >= 2 && drawing_->GroupNamedShapes(runNames_) == kFlowOk) {
        const std::string group = "GROUP:" + runNames_.front();
        drawing_->NameCurrentShape(group.c_str());
        for (CflObject* o : runObjects_) o->groupName = group;
    }
    runNames_.clear();
    runObjects_.clear();
}

int CflConverter::ConvertCflObjects() {
    if (progress_) progress_->SetStep("Converting objects");
    // Font records take effect as the walk meets them, so a text can use only fonts that stand
    // before it in the stream. Pointers from an earlier run must not remain.
    for (const BYTE*& f : fonts_) f = nullptr;
    runParent_ = kCflNoParent;
    runNames_.clear();
    runObjects_.clear();
    const BYTE* s = reader_.Stream();
    const size_t size = reader_.StreamSize();
    size_t at = kCflHeaderSize;
    for (;;) {
        // The records were checked by the pre-processing; checked again here.
        const size_t length = size >= at ? CflRecordLength(s + at, size - at) : 0;
        // A length of 0 stands for a record that cannot be read or a start beyond the stream;
        // going on would not move the walk forward.
        if (length == 0) {
            failure_ = "Unknown COREL object";
            return kFlowFailed;
        }
        const BYTE* r = s + at;
        const WORD kind = CflU16(r);
        if (kind == kCflEnd) break;
        if (Cancelled(static_cast<long>(at * 100 / size), 100, 0, 100)) return kFlowCancelled;
        if (kind == kCflBox || kind == kCflLine || kind == kCflText) {
            CflObject* o = reader_.Find(CflKey(kind, CflU16(r + 4)));
            // A run lasts while neighbouring objects share a parent. It is closed before the new
            // record is converted, so a line in the next run can already be glued to the finished
            // group. Records without an object leave the run open.
            if (o && o->parent != runParent_) {
                GroupRun();
                runParent_ = o->parent;
            }
            // Only a record that made a shape of its own names it: a text put
            // into its box leaves the box's name, and a record that drew
            // nothing leaves the shape before it alone.
            bool made = false;
            if (kind == kCflBox) {
                made = ConvertBox(r, true);
            } else if (kind == kCflLine) {
                made = ConvertLine(r, true);
            } else {
                bool intoShape = false;
                // A text placed in a box's own shape counts as drawn but not as made, or it would
                // rename that box below.
                made = ConvertText(r, &intoShape) && !intoShape;
            }
            if (o && made) {
                drawing_->NameCurrentShape(o->name.c_str());
                // Objects without a parent are in no group: they join no run.
                if (!o->mapped && o->parent != kCflNoParent) {
                    runNames_.push_back(o->name);
                    runObjects_.push_back(o);
                }
            }
        } else if (kind == kCflFont) {
            const WORD id = CflU16(r + 2);
            // The pointer leads into the stream, so the stream must stay in place until the last
            // text is drawn. Numbers above 255 have no slot and are passed over.
            if (id <= 255) fonts_[id] = r;
        } else if (kind != kCflArrowBox && kind != kCflArrowLine && kind != kCflBounded8 && kind != kCflBounded9) {
            failure_ = "Unknown COREL object";
            return kFlowFailed;
        }
        at += length;
    }
    // The last run has no change of parent after it, so it is closed here.
    GroupRun();
    if (progress_) progress_->Report(100, 100, 0, 100);
    return kFlowOk;
}

// A mapped group drawn as an instance of its master, at the group's centre
// and size; false when the master was not copied (the group's members then
// lose their mark and are drawn from their own geometry).
bool CflConverter::DropGroupMaster(CflObject* o, const LineStyle& line, DWORD fill, BYTE fillKind, bool* drawn) {
    *drawn = false;
    // The result tells whether the group has been dealt with, and *drawn whether a shape came of
    // it. A false result sends ConvertBox or ConvertLine on to the record's own geometry.
    CflGroup* g = reader_.ShapeGroup(o->parent);
    auto it = masterNames_.find(o->stencil + "|" + o->master);
    if (it == masterNames_.end() || !g) {
        // Clearing the mark on all members, not just this one, lets the later ones be drawn too;
        // otherwise they would wait for a master that is not there.
        if (g)
            for (CflObject* m : g->members) m->mapped = false;
        return g == nullptr;  // no group: nothing is drawn
    }
    const LONG cx = (g->bounds.left + g->bounds.right) / 2, cy = (g->bounds.top + g->bounds.bottom) / 2;
    // A drop that fails still counts as dealt with: *drawn stays false and the record produces no
    // shape.
    if (drawing_->DropMasterAt(it->second.c_str(), cx, cy) == kFlowOk) {
        *drawn = true;
        // Size comes after the drop, since the setters work on the current shape. Bounds from 100
        // to 300 give a width of 200 and a centre of 200.
        drawing_->SetWidth(g->bounds.right - g->bounds.left);
        drawing_->SetHeight(g->bounds.bottom - g->bounds.top);
        drawing_->SetText("");
        // A weight of 0 would switch the line pattern to 0, so an instance of a master gets at
        // least weight 1, which is "0.1 pt" for style 0.
        ApplyLineStyle({line.colour, static_cast<BYTE>(line.weight == 0 ? 1 : line.weight), line.style});
        ApplyFillStyle(fill, fillKind);
    }
    return true;
}

// Draws a box or an ellipse from its record and returns whether a shape was made. The result
// decides in ConvertCflObjects whether the current shape is named.
bool CflConverter::ConvertBox(const BYTE* r, bool lookUp) {
    // Arrow-head parts are never matched: only a box of the objects is looked up.
    CflObject* o = lookUp ? reader_.Find(CflKey(kCflBox, CflU16(r + 4))) : nullptr;
    const LineStyle line{CflRgb(r + 13), r[20], r[12]};
    if (o && o->mapped) {
        // The first member stands for the whole group; the others return without drawing, as the
        // master already shows them.
        if (!o->firstOfGroup) return false;
        bool drawn = false;
        if (DropGroupMaster(o, line, CflRgb(r + 17), r[16], &drawn)) return drawn;
    }
    const SourceRect bounds{CflU16(r + 22), CflU16(r + 24), CflU16(r + 26), CflU16(r + 28)};
    // Byte 6 chooses the form: 0xE9 is an ellipse, other values a rectangle.
    const int status = r[6] == 0xE9 ? drawing_->DrawEllipse(bounds) : drawing_->DrawRectangle(bounds);
    if (status != kFlowOk) return false;
    ApplyLineStyle(line);
    ApplyFillStyle(CflRgb(r + 17), r[16]);
    return true;
}

// Draws the vertices s to e, both included, as one path or polygon, turns its curved parts into
// splines and styles the whole from vertex s.
void CflConverter::DrawVertexRun(const BYTE* r, WORD s, WORD e, bool closed) {
    std::vector<SourcePoint> points;
    points.reserve(static_cast<size_t>(e - s + 1));
    bool curves = false;
    for (WORD i = s; i <= e; ++i) {
        const CflVertex v = CflVertexAt(r, i);
        points.push_back({v.x, v.y});
        if (!v.corner) curves = true;
    }
    const int status = closed ? drawing_->DrawPolygon(points) : drawing_->DrawPath(points);
    if (status != kFlowOk) return;
    if (curves) {
        // Curves of the run as (first row, rows): a spline start and its spans.
        auto mark = [&](long a, long k) {
            // Here a is the number of the curve's first point, counted from 1, and k its count of
            // points. The spline starts in the row after that first point and the knots follow.
            // With a = 2 and k = 3, row 3 becomes the start, its cell 5 gets 2, and row 4 becomes
            // a knot. A single point makes no curve and is ignored.
            if (k < 2 || a < 0) return;
            drawing_->SetRowType(kSectionGeometry1, static_cast<SHORT>(a + 1), kRowSplineStart);
            drawing_->SetCellAt(kSectionGeometry1, static_cast<SHORT>(a + 1), 4, 1);
            drawing_->SetCellAt(kSectionGeometry1, static_cast<SHORT>(a + 1), 5, static_cast<double>(k - 1));
            for (long row = a + 2; row <= a + k - 1; ++row)
                drawing_->SetRowType(kSectionGeometry1, static_cast<SHORT>(row), kRowSplineKnot);
        };
        long g = 0;
        const long length = e - s + 1;
        // Here p counts points from 1 and g the points of the curve under way. A corner, curved,
        // curved, corner run reaches p = 4 with g = 2 and calls mark(2, 3): the curve covers
        // points 2 to 4, and the segment from 1 to 2 stays straight.
        for (long p = 1; p <= length; ++p) {
            const CflVertex v = CflVertexAt(r, static_cast<WORD>(s + p - 1));
            if (!v.corner) {
                if (v.curveEnd && g > 0) {
                    mark(p - g, g + 1);
                    // The point that ends one curve is also the first of the next, so the count
                    // restarts at 1, not 0.
                    g = 1;
                } else {
                    ++g;
                }
            } else {
                if (g > 0) mark(p - g, g + 1);
                g = 0;
            }
        }
        // A curve still open at the end of the run has no closing corner to add. With points 2 to
        // 4 curved in a run of four, g is 3 and mark(2, 3) covers them.
        if (g > 0) mark(length - g + 1, g);
    }
    const CflVertex first = CflVertexAt(r, s);
    ApplyLineStyle({first.colour, first.weight, first.style});
}

// Draws a line record as one or more runs, fills it when closed, then connects its ends and adds
// arrow heads. Arrow parts pass false and stop before the connections.
bool CflConverter::ConvertLine(const BYTE* r, bool withConnections) {
    const WORD n = CflVertexCount(r);
    CflObject* o = withConnections ? reader_.Find(CflKey(kCflLine, CflU16(r + 4))) : nullptr;
    if (o && o->mapped) {
        if (!o->firstOfGroup) return false;
        // A mapped record without vertices still needs a line style for the master, so a default
        // vertex stands in for the first.
        const CflVertex v0 = n > 0 ? CflVertexAt(r, 0) : CflVertex{0, 0, true, 0, 0, 1, false};
        bool drawn = false;
        if (DropGroupMaster(o, {v0.colour, v0.weight, v0.style}, CflRgb(r + 12), r[11], &drawn)) return drawn;
    }
    if (n < 2) return false;
    const CflVertex first = CflVertexAt(r, 0), last = CflVertexAt(r, static_cast<WORD>(n - 1));
    // A line is closed when its first and last vertex lie on the same point.
    const bool closed = first.x == last.x && first.y == last.y;
    // Runs end where a vertex's style or colour differs from the one before, and at the last vertex.
    std::vector<WORD> ends;
    // Five vertices with a new colour from vertex 2 on give the ends 2 and 4, so the runs are 0 to
    // 2 and 2 to 4.
    for (WORD i = 1; i < n; ++i) {
        const CflVertex a = CflVertexAt(r, static_cast<WORD>(i - 1)), b = CflVertexAt(r, i);
        if (i == n - 1 || a.style != b.style || a.colour != b.colour) ends.push_back(i);
    }
    WORD start = 0;
    for (WORD end : ends) {
        // A closed line becomes one polygon only if its style is the same throughout. With several
        // runs the pieces are open paths.
        DrawVertexRun(r, start, end, closed && ends.size() == 1);
        // The next run starts on the vertex where this one ended, so that the pieces meet.
        start = end;
    }
    // Open pieces cannot carry the fill of a closed line. One more polygon over all vertices is
    // drawn for it, with line pattern 0 so that the pieces keep their own looks.
    if (closed && ends.size() > 1) {
        std::vector<SourcePoint> outline;
        for (WORD i = 0; i < n; ++i) {
            const CflVertex v = CflVertexAt(r, i);
            outline.push_back({v.x, v.y});
        }
        if (drawing_->DrawPolygon(outline) == kFlowOk) drawing_->SetLinePattern(0);
    }
    if (closed) ApplyFillStyle(CflRgb(r + 12), r[11]);
    if (!withConnections) return true;
    // The ends glued to their targets' shapes (their group's when grouped).
    const struct {
        const char* cell;
        BYTE kind, free;
        WORD id;
        CflVertex at;
    } ends2[2] = {{"BeginX", r[15], r[16], CflU16(r + 17), first}, {"EndX", r[19], r[20], CflU16(r + 21), last}};
    for (const auto& e : ends2) {
        // A nonzero byte marks an end that is not connected, so it keeps its place.
        if (e.free != 0) continue;
        const CflObject* target = reader_.Find(CflConnectionTargetKey(e.kind, e.id));
        if (!target) return true;
        const std::string& name = target->groupName.empty() ? target->name : target->groupName;
        drawing_->GlueEndTo(e.cell, e.at.x, e.at.y, name.c_str());
    }
    // Arrow heads: a built-in arrowhead on the line, else the arrow master
    // dropped at the end, turned along the last segment. The line stays the
    // current shape for what follows.
    drawing_->KeepCurrentShape();
    // Each head has its tip and the vertex next to it, which together give the direction; the
    // two-vertex check above guarantees both.
    const struct {
        bool begin;
        WORD head;
        CflVertex tip, next;
    } heads[2] = {{true, CflU16(r + 23), first, CflVertexAt(r, 1)},
                  {false, CflU16(r + 25), last, CflVertexAt(r, static_cast<WORD>(n - 2))}};
    for (const auto& h : heads) {
        // Head numbers 0 and 2000 add nothing to the line.
        if (h.head == 0 || h.head == 2000) continue;
        const CflGroup* g = reader_.ArrowGroup(h.head);
        if (!g) continue;
        if (g->arrowStyle != 0) {
            if (h.begin) drawing_->SetBeginArrow(static_cast<SHORT>(g->arrowStyle));
            else drawing_->SetEndArrow(static_cast<SHORT>(g->arrowStyle));
            drawing_->SetArrowSize(4);
            continue;
        }
        if (drawing_->DropMasterAt(ArrowName(h.head).c_str(), h.tip.x, h.tip.y) != kFlowOk) {
            // Restored after a failed drop as well, so that the other head and the caller's naming
            // still find the line.
            drawing_->RestoreKeptShape();
            continue;
        }
        // Begin: atan2(y1 - y0, x0 - x1); end: atan2(y(n-2) - y(n-1), x(n-1) - x(n-2)).
        const double dy = static_cast<double>(h.next.y) - h.tip.y;
        const double dx = static_cast<double>(h.tip.x) - h.next.x;
        const double angle = dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx);
        drawing_->SetCell("Angle", angle);
        // The arrow takes the line weight of the vertex at its tip, so the two ends of a line may
        // differ.
        drawing_->SetFormula("LineWeight", WeightFormula(h.tip.weight).c_str());
        drawing_->RestoreKeptShape();
    }
    return true;
}

// Returns whether the text was placed; *intoShape when it went into its
// target's own shape.
bool CflConverter::ConvertText(const BYTE* r, bool* intoShape) {
    *intoShape = false;
    // Attached texts name a target object in bytes 42 to 45; free texts keep their position in
    // those same bytes.
    const bool attached = (r[40] & 0x0F) != 0;
    const WORD targetId = CflU16(r + 42), targetKind = CflU16(r + 44);
    // Value 4 in byte 21 means no background, and so does 1, unless the text sits on a line, where
    // the background colour is still set.
    const bool noBackground = r[21] == 4 || (r[21] == 1 && !(attached && targetKind == 2));
    // Byte 11 gives the alignment: 9 is left, 19 is right, and 4 is left for free texts but
    // centred for attached ones. Other values are centred.
    const bool left = r[11] == 9 || (!attached && r[11] == 4), right = r[11] == 19;
    const LONG dx = CflI16(r + 29), dy = CflI16(r + 31);
    LONG x = 0, y = 0;
    bool fromBox = false;
    CflObject* target = nullptr;
    if (attached) {
        DWORD key = 0;
        if (!CflTextTargetKey(targetKind, targetId, &key)) return false;
        target = reader_.Find(key);
        if (!target || !reader_.ShapeGroup(target->parent)) return false;
        // A text goes into the target's own shape only with no offset and if it is the first one
        // there. The selection stands last in the test because it changes the current shape; if it
        // fails, the text gets a shape of its own.
        if ((targetKind == 0 || targetKind == 11) && dx == 0 && dy == 0 && !target->hasText &&
            drawing_->SelectShapeByName(target->name.c_str()) == kFlowOk) {
            *intoShape = true;
            target->hasText = true;
        }
        if (targetKind == 2) {
            // A point along one segment of the target line; a segment the
            // line does not have names no place, and the text is dropped.
            const WORD k = CflU16(r + 25);
            const LONG t = CflU16(r + 27);
            const bool isLine = target->kind == kCflLine || target->kind == kCflArrowLine;
            if (!isLine || CflVertexCount(target->record) < 2 || k >= CflVertexCount(target->record) - 1) return false;
            const CflVertex a = CflVertexAt(target->record, k), b = CflVertexAt(target->record, static_cast<WORD>(k + 1));
            // The place on the segment is counted in 32nds: from x = 100 to x = 164 with t = 8 it
            // is 100 + 8 * 64 / 32 = 116. The casts to LONG let the difference be negative when
            // the line runs backwards.
            x = a.x + t * (static_cast<LONG>(b.x) - a.x) / 32;
            y = a.y + t * (static_cast<LONG>(b.y) - a.y) / 32;
        } else if (!*intoShape) {
            const CflRect& b = target->bounds;
            const LONG cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
            const bool centred = r[27] == 6 || r[27] == 9;
            // Left and right texts keep 28 units from the edge: bounds from 100 to 300 give 128
            // for left, 272 for right and 200 for centred. Values 6 and 9 in byte 27 put a
            // left-aligned text at the centre as well.
            x = left ? (centred ? cx : b.left + 28) : right ? b.right - 28 : cx;
            y = cy;
            fromBox = targetKind == 0;
        }
        // The offset of the record is added to the place found on the target, whether that is a
        // line or a box.
        x += dx;
        y += dy;
    } else {
        x = CflI16(r + 42);
        y = CflI16(r + 44);
    }
    // The text, its line breaks, and where each font switch starts.
    const WORD length = CflU16(r + 46);
    const BYTE* bytes = r + 48;
    std::string text;
    std::vector<FontSwitch> switches;
    size_t firstBreak = std::string::npos;
    // Codes 13 and 25 become a two-character line break. Switch positions are taken from the text
    // built so far, not from the record, so they already count both characters.
    for (WORD i = 0; i < length; ++i) {
        const BYTE c = bytes[i];
        if (c == 13 || c == 25) {
            if (firstBreak == std::string::npos) firstBreak = text.size();
            text += "\r\n";
        } else if (c == 19) {
            if (i + 1 >= length) break;
            // The byte after code 19 is a font number plus one: 3 selects font 2. It is consumed
            // here and never reaches the text. A 0 or a font without a record adds no switch, so
            // the font before it goes on.
            const int font = static_cast<int>(bytes[++i]) - 1;
            if (font >= 0 && fonts_[font]) switches.push_back({text.size(), font});
        } else {
            text += static_cast<char>(c);
        }
    }
    const int textFont = r[38];
    if (*intoShape) {
        drawing_->SetText(text.c_str());
        if (left) drawing_->SetParaAlign(0);
        else if (right) drawing_->SetParaAlign(2);
        if (!noBackground) drawing_->SetTextBackgroundRgb(CflRgb(r + 17));
        // The row must exist before the formula below it, which refers to its text cell.
        drawing_->AddTextCell();
        drawing_->SetFormula("TxtWidth", "TEXTWIDTH(theText)");
    } else {
        // The 20 by 20 rectangle is a start size; its width soon follows the text through a
        // formula.
        if (drawing_->DrawRectangle({x, y, x + 20, y + 20}) != kFlowOk) return false;
        drawing_->SetText(text.c_str());
        drawing_->AddTextCell();
        drawing_->SetFormula("Width", "TEXTWIDTH(theText)");
        drawing_->SetLinePattern(0);
        if (!fromBox) {
            // The tallest font of the first line sets the height.
            LONG height = fonts_[textFont] ? std::abs(static_cast<LONG>(CflI16(fonts_[textFont] + 4))) : 0;
            for (const FontSwitch& f : switches)
                if (firstBreak == std::string::npos || f.at <= firstBreak)
                    height = std::max(height, std::abs(static_cast<LONG>(CflI16(fonts_[f.font] + 4))));
            drawing_->SetFormula("LocPinY", "Height*0");
            if (height > 0) drawing_->SetHeight(height);
            drawing_->SetVerticalAlign(0);
        }
        if (left) {
            // The pin goes to the left end, so the shape extends from there as the formula widens
            // it; right-aligned texts use the other end.
            drawing_->SetFormula("LocPinX", "Width*0");
            drawing_->SetParaAlign(0);
        } else if (right) {
            drawing_->SetFormula("LocPinX", "Width*1");
            drawing_->SetParaAlign(2);
        }
        if (noBackground) drawing_->SetFillPattern(0);
        else drawing_->SetTextBackgroundRgb(CflRgb(r + 17));
    }
    // Colour and base font are set before a range is chosen, so they apply to the text as a whole
    // and the switches below override parts of it.
    drawing_->SetCharColorRgb(CflRgb(r + 13));
    ApplyFont(textFont);
    for (size_t i = 0; i < switches.size(); ++i) {
        // A switch holds until the next one or the end of the text. "ab", a switch to font 2 and
        // "cd" give the range 2 to 4.
        const size_t begin = switches[i].at, end = i + 1 < switches.size() ? switches[i + 1].at : text.size();
        // A switch back to the base font needs no call, as that text already has it, and two
        // switches in a row leave an empty range for the first.
        if (switches[i].font == textFont || end <= begin) continue;
        drawing_->SetTextRange(static_cast<LONG>(begin), static_cast<LONG>(end));
        ApplyFont(switches[i].font);
    }
    return true;
}
