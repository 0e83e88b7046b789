/*
 * Saves which document windows are open, with their places and border stencils, as a list of
 * records in a document's block store, and opens them again from it. SaveWindowList gathers the
 * MDI windows and BuildWindowList filters them and rewrites the list; ReadWorkspaceInfo goes the
 * other way, reading every entry into memory before it opens and places windows. Entries refer to
 * each other by index, for the file they share and for the drawing window that owns a stencil, so
 * their order is part of the format. Document operations go through the table given to
 * RegisterWindowListServices, and each use allows for a missing table or entry.
 */
#include "shell/windows/workspace_window_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/user/windows/window.h"
#include "sheet/window_list.h"
#include "shell/application_state.h"
#include "shell/windows/file_kinds.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 31560;  // trace lines of this file: kLine + n
constexpr WORD kWindowListChild = 12;
constexpr WORD kDrawingViewType = 1;

const WindowListServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(WindowListServices, g_services);

// An empty result stands for an unnamed document as well as for a missing service or a failed
// call; BuildWindowList treats all of these as unnamed.
std::string FileNameOf(DocumentRecord* document) {
    char name[kStencilPathLimit] = {};
    if (!g_services || !g_services->GetDocumentFileName || !g_services->GetDocumentFileName(document, name, sizeof name))
        return {};
    // Ends the text even if the service filled the whole buffer.
    name[sizeof name - 1] = 0;
    return name;
}

bool Embedded(DocumentRecord* document) {
    return g_services && g_services->IsDocumentEmbedded && g_services->IsDocumentEmbedded(document);
}

// On success the caller holds a reference and must release it with ReleaseBlock. Failure gives 1
// without reporting it, since a document without a list is an ordinary case for HasWindowList and
// SaveWindowList.
ErrorCode OpenList(DocumentRecord* document, BlockRef** list) {
    *list = nullptr;
    BlockRef* root = g_services && g_services->DocumentRoot ? g_services->DocumentRoot(document) : nullptr;
    if (!root) return 1;
    const WORD e = OpenBlockById(root, list, kWindowListChild, 0);
    if (e || !*list) return 1;
    // The child id alone isn't proof of a window list, so a block of another type is released and
    // counts as no list.
    if ((*list)->type != kWindowListType) {
        ReleaseBlock(list, nullptr, 0);
        return 1;
    }
    return 0;
}

WORD CountEntries(BlockRef* list) { return static_cast<WORD>(CountBlockElements(list)); }

// Writes the fixed record, then the path as the block's elements with its terminating null: a path
// of 5 characters makes 6 elements, an empty one makes 1. ReadWorkspaceInfo relies on this when it
// adds the element count to the record's size.
ErrorCode AppendEntry(BlockRef* list, const WorkspaceWindowRecord& fixed, const std::string& path) {
    BlockRef* e = nullptr;
    ErrorCode err = CreateBlock(list, &e, kWindowRecordType, kNoId, kNoIndex);
    if (err) return ReportError(err, nullptr, kLine + 1);
    std::memcpy(e->address, &fixed, sizeof fixed);
    err = InsertElements(e, path.c_str(), 0, static_cast<WORD>(path.size() + 1));
    ReleaseBlock(&e, nullptr, 0);
    return err ? ReportError(err, nullptr, kLine + 2) : 0;
}

// Sets the border word and drawing index of entry i.
ErrorCode MarkEntry(BlockRef* list, WORD i, WORD border, bool setOwner) {
    BlockRef* e = nullptr;
    if (ErrorCode err = OpenBlockByIndex(list, &e, i, 0)) return ReportError(err, nullptr, kLine + 3);
    auto* f = reinterpret_cast<WorkspaceWindowRecord*>(e->address);
    f->recordKind = border;
    // The entry becomes its own owner, so that a lookup through ownerRecord leads to the drawing's
    // window from the drawing's entry too.
    if (setOwner) f->ownerRecord = i;
    ReleaseBlock(&e, nullptr, 0);
    return 0;
}

// Appends one entry per window, each drawing window followed directly by its border stencils. The
// caller empties the list first, and an error ends the work with the entries so far still in it.
ErrorCode WriteWindowEntries(BlockRef* list, DocumentRecord* own, const std::vector<ListedWindow>& windows,
                             int columnRight) {
    // A window's position and its entry's index drift apart: if window 0 is a drawing with two
    // stencils, they take entries 0 to 2 and window 1 gets entry 3.
    std::vector<WORD> entryOf(windows.size());  // stencil groups stand between the windows' entries
    for (size_t i = 0; i < windows.size(); ++i) {
        const ListedWindow& w = windows[i];
        const WORD at = CountEntries(list);
        entryOf[i] = at;
        WorkspaceWindowRecord f{};
        std::string path;
        f.fileRecord = kOwnDocumentIndex;
        // Entries of the document being saved carry kOwnDocumentIndex and no path. For another
        // document, the first window's entry names itself and holds the path; later windows point
        // back to it. With windows own, B, B the entries 1 and 2 both have fileRecord 1, and only
        // entry 1 has a path.
        if (w.info.document != own) {
            f.fileRecord = at;
            // The entry of the first earlier window of the same document names it.
            for (size_t j = 0; j < i; ++j)
                if (windows[j].info.document == w.info.document) {
                    f.fileRecord = entryOf[j];
                    break;
                }
            if (f.fileRecord == at) {
                path = FileNameOf(w.info.document);
                f.openMode = g_services && g_services->DocumentReadOnlyWord
                                 ? g_services->DocumentReadOnlyWord(w.info.document) : 0;
            }
        }
        f.viewKind = w.info.viewType;
        f.shownType = w.info.sheetType;
        f.shownId = w.info.sheetId;
        f.windowWord = w.info.shapeId;
        // The horizontal edges are stored relative to the column's right edge through
        // EncodeWorkspaceX, the vertical ones as they are. DecodeEntryRect gets the column of the
        // reading session to turn them back.
        f.rect[0] = static_cast<WORD>(EncodeWorkspaceX(w.info.rect.left, columnRight));
        f.rect[1] = static_cast<WORD>(w.info.rect.top);
        f.rect[2] = static_cast<WORD>(EncodeWorkspaceX(w.info.rect.right, columnRight));
        f.rect[3] = static_cast<WORD>(w.info.rect.bottom);
        f.showState = static_cast<WORD>(w.info.showState);
        if (ErrorCode err = AppendEntry(list, f, path)) return err;
        // Only drawing views are asked for border stencils; other windows are done with their
        // single entry.
        if (w.info.viewType != kDrawingViewType || !g_services || !g_services->WriteBorderStencilEntries) continue;
        WORD added = 0;
        if (ErrorCode err = g_services->WriteBorderStencilEntries(w.window, at, list, &added))
            return ReportError(err, nullptr, kLine + 4);
        // Without stencils the entry keeps the kind it was written with and is placed on its own
        // when read.
        if (!added) continue;
        if (ErrorCode err = MarkEntry(list, at, kBorderKindDrawing, true)) return err;
        BlockRef* last = nullptr;
        // The last stencil added closes the group. The flag is or-ed in because the same word also
        // holds that stencil's own kind, and reading waits for it before placing the drawing
        // window.
        const WORD lastIndex = static_cast<WORD>(CountEntries(list) - 1);
        if (OpenBlockByIndex(list, &last, lastIndex, 0) == 0) {
            reinterpret_cast<WorkspaceWindowRecord*>(last->address)->recordKind |= kBorderGroupEnd;
            ReleaseBlock(&last, nullptr, 0);
        }
    }
    return 0;
}

}  // namespace

void RegisterWindowListServices(const WindowListServices* services) { g_services = services; }

// Deletes from the end, so the indices still to come stay valid: three entries go as 2, 1, 0. A
// null list counts as empty, and an error stops the loop with the lower entries still there.
ErrorCode ClearWindowList(BlockRef* list) {
    if (!list) return 0;
    for (DWORD n = CountBlockElements(list); n > 0; --n) {
        BlockRef* e = nullptr;
        ErrorCode err = OpenBlockByIndex(list, &e, static_cast<WORD>(n - 1), 0);
        if (!err) err = DeleteBlock(e);
        if (e) ReleaseBlock(&e, nullptr, 0);
        if (err) return ReportError(err, nullptr, kLine + 5);
    }
    return 0;
}

// False both for a document without a list and for a list without entries, such as one that
// SaveWindowList has cleared.
bool HasWindowList(DocumentRecord* document) {
    BlockRef* list = nullptr;
    if (OpenList(document, &list)) return false;
    const bool has = CountEntries(list) > 0;
    ReleaseBlock(&list, nullptr, 0);
    return has;
}

// Every question and refusal except the all-unnamed case comes before the list is touched, so
// those returns leave the old entries in place. Windows of the document itself are taken even when
// it has no name; those of other documents need a file name to be found again.
ErrorCode BuildWindowList(BlockRef* list, DocumentRecord* document, const std::vector<ListedWindow>& windows,
                          bool workspaceTarget, SIZE client, int columnRight) {
    if (!list || !list->address) return ReportError(kErrNullRef, nullptr, kLine + 6);
    const bool hadEntries = CountEntries(list) > 0;
    std::vector<ListedWindow> taken;
    bool leftOut = false, embedded = false;
    for (const ListedWindow& w : windows) {
        if (w.info.document != document && FileNameOf(w.info.document).empty()) {
            leftOut = true;
            continue;
        }
        if (Embedded(w.info.document)) embedded = true;
        taken.push_back(w);
    }
    // A list that already has entries is rewritten even with an embedded document among the
    // windows; only a first save as a workspace is refused.
    if (embedded && workspaceTarget && !hadEntries) return kErrWorkspaceEmbedded;
    if (taken.empty()) {
        ClearWindowList(list);
        return kErrWorkspaceAllUnnamed;
    }
    // Asked only for a list that was empty so far; later saves leave unnamed documents out
    // silently. A missing AskOkCancel counts as a refusal.
    if (leftOut && !hadEntries &&
        !(g_services && g_services->AskOkCancel && g_services->AskOkCancel(kSaveOnlyNamedQuestion)))
        return kErrWorkspaceCancelled;  // the list stays as it was
    // A file that isn't a workspace remembers its own windows and those of stencils, not the other
    // documents that happen to be open.
    if (!workspaceTarget) {
        std::vector<ListedWindow> kept;
        for (const ListedWindow& w : taken)
            if (w.info.document == document ||
                GetFileKindOfName(FileNameOf(w.info.document).c_str(), false) == kStencilFileKind)
                kept.push_back(w);
        taken.swap(kept);
    }
    if (ErrorCode err = ClearWindowList(list)) return err;
    // The size of the MDI client area at saving; reading passes it to DecodeEntryRect together
    // with the current size.
    const WindowListHeader header{static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)};
    std::memcpy(list->address, &header, sizeof header);
    ErrorCode err = WriteWindowEntries(list, document, taken, columnRight);
    // A list written halfway could hold a group without its end, so it is emptied instead.
    if (err) ClearWindowList(list);
    return err;
}

// A zero saveFlag empties the list instead of filling it. The file kind comes from the target name
// if there is one, so saving under a new name follows the new kind, and otherwise from the
// document's current name.
ErrorCode SaveWindowList(DocumentRecord* document, DWORD saveFlag, const char* target) {
    const std::string name = target ? std::string(target) : FileNameOf(document);
    const bool workspace = GetFileKindOfName(name.c_str(), false) == kWorkspaceFileKind;
    BlockRef* list = nullptr;
    if (OpenList(document, &list)) {
        // A new workspace document gets its list: the list is what it holds.
        BlockRef* root = g_services && g_services->DocumentRoot ? g_services->DocumentRoot(document) : nullptr;
        // Only a save as a workspace makes a missing list; in other cases the result is 1, with
        // nothing reported.
        if (!saveFlag || !workspace || !root || CreateBlock(root, &list, kWindowListType, kWindowListChild, kNoIndex))
            return 1;
    }
    ErrorCode err = 0;
    if (!saveFlag) {
        err = ClearWindowList(list);
    } else {
        std::vector<ListedWindow> windows;
        // The order of this walk becomes the order of the entries, and reading opens the windows
        // in that same order.
        for (HWND child = LastMdiChild(); child; child = PreviousMdiChild(child)) {
            HWND view = GetViewOfWindow(child);
            if (!view || !IsMdiDocumentWindow(view)) continue;
            ListedWindow w{view, {}};
            if (GetViewWindowInfo(view, &w.info) == 0 && w.info.document) windows.push_back(w);
        }
        RECT client{};
        GetClientRect(App().mdiClientWindow, &client);
        RECT whole{}, other{}, column{};
        GetMdiArrangeRect(&whole, &other, &column);
        err = BuildWindowList(list, document, windows, workspace, SIZE{client.right, client.bottom}, column.right);
        // For an embedded document it is no error that no window could be listed; BuildWindowList
        // has already emptied the list by then.
        if (err == kErrWorkspaceAllUnnamed && Embedded(document)) err = 0;
    }
    ReleaseBlock(&list, nullptr, 0);
    // A cancelled save is passed on without a report, since the user chose it.
    return err && err != kErrWorkspaceCancelled ? ReportError(err, nullptr, kLine + 7) : err;
}

namespace {

constexpr WORD kBorderKindDocked = 2, kBorderKindFloating = 3;

// Tells the stencils of a group from the drawing entry that leads it, which has a border kind too
// but a window of its own.
bool IsBorderStencil(const WindowListEntryView& e) {
    return e.borderKind == kBorderKindDocked || e.borderKind == kBorderKindFloating;
}

// What the reading keeps per entry: the entry, its document and its window.
struct ReadEntry {
    bool readable = false;
    WindowListEntryView view;
    DocumentRecord* document = nullptr;
    HWND window = 0;
};

// A window of the document showing what the entry names, not yet taken by
// an earlier entry and not in the docked stencil column.
HWND FindEntryWindow(DocumentRecord* document, const WorkspaceWindowRecord& f, const std::vector<ReadEntry>& read,
                     size_t i) {
    for (HWND child = LastMdiChild(); child; child = PreviousMdiChild(child)) {
        const HWND view = GetViewOfWindow(child);
        if (!view || IsInDockedStencilColumn(view)) continue;
        ViewWindowInfo info;
        if (GetViewWindowInfo(view, &info) || info.document != document) continue;
        if (info.viewType != f.viewKind || info.sheetType != f.shownType || info.sheetId != f.shownId ||
            info.shapeId != f.windowWord)
            continue;
        // Two entries that show the same page must end up with two windows, so one already given
        // to an earlier entry is passed over.
        bool taken = false;
        for (size_t j = 0; j < i && !taken; ++j) taken = read[j].window == view;
        if (!taken) return view;
    }
    return 0;
}

// The entry's window: re-used, restored into its drawing window (13: a
// stencil with nothing of its own to place), or opened hidden.
ErrorCode FindOrOpenEntryWindow(std::vector<ReadEntry>& read, size_t i) {
    ReadEntry& r = read[i];
    const WorkspaceWindowRecord& f = r.view.fixed;
    if (const HWND found = FindEntryWindow(r.document, f, read, i)) {
        CloseBorderWindows(found);  // its stencils come back from the entries after it
        ActivateViewWindow(found);
        r.window = found;
        return 0;
    }
    if (IsBorderStencil(r.view)) {
        // The owner's entry comes before its stencils, so its window exists by now unless opening
        // it failed; then the stencil has nowhere to go.
        const WORD owner = f.ownerRecord;
        if (owner >= read.size() || !read[owner].window) return ReportError(kErrWindowListEntry, nullptr, kLine + 8);
        const ErrorCode err = g_services && g_services->RestoreStencilEntry
                                  ? g_services->RestoreStencilEntry(read[owner].window, &f, r.view.path.c_str())
                                  : kErrNoSuchOperation;
        // Success is returned as kErrWorkspaceCancelled here, so that the caller sees there is no
        // window of its own. ReadWorkspaceInfo tells this from a real cancel with IsBorderStencil.
        return err ? ReportError(err, nullptr, kLine + 9) : kErrWorkspaceCancelled;
    }
    HWND view = 0;
    const ErrorCode err = OpenViewWindow(r.document, f.viewKind, App().inPlace, f.shownType, f.shownId,
                                         f.windowWord, nullptr, kShowHidden, &view);
    if (err) return err == kErrWorkspaceCancelled ? err : ReportError(err, nullptr, kLine + 10);
    // Floating stencils stay out of sight while the windows are opened and placed; the last loop
    // of ReadWorkspaceInfo shows them.
    if (view && r.view.borderKind == kBorderKindDrawing) SetFloatingShown(view, false);
    r.window = view;
    return 0;
}

void PlaceEntryWindow(const std::vector<ReadEntry>& read, size_t i, const WindowListHeader& old, SIZE now,
                      int columnRight) {
    // A member of a group stands for its drawing window: with the drawing at entry 0 and stencils
    // at 1 and 2, the call for entry 2 places window 0 with the rectangle and show state of entry
    // 0.
    const WORD target = read[i].view.borderKind != kBorderKindPlain ? read[i].view.fixed.ownerRecord
                                                                     : static_cast<WORD>(i);
    if (target >= read.size() || !read[target].window || !read[target].readable) return;
    const RECT rect = DecodeEntryRect(read[target].view.fixed, old, now.cx, now.cy, columnRight);
    ShowDocWindow(read[target].window, true, &rect, read[target].view.fixed.showState);
}

}  // namespace

// Returns 1 only when there is no window list to read. Entries that can't be read or opened are
// passed over and the result is still 0, so one lost file doesn't keep the other windows from
// coming back. ownWindow, if given, becomes 1 once a window of the root's own document is found or
// opened.
ErrorCode ReadWorkspaceInfo(const char* workspacePath, BlockRef* root, int* ownWindow) {
    if (ownWindow) *ownWindow = 0;
    BlockRef* list = nullptr;
    if (!root || OpenBlockById(root, &list, kWindowListChild, 0) || !list) return 1;
    if (list->type != kWindowListType) {
        ReleaseBlock(&list, nullptr, 0);
        return 1;
    }
    const WORD count = CountEntries(list);
    WindowListHeader old{};
    // A block too small for the header leaves the saved size at zero.
    if (list->address && list->size >= sizeof old) std::memcpy(&old, list->address, sizeof old);
    std::vector<ReadEntry> read(count);
    for (WORD i = 0; i < count; ++i) {
        BlockRef* e = nullptr;
        if (OpenBlockByIndex(list, &e, i, 0) == 0 && e->type == kWindowRecordType)
            read[i].readable = ReadWindowListEntry(e->address, sizeof(WorkspaceWindowRecord) + GetElementCount(e), i,
                                                   count, &read[i].view) == 0;
        if (e) ReleaseBlock(&e, nullptr, 0);
        if (!read[i].readable) ReportError(kErrWindowListEntry, nullptr, kLine + 11);
    }
    // Everything needed is in memory now, so the list isn't held open while documents and windows
    // are opened.
    ReleaseBlock(&list, nullptr, 0);
    RECT client{};
    GetClientRect(App().mdiClientWindow, &client);
    RECT whole{}, other{}, column{};
    GetMdiArrangeRect(&whole, &other, &column);
    const SIZE now{client.right, client.bottom};
    DocumentRecord* own = g_services && g_services->DocumentOfRoot ? g_services->DocumentOfRoot(root) : nullptr;
    for (size_t i = 0; i < read.size(); ++i) {
        ReadEntry& r = read[i];
        if (!r.readable) continue;
        const WORD index = r.view.fixed.fileRecord;
        bool openedHere = false;
        if (index == kOwnDocumentIndex) {
            r.document = own;
        } else if (index != i && read[index].window) {
            // The entry that names the file already has its window, so its document is shared and
            // the file isn't opened again.
            r.document = read[index].document;
        } else if (read[index].readable && g_services && g_services->OpenEntryDocument) {
            // A writable copy, because OpenEntryDocument may put the place where it found the file
            // into it.
            char path[kStencilPathLimit] = {};
            std::snprintf(path, sizeof path, "%s", read[index].view.path.c_str());
            bool already = false;
            if (g_services->OpenEntryDocument(workspacePath, path, sizeof path, read[index].view.fixed.openMode,
                                              &r.document, &already) == 0) {
                // True only for the entry that names the file itself, and only if the document
                // wasn't open before. Just such a document may be closed again below; others have
                // windows or users elsewhere.
                openedHere = index == i && !already;
                read[index].view.path = path;  // where the file was found
            }
        }
        if (!r.document) continue;
        const ErrorCode err = FindOrOpenEntryWindow(read, i);
        // A stencil restored into its drawing window is held by its docked
        // set or floating window, which open it themselves.
        const bool unwindowed = err && (err != kErrWorkspaceCancelled || IsBorderStencil(r.view));
        // A document opened for this entry alone would stay open with no window to close it by.
        if (unwindowed && openedHere && g_services->CloseUnwindowedDocument) {
            g_services->CloseUnwindowedDocument(r.document);
            r.document = nullptr;
        }
        const bool groupEnd = IsBorderStencil(r.view) && r.view.groupEnd;
        // A plain entry is placed at once, unless it failed. A drawing waits for the end of its
        // group, and is placed then even if the last stencil failed, since otherwise its window
        // would stay as it was opened, hidden.
        if ((!err || err == kErrWorkspaceCancelled) ? (r.view.borderKind == kBorderKindPlain || groupEnd) : groupEnd)
            PlaceEntryWindow(read, i, old, now, column.right);
        if (!err && r.document && r.document == own && ownWindow) *ownWindow = 1;
    }
    // Comes after all the placing, so the floating stencils appear over drawing windows that
    // already have their final place.
    for (const ReadEntry& r : read)
        if (r.window && r.view.borderKind == kBorderKindDrawing) SetFloatingShown(r.window, true);
    return 0;
}
