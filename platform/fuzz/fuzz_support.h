// What the fuzz inputs share: the report of a check that does not hold, and
// for inputs that become files a scratch folder of the fuzz process (in
// memory where the system has a memory file system, removed at exit) and the
// writing of an input's bytes as a file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Names the check that did not hold, for whoever reads the fault's report.
inline bool FuzzCheckFailed(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    return false;
}

// The scratch folder, once made; never destroyed, as the removal at exit
// still needs its name.
inline const std::string* g_fuzzFolder = nullptr;

inline void RemoveFuzzFolder() {
    std::error_code ec;
    if (g_fuzzFolder) std::filesystem::remove_all(*g_fuzzFolder, ec);
}

inline const std::string& FuzzFolder() {
    if (!g_fuzzFolder) {
        struct stat st;
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/plexa-fuzz-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        g_fuzzFolder = new std::string(tmpl);
        std::atexit(RemoveFuzzFolder);
    }
    return *g_fuzzFolder;
}

// Ends the fuzz process on a check that did not hold, as on a crash (the
// fuzzer keeps the input), without leaving the scratch folder behind.
[[noreturn]] inline void FuzzFault() {
    RemoveFuzzFolder();
    std::abort();
}

// The file at path holds exactly the bytes; false when it cannot be written.
inline bool WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    return ok;
}
