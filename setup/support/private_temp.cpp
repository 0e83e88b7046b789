#include "setup/support/private_temp.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

std::string g_folder;
bool g_tried = false;

}  // namespace

const std::string& SetupPrivateTempFolder() {
    if (g_tried) return g_folder;
    g_tried = true;
    const char* base = std::getenv("TMPDIR");
    std::string root = base && base[0] == '/' ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::string pattern = root + "/plexa-setup-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) g_folder = name.data();  // mkdtemp makes it 0700
    return g_folder;
}

std::string SetupTempFileName(const std::string& stem) {
    const std::string& folder = SetupPrivateTempFolder();
    if (folder.empty() || stem.find('/') != std::string::npos) return {};
    std::string pattern = folder + "/" + stem + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return {};
    close(fd);
    return name.data();
}

void RemoveSetupPrivateTempFolder() {
    if (g_folder.empty()) {
        g_tried = false;
        return;
    }
    // Only plain files are made here; a folder or link someone else put in
    // is unlinked, never followed.
    if (DIR* dir = opendir(g_folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            unlinkat(dirfd(dir), n.c_str(), 0);
        }
        closedir(dir);
    }
    rmdir(g_folder.c_str());
    g_folder.clear();
    g_tried = false;
}
