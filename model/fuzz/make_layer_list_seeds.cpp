// Writes small inputs for the layer list fuzz target into a folder: the
// shape-choosing byte, then a LayerMember text.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const char* lists[] = {"0", "0;1", "1;12;1", "2;0", "", ";;", "99999999999999999999", "Zero", "1;2;0"};
    int n = 0;
    for (const char* list : lists)
        for (char shape = 0; shape < 4; ++shape)
            if (FILE* f = std::fopen((dir + "/list_" + std::to_string(n++)).c_str(), "wb")) {
                std::fputc(shape, f);
                std::fputs(list, f);
                std::fclose(f);
            }
    return 0;
}
