// A drawing that records what the element handlers ask of it, one line a
// call, and element records written from their layouts.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addons/flowconv/elements/element_stream.h"

namespace element_test {

// Stands in for the drawing and turns each request into a line of text, while Element builds the
// binary records and RecordedStream sends them to the handlers. Drawing calls go through Shape,
// which can be made to fail and counts what succeeds; the other recorded calls go through Log and
// answer 0. A test builds a RecordedStream, feeds it records in stream order, and then reads
// drawing.calls, the state or the reply.
class RecordingDrawing : public ElementDrawing {
public:
    std::vector<std::string> calls;
    std::vector<DrawingFontInfo> fonts;
    std::vector<BYTE> lastDib;
    LONG units = 1;
    SHORT shapes = 0;
    SHORT layerRows = 0;
    int failDrawing = 0;  // the result every shape answers

    std::string Joined() const {
        std::string out;
        // A newline ends each call, so a search for "LineCap=0\n" pins the whole value, and
        // several calls can be matched as neighbours.
        for (const std::string& c : calls) out += c + "\n";
        return out;
    }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        // Matches at the start of the call, not the whole of it: "Text \"" counts every text, and
        // "CharSize=1" would count "CharSize=15" too.
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    int OpenDocument() override { return Log("OpenDocument"); }
    int CloseDocument() override { return Log("CloseDocument"); }
    int GetPage() override { return Log("GetPage"); }
    int SetupPage() override { return Log("SetupPage"); }
    int ClosePage() override { return Log("ClosePage"); }
    int SetUnitsPerInch(LONG n) override {
        units = n;
        return Log("UnitsPerInch " + std::to_string(n));
    }
    LONG UnitsPerInch() const override { return units; }
    int MapSource(const SourceRect& r) override {
        return Log("Map " + Xy(r.left, r.top) + " " + Xy(r.right, r.bottom));
    }
    int DrawPolyline(const std::vector<SourcePoint>& p) override { return Shape("Polyline" + Points(p)); }
    int DrawBezier(const std::vector<SourcePoint>& p, SHORT degree) override {
        return Shape("Bezier" + std::to_string(degree) + Points(p));
    }
    int DrawRectangle(const SourceRect& r) override { return Shape("Rectangle " + Xy(r.left, r.top) + " " + Xy(r.right, r.bottom)); }
    int DrawEllipse(const SourceRect& r) override { return Shape("Ellipse " + Xy(r.left, r.top) + " " + Xy(r.right, r.bottom)); }
    int DrawLine(const SourcePoint& a, const SourcePoint& b) override { return Shape("Line " + Xy(a.x, a.y) + " " + Xy(b.x, b.y)); }
    int PasteDib(const BYTE* file, DWORD size, LONG x, LONG y) override {
        // Copies the bytes, so a test can look at them after the caller's buffer is gone.
        lastDib.assign(file, file + size);
        return Shape("PasteDib " + std::to_string(size) + " at " + Xy(x, y));
    }
    int ShapeCount(SHORT* count) override {
        *count = shapes;
        return 0;
    }
    // The shape count is not lowered, so shapes already grouped in an inner segment still count
    // for the outer one.
    int GroupLastShapes(int n) override { return Log("Group " + std::to_string(n)); }
    int BeginFigure() override { return Log("BeginFigure"); }
    int CloseSubpath() override { return Log("CloseSubpath"); }
    int EndFigure() override { return Log("EndFigure"); }
    int SetCell(const char* name, double value) override { return Log(std::string(name) + "=" + Num(value)); }
    int SetLineWeight(LONG v) override { return Log("LineWeight=" + std::to_string(v)); }
    int SetRounding(LONG v) override { return Log("Rounding=" + std::to_string(v)); }
    int SetColourCell(const char* name, DWORD rgb) override {
        char text[16];
        // Prints the packed number as it is, with red in the low byte: pure green is #00FF00, but
        // pure red is #0000FF.
        std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
        return Log(std::string(name) + "=" + text);
    }
    int SetTextBegin(LONG p) override { return Log("Begin " + std::to_string(p)); }
    int SetTextEnd(LONG p) override { return Log("End " + std::to_string(p)); }
    int SetText(const char* text) override { return Log(std::string("Text \"") + text + "\""); }
    int SetParaAlign(SHORT v) override { return Log("HorzAlign=" + std::to_string(v)); }
    int SetVerticalAlign(SHORT v) override { return Log("VerticalAlign=" + std::to_string(v)); }
    int SetTextBackground(bool transparent, DWORD rgb) override {
        return transparent ? Log("TextBkgnd=256") : SetColourCell("TextBkgnd", rgb);
    }
    int SetCharColour(DWORD rgb) override { return Log("CharColor=" + std::to_string(rgb)); }
    int SetCharFont(SHORT id) override { return Log("CharFont=" + std::to_string(id)); }
    int SetCharStyle(SHORT bits) override { return Log("CharStyle=" + std::to_string(bits)); }
    int SetCharSize(LONG v) override { return Log("CharSize=" + std::to_string(v)); }
    int SetCharPos(SHORT v) override { return Log("CharPos=" + std::to_string(v)); }
    int DrawingFonts(std::vector<DrawingFontInfo>* out) override {
        *out = fonts;
        return 0;
    }
    int AddLayer(const char* name, SHORT* row) override {
        *row = layerRows++;
        return Log(std::string("AddLayer \"") + name + "\" row " + std::to_string(*row));
    }
    int SetLayerCell(SHORT row, SHORT column, double value) override {
        return Log("Layer " + std::to_string(row) + "," + std::to_string(column) + "=" + Num(value));
    }

    static std::string Xy(LONG x, LONG y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
    static std::string Points(const std::vector<SourcePoint>& p) {
        std::string out;
        for (const SourcePoint& q : p) out += " " + Xy(q.x, q.y);
        return out;
    }
    static std::string Num(double v) {
        char text[32];
        // %g drops trailing zeros, so 1.0 is logged as "1" and expected strings can be written as
        // whole numbers.
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

private:
    int Log(const std::string& call) {
        calls.push_back(call);
        return 0;
    }
    int Shape(const std::string& call) {
        // The call is logged before the failure is answered, so a refused shape still shows in
        // calls but does not raise the count.
        calls.push_back(call);
        if (failDrawing) return failDrawing;
        ++shapes;
        return 0;
    }
};

// An element record: code, data length, four zero bytes, the data.
class Element {
public:
    explicit Element(WORD code) : code_(code) {}
    // Writes the low byte first and takes an int, so codes and negative values fit alike: -4
    // becomes FC FF.
    Element& I16(int v) {
        data_.push_back(static_cast<BYTE>(v));
        data_.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    Element& U8(int v) {
        data_.push_back(static_cast<BYTE>(v));
        return *this;
    }
    Element& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) data_.push_back(static_cast<BYTE>(v >> (8 * i)));
        return *this;
    }
    Element& F64(double v) {
        BYTE b[8];
        std::memcpy(b, &v, 8);
        data_.insert(data_.end(), b, b + 8);
        return *this;
    }
    Element& Xy(int x, int y) { return I16(x).I16(y); }
    // Adds the characters with neither length nor terminator. The caller writes the length itself,
    // which lets a test state a wrong one.
    Element& Text(const std::string& t) {
        data_.insert(data_.end(), t.begin(), t.end());
        return *this;
    }
    Element& Zeros(size_t n) {
        data_.insert(data_.end(), n, 0);
        return *this;
    }
    // The length is taken when the record is built, so fields can be chained in any number. It
    // covers the data without the 8 header bytes: 0x401 with two points gives 01 04 08 00, four
    // zeros and 8 data bytes. It has 16 bits, so data must stay below 65536 bytes.
    std::vector<BYTE> Bytes() const {
        std::vector<BYTE> out{static_cast<BYTE>(code_), static_cast<BYTE>(code_ >> 8),
                              static_cast<BYTE>(data_.size()), static_cast<BYTE>(data_.size() >> 8), 0, 0, 0, 0};
        out.insert(out.end(), data_.begin(), data_.end());
        return out;
    }

private:
    WORD code_;
    std::vector<BYTE> data_;
};

// One import's state over a recorder, started with the given buffers.
class RecordedStream {
public:
    // As a member, the recorder outlives the destructor's body, so the state's pointer to it is
    // still valid while FreeElementState runs.
    RecordingDrawing drawing;
    explicit RecordedStream(uint32_t reply = 1024, uint32_t work = 8192) {
        CreateElementState(&drawing, nullptr);
        const ElementStreamStart start{reply, work};
        // The buffer sizes go in as raw bytes, as a host would hand them over, and must be given
        // before any record is fed.
        StartElementStream(*ActiveElementState(), reinterpret_cast<const BYTE*>(&start), sizeof start);
    }
    ~RecordedStream() { FreeElementState(); }
    // Looks up the active state on each call and is not tied to this object. When a test builds a
    // second stream in the same scope, the first must no longer be used.
    ElementState& state() { return *ActiveElementState(); }
    int Feed(const Element& e) {
        // The bytes live only for this call.
        const std::vector<BYTE> b = e.Bytes();
        return HandleElement(state(), b.data(), b.size());
    }
    // Metafile, picture and body over a VDC of (0, 0) to (w, h); the calls so far forgotten.
    void OpenBody(int w = 1000, int h = 1000) {
        Feed(Element(0x001));
        Feed(Element(0x003).I16(1).Text("p"));
        Feed(Element(0x206).Xy(0, 0).Xy(w, h));
        Feed(Element(0x208));
        Feed(Element(0x004));
        // Forgets the setup calls, so tests can expect an empty log or compare all of it.
        drawing.calls.clear();
    }
    std::vector<BYTE> Reply() {
        std::vector<BYTE> out(4096);
        // ReadElementReply gives the number of bytes it wrote, and the buffer is cut to that, so
        // the vector's size is the reply's size. The 4096 bytes leave room beyond the default
        // reply buffer of 1024.
        out.resize(ReadElementReply(state(), out.data(), out.size()));
        return out;
    }
};

}  // namespace element_test
