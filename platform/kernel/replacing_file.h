// A file written in full beside its target and put in its place only when
// complete: the temporary is created exclusively (mode 0600, never through a
// link) in the target's folder and renamed over the target at Commit; an
// abandoned write removes it, leaving any old file whole. An existing target
// is replaced only when it is a regular file that may be written (a link is
// followed: the file it names is replaced and the link stays), and keeps its
// permissions; a new one gets the new-file mode narrowed by the umask.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"

// The mkstemp template of a temporary beside a host file:
// "folder/.name.XXXXXX", the name cut (never inside a UTF-8 character) so
// that the temporary's name stays within the host's NAME_MAX.
std::string TemporaryTemplateBeside(const std::string& hostPath);

// Removes the temporaries of every file still being written (for a process
// that ends at once, as on a signal): no half file is left.
void RemoveReplacingTemporaries();

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() { Abandon(); }

    // How the target's own name is taken: looked up without case like every
    // other path, or exactly as written (the folders are still looked up).
    enum class Name { Lookup, Exact };
    // target: a Windows path. False with the last error set:
    // ERROR_BAD_FILE_TYPE for a target that is no regular file,
    // ERROR_ACCESS_DENIED for one that may not be written.
    bool Open(LPCSTR target, Name name = Name::Lookup);
    // The permission bits a new target gets (before Open), narrowed by the
    // umask as the system narrows them; 0666 unless given.
    void SetNewFileMode(unsigned mode) { newMode_ = mode & 0777; }
    bool Write(const void* data, size_t size);
    // Syncs, gives the file the old target's mode (the new-file mode less
    // the umask for a new one) and renames it over the target.
    bool Commit();
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string temp_;
    std::string target_;
    unsigned mode_ = 0644;
    unsigned newMode_ = 0666;
};

// The process's umask, read without changing it.
unsigned CurrentUmask();
