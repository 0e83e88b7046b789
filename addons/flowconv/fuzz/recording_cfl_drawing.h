// A drawing for the CorelFLOW converter's fuzz targets: it records and
// counts the calls made of it and answers each as the drawing context
// would on success. A run past its bound of calls (set above what the
// largest stream and its tiles can ask) is a find.
#pragma once

#include <cstdlib>

#include "addons/flowconv/corel/cfl_drawing.h"

// Overrides answer through Call, directly or by way of Points, so the count and the bound hold for
// the whole interface. An override added later must do the same, or its calls escape the bound.
class RecordingCflDrawing : public CflDrawing {
public:
    // The bound itself is still allowed: with 3, the third counted call passes and the fourth
    // aborts.
    explicit RecordingCflDrawing(size_t bound) : bound_(bound) {}
    size_t calls() const { return calls_; }

    HWND OwnerWindow() override { return Call(0); }
    int OpenDocument(const char*) override { return Call(0); }
    int GetPage() override { return Call(0); }
    int SetUnitsPerInch(LONG) override { return Call(0); }
    int SetSourceRect(const SourceRect&) override { return Call(0); }
    int SetupPage() override { return Call(0); }
    int MatchPaperSize(LONG, LONG) override { return Call(0); }
    int SetSourceMargins(LONG, LONG, LONG, LONG) override { return Call(0); }
    int ApplyPrintLayout() override { return Call(0); }
    int ClosePage() override { return Call(0); }
    int OpenStencil(const char*) override { return Call(0); }
    int CloseStencil() override { return Call(0); }
    // The id is written without a null check, so the caller must pass a string. Each copied master
    // gets the same id, so ids don't tell masters apart here.
    int CopyStencilMaster(const char*, std::string* id) override {
        *id = "copied";
        return Call(0);
    }
    // A different id from the copied one, so the two origins of a master stay distinct.
    int BuildMasterFromPage(const char*, std::string* id, const SourcePoint*) override {
        *id = "built";
        return Call(0);
    }
    int DropMasterAt(const char*, LONG, LONG) override { return Call(0); }
    int DrawRectangle(const SourceRect&) override { return Call(0); }
    int DrawEllipse(const SourceRect&) override { return Call(0); }
    int DrawPath(const std::vector<SourcePoint>& p) override { return Points(p); }
    int DrawPolygon(const std::vector<SourcePoint>& p) override { return Points(p); }
    int SetRowType(SHORT, SHORT, SHORT) override { return Call(0); }
    int SetCellAt(SHORT, SHORT, SHORT, double) override { return Call(0); }
    int NameCurrentShape(const char*) override { return Call(0); }
    int SelectShapeByName(const char*) override { return Call(0); }
    // A group costs one call for each name and one for itself, so five names add 6. The names are
    // added before Call, which then checks the whole sum against the bound.
    int GroupNamedShapes(const std::vector<std::string>& names) override {
        calls_ += names.size();
        return Call(0);
    }
    // Nothing is returned, but the call still counts.
    void KeepCurrentShape() override { Call(0); }
    void RestoreKeptShape() override { Call(0); }
    int SetLineColorRgb(DWORD) override { return Call(0); }
    int SetLinePattern(SHORT) override { return Call(0); }
    int SetFillForegndRgb(DWORD) override { return Call(0); }
    int SetFillPattern(SHORT) override { return Call(0); }
    int SetFillBkgndRgb(DWORD) override { return Call(0); }
    int SetFormula(const char*, const char*) override { return Call(0); }
    int SetCell(const char*, double) override { return Call(0); }
    int AddTextCell() override { return Call(0); }
    int SetWidth(LONG) override { return Call(0); }
    int SetHeight(LONG) override { return Call(0); }
    int SetBeginArrow(SHORT) override { return Call(0); }
    int SetEndArrow(SHORT) override { return Call(0); }
    int SetArrowSize(SHORT) override { return Call(0); }
    int GlueEndTo(const char*, LONG, LONG, const char*) override { return Call(0); }
    int SetText(const char*) override { return Call(0); }
    // An empty range, with begin equal to end, passes; a reversed one stops the run as a find.
    int SetTextRange(LONG begin, LONG end) override {
        if (begin > end) std::abort();
        return Call(0);
    }
    // Any font name is answered with id 1.
    SHORT FindFontId(const char*) override { return static_cast<SHORT>(Call(1)); }
    int SetCharFont(SHORT) override { return Call(0); }
    int SetCharStyle(SHORT) override { return Call(0); }
    int SetCharSize(LONG) override { return Call(0); }
    int SetCharColorRgb(DWORD) override { return Call(0); }
    int SetParaAlign(SHORT) override { return Call(0); }
    int SetVerticalAlign(SHORT) override { return Call(0); }
    int SetTextBackgroundRgb(DWORD) override { return Call(0); }

private:
    // The only place where the bound is checked; the abort is what the fuzzer reports as a crash.
    int Call(int answer) {
        if (++calls_ > bound_) std::abort();
        return answer;
    }
    // Whole eighths are added before the call itself: 20 points add 2 and then 1, so 3 in all,
    // while 7 points add just the 1. Fewer than two points add nothing and get the creation error,
    // as DrawingContext::DrawPath answers them.
    int Points(const std::vector<SourcePoint>& p) {
        calls_ += p.size() / 8;  // a long path is many cells of the shape
        return p.size() < 2 ? kFlowShapeCreation : Call(0);
    }
    size_t bound_;
    // A weighted sum, not a plain number of method calls, because long paths and groups add more
    // than one.
    size_t calls_ = 0;
};
