// Writes small valid inputs for the print request fuzzer: a quick-print
// request, a range request to a named file, and a printer-names block.
#include <cstdio>
#include <cstring>
#include <string>

#include "render/printing.h"

namespace {
void Write(const std::string& path, const void* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    PrintRequest r;
    MakeQuickPrintRequest(nullptr, &r);
    Write(dir + "/quick.bin", &r, sizeof r);
    r.rangeKind = 1;
    r.firstPage = 4;
    r.lastPage = 1;
    r.copies = 2;
    r.printToFile = 1;
    std::strcpy(r.outputName, "/tmp/out.pdf");
    Write(dir + "/range.bin", &r, sizeof r);
    // DEVNAMES: offsets 8, 17, 21 of "winspool", "PDF", "FILE:".
    const char names[] = "\x08\x00\x11\x00\x15\x00\x01\x00winspool\0PDF\0FILE:";
    Write(dir + "/names.bin", names, sizeof names);
    return 0;
}
