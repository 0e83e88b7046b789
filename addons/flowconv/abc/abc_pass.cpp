// The conversion pass over a chart that has been read whole: the drawing
// from the converter's template, the page sized to the chart's paper and
// tiles, then fonts, masters, objects and connections, each step with its
// share of the progress bar and the user's Cancel.
#include <algorithm>
#include <cmath>

#include "addons/flowconv/abc/abc_converter.h"

namespace {
std::string Of(const char* what, LONG i, LONG n) {
    return std::string(what) + std::to_string(i) + " of " + std::to_string(n);
}
}  // namespace

int ConvertAbcChart(AbcConverter& c) {
    AbcCanvas& k = *c.canvas;
    AbcChart& chart = c.chart;
    int result = k.OpenConversionDocument(c.templatePath.c_str());
    if (result != kFlowOk) return result;
    if ((result = k.GetConversionPage()) != kFlowOk) {
        k.CloseConversionDocument();
        return result;
    }
    k.SetUnitsPerInch(320);
    k.SetSourceMargins(chart.marginLeft, chart.marginTop, chart.marginRight, chart.marginBottom);
    k.MatchPaperSize(chart.paperWidth, chart.paperHeight);
    double w = 0, h = 0;
    k.PaperSize(&w, &h);
    chart.paperWidth = static_cast<LONG>(std::lround(w * 320));
    chart.paperHeight = static_cast<LONG>(std::lround(h * 320));

    const LONG pw = chart.PrintableWidth(), ph = chart.PrintableHeight();
    chart.tileColumns = (pw ? chart.extentRight / pw : 0) + 1;
    chart.tileRows = (ph ? chart.extentBottom / ph : 0) + 1;
    // Without a printable size the drawing is the chart's own extent.
    chart.extentRight = pw ? chart.tileColumns * pw : std::max<LONG>(chart.extentRight, 320);
    chart.extentBottom = ph ? chart.tileRows * ph : std::max<LONG>(chart.extentBottom, 320);
    k.SetSourceRect({0, 0, chart.extentRight, chart.extentBottom});

    if ((result = k.SetupConversionPage()) == kFlowOk) {
        if ((result = ResolveAbcFonts(c)) != kFlowOk) return result;
        if ((result = BuildAbcMasters(c)) != kFlowOk) return result;
        k.ApplyPrintLayout();
        if ((result = DrawAbcObjects(c)) != kFlowOk) return result;
        if ((result = ConnectAbcObjects(c)) != kFlowOk) return result;
    }
    k.CloseConversionPage();
    k.CloseConversionDocument();
    return result;
}

int BuildAbcMasters(AbcConverter& c) {
    const LONG count = static_cast<LONG>(c.chart.masters.size());
    int result = kFlowOk;
    for (LONG n = 1; n <= count && result == kFlowOk; ++n) {
        result = c.Report(n, count, 10, 25);
        if (result != kFlowOk) break;
        // A master that cannot be built keeps no name; only a cancel stops.
        const int built = BuildAbcMaster(c, c.chart.masters[static_cast<size_t>(n - 1)].get());
        if (built == kFlowCancelled || built == kFlowConversionCancelled) result = built;
    }
    c.canvas->CloseStencil();
    return result;
}

int DrawAbcObjects(AbcConverter& c) {
    // Every object is drawn, by its order field; equal orders keep their
    // order in the file.
    std::vector<AbcObject*> byOrder;
    byOrder.reserve(c.chart.objects.size());
    for (const auto& o : c.chart.objects) byOrder.push_back(o.get());
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const AbcObject* a, const AbcObject* b) { return a->order < b->order; });
    const LONG count = static_cast<LONG>(byOrder.size());
    for (LONG i = 0; i < count; ++i) {
        if (int r = c.Step(Of("Draw shape: ", i + 1, count))) return r;
        if (int r = c.Report(i + 1, count, 25, 75)) return r;
        if ((i + 1) % 20 == 0) c.canvas->SetScreenUpdating(c.canvas->SetScreenUpdating(1));
        AbcObject* o = byOrder[static_cast<size_t>(i)];
        if (o->itemKind == -1 || c.chart.itemSettings[o->itemKind] != 0) o->Draw(c);
    }
    return kFlowOk;
}

int ConnectAbcObjects(AbcConverter& c) {
    const LONG count = static_cast<LONG>(c.chart.objects.size());
    for (LONG n = 1; n <= count; ++n) {
        if (int r = c.Step(Of("Connect shape: ", n, count))) return r;
        if (int r = c.Report(n, count, 75, 99)) return r;
        c.chart.objects[static_cast<size_t>(n - 1)]->Connect(c);
    }
    return kFlowOk;
}
