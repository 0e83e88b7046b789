// Writes the seeds of the picture formatter's fuzz target into the folder
// given: one input per kind and picture family.
#include <cstdio>
#include <cstring>
#include <string>

// Each file has the layout the target reads: the kind byte, the value's bytes as they lie in
// memory, then the picture without its NUL. For date fields the byte holds two choices: 155 % 6 =
// 5 is the date case, 155 / 6 = 25 the field format.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    struct Seed {
        unsigned char kind;
        double value;
        const char* picture;
    } seeds[] = {
        {0, 1234.5, "#,##0.00"},  {0, 2.75, "# #/#"},          {0, 1234, "0.00E+00"},
        {0, -3, "0.00;;\"zero\""}, {0, 35129.5, "dddd, MMMM dd, yyyy h:mm t"},
        {1, 42, "0 u"},           {7, 42, "# uu"},              {13, 0.5, "0.0 uuu"},
        {2, 0, ";;;\"Name: \"@\0abc"}, {3, 2.3, "# #/8"},       {4, 0, "0;0;0;\\@ '@'"},
        {5 + 6 * 25, 35129.5, "gg e/M/d"}, {5 + 6 * 40, 36526.75, "ddddd \"x\" tt"},
    };
    int n = 0;
    for (const Seed& s : seeds) {
        std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        std::fputc(s.kind, f);
        std::fwrite(&s.value, sizeof s.value, 1, f);
        std::fwrite(s.picture, 1, std::strlen(s.picture), f);
        // strlen stops at the NUL inside this seed's literal, so the text after it is written
        // here.
        if (s.kind == 2) std::fwrite("\0abc", 1, 4, f);
        // The literal is split so that \0 does not take in the 1 of 1989; NUL and entry make 21
        // bytes.
        if (s.kind % 6 == 5) std::fwrite("\0" "1989/1/8,Heisei,H,He", 1, 21, f);
        std::fclose(f);
    }
    return 0;
}
