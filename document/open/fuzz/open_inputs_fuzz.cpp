// The inputs of opening documents that come from outside: a name map (the
// user's settings section) with the name looked up in it, and the parameter
// records of the Open and New commands as Automation or another copy of the
// program hands them over. The first byte picks which.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/files/control_text_fields.h"
#include "document/open/open_commands.h"
#include "document/open/open_services.h"
#include "document/open/search_paths.h"
#include "shell/actions/action_context.h"

namespace {

int Kind(const char* path, int useDefault) { return path[0] == 's' ? 2 : (useDefault ? 1 : 0); }
// Nothing is open anywhere and no file is found.
ErrorCode NotFound(IStorage*, const char*, int, int, DocumentRecord** out, int*, DWORD*) {
    *out = nullptr;
    return kErrFileNotFound;
}
bool Separate() { return false; }
bool Started(const char* const*) { return true; }

const OpenDocumentServices kServices = [] {
    OpenDocumentServices s{};
    s.GetFileKindOfName = Kind;
    s.CheckFileOpenElsewhere = NotFound;
    s.IsSeparateFrameMode = Separate;
    s.StartProgram = Started;
    return s;
}();

void NameMap(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const int outSize = data[0] % 80;
    const bool shortToLong = data[1] & 1;
    data += 2;
    size -= 2;
    const void* nul = std::memchr(data, 0, size);
    size_t nameLength = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    std::vector<char> name(data, data + nameLength);
    name.push_back(0);
    size_t rest = nul ? size - nameLength - 1 : 0;
    // The map in a buffer of its own length, so that reading past it shows.
    std::vector<char> map(reinterpret_cast<const char*>(data) + (size - rest), reinterpret_cast<const char*>(data) + size);
    std::vector<char> out(static_cast<size_t>(outSize) + 1, 'x');
    MapNameInList(map.data(), map.size(), name.data(), shortToLong, out.data(), outSize);
}

template <class Record>
void Command(const uint8_t* data, size_t size, WORD id, WORD (*handler)(ActionContext*, void*)) {
    Record r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, data, size < sizeof r ? size : sizeof r);
    ActionContext context{};
    context.commandId = id;
    context.phase = kPhaseDo;
    handler(&context, &r);
    ClearErrorTrace();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        InitAppControlBlock();
        CreateErrorTrace();
        InitAppStrings();
        RegisterOpenDocumentServices(&kServices);
        return true;
    }();
    (void)started;
    if (size < 1) return 0;
    switch (data[0] % 4) {
        case 0: NameMap(data + 1, size - 1); break;
        case 1: Command<FileCommandParams>(data + 1, size - 1, kCmdOpenFile, OpenFileCommand); break;
        case 2: Command<FileCommandParams>(data + 1, size - 1, kCmdOpenFileHidden, OpenFileCommand); break;
        default: Command<NewDocumentParams>(data + 1, size - 1, kCmdNewDocument, NewCommand); break;
    }
    return 0;
}
