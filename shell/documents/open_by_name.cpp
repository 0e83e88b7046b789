#include "shell/documents/open_by_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/strings.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_error.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/file_commands.h"
#include "shell/documents/copy_protocol.h"
#include "shell/documents/document_open.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"

namespace {
const ServerDocumentServices* g_serverDocuments = nullptr;
}  // namespace
PLEXA_SERVICE_TABLE(ServerDocumentServices, g_serverDocuments);

void RegisterServerDocumentServices(const ServerDocumentServices* services) { g_serverDocuments = services; }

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
    case EACCES:
    case EPERM: return kErrAccessDenied;
    default: return static_cast<ErrorCode>(kErrFileBase + WinErrorFromErrno(error));
    }
}

// What keeps a name from being opened as a drawing, before anything waits on
// it: a name longer than the program's paths, a missing file, a folder, a
// FIFO or a device (which a read would block on), a file that cannot be read.
ErrorCode DrawingFileError(const char* path, struct stat* st) {
    if (!path || !*path) return kErrFileNotFound;
    std::string full;  // the program's form of the path has its length limit
    if (std::strlen(path) >= MAX_PATH || WinFullPath(path, &full) == ERROR_FILENAME_EXCED_RANGE) return kErrNameTooLong;
    if (stat(path, st) != 0) return FileErrorOf(errno);
    if (!S_ISREG(st->st_mode)) return kErrNotRegularFile;
    return 0;
}

DocumentRecord* DocumentOfRequest(const FileCommandParams& r) {
    return r.document ? static_cast<DocumentRecord*>(Handle32ToAddress(r.document)) : nullptr;
}

// A failed open or print of the file the command line names: the internal
// codes of reading (the store's, a null reference) mean a damaged file.
ErrorCode OpenFailure(ErrorCode e) {
    const bool internal = e >= 2000 && e != kErrUnknownCommand;  // a missing command is no damage
    return e == kErrBadDisk || e == kErrBadRecord || internal ? kErrDamagedFile : e;
}

// Shows what failed (string `what`, formatted with the path) and why: the
// code's message, once (start-up does not show it again); the code.
ErrorCode ShowFileFailure(UINT what, const char* fullPath, ErrorCode e) {
    if (App().shownError == e) return e;
    // A path too long to read in a message is shown by its end, from a
    // folder on (never cut inside a name).
    std::string shown = fullPath;
    constexpr size_t kShownPath = 160;
    if (shown.size() > kShownPath) {
        const size_t from = shown.find('/', shown.size() - kShownPath);
        shown = "..." + (from == std::string::npos ? shown.substr(shown.rfind('/') + 1) : shown.substr(from));
    }
    const char* path = shown.c_str();
    char why[kActionErrorTextSize] = {};
    WORD pending = 0;
    const char* prepared = PendingActionErrorText(&pending);
    if (pending == e && prepared[0]) {
        lstrcpynA(why, prepared, sizeof why);
    } else {
        // A message that names its file names this one; no other argument
        // is filled in.
        char text[kActionErrorTextSize] = {};
        LoadShellString(ErrorMessageId(e), text, sizeof text);
        const char* at = std::strstr(text, "%s");
        if (at && !std::strchr(at + 2, '%') && std::strchr(text, '%') == at)
            std::snprintf(why, sizeof why, "%.*s%s%s", static_cast<int>(at - text), text, path, at + 2);
        else
            lstrcpynA(why, text, sizeof why);
    }
    ClearActionErrorText();
    AlertByStringId(what, path, why);
    App().shownError = e;
    return e;
}

ErrorCode ShowCannotOpen(const char* path, ErrorCode e) { return ShowFileFailure(kStrUnableToOpen, path, e); }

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
    RequestPathRelease release{&r};
    if (!path || !*path) return ReportError(kErrBadFileName, nullptr, 700);
    struct stat st {};
    const ErrorCode bad = DrawingFileError(path, &st);
    if (bad && bad != kErrFileNotFound && bad != kErrPathNotFound && bad != kErrAccessDenied) {
        ReportActionError(nullptr, kCmdOpenByRecord, bad);
        return ReportError(bad, nullptr, 705);
    }
    const bool statOk = !bad;
    const WORD kind = FileKindOfName(path);
    if (!statOk || st.st_size != 0) {
        if (kind == 3) r.asCopy = 1;
        if (kind == 2) r.readOnly = 1;
        r.windowChoice = 1;
        r.openKind = 1;
        DWORD frame = 0, value = 0;
        DocumentRecord* here = nullptr;
        const int copies = FindInstanceWithFile(path, &frame, &value, &here);
        if (copies > 0 && !value && !here) {
            ReportActionError(nullptr, kCmdOpenByRecord, kErrOpenElsewhere);
            return ReportError(kErrOpenElsewhere, nullptr, 701);
        }
        bool writable = true;
        if (copies == 0) {
            if (access(path, W_OK) != 0) {
                writable = false;
                if (access(path, R_OK) != 0) {
                    ErrorCode e = FileErrorOf(errno);
                    ReportActionError(nullptr, kCmdOpenByRecord, e);
                    return ReportError(e, nullptr, 702);
                }
            }
        }
        if (value || !writable) r.readOnly = 1;
        if (!SetRequestPath(&r, path)) return ReportError(kErrOutOfMemory, nullptr, 706);
        if (App().switches.embedding && g_serverDocuments && g_serverDocuments->OpenServerDocument) {
            if (ErrorCode e = g_serverDocuments->OpenServerDocument(path)) return ReportError(e, nullptr, 707);
            return 0;
        }
        if (ErrorCode e = RequireCommand(kCmdOpenByRecord)) return e;
        // A failure is shown as the command line's are: a damaged file as one.
        if (ErrorCode e = RunCommandUnreported(App().frameWindow, kCmdOpenByRecord, &r))
            return ReportError(e == kErrCancel ? e : ShowCannotOpen(path, OpenFailure(e)), nullptr, 703);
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
    if (!SetRequestPath(&r, path, kSavePathChars)) return ReportError(kErrOutOfMemory, nullptr, 706);
    const DWORD summary = rsvd_appcb.PromptForSummaryInfo;
    rsvd_appcb.PromptForSummaryInfo = 0;
    ErrorCode e = RunCommand(App().frameWindow, kCmdSaveFileAs, &r);
    rsvd_appcb.PromptForSummaryInfo = summary;
    (void)fromCommandLine;
    return e ? ReportError(e, nullptr, 704) : 0;
}

ErrorCode PrintFileAndQuit(const char* path) {
    FileCommandParams r{};
    r.size = sizeof r;
    RequestPathRelease release{&r};
    struct stat st {};
    ErrorCode bad = DrawingFileError(path, &st);
    if (!bad && access(path, R_OK) != 0) bad = FileErrorOf(errno);
    if (!bad && st.st_size == 0) bad = kErrEmptyFile;
    if (bad) return ReportError(ShowCannotOpen(path, bad), nullptr, 711);
    if (!SetRequestPath(&r, path)) return ReportError(ShowCannotOpen(path, kErrOutOfMemory), nullptr, 715);
    r.readOnly = 1;
    r.windowChoice = 1;
    r.openKind = 2;  // printed and closed by this copy, even when files open in frames of their own
    if (ErrorCode e = RequireCommand(kCmdOpenByRecord)) return e;
    if (ErrorCode e = RunCommandUnreported(App().frameWindow, kCmdOpenByRecord, &r))
        return ReportError(ShowCannotOpen(path, OpenFailure(e)), nullptr, 712);
    DocumentRecord* document = DocumentOfRequest(r);
    if (!document) {
        // The open command answered without a document: nothing to print.
        return ReportError(ShowCannotOpen(path, kErrDamagedFile), nullptr, 714);
    }
    ShowFrame();
    BYTE print[kPrintCommandRecordSize] = {};
    print[0] = kPrintCommandRecordSize & 0xFF;
    print[1] = kPrintCommandRecordSize >> 8;
    ErrorCode first = RunCommandWithText(document, kCmdPrint, print);
    if (first == kErrCancel) first = 0;
    if (first) first = ShowFileFailure(kStrCannotPrint, path, OpenFailure(first));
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
    if (n < 1 || n > 4) return 0;
    const WORD id = static_cast<WORD>(kCmdOpenRecentBase + n);
    if (ErrorCode e = RequireCommand(id)) return e;
    return RunCommand(App().frameWindow, id, nullptr);
}
