/*
 * Measures the dialog font once through the GDI, turns the module's 4-byte measures into pixels
 * and hands them to the markup formatter. InitDialogFormatter drives it: MeasureDialogFont fills a
 * metrics record, InitDialogFormatterWith stores it in g_metrics, LoadLayoutValues passes the
 * evaluated resources on through SetFormatterLayoutValues, and only then is g_ready set. The
 * stored metrics point back at g_measurer for text widths, so that context stays alive for the
 * whole run. The dialog class is registered separately, after the measuring.
 */
#include "dialogs/engine/formatter_metrics.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/strings.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

namespace {

FormatterMetrics g_metrics;
bool g_ready = false;

// The measuring context: a memory DC of the display with the three fonts.
struct Measurer {
    // Made by the first MeasureDialogFont call and kept, since every metrics record carries a
    // pointer to this object as its context.
    HDC dc = 0;
    HFONT fonts[3] = {};
};
Measurer g_measurer;

// The callback behind FormatterMetrics::MeasureLine. It measures one line only, so the formatter
// splits its text beforehand. A missing context or DC, or an empty line, gives 0; a font index
// outside 0..2 falls back to font 0.
int MeasureWithGdi(void* context, int font, const char* text, int length) {
    auto* m = static_cast<Measurer*>(context);
    if (!m || !m->dc || length <= 0) return 0;
    SelectObject(m->dc, m->fonts[font >= 0 && font < 3 ? font : 0]);
    SIZE size{};
    GetTextExtentPoint32A(m->dc, text, length, &size);
    return size.cx;
}

LOGFONTA DialogLogFont(WORD* points, char* face, size_t faceSize) {
    const AppControlBlock& cb = rsvd_appcb;
    *points = cb.EffFontSizeDialogLabel && cb.EffFontSizeDialogLabel != 0xFFFF ? cb.EffFontSizeDialogLabel : 8;
    const char* name = cb.EffFaceDialogLabel && cb.EffFaceDialogLabel[0] && std::strcmp(cb.EffFaceDialogLabel, "???")
                           ? cb.EffFaceDialogLabel
                           : "Arial";
    std::strncpy(face, name, faceSize - 1);
    // strncpy writes no terminator when the name fills the buffer.
    face[faceSize - 1] = 0;
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(*points, 96, 72);
    lf.lfWeight = 400;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

// The dialog-unit pair of the dialog manager: 128 x 32 units in pixels.
void MeasureDialogUnits(FormatterMetrics* m) {
    RECT r{0, 0, 128, 32};
    // A template of no controls, only to ask the dialog manager its units.
    static const BYTE kTemplate[] = {0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0, 32, 0, 0, 0, 0, 0, 0, 0};
    HWND probe = CreateDialogFromTemplate(0, kTemplate, sizeof kTemplate, 0, nullptr, 0);
    if (probe && MapDialogRect(probe, &r)) {
        m->unitsWidth = r.right - r.left;
        m->unitsHeight = r.bottom - r.top;
    }
    // The probe exists only for the mapping and is never shown. The fallbacks below follow the
    // rule that 4 horizontal units make a character and 8 vertical ones a line: 128 units are 32
    // widths, 32 units are 4 heights.
    if (probe) DestroyWindow(probe);
    if (m->unitsWidth <= 0) m->unitsWidth = 32 * m->charWidth;
    if (m->unitsHeight <= 0) m->unitsHeight = 4 * m->lineHeight;
}

}  // namespace

FormatterMetrics MeasureDialogFont() {
    FormatterMetrics m;
    m.dialogFont = DialogLogFont(&m.pointSize, m.faceName, sizeof m.faceName);
    if (!g_measurer.dc) {
        g_measurer.dc = CreateCompatibleDC(0);
        LOGFONTA lf = m.dialogFont;
        const bool eastAsian = lf.lfCharSet == 128 || lf.lfCharSet == 136 || lf.lfCharSet == 134 || lf.lfCharSet == 129;
        g_measurer.fonts[0] = CreateFontIndirectA(&lf);
        lf.lfWeight = eastAsian ? 400 : 700;
        g_measurer.fonts[1] = CreateFontIndirectA(&lf);
        lf.lfWeight = 400;
        g_measurer.fonts[2] = CreateFontIndirectA(&lf);
    }
    m.MeasureLine = MeasureWithGdi;
    m.context = &g_measurer;
    if (g_measurer.dc) {
        // The character width, line height and blank and zero widths are all taken from font 1,
        // the heavier one.
        SelectObject(g_measurer.dc, g_measurer.fonts[1]);
        TEXTMETRICA tm{};
        GetTextMetricsA(g_measurer.dc, &tm);
        m.charWidth = tm.tmAveCharWidth + tm.tmOverhang;
        m.lineHeight = tm.tmHeight;
        m.blankWidth = MeasureWithGdi(&g_measurer, 1, " ", 1);
        m.zeroWidth = MeasureWithGdi(&g_measurer, 1, "0", 1);
        m.pixelsPerInchX = GetDeviceCaps(g_measurer.dc, LOGPIXELSX);
        m.pixelsPerInchY = GetDeviceCaps(g_measurer.dc, LOGPIXELSY);
    }
    // These must be positive before MeasureDialogUnits runs, which multiplies them when the dialog
    // manager gives no answer.
    if (m.charWidth <= 0) m.charWidth = 6;
    if (m.lineHeight <= 0) m.lineHeight = 13;
    m.defaultFont = rsvd_appcb.PlatformKind == 'n' ? 1 : 0;
    MeasureDialogUnits(&m);
    return m;
}

// The four bytes are signed. Kind 0 gives 0 even when pixels are present; kind 1, or a zero
// numerator or denominator, gives the pixels alone. With a line height of 13, {3, 1, 2, -1} is
// MulDiv(13, 1, 2) - 1 = 7 - 1 = 6.
int EvaluateValueSpec(const BYTE spec[4], const FormatterMetrics& m) {
    const int kind = static_cast<signed char>(spec[0]);
    const int num = static_cast<signed char>(spec[1]);
    const int den = static_cast<signed char>(spec[2]);
    const int px = static_cast<signed char>(spec[3]);
    if (kind == 0) return 0;
    if (kind == 1 || num == 0 || den == 0) return px;
    int unit = 1;
    switch (kind) {
    case 2: unit = m.charWidth; break;
    case 3: unit = m.lineHeight; break;
    case 4: unit = m.pixelsPerInchX; break;
    case 5: unit = m.pixelsPerInchY; break;
    default: break;
    }
    return MulDiv(unit, num, den) + px;
}

namespace {

// A type-1020 resource's records after its u16 byte count (within the
// resource's size).
const BYTE* LayoutResource(HMODULE module, WORD id, DWORD* count) {
    *count = 0;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kLayoutResourceType));
    HGLOBAL loaded = found ? LoadResource(module, found) : 0;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!bytes || size < 2) return nullptr;
    DWORD n = static_cast<DWORD>(bytes[0] | (bytes[1] << 8));
    // The stored byte count may not reach past the resource's real size.
    if (n > size - 2) n = size - 2;
    *count = n;
    return bytes + 2;
}

}  // namespace

void LoadLayoutValues(HMODULE module, const FormatterMetrics& m) {
    int defaults[kLayoutParameterCount] = {};
    int kinds[kMarkupKindCount][5] = {};
    DWORD n = 0;
    if (const BYTE* p = LayoutResource(module, kLayoutParametersId, &n)) {
        // Six-byte records: a little-endian index, then the measure. Unknown indices are skipped,
        // a repeated one overwrites the earlier, and an incomplete record at the end is ignored.
        for (DWORD at = 0; at + 6 <= n; at += 6) {
            const WORD index = static_cast<WORD>(p[at] | (p[at + 1] << 8));
            if (index < kLayoutParameterCount) defaults[index] = EvaluateValueSpec(p + at + 2, m);
        }
    }
    if (const BYTE* p = LayoutResource(module, kKindMetricsId, &n)) {
        // Records of 22 bytes: the kind, one byte that is not read, then five measures in the
        // order SetFormatterLayoutValues expects.
        for (DWORD at = 0; at + 22 <= n; at += 22) {
            const BYTE kind = p[at];
            if (kind >= kMarkupKindCount) continue;
            for (int k = 0; k < 5; ++k) kinds[kind][k] = EvaluateValueSpec(p + at + 2 + 4 * k, m);
        }
    }
    SetFormatterLayoutValues(defaults, kinds);
}

// Takes ready-made metrics in place of measuring. When this has run first, InitDialogFormatter
// finds g_ready set and keeps these values.
void InitDialogFormatterWith(HMODULE module, const FormatterMetrics& metrics) {
    g_metrics = metrics;
    LoadLayoutValues(module, g_metrics);
    g_ready = true;
}

namespace {

// The class of the formatter's dialogs: the dialog manager's own, under the
// name the templates give.
WNDPROC g_dialogClassProc = nullptr;
LRESULT FormatterDialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_dialogClassProc ? CallWindowProcA(g_dialogClassProc, hwnd, message, wParam, lParam)
                             : DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterDialogClass() {
    static bool done = false;
    if (done) return;
    {
        WNDCLASSA base{};
        // With the system class not found, done stays false and a later call tries again.
        if (!GetClassInfoA(0, kDialogClassName, &base)) return;
        done = true;
        // Saved before the registration, so the forwarding procedure has its target when the first
        // window of the new class is created.
        g_dialogClassProc = base.lpfnWndProc;
        WNDCLASSA wc = base;
        wc.lpfnWndProc = FormatterDialogClassProc;
        wc.cbWndExtra = std::max(base.cbWndExtra, kFormatterDialogExtra);
        wc.hbrBackground = 0;
        wc.lpszClassName = kFormatterDialogClass;
        RegisterClassA(&wc);
    }
}

void InitDialogFormatter(HMODULE module) {
    static std::once_flag once;
    std::call_once(once, [module] {
        if (!g_ready) InitDialogFormatterWith(module, MeasureDialogFont());
    });
    // Outside the once block, because the registration may have to be repeated after a failed
    // class lookup.
    RegisterDialogClass();
}

bool IsDialogFormatterReady() { return g_ready; }
const FormatterMetrics& CurrentFormatterMetrics() { return g_metrics; }

// Each call creates a new font that the caller must delete. Index 0 keeps the weight of the stored
// dialog font.
HFONT CreateFormatterFont(int font) {
    LOGFONTA lf = g_metrics.dialogFont;
    const bool eastAsian = lf.lfCharSet == 128 || lf.lfCharSet == 136 || lf.lfCharSet == 134 || lf.lfCharSet == 129;
    if (font == 1) lf.lfWeight = eastAsian ? 400 : 700;
    if (font == 2) lf.lfWeight = 400;
    return CreateFontIndirectA(&lf);
}
