// Arbitrary bytes read as a setup information file: the text written back
// from what was read reads as the same sections, keys and fields, and a
// file name taken from a line never leaves its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/inf_reader.h"

namespace {

bool Same(const InfFile& a, const InfFile& b) {
    if (a.sections.size() != b.sections.size()) return false;
    for (size_t i = 0; i < a.sections.size(); ++i) {
        const InfSection& x = a.sections[i];
        const InfSection& y = b.sections[i];
        if (x.name != y.name || x.lines.size() != y.lines.size()) return false;
        for (size_t j = 0; j < x.lines.size(); ++j)
            if (x.lines[j].key != y.lines[j].key || x.lines[j].fields != y.lines[j].fields) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InfFile inf;
    if (!ParseInf(reinterpret_cast<const char*>(data), size, &inf)) return 0;
    const std::string text = InfText(inf);
    InfFile again;
    if (!ParseInf(text.data(), text.size(), &again) || !Same(inf, again)) std::abort();
    for (const InfSection& s : inf.sections)
        for (const InfLine& l : s.lines) {
            const std::string name = NormaliseRelativeName(InfLineField(l, INF_FIELD_NAME));
            if (name.empty()) continue;
            if (name[0] == '/' || name == ".." || name.rfind("../", 0) == 0 || name.find("/../") != std::string::npos ||
                (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0))
                std::abort();
        }
    return 0;
}
