/*
 * Moves a window between the sheets of its document and opens further windows on them, as commands
 * driven by the phase in the action context. Menu items, stepping and the background commands
 * settle on a sheet id, then normally go through SwitchWindowToPage to SwitchWindowPage, which
 * swaps the window's sheet with the one in the undo record, so undo and redo are the same call.
 * The view services also hold a return page per window: a switch clears it, and showing a
 * background sets it again afterwards. Going to a sheet some window already shows activates that
 * window instead.
 */
#include "document/commands/page_navigation.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "document/commands/command_records.h"
#include "document/commands/commands_services.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "document/open/open_services.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

// Added to the local line number in each report. The sum is cast to SHORT, so lines up to 4467 fit
// (28300 + 4467 = 32767).
constexpr SHORT kLine = 28300;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Null until RegisterPageViewServices is called, so each use here tests both the table and the
// function it wants.
const PageViewServices* g_views = nullptr;

constexpr WORD kMasterListId = 8;
constexpr WORD kFormgridWindowKind = 5;
constexpr WORD kIconEditorWindowKind = 6;
// Byte offset in the root block; ShowBackgroundCommand reads one byte there once it has checked
// that the block is long enough.
constexpr DWORD kRootProtectBackgrounds = 32;
constexpr DWORD kDescribeFlagNewWindow = 0x4;
constexpr DWORD kDescribeFlagRecorded = 0x8;

// Takes the pointer by reference and nulls it, so releasing a null or already released reference
// does nothing.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The state word sits at byte 6 of the enable phase's record. A null parameter is ignored, so
// callers need not test it.
void SetState(void* parameter, WORD state) {
    if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
}

// Null when the action has no command window; callers have to test the result before using the
// window.
DocWindowRecord* WindowOf(ActionContext* c) { return c->commandWindow ? GetDocWindowRecord(c->commandWindow) : nullptr; }

// Without the shell services the window kind is unknown and the answer is false, which leaves the
// commands that depend on it disabled.
bool IsDrawingView(DocWindowRecord* w) {
    const DocumentShellServices* s = DocumentShell();
    return w && s && s->GetWindowKind && s->GetWindowKind(w->window) == kDrawingViewKind;
}

bool ShowsPage(DocWindowRecord* w) { return w && w->sheet && w->sheet->type == kPageType; }
bool ShowsMaster(DocWindowRecord* w) { return w && w->sheet && w->sheet->type == kMasterType; }

// 0xFFFF stands for no return page, and is also the answer when the view service is missing.
WORD ReturnPage(DocWindowRecord* w) {
    return g_views && g_views->GetReturnPage ? g_views->GetReturnPage(w->window) : 0xFFFF;
}
void RememberReturnPage(DocWindowRecord* w, WORD id) {
    if (g_views && g_views->SetReturnPage) g_views->SetReturnPage(w->window, id);
}

// The entries of a sheet table of the document's pages, in page order.
std::vector<SheetTableEntry> SortedPages(DocumentRecord* d) {
    // A missing document or root, or a table that cannot be built, gives an empty list, which
    // callers treat like a document without pages.
    std::vector<SheetTableEntry> entries;
    BlockRef* table = nullptr;
    if (!d || !d->root || BuildSheetTable(d->root, &table, false)) return entries;
    WORD count = 0;
    std::memcpy(&count, table->address, 2);
    // The stored count is capped by the entries that fit in the block: a count of 12 in a block
    // with room for 10 yields 10, so the copy stays inside the table.
    const DWORD room = (table->size - sizeof(SheetTableHeader)) / sizeof(SheetTableEntry);
    entries.resize(count < room ? count : room);
    if (!entries.empty())
        std::memcpy(entries.data(), table->address + sizeof(SheetTableHeader), entries.size() * sizeof(SheetTableEntry));
    // Only after the copy, since the entries are read straight from the table's memory.
    Release(table);
    return entries;
}

// Tests existence by opening the page and dropping it again. A failed open is an ordinary answer
// here, so the error trace is cleared rather than left for a later report.
bool PageExists(DocumentRecord* d, WORD id) {
    BlockRef* page = nullptr;
    bool found = id != 0xFFFF && OpenDocumentObject(d, kPartPage, id, &page) == 0;
    Release(page);
    ClearErrorTrace();
    return found;
}

ErrorCode OpenWindow(DocumentRecord* d, const GoToPageParams* p, HWND* out) {
    const OpenDocumentServices* open = OpenServices();
    if (!open || !open->OpenViewWindow) return Fail(kErrNoSuchOperation, __LINE__);
    DWORD options = 0;
    std::memcpy(&options, p->windowOptions, 4);
    // Only stencil views can ask for a separate frame; other view types pass false whatever the
    // mode.
    const bool separate = p->viewType == kViewStencil && open->IsSeparateFrameMode && open->IsSeparateFrameMode();
    return open->OpenViewWindow(d, p->viewType, separate, p->sheetType, p->sheetId, p->viewKind, options, p->openOption,
                                out);
}

// The undo record of a page switch, made by phase 1.
PageSwitchRecord* SwitchRecord(ActionContext* c, bool make) {
    return reinterpret_cast<PageSwitchRecord*>(CommandUndoRecord(c, sizeof(PageSwitchRecord), make));
}

// Serves undo and redo alike: SwitchWindowPage leaves the sheet it replaced in the record, so each
// call reverses the one before.
WORD SwitchBack(ActionContext* c) {
    DocWindowRecord* w = WindowOf(c);
    PageSwitchRecord* r = SwitchRecord(c, false);
    if (!w || !r) return Fail(kErrNullRef, __LINE__);
    return SwitchWindowPage(w, r);
}

}  // namespace

void RegisterPageViewServices(const PageViewServices* services) { g_views = services; }
PLEXA_SERVICE_TABLE(PageViewServices, g_views);
const PageViewServices* PageViews() { return g_views; }

// Shows the record's sheet and puts the former one in the record. With page 4 shown and a record
// of {7, 0}, the window ends on 7 and the record holds {4, 0}; a second call goes back. On an
// error the record keeps its target. The sheet is looked up under the parent of the current one,
// so it must belong to the same list.
ErrorCode SwitchWindowPage(DocWindowRecord* window, PageSwitchRecord* record) {
    if (!window || !record || !window->sheet || !window->sheet->parent) return Fail(kErrNullRef, __LINE__);
    BlockRef* opened = nullptr;
    ErrorCode err = OpenBlockById(window->sheet->parent, &opened, record->sheetId, 0);
    if (err) return Fail(err, __LINE__);
    // Taken before the switch, because SetWindowSheet changes the window fields it reads.
    const PageSwitchRecord previous{window->sheet->id, window->viewKind};
    err = g_views && g_views->ShowSheet ? g_views->ShowSheet(window->window, opened, record->viewKind)
                                        : Fail(kErrNoSuchOperation, __LINE__);
    if (!err) err = SetWindowSheet(window, &opened, record->viewKind);
    // Runs on success and failure alike, and drops whatever reference is still in opened.
    Release(opened);
    if (err) return err;
    *record = previous;
    return 0;
}

ErrorCode SwitchWindowToPage(ActionContext* context, WORD sheetId, WORD viewKind) {
    DocWindowRecord* w = WindowOf(context);
    if (!w) return Fail(kErrNullRef, __LINE__);
    PageSwitchRecord local{sheetId, viewKind};
    PageSwitchRecord* r = SwitchRecord(context, true);
    // With no undo record to be had, the switch still runs on a local one.
    if (!r) r = &local;
    *r = {sheetId, viewKind};
    ErrorCode err = SwitchWindowPage(w, r);
    // A plain switch forgets the return page, so ShowBackgroundCommand has to store its own after
    // this call, not before.
    if (!err) RememberReturnPage(w, 0xFFFF);
    return err;
}

// Answers 0xFFFF when there is nowhere to go: the shown page is not listed or is a background, or
// the target is out of range, a background or the shown page itself. For pages 5, 2 and background
// 9, from page 2 the previous is 5, while next and last both give 0xFFFF.
WORD FindPageTarget(DocumentRecord* document, WORD shownPage, WORD command) {
    std::vector<SheetTableEntry> pages = SortedPages(document);
    size_t at = pages.size();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].id == shownPage) at = i;
    if (at == pages.size() || pages[at].order == kBackgroundPage) return 0xFFFF;
    // Includes the range check, so an index of pages.size() serves as "no target" below.
    auto foreground = [&](size_t i) { return i < pages.size() && pages[i].order != kBackgroundPage; };
    size_t target = pages.size();
    switch (command) {
        // The test keeps the unsigned index from wrapping below zero on the first page.
        case kCmdPreviousPage: target = at > 0 ? at - 1 : pages.size(); break;
        case kCmdNextPage: target = at + 1; break;
        case kCmdFirstPage: target = 0; break;
        case kCmdLastPage:
            // Scans for the last foreground entry, since background pages may stand at the end of
            // the list.
            for (size_t i = 0; i < pages.size(); ++i)
                if (foreground(i)) target = i;
            break;
        default: break;
    }
    if (!foreground(target) || pages[target].id == shownPage) return 0xFFFF;
    return pages[target].id;
}

// The caller's array must hold kListedPages items. more is set only when a further page exists, so
// a document with exactly kListedPages pages leaves it false.
ErrorCode BuildPageMenuItems(DocumentRecord* document, WORD shownPage, PageMenuItem* items, int* count, bool* more) {
    *count = 0;
    *more = false;
    std::vector<SheetTableEntry> pages = SortedPages(document);
    for (const SheetTableEntry& e : pages) {
        if (*count == kListedPages) {
            *more = true;
            break;
        }
        PageMenuItem& item = items[(*count)++];
        // GoToPageCommand subtracts kFirstPageItem again to get the page id back.
        item.id = static_cast<WORD>(kFirstPageItem + e.id);
        // One byte longer than the stored name and zeroed, so a name that fills its field still
        // ends in a terminator.
        char name[sizeof e.name + 1] = {};
        std::memcpy(name, e.name, sizeof e.name);
        // The third page, named Plan, becomes "&3 Plan"; the ampersand makes the digit the menu's
        // access key. Longer texts are cut to the item's size.
        std::snprintf(item.text, sizeof item.text, "&%d %s", *count, name);
        item.checked = e.id == shownPage;
    }
    return 0;
}

// Looks for a window that already shows the master list in view kind 0 and activates it; a stencil
// window is opened only when none is found. Either way the window's handle goes back to the
// caller.
WORD ShowMastersCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase != kPhaseDo) return 0;
    DocumentRecord* d = context->document;
    if (!d) return Fail(kErrNullRef, __LINE__);
    HWND found = 0;
    for (DocWindowRecord* w = FirstWindowOfDocument(d); w && !found; w = NextWindowOfDocument(w))
        if (w->sheet && w->sheet->type == kMasterListType && w->viewKind == 0) found = w->window;
    const OpenDocumentServices* open = OpenServices();
    ErrorCode err = 0;
    if (found) {
        if (open && open->ActivateViewWindow) open->ActivateViewWindow(found);
    } else {
        GoToPageParams p{};
        p.viewType = kViewStencil;
        p.sheetType = kMasterListType;
        p.sheetId = kMasterListId;
        err = OpenWindow(d, &p, &found);
    }
    // The 6-byte record: its size and the window.
    if (!err && parameter) std::memcpy(static_cast<BYTE*>(parameter) + 2, &found, 4);
    return err;
}

WORD NewWindowCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        // Another window on the document changes nothing in it: no undo step.
        if (auto* p = static_cast<CommandProperties*>(parameter)) {
            p->parameterSize = sizeof(GoToPageParams);
            p->flags = (p->flags | kPropNoUndo) & ~(kPropRecorded | kPropRepeatable);
        }
        return 0;
    }
    if (context->phase == kPhaseEnable) {
        const DocumentCommandServices* c = DocumentCommands();
        // Disabled while something is edited in place.
        SetState(parameter, c && c->IsEditingInPlace && c->IsEditingInPlace() ? 0 : kStateEnabled);
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    DocWindowRecord* w = WindowOf(context);
    if (!w || !w->sheet || !context->document) return Fail(kErrNullRef, __LINE__);
    const DocumentShellServices* s = DocumentShell();
    const WORD kind = s && s->GetWindowKind ? s->GetWindowKind(w->window) : 0;
    GoToPageParams p{};
    p.size = sizeof p;
    // The window kind is asked first and the sheet type only after it, so a formgrid or icon
    // editor window gets another of its own kind whatever sheet it shows.
    p.viewType = kind == kFormgridWindowKind      ? kViewFormgrid
                 : kind == kIconEditorWindowKind  ? kViewIconEditor
                 : w->sheet->type == kMasterListType ? kViewStencil
                                                     : kViewDrawing;
    p.sheetType = w->sheet->type;
    p.sheetId = w->sheet->id;
    p.viewKind = w->viewKind;
    HWND opened = 0;
    ErrorCode err = OpenWindow(context->document, &p, &opened);
    auto* out = static_cast<GoToPageParams*>(parameter);
    // The record is optional, and is filled only when its own size field says it can hold all of
    // it.
    if (!err && out && out->size >= sizeof *out) {
        p.window = opened;
        *out = p;
    }
    return err;
}

// Works from two sources: a page item in the menu builds its own record from the command id, while
// kCmdGoToPage needs one from the caller. The record's newWindow and activated fields tell undo
// and redo what the do phase did.
WORD GoToPageCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    const WORD id = context->commandId;
    const bool item = id >= kFirstPageItem && id <= kMorePagesItem;
    DocWindowRecord* w = WindowOf(context);
    if (context->phase == kPhaseDescribe) {
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->parameterSize = sizeof(GoToPageParams);
            p->flags = (p->flags | kDescribeFlagNewWindow) & ~kDescribeFlagRecorded;
        }
        return 0;
    }
    if (context->phase == kPhaseEnable) {
        if (item) {
            // The sum is made in int, so a high page id does not wrap round to match another item.
            const bool shown = ShowsPage(w) && w->sheet->id + kFirstPageItem == id;
            SetState(parameter, static_cast<WORD>(kStateEnabled | (shown ? kStateChecked : 0)));
            return 0;
        }
        if (ShowsMaster(w)) {
            SetState(parameter, 0);
            return 0;
        }
        DocumentRecord* d = context->document;
        if (!d || !parameter) return 0;
        PageMenuItem items[kListedPages];
        int count = 0;
        bool more = false;
        // The page items are rebuilt each time the menu entry is enabled, so they follow pages
        // added, renamed or removed since.
        BuildPageMenuItems(d, ShowsPage(w) ? w->sheet->id : 0xFFFF, items, &count, &more);
        const auto* state = static_cast<const PhaseStateRecord*>(parameter);
        if (g_views && g_views->ReplacePageItems) g_views->ReplacePageItems(state->menu, state->position, items, count);
        char text[64];
        if (LoadResString(0, more ? kIdsMorePages : kIdsPageItem, text, sizeof text) > 0) {
            if (const DocumentCommandServices* c = DocumentCommands(); c && c->SetItemText) {
                c->SetItemText(parameter, text);
                // Set only once the text is in place, because this state also reports the entry as
                // filled in.
                SetState(parameter, kStateMenuSet | kStateEnabled);
            }
        }
        return 0;
    }
    if (context->phase == kPhaseUndo || context->phase == kPhaseRedo) {
        auto* p = static_cast<GoToPageParams*>(parameter);
        if (p && p->newWindow) {
            if (context->phase == kPhaseUndo) return p->window ? CloseWindowByHandle(p->window, kCloseDiscard) : 0;
            HWND opened = 0;
            ErrorCode err = OpenWindow(context->document, p, &opened);
            // The reopened window has a new handle, which the next undo needs to close it.
            if (!err) p->window = opened;
            return err;
        }
        // Activating an existing window switched no page, so there is nothing to swap back.
        if (p && p->activated) return 0;
        return SwitchBack(context);
    }
    if (context->phase != kPhaseDo) return 0;
    GoToPageParams built{};
    auto* p = static_cast<GoToPageParams*>(parameter);
    if (item) {
        built.size = sizeof built;
        built.viewType = kViewDrawing;
        built.sheetType = kPageType;
        built.sheetId = static_cast<WORD>(id - kFirstPageItem);
        // The last id of the range is no page; it hands over to the page dialog.
        if (id == kMorePagesItem) return RunCommand(context->commandWindow, kCmdPageDialog, &built);
        p = &built;
    }
    if (!p || p->size < sizeof *p) return Fail(kErrNullPointer, __LINE__);
    DocumentRecord* d = context->document;
    if (!d) return Fail(kErrNullRef, __LINE__);
    if (p->newWindow) {
        HWND opened = 0;
        ErrorCode err = OpenWindow(d, p, &opened);
        if (!err) p->window = opened;
        return err;
    }
    // Sheet type, id and view kind must all match, so a page open in another view kind does not
    // count as already shown.
    for (DocWindowRecord* r = FirstWindowOfDocument(d); r; r = NextWindowOfDocument(r))
        if (r->sheet && r->sheet->type == p->sheetType && r->sheet->id == p->sheetId && r->viewKind == p->viewKind) {
            if (const OpenDocumentServices* open = OpenServices(); open && open->ActivateViewWindow)
                open->ActivateViewWindow(r->window);
            p->activated = 1;
            return 0;
        }
    if (w && w->sheet && w->sheet->type == kMasterListType) {
        HWND opened = 0;
        ErrorCode err = OpenWindow(d, p, &opened);
        if (!err) {
            p->window = opened;
            // A master list window is not turned into a page window; a new one opens, and marking
            // the record makes undo close it.
            p->newWindow = 1;
        }
        return err;
    }
    return SwitchWindowToPage(context, p->sheetId, p->viewKind);
}

WORD StepPageCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    DocWindowRecord* w = WindowOf(context);
    // Shared by the enable and do phases, so the item is enabled under the same conditions that
    // let the command run.
    auto target = [&]() -> WORD {
        if (!IsDrawingView(w) || !ShowsPage(w)) return 0xFFFF;
        if (g_views && g_views->IsEmbeddedNotOpen && g_views->IsEmbeddedNotOpen()) return 0xFFFF;
        return FindPageTarget(context->document, w->sheet->id, context->commandId);
    };
    switch (context->phase) {
        case kPhaseEnable: SetState(parameter, target() != 0xFFFF ? kStateEnabled : 0); return 0;
        case kPhaseDo: {
            WORD id = target();
            if (id == 0xFFFF) {
                // Having no page to step to is not an error: the command succeeds and reports that
                // nothing was done.
                context->resultFlags |= kResultNothingDone;
                return 0;
            }
            return SwitchWindowToPage(context, id, 0);
        }
        case kPhaseUndo:
        case kPhaseRedo: return SwitchBack(context);
        default: return 0;
    }
}

WORD ShowBackgroundCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    DocWindowRecord* w = WindowOf(context);
    switch (context->phase) {
        case kPhaseEnable: {
            DocumentRecord* d = context->document;
            // A root block too short to hold the byte counts as unprotected.
            const bool protectedBackgrounds =
                d && d->root && d->root->size > kRootProtectBackgrounds && d->root->address[kRootProtectBackgrounds];
            // The order matters: ShowsPage rules out a missing window or sheet before w is
            // dereferenced.
            const bool on = IsDrawingView(w) && ShowsPage(w) && w->viewKind == 0 && BackgroundPageOf(w->sheet) != 0xFFFF &&
                            !protectedBackgrounds;
            SetState(parameter, on ? kStateEnabled : 0);
            return 0;
        }
        case kPhaseDo: {
            if (ShowsMaster(w)) return Fail(kErrShowsMaster, __LINE__);
            if (!ShowsPage(w)) return Fail(kErrNullRef, __LINE__);
            const WORD background = BackgroundPageOf(w->sheet);
            if (background == 0xFFFF) {
                context->resultFlags |= kResultNothingDone;
                return 0;
            }
            // Read before the switch, which clears the return page and changes w->sheet. From a
            // background the earlier return page is kept: going from page 3 to its background 7
            // and on to 7's background 9 still returns to 3.
            const WORD back = w->sheet->index == kNoIndex ? ReturnPage(w) : w->sheet->id;
            ErrorCode err = SwitchWindowToPage(context, background, 0);
            if (!err) RememberReturnPage(w, back);
            return err;
        }
        case kPhaseUndo:
        case kPhaseRedo: return SwitchBack(context);
        default: return 0;
    }
}

WORD BackToForegroundCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    DocWindowRecord* w = WindowOf(context);
    switch (context->phase) {
        case kPhaseEnable: {
            const bool on = IsDrawingView(w) && ShowsPage(w) && w->viewKind == 0 &&
                            PageExists(context->document, ReturnPage(w));
            SetState(parameter, on ? kStateEnabled : 0);
            return 0;
        }
        case kPhaseDo: {
            if (ShowsMaster(w)) return Fail(kErrShowsMaster, __LINE__);
            if (!w) return Fail(kErrNullRef, __LINE__);
            const WORD back = ReturnPage(w);
            if (back == 0xFFFF) {
                context->resultFlags |= kResultNothingDone;
                return 0;
            }
            // A successful switch clears the return page, so the command stays disabled until a
            // background is shown again.
            return SwitchWindowToPage(context, back, 0);
        }
        case kPhaseUndo:
        case kPhaseRedo: return SwitchBack(context);
        default: return 0;
    }
}

void RegisterPageNavigationCommands() {
    // StepPageCommand serves four ids and tells them apart by the context's commandId. The table
    // is static, so it outlives this call.
    static const CommandTableRecord kRecords[] = {
        {kCmdShowMasters, &ShowMastersCommand},       {kCmdNewWindow, &NewWindowCommand},
        {kCmdGoToPage, &GoToPageCommand},             {kCmdPreviousPage, &StepPageCommand},
        {kCmdNextPage, &StepPageCommand},             {kCmdFirstPage, &StepPageCommand},
        {kCmdLastPage, &StepPageCommand},             {kCmdShowBackground, &ShowBackgroundCommand},
        {kCmdBackToForeground, &BackToForegroundCommand},
    };
    RegisterCommandTable(kRecords, static_cast<int>(sizeof kRecords / sizeof kRecords[0]));
}
