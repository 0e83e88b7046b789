/*
 * Provides Windows-style mutex handles: a named mutex rests on an flock on a file in the folder
 * from GetIpcFolder, an unnamed one on a flag in memory. CreateMutexA puts an entry in the handle
 * table, where WaitForSingleObject and ReleaseMutex find it and raise or lower its count.
 * CloseMutex, registered as the close handler, gives back the lock, the descriptor and the flag.
 * Ownership belongs to the handle, not to a thread.
 */
#include "platform/ipc/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/ipc/instance_channel.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"

namespace {

// flock has no timeout, so a wait tries again at this interval.
constexpr int kPollMs = 10;

struct MutexEntry {
    int fd = -1;        // the named mutex's file; -1 for an unnamed one
    DWORD held = 0;     // times the handle took it
    bool* inProcess = nullptr;  // an unnamed mutex's taken flag
};

HandleTable<MutexEntry>& Table() {
    static HandleTable<MutexEntry> table(HandleKind::Mutex);
    return table;
}

// The name becomes part of a path, so a slash must not pass: it could lead out of the folder.
bool ValidName(const char* name) {
    if (!*name || std::strlen(name) > 200) return false;
    for (const char* p = name; *p; ++p)
        if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' || *p == '_' || *p == '-')) return false;
    return name[0] != '.';
}

// One try to take it.
bool TryTake(MutexEntry* m) {
    if (m->held) {
        ++m->held;
        return true;
    }
    if (m->fd >= 0) {
        // The lock belongs to the open file description, so two handles made for one name exclude
        // each other even within one process.
        if (flock(m->fd, LOCK_EX | LOCK_NB) != 0) return false;
    } else {
        if (*m->inProcess) return false;
        *m->inProcess = true;
    }
    m->held = 1;
    return true;
}

void Let(MutexEntry* m) {
    if (m->fd >= 0) flock(m->fd, LOCK_UN);
    else if (m->inProcess) *m->inProcess = false;
    m->held = 0;
}

BOOL CloseMutex(HANDLE handle) {
    MutexEntry m;
    if (!Table().Remove(handle, &m)) return FALSE;
    if (m.held) Let(&m);
    if (m.fd >= 0) close(m.fd);
    delete m.inProcess;
    return TRUE;
}

}  // namespace

HANDLE CreateMutexA(LPVOID, BOOL initialOwner, LPCSTR name) {
    // The static's initialiser runs once, so the handler is registered on the first call only.
    static const bool registered = [] {
        RegisterCloseHandler(HandleKind::Mutex, &CloseMutex);
        return true;
    }();
    (void)registered;
    MutexEntry m;
    bool existed = false;
    if (name) {
        if (!ValidName(name)) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
        std::string folder;
        if (GetIpcFolder(&folder) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        const std::string path = folder + "/" + name + ".lock";
        struct stat st {};
        existed = lstat(path.c_str(), &st) == 0;
        // O_NOFOLLOW refuses a link in the file's place, and fstat then examines the file really
        // opened, not what the name may mean by then.
        m.fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m.fd < 0 || fstat(m.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
            if (m.fd >= 0) close(m.fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    } else {
        m.inProcess = new bool(false);
    }
    if (initialOwner) TryTake(&m);
    HANDLE h = Table().Add(m);
    if (!h) {
        if (m.held) Let(&m);
        if (m.fd >= 0) close(m.fd);
        delete m.inProcess;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Set on success too: 0 tells the caller that the name's file was not there before.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    return h;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    MutexEntry* m = Table().Find(handle);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Tried before the clock is read, so a wait of 0 ms still makes one attempt.
        if (TryTake(m)) return WAIT_OBJECT_0;
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= until) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

BOOL ReleaseMutex(HANDLE mutex) {
    MutexEntry* m = Table().Find(mutex);
    if (!m || !m->held) {
        SetLastError(m ? ERROR_NOT_OWNER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->held == 0) Let(m);
    return TRUE;
}
