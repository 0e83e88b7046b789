/*
 * Turns a folder, file name and language id into the host paths of an .aff/.dic pair.
 * FindDictionaryPair builds candidate paths from the file name, the locale table and the list
 * file, and passes them one by one to a local check that wants two regular files with a plausible
 * start. The first pair to pass ends the search. Windows paths go through HostPath before the disk
 * is touched, while the system folders are host paths already.
 */
#include "spelling/dictionary_search.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/kernel/last_error.h"
#include "spelling/dictionary_list.h"
#include "platform/kernel/paths.h"

namespace {
struct LocaleName {
    WORD language;
    const char* name;
};

const LocaleName kLocales[] = {
    {1026, "bg_BG"}, {1029, "cs_CZ"}, {1030, "da_DK"}, {1031, "de_DE"}, {2055, "de_CH"}, {3079, "de_AT"},
    {1032, "el_GR"}, {1033, "en_US"}, {2057, "en_GB"}, {3081, "en_AU"}, {4105, "en_CA"}, {5129, "en_NZ"},
    {6153, "en_IE"}, {7177, "en_ZA"}, {1034, "es_ES"}, {2058, "es_MX"}, {3082, "es_ES"}, {1035, "fi_FI"},
    {1036, "fr_FR"}, {2060, "fr_BE"}, {3084, "fr_CA"}, {4108, "fr_CH"}, {1038, "hu_HU"}, {1039, "is_IS"},
    {1040, "it_IT"}, {2064, "it_CH"}, {1041, "ja_JP"}, {1042, "ko_KR"}, {1043, "nl_NL"}, {2067, "nl_BE"},
    {1044, "nb_NO"}, {2068, "nn_NO"}, {1045, "pl_PL"}, {1046, "pt_BR"}, {2070, "pt_PT"}, {1048, "ro_RO"},
    {1049, "ru_RU"}, {1050, "hr_HR"}, {1051, "sk_SK"}, {1053, "sv_SE"}, {1055, "tr_TR"}, {1060, "sl_SI"},
};

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A path that cannot be converted comes back empty, which IsRegularFile refuses, so callers need
// no error check of their own.
std::string HostPath(const std::string& winPath) {
    std::string host;
    return WinPathToHost(winPath.c_str(), &host) == ERROR_SUCCESS ? host : std::string();
}

// Only s is lowered, so tail must be given in lower case.
bool EndsWithNoCase(const std::string& s, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// The listed names of a list file; nothing more than 64 KiB of it is read.
std::vector<std::string> ListedNames(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::string text(65536, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to the bytes really read; a file that could not be opened gives an empty
    // text and so no names.
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseDictionaryList(text.data(), text.size());
}

// Hunspell takes any file; a pair it can make nothing of is one whose .dic
// does not open with its word count, or whose .aff cannot be read.
bool IsReadablePair(const DictionaryPair& p) {
    std::ifstream aff(p.aff, std::ios::binary);
    std::ifstream dic(p.dic, std::ios::binary);
    if (!aff || !dic) return false;
    std::string first;
    std::getline(dic, first);
    // The UTF-8 mark is three bytes, and the digit test below would otherwise see 0xEF instead of
    // the count.
    if (first.size() >= 3 && static_cast<unsigned char>(first[0]) == 0xEF) first.erase(0, 3);  // byte-order mark
    return !first.empty() && std::isdigit(static_cast<unsigned char>(first[0]));
}

std::vector<std::string> SystemFolders() {
    std::vector<std::string> folders;
    const char* env = std::getenv("DICPATH");
    std::string list = env && *env ? env : "/usr/share/hunspell";
    size_t start = 0;
    // Empty parts are dropped: "/a::/b" gives "/a" and "/b". At the last part end is the list's
    // size, so start passes it and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}
}  // namespace

std::string WinPathIn(LPCSTR folder, const std::string& name) {
    std::string f = folder ? folder : "";
    if (!f.empty() && f.back() != '\\' && f.back() != '/') f += '\\';
    return f + name;
}

const char* LocaleOfLanguage(DWORD language) {
    // Only the low 16 bits count, so 0x10809 is looked up as 0x0809 (2057) and gives "en_GB".
    for (const LocaleName& l : kLocales)
        if (l.language == (language & 0xFFFF)) return l.name;
    return "";
}

// Writes *pair only when the result is Found. An unreadable pair does not end the search: it is
// remembered, and a readable one found later still wins. Unreadable is returned only when no
// candidate passed and at least one had both files but failed the content check.
DictionarySearch FindDictionaryPair(LPCSTR folder, LPCSTR fileName, DWORD language, DictionaryPair* pair) {
    std::string name = fileName ? fileName : "";
    bool sawUnreadable = false;
    auto take = [&](const std::string& aff, const std::string& dic) {
        if (!IsRegularFile(aff) || !IsRegularFile(dic)) return false;
        DictionaryPair p{aff, dic};
        if (!IsReadablePair(p)) {
            sawUnreadable = true;
            return false;
        }
        *pair = p;
        return true;
    };

    if (EndsWithNoCase(name, ".dic")) {
        std::string win = WinPathIn(folder, name);
        // Drops the four characters of the extension whatever their case: "C:\d\en.DIC" looks for
        // "C:\d\en.aff".
        std::string affWin = win.substr(0, win.size() - 4) + ".aff";
        if (take(HostPath(affWin), HostPath(win))) return DictionarySearch::Found;
    }

    std::vector<std::string> names;
    // The language's name goes in first and so is tried before the listed ones. It is also the
    // fallback when a named .dic pair was not taken, or when the file name is empty.
    if (*LocaleOfLanguage(language)) names.push_back(LocaleOfLanguage(language));
    if (!name.empty() && !EndsWithNoCase(name, ".dic")) {
        std::string list = HostPath(WinPathIn(folder, name));
        if (IsRegularFile(list))
            for (std::string& n : ListedNames(list)) names.push_back(std::move(n));
    }
    std::vector<std::string> system = SystemFolders();
    for (const std::string& n : names) {
        if (take(HostPath(WinPathIn(folder, n + ".aff")), HostPath(WinPathIn(folder, n + ".dic"))))
            return DictionarySearch::Found;
        // The system folders are searched for this name before the next name is tried, so name
        // order outranks folder order.
        for (const std::string& f : system)
            if (take(f + "/" + n + ".aff", f + "/" + n + ".dic")) return DictionarySearch::Found;
    }
    return sawUnreadable ? DictionarySearch::Unreadable : DictionarySearch::NoPair;
}
