/*
 * Splits the argument text of an add-on run into the object it names and leftover pairs, and
 * builds the one argument that carries a document path. ParseAddonArgs scans for slashes, cuts key
 * from value and routes known keys into fields of AddonArgs; other keys land in pairs.
 * GetDocNameArg searches those pairs, so it needs a parse first. DocNameArgument writes the quoted
 * form the parser reads back.
 */
#include "addons/doclnk/addon_args.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kArgsMax = 255;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Only the key is folded to lower case, so the name passed in must already be lower case to match.
bool SameKey(const std::string& key, const char* name) {
    if (key.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i]) return false;
    }
    return true;
}

// A signed decimal number after leading white space (0 when none).
int Number(const std::string& value) {
    const long n = std::strtol(value.c_str(), nullptr, 10);
    return n > 2147483647L ? 2147483647 : n < -2147483647L ? -2147483647 : static_cast<int>(n);
}

}  // namespace

int ParseAddonArgs(AddonArgs* args, const char* text) {
    *args = AddonArgs{};
    if (!text) return kArgsNone;
    const std::string t(text, strnlen(text, kArgsMax));
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] != '/') {
            ++i;
            continue;
        }
        const size_t start = i + 1;
        size_t end = start;
        while (end < t.size() && !Blank(t[end])) ++end;
        // This search can run into a later argument, hence the test against end: in "/a /b=1" the
        // sign at 5 lies past a's end at 2, so a is a key with an empty value.
        const size_t eq = t.find('=', start);
        std::string key, value;
        if (eq != std::string::npos && eq < end) {
            key = t.substr(start, eq - start);
            size_t v = eq + 1;
            if (v < t.size() && t[v] == '"') {
                // A quoted value runs to the next quote, blanks and all.
                const size_t close = t.find('"', v + 1);
                // Moves end past the closing quote, so blanks and slashes inside the value are not
                // scanned as new arguments.
                end = close == std::string::npos ? t.size() : close + 1;
                value = t.substr(v + 1, (close == std::string::npos ? t.size() : close) - v - 1);
            } else {
                value = t.substr(v, end - v);
            }
        } else {
            key = t.substr(start, end - start);
        }
        i = end;
        if (SameKey(key, "plexa")) {
            args->kind = kArgsApplication;
            args->application = Number(value);
        } else if (SameKey(key, "page")) {
            args->kind = kArgsPage;
            args->page = Number(value);
        } else if (SameKey(key, "master")) {
            args->kind = kArgsMaster;
            args->master = Number(value);
        } else if (SameKey(key, "doc")) {
            args->document = Number(value);
        } else if (SameKey(key, "style")) {
            args->kind = kArgsStyle;
            args->name = value;
        } else if (SameKey(key, "shape")) {
            args->name = value;
        } else {
            args->pairs.emplace_back(key, value);
        }
    }
    return args->kind;
}

bool GetDocNameArg(const AddonArgs& args, std::string* name) {
    for (const auto& [key, value] : args.pairs)
        if (SameKey(key, "docname")) {
            *name = value;
            return true;
        }
    return false;
}

std::string DocNameArgument(const std::string& path) {
    if (path.find('"') != std::string::npos) return {};
    return "/docname=\"" + path + "\"";
}
