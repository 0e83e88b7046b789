// Feeds a save request (1285, as add-ons and Automation send it) to the save
// command: a request whose size or path does not end inside its field is
// refused with 200 before any step, as is one whose long-path handle names no
// block with an ended path; any other reaches the save with its path
// whole and ended inside the field. The document is an embedded one, so
// nothing is created on disk. The same bytes as an export request (1288):
// refused with 200 unless its size and path fit.
#include <cstring>
#include <string>

#include "platform/fuzz/fuzz_support.h"
#include "shell/actions/action.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/picture_commands.h"
#include "shell/documents/open_file_request.h"

namespace {

int g_saves = 0;
std::string g_path;

const FileSaveServices kServices = [] {
    FileSaveServices s{};
    s.IsEmbedded = [](DocumentRecord*) { return true; };
    s.SaveDocument = [](DocumentRecord*, const FileCommandParams*, const char* path, WORD, DocumentRecord** copy) {
        ++g_saves;
        g_path.assign(path, strnlen(path, kSavePathChars));
        *copy = nullptr;
        return ErrorCode(0);
    };
    return s;
}();

bool Check(const uint8_t* data, size_t size) {
    RegisterFileSaveServices(&kServices);
    FileCommandParams r{};
    std::memcpy(&r, data, size < sizeof r ? size : sizeof r);
    const bool fits = r.size == sizeof r && std::memchr(r.path, 0, kSavePathChars) &&
                      (!r.longPath || (!r.path[0] && !RequestPath(r).empty()));
    const std::string sent = fits ? RequestPath(r) : std::string();
    ActionContext c{};
    c.phase = kPhaseDo;
    c.commandId = kCmdSaveFileAsBody;
    c.source = kSourceAutomation;
    c.document = reinterpret_cast<DocumentRecord*>(&r);  // never read: the table answers for it
    g_saves = 0;
    g_path.clear();
    const WORD e = SaveCommand(&c, &r);
    if (!fits) return e == kErrBadRecord && g_saves == 0 ? true : FuzzCheckFailed("a request that does not fit is refused");
    if (e != 0 || g_saves != 1) return FuzzCheckFailed("a sound request is saved once");
    if (g_path != sent) return FuzzCheckFailed("the save gets the request's path");
    return true;
}

// No filters: a sound export request fails for want of them, never with 200.
bool CheckExport(const uint8_t* data, size_t size) {
    ExportRequest r{};
    std::memcpy(&r, data, size < sizeof r ? size : sizeof r);
    const bool fits = r.size == sizeof r && std::memchr(r.path, 0, sizeof r.path);
    ActionContext c{};
    c.phase = kPhaseDo;
    c.commandId = kCmdExportBody;
    c.source = kSourceAutomation;
    const WORD e = ExportCommand(&c, &r);
    if (fits == (e == kErrBadRecord)) return FuzzCheckFailed("an export request is refused exactly when it does not fit");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size) || !CheckExport(data, size)) FuzzFault();
    return 0;
}
