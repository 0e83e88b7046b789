// A canvas that records every call of the ABC conversion as one line of
// text and answers as a drawing does: each call succeeds unless a failure
// is asked for, shapes dropped, pasted or drawn become the current shape,
// and the current shape's text is kept so that its length can be read.
// The fuzz target bounds the number of calls.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addons/flowconv/abc/abc_canvas.h"

namespace abc_test {

// Turns the calls of a conversion into text lines and keeps just enough state to answer as a
// drawing would. Nearly every override goes through Call, which counts, records and picks the
// answer; those that make a shape go through NewShape, which also resets the current shape's text.
// Stencil and page masters add their ids to `masters`, and DropMasterAt accepts only keys found
// there. SetTextBegin and SetTextEnd set the range that the next SetText replaces, and
// GetTextLength reads the result. SetUnitsPerInch has to come before MatchPaperSize for the paper
// size to come out in inches.
class RecordingCanvas : public AbcCanvas {
public:
    std::vector<std::string> calls;
    // The limit is inclusive: with a bound of 3 the first three calls are answered as usual and
    // the fourth fails.
    size_t bound = SIZE_MAX;  // past it every call fails and `overrun` is set
    bool overrun = false;
    bool keepCalls = true;
    // Counts failed calls too, and goes on counting when keepCalls is off, so the bound works
    // without storing lines.
    size_t count = 0;
    // A call named here is still recorded before it answers failure, so a test can see that it was
    // tried.
    std::set<std::string> failing;   // call names that answer 1
    std::set<std::string> masters{"Master Text", "Master Item", "Text", "Spline4", "Spline7"};
    std::set<std::string> stencilMasters;  // what CopyStencilMaster finds
    double paperW = 0, paperH = 0;
    LONG unitsPerInch = 1;
    std::string text;  // the current shape's
    int shapes = 0;
    bool current = false;

    int Call(const std::string& name, const std::string& args = {}) {
        ++count;
        // Calls past the bound return before the push, so `calls` never holds more than `bound`
        // lines.
        if (count > bound) {
            overrun = true;
            return kFlowFailed;
        }
        if (keepCalls) calls.push_back(args.empty() ? name : name + " " + args);
        return failing.count(name) ? kFlowFailed : kFlowOk;
    }
    static std::string N(double v) {
        char b[32];
        // %g keeps six significant digits: 0.5 gives "0.5", but 1234567 gives "1.23457e+06".
        // Expected lines with large numbers must be written in that form.
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    static std::string P(LONG x, LONG y) { return N(x) + " " + N(y); }
    int NewShape(const std::string& name, const std::string& args) {
        const int r = Call(name, args);
        // A failed creation leaves no current shape, so a later SetText changes nothing and
        // GetTextLength gives 0.
        current = r == kFlowOk;
        text.clear();
        if (current) ++shapes;
        return r;
    }
    // The calls whose line starts with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const {
        // A plain prefix match: "SetText" also finds SetTextBegin, SetTextEnd and
        // SetTextBackground lines. End the prefix with a space to get one call name only.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }

    int OpenConversionDocument(const char* p) override { return Call("OpenConversionDocument", p); }
    int GetConversionPage() override { return Call("GetConversionPage"); }
    int SetupConversionPage() override { return Call("SetupConversionPage"); }
    int CloseConversionPage() override { return Call("CloseConversionPage"); }
    int CloseConversionDocument() override { return Call("CloseConversionDocument"); }
    int SetUnitsPerInch(LONG n) override {
        unitsPerInch = n;
        return Call("SetUnitsPerInch", N(n));
    }
    int SetSourceMargins(LONG l, LONG t, LONG r, LONG b) override {
        return Call("SetSourceMargins", P(l, t) + " " + P(r, b));
    }
    int MatchPaperSize(LONG w, LONG h) override {
        // Uses the scale of the latest SetUnitsPerInch: at 320 units, 2720 by 3520 becomes 8.5 by
        // 11. The size is kept even when the call is told to fail.
        paperW = static_cast<double>(w) / unitsPerInch;
        paperH = static_cast<double>(h) / unitsPerInch;
        return Call("MatchPaperSize", P(w, h));
    }
    void PaperSize(double* w, double* h) const override {
        *w = paperW;
        *h = paperH;
    }
    int SetSourceRect(const SourceRect& r) override {
        return Call("SetSourceRect", P(r.left, r.top) + " " + P(r.right, r.bottom));
    }
    int ApplyPrintLayout() override { return Call("ApplyPrintLayout"); }
    SHORT SetScreenUpdating(SHORT on) override {
        // Call's answer is dropped, so this returns 0 even past the bound or when listed in
        // `failing`.
        Call("SetScreenUpdating", N(on));
        return 0;
    }
    int OpenStencil(const char* n) override { return Call("OpenStencil", n); }
    int CloseStencil() override { return Call("CloseStencil"); }
    int CopyStencilMaster(const char* n, std::string* id) override {
        const int r = Call("CopyStencilMaster", n);
        // The attempt is already recorded here, whether or not the master exists. On failure *id
        // is left as the caller had it, unlike BuildMasterFromPage, which empties it.
        if (r != kFlowOk || !stencilMasters.count(n)) return kFlowFailed;
        *id = std::string("{") + n + "}";
        // Registering the id lets a later DropMasterAt with it succeed: "Box" is copied as
        // "{Box}", and that is the key to drop.
        masters.insert(*id);
        return kFlowOk;
    }
    int BuildMasterFromPage(const char* n, const char* p, std::string* id) override {
        const int r = Call("BuildMasterFromPage", std::string(n) + "|" + p);
        *id = r == kFlowOk ? std::string("[") + n + "]" : std::string();
        if (r == kFlowOk) masters.insert(*id);
        return r;
    }
    int DropMasterAt(const char* k, LONG x, LONG y) override {
        const int r = NewShape("DropMasterAt", std::string(k) + " " + P(x, y));
        // NewShape has already counted the shape, so an unknown master has to take it back. The
        // call's line stays recorded and the text stays cleared.
        if (r == kFlowOk && !masters.count(k)) {
            current = false;
            --shapes;
            return kFlowFailed;
        }
        return r;
    }
    int ImportFileAt(const char*, LONG x, LONG y) override { return NewShape("ImportFileAt", P(x, y)); }
    int PasteMetafileAt(const BYTE*, DWORD s, LONG x, LONG y) override {
        // Only the size and position are recorded; the metafile's bytes are not looked at.
        return NewShape("PasteMetafileAt", N(s) + " " + P(x, y));
    }
    int PasteAt(LONG x, LONG y) override {
        // NewShape clears `text`, so the copied text is put in after it, and the pasted shape has
        // the length of the one copied.
        const std::string kept = copied;
        const int r = NewShape("PasteAt", P(x, y));
        text = kept;
        return r;
    }
    int CopyCurrentShape() override {
        copied = text;
        return Call("CopyCurrentShape");
    }
    int NumberCurrentShape(SHORT n) override { return Call("NumberCurrentShape", N(n)); }
    // Selecting only records: `current` and `text` stay those of the last shape made or tried.
    int SelectNumberedShape(SHORT n) override { return Call("SelectNumberedShape", N(n)); }
    int DrawRectangleShape(const SourceRect& r) override {
        return NewShape("DrawRectangleShape", P(r.left, r.top) + " " + P(r.right, r.bottom));
    }
    int DrawPath(const std::vector<SourcePoint>& p, SHORT t) override {
        // A path needs two points. With fewer, the line reads "DrawPath too few", the answer is
        // kFlowShapeCreation rather than kFlowFailed, and `shapes` is unchanged.
        if (p.size() < 2) {
            Call("DrawPath", "too few");
            current = false;
            return kFlowShapeCreation;
        }
        std::string a = N(t);
        // The type comes first, then the points: type 2 with (0,0) and (10,20) gives "DrawPath 2 0
        // 0 10 20".
        for (const SourcePoint& q : p) a += " " + P(q.x, q.y);
        return NewShape("DrawPath", a);
    }
    int DrawLeggedConnector(const std::vector<SourcePoint>& v) override {
        if (v.size() < 2) {
            Call("DrawLeggedConnector", "too few");
            current = false;
            return kFlowShapeCreation;
        }
        std::string a;
        for (const SourcePoint& q : v) a += (a.empty() ? "" : " ") + P(q.x, q.y);
        return NewShape("DrawLeggedConnector", a);
    }
    int ApplyLineStyle(const LineStyleRecord& s) override {
        return Call("ApplyLineStyle", N(s.mask) + " pattern " + N(s.pattern) + " weight " + N(s.weight) + " colour " +
                                          N(s.colour) + " arrows " + N(s.beginArrow) + " " + N(s.endArrow) + " " +
                                          N(s.arrowSize));
    }
    int ApplyFillStyle(const FillStyleRecord& s) override {
        return Call("ApplyFillStyle", N(s.mask) + " pattern " + N(s.fillPattern) + " fore " + N(s.fillForeground) +
                                          " back " + N(s.fillBackground) + " shadow " + N(s.shadowPattern) + " " +
                                          N(s.shadowForeground));
    }
    int SetCurrentWidth(LONG l) override { return Call("SetCurrentWidth", N(l)); }
    int SetCurrentHeight(LONG l) override { return Call("SetCurrentHeight", N(l)); }
    int SetBeginPoint(LONG x, LONG y) override { return Call("SetBeginPoint", P(x, y)); }
    int SetEndPoint(LONG x, LONG y) override { return Call("SetEndPoint", P(x, y)); }
    int SetCenterPoint(LONG x, LONG y) override { return Call("SetCenterPoint", P(x, y)); }
    int SetRounding(LONG l) override { return Call("SetRounding", N(l)); }
    int SetShapeCellAt(SHORT s, SHORT r, SHORT c, double v) override {
        return Call("SetShapeCellAt", N(s) + " " + N(r) + " " + N(c) + " " + N(v));
    }
    int SetShapeFormula(const char* cell, const char* f) override {
        return Call("SetShapeFormula", std::string(cell) + " " + f);
    }
    int GlueEndToShape(const char* cell, SHORT t, LONG x, LONG y, LONG tol) override {
        return Call("GlueEndToShape", std::string(cell) + " " + N(t) + " " + P(x, y) + " " + N(tol));
    }
    int SetTextBegin(LONG p) override {
        begin = p;
        return Call("SetTextBegin", N(p));
    }
    int SetTextEnd(LONG p) override {
        end = p;
        return Call("SetTextEnd", N(p));
    }
    int SetText(const char* t) override {
        const int r = Call("SetText", t);
        if (r == kFlowOk && current) {
            // Negative positions become 0 and those past the text become its length, since substr
            // throws when its start lies beyond the end.
            const size_t b = std::min(static_cast<size_t>(std::max<LONG>(begin, 0)), text.size());
            const size_t e = std::min(static_cast<size_t>(std::max<LONG>(end, 0)), text.size());
            // Replaces the range from b to e, or inserts at b when the range is empty or reversed.
            // With "Hello", begin 1, end 3 and "XY" the result is "HXYlo"; with begin 5 and end 2
            // it is "HelloXY". The range itself is not moved afterwards.
            text = text.substr(0, b) + t + (e > b ? text.substr(e) : text.substr(b));
        }
        return r;
    }
    int AddTextField(SHORT a, SHORT b, SHORT f) override { return Call("AddTextField", N(a) + " " + N(b) + " " + N(f)); }
    int SetCharFont(SHORT f) override { return Call("SetCharFont", N(f)); }
    int SetCharColor(SHORT i) override { return Call("SetCharColor", N(i)); }
    int SetCharStyle(SHORT b) override { return Call("SetCharStyle", N(b)); }
    int SetCharSize(LONG h) override { return Call("SetCharSize", N(h)); }
    int SetParaAlign(SHORT v) override { return Call("SetParaAlign", N(v)); }
    int SetVerticalAlign(SHORT v) override { return Call("SetVerticalAlign", N(v)); }
    int SetTextBackground(SHORT i) override { return Call("SetTextBackground", N(i)); }
    int GetTextLength(LONG* n) override {
        *n = current ? static_cast<LONG>(text.size()) : 0;
        return Call("GetTextLength");
    }
    SHORT FindFontId(const char* face) override {
        Call("FindFontId", face);
        // The id is the length of the name, so "Arial" gives 5 and the recorded SetCharFont line
        // can be predicted. Names of equal length share an id.
        return static_cast<SHORT>(std::string(face).size());
    }
    // White is 1, black 0 and any other colour 2. This is neither recorded nor counted against the
    // bound.
    SHORT ColourIndex(DWORD rgb) override { return static_cast<SHORT>(rgb == 0xFFFFFF ? 1 : rgb == 0 ? 0 : 2); }

private:
    std::string copied;
    // The default range covers the whole text, so SetText without a range replaces everything.
    LONG begin = 0, end = 0x7FFFFFFF;
};

}  // namespace abc_test
