// The export run: the file asked for, the layers chosen, the output made
// (or, to append, the old drawing read where it is and copied into the new
// one that replaces it only when complete), the page's transform, the page
// written and the file completed.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/addonsupport/app_server.h"
#include "addons/cadcnv/export/export.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/user/input/beep.h"

namespace {

constexpr int kTitleExport = 947, kTitleAppend = 948, kWriting = 950, kUnlayered = 973;

// Puts text in place of each "%s" and copies the rest as it stands. Unlike a printf call it does
// not interpret other percent signs, so neither the string resource nor a file name such as
// "50%d.dxf" can be taken for a format. A null text counts as empty.
std::string Printf(const std::string& pattern, const char* text) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += text ? text : "";
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The part after the last slash or backslash, either kind: "C:\jobs/a.dxf" gives "a.dxf", and a
// path ending in a separator gives an empty string. The path must not be null.
std::string NamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

// Builds the list that the layer dialog shows and ExportLayerOf looks up by number. Entry 0 stands
// for shapes on no layer, which puts layer 1 of the page at entry 1 and so on. The list holds at
// least entry 0, even when the page gives no layers.
void ReadExportLayers(ExportContext* c) {
    c->layers.entries.clear();
    LayerEntry none{};
    std::snprintf(none.name, sizeof none.name, "%s", CadString(kUnlayered).c_str());
    c->layers.entries.push_back(none);
    ProxyRef<ILayersProxy> layers;
    if (!c->page || FAILED(c->page->Layers(layers.Out())) || !layers) return;
    short count = 0;
    layers->Count(&count);
    for (short i = 1; i <= count; ++i) {
        ProxyRef<ILayerProxy> layer;
        // Stops at a layer that cannot be read. Going on would move the later layers down one
        // entry, and their numbers would no longer match their positions.
        if (FAILED(layers->Item(ShortVariant(i), layer.Out())) || !layer) break;
        OwnedBstr name;
        layer->Name(name.Out());
        LayerEntry e{};
        std::snprintf(e.name, sizeof e.name, "%s", name.Ansi().c_str());
        c->layers.entries.push_back(e);
    }
}

// The page sheet's cell in the unit it shows, with that unit.
bool ReadInOwnUnit(IShapeProxy* sheet, const char* cell, short* unit, double* value) {
    return CellUnits(sheet, cell, unit) && CellResult(sheet, cell, *unit, value);
}

// Tells whether the sheet has the cell; a failed query counts as no.
bool HasCell(IShapeProxy* sheet, const char* name) {
    OwnedBstr b(name);
    LONG exists = 0;
    return SUCCEEDED(sheet->CellExists(b.Get(), 0, &exists)) && exists;
}

// Scale, paper factor, origin and tolerance from the document's first page.
void SetupExportTransform(ExportContext* c) {
    ExportTransform& t = c->transform;
    ProxyRef<IPagesProxy> pages;
    if (c->document && SUCCEEDED(c->document->Pages(pages.Out())) && pages) {
        IPageProxy* first = nullptr;
        if (SUCCEEDED(pages->Item(ShortVariant(1), &first)) && first) {
            // The context owns one page reference, so the page held until now is released before
            // the first page of the document takes its place. If that page cannot be had, the
            // current one stays.
            ReleaseProxy(c->page);
            c->page = first;
        }
    }
    ProxyRef<IShapeProxy> sheet;
    if (!c->page || FAILED(c->page->PageSheet(sheet.Out())) || !sheet) return;
    short unit = kUnitInches;
    double ds = 1, dsIU = 1, psIU = 1;
    // When appending, a page may carry its own origin in two user cells, and both are needed.
    // Their unit then also becomes the unit of the scale, so that scaled points and origin can be
    // added together.
    const bool origins = c->old && HasCell(sheet.Get(), "User.OriginX") && HasCell(sheet.Get(), "User.OriginY");
    if (origins) CellUnits(sheet.Get(), "User.OriginX", &unit);
    else CellUnits(sheet.Get(), "DrawingScale", &unit);
    // The same cell is read twice, in the drawing's unit and in internal inches, and the quotient
    // is the conversion. A scale showing 1 foot gives 1 and 12, so 24 internal inches become 2
    // units. An unreadable, non-positive or non-finite value falls back to 1 to 1, which also
    // keeps the divisions below from dividing by zero.
    if (!CellResult(sheet.Get(), "DrawingScale", unit, &ds) || !CellResultIU(sheet.Get(), "DrawingScale", &dsIU) ||
        !(dsIU > 0) || !std::isfinite(ds))
        ds = dsIU = 1;
    if (!CellResultIU(sheet.Get(), "PageScale", &psIU) || !(psIU > 0)) psIU = dsIU;
    t.scale = ds / dsIU;
    // With a page scale of 1 inch, the 1-foot example gives 1 unit per inch of paper. Without a
    // usable page scale this equals the plain scale.
    t.paper = ds / psIU;
    double w = 0, h = 0;
    CellResultIU(sheet.Get(), "PageWidth", &w);
    CellResultIU(sheet.Get(), "PageHeight", &h);
    // A thousandth of the page width, passed on when a shape's outline is asked for; a wider page
    // thus gets a larger tolerance.
    t.tolerance = w > 0 ? w * 0.001 : 0.001;
    if (c->old) {
        double ox = 0, oy = 0;
        if (origins && CellResult(sheet.Get(), "User.OriginX", unit, &ox) &&
            CellResult(sheet.Get(), "User.OriginY", unit, &oy)) {
            t.originX = ox, t.originY = oy;
        } else if (DXEGRIP header = DXE_GetTable(c->old, kDxfHeaderTable)) {
            // Centred on the old drawing's extents.
            double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
            if (DXE_GetExtentsMin(header, lo) && DXE_GetExtentsMax(header, hi)) {
                // Puts the middle of the page on the middle of the old extents. With extents from
                // 0 to 100 and a scaled page width of 10, the origin is 45 and the page covers 45
                // to 55.
                t.originX = (lo[0] + hi[0] - w * t.scale) / 2;
                t.originY = (lo[1] + hi[1] - h * t.scale) / 2;
            }
            DXE_ReleaseGrip(header);
        }
        // An appended drawing keeps the extents and view copied with its header, so the settings
        // below are for a new file.
        return;
    }
    t.originX = t.originY = 0;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    // The stack is still empty here, so these calls apply just scale and origin to the page's
    // corners. The origin is 0, which is why half the size is also the centre of the view.
    ExportPoint(t, 0, 0, &lo[0], &lo[1]);
    ExportPoint(t, w, h, &hi[0], &hi[1]);
    DXE_SetExtentsMin(c->output, lo);
    DXE_SetExtentsMax(c->output, hi);
    const double centre[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, 0};
    DXE_SetViewHeight(c->output, hi[1] - lo[1]);
    DXE_SetViewCenter(c->output, centre);
}

// Append: the old drawing read where it is, copied whole into the new one.
// The new file replaces the old only when its grip completes it.
int OpenAppendTarget(const char* path, ExportContext* c) {
    c->old = DXE_OpenDrawing(path);
    DXE_GetError(1);
    if (!c->old) return kCadCannotOpen;
    c->output = c->dwg ? DXE_CreateDWGDrawing(path, c->options.release) : DXE_CreateDXFDrawing(path, c->options.release);
    DXE_GetError(1);
    if (!c->output) return kCadFailed;
    DXE_CopyHeader(c->old, c->output);
    // Kept in the context so that ExportShapeBlock adds its blocks to this section and does not
    // start another.
    c->blockSection = DXE_StartBlockSection(c->output);
    DXE_CopyTables(c->old, c->output);
    DXE_CopyBlocks(c->old, c->output);
    c->section = DXE_GetEntitySection(c->output);
    if (DXEGRIP entities = DXE_OpenEntitySection(c->old)) {
        while (DXEGRIP e = DXE_GetNextEntity(entities)) {
            // An entity that the output does not take is passed over and its error cleared, and
            // the copy goes on with the next one.
            if (!DXE_WriteEntity(c->section, e)) DXE_GetError(1);
            DXE_ReleaseGrip(e);
        }
        DXE_ReleaseGrip(entities);
    }
    DXE_GetError(1);
    return kCadOk;
}

// Asks for the file name and leaves it in buffer, which goes in holding the proposed name. Returns
// kCadOk, or kCadCancel when the dialog gives no name.
int ChooseExportFile(ExportContext* c, const std::string& title, char* buffer, int size) {
    std::string proposed;
    if (c->document) {
        OwnedBstr name;
        if (SUCCEEDED(c->document->Name(name.Out()))) proposed = ProposedExportName(name.Ansi());
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::snprintf(buffer, static_cast<size_t>(size), "%s", proposed.c_str());
    std::string filter = CadString(913);
    // The dialog wants the filter as strings that each end in a zero, with one more zero at the
    // end. The resource uses "#" as separator; the zero pushed below and the one that c_str()
    // supplies close the list.
    for (char& ch : filter)
        if (ch == '#') ch = 0;
    filter.push_back(0);
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = HostFrameWindow(static_cast<WORD>(c->session));
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 0;
    record.lpstrFile = buffer;
    record.nMaxFile = static_cast<DWORD>(size);
    record.lpstrTitle = title.c_str();
    record.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    if (c->addon == kAddonAppend) {
        record.Flags |= OFN_FILEMUSTEXIST;
        return GetOpenFileNameA(&record) ? kCadOk : kCadCancel;
    }
    return GetSaveFileNameA(&record) ? kCadOk : kCadCancel;
}

// Does nothing without an open progress window, so it can run both at the end of WriteExportFile
// and again from FreeExportContext.
void CloseExportProgress(ExportContext* c) {
    if (!c->progress) return;
    HWND window = static_cast<HWND>(reinterpret_cast<uintptr_t>(c->progress));
    CloseProgressDialog(static_cast<WORD>(c->session), &window);
    c->progress = nullptr;
}

}  // namespace

bool IsDxfPath(const char* path) {
    if (!path) return false;
    // The folder is cut off first, so that a dot in a folder name is not taken for the file's
    // extension: "old.dxf\plan" is no DXF path, "plan.v2.DXF" is one.
    std::string name = NamePart(path);
    size_t dot = name.rfind('.');
    return dot != std::string::npos && LowerName(name.substr(dot)) == ".dxf";
}

std::string ProposedExportName(const std::string& documentName) {
    std::string name = documentName;
    // The search runs on a lower-case copy and the replacement on the name itself, which keeps its
    // case: "Plan.PXD" becomes "Plan.dxf". The position fits both because it counts the same
    // characters.
    size_t at = LowerName(name).find(".pxd");
    if (at != std::string::npos) return name.replace(at, 4, ".dxf");
    return name + ".dxf";
}

// Shows text in the progress window and returns 1 when the run is to be cancelled. The first call
// just opens the window and returns 0, so a cancel can be noticed from the second call on. Silent
// runs open no window.
int ExportProgress(ExportContext* c, const std::string& text) {
    if (c->silent) return 0;
    HWND window = static_cast<HWND>(reinterpret_cast<uintptr_t>(c->progress));
    if (!window) {
        window = OpenProgressDialog(static_cast<WORD>(c->session), AddonModule(), 902,
                                    HostFrameWindow(static_cast<WORD>(c->session)), text.c_str(), "");
        c->progress = reinterpret_cast<void*>(static_cast<uintptr_t>(window));
        return 0;
    }
    return UpdateProgress(window, text.c_str(), nullptr, -1) == 1 ? 1 : 0;
}

void FreeExportContext(ExportContext* c) {
    // These grips belong to the output or the old drawing and go before the output, whose own
    // release completes the file. Each is set to 0, so a call after WriteExportFile has already
    // released them does no harm.
    for (DXEGRIP* g : {&c->block, &c->section, &c->blockSection, &c->old}) {
        if (*g) DXE_ReleaseGrip(*g);
        *g = 0;
    }
    if (c->display) DXED_CloseDisplay(c->display);
    if (c->shapeData) c->shapeData->Release();
    c->shapeData = nullptr;
    c->display = 0;
    if (c->output) DXE_ReleaseGrip(c->output);
    c->output = 0;
    ReleaseProxy(c->page);
    ReleaseProxy(c->document);
    ReleaseProxy(c->application);
    CloseExportProgress(c);
}

// Makes the output, writes the page and completes the file. The tests of the form "if (int r =
// ...)" rely on kCadOk being 0. On an early return the context still holds what was opened, and
// RunExportAddon frees it.
int WriteExportFile(const char* path, ExportContext* c) {
    // Whatever does not end in ".dxf" is written as DWG, including a name with no extension.
    c->dwg = !IsDxfPath(path);
    ReadExportLayers(c);
    if (c->silent) {
        // No dialog marks the layers of a silent run: every layer goes out.
        for (LayerEntry& e : c->layers.entries) e.status = 3;
    } else if (int r = RunExportLayerDialog(c)) {
        return r;
    }
    if (ExportProgress(c, Printf(CadString(kWriting), NamePart(path).c_str()))) return kCadCancel;
    if (c->addon == kAddonAppend) {
        if (int r = OpenAppendTarget(path, c)) return r;
    } else {
        c->output = c->dwg ? DXE_CreateDWGDrawing(path, c->options.release)
                           : DXE_CreateDXFDrawing(path, c->options.release);
        DXE_GetError(1);
        if (!c->output) return kCadFailed;
        c->section = DXE_GetEntitySection(c->output);
    }
    if (!c->section) return kCadFailed;
    // Must be counted before the first shape is written: ExportMasterInsert tells the blocks that
    // were there from those this run adds by comparing their index with this number.
    c->startBlocks = DXE_GetOutputTableCount(c->output, kDxfBlockTable);
    c->display = DXED_OpenDisplay(c->output);
    SetupExportTransform(c);
    int r = ExportPageSheets(c);
    if (r == kCadCancel) {
        // A cancelled run leaves the file as it was: the output is dropped unwritten.
        DXE_AbandonDrawing(c->output);
    }
    for (DXEGRIP* g : {&c->block, &c->section, &c->blockSection, &c->old}) {
        if (*g) DXE_ReleaseGrip(*g);
        *g = 0;
    }
    // Reads off errors left from writing, so that the one tested after the release belongs to
    // completing the file.
    DXE_GetError(1);
    DXE_ReleaseGrip(c->output);  // completes the file
    c->output = 0;
    // A file that could not be written is not reported as written.
    if (r == kCadOk && DXE_GetError(1)) r = kCadFailed;
    CloseExportProgress(c);
    return r;
}

// Runs one export or append from start to end. The context has no destructor that gives back its
// references, so once the document or page may be set, each way out goes through
// FreeExportContext.
int RunExportAddon(int addon, short session, const char* file, bool silent) {
    ExportContext c;
    c.addon = addon;
    c.session = session;
    c.silent = silent;
    void* app = nullptr;
    if (GetApplicationObject(true, false, &app) != 2 || !app) return kCadFailed;
    c.application = static_cast<IApplicationProxy*>(app);
    if (FAILED(c.application->ActiveDocument(&c.document)) || !c.document ||
        FAILED(c.application->ActivePage(&c.page)) || !c.page) {
        FreeExportContext(&c);
        return kCadFailed;
    }
    const std::string title = CadString(addon == kAddonAppend ? kTitleAppend : kTitleExport);
    char buffer[300] = {};
    if (file && *file) {
        std::snprintf(buffer, sizeof buffer, "%s", file);
    } else if (silent) {
        // A silent run may not open the file dialog, so without a file name it ends as if
        // cancelled.
        FreeExportContext(&c);
        return kCadCancel;
    } else if (int r = ChooseExportFile(&c, title, buffer, sizeof buffer)) {
        FreeExportContext(&c);
        return r;
    }
    int r = WriteExportFile(buffer, &c);
    // The beep marks the end of a finished or failed run; a cancelled one stays quiet.
    if (r != kCadCancel) MessageBeep(0xFFFFFFFF);
    FreeExportContext(&c);
    return r;
}
