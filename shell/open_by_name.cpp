/*
 * Opens, prints or creates documents by running registered commands. Paths are checked here for
 * length and access, then handed over in a FileCommandParams record, through which the open
 * command also returns the document that PrintFileAndQuit prints and closes. RequireCommand goes
 * before each command run on the frame; its error is returned without a further ReportError, as
 * its alert has been shown by then.
 */
#include "shell/open_by_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/user/window.h"
#include "shell/action_context.h"
#include "shell/action_error.h"
#include "shell/application_state.h"
#include "shell/command_table.h"
#include "shell/copy_protocol.h"
#include "shell/document_open.h"
#include "shell/startup_alerts.h"

ErrorCode RequireCommand(WORD id) {
    if (IsCommandRegistered(id)) return 0;
    char text[160];
    std::snprintf(text, sizeof text, "Command %u is not available in this build of the program.", id);
    ShowAlertText(text);
    App().shownError = kErrUnknownCommand;
    return kErrUnknownCommand;
}

namespace {

ErrorCode FileErrorOf(int error) {
    switch (error) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    default: return kErrAccessDenied;
    }
}

DocumentRecord* DocumentOfRequest(const FileCommandParams& r) {
    return r.document ? static_cast<DocumentRecord*>(Handle32ToAddress(r.document)) : nullptr;
}

void ShowFrame() {
    if (App().frameWindow) {
        ShowWindow(App().frameWindow, SW_SHOW);
        UpdateWindow(App().frameWindow);
    }
}

}  // namespace

ErrorCode OpenFileByName(const char* path, bool fromCommandLine) {
    FileCommandParams r{};
    r.size = sizeof r;
    // Rejecting a length equal to the buffer size leaves room for the terminator in the strcpy
    // calls below.
    if (!path || !*path || std::strlen(path) >= sizeof r.path) return ReportError(kErrBadFileName, nullptr, 700);
    struct stat st {};
    const bool statOk = stat(path, &st) == 0;
    const WORD kind = FileKindOfName(path);
    // A failed stat takes this branch too, so that a missing file can get its error from the
    // access check; st is read only when stat worked.
    if (!statOk || st.st_size != 0) {
        if (kind == 3) r.asCopy = 1;
        if (kind == 2) r.readOnly = 1;
        r.windowChoice = 1;
        r.openKind = 1;
        DWORD frame = 0, value = 0;
        DocumentRecord* here = nullptr;
        const int copies = FindInstanceWithFile(path, &frame, &value, &here);
        // Some copy has the file, but neither value nor here was filled in, so the open is
        // refused. With here set it goes on, and with value set it goes on read-only.
        if (copies > 0 && !value && !here) {
            ReportActionError(nullptr, kCmdOpenByRecord, kErrOpenElsewhere);
            return ReportError(kErrOpenElsewhere, nullptr, 701);
        }
        bool writable = true;
        if (copies == 0) {
            if (access(path, W_OK) != 0) {
                writable = false;
                if (access(path, R_OK) != 0) {
                    // errno is read at once, before the reporting calls can change it. A file that
                    // can be read but not written does not come here and is opened read-only.
                    ErrorCode e = FileErrorOf(errno);
                    ReportActionError(nullptr, kCmdOpenByRecord, e);
                    return ReportError(e, nullptr, 702);
                }
            }
        }
        if (value || !writable) r.readOnly = 1;
        std::strcpy(r.path, path);
        if (ErrorCode e = RequireCommand(kCmdOpenByRecord)) return e;
        if (ErrorCode e = RunCommand(App().frameWindow, kCmdOpenByRecord, &r)) return ReportError(e, nullptr, 703);
        return 0;
    }
    // An empty file named like a document (as a file manager's New makes
    // it) becomes a new document saved under that name.
    if (kind < 1 || kind > 4) return 0;
    if (ErrorCode e = RequireCommand(kCmdNewDocument)) return e;
    NewDocumentParams n{};
    n.size = sizeof n;
    n.fileKind = kind;
    if (RunCommand(App().frameWindow, kCmdNewDocument, &n)) return 0;
    if (ErrorCode e = RequireCommand(kCmdSaveFileAs)) return e;
    std::strcpy(r.path, path);
    const DWORD summary = rsvd_appcb.PromptForSummaryInfo;
    // The setting is 0 just while the save runs and is put back before e is looked at, so a failed
    // save restores it too.
    rsvd_appcb.PromptForSummaryInfo = 0;
    ErrorCode e = RunCommand(App().frameWindow, kCmdSaveFileAs, &r);
    rsvd_appcb.PromptForSummaryInfo = summary;
    (void)fromCommandLine;
    return e ? ReportError(e, nullptr, 704) : 0;
}

ErrorCode PrintFileAndQuit(const char* path) {
    FileCommandParams r{};
    r.size = sizeof r;
    // An empty path passes here and ends at the access check as a file not found.
    if (!path || std::strlen(path) >= sizeof r.path) return ReportError(kErrBadFileName, nullptr, 710);
    std::strcpy(r.path, path);
    r.readOnly = 1;
    r.windowChoice = 1;
    r.openKind = 2;  // printed and closed by this copy, even when files open in frames of their own
    // A missing file is reported as the open command would.
    if (access(path, R_OK) != 0) {
        ErrorCode e = FileErrorOf(errno);
        ReportActionError(nullptr, kCmdOpenByRecord, e);
        return ReportError(e, nullptr, 711);
    }
    if (ErrorCode e = RequireCommand(kCmdOpenByRecord)) return e;
    if (ErrorCode e = RunCommand(App().frameWindow, kCmdOpenByRecord, &r)) return ReportError(e, nullptr, 712);
    DocumentRecord* document = DocumentOfRequest(r);
    if (!document) {
        // The open command answered without a document: nothing to print.
        ShowAlertText("The file was not opened, so it cannot be printed.");
        App().shownError = kErrNullRef;
        return ReportError(kErrNullRef, nullptr, 714);
    }
    ShowFrame();
    BYTE print[kPrintCommandRecordSize] = {};
    // The record's size goes in low byte first: 300 would be stored as 44, 1.
    print[0] = kPrintCommandRecordSize & 0xFF;
    print[1] = kPrintCommandRecordSize >> 8;
    ErrorCode first = RunCommandWithText(document, kCmdPrint, print);
    // A cancelled print counts as success. The document is closed whatever the print answered, and
    // a print error takes precedence over one from closing.
    if (first == kErrCancel) first = 0;
    CloseRequest close{sizeof(CloseRequest), 3, 0};
    ErrorCode closed = RunCommandWithText(document, kCmdClose, &close);
    if (!first) first = closed;
    return first ? ReportError(first, nullptr, 713) : 0;
}

ErrorCode StartWithNewDocument() {
    ShowFrame();
    if (ErrorCode e = RequireCommand(kCmdNew)) return e;
    ErrorCode e = RunCommand(App().frameWindow, kCmdNew, nullptr);
    return e == kErrCancel ? 0 : e;
}

ErrorCode OpenRecentByNumber(int n) {
    ShowFrame();
    // The frame is shown even for a number outside 1 to 4, which then runs nothing; number 2 runs
    // command kCmdOpenRecentBase + 2.
    if (n < 1 || n > 4) return 0;
    const WORD id = static_cast<WORD>(kCmdOpenRecentBase + n);
    if (ErrorCode e = RequireCommand(id)) return e;
    return RunCommand(App().frameWindow, id, nullptr);
}
