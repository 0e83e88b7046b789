// Writes one message of each id of the copy protocol, made by our own writer.
#include <fstream>
#include <string>

#include "platform/ipc/ipc_message.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The name becomes the file's name. Text is given as a path, as an empty string and as null,
    // so the writer meets all three.
    const struct {
        const char* name;
        DWORD id;
        DWORD wParam;
        const char* text;
    } seeds[] = {
        {"query", kIpcFileQuery, 0, "/home/ann/plans/site.pxd"},
        {"answer", kIpcFileQueryAnswer, 1, ""},
        {"handoff", kIpcFileHandOff, 0, "/tmp/a b/office plan.pxd"},
        {"active", kIpcActiveWindow, 0x10002, ""},
        {"close", kIpcCloseMenuless, 0, nullptr},
        {"activeobject", kIpcActiveObject, 0, nullptr},
    };
    for (const auto& s : seeds) {
        // The buffer has room for the largest message and is not cleared; only the size returned
        // by the writer goes to the file, so no stray bytes follow the message.
        BYTE wire[kIpcMaxMessage];
        size_t size = WriteIpcMessage(s.id, s.wParam, s.text, wire);
        std::ofstream(std::string(argv[1]) + "/" + s.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(wire), static_cast<std::streamsize>(size));
    }
    return 0;
}
