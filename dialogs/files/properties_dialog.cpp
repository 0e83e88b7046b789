/*
 * Edits a document's summary texts and preview choice in a dialog and hands the result to a
 * command. The launcher first calls that command to fill a working record, settles the author and
 * the preview flag, and runs the dialog on it. The dialog procedure fills the controls at
 * WM_INITDIALOG, notes changes as they happen and reads the texts back on OK. Launcher and
 * procedure share one DocumentPropertiesState on the launcher's stack, which arrives as lParam and
 * is later found through GetDialogData. The caller's record is overwritten after a confirmed
 * change, just before the command is called again to apply it.
 */
#include "dialogs/files/properties_dialog.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/files/file_services.h"
#include "core/text/path_helpers.h"
#include "dialogs/engine/compacted_text.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/file_kinds.h"
#include "ui/focus_and_keys.h"

namespace {

// A byte offset into the record. 10 is no multiple of 4, so the flag is copied with memcpy instead
// of being read through a DWORD pointer.
constexpr size_t kUnavailableOffset = 10;
// Lengths without the terminating zero. The reads pass one more, so the record's fields must hold
// at least 64 and 192 bytes.
constexpr int kShortText = 63, kLongText = 191;

// Cuts text that is too long and still ends it, which strncpy alone does not: size 4 turns
// "abcdef" into "abc". The size must be at least 1.
void Copy(char* out, size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
}

// The document's kind as its root keeps it; 0 without one.
BYTE KindOf(ActionContext* context) {
    DocumentRecord* d = context ? context->document : nullptr;
    BlockRef* root = d ? d->root : nullptr;
    return root && root->address && root->size > kRootFileKind ? root->address[kRootFileKind] : 0;
}

}  // namespace

bool PreviewUnavailable(const DocumentPropertiesRecord& record) {
    DWORD v = 0;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&record) + kUnavailableOffset, sizeof v);
    return v != 0;
}

void SetPreviewUnavailable(DocumentPropertiesRecord* record, bool unavailable) {
    const DWORD v = unavailable ? 1 : 0;
    std::memcpy(reinterpret_cast<BYTE*>(record) + kUnavailableOffset, &v, sizeof v);
}

void InitDocumentPropertiesDialog(HWND dialog, DocumentPropertiesState* s) {
    DocumentPropertiesRecord& r = s->record;
    // The names in the dialog's font, not bold.
    LOGFONTA lf{};
    // Without a font from WM_GETFONT this yields 0: the names keep the font they have and s->font
    // stays null.
    if (GetObjectA(static_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof lf, &lf)) {
        lf.lfWeight = 400;
        // The controls use this font without owning it, so it has to live as long as the dialog;
        // the launcher deletes it afterwards.
        s->font = CreateFontIndirectA(&lf);
        for (int id : {kPropFileName, kPropFolder})
            SendDlgItemMessageA(dialog, id, WM_SETFONT, static_cast<WPARAM>(s->font), 0);
    }
    // Relies on title, subject, creator and keywords having consecutive ids, 13 to 16.
    for (int id = kPropTitle; id <= kPropKeywords; ++id) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kShortText, 0);
    SendDlgItemMessageA(dialog, kPropDescription, EM_LIMITTEXT, kLongText, 0);
    // The helpers below rewrite the buffer in place, so they work on a copy and the record keeps
    // the name as it was filled in.
    char name[kPathBufferBytes] = {};
    Copy(name, sizeof name, r.fileName);
    MakeDisplayFileName(name);
    NormalizePathCase(name, false, false);
    Copy(name, sizeof name, ShownPath(name).c_str());  // a UTF-8 name in the screen's code page
    SetDlgItemTextA(dialog, kPropFileName, name);
    // An empty title is proposed from the file name without its last extension: "Plan.v2.abc"
    // gives "Plan.v2", while a name whose one dot comes first stays whole. The proposal does not
    // set changed, so OK without an edit drops it.
    if (!r.title[0] && name[0]) {
        std::string t = name;
        const size_t dot = t.find_last_of('.');
        if (dot != std::string::npos && dot > 0) t.resize(dot);
        Copy(r.title, sizeof r.title, t.c_str());
    }
    char folder[kPathBufferBytes] = {};
    Copy(folder, sizeof folder, r.folder);
    const size_t n = std::strlen(folder);
    // Takes off a closing slash, "C:\Plans\" becoming "C:\Plans", but leaves three characters or
    // fewer alone, so the root "C:\" stays a valid folder.
    if (n > 3 && (folder[n - 1] == '\\' || folder[n - 1] == '/')) folder[n - 1] = 0;
    NormalizePathCase(folder, false, false);
    SetCompactedItemText(dialog, kPropFolder, ShownPath(folder).c_str());  // as the host writes it
    char based[kPathBufferBytes] = {};
    Copy(based, sizeof based, r.templatePath);
    MakeDisplayFileName(based);
    NormalizePathCase(based, false, false);
    SetCompactedItemText(dialog, kPropTemplate, ShownPath(based).c_str());
    SetDlgItemTextA(dialog, kPropTitle, r.title);
    SetDlgItemTextA(dialog, kPropSubject, r.subject);
    SetDlgItemTextA(dialog, kPropCreator, r.author);
    SetDlgItemTextA(dialog, kPropKeywords, r.keywords);
    SetDlgItemTextA(dialog, kPropDescription, r.comments);
    if (PreviewUnavailable(r)) EnableWindow(GetDlgItem(dialog, kPropPreview), FALSE);
    else CheckDlgButton(dialog, kPropPreview, r.preview ? 1 : 0);
    HWND title = GetDlgItem(dialog, kPropTitle);
    SetFocusUnlessSuppressed(title);
    SendMessageA(title, EM_SETSEL, 0, -1);
}

// The preview choice is not read here, because the procedure stores it in the record at the click.
void ReadDocumentPropertiesDialog(HWND dialog, DocumentPropertiesState* s) {
    DocumentPropertiesRecord& r = s->record;
    GetDlgItemTextA(dialog, kPropTitle, r.title, kShortText + 1);
    GetDlgItemTextA(dialog, kPropSubject, r.subject, kShortText + 1);
    GetDlgItemTextA(dialog, kPropCreator, r.author, kShortText + 1);
    GetDlgItemTextA(dialog, kPropKeywords, r.keywords, kShortText + 1);
    GetDlgItemTextA(dialog, kPropDescription, r.comments, kLongText + 1);
}

INT_PTR DocumentPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages such as WM_SETFONT can arrive before WM_INITDIALOG, when there may be no state yet;
    // they are left unhandled.
    auto* s = reinterpret_cast<DocumentPropertiesState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s) return FALSE;
    if (message == WM_INITDIALOG) {
        InitDocumentPropertiesDialog(dialog, s);
        return FALSE;  // the focus stays in the title
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id >= kPropTitle && id <= kPropDescription) {
        // SetDlgItemTextA raises EN_CHANGE too. The focus test keeps the filling of the controls
        // from counting as the user's edit.
        if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id)) s->changed = true;
        return TRUE;
    }
    switch (id) {
    case kPropPreview:
        CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) ? 0 : 1);
        s->record.preview = IsDlgButtonChecked(dialog, id) ? 1 : 0;
        // Clicking twice restores the old choice but still counts as a change.
        s->changed = true;
        return TRUE;
    case IDOK:
        if (s->changed) ReadDocumentPropertiesDialog(dialog, s);
        // OK with nothing changed ends with 0, the same result as Cancel, so the launcher does not
        // apply the record.
        EndDialog(dialog, s->changed ? 1 : 0);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

WORD RunDocumentPropertiesDialog(ActionContext* context, WORD applyWith, DocumentPropertiesRecord* record) {
    if (!context || !record) return 0;
    const WORD phase = context->phase;
    // A repeated action applies the record it was given, without a dialog.
    if (phase == kPhaseDo && context->source == kSourceRepeat)
        return CallCommandHandler(context, applyWith, 0, record);
    DocumentPropertiesState s{};
    // The caller's record is the starting point when it names both file and folder and is no path
    // request; otherwise the command starts from zeros.
    if (record->fileName[0] && record->folder[0] && !record->pathRequest) s.record = *record;
    if (WORD e = CallCommandHandler(context, applyWith, kPhaseOperand, &s.record)) {
        context->phase = phase;
        return ReportError(e, nullptr, 1);
    }
    // Puts back the phase the context had before the filling call, as the error path above does.
    context->phase = phase;
    if (!s.record.author[0]) GetCurrentUserName(s.record.author);
    const BYTE kind = KindOf(context);
    // Kind 0 means no kind was found and leaves the preview choice open; kinds other than drawing
    // and template lose it.
    if (kind && kind != kFileKindDrawing && kind != kFileKindTemplate) {
        SetPreviewUnavailable(&s.record, true);
        s.record.preview = 0;
    }
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kCmdPropertiesDialog), App().frameWindow,
                                DocumentPropertiesDialogProc, reinterpret_cast<LPARAM>(&s));
    if (s.font) DeleteObject(s.font);
    // A dialog that could not be shown did nothing (the runner showed why).
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // The caller's size field survives the copy, whatever the working record holds there.
    const WORD size = record->size;
    *record = s.record;
    record->size = size;
    if (WORD e = CallCommandHandler(context, applyWith, 0, record)) return ReportError(e, nullptr, 2);
    return 0;
}

WORD PropertiesDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    // Other phases go to the apply command unchanged, without a dialog.
    if (phase != kPhaseDo && phase != 8) return CallCommandHandler(context, kCmdApplyDocumentProperties, phase, parameter);
    DocumentPropertiesRecord own{};
    own.size = sizeof own;
    auto* record = static_cast<DocumentPropertiesRecord*>(parameter);
    // A missing parameter, or one with a different size field, is replaced by the local record;
    // the edits then reach the document through the apply call alone.
    return RunDocumentPropertiesDialog(context, kCmdApplyDocumentProperties,
                                       record && record->size == sizeof *record ? record : &own);
}
