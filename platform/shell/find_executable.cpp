/*
 * Finds the program for a document and starts a program on a document. FindExecutableA goes from
 * the file's extension to a class name and from there to an open command, both read through
 * DefaultValue, and turns to DesktopOpener when that yields no program. OpenWithProgram is a
 * separate step that takes any program path and hands the argument vector to the starter set by
 * SetDocumentProgramStarter, or else to the process layer.
 */
#include "platform/shell/find_executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/registry/registry.h"

namespace {

// Shared by the whole process and read without a lock.
DocumentProgramStarter g_starter = nullptr;

std::string DefaultValue(const std::string& key) {
    HKEY k = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return {};
    char value[MAX_PATH + 64] = {};
    // One byte is held back so that the zeroed buffer still ends the string when the stored value
    // has no terminator.
    DWORD size = sizeof value - 1, type = 0;
    const LONG e = RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(k);
    return e == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) ? std::string(value) : std::string();
}

// The command's program: its first word, or the quoted text it begins with.
std::string ProgramOf(const std::string& command) {
    size_t b = command.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    if (command[b] == '"') {
        const size_t e = command.find('"', b + 1);
        return e == std::string::npos ? std::string() : command.substr(b + 1, e - b - 1);
    }
    // Without a later space find gives npos, and substr then takes the rest of the command.
    return command.substr(b, command.find(' ', b) - b);
}

std::string DesktopOpener() {
    const char* path = std::getenv("PATH");
    const std::string list = path && *path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(at, end - at);
        at = end + 1;
        // Empty and relative entries are passed over, so the path returned is absolute.
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/xdg-open";
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

UINT FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
    // Cleared first, so that a failure leaves an empty string in the caller's buffer.
    if (result) result[0] = 0;
    if (!file || !*file || !result) return SE_ERR_FNF;
    std::string name = file;
    const bool rooted = name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
    if (!rooted && directory && *directory) {
        std::string d = directory;
        if (d.back() != '\\' && d.back() != '/') d += '\\';
        name = d + name;
    }
    std::string host;
    struct stat st {};
    if (WinPathToHost(name.c_str(), &host) || stat(host.c_str(), &st) != 0) return SE_ERR_FNF;
    std::string program;
    // A dot counts only after the last separator: "C:\my.dir\readme" has no extension and goes
    // straight to the desktop's opener.
    const size_t slash = name.find_last_of("\\/"), dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string type = DefaultValue(name.substr(dot));
        if (!type.empty()) program = ProgramOf(DefaultValue(type + "\\shell\\open\\command"));
    }
    if (program.empty()) program = DesktopOpener();
    // A path of MAX_PATH characters is refused too, since the copy below needs a byte for the
    // terminator.
    if (program.empty() || program.size() >= MAX_PATH) return SE_ERR_NOASSOC;
    std::strcpy(result, program.c_str());
    return 42;
}

void SetDocumentProgramStarter(DocumentProgramStarter starter) { g_starter = starter; }

BOOL OpenWithProgram(LPCSTR program, LPCSTR document) {
    if (!program || !*program || !document) return FALSE;
    std::string exe, doc;
    if (WinPathToHost(program, &exe) || WinPathToHost(document, &doc)) return FALSE;
    // The pointers borrow from exe and doc and are good only until this function returns.
    const char* argv[] = {exe.c_str(), doc.c_str(), nullptr};
    if (g_starter) return g_starter(argv) ? TRUE : FALSE;
    if (exe.empty() || exe[0] != '/') return FALSE;
    return StartProgramWithArguments(argv, nullptr);
}
