// The first pages of the wizard: welcome, task, shape type, the drawing or
// stencil and its shape or master, the "Select a shape" box, and the three
// pages that remove links.
#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"

namespace {

constexpr int kDocumentList = 1010, kBrowse = 1028, kPageList = 1014, kShapeList = 1013, kFindShape = 1093,
              kRemoveLinks = 1094, kOpenCopy = 1090;
constexpr UINT kStrSelectFileAndShape = 2108, kStrOldHost = 2142;

// --- welcome, task, shape type ------------------------------------------------------------

void OpenWelcome(DatabaseSession* s, HWND page) {
    ReadActiveSelection(s);
    Enable(page, kBackButton, false);
}

// Indexed by TaskChoice, as are the task pictures: entry 0 belongs to the shape task, entries 1 to
// 3 to drawing tasks 0 to 2.
constexpr UINT kTaskTexts[4] = {2009, 2010, 2011, 2012};

// 0 links in shapes, else 1 + the drawing task.
int TaskChoice(const DatabaseSession* s) { return s->shapeTask ? 0 : 1 + s->drawingTask; }

void ShowTask(DatabaseSession* s, HWND page) {
    const int choice = TaskChoice(s);
    // Button ids run in step with the choice: drawing task 1 is choice 2, which marks button 2002
    // and shows text 2011.
    ShowChoice(s, page, 2000, 2003, 2000 + choice, kTaskTexts[choice]);
}

void OpenTask(DatabaseSession* s, HWND page) {
    if (!s->newerHost) {
        // The drawing-page tasks need the program's events.
        Enable(page, 2001, false);
        Enable(page, 2002, false);
        // A remembered choice whose button has just been disabled falls back to the shape task.
        // This has to happen before ShowTask, which marks the button of the current choice. Choice
        // 3 stays available.
        if (TaskChoice(s) == 1 || TaskChoice(s) == 2) s->shapeTask = true;
        s->report.SetMessage(6, kStrWizardWarning, kStrOldHost);
        s->report.Show(page);
        // The warning was shown on the spot, so it is cleared and does not remain in the report
        // for a later display.
        s->report.Clear();
    }
    ShowTask(s, page);
}

void TaskCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (code != BN_CLICKED || id < 2000 || id > 2003) return;
    s->shapeTask = id == 2000;
    // The drawing task is left alone when the shape task is picked. Buttons 2001 to 2003 give the
    // values 0 to 2.
    if (id != 2000) s->drawingTask = id - 2001;
    ShowTask(s, page);
}

bool TaskNext(DatabaseSession* s, HWND page) {
    static constexpr WORD kFirst[3] = {21, 30, 31};
    // The shape task goes on to page 2; drawing tasks 0, 1 and 2 start at pages 21, 30 and 31. A
    // value outside that range is taken as 0, which keeps the array index valid.
    EndPage(page, s, s->shapeTask ? 2 : kFirst[s->drawingTask < 0 || s->drawingTask > 2 ? 0 : s->drawingTask]);
    return true;
}

UINT TaskPicture(const DatabaseSession* s) {
    static constexpr UINT kPictures[4] = {100, 101, 128, 124};
    return kPictures[TaskChoice(s)];
}

constexpr UINT kShapeTypeTexts[3] = {2006, 2007, 2008};
constexpr UINT kShapeTypePictures[3] = {127, 123, 113};
// Clamps the stored kind to 0 to 2 so that it can index the text and picture tables and be added
// to page and button numbers. The other functions here read the kind through this one.
int ShapeKind(const DatabaseSession* s) { return s->shapeKind < 0 || s->shapeKind > 2 ? 0 : s->shapeKind; }

void ShowShapeType(DatabaseSession* s, HWND page) {
    ShowChoice(s, page, 2200, 2202, 2200 + ShapeKind(s), kShapeTypeTexts[ShapeKind(s)]);
}

void ShapeTypeCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (code != BN_CLICKED || id < 2200 || id > 2202) return;
    s->shapeKind = id - 2200;
    ShowShapeType(s, page);
}

// The page of the shape or master chooser of the shape kind.
WORD ShapePageOfKind(const DatabaseSession* s) { return static_cast<WORD>(4 + ShapeKind(s)); }

// --- the drawing or stencil and its shape or master -------------------------------------------

int DocumentKindOf(const DatabaseSession* s) { return ShapeKind(s) == 2 ? 0 : 1; }

void FillShapes(DatabaseSession* s, HWND page) {
    // Depends on three session fields that must be set beforehand: masterFlag chooses masters or
    // shapes, document names the file, and pageName the page when shapes are listed.
    FillMasterOrShapeList(s, s->masterFlag, s->pageName, kFillListBox, Item(page, kShapeList));
}

// A document chosen (or opened): it becomes the session's; the pages of a
// drawing are listed with the first chosen (or the remembered one kept).
void TakeDocument(DatabaseSession* s, HWND page, const std::string& name, bool keepPage) {
    s->document = name;
    // Used as a statement: the document is looked up only if the collection was obtained, and the
    // outcome is dropped. The list functions find the document by name again and give 0 when it is
    // not there.
    s->app.Documents(&s->documents) && s->documents.Item(name.c_str(), &s->docA);
    // Only kind 0 lists the shapes of a page. The other kinds list masters, so the page name is
    // left as it is.
    if (ShapeKind(s) == 0) {
        HWND pages = Item(page, kPageList);
        FillPageList(s, kFillComboBox, pages);
        // SelectText both selects the remembered page and tells whether it is in the list, so the
        // empty branch means that nothing more is needed. Otherwise the first page is selected and
        // read back, which keeps pageName equal to what the box shows.
        if (keepPage && !s->pageName.empty() && SelectText(pages, s->pageName)) {
        } else {
            SendMessageA(pages, CB_SETCURSEL, 0, 0);
            s->pageName = SelectedText(pages);
        }
    }
    FillShapes(s, page);
}

// Opens pages 4, 5 and 6 alike; ShapeKind makes the difference. The order matters: documents
// first, then masterFlag, then the pages and shapes of the remembered document, and last the
// remembered shape.
void OpenShapeChooser(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kShapeList, 200);
    HWND documents = Item(page, kDocumentList);
    // The box is enabled only when FillDocumentList gives nonzero, so one open document that
    // cannot be read disables it, although the others are listed.
    Enable(page, kDocumentList, FillDocumentList(s, kFillComboBox, documents, false, DocumentKindOf(s)) != 0);
    // Set before TakeDocument, whose FillShapes reads it to choose between masters and shapes.
    s->masterFlag = ShapeKind(s) != 0;
    if (!s->document.empty()) {
        SelectText(documents, s->document);
        TakeDocument(s, page, s->document, true);
    }
    // Links can be removed only from a shape that is in the list. SelectText therefore runs after
    // the list was filled and also marks the remembered shape.
    if (s->shapeName.empty() || !SelectText(Item(page, kShapeList), s->shapeName)) Enable(page, kRemoveLinks, false);
    if (ShapeKind(s) == 2) CheckDlgButton(page, kOpenCopy, s->openCopy ? BST_CHECKED : BST_UNCHECKED);
}

void ShapeChooserCommand(DatabaseSession* s, HWND page, int id, int code) {
    switch (id) {
        case kDocumentList:
            if (!IsSelectionChange(Item(page, id), code)) return;
            TakeDocument(s, page, SelectedText(Item(page, id)), false);
            // The refilled list has no selection yet. Keeping the old name would let Next go on
            // with a shape that belongs to the previous document.
            s->shapeName.clear();
            Enable(page, kRemoveLinks, false);
            return;
        case kPageList:
            if (!IsSelectionChange(Item(page, id), code)) return;
            s->pageName = SelectedText(Item(page, id));
            FillShapes(s, page);
            s->shapeName.clear();
            Enable(page, kRemoveLinks, false);
            return;
        case kShapeList:
            if (!IsSelectionChange(Item(page, id), code)) return;
            s->shapeName = SelectedText(Item(page, id));
            Enable(page, kRemoveLinks, !s->shapeName.empty());
            return;
        case kBrowse: {
            std::string path;
            const SHORT mode = ShapeKind(s) == 2 && s->openCopy ? 1 : 0;
            // When no file comes back, the page and the session stay as they were.
            if (!BrowseForFile(s, page, &path, DocumentKindOf(s), mode)) return;
            HWND documents = Item(page, kDocumentList);
            // The list is read again so that a file opened by the browse box is in it and can be
            // selected by its path.
            Enable(page, kDocumentList, FillDocumentList(s, kFillComboBox, documents, false, DocumentKindOf(s)) != 0);
            SelectText(documents, path);
            // The remembered page name is kept if the new drawing has a page of that name;
            // otherwise its first page is taken.
            TakeDocument(s, page, path, true);
            s->shapeName.clear();
            Enable(page, kRemoveLinks, false);
            return;
        }
        case kOpenCopy:
            s->openCopy = IsDlgButtonChecked(page, kOpenCopy) == BST_CHECKED;
            return;
        case kFindShape:
            // One box per process: another session's box keeps this one from opening.
            if (PickBoxOwner()) return;
            // The frame is recorded before the page ends, because the box of state 3 may have to
            // find its session by this window.
            SetPickBoxOwner(GetParent(page));
            EndPage(page, s, 3);
            return;
        case kRemoveLinks:
            if (s->document.empty() || s->shapeName.empty()) return;
            // The kind and the page go together: masters use kind 1 and page 7, shapes kind 0 and
            // page 8. RemoveNext and RemoveBack go by the kind alone.
            s->removalKind = s->masterFlag ? 1 : 0;
            EndPage(page, s, s->masterFlag ? 7 : 8);
            return;
        default:
            return;
    }
}

bool ShapeChooserNext(DatabaseSession* s, HWND page) {
    if (s->document.empty() || s->shapeName.empty()) {
        Inform(s, page, kStrSelectFileAndShape);
        // A false result means the page was not ended, so the user stays here to complete the
        // choice.
        return false;
    }
    EndPage(page, s, 10);
    return true;
}

// --- removing links ----------------------------------------------------------------------------------

bool RemoveNext(DatabaseSession* s, HWND page) {
    // Runs the removal that matches removalKind, with any value other than 1 or 2 treated as a
    // single shape, and then ends the page in the same state for all three.
    if (s->removalKind == 2) RemoveDrawingLinks(s);
    else if (s->removalKind == 1) RemoveMasterLinks(s);
    else RemoveShapeLinks(s);
    EndPage(page, s, kStateShapeTaskDone);
    return true;
}

WORD RemoveBack(DatabaseSession* s) {
    if (s->removalKind == 2) return 21;
    // Both master choosers share the removal page 7, so the shape kind tells which one to return
    // to: 5 for kind 1, otherwise 6.
    if (s->removalKind == 1) return ShapeKind(s) == 1 ? 5 : 6;
    return 4;
}

UINT RemovePicture(const DatabaseSession* s) {
    static constexpr UINT kPictures[3] = {125, 135, 126};
    return kPictures[s->removalKind < 0 || s->removalKind > 2 ? 0 : s->removalKind];
}

// --- the "Select a shape" box ---------------------------------------------------------------------------

HWND g_pickBoxOwner = 0, g_pickBox = 0;
// Set and cleared together with g_pickBox. It lets EndPickBoxOf reach the session from outside the
// box procedure.
DatabaseSession* g_pickBoxSession = nullptr;

void EndPickBox(HWND box, DatabaseSession* s, bool takeSelection) {
    // The selection is read while the box still exists. Either way the owner is cleared, so
    // another session may open its box, and the wizard returns to page 4.
    if (takeSelection) ReadActiveSelection(s);
    g_pickBoxOwner = 0;
    EndPage(box, s, 4);
}

}  // namespace

HWND PickBox() { return g_pickBox; }
PageProcedure PageProcedureOf(WORD state) {
    return state == 3 ? PickBoxProc : state == 19 ? LinkCellsDlgProc : WizardPageProc;
}
HWND PickBoxOwner() { return g_pickBoxOwner; }
void SetPickBoxOwner(HWND frame) { g_pickBoxOwner = frame; }

// Ends the box if it belongs to the given frame and returns its session, or null when there is no
// box or another frame owns it.
DatabaseSession* EndPickBoxOf(HWND frame) {
    if (!g_pickBox || g_pickBoxOwner != frame) return nullptr;
    // Copied first, since ending the box can bring WM_DESTROY, which sets the global to null.
    DatabaseSession* s = g_pickBoxSession;
    // The box ends; the run it belongs to ends its session when its loop returns.
    if (s) EndPage(g_pickBox, s, kStateShapeTaskDone);
    g_pickBoxOwner = 0;
    return s;
}

INT_PTR PickBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    static bool restacking = false;
    DatabaseSession* s = PageSession(box);
    switch (message) {
        case WM_INITDIALOG: {
            s = reinterpret_cast<DatabaseSession*>(lParam);
            // Without a session in lParam, the slots are searched for the one whose frame was
            // recorded as the owner. If that fails too, no globals are set.
            if (!s) {
                SessionSlot* slots = SessionSlots();
                for (int i = 0; i < kSessionSlots && !s; ++i)
                    if (slots[i].session && slots[i].frame == g_pickBoxOwner) s = slots[i].session;
            }
            if (!s) return FALSE;
            SetWindowLongPtrA(box, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
            g_pickBox = box;
            g_pickBoxSession = s;
            SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return TRUE;
        }
        case WM_WINDOWPOSCHANGED:
            // Back on top of every window each time it moves.
            if (!restacking) {
                // SetWindowPos can send WM_WINDOWPOSCHANGED to this same procedure before it
                // returns. Without the flag the procedure would call itself again and again.
                restacking = true;
                SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                restacking = false;
            }
            return FALSE;
        case WM_COMMAND:
            if (!s) return FALSE;
            // "&Close" takes the selection; the window's Close does not.
            if (LOWORD(wParam) == IDOK) EndPickBox(box, s, true);
            else if (LOWORD(wParam) == IDCANCEL) EndPickBox(box, s, false);
            return TRUE;
        case WM_DESTROY:
            // Clears the globals only if they still point to this box, so a late message from an
            // older one cannot wipe out its successor.
            if (g_pickBox == box) g_pickBox = 0, g_pickBoxSession = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

// One row per page state, with its open, command, next and back functions followed by its picture
// and text. A null entry means the page has none: the welcome page has no way back. States 4 to 6
// share their functions, and the text number grows with the kind, so kind 1 gives 1020. The
// kNoPage row ends the table; state 3 is run by PickBoxProc.
const WizardPage kShapeTaskPages[] = {
    {0, OpenWelcome, nullptr, [](DatabaseSession* s, HWND page) { EndPage(page, s, 1); return true; }, nullptr,
     [](const DatabaseSession*) -> UINT { return 110; }, [](const DatabaseSession*) -> UINT { return 1000; }, false},
    {1, OpenTask, TaskCommand, TaskNext, [](DatabaseSession*) -> WORD { return 0; }, TaskPicture,
     [](const DatabaseSession*) -> UINT { return 1005; }, false},
    {2, ShowShapeType, ShapeTypeCommand,
     [](DatabaseSession* s, HWND page) { EndPage(page, s, ShapePageOfKind(s)); return true; },
     [](DatabaseSession*) -> WORD { return 1; },
     [](const DatabaseSession* s) { return kShapeTypePictures[ShapeKind(s)]; },
     [](const DatabaseSession*) -> UINT { return 1010; }, false},
    {4, OpenShapeChooser, ShapeChooserCommand, ShapeChooserNext, [](DatabaseSession*) -> WORD { return 2; },
     [](const DatabaseSession* s) { return kShapeTypePictures[ShapeKind(s)]; },
     [](const DatabaseSession* s) -> UINT { return 1015 + 5 * ShapeKind(s); }, false},
    {5, OpenShapeChooser, ShapeChooserCommand, ShapeChooserNext, [](DatabaseSession*) -> WORD { return 2; },
     [](const DatabaseSession* s) { return kShapeTypePictures[ShapeKind(s)]; },
     [](const DatabaseSession* s) -> UINT { return 1015 + 5 * ShapeKind(s); }, false},
    {6, OpenShapeChooser, ShapeChooserCommand, ShapeChooserNext, [](DatabaseSession*) -> WORD { return 2; },
     [](const DatabaseSession* s) { return kShapeTypePictures[ShapeKind(s)]; },
     [](const DatabaseSession* s) -> UINT { return 1015 + 5 * ShapeKind(s); }, false},
    {7, nullptr, nullptr, RemoveNext, RemoveBack, RemovePicture, nullptr, false},
    {8, nullptr, nullptr, RemoveNext, RemoveBack, RemovePicture, nullptr, false},
    {9, nullptr, nullptr, RemoveNext, RemoveBack, RemovePicture, nullptr, false},
    {kNoPage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};
