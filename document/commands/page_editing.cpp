/*
 * Carries out the commands that insert, delete, reorder and resize pages and change their
 * properties. Each command is one function that branches on the phase: describe, enable and
 * operand phases answer questions, while do, redo and undo change the document. Delete and reorder
 * work on the sheet table the page dialog left in the undo block; TableHold loads it and writes it
 * back, so that undo finds what do noted there. Insert and resize keep a small record of their own
 * in the undo unit. Cells, events and units go through g_editing, which may be null or partly
 * filled, so its slots are tested before use.
 */
#include "document/commands/page_editing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "document/commands/command_records.h"
#include "document/commands/page_navigation.h"
#include "document/document_services.h"
#include "document/document_table.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "document/documents/owned_texts.h"
#include "document/documents/pages.h"
#include "document/documents/summary_services.h"
#include "document/open/open_services.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/actions/undo.h"

namespace {

// Added to the source line in Fail; a SHORT ends at 32767, which leaves 4267 lines above this
// base.
constexpr SHORT kLine = 28500;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const PageEditingServices* g_editing = nullptr;

constexpr DWORD kRootProtectBackgrounds = 32;
constexpr WORD kDeleteRecordBytes = 12;
constexpr DWORD kDescribeFlagRecorded = 0x8;
constexpr BYTE kUnitInteger = 98;
constexpr int kBackgroundChainLimit = 1000;

// Rolls the unit back to the mark through the shell's log replay.
ErrorCode RollBack(UndoUnit* unit, int mark) {
    // A shell without log replay is reported as an error, so a caller cannot take it for a
    // finished rollback.
    const DocumentShellServices* s = DocumentShell();
    return s && s->UndoToMark ? s->UndoToMark(unit, mark) : Fail(kErrNoSuchOperation, __LINE__);
}

// The same for changes that include the page's own cells, whose entries are
// replayed on a cursor of the page.
ErrorCode RollBackOnPage(UndoUnit* unit, int mark, BlockRef* page) {
    // Without a page, or with a page that has no handle, the plain rollback is used. A null unit
    // has nothing to replay and answers 0.
    const ObjectHandle object = page ? HandleOfObject(page) : 0;
    if (!object) return RollBack(unit, mark);
    return unit ? UndoToMark(unit, mark, object, nullptr) : 0;
}

// Sets the caller's variable to null, so that a second release of it does nothing; a null
// reference may be passed in.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// What a delete keeps in the reserved part of its table's header.
#pragma pack(push, 1)
struct DeleteState {
    // The page the window moves to because its own page is deleted; 0xFFFF when no switch is
    // needed.
    WORD pageToShow;
    // Where UndoDelete takes the window back to; 0xFFFF when the window showed no page.
    WORD shownBefore;
    DWORD renumber;  // the dialog's "Update Page Names" choice
    int32_t mark;    // the undo unit's mark before the first page went
};
#pragma pack(pop)
// State() lays DeleteState over the header's reserved bytes, so the sizes must agree: packed, the
// fields take 2 + 2 + 4 + 4 = 12 bytes. A field added or widened stops the build here and does not
// spill into what follows the header.
static_assert(sizeof(DeleteState) == sizeof(SheetTableHeader::reserved));
static_assert(offsetof(SheetTableHeader, reserved) + offsetof(DeleteState, renumber) == kSheetTableRenumberOffset);

// The sheet table the page dialog left in the command's undo block, as a
// block of its own while a phase runs; Store() puts it back.
struct TableHold {
    std::vector<BYTE>* bytes = nullptr;
    // Owned by the hold and released by its destructor, whichever way the command returns.
    BlockRef* table = nullptr;
    ~TableHold() { Release(table); }
    // False when the undo block is missing or shorter than a header, or when the table cannot be
    // made. The accessors below may be used only after this has returned true.
    bool Load(ActionContext* c) {
        bytes = CommandUndoBlock(c, false);
        if (!bytes || bytes->size() < sizeof(SheetTableHeader)) return false;
        if (CreateBlock(nullptr, &table, kSheetTableType, kNoId, kNoIndex) ||
            ResizeBlock(table, static_cast<DWORD>(bytes->size())))
            return false;
        std::memcpy(table->address, bytes->data(), bytes->size());
        // The loops of the commands run up to count, so it is cut to the whole entries the block
        // can hold: a count of 5 with room for 3 becomes 3.
        const DWORD room = (table->size - sizeof(SheetTableHeader)) / sizeof(SheetTableEntry);
        if (Header()->count > room) Header()->count = static_cast<WORD>(room);
        return true;
    }
    // The unit's entries may have moved since Load (the pages went into it).
    void Store(ActionContext* c) {
        bytes = CommandUndoBlock(c, false);
        // The sizes have to agree, so that a block of another length is not written past its end.
        if (bytes && table && bytes->size() == table->size) std::memcpy(bytes->data(), table->address, bytes->size());
    }
    // The three accessors point into the table's memory, so what they return is good only while
    // the table is held and keeps its address.
    SheetTableHeader* Header() { return reinterpret_cast<SheetTableHeader*>(table->address); }
    SheetTableEntry* Entries() { return reinterpret_cast<SheetTableEntry*>(table->address + sizeof(SheetTableHeader)); }
    DeleteState* State() { return reinterpret_cast<DeleteState*>(Header()->reserved); }
};

DocWindowRecord* WindowOf(ActionContext* c) { return c->commandWindow ? GetDocWindowRecord(c->commandWindow) : nullptr; }
bool ShowsPage(DocWindowRecord* w) { return w && w->sheet && w->sheet->type == kPageType; }

// The caller owns the reference and has to release it. A page that cannot be opened gives null
// with the trace cleared, because the callers decide for themselves whether that is an error.
BlockRef* OpenPage(DocumentRecord* d, WORD id) {
    BlockRef* page = nullptr;
    if (OpenDocumentObject(d, kPartPage, id, &page)) {
        ClearErrorTrace();
        return nullptr;
    }
    return page;
}

// The document's texts that show its pages (the flagged sheets' TheText) are
// run again after a change of its pages.
void RunSheetEvents(DocumentRecord* d) {
    FireDocumentSheetEvents(d, kSheetEvents);
    ClearErrorTrace();
}

void FirePageEvent(BlockRef* sheet, WORD event) {
    if (g_editing && g_editing->FirePageEvent && sheet) g_editing->FirePageEvent(sheet, event);
}

void NotifyPage(BlockRef* page) {
    if (const DocumentSheetServices* s = DocumentSheets(); s && s->NotifyChange)
        s->NotifyChange(kNoticePageResized, page, page->type, page->id, 0);
}

// The text of a two-name message, shown as an exclamation box.
void ShowTwoNames(UINT id, const char* first, const char* second) {
    char format[300];
    if (!g_editing || !g_editing->ShowExclamation || LoadResString(0, id, format, sizeof format) <= 0) return;
    std::string text;
    int arg = 0;
    for (const char* c = format; *c; ++c) {
        // The first two "%s" are filled in order and all other text is copied as it stands, so "%s
        // uses %s" with A and B gives "A uses B". The resource text is not used as a printf
        // format, so a stray % in it cannot read a missing argument.
        if (c[0] == '%' && c[1] == 's' && arg < 2) {
            text += arg++ ? second : first;
            ++c;
        } else {
            text += *c;
        }
    }
    g_editing->ShowExclamation(text.c_str());
}

std::string NameOf(BlockRef* page) {
    char name[64] = {};
    GetObjectName(page, name, sizeof name);
    ClearErrorTrace();
    return name;
}

// Phase 9 of the page commands: enabled in a drawing view that shows a page.
WORD EnableInPageView(DocWindowRecord* w, void* parameter) {
    const DocumentShellServices* s = DocumentShell();
    const bool drawing = w && s && s->GetWindowKind && s->GetWindowKind(w->window) == kDrawingViewKind;
    if (parameter) {
        WORD state = drawing && ShowsPage(w) ? kStateEnabled : 0;
        std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
    }
    return 0;
}

// False for a missing window as well as for a failed switch, so callers need no test of their own.
bool SwitchTo(DocWindowRecord* w, WORD id) {
    PageSwitchRecord r{id, 0};
    return w && SwitchWindowPage(w, &r) == 0;
}

// Runs in the undo phase and also after a DoDelete that failed, so the table may describe a delete
// that stopped part-way. Entries whose page stayed have been deselected, and 0xFFFF marks a switch
// or a new page that did not happen.
ErrorCode UndoDelete(ActionContext* c, TableHold* t) {
    DocumentRecord* d = c->document;
    SheetTableHeader* h = t->Header();
    DeleteState* s = t->State();
    // The names are restored first because renumbering them was the last step of DoDelete; then
    // the log brings the pages back.
    RestorePageNames(d, t->table);
    ErrorCode err = RollBack(c->undoUnit, s->mark);
    const DocumentSheetServices* sheets = DocumentSheets();
    for (WORD i = 0; i < h->count; ++i) {
        SheetTableEntry& e = t->Entries()[i];
        if (!e.selected) continue;
        if (BlockRef* page = OpenPage(d, e.id)) {
            char name[sizeof e.name + 1] = {};
            // The entry's name may fill its array without a terminator, so it is copied into a
            // zeroed buffer one byte longer.
            std::memcpy(name, e.name, sizeof e.name);
            // DoDelete took the name out through a call that has no undo unit, so it is stored
            // again here from the entry.
            if (sheets && sheets->StoreSheetName) sheets->StoreSheetName(page, name);
            Release(page);
        }
    }
    // The window leaves the created page before that page is deleted below.
    if (s->pageToShow != 0xFFFF && s->shownBefore != 0xFFFF) SwitchTo(WindowOf(c), s->shownBefore);
    if (h->createdPage != 0xFFFF) {
        if (BlockRef* page = OpenPage(d, h->createdPage)) {
            if (sheets && sheets->RemoveNameOfSheet) sheets->RemoveNameOfSheet(page);
            DeletePageBlock(page);
            Release(page);
        }
        // Store writes this back to the undo block, so a later pass does not try to delete the
        // page again.
        h->createdPage = 0xFFFF;
    }
    RunSheetEvents(d);
    return err;
}

ErrorCode DoDelete(ActionContext* c, TableHold* t) {
    DocumentRecord* d = c->document;
    DocWindowRecord* w = WindowOf(c);
    SheetTableHeader* h = t->Header();
    SheetTableEntry* entries = t->Entries();
    DeleteState* s = t->State();
    const DocumentShellServices* shell = DocumentShell();
    const DocumentSheetServices* sheets = DocumentSheets();
    if (!shell || !shell->DeleteBlockWithUndo) return Fail(kErrNoSuchOperation, __LINE__);
    s->mark = GetUndoMark(c->undoUnit);
    s->pageToShow = 0xFFFF;
    s->shownBefore = ShowsPage(w) ? w->sheet->id : 0xFFFF;
    h->createdPage = 0xFFFF;
    if (ShowsPage(w)) {
        const bool protectedBackgrounds = d->root->address[kRootProtectBackgrounds] != 0;
        bool shownGoes = false;
        for (WORD i = 0; i < h->count; ++i) {
            if (entries[i].id == w->sheet->id && entries[i].selected) shownGoes = true;
            // The first entry that stays is the candidate; background pages are passed over while
            // backgrounds are protected. With entries 1, 2 and 3, where 1 is selected and on show,
            // the window goes to page 2.
            if (s->pageToShow == 0xFFFF && !entries[i].selected &&
                (entries[i].order != kBackgroundPage || !protectedBackgrounds))
                s->pageToShow = entries[i].id;
        }
        if (shownGoes) {
            if (s->pageToShow == 0xFFFF) {
                // No page would remain: a new one with the next default name.
                BlockRef* made = nullptr;
                ErrorCode err = AddPage(d, &made, kAppendPage, nullptr);
                if (err) return err;
                // Noted as soon as the page exists, so that UndoDelete can remove it even if the
                // switch below fails.
                h->createdPage = made->id;
                std::string name = NameOf(made);
                std::strncpy(h->createdName, name.c_str(), sizeof h->createdName - 1);
                s->pageToShow = made->id;
                FirePageEvent(made, kEventPageAdded);
                Release(made);
            }
            // Takes the command's window off the page before CloseWindowsShowing is called for it
            // further down.
            if (!SwitchTo(w, s->pageToShow)) return Fail(kErrNoPageToShow, __LINE__);
        } else {
            // The page on show stays, so the candidate is dropped; this also tells UndoDelete that
            // there is no switch to take back.
            s->pageToShow = 0xFFFF;
        }
    }
    ErrorCode err = 0;
    for (WORD i = 0; i < h->count && !err; ++i) {
        SheetTableEntry& e = entries[i];
        if (!e.selected) continue;
        BlockRef* page = OpenPage(d, e.id);
        if (!page) {
            // Deselected, so that UndoDelete does not handle a page this command did not delete.
            e.selected = 0;
            continue;
        }
        char name[sizeof e.name + 1] = {};
        std::memcpy(name, e.name, sizeof e.name);
        // A page that serves as a background is kept. The user is told which page uses it, and the
        // loop goes on with the other entries without an error.
        if (e.usedAsBackground) {
            BlockRef* user = OpenPage(d, e.firstUser);
            ShowTwoNames(kIdsBackgroundInUse, name, user ? NameOf(user).c_str() : "");
            Release(user);
            Release(page);
            e.selected = 0;
            continue;
        }
        e.order = page->index;
        // What needs the live page comes before DeleteBlockWithUndo: closing its windows, the
        // before-delete event, its OLE objects and the removal of its name.
        CloseWindowsShowing(d, kPageType, e.id, 0, kCloseDiscard);
        FirePageEvent(page, kEventPageBeforeDelete);
        if (const DocumentOleServices* ole = DocumentOle(); ole && ole->CloseSheetObjects)
            ole->CloseSheetObjects(d, e.id, kPageType);
        if (sheets && sheets->RemoveNameOfSheet) sheets->RemoveNameOfSheet(page);
        // The log takes the reference over with the page.
        err = shell->DeleteBlockWithUndo(&page, c->undoUnit);
        Release(page);
        if (err) {
            // The name was already removed, so a page that could not be deleted gets it back.
            if (BlockRef* kept = OpenPage(d, e.id)) {
                if (sheets && sheets->StoreSheetName) sheets->StoreSheetName(kept, name);
                Release(kept);
            }
            e.selected = 0;  // it stays
        }
    }
    // Renumbering comes last and only after all deletes went through, so that it works on the
    // pages that remain.
    if (!err && s->renumber) err = RenumberDefaultPageNames(d, t->table, false);
    if (!err) RunSheetEvents(d);
    return err;
}

// Used in both directions: forward gives the foreground pages their position in the table, back
// gives them the order the entries recorded. Background pages are left out of the count of
// positions.
ErrorCode MoveEntries(DocumentRecord* d, TableHold* t, bool back) {
    SheetTableEntry* entries = t->Entries();
    const WORD count = t->Header()->count;
    std::vector<WORD> foreground;
    for (WORD i = 0; i < count; ++i)
        if (entries[i].order != kBackgroundPage) foreground.push_back(i);
    // Runs from the last position to the first; testing k-- > 0 stops the unsigned counter after
    // 0. A table listing C, A, B with orders 2, 0, 1 sends B to 2, A to 1 and C to 0, and with
    // back set sends B to 1, A to 0 and C to 2.
    for (size_t k = foreground.size(); k-- > 0;) {
        const SheetTableEntry& e = entries[foreground[k]];
        BlockRef* page = OpenPage(d, e.id);
        if (!page) return Fail(kErrNullRef, __LINE__);
        ErrorCode err = MovePage(page, back ? e.order : static_cast<WORD>(k));
        if (!err) NotifyPage(page);
        Release(page);
        if (err) return err;
    }
    return 0;
}

}  // namespace

// The pointer is kept, not a copy, so the table has to outlive its use here.
void RegisterPageEditingServices(const PageEditingServices* services) { g_editing = services; }
PLEXA_SERVICE_TABLE(PageEditingServices, g_editing);
const PageEditingServices* PageEditing() { return g_editing; }

// For unit 98 the first four bytes of the value hold an int32. Read as a double on a little-endian
// machine, with the other bytes 0, the integer 3 would come out as about 1.5e-323, so such a cell
// has to be read through this function.
double PageCellNumber(const PageCellValue& cell) {
    if (cell.unit != kUnitInteger) return cell.value;
    int32_t n;
    std::memcpy(&n, &cell.value, sizeof n);
    return n;
}

void NormalizePageScales(PagePropertiesRecord* record) {
    PageCellValue& page = record->cells[4];
    PageCellValue& drawing = record->cells[5];
    // Two positive scales are left alone. If either is not positive, both are replaced, since one
    // without the other gives no ratio: 0.125 with 0 becomes 1 with 1, in the current units.
    if (page.value > 0 && drawing.value > 0) return;
    page.value = 1.0;
    drawing.value = 1.0;
    if (g_editing && g_editing->CurrentPageUnit) page.unit = g_editing->CurrentPageUnit();
    if (g_editing && g_editing->CurrentDrawingUnit) drawing.unit = g_editing->CurrentDrawingUnit();
    PageCellValue& type = record->cells[7];
    type.unit = kUnitInteger;
    // A double 0 has all its bytes 0, so this is also the integer 0 that unit 98 asks for.
    type.value = 0;
}

// Follows the backgrounds from the candidate and refuses when the walk comes to the page itself.
// If page 7 already has page 5 as its background, 7 is refused for page 5, as the two would then
// refer to each other. The walk ends well at 0xFFFF or at a page that cannot be opened; the step
// limit ends a chain that already runs in a circle without meeting pageId.
bool IsBackgroundAllowed(DocumentRecord* document, WORD pageId, WORD candidate) {
    for (int step = 0; candidate != 0xFFFF; ++step) {
        if (candidate == pageId || step > kBackgroundChainLimit) return false;
        BlockRef* page = OpenPage(document, candidate);
        if (!page) return true;
        candidate = BackgroundPageOf(page);
        Release(page);
    }
    return true;
}

ErrorCode ApplyPageSettings(DocumentRecord* document, BlockRef* page, const PagePropertiesRecord* record) {
    if (!document || !page || !record) return Fail(kErrNullRef, __LINE__);
    char name[sizeof record->name + 1] = {};
    std::memcpy(name, record->name, sizeof record->name);
    // A master takes a name and nothing else from the record; the settings below are for pages.
    if (page->type == kMasterType) return record->nameGiven ? SetMasterName(page, name, false, nullptr) : 0;
    ErrorCode err = record->nameGiven ? SetPageName(page, name) : 0;
    if (err) return err;
    // A page without an index is a background page; giving it one, or taking it away, is the work
    // of SetPageBackground.
    const bool background = page->index == kNoIndex;
    if (background != (record->background != 0)) {
        // A background page another page uses stays one.
        struct Use {
            WORD page;
            WORD user;
        } use{page->id, 0xFFFF};
        // Only the change from background to foreground can leave a user behind, so the search is
        // made for that case alone.
        if (background)
            ForEachDocumentSheet(
                document->root, kAllPages,
                [](void* c, BlockRef* p, int undo) -> ErrorCode {
                    auto* u = static_cast<Use*>(c);
                    // Keeps the first user found, which is enough for the message. The lambda
                    // captures nothing, since it is passed as a plain function pointer, and so
                    // gets its state through the void pointer.
                    if (!undo && u->user == 0xFFFF && BackgroundPageOf(p) == u->page) u->user = p->id;
                    return 0;
                },
                &use);
        // Not treated as an error: the page stays a background, the user is told why, and the
        // choice of its own background page below still applies.
        if (use.user != 0xFFFF) {
            BlockRef* user = OpenPage(document, use.user);
            ShowTwoNames(kIdsBackgroundToForeground, NameOf(page).c_str(), user ? NameOf(user).c_str() : "");
            Release(user);
        } else if ((err = SetPageBackground(page, record->background != 0)) != 0) {
            return err;
        }
    }
    const WORD wanted = record->backgroundPage;
    // An unchanged background is not written, so that the page is not marked dirty for nothing;
    // one that would close a circle is passed over. The size test covers the two bytes written at
    // the start of the block.
    if (wanted != BackgroundPageOf(page) && IsBackgroundAllowed(document, page->id, wanted) && page->address &&
        page->size >= 2) {
        std::memcpy(page->address, &wanted, 2);
        MarkObjectDirty(page);
    }
    return 0;
}

WORD DeletePagesCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    DocWindowRecord* w = WindowOf(context);
    if (context->phase == kPhaseDescribe) {
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->parameterSize = kDeleteRecordBytes;
            p->flags &= ~kDescribeFlagRecorded;
        }
        return 0;
    }
    if (context->phase == kPhaseEnable) return EnableInPageView(w, parameter);
    if (context->phase != kPhaseDo && context->phase != kPhaseRedo && context->phase != kPhaseUndo) return 0;
    if (!context->document || !context->document->root) return Fail(kErrNullRef, __LINE__);
    TableHold t;
    if (!t.Load(context)) return Fail(kErrNullRef, __LINE__);
    ErrorCode err = 0;
    if (context->phase == kPhaseUndo) {
        err = UndoDelete(context, &t);
    } else {
        err = DoDelete(context, &t);
        // The clean-up's own result is not looked at, so that the caller gets the error that
        // stopped the delete.
        if (err) UndoDelete(context, &t);
    }
    // Done after a failure too, so that the undo block holds the mark, the created page and the
    // deselected entries as they now stand.
    t.Store(context);
    return err == kErrPageHeld ? Fail(kErrPageOpenElsewhere, __LINE__) : err;
}

WORD ReorderPagesCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    // Describe and enable are answered by the delete command, so a change to its record size or
    // its enabling rule also changes this one.
    if (context->phase == kPhaseDescribe || context->phase == kPhaseEnable)
        return DeletePagesCommand(context, parameter);
    if (context->phase != kPhaseDo && context->phase != kPhaseRedo && context->phase != kPhaseUndo) return 0;
    DocumentRecord* d = context->document;
    if (!d) return Fail(kErrNullRef, __LINE__);
    TableHold t;
    if (!t.Load(context)) return Fail(kErrNullRef, __LINE__);
    ErrorCode err = 0;
    if (context->phase == kPhaseUndo) {
        // The reverse of the do phase, which moves first and renumbers afterwards.
        RestorePageNames(d, t.table);
        err = MoveEntries(d, &t, true);
    } else {
        err = MoveEntries(d, &t, false);
        if (!err && t.State()->renumber) err = RenumberDefaultPageNames(d, t.table, false);
        if (err) {
            // Some pages may have moved before the failure, so names and order are both put back;
            // err keeps the first error.
            RestorePageNames(d, t.table);
            MoveEntries(d, &t, true);
        }
    }
    RunSheetEvents(d);
    t.Store(context);
    return err;
}

WORD ResizePageCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = sizeof(PageSizeRecord);
        return 0;
    }
    DocWindowRecord* w = WindowOf(context);
    if (context->phase == kPhaseEnable) return 0;
    if (!ShowsPage(w)) return Fail(kErrNullRef, __LINE__);
    // The mark in the undo record is how the undo phase learns where the resize began. Do can go
    // on without the record, but undo cannot.
    auto* mark = reinterpret_cast<int32_t*>(CommandUndoRecord(context, sizeof(int32_t), true));
    if (context->phase == kPhaseUndo) {
        if (!mark) return Fail(kErrNullRef, __LINE__);
        ErrorCode err = RollBackOnPage(context->undoUnit, *mark, w->sheet);
        NotifyPage(w->sheet);
        return err;
    }
    if (context->phase != kPhaseDo && context->phase != kPhaseRedo) return 0;
    const auto* size = static_cast<const PageSizeRecord*>(parameter);
    if (!size) return Fail(kErrNullPointer, __LINE__);
    // Taken before ResizePage, so that the entries it adds lie after the mark.
    if (mark) *mark = GetUndoMark(context->undoUnit);
    return ResizePage(w->sheet, context->undoUnit, size);
}

namespace {

// Paper width and height: the page size times PageScale / DrawingScale.
bool PaperChanged(const PageSizeCells& row, const PagePropertiesRecord& record) {
    auto paper = [](double size, double pageScale, double drawingScale) {
        // A width of 80 with page scale 1 and drawing scale 10 is 80 * 1 / 10 = 8 on paper. A
        // drawing scale of 0 leaves the size as it is, which avoids the division.
        return drawingScale != 0 ? size * pageScale / drawingScale : size;
    };
    const double ps = PageCellNumber(record.cells[4]), ds = PageCellNumber(record.cells[5]);
    const double w = paper(PageCellNumber(record.cells[0]), ps, ds), h = paper(PageCellNumber(record.cells[1]), ps, ds);
    const double w0 = paper(row.pageWidth, row.pageScale, row.drawingScale);
    const double h0 = paper(row.pageHeight, row.pageScale, row.drawingScale);
    // Compared with a small tolerance, because the same paper worked out from other scales can
    // differ in the last bits.
    return std::fabs(w - w0) > 1e-9 || std::fabs(h - h0) > 1e-9;
}

}  // namespace

WORD PagePropertiesCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = sizeof(PagePropertiesRecord);
        return 0;
    }
    // Phase 7: the record of the window's page or master as it is, which the
    // page dialogs edit.
    if (context->phase == kPhaseOperand) {
        auto* record = static_cast<PagePropertiesRecord*>(parameter);
        return record ? FillPagePropertiesRecord(context, record, false) : Fail(kErrNullPointer, __LINE__);
    }
    if (context->phase != kPhaseDo && context->phase != kPhaseRedo && context->phase != kPhaseUndo) return 0;
    DocWindowRecord* w = WindowOf(context);
    DocumentRecord* d = context->document;
    if (!d || !w || !w->sheet) return Fail(kErrNullRef, __LINE__);
    BlockRef* sheet = w->sheet;
    if (context->phase == kPhaseUndo) {
        // The do phase stores no mark for this command, so undo passes 0.
        ErrorCode err = RollBackOnPage(context->undoUnit, 0, sheet);
        NotifyPage(sheet);
        return err;
    }
    const auto* in = static_cast<const PagePropertiesRecord*>(parameter);
    // The record states its own size; a shorter one would let the fields at its end be read past
    // what the caller supplied.
    if (!in || in->size < sizeof *in) return Fail(kErrNullPointer, __LINE__);
    // Tested before the first change, so that a missing slot leaves the page as it was.
    if (!g_editing || !g_editing->AppendPageSettingsUndo || !g_editing->WritePageCells)
        return Fail(kErrNoSuchOperation, __LINE__);
    // The previous settings, for the undo entry.
    PagePropertiesRecord previous{};
    previous.size = sizeof previous;
    previous.nameGiven = 1;
    std::string name = NameOf(sheet);
    std::strncpy(previous.name, name.c_str(), sizeof previous.name - 1);
    previous.background = sheet->type == kPageType && sheet->index == kNoIndex;
    previous.backgroundPage = BackgroundPageOf(sheet);
    const int mark = GetUndoMark(context->undoUnit);
    // Goes in ahead of ApplyPageSettings, since the entry has to describe the page before the
    // change.
    ErrorCode err = g_editing->AppendPageSettingsUndo(context->undoUnit, sheet, &previous);
    if (!err) err = ApplyPageSettings(d, sheet, in);
    // The caller's record is const, so the scales are put right in a copy, and the steps below
    // read the copy.
    PagePropertiesRecord cells = *in;
    NormalizePageScales(&cells);
    // The paper as the row holds it before the cells are written.
    const DocumentSheetServices* sheets = DocumentSheets();
    PageSizeCells before{};
    // A size that cannot be read does not fail the command; it only leaves out the mark for served
    // paper below.
    const bool sizeRead = sheets && sheets->ReadPageSize && sheets->ReadPageSize(sheet, &before) == 0;
    if (!err) err = g_editing->WritePageCells(sheet, &cells, context->undoUnit);
    // Set only for a document with an oleServer whose paper really changed, and only when the root
    // block is long enough to have that byte.
    if (!err && sizeRead && d->oleServer && PaperChanged(before, cells) && d->root &&
        d->root->size > kRootServedPaperChanged)
        d->root->address[kRootServedPaperChanged] = 1;
    if (!err && g_editing->SetCurrentUnits) g_editing->SetCurrentUnits(cells.cells[5].unit, cells.cells[4].unit);
    // The shapes move only when cell 6 holds 1 and there is a shift. The amounts are negated: a
    // shiftX of 2 is passed on as -2.
    if (!err && PageCellNumber(cells.cells[6]) == 1 && (cells.shiftX != 0 || cells.shiftY != 0)) {
        err = sheets && sheets->ShiftPageShapes ? sheets->ShiftPageShapes(sheet, -cells.shiftX, -cells.shiftY, context->undoUnit)
                                                : Fail(kErrNoSuchOperation, __LINE__);
    }
    if (err) {
        // Goes back to the mark taken above and not to 0, so that entries already in the unit
        // before this command stay.
        RollBackOnPage(context->undoUnit, mark, sheet);
        NotifyPage(sheet);
        return err;
    }
    RunSheetEvents(d);
    NotifyPage(sheet);
    FirePageEvent(sheet, sheet->type == kMasterType ? kEventMasterChanged : kEventPageChanged);
    return 0;
}

namespace {

constexpr WORD kNoticePageList = 2126;

// Lies as raw bytes in the command's undo record, so it has to remain plain data without
// constructors or owned memory.
struct InsertState {
    WORD page;         // the page the command added, 0xFFFF none
    WORD shownBefore;  // the page the window showed before
};

void NotifyPageList(DocumentRecord* d) {
    if (const DocumentSheetServices* s = DocumentSheets(); s && s->NotifyChange)
        s->NotifyChange(kNoticePageList, d->root, 0, 0, 0);
}

// Shared by undo and by an insert that failed. A page that is already gone is accepted. The
// deletion is given no undo unit, because redo adds a new page.
void RemoveInsertedPage(DocumentRecord* d, WORD id) {
    BlockRef* page = OpenPage(d, id);
    if (!page) return;
    CloseWindowsShowing(d, kPageType, id, 0, kCloseDiscard);
    if (const DocumentSheetServices* s = DocumentSheets(); s && s->RemoveNameOfSheet) s->RemoveNameOfSheet(page);
    DeletePageBlock(page);
    Release(page);
}

// The new page with the record's settings and cells, as 1340 applies them.
ErrorCode InsertPage(ActionContext* c, DocWindowRecord* w, const InsertPageParams* in, InsertState* state) {
    DocumentRecord* d = c->document;
    // Set before AddPage, so that after a failure there the record says there is no page to
    // remove.
    state->page = 0xFFFF;
    state->shownBefore = ShowsPage(w) ? w->sheet->id : 0xFFFF;
    const PagePropertiesRecord& rec = in->properties;
    char name[sizeof rec.name + 1] = {};
    if (rec.nameGiven) std::memcpy(name, rec.name, sizeof rec.name);
    BlockRef* page = nullptr;
    // An empty name is passed as null, as in DoDelete, where it yields the next default name.
    ErrorCode err = AddPage(d, &page, kAppendPage, name[0] ? name : nullptr);
    if (err) return err;
    state->page = page->id;
    if (rec.background) err = SetPageBackground(page, true);
    PagePropertiesRecord settings = rec;
    settings.nameGiven = 0;  // the page has its name already
    if (!err) err = ApplyPageSettings(d, page, &settings);
    // Runs on the copy just before the cells are written, so the page never receives a scale that
    // is not positive next to one that is.
    NormalizePageScales(&settings);
    if (!err) err = g_editing && g_editing->WritePageCells ? g_editing->WritePageCells(page, &settings, c->undoUnit)
                                                           : Fail(kErrNoSuchOperation, __LINE__);
    // With newWindow the page opens in a window of its own and the command's window stays where it
    // is; otherwise that window is switched to the page.
    if (!err && rec.newWindow) {
        const OpenDocumentServices* open = OpenServices();
        HWND made = 0;
        err = open && open->OpenViewWindow
                  ? open->OpenViewWindow(d, kViewDrawing, false, kPageType, page->id, kDrawingViewKind, 0, 0, &made)
                  : Fail(kErrNoSuchOperation, __LINE__);
    } else if (!err && !SwitchTo(w, page->id)) {
        err = Fail(kErrNoPageToShow, __LINE__);
    }
    if (!err) FirePageEvent(page, kEventPageAdded);
    Release(page);
    if (err) {
        // The window goes back first, because RemoveInsertedPage closes the windows that show the
        // page. The state is then cleared, so that the caller is told no page was made.
        if (state->shownBefore != 0xFFFF) SwitchTo(w, state->shownBefore);
        RemoveInsertedPage(d, state->page);
        state->page = 0xFFFF;
        return err;
    }
    RunSheetEvents(d);
    NotifyPageList(d);
    return 0;
}

}  // namespace

ErrorCode FillPagePropertiesRecord(ActionContext* action, PagePropertiesRecord* record, bool useDefaultName) {
    if (!action || !record) return Fail(kErrNullPointer, __LINE__);
    *record = PagePropertiesRecord{};
    record->size = sizeof *record;
    record->backgroundPage = 0xFFFF;
    record->nameGiven = 1;
    // These cells remain only when the window shows neither a page nor a master; for those two,
    // ReadPageCells fills the array below.
    static const struct {
        BYTE unit;
        double value;
    } kDefaults[8] = {{64, 8}, {64, 8}, {63, 0.125}, {63, 0.125}, {63, 0.25}, {64, 0.25}, {98, 0}, {98, 0}};
    for (int i = 0; i < 8; ++i) record->cells[i] = PageCellValue{1, 0, kDefaults[i].unit, kDefaults[i].value};
    DocWindowRecord* w = WindowOf(action);
    BlockRef* sheet = w ? w->sheet : nullptr;
    char name[64] = {};
    if (sheet && sheet->type == kPageType) {
        // InsertPageCommand asks for the default name, as it describes a page still to be made;
        // PagePropertiesCommand asks for the name the page has.
        if (!useDefaultName) std::strncpy(name, NameOf(sheet).c_str(), sizeof name - 1);
        else if (ErrorCode e = MakeDefaultPageName(sheet, name, sizeof name, false)) return e;
        record->background = sheet->index == kNoIndex;
        record->backgroundPage = BackgroundPageOf(sheet);
    } else if (sheet && sheet->type == kMasterType) {
        GetMasterDisplayName(sheet, name, sizeof name);
        ClearErrorTrace();
    } else {
        LoadResString(0, kIdsDefaultPageName, name, sizeof name);
    }
    // The copy stops one byte short of the field, and the record was zeroed above, so the name is
    // always terminated.
    std::memcpy(record->name, name, std::min(sizeof record->name - 1, std::strlen(name)));
    if (sheet && (sheet->type == kPageType || sheet->type == kMasterType)) {
        if (!g_editing || !g_editing->ReadPageCells) return Fail(kErrNoSuchOperation, __LINE__);
        if (ErrorCode e = g_editing->ReadPageCells(sheet, record->cells)) return e;
    }
    PageCellValue& page = record->cells[4];
    PageCellValue& drawing = record->cells[5];
    // Written as a negated "greater than", so that a NaN is caught as well. Unlike
    // NormalizePageScales, this repairs each scale by itself and leaves a good one alone.
    if (!(PageCellNumber(page) > 0)) {
        page.value = 1.0;
        if (g_editing && g_editing->CurrentPageUnit) page.unit = g_editing->CurrentPageUnit();
    }
    if (!(PageCellNumber(drawing) > 0)) {
        drawing.value = 1.0;
        if (g_editing && g_editing->CurrentDrawingUnit) drawing.unit = g_editing->CurrentDrawingUnit();
    }
    PageCellValue& type = record->cells[7];
    // Type 0 is kept only for equal scales: page 1 with drawing 10 turns it into 3, while 1 with 1
    // leaves it at 0.
    if (PageCellNumber(type) == 0 && PageCellNumber(page) != PageCellNumber(drawing)) {
        const int32_t three = 3;
        type.unit = kUnitInteger;
        // Clears all eight bytes first, so that nothing is left over behind the four-byte integer
        // copied in next.
        type.value = 0;
        std::memcpy(&type.value, &three, sizeof three);
    }
    return 0;
}

WORD InsertPageCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    DocWindowRecord* w = WindowOf(context);
    if (context->phase == kPhaseDescribe) {
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = sizeof(InsertPageParams);
        return 0;
    }
    if (context->phase == kPhaseEnable) return EnableInPageView(w, parameter);
    if (context->phase == kPhaseOperand) {
        auto* p = static_cast<InsertPageParams*>(parameter);
        return p ? FillPagePropertiesRecord(context, &p->properties, true) : Fail(kErrNullPointer, __LINE__);
    }
    if (context->phase != kPhaseDo && context->phase != kPhaseRedo && context->phase != kPhaseUndo) return 0;
    DocumentRecord* d = context->document;
    if (!d || !d->root) return Fail(kErrNullRef, __LINE__);
    // Do fills this record and undo reads it back, so it is fetched before the phases part.
    auto* state = reinterpret_cast<InsertState*>(CommandUndoRecord(context, sizeof(InsertState), true));
    if (!state) return Fail(kErrOutOfMemory, __LINE__);
    if (context->phase == kPhaseUndo) {
        // The window moves away first; otherwise it would be among those closed when the page is
        // removed.
        if (state->shownBefore != 0xFFFF) SwitchTo(w, state->shownBefore);
        if (state->page != 0xFFFF) RemoveInsertedPage(d, state->page);
        state->page = 0xFFFF;
        RefreshDocumentShapes(d);
        NotifyPageList(d);
        return 0;
    }
    // The new page could not take the place of a master in the window, so the command stops before
    // anything is added.
    if (w && w->sheet && w->sheet->type == kMasterType) return Fail(kErrShowsMaster, __LINE__);
    auto* in = static_cast<InsertPageParams*>(parameter);
    if (!in || in->properties.size < sizeof in->properties) return Fail(kErrNullPointer, __LINE__);
    const ErrorCode err = InsertPage(context, w, in, state);
    // The caller learns which page was made (0xFFFF when none).
    in->properties.newPage = state->page;
    return err;
}

void RegisterPageEditingCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdInsertPage, &InsertPageCommand},
        {kCmdDeletePages, &DeletePagesCommand},
        {kCmdReorderPages, &ReorderPagesCommand},
        {kCmdPageProperties, &PagePropertiesCommand},
        {kCmdResizePage, &ResizePageCommand},
    };
    // The count has to match the rows above when a command is added or removed.
    RegisterCommandTable(kRecords, 5);
}
