/*
 * Carries out Save, Save File As, Close Window and Close as command handlers that branch on the
 * context's phase. A save goes from SaveCommand, which first settles whether the Save As dialog or
 * the embedding session takes over, to FileSave, which runs the steps in a fixed order on a
 * private copy of the request. The work itself is reached through the function table in g_saves,
 * whose slots are tested before use. Errors are reported once, by the handlers or at the spot that
 * finds them, while a cancel goes back unreported with a result flag.
 */
#include "shell/commands/file_commands.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/docinfo/summary_info.h"
#include "core/files/file_services.h"
#include "platform/kernel/strings.h"
#include "platform/user/input/beep.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"
#include "shell/windows/file_kinds.h"
#include "shell/windows/program_windows.h"

namespace {

// Borrowed, not copied: the registered table must stay alive as long as commands can run.
const FileSaveServices* g_saves = nullptr;
// Has null in each slot, so code that goes through S() tests the slot alone and never the table
// pointer.
const FileSaveServices kNone{};

}  // namespace

PLEXA_SERVICE_TABLE(FileSaveServices, g_saves);

namespace {

// Base of the position handed to ReportError. The picture commands start at 28900, so the
// positions of the two files stay distinct only while this one adds less than 300.
constexpr SHORT kLine = 28600;
constexpr WORD kSourceNeedsName = kSourceAutomation;
constexpr WORD kEventSaved = 3, kEventSavedAs = 4;
constexpr ErrorCode kErrAlertShown = 524;
constexpr ErrorCode kErrCannotWrite = 513;

WORD Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const FileSaveServices& S() { return g_saves ? *g_saves : kNone; }

bool Session() { return S().HasEmbeddingSession && S().HasEmbeddingSession(); }
// A null document or an empty slot answers false, here and in the two tests below, so callers may
// pass c->document unchecked.
bool Embedded(DocumentRecord* d) { return d && S().IsEmbedded && S().IsEmbedded(d); }
bool ReadOnly(DocumentRecord* d) { return d && S().IsReadOnly && S().IsReadOnly(d); }
bool Untitled(DocumentRecord* d) { return d && S().IsUntitled && S().IsUntitled(d); }

// Saving and closing change no drawing and keep no undo record.
void Describe(void* parameter, WORD level, WORD size) {
    if (!parameter) return;
    auto* p = static_cast<CommandProperties*>(parameter);
    p->level = level;
    p->parameterSize = size;
    // Repeatable is cleared rather than left alone because the record arrives with flags already
    // in it; the other bits are kept.
    p->flags = (p->flags & ~kPropRepeatable) | kPropNoUndo | kPropWaitCursor;
}

// Save needs a name first: an untitled or read-only document of its own
// (not one the container keeps).
bool NeedsName(ActionContext* c) {
    // Save File As never needs a name here, and neither does a document under a session or in a
    // container.
    if (c->commandId != kCmdSave || Session() || Embedded(c->document)) return false;
    return Untitled(c->document) || ReadOnly(c->document);
}

// Answers the enable phase and, when the record names a menu, rewrites the item's text to suit an
// embedded or an ordinary document. Save File As stays enabled in each case; only Save can be
// greyed.
WORD SaveMenuState(ActionContext* c, PhaseStateRecord* state) {
    if (!state) return 0;
    bool on = true;
    UINT text = 0;
    const bool embedded = Embedded(c->document);
    if (c->commandId == kCmdSaveFileAsBody) {
        text = embedded ? kStrSaveCopyAsItem : kStrSaveAsItem;
    } else {
        if (Session()) {
            on = S().SessionMaySave && S().SessionMaySave();
            // The beep is kept to a choice made from the menu, so other sources that ask for the
            // state stay silent.
            if (!on && c->source == kSourceMenu) MessageBeep(0);
        } else {
            // An untitled document shows the rule: from the menu Save stays enabled, because the
            // do phase turns it into Save As, but from Automation it is disabled, as that phase
            // would fail.
            on = !ReadOnly(c->document) && !(NeedsName(c) && c->source == kSourceNeedsName);
        }
        text = embedded ? kStrUpdateItem : kStrSaveItem;
    }
    state->state = on ? kStateEnabled : 0;
    if (state->menu) {
        char buffer[128] = {};
        LoadShellString(text, buffer, sizeof buffer);
        ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING | (on ? 0u : MF_GRAYED),
                       NormalizeCommandId(c->commandId), buffer);
        // Tells the caller that the item has been written here. It is added after the enabled bit
        // is assigned, since that assignment overwrites the whole field.
        state->state |= kStateMenuSet;
    }
    return 0;
}

// The container keeps the document: it is asked whether the program may
// save, and told to save when it answers no.
ErrorCode ContainerSave() {
    if (S().SessionMaySave && S().SessionMaySave()) return 0;
    return S().SessionSave ? S().SessionSave() : 0;
}

// File Properties for a store that has never been saved.
ErrorCode AskProperties(ActionContext* c, const char* path, DWORD version) {
    // Runs the properties command inside the save, on the same context. Any non-zero result, a
    // cancel included, makes FileSave return before the document is saved.
    DocumentPropertiesRecord record{};
    record.size = sizeof record;
    SetPropertiesPath(&record, path);
    (void)version;
    return CallCommandHandler(c, kCmdFileProperties, kPhaseDo, &record);
}

// Saves the context's document by the request and returns the error for SaveCommand to report. The
// request is changed on the way: the version may be replaced, and an empty path is filled with the
// document's own.
ErrorCode FileSave(ActionContext* c, FileCommandParams* r) {
    const FileSaveServices& s = S();
    DocumentRecord* d = c->document;
    if (!d) return Fail(kErrNullRef, __LINE__);
    const bool embedded = Embedded(d);
    // a. the version.
    if (s.ChooseVersion) r->version = s.ChooseVersion(d, r->version);
    // b. the path, unless the container keeps the file: the request's, or
    // the document's own.
    bool sameFile = false;
    std::string path = RequestPath(*r);
    if (!embedded) {
        char current[MAX_PATH] = {};
        if (s.GetFullFileName) s.GetFullFileName(d, current, sizeof current);
        if (!path.empty()) {
            // Compared without regard to case, so C:\Plan.vsd and c:\plan.vsd count as one file.
            // The result matters only for the mode of a converted copy.
            sameFile = strcasecmp(path.c_str(), current) == 0;
        } else {
            path = current;
            // The size must stay below the field's 530 because the terminator is copied too: 529
            // characters fill it exactly.
            if (path.size() < kSavePathChars && !r->longPath) std::memcpy(r->path, current, path.size() + 1);
            r->openKind = GetFileKindOfName(path.c_str(), true);
            sameFile = true;
        }
        char probe[MAX_PATH] = {};
        lstrcpynA(probe, path.c_str(), sizeof probe);
        // Tested ahead of the prompts and the save, so a target that cannot be written ends the
        // command before the user is asked anything. Two of the codes are folded into the general
        // 513.
        if (ErrorCode e = TestFileCreatable(probe)) return e == 1505 || e == 1565 ? kErrCannotWrite : e;
    }
    // c. the cursor and the mode.
    if (ShellUi() && ShellUi()->ShowWaitCursor) ShellUi()->ShowWaitCursor();
    // Save gives 1; Save File As gives 3 for an embedded document and 2 for any other.
    const WORD mode = c->commandId == kCmdSave ? kSaveModeInPlace : embedded ? kSaveModeEmbeddedAs : kSaveModeAs;
    // d. the views record their place; edited masters are not saved.
    if (s.PrepareWindowsForSave) s.PrepareWindowsForSave(d, !embedded && c->source != kSourceAutomation);
    // Read after the windows are prepared and before anything is saved: this is the value a later
    // failure puts back.
    const DWORD dirty = s.GetDirty ? s.GetDirty(d) : 0;
    // e. into the container: the dirty flag goes only when the save went.
    if (embedded && mode == kSaveModeInPlace) {
        const ErrorCode e = s.SaveIntoContainer ? s.SaveIntoContainer(d) : 0;
        if (!e && s.SetDirty) s.SetDirty(d, 0);
        // The container branch ends here, so it passes neither the properties and version prompts
        // nor the document event below.
        return e;
    }
    // f. a first save: the preview and the properties.
    if (!embedded && s.IsNeverSaved && s.IsNeverSaved(d)) {
        if (r->openKind != kFileKindDrawing && s.ClearPreviewMark) s.ClearPreviewMark(d);
        // Automation is not asked, since the properties dialog would wait for a user.
        if (rsvd_appcb.PromptForSummaryInfo && c->source != kSourceAutomation)
            if (ErrorCode e = AskProperties(c, path.c_str(), r->version)) return e;
    }
    // g. the version prompts.
    if (mode != kSaveModeAs && s.AskVersion) {
        const VersionAnswer a = s.AskVersion(d, &r->version);
        if (a == VersionAnswer::kCancel) return kErrCancel;
        if (a == VersionAnswer::kStop) return 0;
    }
    // h. to k. the save, the file and its finish; a failure puts the dirty
    // flag back.
    DocumentRecord* copy = nullptr;
    ErrorCode e = s.SaveDocument ? s.SaveDocument(d, r, path.c_str(), mode, &copy) : Fail(kErrNullRef, __LINE__);
    // Turned into 0 so that SaveCommand does not report the error a second time.
    if (e == kErrAlertShown) return 0;
    if (!e) {
        if (!copy) {
            if (s.StorePreview) s.StorePreview(d);
            e = s.WriteDocumentFile ? s.WriteDocumentFile(d, path.c_str(), mode, r->readOnly != 0) : 0;
        } else {
            const bool chosen = s.PromptChoseFormat && s.PromptChoseFormat(d);
            // A converted copy is written in place when it goes to the document's own file, even
            // under Save As: mode 2 with sameFile set becomes 1. A format chosen in the prompts
            // does the same for modes 1 and 3.
            const WORD copyMode = sameFile || (chosen && mode != kSaveModeAs) ? kSaveModeInPlace : mode;
            e = s.WriteConvertedCopy ? s.WriteConvertedCopy(d, copy, path.c_str(), copyMode, r->readOnly != 0, r->version)
                                     : Fail(kErrNullRef, __LINE__);
        }
    }
    // A failure here counts as a failed save although the file has been written: no event is fired
    // and the dirty flag is restored.
    if (!e && s.FinishSave) e = s.FinishSave(d, mode, path.c_str(), r->readOnly != 0);
    if (!e && s.FireDocumentEvent) s.FireDocumentEvent(d, c->commandId == kCmdSave ? kEventSaved : kEventSavedAs);
    if (e && s.SetDirty) s.SetDirty(d, dirty);
    return e;
}

}  // namespace

void RegisterFileSaveServices(const FileSaveServices* services) { g_saves = services; }
const FileSaveServices* FileSaves() { return g_saves; }

// The order of the tests matters: the byte count is checked before any field is read, and the path
// must be ended within 530 characters before it is used as a string.
bool IsSaveRequestSound(const void* bytes, size_t size) {
    if (!bytes || size < sizeof(FileCommandParams)) return false;
    const auto* r = static_cast<const FileCommandParams*>(bytes);
    if (r->size != sizeof(FileCommandParams) || !std::memchr(r->path, 0, kSavePathChars)) return false;
    // A long path comes in a block of its own, with the field empty: a
    // handle that names no block with an ended path is no request.
    return !r->longPath || (!r->path[0] && !RequestPath(*r).empty());
}

WORD SaveCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    switch (c->phase) {
    case kPhaseDescribe: Describe(parameter, kLevelDocument, sizeof(FileCommandParams)); return 0;
    case kPhaseEnable: return SaveMenuState(c, static_cast<PhaseStateRecord*>(parameter));
    case kPhaseDo: break;
    // Undo and redo fall in here and do nothing, in line with the no-undo flag set by Describe.
    default: return 0;
    }
    if (NeedsName(c)) {
        // Automation gets an error instead of the dialog.
        if (c->source == kSourceNeedsName) return Fail(kErrNullRef, __LINE__);
        return CallCommandHandler(c, kCmdSaveAsDialogCommand, kPhaseDo, parameter);
    }
    const bool embedding = App().switches.embedding;
    // Under a session the container's path is taken, with one exception: a program started for
    // embedding still writes a file for Save File As.
    if (Session() && (!embedding || (c->commandId != kCmdSaveAsDialogCommand && c->commandId != kCmdSaveFileAsBody))) {
        if (ErrorCode e = ContainerSave()) return Fail(e, __LINE__);
        return 0;
    }
    // The request: the caller's, checked, or an empty one (the document's
    // own name).
    FileCommandParams request{};
    request.size = sizeof request;
    request.version = kSaveFormatCurrent;
    if (parameter) {
        if (!IsSaveRequestSound(parameter, sizeof(FileCommandParams))) return Fail(kErrBadRecord, __LINE__);
        // FileSave works on this copy, so the path and kind it fills in do not reach the caller's
        // record.
        std::memcpy(&request, parameter, sizeof request);
    }
    const ErrorCode e = FileSave(c, &request);
    // The version alone goes back, and it does so after a failure or a cancel as well.
    if (parameter) static_cast<FileCommandParams*>(parameter)->version = request.version;
    if (e == kErrCancel) {
        // A cancel is no error: it skips Fail, and the flag lets the caller tell it from a
        // finished save.
        c->resultFlags |= kResultNothingDone;
        return e;
    }
    return e ? Fail(e, __LINE__) : 0;
}

namespace {

// The close mode of a close record (0 without one).
WORD CloseMode(const void* parameter) {
    WORD mode = 0;
    // The mode is the word at bytes 2 and 3 of the record; memcpy reads it without assuming
    // alignment. Bytes 08 00 01 00 give mode 1.
    if (parameter) std::memcpy(&mode, static_cast<const BYTE*>(parameter) + 2, sizeof mode);
    return mode;
}

// Shared ending of both close commands: a cancel is flagged and returned unreported, other errors
// go through Fail.
WORD Closed(ActionContext* c, ErrorCode e) {
    if (e == kErrCancel) {
        c->resultFlags |= kResultNothingDone;
        return e;
    }
    return e ? Fail(e, __LINE__) : 0;
}

}  // namespace

WORD CloseWindowCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    switch (c->phase) {
    case kPhaseDescribe: Describe(parameter, kLevelWindow, 8); return 0;
    case kPhaseEnable:
        // Without menus the command is offered as disabled; the do phase does not test this again.
        if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = App().menuless ? 0 : kStateEnabled;
        return 0;
    case kPhaseDo: break;
    default: return 0;
    }
    return Closed(c, S().CloseWindowObject ? S().CloseWindowObject(c, CloseMode(parameter)) : 0);
}

// Unlike Close Window it gives no answer in the enable phase and leaves the state record as it
// was.
WORD CloseCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    if (c->phase == kPhaseDescribe) {
        Describe(parameter, kLevelDocument, 8);
        return 0;
    }
    if (c->phase != kPhaseDo) return 0;
    // A stencil window in the docked column closes as its column does.
    if (c->commandWindow && IsInDockedStencilColumn(c->commandWindow)) {
        // The parent window receives the close as a system command, and the document is not closed
        // by this call.
        RouteWindowMessage(GetParent(c->commandWindow), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    if (!c->document) return 0;
    return Closed(c, S().CloseDocument ? S().CloseDocument(c->document, CloseMode(parameter)) : kErrNoSuchOperation);
}

void RegisterFileCommands() {
    // Static, so the records outlive this call. The count passed below must be kept equal to the
    // number of rows.
    static const CommandTableRecord kRecords[] = {
        {kCmdSave, &SaveCommand},
        {kCmdSaveFileAsBody, &SaveCommand},
        {kCmdCloseWindowCommand, &CloseWindowCommand},
        {kCmdCloseCommand, &CloseCommand},
    };
    RegisterCommandTable(kRecords, 4);
}
