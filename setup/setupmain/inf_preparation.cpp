/*
 * Turns the setup information file into a copy fitted to this run and makes STF_SRCINFPATH name
 * it. PrepareSetupInfo reads the source, folds the sections for the run's suffixes into their base
 * sections and then scans the merged text for files with long names, so that the LFN_rename lines
 * carry base section names. The merging and scanning work on strings alone; reading, ini lookups
 * and writing stay in PrepareSetupInfo. The offsets in a Section hold for one text, which may grow
 * at its end but must not change before it.
 */
#include "setup/setupmain/inf_preparation.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <strings.h>

#include "platform/kernel/profile.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "setup/setupmain/command_line.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/private_temp.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

namespace {

struct Section {
    size_t start;  // its "[" (0 for the text before the first section)
    std::string name;
    bool suffixed = false;
    std::string base;
};

// A "[" opens a section only at the start of the text or right after a line feed, so brackets
// inside a line are passed over. A header without "]" on its line takes the rest of the line as
// its name. The first suffix in the list that fits wins, with regard to case, and a name that is
// nothing but the suffix stays an ordinary section.
std::vector<Section> FindSections(const std::string& text, const std::vector<std::string>& suffixes) {
    std::vector<Section> out;
    if (text.empty() || text[0] != '[') out.push_back({0, "", false, ""});
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '[' || (at > 0 && text[at - 1] != '\n')) continue;
        const size_t close = text.find(']', at);
        const size_t eol = text.find_first_of("\r\n", at);
        const size_t end = close == std::string::npos || (eol != std::string::npos && eol < close) ? eol : close;
        Section s{at, text.substr(at + 1, (end == std::string::npos ? text.size() : end) - at - 1)};
        for (const std::string& suffix : suffixes)
            if (s.name.size() > suffix.size() &&
                s.name.compare(s.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                s.suffixed = true;
                s.base = s.name.substr(0, s.name.size() - suffix.size());
                break;
            }
        out.push_back(s);
    }
    return out;
}

// The end of a section's text: two characters before the next "[" (its
// final line end), or the end of the text.
size_t SectionEnd(const std::vector<Section>& sections, size_t i, const std::string& text) {
    // In "[a]\r\nx\r\n\r\n[b]" the second "[" is at 10, so the first section ends at 8 and keeps
    // the line end after x; merged lines can follow directly.
    const size_t next = i + 1 < sections.size() ? sections[i + 1].start : text.size();
    return next >= sections[i].start + 2 ? std::max(sections[i].start, next - 2) : sections[i].start;
}

// Counts fields from 0 and drops leading spaces: field 1 of "a, b,c" is "b". A missing field and
// an empty one both give an empty string.
std::string Field(const std::string& line, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = line.find(',', at);
        if (at == std::string::npos) return {};
        ++at;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t end = line.find(',', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

std::vector<std::string> PlatformSuffixes() {
    const SetupRun& run = Run();
    std::vector<std::string> out = {run.platformSuffix, run.osSuffix};
    if (IsMode("NETWORK")) {
        if (run.osSuffix == "95") out.push_back("NT");
        if (run.osSuffix == "NT") out.push_back("95");
    }
    return out;
}

std::string MergePlatformSections(const std::string& source, const std::vector<std::string>& suffixes) {
    // The extra line end gives the last section the two characters that SectionEnd takes off.
    std::string text = source + "\r\n";
    std::vector<Section> sections = FindSections(text, suffixes);
    // The count is taken beforehand because the loop appends base sections, which need no visit
    // themselves.
    for (size_t i = 0, n = sections.size(); i < n; ++i) {
        if (!sections[i].suffixed) continue;
        const std::string base = sections[i].base;
        const bool exists = std::any_of(sections.begin(), sections.end(), [&](const Section& s) {
            return s.start != 0 || !s.name.empty() ? strcasecmp(s.name.c_str(), base.c_str()) == 0 : false;
        });
        if (exists) continue;
        const size_t at = text.size();
        // The first line end closes the header; the second is the one SectionEnd cuts off.
        text += "[" + base + "]\r\n\r\n";
        sections.push_back({at, base, false, ""});
    }
    std::vector<size_t> sorted(sections.size());
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    // Sorts indices and not the sections, because SectionEnd needs those in text order. Bodies for
    // one base go in by full name, so "setup95" comes before "setupNT".
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        return strcasecmp(sections[a].name.c_str(), sections[b].name.c_str()) < 0;
    });
    std::string out;
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        // A suffixed section reaches the result through its base. One whose suffix is not in the
        // list counts as ordinary and is kept in its place.
        if (s.suffixed) continue;
        out += text.substr(s.start, SectionEnd(sections, i, text) - s.start);
        if (s.start != 0 || !s.name.empty()) {
            for (size_t j : sorted) {
                const Section& t = sections[j];
                if (!t.suffixed || strcasecmp(t.base.c_str(), s.name.c_str()) != 0) continue;
                const std::string rest = t.name.substr(s.name.size());
                if (std::find(suffixes.begin(), suffixes.end(), rest) == suffixes.end()) continue;
                size_t body = text.find('\n', t.start);
                body = body == std::string::npos ? text.size() : body + 1;
                const size_t end = SectionEnd(sections, j, text);
                // A bare header has no body to add: in "[aNT]\r\n[b]" the body would start at 7,
                // but the end is 5.
                if (end > body) out += text.substr(body, end - body);
            }
        }
        out += "\r\n";
    }
    return out;
}

std::string LongNameSection(const std::string& text, const std::function<std::string(const std::string&)>& lookup) {
    std::string out, section;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end;
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
            continue;
        }
        if (line.empty() || line[0] != '"') continue;
        // Field 11 must be there for a long name to go into it.
        size_t comma = 0;
        int commas = 0;
        // Leaves comma at the start of field 11, where the long name goes in below.
        while (commas < 11 && (comma = line.find(',', comma)) != std::string::npos) {
            ++commas;
            ++comma;
        }
        if (commas < 11) continue;
        const std::string field11 = Field(line, 11);
        const std::string name = field11.empty() ? Field(line, 1) : field11;
        std::string longName = lookup(name);
        // A name with a folder is looked up whole first, so an entry for the full path wins over
        // one for the file name.
        if (longName.empty() && name.find('\\') != std::string::npos) longName = lookup(PathFileName(name));
        if (longName.empty()) continue;
        // A long name without a folder keeps the folder of field 11: "HELP\X.HLP" mapped to
        // "Long.hlp" gives "HELP\Long.hlp".
        if (longName.find('\\') == std::string::npos && field11.find('\\') != std::string::npos)
            longName = field11.substr(0, field11.rfind('\\') + 1) + longName;
        const size_t after = line.find(',', comma);
        const std::string fresh = line.substr(0, comma) + " " + longName +
                                  (after == std::string::npos ? std::string() : line.substr(after));
        if (out.empty()) out = "\r\n[LFN_rename]\r\n";
        // The section goes inside the opening quote, so "a___00+ X" from [help] becomes
        // "help:a___00+ X" and equal keys of different sections stay apart.
        out += "\"" + section + ":" + fresh.substr(1) + "\r\n";
    }
    return out;
}

void PrepareSetupInfo() {
    const std::string source = GetSetupInfPath();
    std::string host;
    struct Text {
        std::string bytes;
        bool read = false;
    } text;
    ProcessFileText(source.c_str(),
                    [](const char*, char* t, size_t n, void* user) {
                        static_cast<Text*>(user)->bytes.assign(t, n);
                        static_cast<Text*>(user)->read = true;
                    },
                    &text);
    // The flag, not the length, tells an unread source from an empty one. Without a source,
    // STF_SRCINFPATH keeps its value.
    if (!text.read) return;
    std::string merged = MergePlatformSections(text.bytes, PlatformSuffixes());
    const std::string ini = Run().setupIni;
    if (PathExists(ini.c_str()))
        merged += LongNameSection(merged, [&](const std::string& name) {
            char value[260] = {};
            GetPrivateProfileStringA("LFN_rename", name.c_str(), "", value, sizeof value, ini.c_str());
            return std::string(value);
        });
    const std::string copy = SetupTempFileName("setupp.inf");
    // There is no O_CREAT, so the file must already exist when SetupTempFileName returns its name;
    // O_NOFOLLOW refuses a symbolic link in its place.
    const int fd = copy.empty() ? -1 : open(copy.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetupMessage(0, MB_OK | MB_ICONSTOP, IDOK, "%r\n\n%r", {77u, 78u});
        ThrowSetupError(1024);
    }
    const bool ok = write(fd, merged.data(), merged.size()) == static_cast<ssize_t>(merged.size());
    close(fd);
    // A short write counts as a failure, and the symbol then keeps its former value.
    if (ok) SetSymbolValue("STF_SRCINFPATH", copy);
}

void PrepareLongNameList() { FSetSymbolToListOfInfKeys("LFN_rename", "LFN_rename"); }
