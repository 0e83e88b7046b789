// A file written in full beside its target and put in its place only when
// complete: the temporary is created exclusively (mode 0600, never through a
// link) in the target's folder and renamed over the target at Commit; an
// abandoned write removes it, leaving any old file whole.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() { Abandon(); }

    // target: a Windows path. False with the last error set.
    bool Open(LPCSTR target);
    bool Write(const void* data, size_t size);
    // Syncs, gives the file mode 0644 (the mode a new file gets) and renames
    // it over the target.
    bool Commit();
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string temp_;
    std::string target_;
};
