// Writes small valid inputs for the owned-text fuzz target into a folder.
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Save(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    std::string text = "Background-1";
    // The leading byte is the reader's buffer size: 12 equals the length of the text, so the 13
    // stored bytes, closing zero included, are one more than the buffer holds.
    std::vector<unsigned char> t = {12};
    t.insert(t.end(), text.begin(), text.end());
    t.push_back(0);
    Save(dir + "/text.bin", t);
    Save(dir + "/unterminated.bin", {4, 'a', 'b', 'c', 'd', 'e', 'f'});
    // The pair 0x82 0xA0 fills bytes 9 and 10 of the text, so a buffer of 10 has no room left for
    // the closing zero.
    Save(dir + "/double_byte.bin", {10, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x82, 0xA0, 0});
    Save(dir + "/drag_entry.bin", {32, 0, 0, 3, 0, 1, 0, 0, 0});
    return 0;
}
