/*
 * Prepares a record for a common file dialog, adds the program's own controls and hook to it, runs
 * it and hands the chosen path to a callback, which for Open issues the open command. While the
 * dialog runs, the hooks find the record through one shared pointer, set before the run and
 * cleared when the record is freed. Each change of selection asks for the file's state, which
 * drives the mode buttons, the description and the preview; on OK the choice is tested again for
 * the chosen mode. The helpers for state, summary texts and strings also serve other dialogs.
 */
#include "dialogs/files/open_dialog.h"
#include "dialogs/files/save_dialog.h"

#include <strings.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/docinfo/pictures.h"
#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "core/files/file_services.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/message_boxes.h"
#include "document/documents/owned_texts.h"
#include "document/open/document_roots.h"
#include "document/open/foreign_files.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/copy_protocol.h"
#include "shell/windows/file_kinds.h"

namespace {

constexpr UINT kStrOpenTitle = 7800, kStrOpenExtension = 7802, kStrKindDrawing = 7810, kStrKindTemplate = 7812,
               kStrKindStencil = 7811;
constexpr UINT kStrNoPreview = 4091;
constexpr UINT kStrNotNative = 4050, kStrNewerVersion = 4051, kStrDamaged = 4052, kStrInUse = 4053;
constexpr UINT kStrOpenElsewhere = 4057, kStrReadOnlyElsewhere = 4058, kStrReadOnlyBoth = 4059,
               kStrOpenHere = 4060, kStrReadOnlyFile = 4061;
constexpr UINT kMsgOpenElsewhere = 25500, kMsgReadOnlyHere = 25501, kMsgReadOnlyElsewhere = 25502,
               kMsgOpenHereAsCopy = 25503, kMsgTemplateOrDrawing = 25516, kMsgStencil = 25702, kMsgInUse = 25111;

// The record the hooks work on, not owned here. It must be set before the dialog opens, since a
// hook that finds null leaves the message to the default handling.
FileDialogRecord* g_active = nullptr;
// Lives as long as the program, so the next dialog starts with the preview setting of the last
// one.
bool g_preview = true;

std::string Str(UINT id) { return FileDialogString(id); }

// Who has the file open: 0 nobody, else the state it gives.
int RunningCopyState(const char* path, UINT* status) {
    DWORD frame = 0, value = 0;
    DocumentRecord* here = nullptr;
    const int copies = FindInstanceWithFile(path, &frame, &value, &here);
    if (copies <= 0) return 0;
    // The file counts as open here when this is the sole copy that has it. If another copy holds
    // it too, the elsewhere states below apply, and here merely picks the wording.
    if (here && copies == 1) {
        *status = kStrOpenHere;
        return kStateOpenHere;
    }
    // The value is 1 for a file held for writing and 2 for one held read-only, so at 2 or more the
    // file can still be read along.
    if (value >= 2) {  // 1 + the read-only flag
        *status = here ? kStrReadOnlyBoth : kStrReadOnlyElsewhere;
        return kStateReadOnlyElsewhere;
    }
    *status = kStrOpenElsewhere;
    return kStateOpenElsewhere;
}

// The summary of a file's document: title, subject and description.
void ReadSummary(BlockRef* root, std::string* title, std::string* subject, std::string* description) {
    BlockRef* info = nullptr;
    // Without a summary block the three texts stay as the caller set them; a single field that
    // cannot be read is likewise left alone.
    if (OpenBlockByType(root, &info, kDocInfoBlockType, 0) != 0) return;
    char text[kDescriptionBytes];
    const std::pair<WORD, std::string*> fields[] = {
        {kInfoTitleField, title}, {kInfoSubjectField, subject}, {kInfoCommentsField, description}};
    for (const auto& [field, out] : fields)
        if (ReadListString(info, field, text, sizeof text) == 0) *out = text;
    ReleaseBlock(&info, nullptr, 0);
}

// The picture kept in the file's summary, when it has one.
void ReadPreviewPicture(BlockRef* root, HGLOBAL* out) {
    IVSummaryProperties* summary = nullptr;
    if (FAILED(GetBlockObject(root, IID_IVSummaryProperties, reinterpret_cast<void**>(&summary))) || !summary) return;
    HGLOBAL picture = 0;
    // The handle passes to the caller, who gives it back through FreePreviewPicture. On failure
    // the caller's value is not touched.
    if (SUCCEEDED(summary->GetThumbnail(&picture))) *out = picture;
    summary->Release();
}

// The full path of what the file name box shows (typed text: "~" for the
// home folder, the controls' code page).
std::string FullPath(const char* text) {
    char full[kFileBufferChars] = {};
    const DWORD n = GetFullPathNameA(TypedPath(text).c_str(), sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
    // a result below the buffer size is the sign of a complete path. Both other cases give an
    // empty string.
    return n && n < sizeof full ? full : "";
}

// A typed wildcard filters the file list and names no file, so no description is looked up for it.
bool IsPattern(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// The controls of the layout and the dialog's own: the same window in the
// plain form, the child and its parent in the Explorer form.
struct DialogWindows {
    HWND layout;  // the program's controls (10, 5, 20, the modes)
    HWND system;  // the file name box and the lists
};
DialogWindows WindowsOf(HWND hookWindow) {
    // In the Explorer form the hook receives the child window with the program's controls, and the
    // file name box belongs to its parent.
    if (UsesExplorerFileDialogs()) return {hookWindow, GetParent(hookWindow)};
    return {hookWindow, hookWindow};
}

// Sets all three buttons each time, so a checked value of -1, which equals none of the modes,
// clears them all.
void ApplyButtons(HWND layout, const OpenModeButtons& b) {
    EnableWindow(GetDlgItem(layout, kModeOriginal), b.original);
    EnableWindow(GetDlgItem(layout, kModeCopy), b.copy);
    EnableWindow(GetDlgItem(layout, kModeReadOnly), b.readOnly);
    for (int id : {kModeOriginal, kModeCopy, kModeReadOnly})
        CheckDlgButton(layout, id, (b.checked == kOpenModeOriginal && id == kModeOriginal) ||
                                           (b.checked == kOpenModeCopy && id == kModeCopy) ||
                                           (b.checked == kOpenModeReadOnly && id == kModeReadOnly)
                                       ? 1
                                       : 0);
}

void UpdateDescription(FileDialogRecord* r, const DialogWindows& w) {
    char text[kFileBufferChars] = {};
    GetDlgItemTextA(w.system, kFileNameBox, text, sizeof text);
    const std::string path = FullPath(text);
    // Freed before the new query, because GetFileOpenInfo overwrites the handle with 0 and the old
    // picture would be lost.
    FreePreviewPicture(&r->preview);
    // Empty text, a pattern, a missing file or a folder clears the description but leaves the mode
    // buttons as the last file set them.
    if (!text[0] || IsPattern(text) || path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ||
        IsDirectory(path.c_str())) {
        SetDlgItemTextA(w.layout, kDescriptionBox, "");
    } else {
        // The string id serves twice: as the text shown for a file without a summary, and as the
        // file's kind in ButtonsForState.
        const UINT kind = FileKindString(path.c_str());
        char description[kDescriptionBytes] = {};
        r->state = GetFileOpenInfo(path.c_str(), kind, true, description, sizeof description, &r->preview);
        SetDlgItemTextA(w.layout, kDescriptionBox, description);
        const OpenModeButtons b = ButtonsForState(r->state, kind, r->openMode, r->templateOnly != 0);
        // For a file that cannot be opened checked is -1; the mode is then kept instead of taking
        // on a value that stands for no mode.
        if (b.checked >= 0) r->openMode = b.checked;
        ApplyButtons(w.layout, b);
    }
    // Repaints in both cases, so the picture of the previous file also goes when nothing replaces
    // it.
    InvalidateRect(GetDlgItem(w.layout, kPreviewBox), nullptr, TRUE);
}

}  // namespace

void FocusFileName(HWND system) {
    HWND box = GetDlgItem(system, kFileNameBox);
    SetFocus(box);
    // Selects the whole text, so that typing replaces the refused or preset name.
    SendMessageA(box, EM_SETSEL, 0, -1);
}

namespace {

// The chosen name, when the dialog may close with it.
bool AcceptChoice(FileDialogRecord* r, const DialogWindows& w) {
    const char* path = r->open.lpstrFile;
    // A foreign file is accepted if it exists; the test below opens a native document, which such
    // a file is not.
    if (IsForeignFile(kForeignOpenDialog, path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
    const bool asCopy = r->openMode == kOpenModeCopy;
    // Copy and read-only both do without write access, so only the original mode asks for it. On
    // refusal the message has been shown already, and the dialog stays open with the name ready to
    // be replaced.
    if (CheckFileCanOpen(path, r->openMode != kOpenModeOriginal, asCopy, r->templateOnly, r->stencilOnly)) return true;
    FocusFileName(w.system);
    return false;
}

}  // namespace

// Enters a starting folder of the form "\\server\share" as if the user had typed it and pressed
// OK. The command is posted, not sent, so it is handled after the current initialization has
// returned.
void TakeNetworkFolder(FileDialogRecord* r, HWND system) {
    if (r->initialFolder[0] != '\\' || r->initialFolder[1] != '\\') return;
    SetDlgItemTextA(system, kFileNameBox, r->initialFolder);
    PostMessageA(system, WM_COMMAND, IDOK, 0);
}

namespace {

void InitLayout(FileDialogRecord* r, const DialogWindows& w) {
    if (r->templateOnly) {
        r->openMode = kOpenModeCopy;
        EnableWindow(GetDlgItem(w.layout, kModeOriginal), FALSE);
        EnableWindow(GetDlgItem(w.layout, kModeReadOnly), FALSE);
    }
    // For templates this gives {false, true, false, copy}: copying is the one mode offered.
    // Otherwise all three are on and the record's mode is checked.
    ApplyButtons(w.layout, {!r->templateOnly, true, !r->templateOnly, r->openMode});
    TakeNetworkFolder(r, w.system);
    CheckDlgButton(w.layout, kPreviewCheck, g_preview ? 1 : 0);
    FocusFileName(w.system);
}

// What both forms do with a command of the layout's controls.
bool LayoutCommand(FileDialogRecord* r, const DialogWindows& w, int id, int code) {
    switch (id) {
    case kModeOriginal: r->openMode = kOpenModeOriginal; return true;
    case kModeCopy: r->openMode = kOpenModeCopy; return true;
    case kModeReadOnly: r->openMode = kOpenModeReadOnly; return true;
    case kPreviewCheck:
        // Flips the flag instead of reading the box, which relies on InitLayout having set the box
        // from the same flag.
        g_preview = !g_preview;
        InvalidateRect(GetDlgItem(w.layout, kPreviewBox), nullptr, TRUE);
        return true;
    case kFileHelpButton:
        if (App().frameWindow)
            PostMessageA(App().frameWindow, RegisterWindowMessageA(HELPMSGSTRINGA), 0, static_cast<LPARAM>(w.layout));
        return true;
    case kFileNameBox:
        // Text put in the box while the focus is elsewhere, as when a list entry is picked, is
        // skipped here; the selection messages call UpdateDescription themselves. False lets the
        // dialog handle the change too.
        if (code == EN_CHANGE && GetFocus() == GetDlgItem(w.system, kFileNameBox)) UpdateDescription(r, w);
        return false;
    default: return false;
    }
}

}  // namespace

// Draws nothing while the preview is off. A missing picture, or one that cannot be taken over for
// drawing, gets the "no preview" text instead. The record keeps its handle, since later repaints
// need it again.
void DrawFilePreview(const DRAWITEMSTRUCT* item, HGLOBAL picture) {
    if (!g_preview || !item) return;
    RECT box = item->rcItem;
    if (picture) {
        CMetafilePicture shown;
        if (shown.CopyFrom(picture)) {
            FillRect(item->hDC, &box, GetSysColorBrush(COLOR_WINDOW));
            shown.DrawMetafilePicture(item->hDC, &box, true, 0);
            return;
        }
    }
    FillRect(item->hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(item->hDC, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    const std::string text = Str(kStrNoPreview);
    SetBkMode(item->hDC, TRANSPARENT);
    // The light text goes first, shifted 2 pixels right and 1 down; the shadow-coloured text drawn
    // over it afterwards gives the raised edge.
    if (rsvd_appcb.PlatformKind == 'x') {  // embossed
        RECT lit = {box.left + 2, box.top + 1, box.right + 2, box.bottom + 1};
        SetTextColor(item->hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(item->hDC, text.c_str(), -1, &lit, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SetTextColor(item->hDC, GetSysColor(COLOR_BTNSHADOW));
    DrawTextA(item->hDC, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The handle is zeroed at the end, so a second call finds nothing left to free.
void FreePreviewPicture(HGLOBAL* picture) {
    if (!picture || !*picture) return;
    CMetafilePicture owner;  // frees the record and its metafile
    // When the picture cannot be taken as a metafile record, no owner will release it, so the
    // memory block itself is freed.
    if (!owner.TakePicture(*picture)) GlobalFree(*picture);
    *picture = 0;
}

std::string FileDialogString(UINT id) {
    // The buffer starts out zeroed, so an id that loads nothing gives an empty string.
    char s[kDescriptionBytes] = {};
    LoadResString(rsvd_appcb.ResourceModule, id, s, sizeof s);
    return s;
}

// Cuts the text to size - 1 bytes and terminates it: "abcdef" into 4 bytes gives "abc". A size of
// 0 writes nothing, not even the terminator.
void CopyText(char* out, size_t size, const std::string& text) {
    if (!size) return;
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

bool FilePreviewOn() { return g_preview; }
void SetFilePreviewOn(bool on) { g_preview = on; }
FileDialogRecord* ActiveFileDialog() { return g_active; }
void SetActiveFileDialog(FileDialogRecord* record) { g_active = record; }
// The template, the hook, the flags and the search for the file name box all follow this one test.
// They must agree, because WindowsOf takes the parent window in the Explorer form alone.
bool UsesExplorerFileDialogs() { return rsvd_appcb.PlatformKind == 'x'; }

// The returned string id is also compared as a kind code by ButtonsForState, so the two must use
// the same constants. Any kind not named here counts as a drawing.
UINT FileKindString(const char* path) {
    switch (GetFileKindOfName(path, false)) {
    case kFileKindStencil: return kStrKindStencil;
    case kFileKindTemplate: return kStrKindTemplate;
    case kFileKindWorkspace: return 7813;
    default: return kStrKindDrawing;
    }
}

// The state first decides which modes are allowed, then the kind and the caller's limits move the
// check mark. An openable stencil with the read-write setting off ends with all three enabled and
// read-only checked; with templateOnly as well, copy is checked.
OpenModeButtons ButtonsForState(int state, UINT kindString, int mode, bool templateOnly) {
    OpenModeButtons b{true, true, true, kOpenModeOriginal};
    switch (state) {
    case kStateOpenable: break;
    case kStateReadOnlyFile:
    case kStateReadOnlyElsewhere: b.original = false, b.checked = kOpenModeReadOnly; break;
    // A file already open here cannot be opened as a copy, so a copy mode falls back to original
    // and another mode is kept.
    case kStateOpenHere: b.copy = false, b.checked = mode == kOpenModeCopy ? kOpenModeOriginal : mode; break;
    // Covers files held for writing elsewhere and unreadable ones. It returns at once, so that the
    // kind rules below cannot check a button that is disabled.
    default: b = {false, false, false, -1}; return b;
    }
    // Templates default to a copy, even read-only ones; a template open here is left out because
    // its copy button is disabled.
    if (kindString == kStrKindTemplate && state != kStateOpenHere) b.checked = kOpenModeCopy;
    if (kindString == kStrKindStencil && state == kStateOpenable && !rsvd_appcb.OpenStencilsReadWrite)
        b.checked = kOpenModeReadOnly;
    // Comes last so that it overrides the kind's own default.
    if (templateOnly) b.checked = kOpenModeCopy;
    return b;
}

// Asks the running copies first and opens the file when none of them has it. For a file in use no
// summary or picture is therefore read, and the text is the given kind string with a status line.
// The caller owns the picture that is returned.
int GetFileOpenInfo(const char* path, UINT stringId, bool readSummary, char* text, int size, HGLOBAL* preview) {
    if (size > 0) text[0] = 0;
    if (preview) *preview = 0;
    UINT status = 0;
    std::string fallback = Str(stringId);
    std::string title, subject, description;
    int state = RunningCopyState(path, &status);
    if (!state) {
        BlockRef* root = nullptr;
        // Tried with write access first. If that fails, a second attempt with 1, the mode
        // CheckFileCanOpen uses for copies and read-only, tells a read-only file from an
        // unreadable one.
        ErrorCode err = OpenFileRoot(path, 0, &root);
        if (err) {
            ClearErrorTrace();
            const ErrorCode second = OpenFileRoot(path, 1, &root);
            err = second ? second : err;
            // Codes 110 and 1519 count as read-only even when the second attempt fails as well;
            // root can then still be null, which is why it is tested before the summary is read.
            if (!second || err == 110 || err == 1519) {
                state = kStateReadOnlyFile;
                status = kStrReadOnlyFile;
                err = 0;
            }
        }
        if (err) {
            state = kStateUnreadable;
            // The reason takes the place of the kind's name, since no summary will be there to
            // show. Other errors use the message numbered 25000 plus the code, so 130 loads string
            // 25130.
            switch (err) {
            case 100: fallback = Str(kStrNotNative); break;
            case 111: case 1532: fallback = Str(kStrInUse); break;
            case 114: case 120: fallback = Str(kStrDamaged); break;
            case 2120: fallback = Str(kStrNewerVersion); break;
            default: fallback = Str(25000 + err); break;
            }
            ClearErrorTrace();
        }
        if (root) {
            if (readSummary) ReadSummary(root, &title, &subject, &description);
            if (preview) ReadPreviewPicture(root, preview);
            CloseFileRoot(&root);
        }
    }
    // Each part only when it fits the box.
    std::string out;
    // A part that does not fit is dropped whole, not cut, and a later, shorter part may still get
    // in. The strict comparison leaves a byte for the terminator.
    auto add = [&](const std::string& part) {
        if (out.size() + part.size() < static_cast<size_t>(kDescriptionBytes)) out += part;
    };
    // Title "Plan", subject "Hall" and description "First draft" give "Plan (Hall):  First draft".
    if (!title.empty()) add(title);
    if (!subject.empty()) add(" (" + subject + ")");
    if (!description.empty()) add(":  " + description);
    // Reached with no summary text at all: the kind's name, or the reason for a failure, is shown
    // instead.
    if (out.empty()) out = fallback;
    if (status) add("\n*" + Str(status));
    if (size > 0) CopyText(text, static_cast<size_t>(size), out);
    return state;
}

// Returns 1 when the file may be opened as asked; otherwise it has shown a message and returns 0.
// The tests run from the kind limits over the running copies to a trial opening. The file is
// closed again, so the command that follows opens it anew.
int CheckFileCanOpen(const char* path, bool asCopyOrReadOnly, bool asCopy, bool templateOnly, bool stencilOnly) {
    const WORD kind = GetFileKindOfName(path, true);
    // The template limit also lets plain drawings through, as a new document can start from
    // either; the stencil limit below is strict.
    if (templateOnly && kind != kFileKindTemplate && kind != kFileKindDrawing) {
        AskAboutFile(kMsgTemplateOrDrawing, path, false);
        return 0;
    }
    if (stencilOnly && kind != kFileKindStencil) {
        AskAboutFile(kMsgStencil, path, false);
        return 0;
    }
    UINT status = 0;
    UINT refusal = 0;
    switch (RunningCopyState(path, &status)) {
    // A file held for writing by another copy is refused in every mode, read-only and copy
    // included.
    case kStateOpenElsewhere: refusal = kMsgOpenElsewhere; break;
    case kStateReadOnlyElsewhere:
        if (!asCopyOrReadOnly) refusal = status == kStrReadOnlyBoth ? kMsgReadOnlyHere : kMsgReadOnlyElsewhere;
        break;
    case kStateOpenHere: {
        // Asked again because RunningCopyState gives back a state but not the value that tells a
        // writable document from a read-only one.
        DWORD frame = 0, value = 0;
        DocumentRecord* here = nullptr;
        FindInstanceWithFile(path, &frame, &value, &here);
        // Two cases are refused: the original of a document open here read-only, and a copy of one
        // open here for writing. A copy of the read-only one passes, and so does the original of
        // the writable one.
        if (value >= 2 && !asCopyOrReadOnly) refusal = kMsgReadOnlyHere;
        else if (value < 2 && asCopy) refusal = kMsgOpenHereAsCopy;
        // Returns without the trial opening, as the file is already open in this program.
        if (!refusal) return 1;
        break;
    }
    default: break;
    }
    if (refusal) {
        AskAboutFile(refusal, path, false);
        return 0;
    }
    BlockRef* root = nullptr;
    // Asks for no more access than the mode needs, so a write-protected file still passes as a
    // copy or read-only.
    const ErrorCode err = OpenFileRoot(path, asCopyOrReadOnly ? 1 : 0, &root);
    if (!err) {
        CloseFileRoot(&root);
        return 1;
    }
    ClearErrorTrace();
    // Uses the same groups of codes as GetFileOpenInfo for read-only and in-use files, and the
    // same 25000 plus code for the rest.
    const UINT message = err == 110 || err == 1519 ? kStrReadOnlyFile : err == 111 || err == 1532 ? kMsgInUse : 25000u + err;
    AskAboutFile(message, path, false);
    return 0;
}

// False means that the file could not be opened, and the texts are then untouched. A document
// without a summary still gives true, so callers should pass in empty strings.
bool ReadFileSummaryTexts(const char* path, std::string* title, std::string* subject, std::string* description) {
    BlockRef* root = nullptr;
    if (OpenFileRoot(path, 1, &root) != 0) {
        ClearErrorTrace();
        return false;
    }
    ReadSummary(root, title, subject, description);
    CloseFileRoot(&root);
    return true;
}

std::string InitialFileFolder() {
    // An unset folder is worked out from the folder list setting first; if it is still missing
    // after that, the result is an empty string.
    if (!rsvd_appcb.DrawingsFolder || !rsvd_appcb.DrawingsFolder[0]) ResolveFolderListSetting();
    return rsvd_appcb.DrawingsFolder ? rsvd_appcb.DrawingsFolder : "";
}

void RememberOpenFolder(const char* path, int nameOffset) {
    if (!path || nameOffset <= 0) return;
    // The offset counts the characters before the file name: "C:\Plans\a.x" has 9, which gives
    // "C:\Plans\" and, without its separator, "C:\Plans". A root such as "C:\" keeps its three
    // characters.
    std::string folder(path, static_cast<size_t>(nameOffset));
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    SetAppString(APPCB_OFFSET(DrawingsFolder), folder.c_str());
}

ErrorCode PrepareFileDialog(FileDialogRecord* r, WORD command, DocumentRecord* document,
                            const OpenDialogOptions& options) {
    *r = FileDialogRecord{};
    // -1 marks that no template is held. FreeFileDialog then releases none, and OpenChosenFile
    // takes it to mean that the dialog had no mode buttons.
    r->layout.cacheIndex = -1;
    r->command = command;
    r->document = document;
    r->templateOnly = options.templateOnly;
    r->stencilOnly = options.stencilOnly;
    r->params.size = sizeof r->params;
    r->selChanged = RegisterWindowMessageA(LBSELCHSTRINGA);
    r->fileNameOk = RegisterWindowMessageA(FILEOKSTRINGA);
    r->saveVersion = 0x40000;
    OPENFILENAMEA& o = r->open;
    o.lStructSize = sizeof o;
    o.hwndOwner = App().frameWindow;
    // This and the pointers below lead into the record itself, so it must not be copied or moved
    // between here and the end of the dialog.
    o.lpstrFile = r->file;
    o.nMaxFile = sizeof r->file;
    o.lpstrFileTitle = r->fileTitle;
    o.nMaxFileTitle = sizeof r->fileTitle;
    o.Flags = OFN_SHOWHELP | OFN_SHAREAWARE;
    if (command != kCmdOpen) PrepareSaveDialog(r, command, document);
    if (command == kCmdOpen) {
        CopyText(r->title, sizeof r->title, Str(kStrOpenTitle));
        const UINT ext = options.typeIndex == 2 ? 5041 : options.typeIndex == 3 ? 5042 : kStrOpenExtension;
        CopyText(r->defaultExtension, sizeof r->defaultExtension, Str(ext));
        r->mask = options.templateOnly ? kTypesTemplateOnly : options.stencilOnly ? kTypesStencilOnly : kTypesOpen;
        if (UsesExplorerFileDialogs()) o.Flags |= OFN_PATHMUSTEXIST;
        // Also the mode that counts when the dialog runs without the program's controls and no
        // button can change it.
        r->openMode = options.templateOnly ? kOpenModeCopy : kOpenModeOriginal;
        CopyText(r->initialFolder, sizeof r->initialFolder, InitialFileFolder());
    }
    // The mask must be settled by now, since the types and the filter are built from it. The
    // dialog later reads the filter text in place, so the string must stay unchanged while it
    // runs.
    r->types = FileTypesOfMask(r->mask);
    r->filter = FilterText(r->types);
    o.lpstrFilter = r->filter.c_str();
    // The filter index counts from 1, and an index set earlier is kept.
    if (!o.nFilterIndex) o.nFilterIndex = 1;
    o.lpstrTitle = r->title;
    // A save names its extension by the type chosen (ValidateSaveName's caller).
    o.lpstrDefExt = command == kCmdOpen ? r->defaultExtension : nullptr;
    o.lpstrInitialDir = r->initialFolder[0] ? r->initialFolder : nullptr;
    return 0;
}

// The shorter setup for dialogs that bring their own filter and flags. It does not reset the
// record, so it expects a fresh one. The flags are assigned at the end, so UseFileDialogLayout,
// which adds to them, has to be called afterwards.
void StartFileDialogRecord(FileDialogRecord* r, UINT title, std::string filter, DWORD flags) {
    r->layout.cacheIndex = -1;
    r->fileNameOk = RegisterWindowMessageA(FILEOKSTRINGA);
    r->selChanged = RegisterWindowMessageA(LBSELCHSTRINGA);
    r->filter = std::move(filter);
    CopyText(r->title, sizeof r->title, FileDialogString(title));
    CopyText(r->initialFolder, sizeof r->initialFolder, InitialFileFolder());
    OPENFILENAMEA& o = r->open;
    o.lStructSize = sizeof o;
    o.hwndOwner = App().frameWindow;
    o.lpstrFilter = r->filter.c_str();
    o.nFilterIndex = 1;
    o.lpstrFile = r->file;
    o.nMaxFile = sizeof r->file;
    o.lpstrFileTitle = r->fileTitle;
    o.nMaxFileTitle = sizeof r->fileTitle;
    o.lpstrTitle = r->title;
    o.lpstrInitialDir = r->initialFolder[0] ? r->initialFolder : nullptr;
    o.Flags = flags;
}

// The layout as the dialog's template (the Explorer child on Windows 95)
// and its hook; without custom dialogs only the centring hook.
void UseFileDialogLayout(FileDialogRecord* r, WORD layout, WORD explorerLayout, LPOFNHOOKPROC hook, LPOFNHOOKPROC explorerHook) {
    OPENFILENAMEA& o = r->open;
    o.Flags |= OFN_ENABLEHOOK;
    // Points at the run record inside r, another reason for r to stay in place until the dialog
    // has closed.
    o.lCustData = reinterpret_cast<LPARAM>(&r->run);
    const bool explorer = UsesExplorerFileDialogs();
    if (explorer) o.Flags |= OFN_EXPLORER;
    // The program's controls are used when the setting asks for them and the template loads; a
    // failed load falls through to the plain dialog below.
    if (rsvd_appcb.CustomCommonDialog &&
        GetDialogTemplate(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(explorer ? explorerLayout : layout),
                          &r->layout) == 0) {
        r->run = DialogRunRecord{};
        r->run.templateBlock = r->layout.block;
        r->run.placementOffset = r->layout.placementOffset;
        r->run.dialogId = explorer ? explorerLayout : layout;
        r->run.clientWidth = r->layout.clientWidth;
        r->run.clientHeight = r->layout.clientHeight;
        r->run.cacheIndex = r->layout.cacheIndex;
        o.Flags |= OFN_ENABLETEMPLATEHANDLE;
        // With OFN_ENABLETEMPLATEHANDLE this field holds the memory block of the template, not a
        // module. The block must last as long as the dialog, so it is released in FreeFileDialog.
        o.hInstance = static_cast<HINSTANCE>(r->layout.block);
        o.lpfnHook = explorer ? explorerHook : hook;
        return;
    }
    r->layout.cacheIndex = -1;
    o.lpfnHook = CentreFileDialogHook;
}

// Called after the dialog has closed and the callback is done. The filter text that the dialog
// structure points to is cleared as well, so the record has to be prepared again before another
// run.
void FreeFileDialog(FileDialogRecord* r) {
    if (r->layout.cacheIndex >= 0) ReleaseDialogTemplate(r->layout.cacheIndex);
    r->layout.cacheIndex = -1;
    FreePreviewPicture(&r->preview);
    r->filter.clear();
    // Cleared if it is still this record, so that freeing one record does not cut off another that
    // has become active since.
    if (g_active == r) g_active = nullptr;
}

UINT_PTR CentreFileDialogHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return 0;
    // The Explorer form hands its hook the child window, so the parent is the one to move.
    HWND box = UsesExplorerFileDialogs() && GetParent(dialog) ? GetParent(dialog) : dialog;
    HWND owner = GetWindow(box, GW_OWNER);
    RECT own{}, area{}, r{};
    GetWindowRect(box, &r);
    // Centres on the owner, or on the whole screen when there is none.
    if (owner) GetWindowRect(owner, &own);
    else own = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) || area.right <= area.left)
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int w = r.right - r.left, h = r.bottom - r.top;
    int x = own.left + (own.right - own.left - w) / 2, y = own.top + (own.bottom - own.top - h) / 2;
    // Keeps the dialog inside the work area: with an owner from 900 to 1300, a dialog 400 wide and
    // a work area ending at 1024, x goes from 900 to 624. The left edge is applied last, so a
    // dialog wider than the area still shows its left side; the next line does the same for the
    // top.
    x = std::max<int>(area.left, std::min<int>(x, area.right - w));
    y = std::max<int>(area.top, std::min<int>(y, area.bottom - h));
    SetWindowPos(box, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 0;
}

UINT_PTR OpenDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialogRecord* r = g_active;
    if (!r) return 0;
    const DialogWindows w{dialog, dialog};
    if (message == WM_INITDIALOG) {
        InitFormatterDialog(dialog, &r->run);
        InitLayout(r, w);
        return FALSE;  // the focus was placed
    }
    if (message == WM_COMMAND) return LayoutCommand(r, w, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    // Registered messages get their numbers at run time, so they are compared here and cannot be
    // cases of a switch.
    if (message == r->selChanged) {
        UpdateDescription(r, w);
        return 0;
    }
    // The answer is turned round: a nonzero result tells the common dialog to stay open.
    if (message == r->fileNameOk) return AcceptChoice(r, w) ? 0 : 1;
    if (message == WM_DRAWITEM && wParam == static_cast<WPARAM>(kPreviewBox)) {
        DrawFilePreview(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), r->preview);
        return 1;
    }
    return 0;
}

UINT_PTR ExplorerOpenHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialogRecord* r = g_active;
    // Runs first for each message, even without an active record, and its answer is returned
    // wherever this hook has none of its own.
    const UINT_PTR shared = ExplorerChildHook(child, message, wParam, lParam);
    if (!r) return shared;
    const DialogWindows w = WindowsOf(child);
    switch (message) {
    case WM_INITDIALOG: InitLayout(r, w); return shared;
    case WM_COMMAND: return LayoutCommand(r, w, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    case WM_DRAWITEM:
        if (wParam != static_cast<WPARAM>(kPreviewBox)) return 0;
        DrawFilePreview(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), r->preview);
        return 1;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
        if (n->hdr.code == CDN_SELCHANGE) UpdateDescription(r, w);
        if (n->hdr.code == CDN_FILEOK && !AcceptChoice(r, w)) {
            // To keep an Explorer dialog open, the refusal must be stored as the message result
            // and the hook must also return nonzero.
            SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
            return 1;
        }
        return shared;
    }
    default: return shared;
    }
}

WORD RunFileDialog(ActionContext* context, FileDialogRecord* r, int kind,
                   WORD (*confirmed)(ActionContext*, FileDialogRecord*, void*), void* data) {
    // Must come before the dialog opens, as the hooks already need the record for WM_INITDIALOG.
    SetActiveFileDialog(r);
    DWORD outcome = 0;
    WORD err = 0;
    // There are three ways out: a choice, a failure with a nonzero outcome that is turned into an
    // error, and a cancel with outcome 0, which is flagged as nothing done.
    if (RunCommonDialog(kind, &outcome, &r->open, true)) {
        // The folder is remembered before the callback runs, so it is kept even when the file then
        // fails to open.
        RememberOpenFolder(r->file, r->open.nFileOffset);
        err = confirmed(context, r, data);
    } else if (outcome) {
        err = GetCommonDialogError(outcome);
    } else {
        context->resultFlags |= kResultNothingDone;
    }
    // Freed last, because the callback still reads the record, including whether a template was
    // held.
    FreeFileDialog(r);
    return err;
}

namespace {

WORD OpenChosenFile(ActionContext* context, FileDialogRecord* r, void* parameter) {
    auto* caller = static_cast<FileCommandParams*>(parameter);
    // The caller's block counts when its size field matches; a null or foreign block is neither
    // read nor written.
    const bool given = caller && caller->size == sizeof *caller;
    r->params.asCopy = r->openMode == kOpenModeCopy;
    r->params.readOnly = r->openMode == kOpenModeReadOnly;
    // Without the program's controls nobody could choose read-only, so a file that fails the write
    // test is switched to it here. The trace is cleared below, as that failure has been dealt
    // with.
    if (r->layout.cacheIndex < 0 && CheckFileWritable(r->file) != 0) r->params.readOnly = 1;
    ClearErrorTrace();
    if (given) {
        r->params.windowChoice = caller->windowChoice;
        r->params.storage = caller->storage;
    }
    // A caller that supplies a storage gets the hidden form of the open command.
    const WORD command = given && caller->storage ? kCmdOpenHidden : kCmdOpenFile;
    // Releases the path's block on every return below, which is why the copy given back to the
    // caller must not keep the path.
    RequestPathRelease release{&r->params};
    if (!SetRequestPath(&r->params, r->file)) return kErrOutOfMemory;
    const WORD err = CallCommandHandler(context, command, 1, &r->params);
    if (given) {
        *caller = r->params;
        caller->longPath = 0;  // the path's block goes with this record
    }
    return err;
}

}  // namespace

// Phase 10 is passed on to the open command and phase 1 runs the dialog; other phases do nothing.
// The parameter may be null, since OpenChosenFile checks it before use.
WORD OpenCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase == 10) return CallCommandHandler(context, kCmdOpenFile, 10, parameter);
    if (context->phase != 1) return 0;
    return RunOpenDialog(context, static_cast<FileCommandParams*>(parameter), {});
}

WORD RunOpenDialog(ActionContext* context, FileCommandParams* parameter, const OpenDialogOptions& options) {
    // The record lives on this stack frame until RunFileDialog returns, so the pointers into it
    // hold. The order below matters: preparing resets the record and sets the flags, the layout
    // adds to them, and running frees what both obtained.
    FileDialogRecord r;
    PrepareFileDialog(&r, kCmdOpen, context->document, options);
    UseFileDialogLayout(&r, kLayoutOpen, kLayoutOpenExplorer, OpenDialogHook, ExplorerOpenHook);
    return RunFileDialog(context, &r, kCommonOpen, OpenChosenFile, parameter);
}
