// Writes small inputs for the glue records fuzz target into a folder: the
// six command records, glue formulas for each glue cell, and snap results.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/glue/connection_points.h"

namespace {

// The number advances in every call of Write, even when the file can't be opened, so a failed seed
// leaves a gap in the names instead of shifting the later ones.
int g_count = 0;
void Write(const std::string& dir, const std::vector<unsigned char>& bytes) {
    if (FILE* f = std::fopen((dir + "/seed_" + std::to_string(g_count++)).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
// Puts the mode byte in front of the record's raw bytes, padding included. The memcpy needs a
// trivially copyable T, and the seed matches the struct layout of the build that wrote it.
template <typename T>
std::vector<unsigned char> With(unsigned char mode, const T& record) {
    std::vector<unsigned char> b(1 + sizeof record);
    b[0] = mode;
    std::memcpy(b.data() + 1, &record, sizeof record);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const ConnectionPointParams point{22, 1, 0xFFFE, 0.5, 0.25};
    for (unsigned char mode : {0, 1, 2}) Write(dir, With(mode, point));
    ControlHandleParams control{};
    control.size = 68;
    control.sheet = 1;
    control.row = 0;
    // The two parts share sheet, row and section and differ in the cell, 0 for part 0 and 1 for
    // part 1.
    control.snap.part[0] = SnapPart{0.5, kSnapConnection, 1, 0, 7, 0, 0, 0};
    control.snap.part[1] = SnapPart{0.5, kSnapFraction, 1, 0, 7, 1, 0.5, 0};
    control.xCon = 4;
    control.canGlue = 1;
    control.prompt = 0xFFFF;
    for (unsigned char mode : {3, 4, 5}) Write(dir, With(mode, control));
    const char* formulas[] = {"PAR(PNT(Sheet.1!Connections.X1,Sheet.1!Connections.Y1))",
                              "Sheet.3!GuidePosX", "_WALKGLUE(BegTrigger,EndTrigger,WalkPreference)",
                              "_XFTRIGGER(Sheet.1!EventXFMod)", "LOC(PNT(Sheet.1!Connections.X1,Sheet.1!Connections.Y1))",
                              "_MARKER(1)", "3"};
    // Ten cells times seven texts give 70 files. Each holds the byte 6, the cell number and the
    // text without its closing zero, so the text's length follows from the file size.
    for (unsigned char cell = 0; cell < 10; ++cell)
        for (const char* text : formulas) {
            std::vector<unsigned char> b = {6, cell};
            b.insert(b.end(), text, text + std::strlen(text));
            Write(dir, b);
        }
    // Zero-initialised, then both parts of each result are set, which gives three mode 7 seeds:
    // fractions, a guide with a shape, and cell points.
    SnapResult snaps[3] = {};
    snaps[0].part[0] = SnapPart{1, kSnapFraction, 1, 0, 0, 0, 0.5, 0};
    snaps[0].part[1] = SnapPart{1, kSnapFraction, 1, 0, 0, 0, 0.5, 0};
    snaps[1].part[0] = SnapPart{1, kSnapGuide, 3, 7, 1, 0, 1, 1};
    snaps[1].part[1] = SnapPart{1, kSnapShape, 1, 1, 1, 255, 0, 0};
    snaps[2].part[0] = SnapPart{1, kSnapCellPoint, 1, 1, 1, 0, 0, 0};
    snaps[2].part[1] = SnapPart{1, kSnapCellPoint, 1, 1, 1, 1, 0, 0};
    for (const SnapResult& s : snaps) Write(dir, With(7, s));
    return 0;
}
