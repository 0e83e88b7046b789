// The pages of the drawing tasks: a new or existing drawing and page, the
// template of a new drawing, the master that stands for the records, a
// linked drawing to open, and the page's actions and events.
#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/page_link_cells.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/gdi/icons.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/window.h"

namespace {

// Control ids, shared by several pages: kDrawings names the drawing list on most pages, but on the
// master page the same id holds the stencils. Ids 2000 and 2001 are the "new" and "existing" radio
// buttons of two pages.
constexpr int kDrawings = 1010, kBrowse = 3, kRemoveLinks = 1094, kPages = 1069, kDistribute = 1025, kScale = 1103,
              kLaunch = 1026, kTemplateText = 1075, kMasters = 1013;
constexpr UINT kStrSelectDocument = 2149, kStrSelectPage = 2150, kStrSelectStencilAndMaster = 2151,
               kStrSelectDrawingAndPage = 2152, kStrNoSuitableMaster = 2135, kStrNoTemplate = 212;
constexpr size_t kTemplateShown = 35;

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The check boxes of the layout: scaling only with distribution.
void ShowLayoutChoices(DatabaseSession* s, HWND page) {
    Check(page, kDistribute, s->distribute);
    // The session is corrected here, not only the box: a page read with distribute off and
    // autoScale on ends with both off, and that is what would later be stored.
    if (!s->distribute) s->autoScale = false;
    Enable(page, kScale, s->distribute);
    Check(page, kScale, s->autoScale);
    Check(page, kLaunch, s->launchMonitor);
}

// Handles a layout check box and tells the caller whether the id was one. The pages with these
// boxes ask it first and go on with their own controls only on false.
bool LayoutCommand(DatabaseSession* s, HWND page, int id) {
    // A click on distribution sets both flags: switching it on switches scaling on as well, and
    // scaling can then be cleared alone. Switching it off clears both.
    if (id == kDistribute) s->distribute = s->autoScale = Checked(page, kDistribute);
    else if (id == kScale) s->autoScale = Checked(page, kScale);
    else if (id == kLaunch) s->launchMonitor = Checked(page, kLaunch);
    else return false;
    // Redrawn after each change, because one click can alter the state of another box: scaling is
    // enabled or greyed with distribution.
    ShowLayoutChoices(s, page);
    return true;
}

// Refills the drawing list and leaves it enabled only when it has entries. The old selection has
// to be set again by the caller.
int FillDrawings(DatabaseSession* s, HWND page) {
    const int filled = FillDocumentList(s, kFillComboBox, Item(page, kDrawings), false, 1);
    Enable(page, kDrawings, EntryCount(Item(page, kDrawings)) > 0);
    return filled;
}

// --- new or existing drawing ------------------------------------------------------------------------------

void ShowDrawingChoice(DatabaseSession* s, HWND page) {
    ShowChoice(s, page, 2000, 2001, s->newDrawing ? 2000 : 2001, s->newDrawing ? 2015 : 2016);
    if (s->newDrawing) {
        // Index -1 clears the selection of a combo box, so no drawing looks chosen while a new one
        // is asked for.
        SendDlgItemMessageA(page, kDrawings, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        for (int id : {kDrawings, kBrowse, kRemoveLinks}) Enable(page, id, false);
        return;
    }
    FillDrawings(s, page);
    Enable(page, kBrowse, true);
    // SelectText both selects the drawing and tells whether the list has it; the links can be
    // removed only from a drawing that was found there.
    const bool chosen = !s->document.empty() && SelectText(Item(page, kDrawings), s->document);
    Enable(page, kRemoveLinks, chosen);
}

void OpenDrawingChoice(DatabaseSession* s, HWND page) {
    FillDrawings(s, page);
    // While newDrawing is set, document is kept empty; it gets a name only when TemplateNext has
    // created the drawing.
    if (s->newDrawing) s->document.clear();
    ShowDrawingChoice(s, page);
}

// Keeps newDrawing and document in step with the controls. The notification code is checked for
// the radio buttons and the list, while Browse and Remove Links act on their id alone.
void DrawingChoiceCommand(DatabaseSession* s, HWND page, int id, int code) {
    if ((id == 2000 || id == 2001) && code == BN_CLICKED) {
        s->newDrawing = id == 2000;
        if (s->newDrawing) s->document.clear();
        ShowDrawingChoice(s, page);
    } else if (id == kDrawings && IsSelectionChange(Item(page, id), code)) {
        s->document = SelectedText(Item(page, id));
        Enable(page, kRemoveLinks, !s->document.empty());
    } else if (id == kBrowse) {
        std::string path;
        // Leaving the file dialog without a file changes neither the list nor the session.
        if (!BrowseForFile(s, page, &path, 1, 0)) return;
        FillDrawings(s, page);
        SelectText(Item(page, kDrawings), path);
        // The path is taken from the dialog and not read back from the list, so document is set
        // even if the list shows no matching entry.
        s->document = path;
        Enable(page, kRemoveLinks, true);
    } else if (id == kRemoveLinks && !s->document.empty()) {
        // Leaves the page by a side way, not by Next: removalKind is set before EndPage so that
        // page 9 finds it in the session.
        s->removalKind = 2;
        EndPage(page, s, 9);
    }
}

// A new drawing goes to page 23 for its template, an existing one to page 22 for its page. Without
// a chosen drawing the user is told and the wizard stays here.
bool DrawingChoiceNext(DatabaseSession* s, HWND page) {
    if (s->newDrawing) {
        EndPage(page, s, 23);
        return true;
    }
    if (s->document.empty()) {
        Inform(s, page, kStrSelectDocument);
        return false;
    }
    EndPage(page, s, 22);
    return true;
}

// --- new or existing page ----------------------------------------------------------------------------------

void ShowPageChoice(DatabaseSession* s, HWND page) {
    ShowChoice(s, page, 2000, 2001, s->newPage ? 2000 : 2001, s->newPage ? 2017 : 2018);
}

void OpenPageChoice(DatabaseSession* s, HWND page) {
    HWND pages = Item(page, kPages);
    FillPageList(s, kFillComboBox, pages);
    // As with the drawing, a new page means an empty pageName and a disabled list; otherwise the
    // earlier choice is selected again, if the list still has it.
    if (s->newPage) {
        Enable(page, kPages, false);
        s->pageName.clear();
    } else {
        Enable(page, kPages, EntryCount(pages) > 0);
        SelectText(pages, s->pageName);
    }
    ShowPageChoice(s, page);
    ShowLayoutChoices(s, page);
}

void PageChoiceCommand(DatabaseSession* s, HWND page, int id, int code) {
    HWND pages = Item(page, kPages);
    // The layout boxes are dealt with first; the ids left over belong to the radio buttons and the
    // page list.
    if (LayoutCommand(s, page, id)) return;
    if ((id == 2000 || id == 2001) && code == BN_CLICKED) {
        s->newPage = id == 2000;
        if (s->newPage) {
            s->pageName.clear();
            SendMessageA(pages, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            Enable(page, kPages, false);
        } else {
            // Going back to an existing page fills the list again but selects nothing, so pageName
            // stays empty until the user picks one, and PageChoiceNext refuses to go on before
            // that.
            FillPageList(s, kFillComboBox, pages);
            Enable(page, kPages, EntryCount(pages) > 0);
        }
        ShowPageChoice(s, page);
    } else if (id == kPages && IsSelectionChange(pages, code)) {
        s->pageName = SelectedText(pages);
        // A linked page brings its own choices.
        ReadPageLinkCells(s, s->pageName);
        // The cells just read can have changed distribute, autoScale and launchMonitor, so the
        // boxes are drawn again. The result of the read is not tested: the chosen page stands even
        // if it has no link cells.
        ShowLayoutChoices(s, page);
    }
}

bool PageChoiceNext(DatabaseSession* s, HWND page) {
    // A page name is needed only when both the drawing and the page exist already.
    if (!s->newDrawing && !s->newPage && s->pageName.empty()) {
        Inform(s, page, kStrSelectPage);
        return false;
    }
    EndPage(page, s, 24);
    return true;
}

// --- the template of a new drawing ----------------------------------------------------------------------------

void ShowTemplate(DatabaseSession* s, HWND page) {
    const std::string& path = s->templatePath;
    // Only the tail of a long path is shown, as it holds the file name: with 40 characters the
    // first 5 are dropped and ".." stands before the other 35. Shorter than 35, the path is shown
    // whole, and an empty one is replaced by a text from the module.
    std::string shown = path.empty()                  ? AddonString(s->module, kStrNoTemplate)
                        : path.size() < kTemplateShown ? path
                                                       : ".." + path.substr(path.size() - kTemplateShown);
    SetDlgItemTextA(page, kTemplateText, shown.c_str());
}

void OpenTemplateChoice(DatabaseSession* s, HWND page) {
    // The page question is not asked on the way through the template page, so an answer left from
    // an earlier pass through page 22 is reset here.
    s->newPage = false;
    ShowLayoutChoices(s, page);
    ShowTemplate(s, page);
}

void TemplateCommand(DatabaseSession* s, HWND page, int id, int) {
    // Both a handled layout box and any id other than Browse end here; only Browse goes on to the
    // file dialog.
    if (LayoutCommand(s, page, id) || id != kBrowse) return;
    std::string path;
    if (!ChooseTemplate(s, page, &path, 2)) return;
    s->templatePath = path.substr(0, 255);
    ShowTemplate(s, page);
}

bool TemplateNext(DatabaseSession* s, HWND page) {
    // The new drawing, from the template (none: a drawing without one).
    std::string name;
    // Each step needs the one before it, and the first failure keeps the page open. The new
    // drawing stays in docA, and its full name becomes the document that later steps look up by
    // name.
    if (!s->app.Documents(&s->documents) || !s->documents.Add(s->templatePath.c_str(), &s->docA) ||
        !s->docA.FullName(&name, 255))
        return false;
    s->document = name;
    EndPage(page, s, 24);
    return true;
}

// --- the master of the records ------------------------------------------------------------------------------------

// The chosen master's key fields, from its link key.
void TakeMasterKeys(DatabaseSession* s) {
    DocumentClient stencil;
    MastersClient masters;
    MasterClient master;
    ShapesClient shapes;
    std::string key, source, table;
    // Walks from the stencil to the master and to its first shape, which lands in shapeA, where
    // GetLinkCell can read the link key. If a step fails, the key fields and oneKey keep their
    // former values.
    if (s->app.Documents(&s->documents) && s->documents.Item(s->stencil.c_str(), &stencil) &&
        stencil.Masters(&masters) && masters.Item(s->shapeName.c_str(), &master) && master.Shapes(&shapes) &&
        shapes.Item(static_cast<SHORT>(1), &s->shapeA) && GetLinkCell(s, kLinkKey, 0, &key)) {
        SplitLinkKey(key, &source, &table, &s->primaryField, &s->secondaryField);
        // No second field in the link key means that the records are found by one key; the shape
        // task's key pages branch on the same flag.
        s->oneKey = s->secondaryField.empty();
    }
}

void ListMasters(DatabaseSession* s, HWND page) {
    HWND masters = Item(page, kMasters);
    // Emptied before the test below, so the masters of the former stencil do not stay on view when
    // there is nothing to list.
    ResetList(masters);
    // Suitable masters can be told only with a data source, a table and a stencil; without one of
    // them the list stays empty and no message appears.
    if (s->dataSource.empty() || s->table.empty() || s->stencil.empty()) return;
    if (!FillSuitableMasterList(s, kFillListBox, masters)) Inform(s, page, kStrNoSuitableMaster);
}

void OpenMasterChoice(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kMasters, 200);
    HWND stencils = Item(page, kDrawings);
    FillDocumentList(s, kFillComboBox, stencils, true, 0);
    Enable(page, kDrawings, EntryCount(stencils) > 0);
    if (s->stencil.empty() || !SelectText(stencils, s->stencil)) return;
    // Copied before the list is filled, so the choice can be restored below whatever the fill
    // leaves in shapeName.
    const std::string master = s->shapeName;
    FillSuitableMasterList(s, kFillListBox, Item(page, kMasters));
    // Only a master that the list still offers is taken over again, and its key fields are then
    // read anew from the stencil.
    if (!master.empty() && SelectText(Item(page, kMasters), master)) {
        s->shapeName = master;
        TakeMasterKeys(s);
    }
}

// A stencil picked from the list or by Browse runs on to the common end below; a picked master is
// stored with its keys and returns early.
void MasterChoiceCommand(DatabaseSession* s, HWND page, int id, int code) {
    HWND stencils = Item(page, kDrawings);
    std::string stencil;
    if (id == kDrawings && IsSelectionChange(stencils, code)) {
        stencil = SelectedText(stencils);
    } else if (id == kBrowse) {
        if (!BrowseForFile(s, page, &stencil, 0, 2)) return;
        FillDocumentList(s, kFillComboBox, stencils, true, 0);
        Enable(page, kDrawings, EntryCount(stencils) > 0);
        SelectText(stencils, stencil);
    } else if (id == kMasters && IsSelectionChange(Item(page, id), code)) {
        s->shapeName = SelectedText(Item(page, id));
        TakeMasterKeys(s);
        return;
    } else {
        return;
    }
    s->stencil = stencil;
    // The master belonged to the former stencil. Cleared, it makes MasterChoiceNext ask for a new
    // choice.
    s->shapeName.clear();
    ListMasters(s, page);
}

bool MasterChoiceNext(DatabaseSession* s, HWND page) {
    if (s->stencil.empty() || s->shapeName.empty()) {
        Inform(s, page, kStrSelectStencilAndMaster);
        return false;
    }
    EndPage(page, s, 28);
    return true;
}

// --- a linked drawing, or the drawing of the page actions ------------------------------------------------------------

void FillDrawingPages(DatabaseSession* s, HWND page) {
    HWND pages = Item(page, kPages);
    // Pages 30 and 31 share these handlers, and pageState tells them apart: page 30 offers just
    // the linked pages of the drawing, page 31 its pages without that limit.
    if (s->pageState == 30) FillLinkedPageList(s, kFillListBox, pages);
    else FillPageList(s, kFillListBox, pages);
    if (!s->pageName.empty()) SelectText(pages, s->pageName);
}

void OpenLinkedDrawingChoice(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kPages, 300);
    FillDrawings(s, page);
    // Without a drawing that the list knows, the page list is left unfilled until the user picks
    // one.
    if (s->document.empty() || !SelectText(Item(page, kDrawings), s->document)) return;
    FillDrawingPages(s, page);
}

// Picking a drawing, from the list or by Browse, leads to the common end; picking a page only
// stores its name.
void LinkedDrawingCommand(DatabaseSession* s, HWND page, int id, int code) {
    std::string document;
    if (id == kDrawings && IsSelectionChange(Item(page, id), code)) {
        document = SelectedText(Item(page, id));
    } else if (id == kBrowse) {
        if (!BrowseForFile(s, page, &document, 1, 0)) return;
        FillDrawings(s, page);
        SelectText(Item(page, kDrawings), document);
    } else if (id == kPages && IsSelectionChange(Item(page, id), code)) {
        s->pageName = SelectedText(Item(page, id));
        return;
    } else {
        return;
    }
    s->document = document;
    // Two drawings can both have a "Page-1". The name is cleared before the pages are listed, or
    // FillDrawingPages would select the page of that name in the new drawing unasked.
    s->pageName.clear();
    FillDrawingPages(s, page);
}

bool LinkedDrawingNext(DatabaseSession* s, HWND page) {
    if (s->document.empty() || s->pageName.empty()) {
        Inform(s, page, kStrSelectDrawingAndPage);
        return false;
    }
    // The reads below work on the session's document, so docA is set first; if the drawing can't
    // be found the page stays open.
    if (!s->app.Documents(&s->documents) || !s->documents.Item(s->document.c_str(), &s->docA)) return false;
    // Page 30 loads the link cells of the chosen page and goes to the last page. Page 31 loads the
    // page's actions first, so that the boxes of page 26 open with them.
    if (s->pageState == 30) {
        if (!ReadPageLinkCells(s, s->pageName)) return false;
        EndPage(page, s, 28);
    } else {
        if (!ReadPageDatabaseActions(s)) return false;
        EndPage(page, s, 26);
    }
    return true;
}

// --- the page's actions and events --------------------------------------------------------------------------------------

constexpr FlagBox kPageActionBoxes[] = {{1046, &DatabaseSession::refreshOnOpen},
                                        {1050, &DatabaseSession::refreshPageAction},
                                        {1048, &DatabaseSession::updatePageAction},
                                        {1047, &DatabaseSession::continuous}};

void OpenPageActions(DatabaseSession* s, HWND page) { ShowFlags(s, page, kPageActionBoxes); }

bool PageActionsNext(DatabaseSession* s, HWND page) {
    // Next only stores the boxes in the session; the drawing itself is changed by LastPageFinish,
    // on the page that follows.
    StoreFlags(s, page, kPageActionBoxes);
    CloseOdbc(s);
    EndPage(page, s, 27);
    return true;
}

bool LastPageFinish(DatabaseSession* s, HWND page) {
    if (s->drawingTask == 2) {
        // With the mouse captured, Windows sends no WM_SETCURSOR, so the wait cursor stays while
        // the actions are added. Cursor and capture are given back before the page ends.
        SetCapture(page);
        const HCURSOR before = SetCursor(LoadCursorA(0, IDC_WAIT));
        AddPageDatabaseActions(s);
        SetCursor(before);
        ReleaseCapture();
        CloseOdbc(s);
        EndPage(page, s, kStateDrawingTaskDone);
        return true;
    }
    CloseOdbc(s);
    EndPage(page, s, kStateStartMonitor);
    return true;
}

// Pages 27 and 28 share this function, so the way back hangs on the task: 1 came through the
// linked drawing (30), 2 through the page actions (26), any other through the master (25).
WORD LastPageBack(DatabaseSession* s) { return s->drawingTask == 1 ? 30 : s->drawingTask == 2 ? 26 : 25; }
UINT LastPagePicture(const DatabaseSession* s) { return s->drawingTask == 2 ? 124 : 128; }
UINT LastPageHelp(const DatabaseSession* s) { return s->drawingTask == 2 ? 1055 : 1085; }

}  // namespace

// Each row gives a page number, the functions for opening, commands and Next, then those for Back,
// picture and help. The numbers are the ones passed to EndPage. A null entry means that the page
// has no such step, and the kNoPage row closes the table.
const WizardPage kDrawingPages[] = {
    {21, OpenDrawingChoice, DrawingChoiceCommand, DrawingChoiceNext, [](DatabaseSession*) -> WORD { return 1; },
     [](const DatabaseSession* s) -> UINT { return s->newDrawing ? 129 : 130; },
     [](const DatabaseSession*) -> UINT { return 1030; }, false},
    {22, OpenPageChoice, PageChoiceCommand, PageChoiceNext, [](DatabaseSession*) -> WORD { return 21; },
     [](const DatabaseSession* s) -> UINT { return s->newPage ? 131 : 130; },
     [](const DatabaseSession*) -> UINT { return 1040; }, false},
    {23, OpenTemplateChoice, TemplateCommand, TemplateNext,
     [](DatabaseSession* s) -> WORD {
         // Going back drops the template, so the page shows none when it is entered again.
         s->templatePath.clear();
         return 21;
     },
     [](const DatabaseSession*) -> UINT { return 132; }, [](const DatabaseSession*) -> UINT { return 1035; }, false},
    {25, OpenMasterChoice, MasterChoiceCommand, MasterChoiceNext, [](DatabaseSession*) -> WORD { return 24; },
     [](const DatabaseSession*) -> UINT { return 113; }, [](const DatabaseSession*) -> UINT { return 1050; }, true},
    {26, OpenPageActions, nullptr, PageActionsNext, [](DatabaseSession*) -> WORD { return 31; },
     [](const DatabaseSession*) -> UINT { return 124; }, [](const DatabaseSession*) -> UINT { return 1055; }, false},
    {27, nullptr, nullptr, LastPageFinish, LastPageBack, LastPagePicture, LastPageHelp, true},
    {28, nullptr, nullptr, LastPageFinish, LastPageBack, LastPagePicture, LastPageHelp, true},
    {30, OpenLinkedDrawingChoice, LinkedDrawingCommand, LinkedDrawingNext,
     [](DatabaseSession*) -> WORD { return 1; }, [](const DatabaseSession*) -> UINT { return 130; },
     [](const DatabaseSession*) -> UINT { return 1045; }, false},
    {31, OpenLinkedDrawingChoice, LinkedDrawingCommand, LinkedDrawingNext,
     [](DatabaseSession*) -> WORD { return 1; }, [](const DatabaseSession*) -> UINT { return 124; },
     [](const DatabaseSession*) -> UINT { return 1040; }, false},
    {kNoPage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};
