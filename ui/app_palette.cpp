/*
 * Builds one logical palette from the interface's colours and those of the listed documents, and
 * keeps the handle, a copy of the entries and the document bases together in g_palette.
 * CreateAppPalette fills that state and marks it changed; the next RealizeAppPalette selects and
 * realises the palette, clears the mark and tells the windows when colours changed. The paint,
 * window and memory context wrappers take the same path, so getting a context can send messages
 * before it returns. Document colours go through the bases only on displays of 8 bits a pixel or
 * fewer.
 */
#include "ui/app_palette.h"

#include <new>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "document/documents/document_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "platform/user/system/syscolors.h"
#include "shell/application_state.h"
#include "shell/windows/frame_window.h"
#include "ui/looks.h"

namespace {

constexpr SHORT kLine = 3600;  // trace lines of this file: kLine + n
constexpr int kMaxRgbBits = 8;

// Its 24 entries begin at base: the first listed document has 48, the second 72, the third 96. A
// freed place keeps its base, so the others stay valid.
struct PaletteDocument {
    WORD base;
    DocumentRecord* document;  // null: a freed place
};

struct PaletteState {
    HPALETTE palette = 0;
    std::vector<PALETTEENTRY> entries;
    std::vector<PaletteDocument> documents;
    bool changed = false;
};
PaletteState g_palette;
const PaletteDocumentServices* g_views = nullptr;

PALETTEENTRY Entry(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c), 0}; }

// The display's depth does not change while the program runs: read once.
bool ScreenIsRgb() {
    static const bool rgb = [] {
        HDC screen = GetDC(0);
        // Without a screen context 24 is assumed, which makes the display count as RGB.
        const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) : 24;
        if (screen) ReleaseDC(0, screen);
        return bits > kMaxRgbBits;
    }();
    return rgb;
}

// The interface's 48 colours, as the palette's first entries.
void InterfaceColours(std::vector<PALETTEENTRY>& out) {
    HDC screen = GetDC(0);
    const COLORREF lightFace = screen ? LightButtonFace(screen) : GetSysColor(COLOR_BTNFACE);
    auto light = [&](COLORREF c) { return screen && DisplayHasManyColours(screen) ? LightenColor(c) : c; };
    auto nearest = [&](COLORREF c) { return screen ? GetNearestColor(screen, c) : c; };
    const AppControlBlock& a = rsvd_appcb;
    out = {Entry(RGB(0, 0, 0)), Entry(RGB(255, 255, 255)), Entry(RGB(255, 0, 0)), Entry(lightFace),
           Entry(GetSysColor(COLOR_ACTIVECAPTION)), Entry(GetSysColor(COLOR_CAPTIONTEXT)),
           Entry(GetSysColor(COLOR_BTNFACE)), Entry(GetSysColor(COLOR_BTNTEXT)), Entry(GetSysColor(COLOR_BTNFACE)),
           Entry(GetSysColor(COLOR_BTNTEXT))};
    // The ten entries above are padded with black to 17, and the groups below add 5, 12, 1, 9, 1
    // and 3, which makes 48. The sum must stay equal to kInterfaceColours, since the first
    // document's base is taken from the vector's size while DocumentPaletteBase falls back on the
    // constant.
    out.resize(17, PALETTEENTRY{0, 0, 0, 0});
    for (COLORREF c : {a.ColorAmbiguous, a.ColorTouched, a.ColorInherited, a.ColorConstant, a.ColorNonConstant})
        out.push_back(Entry(nearest(c)));
    for (COLORREF c : {a.ColorPrimary, a.ColorSecondary, a.ColorInactive, a.ColorPreviewBackground, a.ColorPage,
                       a.ColorNonPage, a.ColorPageBorder, a.ColorPageShadow, a.ColorGuideForeground,
                       a.ColorGuideBackground, a.ColorGridForeground, a.ColorGridBackground})
        out.push_back(Entry(c));
    out.push_back(Entry(light(a.ColorRulerBackground)));
    for (COLORREF c : {a.ColorRulerLabel, a.ColorTipBackground, a.ColorTipLabel, a.ColorStencilBackground,
                       a.ColorMasterName, a.ColorMasterNameBackground, a.ColorSelMasterName,
                       a.ColorSelMasterNameBackground, a.ColorCellBorder})
        out.push_back(Entry(c));
    out.push_back(Entry(light(a.ColorNameCell)));
    for (COLORREF c : {a.ColorNameCellLabel, a.ColorValueCell, a.ColorEmptyCell}) out.push_back(Entry(c));
    // Asks Windows to give this entry an unused place in the system palette instead of matching it
    // to a colour already there.
    out[0].peFlags = PC_NOCOLLAPSE;
    if (screen) ReleaseDC(0, screen);
}

// The document's colour table: up to 24 entries {red, green, blue, flags}.
WORD DocumentColours(DocumentRecord* d, BYTE (*out)[4]) {
    return d ? ReadColourTable(d->colourTable, out, kDocumentPaletteColours) : 0;
}

HPALETTE DefaultPalette() { return static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)); }

// The window and every window under it, parents first.
void SendToTree(HWND window, UINT message) {
    SendMessageA(window, message, 0, 0);
    for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT))
        SendToTree(child, message);
}

// The program palette selected and realised into a context just got.
HDC WithPalette(HDC dc) {
    if (dc) RealizeAppPalette(dc, nullptr);
    return dc;
}
// WithPalette does not keep the previous palette, so the stock one is selected instead; the
// context then no longer holds the program palette when it is released or deleted.
HDC WithoutPalette(HDC dc) {
    if (dc) SelectPalette(dc, DefaultPalette(), TRUE);
    return dc;
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use here.
void RegisterPaletteDocumentServices(const PaletteDocumentServices* services) { g_views = services; }
PLEXA_SERVICE_TABLE(PaletteDocumentServices, g_views);

bool IsRgbMode() { return ScreenIsRgb(); }

// The old palette goes first, so a failure leaves the state empty: AppPalette gives 0 and the next
// EnsureDocumentInPalette tries again.
ErrorCode CreateAppPalette() {
    DeleteAppPalette();
    std::vector<PALETTEENTRY> entries;
    InterfaceColours(entries);
    std::vector<PaletteDocument> documents;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) {
        if (!g_views || !g_views->HasDrawingView || !g_views->HasDrawingView(d)) continue;
        bool listed = false;
        for (const PaletteDocument& p : documents) listed = listed || p.document == d;
        if (listed) continue;
        documents.push_back({static_cast<WORD>(entries.size()), d});
        // The table is zeroed and copied whole, so a document with fewer colours still takes 24
        // places, the rest black, and the next base stays 24 further on.
        BYTE colours[kDocumentPaletteColours][4] = {};
        DocumentColours(d, colours);
        for (const auto& c : colours) entries.push_back({c[0], c[1], c[2], 0});
    }
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries.size());
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(entries.size());
    std::copy(entries.begin(), entries.end(), log->palPalEntry);
    HPALETTE palette = CreatePalette(log);
    if (!palette) return ReportError(kErrOutOfMemory, nullptr, kLine + 1);
    g_palette.palette = palette;
    g_palette.entries = std::move(entries);
    g_palette.documents = std::move(documents);
    // Makes the next RealizeAppPalette report a change even when realising maps no entry anew.
    g_palette.changed = true;
    return 0;
}

void DeleteAppPalette() {
    if (g_palette.palette) DeleteObject(g_palette.palette);
    // Resets the bases and the changed mark with the handle, so that none of them describes a
    // deleted palette.
    g_palette = PaletteState{};
}

HPALETTE AppPalette() { return g_palette.palette; }

WORD AppPaletteEntries(BYTE (*out)[4], WORD max) {
    WORD n = 0;
    for (const PALETTEENTRY& e : g_palette.entries) {
        if (n == max) break;
        out[n][0] = e.peRed;
        out[n][1] = e.peGreen;
        out[n][2] = e.peBlue;
        out[n][3] = e.peFlags;
        ++n;
    }
    return n;
}

ErrorCode EnsureDocumentInPalette(DocumentRecord* document) {
    for (const PaletteDocument& p : g_palette.documents)
        if (p.document == document) return 0;
    return CreateAppPalette();
}

// Only the link to the document is cleared; its colours stay in the palette until the next build,
// so no index of another document moves.
void ForgetDocumentPalette(DocumentRecord* document) {
    for (PaletteDocument& p : g_palette.documents)
        if (p.document == document) p.document = nullptr;
}

WORD DocumentPaletteBase(DocumentRecord* document) {
    for (const PaletteDocument& p : g_palette.documents)
        if (p.document == document) return p.base;
    return kInterfaceColours;
}

COLORREF GetDocumentColorRef(WORD index, DocumentRecord* document) {
    if (ScreenIsRgb()) {
        BYTE colours[kDocumentPaletteColours][4] = {};
        const WORD n = DocumentColours(document, colours);
        return index < n ? RGB(colours[index][0], colours[index][1], colours[index][2]) : RGB(0, 0, 0);
    }
    // Index 3 of the second listed document becomes palette index 72 + 3 = 75.
    return PALETTEINDEX(static_cast<WORD>(DocumentPaletteBase(document) + index));
}

HPALETTE SelectAppPalette(HDC dc, HPALETTE palette) {
    HPALETTE p = palette ? palette : DefaultPalette();
    return SelectPalette(dc, p, App().applicationActive ? FALSE : TRUE);  // background while inactive
}

HPALETTE RealizeAppPalette(HDC dc, bool* changed) {
    const ApplicationState& app = App();
    HPALETTE previous = SelectAppPalette(dc, g_palette.palette);
    bool coloursChanged = g_palette.changed;
    // An inactive application on an RGB display skips realising, so there only the changed mark
    // can cause messages.
    if (g_palette.palette && !(ScreenIsRgb() && !app.applicationActive)) coloursChanged |= RealizePalette(dc) > 0;
    // Cleared before the messages go out, because a window that handles one may get a context
    // through the wrappers and come back here; with the mark still set it would send them again.
    g_palette.changed = false;
    if (changed) *changed = coloursChanged;
    if (!coloursChanged) return previous;
    if (app.applicationActive) {
        const FrameRecord* frame = app.frameWindow ? FrameRecordOf(app.frameWindow) : nullptr;
        if (frame && frame->topBar && !ScreenIsRgb()) SendMessageA(frame->topBar, kMsgPaletteChanged, 0, 0);
        HWND view = g_views && g_views->ActiveView ? g_views->ActiveView() : 0;
        if (view) SendMessageA(view, kMsgPaletteChanged, 0, 0);
    } else if (app.frameWindow) {
        SendToTree(app.frameWindow, kMsgPaletteChanged);
    }
    return previous;
}

HDC BeginPaintWithPalette(HWND window, PAINTSTRUCT* paint) { return WithPalette(BeginPaint(window, paint)); }

void EndPaintWithPalette(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) return;
    // The palette is taken out while the context is still valid, as EndPaint releases it.
    WithoutPalette(paint->hdc);
    EndPaint(window, paint);
}

// The window's client area, as the callers draw in its coordinates.
HDC GetWindowDCWithPalette(HWND window) { return WithPalette(GetDC(window)); }

void ReleaseWindowDC(HWND window, HDC dc) { ReleaseDC(window, WithoutPalette(dc)); }

HDC CreateMemoryDC(HDC dc) { return WithPalette(CreateCompatibleDC(dc)); }

void DeleteMemoryDC(HDC memory) {
    if (memory) DeleteDC(WithoutPalette(memory));
}

bool RealizeAppPaletteInWindow(HWND window) {
    if (!AppPalette()) return false;
    HDC dc = GetDC(window);
    if (!dc) return false;
    bool changed = false;
    const HPALETTE previous = RealizeAppPalette(dc, &changed);
    // Only the mapping and its messages are needed, so the former palette goes back before the
    // context is released.
    SelectAppPalette(dc, previous);
    ReleaseDC(window, dc);
    return changed;
}

void RebuildAppPalette() {
    if (AppPalette()) CreateAppPalette();
}
