// Writes small inputs for the cell text fuzz target into a folder: the
// choosing byte, then a typed text.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const char* texts[] = {"3", "3*2", "2 cm", "2 in+1 mm", "\"abc\"", "GUARD(1)", "Scratch.A1+1", "Scratch.B2*2",
                           "PNT(1,2)", "1/0", "SUM(", "-5 ft"};
    int n = 0;
    for (const char* text : texts)
        for (int first : {0x00, 0x05, 0x8A, 0xEF})
            if (FILE* f = std::fopen((dir + "/text_" + std::to_string(n++)).c_str(), "wb")) {
                std::fputc(first, f);
                std::fputs(text, f);
                std::fclose(f);
            }
    return 0;
}
