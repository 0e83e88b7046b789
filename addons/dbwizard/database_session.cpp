// Sessions and their slots, the wizard's page sequence, and the session's
// small services: the active selection, the launch arguments, the file
// chooser and help.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "addons/dbwizard/database_session.h"
#include "addons/dbwizard/monitor.h"
#include "addons/dbwizard/page_link_cells.h"
#include "addons/dbwizard/wizard_pages.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/modules.h"
#include "platform/user/system/win_help.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {
SessionSlot g_slots[kSessionSlots];
}  // namespace

SessionSlot* SessionSlots() { return g_slots; }

void DatabaseSession::ReleaseObjects() {
    // The helper goes first so that no event reaches objects already released. Dependents then go
    // before what they came from: cells and shapes before pages and documents, the application
    // last.
    helper.Release();
    for (CellClient& c : linkCells) c.Release();
    event.Release(), events.Release(), selection.Release(), cell.Release();
    masterB.Release(), masterA.Release(), masters.Release(), shapeB.Release(), shapeA.Release(), shapes.Release();
    page.Release(), pages.Release(), docB.Release(), docA.Release(), documents.Release(), windows.Release();
    window.Release(), app.Release();
}

// Answers 1 with the session stored in the slot, else 0. A slot still in use is ended first, and
// slot->session is set only after the setup, so a failed allocation leaves the slot free.
int MakeSession(SessionSlot* slot, HMODULE module) {
    if (!slot) return 0;
    if (slot->session) EndSession(slot);
    auto* s = new (std::nothrow) DatabaseSession;
    if (!s) return 0;
    s->module = module;
    s->report.SetModule(module);
    // Both members were built without the module. They are destroyed and rebuilt in place, at the
    // same addresses, and this has to come before the callbacks and the report are set, since
    // rebuilding would lose those settings.
    s->sources.~OdbcDataSources();
    new (&s->sources) OdbcDataSources(module);
    s->statement.~OdbcStatement();
    new (&s->statement) OdbcStatement(module);
    s->sources.SetReportCallback(&DefaultMessageBoxCallback);
    s->sources.SetErrorReport(&s->report);
    s->statement.SetMessageBoxCallback(&DefaultMessageBoxCallback);
    s->statement.SetErrorReport(&s->report);
    LoadLinkCellNames(module);
    slot->session = s;
    slot->module = module;
    return 1;
}

void EndSession(SessionSlot* slot) {
    if (!slot || !slot->session) return;
    DatabaseSession* s = slot->session;
    // The connection is closed before the environment it belongs to, the order ODBC requires.
    s->statement.Disconnect();
    s->sources.CloseEnvironment();
    delete s;  // releases every Automation object, the helper's events first
    slot->frame = slot->monitor = 0;
    slot->programInstance = slot->module = 0;
    slot->session = nullptr;
    slot->monitoring = false;
}

DatabaseCursor::DatabaseCursor(HMODULE module, HWND frame) {
    // While the mouse is captured Windows sends no WM_SETCURSOR, so the cursor set here stays
    // until the destructor puts the old one back. The wait cursor stands in when the resource does
    // not load.
    SetCapture(frame);
    HCURSOR cursor = LoadCursorA(module, "CURSOR_DB");
    before_ = SetCursor(cursor ? cursor : LoadCursorA(0, IDC_WAIT));
}

DatabaseCursor::~DatabaseCursor() {
    SetCursor(before_);
    ReleaseCapture();
}

// --- the page sequence -------------------------------------------------------------------

namespace {

struct PageEdge {
    WORD state;
    const char* dialog;
    bool drawingPick;
};
// The pages of the wizard by state; states 20 and 32 end it, 29 starts the
// Drawing Monitor. Each page sets the next state when it closes.
constexpr PageEdge kPages[] = {
    {0, "DBFIRST", false},           {1, "WIZARDSELECTTYPE", false},   {2, "DBSHAPETYPE", false},
    {3, "DBSELECTSHAPE", true},      {4, "DBDRAWINGSHAPE", true},      {5, "DBDRAWINGMASTER", true},
    {6, "DBSTENCILMASTER", true},    {7, "DBREMOVEMASTER", false},     {8, "DBREMOVESHAPE", false},
    {9, "DBREMOVEDRAWING", false},   {10, "DBSELECT", false},          {11, "DBKEYCOUNT", false},
    {12, "DBONEKEY", false},         {13, "DBONEKEYVALUE", false},     {14, "DBTWOKEYS", false},
    {15, "DBTWOKEYVALUES", false},   {16, "DBSMARTS", false},          {17, "PLXONEKEYLINK", false},
    {18, "PLXTWOKEYSLINKS", false},  {19, "PLXLINKS", false},          {21, "MONWIZFILESELECT", true},
    {22, "MONWIZPAGESELECT", false}, {23, "MONWIZPLEXACREATE", false}, {24, "DBSELECT", false},
    {25, "MONWIZSHAPES", true},      {26, "MONWIZPAGESMARTS", false},  {27, "MONWIZPAGESMARTLAST", false},
    {28, "MONWIZLAST", false},       {30, "MONWIZDRAWINGSELECT", true}, {31, "MONWIZDRAWINGSELECT", true},
};

// Null for 20, 29 and 32, which have no page, and for unknown states. RunPageLoop deals with those
// three before it looks here.
const PageEdge* FindPage(WORD state) {
    for (const PageEdge& p : kPages)
        if (p.state == state) return &p;
    return nullptr;
}

// One flag for the whole module, not per session. RunPageLoop raises it around pages that pick
// from a drawing and around StartMonitor, so that a run begun meanwhile with arguments ends
// without a page instead of starting a second monitor.
bool g_drawingPick = false;

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

}  // namespace

bool DrawingPickUp() { return g_drawingPick; }
void SetDrawingPick(bool up) { g_drawingPick = up; }

WORD CancelState(const DatabaseSession* s) {
    // Cancel ends a shape task with 20 and a drawing task with 32.
    return s->shapeTask ? kStateShapeTaskDone : kStateDrawingTaskDone;
}

const char* PageDialogName(WORD state) {
    const PageEdge* p = FindPage(state);
    return p ? p->dialog : nullptr;
}

// Each pass shows the page for pageState, and the page changes that state before it closes; a page
// that leaves it unchanged is shown again. The loop ends at 20 or 32, and the caller learns from
// slot->monitoring whether a monitor was started.
void RunPageLoop(DatabaseSession* s, HWND frame, WizardPageRunner runner) {
    while (s->pageState != kStateShapeTaskDone && s->pageState != kStateDrawingTaskDone) {
        s->owner = frame;
        s->statement.SetOwnerWindow(frame);
        s->sources.SetOwnerWindow(frame);
        if (s->pageState == kStateStartMonitor) {
            SessionSlot* slot = nullptr;
            for (int i = 0; i < kSessionSlots && !slot; ++i)
                if (g_slots[i].session == s) slot = &g_slots[i];
            g_drawingPick = true;
            // Once the monitor runs, the ODBC connection stays open for it; it is closed here only
            // when the start fails. Both outcomes end the loop with the same state.
            if (!slot || !StartMonitor(slot)) CloseOdbc(s);
            g_drawingPick = false;
            s->pageState = kStateDrawingTaskDone;
            continue;
        }
        const PageEdge* page = FindPage(s->pageState);
        const WORD before = s->pageState;
        if (page && page->drawingPick) g_drawingPick = true;
        // State 3 gets no owner: a modal dialog disables its owner, and without one the frame
        // stays usable while this page is up.
        const bool shown = page && runner && runner(s, page->dialog, s->pageState == 3 ? 0 : frame);
        g_drawingPick = false;
        if (before == 3) Repaint(frame);
        // A state without a page ends the wizard as Cancel does.
        if (!shown) {
            CloseOdbc(s);
            s->pageState = CancelState(s);
        }
    }
}

// --- the session's services -----------------------------------------------------------------------

int ReadActiveSelection(DatabaseSession* s) {
    // 0 means the window or the selected shape could not be read. 1 also covers an empty selection
    // or another kind of window: document and page names may then be new while the shape's name
    // and masterFlag keep their old values.
    std::string name;
    if (s->app.ActiveDocument(&s->docA) && s->docA.FullName(&name, 255)) s->document = name;
    if (s->app.ActivePage(&s->page) && s->page.Name(&name, 31)) s->pageName = name;
    SHORT type = 0, subType = 0, count = 0;
    if (!s->app.ActiveWindow(&s->window) || !s->window.Type(&type)) return 0;
    s->window.SubType(&subType);
    if (type != 1 && type != 2) return 1;
    if (!s->window.Selection(&s->selection) || !s->selection.Count(&count) || count < 1) return 1;
    if (!s->selection.Item(1, &s->shapeA)) return 0;
    // The selection's document replaces the active one, both in the name and in docA, which the
    // page lookup below then searches.
    if (s->selection.Document(&s->docA) && s->docA.FullName(&name, 255)) s->document = name;
    if (type == 1 && (subType == 128 || subType == 160)) {
        if (s->shapeA.Name(&name, 31)) s->shapeName = name;
        if (s->docA.Pages(&s->pages) && s->pages.Item(s->pageName.c_str(), &s->page)) s->page.Index(&s->pageIndex);
        s->masterFlag = false;
    } else {
        if (s->shapeA.Master(&s->masterB) && s->masterB.Name(&name, 31)) s->shapeName = name;
        s->masterFlag = true;
    }
    return 1;
}

void ReadLaunchArguments(DatabaseSession* s, const std::string& arguments) {
    // The page name is behind the fourth blank.
    size_t at = 0;
    int blanks = 0;
    // The loop stops just past the fourth blank: for "a b c d Page 1" at is 8 and the name is
    // "Page 1", its own blank kept. With fewer blanks the name is empty; longer names are cut to
    // 31 characters.
    for (; at < arguments.size() && blanks < 4; ++at)
        if (arguments[at] == ' ') ++blanks;
    s->pageName = blanks == 4 ? arguments.substr(at, 31) : std::string();
    std::string name;
    if (s->app.ActiveDocument(&s->docA) && s->docA.FullName(&name, 255)) s->document = name;
    ReadPageLinkCells(s, s->pageName);
}

namespace {
// The extension of a file name (its text from the last "." after the last
// separator), upper-cased; empty when it has none.
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder: in "C:\my.dir\file" the dot is at 5 and
    // the separator at 9, so there is no extension. Otherwise the result keeps its dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot);
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}
// Whether the extension is the kind's (".PX?" takes any of the three).
bool ExtensionFits(const std::string& extension, const std::string& wanted) {
    if (extension.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] != '?' && wanted[i] != extension[i]) return false;
    return true;
}
std::string FirstFolder(const std::string& list) { return list.substr(0, list.find(';')); }
}  // namespace

bool FitsDocumentKind(HMODULE module, const std::string& path, int kind) {
    static const UINT kExtensions[4] = {34100, 34101, 34102, 34103};
    if (kind < 0 || kind > 3) return false;
    const std::string extension = Extension(path);
    return extension.empty() || ExtensionFits(extension, AddonString(module, kExtensions[kind]));
}

int ChooseFile(DatabaseSession* s, HWND owner, int kind, std::string* path) {
    static const UINT kFilters[4] = {206, 207, 208, 205};
    if (kind < 0 || kind > 3) return 0;
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(s->programInstance, module, sizeof module);
    std::string folder = module;
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    std::string list;
    if (kind == 0) s->app.StencilPaths(&list, 1024);
    else if (kind == 2) s->app.TemplatePaths(&list, 1024);
    else s->app.DrawingPaths(&list, 1024);
    folder += FirstFolder(list);
    std::string filter = AddonString(s->module, kFilters[kind]);
    // The dialog expects parts ended by zero characters and an empty part at the end. The resource
    // text must therefore end in "|": that zero and the one c_str adds close the list.
    std::replace(filter.begin(), filter.end(), '|', '\0');
    char file[256] = {};
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrInitialDir = folder.c_str();
    record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Cancel and failure, such as a path too long for the 256 bytes, both answer 0 and leave *path
    // untouched.
    if (!GetOpenFileNameA(&record)) return 0;
    *path = file;
    return 1;
}

int BrowseForFile(DatabaseSession* s, HWND owner, std::string* path, int kind, SHORT openMode) {
    std::string chosen;
    if (!ChooseFile(s, owner, kind, &chosen)) return 0;
    if (owner) Repaint(owner);
    // A file of another kind is not opened.
    if (!FitsDocumentKind(s->module, chosen, kind)) return 0;
    if (!s->app.Documents(&s->documents)) return 0;
    const HCURSOR before = SetCursor(LoadCursorA(0, IDC_WAIT));
    SetCapture(owner);
    const int opened = openMode == 0 ? s->documents.Open(chosen.c_str(), &s->docB)
                                     : s->documents.OpenEx(chosen.c_str(), openMode, &s->docB);
    // Capture and cursor are put back before the result is tested, so a failed open leaves neither
    // behind.
    ReleaseCapture();
    SetCursor(before);
    // Nothing opened answers 0.
    if (!opened) return 0;
    s->docB.Index(&s->documentIndex);
    s->docB.FullName(path, 255);
    return 1;
}

// Only picks a name: unlike BrowseForFile it opens nothing and does not check the extension.
int ChooseTemplate(DatabaseSession* s, HWND owner, std::string* path, int kind) {
    return ChooseFile(s, owner, kind, path);
}

int ShowDatabaseHelp(DatabaseSession* s, UINT topic) {
    const std::string file = AddonString(s->module, 209);
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(s->programInstance, module, sizeof module);
    std::string programFolder = module;
    programFolder = programFolder.substr(0, programFolder.find_last_of("\\/") + 1);
    std::string list;
    s->app.AddonPaths(&list, 1024);
    // from ends at size + 1, which fails the <= test. For "a;b" it goes 0, 2, 4 and the loop
    // stops; an empty list gives one pass, whose empty folder is skipped.
    for (size_t from = 0; from <= list.size();) {
        const size_t end = list.find(';', from);
        std::string folder = list.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? list.size() + 1 : end + 1;
        if (folder.empty()) continue;
        // Only a folder with a drive colon, such as "C:\Help", stands alone; another, such as
        // "Addons", is put behind the program's folder.
        if (!(folder.size() > 1 && folder[1] == ':')) folder = programFolder + folder;
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
        const std::string path = folder + file;
        if (WinHelpA(s->owner, path.c_str(), topic ? HELP_CONTEXT : HELP_CONTENTS, topic)) return 1;
    }
    return 0;
}
