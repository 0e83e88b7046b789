// Writes small inputs for the window list entry fuzz target into a folder:
// count and index, then an entry of each border kind with and without a path.
#include <cstdio>
#include <cstring>
#include <string>

#include "sheet/stencil_records.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const WORD kinds[] = {0, 1, 2, 0x8002, 0x8003};
    const char* paths[] = {nullptr, "C:\\drawings\\plan.pxd", "BASIC.PXS"};
    int n = 0;
    for (WORD kind : kinds)
        for (const char* path : paths) {
            WorkspaceWindowRecord r{};
            r.viewKind = kind ? 2 : 1;
            r.recordKind = kind;
            r.ownerRecord = 0;
            // Stencils docked at each side in turn, some rolled up; floating ones beside.
            r.border = (kind & 0x7FFF) == kStencilRecordFloating ? kStencilBorderFloating : static_cast<WORD>(n % 4);
            r.showState = n % 2 ? 3 : 2;
            r.fileRecord = path ? 1 : 65535;
            const SHORT rect[4] = {-32762, 0, 400, 300};
            std::memcpy(r.rect, rect, sizeof rect);
            const WORD head[2] = {3, 1};
            FILE* f = std::fopen((dir + "/entry_" + std::to_string(n++)).c_str(), "wb");
            if (!f) continue;
            std::fwrite(head, sizeof head, 1, f);
            std::fwrite(&r, sizeof r, 1, f);
            if (path) std::fwrite(path, std::strlen(path) + 1, 1, f);
            std::fclose(f);
        }
    return 0;
}
