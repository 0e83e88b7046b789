/*
 * Saves a copy of the active document into a temporary folder of its own and hands that file to a
 * mail sender. SendMailCommand looks for the sender first, then builds the attachment's name,
 * creates the empty file, has the save-a-copy command write it, and calls the sender last. The
 * sender is the registered one or kComposer, which starts xdg-email with the subject and files as
 * arguments. The paths made on the way collect in g_kept, which is emptied at exit.
 */
#include "document/commands/mail_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "document/open/open_commands.h"
#include "document/store/file_store.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/profile.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {

// Fail adds the source line to this base, and the sum has to fit a SHORT: 32767 - 27700 leaves
// room for 5067 lines.
constexpr SHORT kLine = 27700;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr DWORD kFormatPrevious = 0x20000;
constexpr DWORD kFormatCurrent = 0x40000;

const MailSender* g_sender = nullptr;

// Reads errno, so it has to run before another system call can change it; MakeAttachment calls it
// ahead of rmdir for that reason.
ErrorCode HostFileError(int line) {
    return Fail(static_cast<ErrorCode>(kErrFileBase + WinErrorFromErrno(errno)), line);
}

// --- the attachments ---------------------------------------------------------------

// The composer reads an attachment after xdg-email has returned, so the
// attachments and their private folders stay until the program ends.
std::mutex g_keptLock;
// Guarded by g_keptLock. Being a pointer, the list has no static destructor that could empty it
// before RemoveKept runs.
std::vector<std::string>* g_kept = nullptr;  // host paths: files, then their folder

void RemoveKept() {
    std::lock_guard<std::mutex> lock(g_keptLock);
    if (!g_kept) return;
    for (const std::string& path : *g_kept) {
        // unlink fails on a folder, which then goes to rmdir; rmdir needs the folder empty, so a
        // file has to stand in the list before its folder.
        if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
    }
    g_kept->clear();
}

void Keep(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(g_keptLock);
    if (!g_kept) {
        g_kept = new std::vector<std::string>();
        // Registered together with the list's creation, so the handler is added once however many
        // files are kept.
        std::atexit(&RemoveKept);
    }
    g_kept->push_back(hostPath);
}

// A folder of the user's own (0700) in the temporary folder with the
// attachment created in it exclusively; the Windows path of the attachment.
ErrorCode MakeAttachment(const std::string& fileName, std::string* winPath) {
    char temp[MAX_PATH] = {};
    std::string hostTemp;
    if (!GetTempPathA(sizeof temp, temp) || WinPathToHost(temp, &hostTemp) != 0) return Fail(kErrPathNotFound, __LINE__);
    // mkdtemp writes over the six X at the end, so it needs a writable, terminated buffer; a
    // temporary folder of "/tmp" gives "/tmp/PX0XXXXXX".
    std::string pattern = hostTemp + (hostTemp.empty() || hostTemp.back() != '/' ? "/" : "") + "PX0XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back(0);
    if (!::mkdtemp(folder.data())) return HostFileError(__LINE__);
    std::string host = std::string(folder.data()) + "/" + fileName;
    // O_CREAT with O_EXCL fails if the name exists already, and 0600 keeps other users out. The
    // descriptor is closed at once, because the save command later reaches the file by its path.
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        ErrorCode err = HostFileError(__LINE__);
        ::rmdir(folder.data());
        return err;
    }
    ::close(fd);
    Keep(host);
    Keep(folder.data());  // removed after the file
    HostPathToWin(host.c_str(), winPath);
    return 0;
}

// --- the desktop's composer ----------------------------------------------------------

bool FindComposer(char* path, DWORD size) { return SearchPathA(nullptr, "xdg-email", nullptr, size, path, nullptr) > 0; }

ErrorCode Compose(const char* subject, const char* paths, const char* delimiter) {
    char program[MAX_PATH] = {};
    if (!FindComposer(program, sizeof program)) return Fail(kErrNoMail, __LINE__);
    std::vector<std::string> args = {program};
    if (subject && *subject) args.insert(args.end(), {"--subject", subject});
    // Each attachment as the host path the composer reads.
    std::string list = paths ? paths : "";
    // For "a;b" the pieces start at 0 and 2, and the next start, 4, is past the size 3 and ends
    // the loop. An empty list gives one empty piece, which is dropped. The step past a piece is
    // one character, so the delimiter has to be a single character.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(delimiter ? delimiter : ";", start);
        if (end == std::string::npos) end = list.size();
        std::string one = list.substr(start, end - start), host;
        if (!one.empty() && WinPathToHost(one.c_str(), &host) == 0) args.insert(args.end(), {"--attach", host});
        start = end + 1;
    }
    // argv points into the strings of args, so it is built after args has stopped growing; a later
    // insert could move them.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return StartProgramWithArguments(argv.data(), nullptr) ? 0 : Fail(kErrNoMail, __LINE__);
}

// Both call forms end in Compose. The first has no subject to give; the second passes its subject
// on and leaves recipients, note, flags and names unused.
const MailSender kComposer = {
    [](HWND, const char* delimiter, const char* paths, const char* names) -> ErrorCode {
        return Compose(nullptr, paths, delimiter);
    },
    [](const char*, const char* subject, const char*, DWORD, const char* paths, const char*, const char* delimiter,
       WORD) -> ErrorCode { return Compose(subject, paths, delimiter); },
};

// --- the command --------------------------------------------------------------------

// The document's file name, with the default extension of its kind when it has none.
ErrorCode AttachmentName(DocumentRecord* document, std::string* name) {
    char title[MAX_PATH] = {};
    const DocumentShellServices* s = DocumentShell();
    if (s && s->GetDocumentTitle) s->GetDocumentTitle(document, title, sizeof title);
    title[sizeof title - 1] = 0;
    // Only the name part: the title never names a folder.
    const char* part = title;
    // "C:\work\plan.pxd" becomes "plan.pxd". An empty part, "." and ".." cannot name a file, so
    // "Drawing" takes their place.
    for (const char* c = title; *c; ++c)
        if (*c == '\\' || *c == '/') part = c + 1;
    *name = *part && std::strcmp(part, ".") && std::strcmp(part, "..") ? part : "Drawing";
    // A dot anywhere counts as an extension, so "plan.v2" is kept as it is. "plan" of kind 2 loads
    // string 5040 + 2 - 1 = 5041 and becomes "plan.pxs".
    if (name->find('.') != std::string::npos) return 0;
    WORD kind = DocumentRootWord(document, kRootFileKind);
    char extension[16] = {};
    if (kind < 1 || kind > 4 || LoadResString(0, kIdsFirstExtension + kind - 1, extension, sizeof extension) <= 0)
        return Fail(kErrNoDefaultExtension, __LINE__);
    *name += std::string(".") + extension;
    return 0;
}

HWND Frame() { return WindowRecords() && WindowRecords()->GetFrameWindow ? WindowRecords()->GetFrameWindow() : 0; }

}  // namespace

// The pointer itself is kept, so the sender's table has to stay alive while it is registered.
void RegisterMailSender(const MailSender* sender) { g_sender = sender; }
PLEXA_SERVICE_TABLE(MailSender, g_sender);

const MailSender* FindMailSender() {
    if (g_sender) return g_sender;
    char program[MAX_PATH];
    return FindComposer(program, sizeof program) ? &kComposer : nullptr;
}

WORD SendMailCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        if (parameter) static_cast<CommandProperties*>(parameter)->flags |= kPropNoUndo;
        return 0;
    }
    if (context->phase == kPhaseEnable) {
        const WindowRecordServices* w = WindowRecords();
        WORD kind = w && w->GetWindowKind ? w->GetWindowKind(context->commandWindow) : 0;
        WORD state = kind == kDrawingViewKind ? kStateEnabled : 0;
        // The state is a WORD at byte 6 of the enable record; memcpy writes it there without
        // needing an aligned address.
        if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    DocumentRecord* document = context->document;
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);

    // Without a sender nothing is saved.
    const MailSender* sender = FindMailSender();
    // A non-zero CMC entry in the profile's Mail section picks the second call form. The test
    // below asks for the pointer of the chosen form, so a sender that has just the other one
    // counts as no mail.
    const bool cmc = GetProfileIntA("Mail", "CMC", 0) != 0;
    if (!sender || (cmc ? !sender->CmcSendDocuments : !sender->SendDocuments)) return Fail(kErrNoMail, __LINE__);

    std::string name, path;
    ErrorCode err = AttachmentName(document, &name);
    if (!err) err = MakeAttachment(name, &path);
    if (err) return err;

    FileCommandParams record{};
    record.size = sizeof record;
    std::snprintf(record.path, sizeof record.path, "%s", path.c_str());
    // A document that did not come from a file has no version to keep, so the program's format
    // setting decides; a loaded one keeps the save version of its store.
    if (DocumentRootWord(document, kRootLoadedFromFile) == 0)
        record.version = rsvd_appcb.FormatToDisk == 2 ? kFormatPrevious : kFormatCurrent;
    else
        record.version = GetSaveVersion(document->root->root);
    // As an embedded document the copy leaves the name, the dirty state and
    // the recent files alone.
    DWORD embedded = document->embedded;
    document->embedded = 1;
    err = IsCommandRegistered(kCmdSaveCopy) ? CallCommandHandler(context, kCmdSaveCopy, kPhaseDo, &record)
                                            : Fail(kErrNoSuchOperation, __LINE__);
    // Put back before err is tested, so that a failed save does not leave the document marked as
    // embedded.
    document->embedded = embedded;
    if (err) return err;

    if (cmc)
        sender->CmcSendDocuments(nullptr, name.c_str(), nullptr, kMailCmcFlags, path.c_str(), name.c_str(), ";",
                                 static_cast<WORD>(Frame()));
    else
        sender->SendDocuments(Frame(), ";", path.c_str(), name.c_str());
    return 0;
}

void RegisterMailCommand() {
    static const CommandTableRecord kRecords[] = {{kCmdSendMail, &SendMailCommand}};
    RegisterCommandTable(kRecords, 1);
}
