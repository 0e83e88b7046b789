#include "app/startup/drawing_seams.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"
#include "model/masters/detach_master.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"
#include "sheet/status_bar.h"
#include "model/structure/sheet_names.h"
#include "sheet/sheet_cursor.h"
#include "shell/action_queue.h"
#include "shell/application_state.h"
#include "shell/command_table.h"
#include "shell/frame_window.h"
#include "shell/shell_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "render/document_colours.h"
#include "render/render_context.h"
#include "render/shape_extents.h"
#include "shell/action_error.h"
#include "document/document_sheet_services.h"
#include "document/document_undo.h"
#include "fields/document_dates.h"
#include "textlayout/font_cache.h"
#include "textlayout/shape_text_services.h"

namespace {

void ActionErrorText(ErrorCode code, const char* first, const char* second) {
    SetActionErrorText(code, first ? first : "", second ? second : "");
}

int LoadProgramString(UINT id, char* buffer, int size) { return LoadResString(0, id, buffer, size); }

// The fonts realised for the document's old reference device go with it;
// device layouts follow the device's change count by themselves.
void ReleaseRenderState(DocumentRecord* document) { ReleaseDocumentFontCache(document); }

// Opening stamps the current date (a new document all of its dates); the
// periodic stamp (flags 1) refreshes the shapes that show it.
ErrorCode StampDates(DocumentRecord* document, WORD flags) {
    if (!document || !document->root) return ReportError(kErrNullRef, nullptr, 900);
    return StampDocumentDates(document->root, flags == kStampReadOnlyCheck, flags);
}

// Default names of unsaved documents by kind (0 and 1 drawings), and of
// embedded ones.
constexpr UINT kDefaultNameStrings[] = {5009, 5009, 5010, 5011, 5012};
constexpr UINT kEmbeddedNameString = 5016;

// The name part of the document's file, or for a document never saved its
// default name by kind followed by its untitled number ("Drawing1").
int GetDocumentTitle(DocumentRecord* document, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    BlockRef* root = document ? document->root : nullptr;
    const char* path = root ? StoreFileName(root) : nullptr;
    std::string title;
    if (path && *path) {
        const char* name = path;
        for (const char* c = path; *c; ++c)
            if (*c == '/' || *c == '\\') name = c + 1;
        title = name;
    } else if (root) {
        WORD kind = 0;
        if (root->address && root->size >= kRootFileKind + 2) std::memcpy(&kind, root->address + kRootFileKind, 2);
        const UINT id = document->embedded ? kEmbeddedNameString
                        : kind < std::size(kDefaultNameStrings) ? kDefaultNameStrings[kind] : 0;
        char base[33] = {};
        if (!id || LoadResString(0, id, base, sizeof base) <= 0) return 0;
        const FileStoreRoot* store = FileStoreRootOf(root);
        title = base + std::to_string(store ? store->untitledNumber : 0);
    }
    const int n = static_cast<int>(std::min<size_t>(title.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, title.data(), n);
    buffer[n] = 0;
    return n;
}

DWORD WindowThread(HWND window) { return GetWindowThreadProcessId(window, nullptr); }

// The period of the date stamps: the "animation" setting (0: the default).
DWORD AnimationPeriod() { return rsvd_appcb.animation; }

// The control bars come up to date: of the bars only the status bar exists,
// which has no rows to rebuild; it shows the mode "Ready" again.
void RefreshControlBars() { SetStatusMode(kModeReady, 0); }

// The documents' questions: message boxes over the frame with the program's
// title, the first button the default (Yes, or OK), which is also the answer
// when there is no display. A question whose text is missing is not asked:
// it is cancelled.
int AskWithBox(UINT stringId, const char* arg, UINT type) {
    char format[512];
    if (LoadResString(0, stringId, format, sizeof format) <= 0) return kAnswerCancel;
    std::string text = format;
    FillTextPlaces(&text, {arg ? arg : ""});
    char title[64];
    if (LoadShellString(kFrameCaptionString, title, sizeof title) <= 0) std::strcpy(title, "PLEXA");
    return MessageBoxA(App().frameWindow, text.c_str(), title, type | MB_DEFBUTTON1);
}

int AskUser(UINT stringId, const char* arg, bool yesNoCancel) {
    return AskWithBox(stringId, arg, yesNoCancel ? MB_YESNOCANCEL | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION);
}

int AskOkCancel(UINT stringId) { return AskWithBox(stringId, nullptr, MB_OKCANCEL | MB_ICONQUESTION); }

// Commands on a document run through the shell's command table.
ErrorCode RunDocumentCommand(DocumentRecord* document, WORD command) {
    return RunCommandWithText(document, command, nullptr);
}

WORD WindowKind(HWND window) {
    const WindowRecordServices* w = WindowRecords();
    return window && w && w->GetWindowKind ? w->GetWindowKind(window) : 0;
}

bool IsMdiChild(HWND window) { return window && App().mdiClientWindow && GetParent(window) == App().mdiClientWindow; }

void DestroyDocumentWindow(HWND window) {
    if (window) DestroyWindow(window);
}

void SendToWindow(HWND window, UINT message) {
    if (window) SendMessageA(window, message, 0, 0);
}

// A periodic action of the documents: the timed entry carries the function.
WORD RunPeriodicAction(DWORD, QueueEntry* entry) {
    void (*action)() = nullptr;
    if (entry && entry->params.size() == sizeof action) std::memcpy(&action, entry->params.data(), sizeof action);
    if (action) action();
    return 0;
}

ErrorCode QueuePeriodicAction(DWORD interval, void (*action)()) {
    if (!action) return kErrNullRef;
    return QueueTimedAction(interval, kDuePeriodic, &RunPeriodicAction, &action, sizeof action, nullptr);
}

const DocumentShellServices kShell = [] {
    DocumentShellServices s{};
    s.SetActionErrorText = ActionErrorText;
    s.GetDocumentTitle = GetDocumentTitle;
    s.AskUser = AskUser;
    s.AskOkCancel = AskOkCancel;
    s.LoadString = LoadProgramString;
    s.StampDocumentDates = StampDates;
    s.ReleaseRenderState = ReleaseRenderState;
    s.RunDocumentCommand = RunDocumentCommand;
    s.GetWindowKind = WindowKind;
    s.IsMdiChild = IsMdiChild;
    s.DestroyDocWindow = DestroyDocumentWindow;
    s.SendWindowMessage = SendToWindow;
    s.QueuePeriodicAction = QueuePeriodicAction;
    s.GetWindowThread = WindowThread;
    s.AnimationSetting = AnimationPeriod;
    s.RefreshControlBars = RefreshControlBars;
    s.GetUndoMark = DocumentUndoMark;
    s.AppendUndoObjectRef = AppendDocumentUndoRef;
    s.UndoToMark = UndoDocumentLogToMark;
    s.DeleteBlockWithUndo = DeleteDocumentBlockWithUndo;
    return s;
}();

// A cursor on a sheet block's own sheet (its store is the block's parent).
ErrorCode CursorOnSheet(BlockRef* sheet, SheetCursor* c) {
    InitSheetCursor(c, sheet ? sheet->parent : nullptr, 0);
    return sheet && sheet->parent ? SeekSheet(c, sheet->id) : kErrNullRef;
}

ErrorCode BreakMasterLink(BlockRef* sheet, void* undoLog) {
    SheetCursor c;
    ErrorCode e = CursorOnSheet(sheet, &c);
    if (!e) e = DetachFromMaster(&c, static_cast<UndoLog*>(undoLog));
    ReleaseSheetCursor(&c);
    return e;
}

// An empty name takes the sheet's entry out of its store's name list.
ErrorCode RemoveNameOfSheet(BlockRef* sheet) {
    if (!sheet || !sheet->parent) return kErrNullRef;
    return StoreSheetName(sheet->parent, sheet->id, "", nullptr);
}

constexpr BYTE kCharFontCell = 0;
constexpr int kMaxMemberDepth = 64;  // groups nest far less; a looped member list stops here

// The font cells of the sheet's Character rows (read with inheritance), then
// its members' the same way; all are counted, as many as fit are written.
ErrorCode CollectFontIds(BlockRef* store, WORD sheetId, WORD* ids, DWORD max, DWORD* count, int depth) {
    if (depth > kMaxMemberDepth) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheetId);
    if (!e && SeekSection(&c, kSectionChar) == 0) {
        const WORD rows = CountRows(&c);
        for (WORD r = 0; r < rows; ++r) {
            bool found = false;
            const double id = ReadCellNumber(&c, kSectionChar, r, kCharFontCell, &found);
            if (!found || id < 0 || id > 0xFFFF) continue;
            if (*count < max) ids[*count] = static_cast<WORD>(id);
            ++*count;
        }
    }
    ReleaseSheetCursor(&c);
    if (e) return e;
    std::vector<WORD> members(64);
    DWORD n = 0;
    const DocumentSheetServices* model = ModelDocumentSheetServices();
    e = model->GetMemberIds(store, sheetId, members.data(), static_cast<DWORD>(members.size()), &n);
    if (!e && n > members.size()) {
        members.resize(n);
        e = model->GetMemberIds(store, sheetId, members.data(), n, &n);
    }
    for (DWORD i = 0; i < n && i < members.size() && !e; ++i)
        e = CollectFontIds(store, members[i], ids, max, count, depth + 1);
    return e;
}

ErrorCode GetSheetFontIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count) {
    *count = 0;
    if (!sheet || !sheet->parent) return kErrNullRef;
    return CollectFontIds(sheet->parent, sheet->id, ids, max, count, 0);
}

constexpr WORD kTopSheet = 0;  // a page's or master's own sheet holds all its shapes

// What a master's shapes cover, guides left out.
ErrorCode GetMasterExtents(BlockRef* master, bool drawn, double out[4]) {
    return GetTopShapesExtents(master, nullptr, drawn, out);
}

// Made on first use: the shape model's table is another unit's static.
const DocumentSheetServices& ProgramSheets() {
    static const DocumentSheetServices sheets = [] {
        DocumentSheetServices s = *ModelDocumentSheetServices();
        s.BreakMasterLink = BreakMasterLink;
        s.RemoveNameOfSheet = RemoveNameOfSheet;
        s.GetSheetFontIds = GetSheetFontIds;
        s.GetMasterExtents = GetMasterExtents;
        return s;
    }();
    return sheets;
}

}  // namespace

ErrorCode GetTopShapesExtents(BlockRef* store, BlockRef* selection, bool drawn, double out[4]) {
    if (!store) return kErrNullRef;
    ExtentRect e{};
    ErrorCode err = 0;
    if (!drawn) {
        err = GetShapesExtents(store, kTopSheet, false, selection, true, &e);
    } else {
        RenderContext* ctx = nullptr;
        err = CreateRenderContext(&ctx);
        if (!err) err = GetDrawnExtents(ctx, store, kTopSheet, false, selection, true, &e);
        DestroyRenderContext(ctx);
    }
    if (err) return err;
    out[0] = e.xmin;
    out[1] = e.xmax;
    out[2] = e.ymin;
    out[3] = e.ymax;
    return 0;
}

const DocumentShellServices* ProgramDocumentShell() { return &kShell; }
const DocumentSheetServices* ProgramDocumentSheets() { return &ProgramSheets(); }

void InstallDrawingSeams() {
    RegisterDocumentShellServices(&kShell);
    RegisterDocumentSheetServices(&ProgramSheets());
    InstallShapeTextServices();
    InstallDocumentColours();
    // Geometry's table is one: its drawing entries join the editing ones
    // (program_modules.cpp), which start-up registers after these.
}
