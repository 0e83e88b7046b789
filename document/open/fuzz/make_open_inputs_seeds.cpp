// Seeds of the open inputs' fuzz target: name maps with names to look up,
// and well-formed Open and New records.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/open/open_commands.h"

namespace {

void Save(const std::string& dir, const char* name, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The leading 0 selects the target's name map case, 40 is the output size, and the low bit of the
// third byte gives the direction. The NUL after the name marks where the map starts.
std::vector<unsigned char> NameMap(bool shortToLong, const std::string& name, const std::string& map) {
    std::vector<unsigned char> v{0, 40, static_cast<unsigned char>(shortToLong)};
    v.insert(v.end(), name.begin(), name.end());
    v.push_back(0);
    v.insert(v.end(), map.begin(), map.end());
    return v;
}

template <class Record>
std::vector<unsigned char> Bytes(unsigned char selector, const Record& r) {
    // The target copies these bytes over a zeroed record, so the layout must be the one this build
    // uses.
    std::vector<unsigned char> v{selector};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
    v.insert(v.end(), p, p + sizeof r);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    const std::string dir = argv[1];
    static const char kMap[] = "basic.pxs=My Basic.pxs\0flow.pxs=Flowchart Shapes.pxs\0noequals\0empty=\0";
    // The explicit length keeps the embedded NULs, and sizeof adds the literal's own NUL, so the
    // map ends with an empty entry.
    const std::string map(kMap, sizeof kMap);
    Save(dir, "map_short.bin", NameMap(true, "BASIC.PXS", map));
    Save(dir, "map_long.bin", NameMap(false, "flowchart shapes.pxs", map));
    FileCommandParams open{};
    // The handlers refuse a record whose size is too small, so a seed without it would stop there.
    open.size = sizeof open;
    std::strcpy(open.path, "..\\..\\x.pxd");
    open.readOnly = open.dock = 1;
    Save(dir, "open.bin", Bytes(1, open));
    // The readOnly and dock flags set for the previous seed stay on.
    std::strcpy(open.path, "s.pxs");
    Save(dir, "open_hidden.bin", Bytes(2, open));
    NewDocumentParams created{};
    created.size = sizeof created;
    std::strcpy(created.templateName, "c:\\template\\basic.pxt");
    Save(dir, "new.bin", Bytes(3, created));
    return 0;
}
