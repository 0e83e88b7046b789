// Writes small valid pictures of one format (named by the program's own
// name: png, jpeg, tiff or pcx, or the filter module reading it) into the
// folder given, by the kit's writers; for PCX also the 1-bit and 256-colour
// kinds the writer does not make; for CGM the tests' metafiles.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addonhost/filters/kit/codecs.h"
#if defined(KIT_SEEDS_CGM)
#include "addonhost/filters/tests/cgm_writer.h"
#endif

namespace {

KitImage Pattern(int w, int h) {
    KitImage image;
    SizeKitImage(&image, w, h);
    for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<BYTE>(i * 37);
    return image;
}

void Save(const std::string& folder, const std::string& name, const std::vector<BYTE>& bytes) {
    if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A header with a 16-colour table.
std::vector<BYTE> Header(int w, int h, int bits, int planes, int bytesPerLine) {
    std::vector<BYTE> b = PcxHeader(w, h, bits, planes, bytesPerLine, 72);
    for (int i = 0; i < 48; ++i) b[16 + i] = static_cast<BYTE>(i * 5);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string self = argv[0], folder = argv[1];
    struct Format {
        const char* key;
        const char* module;
        KitWriter writer;
    };
    const Format formats[] = {{"png", "ibpng9", WritePng}, {"jpeg", "ibjpg9", WriteJpeg},
                              {"tiff", "ibtif9", WriteTiff}, {"pcx", "ibpcx9", WritePcx}};
#if defined(KIT_SEEDS_CGM)
    if (self.find("filters_imcgm9") != std::string::npos) {
        const std::vector<uint8_t> sample = SampleCgm(), bench = BenchCgm(20, 5, 5);
        Save(folder, "cgm_sample", std::vector<BYTE>(sample.begin(), sample.end()));
        Save(folder, "cgm_bench", std::vector<BYTE>(bench.begin(), bench.end()));
    }
#endif
    for (const Format& f : formats) {
        if (self.find(std::string("filters_") + f.key) == std::string::npos &&
            self.find(std::string("filters_") + f.module) == std::string::npos)
            continue;
        for (int size : {1, 3, 9}) {
            std::vector<BYTE> bytes;
            if (f.writer(Pattern(size, size + 1), &bytes) == kFilterOk) Save(folder, std::string(f.key) + std::to_string(size), bytes);
        }
        if (std::strcmp(f.key, "pcx") == 0) {
            std::vector<BYTE> mono = Header(10, 2, 1, 1, 2);
            for (BYTE b : {0xC2, 0xAA, 0x55, 0x0F}) mono.push_back(b);
            Save(folder, "pcx_mono", mono);
            std::vector<BYTE> ega = Header(8, 1, 1, 4, 1);
            for (BYTE b : {0x81, 0xC3, 0x3C, 0xFF}) ega.push_back(b);
            Save(folder, "pcx_ega", ega);
            std::vector<BYTE> indexed = Header(4, 2, 8, 1, 4);
            for (BYTE b : {1, 2, 0xC2, 3, 0xC4, 9}) indexed.push_back(b);
            indexed.push_back(0x0C);
            for (int i = 0; i < 768; ++i) indexed.push_back(static_cast<BYTE>(i));
            Save(folder, "pcx_indexed", indexed);
        }
    }
    return 0;
}
