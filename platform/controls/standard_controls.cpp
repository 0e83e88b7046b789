/*
 * Registers the control window classes from one table and hands the dialog manager the functions
 * it draws with. Each table row pairs a class name with a function that returns its window
 * procedure, so the controls' own files keep their procedures private. The small helpers above the
 * table are reached only through the DialogServices pointers set at the end of the installation.
 */
#include "platform/controls/standard_controls.h"

#include <mutex>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_kit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/strings.h"
#include "platform/user/dialogs/dialogs.h"

namespace {

HFONT CreateDialogFont(int pointSize, LPCSTR face, int weight) {
    LOGFONTA lf{};
    // Points to pixels at 96 per inch: 8 points give 8 * 96 / 72, rounded to 11. The minus sign
    // asks for the height of the characters without the internal leading. A size of 0 or less
    // counts as 8.
    lf.lfHeight = -MulDiv(pointSize > 0 ? pointSize : 8, 96, 72);
    lf.lfWeight = weight;
    // A longer name is cut to fit the field with its ending null.
    lstrcpynA(lf.lfFaceName, face && *face ? face : "MS Sans Serif", sizeof lf.lfFaceName);
    return CreateFontIndirectA(&lf);
}

void DeleteDialogFont(HFONT font) { DeleteObject(font); }

BOOL FontBaseUnits(HFONT font, int* width, int* height) {
    FontUnits(font, width, height);
    // False when either measure is not positive, so a caller does not scale by zero.
    return *width > 0 && *height > 0;
}

void FillClient(HWND hwnd, HDC dc, HBRUSH brush) {
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
}

struct ClassEntry {
    const char* name;
    WNDPROC (*proc)();
    UINT style;
};

}  // namespace

void InstallStandardControls() {
    static std::once_flag once;
    // Threads that arrive during the first call wait until it has finished.
    std::call_once(once, [] {
        const ClassEntry classes[] = {
            {"Button", ButtonWindowProc, CS_DBLCLKS | CS_PARENTDC},
            {"Edit", EditWindowProc, CS_DBLCLKS | CS_PARENTDC},
            {"Static", StaticWindowProc, CS_PARENTDC},
            {"ListBox", ListBoxWindowProc, CS_DBLCLKS | CS_PARENTDC},
            // The dropped list of a combo box: a list box of its own class.
            {"ComboLBox", ListBoxWindowProc, CS_DBLCLKS},
            {"ComboBox", ComboBoxWindowProc, CS_DBLCLKS | CS_PARENTDC},
            {"ScrollBar", ScrollBarWindowProc, CS_DBLCLKS | CS_PARENTDC},
        };
        for (const ClassEntry& c : classes) {
            WNDCLASSA wc{};
            // CS_GLOBALCLASS lets every module of the process create these classes by name.
            wc.style = c.style | CS_GLOBALCLASS;
            wc.lpfnWndProc = c.proc();
            wc.cbWndExtra = kControlExtraBytes;
            wc.hCursor = LoadCursorA(0, c.proc == EditWindowProc ? IDC_IBEAM : IDC_ARROW);
            wc.lpszClassName = c.name;
            RegisterClassA(&wc);
        }
        RegisterStandardDialogClass();
        DialogServices& s = DialogDrawing();
        s.CreateDialogFont = CreateDialogFont;
        s.DeleteDialogFont = DeleteDialogFont;
        s.FontBaseUnits = FontBaseUnits;
        s.DefaultControlColor = DefaultControlColors;
        s.FillClient = FillClient;
    });
}
