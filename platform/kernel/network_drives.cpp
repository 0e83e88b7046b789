/*
 * Finds the UNC name of the network mount that a host folder lies on, using the mount table read
 * as text. WNetGetConnectionA checks the drive name, takes the drive's host root from DriveMapping
 * and hands it to NetworkSourceOfHostFolder, which picks the mount, tests its type and builds the
 * name. The table is opened anew on each lookup, so a change of mounts shows on the next call. The
 * one piece of shared state is the table's path, and its mutex is held only while that path is
 * copied or set.
 */
#include "platform/kernel/network_drives.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

std::mutex g_mutex;
std::string g_mountTable;  // empty: the process's own

// Compares the whole type with case, so "nfs4" needs its own entry beside "nfs"; a type not listed
// counts as local.
bool IsNetworkType(const std::string& type) {
    static const char* const kTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs",
                                         "afs", "ceph", "glusterfs", "fuse.glusterfs", "9p", "ncpfs", "davfs",
                                         "fuse.davfs2"};
    for (const char* t : kTypes)
        if (type == t) return true;
    return false;
}

// The mount table escapes blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a
        // blank; the first digit ends at 3 so that the value fits a byte.
        if (field[i] == '\\' && field.size() - i > 3) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The source's UNC form: "//server/share" or "server:/export".
std::string UncOfSource(const std::string& source) {
    std::string unc;
    if (source.size() > 2 && (source[0] == '/' || source[0] == '\\') && (source[1] == '/' || source[1] == '\\')) {
        unc = source;
    } else {
        const size_t colon = source.find(':');
        if (colon == std::string::npos || colon == 0) return "\\\\" + source;
        // "server:/export" leaves "export" here and gives "\\server\export"; "server:/" leaves
        // nothing and gives "\\server".
        std::string rest = source.substr(colon + 1);
        while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        unc = "\\\\" + source.substr(0, colon) + (rest.empty() ? "" : "\\" + rest);
    }
    for (char& c : unc)
        if (c == '/') c = '\\';
    while (unc.size() > 2 && unc.back() == '\\') unc.pop_back();
    return unc;
}

bool Inside(const std::string& folder, const std::string& mountPoint) {
    if (mountPoint == "/") return true;
    // The prefix must end at a slash or at the folder's end, or "/mnt/a" would hold "/mnt/ab".
    return folder.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/');
}

}  // namespace

bool NetworkSourceOfHostFolder(const std::string& hostFolder, std::string* unc) {
    std::string folder = hostFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string table;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        table = g_mountTable.empty() ? "/proc/self/mounts" : g_mountTable;
    }
    std::ifstream in(table);
    std::string line, bestPoint, bestSource, bestType;
    // The last mount of the longest mount point holding the folder is the one seen there.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, point, type;
        if (!(fields >> source >> point >> type)) continue;
        // Unescaped only after the split into fields, as a blank in the name would otherwise end
        // the field early.
        point = Unescape(point);
        if (point.empty() || point[0] != '/') continue;
        while (point.size() > 1 && point.back() == '/') point.pop_back();
        // An equal length passes, so a later mount on the same point replaces the earlier one it
        // covers.
        if (!Inside(folder, point) || point.size() < bestPoint.size()) continue;
        bestPoint = point, bestSource = Unescape(source), bestType = type;
    }
    // Tested only on the chosen mount: a local mount nested inside a network one makes the folder
    // local.
    if (bestPoint.empty() || !IsNetworkType(bestType)) return false;
    std::string name = UncOfSource(bestSource);
    // "/mnt/s/docs" on "/mnt/s" leaves "/docs". With the mount at "/" the whole folder is kept,
    // since its first slash becomes the separator after the share.
    std::string rest = folder.substr(bestPoint == "/" ? 0 : bestPoint.size());
    for (char& c : rest)
        if (c == '/') c = '\\';
    if (rest == "\\") rest.clear();
    if (unc) *unc = name + rest;
    return true;
}

DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length) {
    if (!localName || !length || std::strlen(localName) != 2 || localName[1] != ':' ||
        !std::isalpha(static_cast<unsigned char>(localName[0])))
        return ERROR_BAD_DEVICE;
    const std::string root = DriveMapping(localName[0]);
    if (root.empty()) return ERROR_BAD_DEVICE;
    std::string unc;
    if (!NetworkSourceOfHostFolder(root, &unc)) return ERROR_NOT_CONNECTED;
    // *length counts the NUL and is written only when the buffer is missing or short; on success
    // it keeps the caller's value.
    if (!remoteName || *length < unc.size() + 1) {
        *length = static_cast<DWORD>(unc.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(remoteName, unc.c_str(), unc.size() + 1);
    return ERROR_SUCCESS;
}

void SetMountTableForTest(const char* hostPath) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_mountTable = hostPath ? hostPath : "";
}
