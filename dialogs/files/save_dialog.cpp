/*
 * Asks for the name under which a drawing or workspace is saved, checks it and passes it to the
 * save or export command. RunSaveDialog prepares a FileDialogRecord, picks layouts and hooks, and
 * gives RunFileDialog the function SaveChosenFile to carry out the choice. While the dialog is up,
 * the plain and the Explorer hooks lead into the same helpers, which keep the file type,
 * extension, version and check boxes together in that record. The hooks reach it through
 * ActiveFileDialog. Accepting a name first completes it from the chosen type and then validates
 * it; a refusal keeps the dialog open.
 */
#include "dialogs/files/save_dialog.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/file_services.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/message_boxes.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/open/foreign_files.h"
#include "document/store/file_store.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/picture_commands.h"
#include "shell/documents/copy_protocol.h"
#include "shell/windows/file_kinds.h"

namespace {

constexpr UINT kStrSaveAs = 7803, kStrSaveCopyAs = 7804, kStrSaveExtension = 7806, kStrSaveWorkspace = 7807,
               kStrWorkspaceExtension = 7809, kStrTemplateExtension = 5042;
constexpr size_t kSaveRequestPathChars = 530;
constexpr UINT kMsgOddExtension = 25708, kMsgCannotWrite = 7874, kMsgReadOnlyName = 4054, kMsgReplace = 4055;
constexpr UINT kStrOpenElsewhere = 4057, kStrReadOnlyElsewhere = 4058, kStrReadOnlyBoth = 4059, kStrOpenHere = 4060;

std::string Str(UINT id) { return FileDialogString(id); }

// The index just after the last separator, 8 for "C:\Work\plan.abc". The colon counts as one, so
// "C:plan" gives 2; a bare name gives 0.
size_t NameOffset(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Searches from the name on, so the dot in "C:\v1.2\plan" does not count, while "plan." does have
// an extension by this test.
bool HasExtension(const std::string& path) { return path.find('.', NameOffset(path)) != std::string::npos; }

// A question with the name in its one place: Yes or No.
bool AskYes(UINT stringId, const std::string& name) {
    std::string text = Str(stringId);
    FillTextPlaces(&text, {ShownPath(name).c_str()});
    return ShowAlertBox(MB_YESNO | MB_ICONQUESTION, text.c_str()) == IDYES;
}

std::string Lowered(std::string s) {
    // The cast to unsigned char is needed: tolower is undefined for the negative values that
    // letters above 127 can have in a plain char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// nFilterIndex counts from 1 and the type list from 0; an index of 0 is taken as the first type.
// The result may lie beyond the list, so callers compare it with the list's size.
int ChosenType(const FileDialogRecord* r) {
    return r->open.nFilterIndex >= 1 ? static_cast<int>(r->open.nFilterIndex) - 1 : 0;
}

// The chosen type gives the record its version, and its path the type's
// extension (the default one for a wildcard type); the path is answered,
// empty for a type out of the list.
std::string TakeChosenType(FileDialogRecord* r) {
    const int type = ChosenType(r);
    // Set before the range check, so the record gets a version even when the path is answered
    // empty.
    r->saveVersion = SaveVersionOfType(r->command, type);
    if (type >= static_cast<int>(r->types.size())) return {};
    const std::string path =
        WithTypeExtension(r->open.lpstrFile, r->types[static_cast<size_t>(type)], r->defaultExtension);
    // The extended path goes back into the dialog's own buffer, and the name's offset is worked
    // out anew to match it.
    CopyText(r->open.lpstrFile, kFileBufferChars, path);
    r->open.nFileOffset = static_cast<WORD>(NameOffset(path));
    return path;
}

// The record's path read from the file name box, its version and its
// extension as the type says.
void ReadChosenName(HWND system, FileDialogRecord* r) {
    char box[kFileBufferChars] = {};
    GetDlgItemTextA(system, kFileNameBox, box, sizeof box);
    const std::string path = TakeChosenType(r);
    // An empty answer leaves the earlier title in place.
    if (!path.empty()) CopyText(r->fileTitle, sizeof r->fileTitle, path.substr(r->open.nFileOffset));
    (void)box;
}

// The name box belongs to the system dialog and the workspace box to the program's layout. Those
// are parent and child in the Explorer form, and one and the same window in the plain form.
void TypeChanged(HWND layout, HWND system, FileDialogRecord* r, int type) {
    // Also catches the -1 that the list gives when nothing is selected.
    if (type < 0 || type >= static_cast<int>(r->types.size())) return;
    char box[kFileBufferChars] = {};
    GetDlgItemTextA(system, kFileNameBox, box, sizeof box);
    const std::string renamed = NameForType(box, r->types[static_cast<size_t>(type)]);
    if (renamed != box) SetDlgItemTextA(system, kFileNameBox, renamed.c_str());
    if (r->command != kCmdSaveAsDialog) return;
    // The new state replaces the old, so an earlier choice is not remembered: a checked box on a
    // drawing type is cleared by a stencil type and stays clear on going back to the drawing type.
    const WorkspaceBoxState s = WorkspaceBoxForType(type, r->workspaceCheck);
    r->workspaceCheck = s.checked;
    CheckDlgButton(layout, kWorkspaceBox, s.checked);
    EnableWindow(GetDlgItem(layout, kWorkspaceBox), s.enabled);
}

void InitSaveLayout(HWND layout, HWND system, FileDialogRecord* r) {
    if (r->command == kCmdSaveAsDialog) CheckDlgButton(layout, kWorkspaceBox, r->workspaceCheck);
    CheckDlgButton(layout, kSaveReadOnlyBox, r->readOnlyCheck);
    TakeNetworkFolder(r, system);
    FocusFileName(system);
}

// Answers true when the command was handled here, which the hooks pass on as 1.
bool SaveCommand(HWND layout, FileDialogRecord* r, int id, int code) {
    // Only a click turns a box: its focus notices leave it as it is (a box
    // turned by them would save a file read-only that the user never asked).
    if ((id == kWorkspaceBox || id == kSaveReadOnlyBox) && code != BN_CLICKED) return true;
    // The record is flipped without reading the control, so both must start equal; InitSaveLayout
    // and TypeChanged set them together.
    if (id == kWorkspaceBox && r->command == kCmdSaveAsDialog) r->workspaceCheck = !r->workspaceCheck;
    else if (id == kSaveReadOnlyBox) r->readOnlyCheck = !r->readOnlyCheck;
    else if (id == kFileHelpButton && App().frameWindow)
        PostMessageA(App().frameWindow, RegisterWindowMessageA(HELPMSGSTRINGA), 0, static_cast<LPARAM>(layout));
    else return false;
    return true;
}

// False means the name was refused and the dialog must stay; the focus is back in the name box by
// then.
bool AcceptSaveName(HWND layout, HWND system, FileDialogRecord* r) {
    ReadChosenName(system, r);
    if (ValidateSaveName(layout, r)) return true;
    FocusFileName(system);
    return false;
}

UINT_PTR PlainHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    FileDialogRecord* r = ActiveFileDialog();
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        InitFormatterDialog(dialog, &r->run);
        InitSaveLayout(dialog, dialog, r);
        return FALSE;
    }
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) == kFileTypeCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            const int type = static_cast<int>(SendDlgItemMessageA(dialog, kFileTypeCombo, CB_GETCURSEL, 0, 0));
            // The record takes the new selection at once, back in the count from 1, because
            // ChosenType reads it when the name is accepted.
            r->open.nFilterIndex = static_cast<DWORD>(type + 1);
            TypeChanged(dialog, dialog, r, type);
            return 0;  // the dialog's own list follows too
        }
        return SaveCommand(dialog, r, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    }
    // For this message the common dialog reads the result the other way round: 1 keeps it open, 0
    // lets it close.
    if (message == r->fileNameOk) return AcceptSaveName(dialog, dialog, r) ? 0 : 1;
    return 0;
}

UINT_PTR ExplorerHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialogRecord* r = ActiveFileDialog();
    // The shared hook sees the message first, even with no active record; its answer is returned
    // wherever this hook has none of its own.
    const UINT_PTR shared = ExplorerChildHook(child, message, wParam, lParam);
    if (!r) return shared;
    // The hook gets the child window that holds the added controls. The file name box and the type
    // list are in its parent.
    HWND parent = GetParent(child);
    switch (message) {
    case WM_INITDIALOG: InitSaveLayout(child, parent, r); return shared;
    case WM_COMMAND: return SaveCommand(child, r, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
        if (n->hdr.code == CDN_TYPECHANGE) {
            const int type = static_cast<int>(SendDlgItemMessageA(parent, kFileTypeCombo, CB_GETCURSEL, 0, 0));
            r->open.nFilterIndex = static_cast<DWORD>(type + 1);
            TypeChanged(child, parent, r, type);
        }
        if (n->hdr.code == CDN_FILEOK && !AcceptSaveName(child, parent, r)) {
            // A dialog procedure answers a notification through DWLP_MSGRESULT. A nonzero value
            // there, together with the nonzero return, stops CDN_FILEOK from closing the dialog.
            SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
            return 1;
        }
        return shared;
    }
    default: return shared;
    }
}

// Without the program's layout no hook has read the name: a name without
// extension takes the chosen type's (the default one for a wildcard type),
// the type gives the version, and a template or workspace name keeps the
// windows with it.
void CompleteNameWithoutHooks(FileDialogRecord* r) {
    if (const std::string path = TakeChosenType(r); !path.empty()) {
        const size_t dot = path.find_last_of('.');
        // Points just behind the last dot, or at the terminating zero when the name has none:
        // "C:\Work\plan.abc" has its name at 8, the dot at 12 and so the extension at 13.
        r->open.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= r->open.nFileOffset ? dot + 1
                                                                                                     : path.size());
    }
    if (r->command != kCmdSaveAsDialog) return;
    const std::string path = r->open.lpstrFile;
    const size_t dot = path.find_last_of('.');
    // A dot in a folder's name is no extension.
    if (dot == std::string::npos || dot < NameOffset(path)) return;
    // Letter case does not matter, and the choice is switched on here but not off.
    for (UINT id : {kStrTemplateExtension, kStrWorkspaceExtension})
        if (strcasecmp(path.c_str() + dot + 1, Str(id).c_str()) == 0) r->workspaceCheck = 1;
}

// The save request's name and extension offsets after the path's field.
void SetNameOffsets(FileCommandParams* params, const OPENFILENAMEA& open) {
    // Two WORDs directly behind the path's 530 bytes, at 530 and 532; the path's storage must
    // extend that far.
    std::memcpy(params->path + kSaveRequestPathChars, &open.nFileOffset, sizeof open.nFileOffset);
    std::memcpy(params->path + kSaveRequestPathChars + 2, &open.nFileExtension, sizeof open.nFileExtension);
}

// A file of an export type: the add-on that writes its format, or the
// picture export with the filter looked up from the extension. A checked
// read-only box makes the exported file read-only.
WORD ExportChosenFile(ActionContext* context, FileDialogRecord* r, bool toAddon, bool readOnly) {
    const char* path = r->open.lpstrFile;
    WORD err = 0;
    if (toAddon) {
        const int ran = OpenForeignFile(kForeignSaveDialog, path);
        // Negative results become one nonzero error. A bare cast keeps just the low 16 bits and
        // could turn a failure such as -65536 into 0, success.
        err = ran < 0 ? 0xFFFF : static_cast<WORD>(ran);
    } else {
        ExportRequest request{};
        request.size = sizeof request;
        CopyText(request.path, sizeof request.path, path);
        request.findFilter = 1;
        err = CallCommandHandler(context, kCmdExport, 1, &request);
    }
    // Comes last, and after success alone: the file must exist by then, and the attribute would
    // block writing it.
    if (!err && readOnly) SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
    return err;
}

WORD SaveChosenFile(ActionContext* context, FileDialogRecord* r, void* parameter) {
    // Comes first because the tests below go by the extension, which this call may add.
    if (!rsvd_appcb.CustomCommonDialog) CompleteNameWithoutHooks(r);
    // The layout's box, or the dialog's own when the layout is not used.
    const bool readOnly = r->readOnlyCheck || (r->layout.cacheIndex < 0 && (r->open.Flags & OFN_READONLY));
    // A native kind, or an extension no export type lists, is saved; the
    // export types' files go to their add-on or to the picture export.
    if (r->command == kCmdSaveAsDialog && GetFileKindOfName(r->open.lpstrFile, false) == 0) {
        // 0 means no export type matches, and the file takes the normal save below; 2 goes to the
        // add-on and other values to the picture export.
        const int exportKind = MatchForeignFileFilter(r->open.lpstrFile, r->filter.data(),
                                                      static_cast<DWORD>(r->filter.size()));
        if (exportKind) return ExportChosenFile(context, r, exportKind == 2, readOnly);
    }
    r->params.readOnly = readOnly;
    r->params.windowChoice = r->workspaceCheck;
    r->params.version = r->saveVersion;
    // Releases the request's path on each return from here on, so the request must not be used
    // through another copy after this function ends.
    RequestPathRelease release{&r->params};
    if (!SetRequestPath(&r->params, r->file, kSaveRequestPathChars)) return kErrOutOfMemory;
    // Follows SetRequestPath, so that the offsets are written behind a path already in place.
    SetNameOffsets(&r->params, r->open);
    const WORD err = CallCommandHandler(context, r->command == kCmdSaveAsDialog ? kCmdSaveFileAsCommand
                                                                               : kCmdSaveWorkspaceCommand,
                                        1, &r->params);
    // The caller gets the request back even when the save failed, provided its size field shows
    // the same record type.
    if (auto* caller = static_cast<FileCommandParams*>(parameter); caller && caller->size == sizeof *caller) {
        *caller = r->params;
        caller->longPath = 0;  // the path's block goes with this record
    }
    // The file is saved: a dialog inside the save that changed nothing (the
    // properties confirmed as they were) does not make the save undone, nor
    // a cancel for the close that asked for it.
    if (!err) context->resultFlags &= ~kResultNothingDone;
    return err;
}

WORD RunSaveDialog(ActionContext* context, void* parameter, WORD command, WORD saveCommand) {
    if (!context) return 0;
    // Phase 10 goes straight to the save command; phases other than 10 and 1 do nothing and answer
    // 0.
    if (context->phase == 10) return CallCommandHandler(context, saveCommand, 10, parameter);
    if (context->phase != 1) return 0;
    // Nothing to ask a name for while the save command is missing: its error at once.
    if (!IsCommandRegistered(saveCommand)) return CallCommandHandler(context, saveCommand, 1, parameter);
    FileDialogRecord r;
    PrepareFileDialog(&r, command, context->document, {});
    if (command == kCmdSaveAsDialog)
        UseFileDialogLayout(&r, kLayoutSaveAs, kLayoutSaveAsExplorer, SaveAsDialogHook, ExplorerSaveAsHook);
    else
        UseFileDialogLayout(&r, kLayoutSaveWorkspace, kLayoutSaveWorkspaceExplorer, SaveWorkspaceDialogHook,
                            ExplorerSaveWorkspaceHook);
    // Noted beforehand, so that a flag already set on entry is not mistaken for a cancel of this
    // dialog.
    const bool wasDone = !(context->resultFlags & kResultNothingDone);
    const WORD err = RunFileDialog(context, &r, kCommonSave, SaveChosenFile, parameter);
    // Save As cancelled is a cancel for whoever asked for it (a save at
    // closing stops the close); Save Workspace only marks nothing done.
    if (!err && wasDone && (context->resultFlags & kResultNothingDone) && command == kCmdSaveAsDialog)
        return kErrCancel;
    return err;
}

}  // namespace

// Sets title, default extension, type list, start folder and name for the command and the
// document; a null document is allowed.
void PrepareSaveDialog(FileDialogRecord* r, WORD command, DocumentRecord* document) {
    OPENFILENAMEA& o = r->open;
    o.Flags |= OFN_PATHMUSTEXIST;
    if (command == kCmdSaveWorkspaceDialog) {
        CopyText(r->title, sizeof r->title, Str(kStrSaveWorkspace));
        CopyText(r->defaultExtension, sizeof r->defaultExtension, Str(kStrWorkspaceExtension));
        r->mask = kTypesWorkspace;
        o.Flags |= OFN_HIDEREADONLY;
    } else {
        CopyText(r->title, sizeof r->title, Str(document && document->temporaryCopy ? kStrSaveCopyAs : kStrSaveAs));
        r->mask = kTypesSaveAs;
    }
    BlockRef* root = document ? document->root : nullptr;
    // A document without a readable kind byte is treated as kind 1. The size is compared first, so
    // the block is not read past its end.
    const BYTE kind = root && root->address && root->size > kRootFileKind ? root->address[kRootFileKind] : 1;
    r->documentKind = kind;
    if (command == kCmdSaveAsDialog) {
        const UINT ext = kind == kFileKindStencil ? 5041 : kind == kFileKindTemplate ? 5042 : kStrSaveExtension;
        CopyText(r->defaultExtension, sizeof r->defaultExtension, Str(ext));
        // The types come in groups of three: drawing, stencil, template. Adding 3 moves to the
        // same kind in the next group: a template goes from 3 to 6, which is index 5 in the list,
        // and SaveVersionOfType maps that to kSaveVersion2.
        DWORD type = kind == kFileKindStencil ? 2 : kind == kFileKindTemplate ? 3 : 1;
        if (document && document->saveFormat == 2 && !document->oleServer) type += 3;
        o.nFilterIndex = type;
    }
    // The document's own name and folder.
    const char* current = root && root->parent ? StoreFileName(root->parent) : "";
    // A document with a file offers its own name and folder again; one without gets just a start
    // folder.
    if (current && *current) {
        const std::string path = current;
        const size_t name = NameOffset(path);
        CopyText(r->file, sizeof r->file, path.substr(name));
        // The folder keeps its closing separator: "C:\Work\plan.abc" splits into "C:\Work\" and
        // "plan.abc".
        CopyText(r->initialFolder, sizeof r->initialFolder, path.substr(0, name));
    } else {
        CopyText(r->initialFolder, sizeof r->initialFolder, InitialFileFolder());
    }
    r->readOnlyCheck = 0;
    r->saveVersion = kSaveVersionCurrent;
}

// Takes the index from 0. The remainder by 3 gives the kind in each of the three groups, so type 4
// is a stencil like type 1. Beyond 8 the box is disabled and unchecked.
WorkspaceBoxState WorkspaceBoxForType(int type, UINT previous) {
    if (type < 0 || type > 8) return {false, 0};
    switch (type % 3) {
    case 0: return {true, previous};  // drawings
    case 1: return {true, 0};         // stencils
    default: return {true, 1};        // templates
    }
}

// Exchanges the last extension for the type's first one: with "abc", "plan.old" becomes
// "plan.abc". A name without extension, a type without a fixed one, or a match that differs in
// letter case leaves the name as it is.
std::string NameForType(const std::string& name, const FileType& type) {
    const size_t offset = NameOffset(name);
    const size_t dot = name.find_last_of('.');
    const std::string ext = FirstPatternExtension(type);
    if (dot == std::string::npos || dot < offset || ext.empty()) return name;
    if (strcasecmp(name.c_str() + dot + 1, ext.c_str()) == 0) return name;
    return name.substr(0, dot + 1) + ext;
}

// Indexes 0 to 2 and those above 8 save in the current version, as does a workspace whatever its
// type.
DWORD SaveVersionOfType(WORD command, int type) {
    if (command == kCmdSaveWorkspaceDialog) return kSaveVersionCurrent;
    if (type >= 3 && type <= 5) return kSaveVersion2;
    if (type >= 6 && type <= 8) return kSaveVersion3;
    return kSaveVersionCurrent;
}

// Adds an extension but does not replace one: "plan" becomes "plan.abc", while "plan.v2" stays,
// since ".v2" already counts. The default is used when the type has no extension of its own.
std::string WithTypeExtension(const std::string& path, const FileType& type, const char* defaultExtension) {
    if (path.empty() || HasExtension(path)) return path;
    std::string ext = FirstPatternExtension(type);
    if (ext.empty() && defaultExtension) ext = defaultExtension;
    return ext.empty() ? path : path + "." + ext;
}

// Answers 1 to accept the name and 0 to keep the dialog open. The checks run in this order:
// extension against type, whether the file can be created, whether it is already open, then
// read-only and replace.
int ValidateSaveName(HWND, FileDialogRecord* r) {
    const std::string path = r->open.lpstrFile;
    const std::string title = path.substr(NameOffset(path));
    const int type = ChosenType(r);
    // Every chosen type checks the extension.
    if (type < static_cast<int>(r->types.size()) &&
        (!HasExtension(path) || !PathMatchesType(path.c_str(), r->types[static_cast<size_t>(type)]))) {
        if (!AskYes(kMsgOddExtension, title)) return 0;
        // With an extension that does not fit, the chosen type no longer decides the format, so
        // the version goes back to the current one.
        r->saveVersion = kSaveVersionCurrent;
    }
    char creatable[MAX_PATH] = {};
    CopyText(creatable, sizeof creatable, path);
    if (const ErrorCode e = TestFileCreatable(creatable)) {
        ClearErrorTrace();
        // Two errors share one message; for others the text's id is 25000 plus the code, so error
        // 7 shows string 25007.
        AskAboutFile(e == 1505 || e == 1565 ? kMsgCannotWrite : 25000u + e, path.c_str(), false);
        return 0;
    }
    DWORD frame = 0, value = 0;
    DocumentRecord* here = nullptr;
    const int copies = FindInstanceWithFile(path.c_str(), &frame, &value, &here);
    const bool readOnlyFile = CheckFileWritable(path.c_str()) == 110;
    ClearErrorTrace();
    if (copies > 0) {
        // Stays 0 only when the open file is this document's own and can be written. With no
        // document found here, or a different one, the name is refused, and a value of 2 or more
        // picks the read-only wording.
        UINT refusal = 0;
        if (!here) refusal = value >= 2 ? kStrReadOnlyElsewhere : kStrOpenElsewhere;
        else if (here != r->document) refusal = value >= 2 ? kStrReadOnlyBoth : kStrOpenHere;
        else if (readOnlyFile) refusal = kMsgReadOnlyName;
        if (refusal) {
            AskAboutFile(refusal, refusal == kMsgReadOnlyName ? Lowered(title).c_str() : path.c_str(), false);
            return 0;
        }
        // Past the refusals, here is the document being saved, so the pointer is not null. Its own
        // file is accepted without the replace question.
        if (r->saveVersion != kSaveVersionCurrent) here->oldFormat = 1;
        return 1;
    }
    const ErrorCode e = CheckFileWritable(path.c_str());
    ClearErrorTrace();
    if (e == 110) {
        AskAboutFile(kMsgReadOnlyName, Lowered(title).c_str(), false);
        return 0;
    }
    // Nothing exists under that name, so there is nothing to replace or ask about.
    if (e == kErrFileNotFound) return 1;
    if (e) {
        AskAboutFile(25000u + e, path.c_str(), false);
        return 0;
    }
    // The file exists, can be written and was not found open: the user decides whether it is
    // replaced.
    return AskYes(kMsgReplace, title) ? 1 : 0;
}

// The two plain hooks share one body, and so do the two Explorer hooks; the record's command tells
// Save As from Save Workspace.
UINT_PTR SaveAsDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PlainHook(dialog, message, wParam, lParam);
}
UINT_PTR ExplorerSaveAsHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    return ExplorerHook(child, message, wParam, lParam);
}
UINT_PTR SaveWorkspaceDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PlainHook(dialog, message, wParam, lParam);
}
UINT_PTR ExplorerSaveWorkspaceHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    return ExplorerHook(child, message, wParam, lParam);
}

// Pairs the dialog's command, which selects layout and types, with the command that does the
// saving.
WORD SaveAsCommand(ActionContext* context, void* parameter) {
    return RunSaveDialog(context, parameter, kCmdSaveAsDialog, kCmdSaveFileAsCommand);
}
WORD SaveWorkspaceDialogCommand(ActionContext* context, void* parameter) {
    return RunSaveDialog(context, parameter, kCmdSaveWorkspaceDialog, kCmdSaveWorkspaceCommand);
}
