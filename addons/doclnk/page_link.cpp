// Link To Page and Make Department: dialog 104, the link on the shape, the
// back link and title bar of a new page, the department moved to it.
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/doclnk/doc_links.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/system/win_help.h"
#include "platform/user/windows/window.h"

namespace {

constexpr SHORT kUnitDrawing = 63;  // the page's drawing units
constexpr SHORT kTypeGroup = 2;

// Make Department's window and page shapes, kept for the run.
WindowHolder& DepartmentWindow() {
    static WindowHolder* w = new WindowHolder;
    return *w;
}
ShapesHolder& DepartmentShapes() {
    static ShapesHolder* s = new ShapesHolder;
    return *s;
}

// False both when the shape has no such cell and when the formula is refused; callers cannot tell
// the two apart.
bool Put(const ShapeHolder& shape, const std::string& cell, const std::string& formula) {
    CellHolder c;
    return SUCCEEDED(shape.Cells(cell, &c)) && SUCCEEDED(c.SetFormula(formula));
}
// Always addresses the actions section; only the row and column vary.
bool PutSRC(const ShapeHolder& shape, SHORT row, SHORT column, const std::string& formula) {
    CellHolder c;
    return SUCCEEDED(shape.CellsSRC(kActionsSection, row, column, &c)) && SUCCEEDED(c.SetFormula(formula));
}

// GOTOPAGE of the page, its name a string literal.
std::string GoToPage(const std::string& page) { return "GOTOPAGE(" + FormulaStringLiteral(page) + ")"; }
// The prefix and the page name are joined before quoting, so the cell receives one literal and not
// two side by side.
std::string GoToMenu(const std::string& page) { return FormulaStringLiteral(LibString(kStrGoTo) + page); }

// Only the action and menu cells decide the result. The reset row's text and the shadow are extras
// whose failure is ignored, so a shape that refuses a shadow still gets its link.
bool WriteShapeLink(LinkContext* c) {
    if (!PutSRC(c->sourceShape, c->linkRow, kActionColumn, GoToPage(c->targetPageName))) return false;
    if (!PutSRC(c->sourceShape, c->linkRow, kMenuColumn, GoToMenu(c->targetPageName))) return false;
    if (c->resetRow != kNoRow) PutSRC(c->sourceShape, c->resetRow, kMenuColumn, LibString(kStrResetPageLink));
    if (c->dropShadow) {
        CellHolder cell;
        if (SUCCEEDED(c->sourceShape.Cells("ShdwPattern", &cell))) cell.SetResultIU(1.0);
        // The same holder serves both cells: attaching the second releases the first. If this
        // lookup fails, nothing is written through the old cell.
        if (SUCCEEDED(c->sourceShape.Cells("ShdwForegnd", &cell))) cell.SetResultIU(14.0);
    }
    return true;
}

// Fills c->targetSheet, which WriteBackLink, TargetPageWidth and DrawTitleBar read, so it has to
// succeed before any of them runs.
bool GetTargetPageSheet(LinkContext* c) {
    ShapesHolder shapes;
    VARIANT name = TextVariant("ThePage");
    const bool found = SUCCEEDED(c->targetPage.Shapes(&shapes)) && SUCCEEDED(shapes.Item(name, &c->targetSheet));
    // The outcome is kept in found first, so the string in the VARIANT is freed on success and
    // failure alike.
    VariantClear(&name);
    return found && c->targetSheet.IsSet();
}

// Keeps one back link per page where it can: the first action row whose formula contains the
// go-to-page pattern is overwritten, and a row is added only if none does. With three rows and a
// match in row 1, row is 1, row 2 is not read and nothing is inserted.
bool WriteBackLink(LinkContext* c) {
    const ShapeHolder& sheet = c->targetSheet;
    SHORT row = kNoRow;
    bool exists = false;
    // The code is not looked at: exists stays false if the question fails, and the section is then
    // added.
    sheet.SectionExists(kActionsSection, 0, &exists);
    if (exists) {
        SHORT rows = 0;
        sheet.RowCount(kActionsSection, &rows);
        const std::string pattern = LibString(kStrGoToPagePattern);
        // kNoRow doubles as "still searching", so the loop ends at the first match.
        for (SHORT r = 0; r < rows && row == kNoRow; ++r) {
            CellHolder cell;
            std::string formula;
            if (SUCCEEDED(sheet.CellsSRC(kActionsSection, r, kActionColumn, &cell)) && SUCCEEDED(cell.Formula(&formula)) &&
                formula.find(pattern) != std::string::npos)
                row = r;
        }
    } else {
        sheet.AddSection(kActionsSection, nullptr);
    }
    if (row == kNoRow) {
        // The result of AddSection is not tested; if the section could not be made, this is where
        // the failure shows. The new row goes in at index 0, which is then the row written below.
        if (FAILED(sheet.AddRow(kActionsSection, 0, 0, nullptr))) return false;
        row = 0;
    }
    return PutSRC(sheet, row, kActionColumn, GoToPage(c->sourcePageName)) &&
           PutSRC(sheet, row, kMenuColumn, GoToMenu(c->sourcePageName));
}

// Returns 0 when the width cannot be read, which the caller cannot tell from a real zero.
double TargetPageWidth(const LinkContext* c) {
    CellHolder cell;
    double w = 0;
    if (FAILED(c->targetSheet.Cells("PageWidth", &cell)) || FAILED(cell.Result(kUnitDrawing, &w))) return 0.0;
    return w;
}

// Reuses the document's "TitleBar" master if there is one. False tells CompletePageLink to draw a
// bar and save it under that name instead.
bool DropTitleBarMaster(LinkContext* c) {
    DocumentHolder document;
    MastersHolder masters;
    MasterHolder master;
    ShapesHolder shapes;
    ShapeHolder first;
    CellHolder height;
    VARIANT name = TextVariant("TitleBar");
    const bool found = SUCCEEDED(c->targetPage.Document(&document)) && SUCCEEDED(document.Masters(&masters)) &&
                       SUCCEEDED(masters.Item(name, &master)) && master.Get();
    VariantClear(&name);
    double h = 0;
    if (!found || FAILED(master.Shapes(&shapes)) || FAILED(shapes.Item(ShortVariant(1), &first)) ||
        FAILED(first.Cells("Height", &height)) || FAILED(height.Result(kUnitDrawing, &h)))
        return false;
    // Half the height of the master's first shape, used below to lower the pin so that the offset
    // allows for the size of the bar.
    h /= 2;
    const double w = TargetPageWidth(c);
    ShapeHolder dropped;
    if (FAILED(c->targetPage.Drop(master, w / 2, 0, &dropped)) || !dropped.Get()) return false;
    dropped.SetText(c->targetPageName);
    char digits[32];
    // The cast drops the fraction: a height of 37 halves to 18.5 and prints as 18, giving the
    // formula ThePage!PageHeight-.75in-18.
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(h));
    return Put(dropped, "PinY", std::string("ThePage!PageHeight-") + ".75in" + "-" + digits);
}

bool DrawTitleBar(LinkContext* c) {
    CellHolder width;
    SHORT unit = 0;
    double w = 0;
    if (FAILED(c->targetSheet.Cells("PageWidth", &width)) || FAILED(width.Units(&unit)) || FAILED(width.Result(unit, &w)))
        return false;
    // The rectangle starts in the page's corner with a fixed size; the PinX and PinY formulas
    // below move it. As they refer to the page's own cells, the bar follows later changes of the
    // page size.
    if (FAILED(c->targetPage.DrawRectangle(0.0, 0.0, 4.0, 0.5, &c->titleBar)) || !c->titleBar.Get()) return false;
    char fill[16];
    std::snprintf(fill, sizeof fill, "%d", 14);
    return Put(c->titleBar, "PinX", "ThePage!PageWidth/2") && Put(c->titleBar, "PinY", "ThePage!PageHeight -.75in") &&
           Put(c->titleBar, "FillForegnd", fill) && Put(c->titleBar, "LineWeight", ".24pt") &&
           SUCCEEDED(c->titleBar.SetText(c->targetPageName));
}

// Needs c->titleBar from DrawTitleBar. The name given here is the one DropTitleBarMaster looks up,
// so the two strings must stay the same.
bool SaveTitleBarMaster(LinkContext* c) {
    ApplicationHolder app;
    DocumentHolder document;
    MasterHolder master;
    if (FAILED(c->titleBar.Application(&app)) || FAILED(app.ActiveDocument(&document))) return false;
    if (FAILED(document.Drop(c->titleBar, 0, 0, &master)) || !master.Get()) return false;
    return SUCCEEDED(master.SetName("TitleBar"));
}

// Has to run while the department's page is still the active one, since it takes the active window
// and that page's shapes. The window is kept for PasteDepartment.
bool CutDepartment(LinkContext* c, const ApplicationHolder& app) {
    PageHolder page;
    if (FAILED(app.ActiveWindow(&DepartmentWindow())) || FAILED(app.ActivePage(&page)) ||
        FAILED(page.Shapes(&DepartmentShapes())))
        return false;
    if (!SelectDepartment(c->sourceShape, DepartmentWindow(), DepartmentShapes())) return false;
    constexpr SHORT kDeselect = 1;
    // Copy comes first, with the selection complete. The source shape is then deselected so that
    // Delete leaves it on its page, where it will carry the link to the new one.
    return SUCCEEDED(DepartmentWindow().Copy()) && SUCCEEDED(DepartmentWindow().Select(c->sourceShape, kDeselect)) &&
           SUCCEEDED(DepartmentWindow().Delete());
}

bool PasteDepartment(LinkContext* c) {
    // The window is switched to the target page before pasting, because the selection read below
    // is that window's.
    if (FAILED(DepartmentWindow().SetPage(c->targetPageName)) || FAILED(c->targetPage.Paste())) return false;
    // The clipboard is emptied only after the paste has succeeded, as it held the department until
    // then.
    OpenClipboard(0);
    EmptyClipboard();
    CloseClipboard();
    SelectionHolder selection;
    ShapeHolder first;
    // Item 1 of the selection is taken to be the pasted department's leading shape, so nothing may
    // change the selection between the paste and this line.
    if (FAILED(DepartmentWindow().Selection(&selection)) || FAILED(selection.Item(1, &first))) return false;
    bool controls = false;
    first.SectionExists(kControlsSection, 0, &controls);
    if (controls) {
        Put(first, "Controls.X1", "Width*0.5");
        Put(first, "Controls.Y1", "Height*0.75");
        c->targetPage.CenterDrawing();
    }
    return true;
}

// Failures are silent: the list stays empty if the pages cannot be reached, and a page whose name
// cannot be read is left out.
void FillPageList(HWND dialog, int control, const ApplicationHolder& app) {
    DocumentHolder document;
    PagesHolder pages;
    SHORT count = 0;
    if (FAILED(app.ActiveDocument(&document)) || FAILED(document.Pages(&pages)) || FAILED(pages.Count(&count))) return;
    // Pages are numbered from 1, so the last index is count itself.
    for (SHORT i = 1; i <= count; ++i) {
        PageHolder page;
        std::string name;
        if (SUCCEEDED(pages.Item(ShortVariant(i), &page)) && SUCCEEDED(page.Name(&name)))
            SendDlgItemMessageA(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

// The first selected shape becomes the link's source; false when none is.
bool TakeSelectedShape(LinkContext* c, const ApplicationHolder& app) {
    // A source that is already set is kept. RunPageLink sets it before the dialog opens, so the
    // call from InitPageLinkDialog then returns at once and shows no second message.
    if (!c->sourceShape.Get()) {
        WindowHolder window;
        SelectionHolder selection;
        SHORT count = 0;
        if (FAILED(app.ActiveWindow(&window)) || FAILED(window.Selection(&selection)) ||
            FAILED(selection.Count(&count)) || count < 1 || FAILED(selection.Item(1, &c->sourceShape))) {
            LinkMessage(kStrNoShape, kStrError, MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

// False makes the dialog procedure close the dialog with 0, which RunPageLink treats like a
// cancel.
bool InitPageLinkDialog(HWND dialog) {
    LinkContext* c = CurrentLink();
    ApplicationHolder app;
    if (!c || GetRunningApplication(&app) != 2 || !TakeSelectedShape(c, app)) return false;
    if (c->mode == kMakeDepartment) {
        SetDlgItemTextA(dialog, kPageLabel, "Department Name:");
        SetWindowTextA(dialog, "Make Department");
    }
    std::string text;
    c->sourceShape.Text(&text);
    // The shape's text is added before the page names so that, in an unsorted list, it has index 0
    // and is the name proposed below.
    SendDlgItemMessageA(dialog, kPageName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    FillPageList(dialog, kPageName, app);
    SendDlgItemMessageA(dialog, kPageName, CB_SETCURSEL, 0, 0);
    SHORT type = 0;
    if (SUCCEEDED(c->sourceShape.Type(&type)) && type == kTypeGroup) EnableWindow(GetDlgItem(dialog, kDropShadow), FALSE);
    CenterOverApp(dialog);
    return true;
}

}  // namespace

// Only collects the choices into the current LinkContext; the drawing is changed by
// CompletePageLink after the dialog has closed.
INT_PTR DeptBldrDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    LinkContext* c = CurrentLink();
    switch (message) {
        case WM_INITDIALOG:
            if (!InitPageLinkDialog(dialog)) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            CheckDlgButton(dialog, kDropShadow, c->dropShadow ? BST_CHECKED : 0);
            CheckDlgButton(dialog, kTitleBar, c->noTitleBar ? 0 : BST_CHECKED);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    char name[256] = {};
                    // Takes at most 255 characters and a terminator; a longer name is cut.
                    GetDlgItemTextA(dialog, kPageName, name, sizeof name);
                    // Without a name the dialog stays open, so IDOK is never returned with an
                    // empty target.
                    if (!name[0]) return TRUE;
                    c->targetPageName = name;
                    c->dropShadow = IsDlgButtonChecked(dialog, kDropShadow) == BST_CHECKED;
                    if (IsDlgButtonChecked(dialog, kTitleBar) != BST_CHECKED) c->noTitleBar = true;
                    EndDialog(dialog, IDOK);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(dialog, 0);
                    return TRUE;
                case kPageLinkHelp:
                    WinHelpA(dialog, AddonFolderFile(AddonModule(), "LINK.HLP").c_str(), HELP_CONTENTS,
                             reinterpret_cast<ULONG_PTR>("add_deptbldr"));
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

// Links to an existing page of the chosen name or creates it. Title bars are made for new pages
// only. A false return undoes nothing: steps done by then, such as the cut, remain.
bool CompletePageLink() {
    LinkContext* c = CurrentLink();
    ApplicationHolder app;
    if (!c || c->targetPageName.empty() || GetRunningApplication(&app) != 2 || !PrepareLinkRows(app, c->mode))
        return false;
    // Before the page lookup and any new page, so that the active page is still the department's.
    if (c->mode == kMakeDepartment && !CutDepartment(c, app)) return false;
    DocumentHolder document;
    PagesHolder pages;
    if (FAILED(app.ActiveDocument(&document)) || FAILED(document.Pages(&pages))) return false;
    VARIANT name = TextVariant(c->targetPageName);
    // The Get() test matters because a success code can come without an object. It is reliable
    // here since the context is new for each run and targetPage starts out empty.
    const bool exists = SUCCEEDED(pages.Item(name, &c->targetPage)) && c->targetPage.Get();
    VariantClear(&name);
    if (exists) {
        return WriteShapeLink(c) && GetTargetPageSheet(c) && WriteBackLink(c) &&
               (c->mode != kMakeDepartment || PasteDepartment(c));
    }
    if (FAILED(pages.Add(&c->targetPage)) || !c->targetPage.Get() || FAILED(c->targetPage.SetName(c->targetPageName)))
        return false;
    if (!GetTargetPageSheet(c) || !WriteShapeLink(c) || !WriteBackLink(c)) return false;
    if (c->mode == kMakeDepartment && !PasteDepartment(c)) return false;
    // No return may be put between here and the matching call with 1, or the program would be left
    // with its screen updating off.
    app.SetScreenUpdating(0);
    bool titled = true;
    // titled stays true when no bar is wanted or the master could be dropped; drawing and saving a
    // bar is the fallback.
    if (!c->noTitleBar && !DropTitleBarMaster(c)) titled = DrawTitleBar(c) && SaveTitleBarMaster(c);
    app.SetScreenUpdating(1);
    return titled;
}

// The context lives on this stack frame and is reached by the dialog procedure through
// CurrentLink, so the pointer must be reset on each way out, including the early return.
void RunPageLink(HWND appWindow, const char* arguments, int mode) {
    LinkContext context;
    context.mode = mode;
    const std::string args = arguments ? arguments : "";
    // Switches are found by a plain, case-sensitive substring search, so their place in the text
    // does not matter. Null arguments count as empty text.
    context.dropShadow = args.find("/drpshdw") != std::string::npos;
    context.noTitleBar = args.find("/notbar") != std::string::npos;
    CurrentLink() = &context;
    ApplicationHolder app;
    if (GetRunningApplication(&app) == 2) {
        context.appWindow = GetAppWindow(app);
        if (!context.appWindow) context.appWindow = appWindow;
        // The selection is the drawing window's: taken before the dialog is the active window.
        if (!TakeSelectedShape(&context, app)) {
            CurrentLink() = nullptr;
            return;
        }
        const INT_PTR result = DialogBoxParamA(AddonModule(), MAKEINTRESOURCEA(kPageLinkDialog), context.appWindow,
                                               &DeptBldrDlgProc, 0);
        // CompletePageLink runs only after OK; a cancel, or a dialog that could not start, leaves
        // the drawing alone.
        const bool ok = result == IDOK && CompletePageLink();
        if (result != IDOK || ok) {
            DepartmentWindow().Release();
            DepartmentShapes().Release();
        }
    }
    CurrentLink() = nullptr;
}
