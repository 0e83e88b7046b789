/*
 * Lets running copies of the program exchange one short message and one four-byte answer over
 * Unix-domain stream sockets. AcceptMessage checks and parses what arrives; it is then answered at
 * once by IpcServeOnce, or queued with its open connection by the listener thread, which posts a
 * window message so that IpcServePending can answer it. On the sending side IpcSendToCopies finds
 * the other copies by scanning the folder for socket names. A listener needs an open server, and
 * closing the server stops the listener first.
 */
#include "platform/ipc/instance_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/user/messages/message_queue.h"

namespace {

constexpr int kReadTimeoutMs = 2000;
// All the answers to one message together: a copy that is busy (printing,
// opening a file of its own) counts as not answering, and no copy waits
// longer on the others.
constexpr int kAnswerTimeoutMs = 2000;

// The user id comes from the kernel, not from bytes the peer sends. On failure uid is left
// untouched.
bool SystemPeerUid(int fd, uid_t* uid) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    *uid = cred.uid;
    return true;
}

PeerUidSource g_peerUid = &SystemPeerUid;


// Keeping the path lets IpcCloseServer unlink the name that was bound without deriving the folder
// from the environment again.
struct Server {
    int fd = -1;
    DWORD id = 0;
    std::string path;
};
Server g_server;

// Guards g_pending, which the listener thread fills and IpcServePending and IpcStopListener empty.
std::mutex g_pendingLock;
// A parsed message whose sender still waits. The entry owns fd, and whoever takes it out of the
// queue closes it.
struct Pending {
    int fd;
    IpcMessage message;
};
std::deque<Pending> g_pending;
// Kept for the life of the process: a program that ends by exit() (a
// library that gives up) while the thread runs destroys no running
// thread's object, which would end it with terminate().
std::thread& g_listener = *new std::thread;
std::atomic<bool> g_stopListener{false};
// A byte written here ends the listener's unlimited poll; the stop flag alone would go unseen
// until a connection came.
int g_wakePipe[2] = {-1, -1};

bool SocketPath(const std::string& folder, DWORD id, std::string* out, sockaddr_un* addr) {
    *out = folder + "/" + std::to_string(id) + ".sock";
    // sun_path must hold the NUL too, so with Linux's 108 bytes the longest path taken has 107
    // characters.
    if (out->size() >= sizeof addr->sun_path) return false;
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::memcpy(addr->sun_path, out->c_str(), out->size() + 1);
    return true;
}

// Reads until the writer shuts its side, at most one message and one byte
// more (so an overlong record is seen as such).
bool ReadWhole(int fd, BYTE* buffer, size_t capacity, size_t* size, int timeoutMs) {
    *size = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        ssize_t n = read(fd, buffer + *size, capacity - *size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        *size += static_cast<size_t>(n);
        if (*size == capacity) return true;
    }
}

bool WriteAll(int fd, const BYTE* data, size_t size) {
    while (size) {
        // MSG_NOSIGNAL turns a vanished peer into an error; otherwise SIGPIPE would by default end
        // the process. A send may take only part, hence the loop.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Low byte first whatever the host's order, as IpcSendToCopies puts it together again: 0x01020304
// goes out as 04 03 02 01.
void Answer(int fd, DWORD value) {
    BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    WriteAll(fd, bytes, sizeof bytes);
}

// Takes one waiting connection: the peer checked and its message read.
// -1 when nothing usable came.
int AcceptMessage(IpcMessage* message, int timeoutMs) {
    if (g_server.fd < 0) return -1;
    pollfd p{g_server.fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return -1;
    int fd = accept4(g_server.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return -1;
    BYTE buffer[kIpcMaxMessage + 1];
    size_t size = 0;
    // The peer is checked before a byte is read, so another user's data does not reach the parser.
    if (!IpcPeerIsThisUser(fd) || !ReadWhole(fd, buffer, sizeof buffer, &size, kReadTimeoutMs) ||
        ReadIpcMessage(buffer, size, message) != 0) {
        close(fd);
        return -1;
    }
    // The connection stays open for the answer; the caller now owns it and must close it.
    return fd;
}

}  // namespace

bool IsPrivateIpcFolder(const char* path, uid_t owner) {
    struct stat st {};
    // lstat does not follow a link, so a link to a good directory still fails S_ISDIR. The mask
    // 077 covers the group and other bits: mode 0700 passes, 0750 does not.
    if (!path || lstat(path, &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == owner && (st.st_mode & 077) == 0;
}

std::string IpcDisplayTag() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string name = x && *x ? x : wayland && *wayland ? std::string("wayland-") + wayland : "";
    if (name.empty()) return "none";
    // ":0" and ":0.0" are one display: the screen number goes.
    const size_t colon = name.rfind(':');
    // The dot is looked for after the last colon, so dots in a host name stay: "host.lan:10.0"
    // becomes "host.lan:10" and, below, "host.lan_10".
    if (x && *x && colon != std::string::npos) {
        const size_t dot = name.find('.', colon);
        if (dot != std::string::npos) name.erase(dot);
    }
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) c = '_';
    return name;
}

WORD GetIpcFolder(std::string* out) {
    // Copies meet only within one user and one display: the folder's name
    // carries both, wherever it lies.
    const std::string leaf = "plexa-" + std::to_string(getuid()) + "-" + IpcDisplayTag();
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path would mean another folder in each working directory, so it is passed over.
    if (runtime && runtime[0] == '/') {
        folder = std::string(runtime) + "/" + leaf;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/" + leaf;
    }
    // The folder may exist already, made by another copy or by someone else, so its owner and mode
    // are checked below in either case.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return kErrIpcChannel;
    if (!IsPrivateIpcFolder(folder.c_str(), getuid())) return kErrIpcChannel;
    *out = folder;
    return 0;
}

void SetPeerUidSource(PeerUidSource source) { g_peerUid = source ? source : &SystemPeerUid; }

bool IpcPeerIsThisUser(int fd) {
    uid_t uid = 0;
    return g_peerUid(fd, &uid) && uid == getuid();
}

WORD IpcOpenServer(DWORD id) {
    IpcCloseServer();
    std::string folder;
    if (GetIpcFolder(&folder)) return kErrIpcChannel;
    sockaddr_un addr;
    std::string path;
    if (!SocketPath(folder, id, &path, &addr)) return kErrIpcChannel;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kErrIpcChannel;
    // A socket left by a copy that died under the same id.
    struct stat st {};
    // bind fails while the name exists, even when nobody listens on it. Only a socket is removed;
    // any other file stays and makes bind fail.
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
    // Nobody can connect before listen, so the mode is already narrowed by the time connections
    // are possible.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        return kErrIpcChannel;
    }
    g_server = Server{fd, id, path};
    return 0;
}

void IpcCloseServer() {
    // The thread polls g_server.fd, so it must be joined before the descriptor is closed.
    IpcStopListener();
    if (g_server.fd >= 0) {
        close(g_server.fd);
        unlink(g_server.path.c_str());
    }
    g_server = Server{};
}

bool IpcServerIsOpen() { return g_server.fd >= 0; }
DWORD IpcServerId() { return g_server.id; }

WORD IpcServeOnce(IpcHandler handler, void* context, int timeoutMs) {
    IpcMessage message;
    int fd = AcceptMessage(&message, timeoutMs);
    if (fd < 0) return kErrIpcChannel;
    Answer(fd, handler ? handler(message, context) : 0);
    close(fd);
    return 0;
}

WORD IpcStartListener(HWND notify, UINT postedMessage) {
    if (g_server.fd < 0 || g_listener.joinable()) return kErrIpcChannel;
    if (pipe2(g_wakePipe, O_CLOEXEC) != 0) return kErrIpcChannel;
    // An earlier stop leaves the flag set, so it is cleared before the new thread reads it.
    g_stopListener = false;
    g_listener = std::thread([notify, postedMessage] {
        while (!g_stopListener) {
            pollfd p[2] = {{g_server.fd, POLLIN, 0}, {g_wakePipe[0], POLLIN, 0}};
            if (poll(p, 2, -1) <= 0) continue;
            if (p[1].revents) break;
            IpcMessage message;
            // poll has just reported a connection, so no wait is needed; if it has gone meanwhile,
            // the zero timeout returns at once.
            int fd = AcceptMessage(&message, 0);
            if (fd < 0) continue;
            {
                std::lock_guard<std::mutex> hold(g_pendingLock);
                g_pending.push_back({fd, message});
            }
            // Posted after the entry is queued, so the window's thread finds it. One
            // IpcServePending call drains the queue, and a later post may find it empty.
            PostMessageA(notify, postedMessage, 0, 0);
        }
    });
    return 0;
}

void IpcStopListener() {
    if (g_listener.joinable()) {
        g_stopListener = true;
        const char wake = 1;
        [[maybe_unused]] ssize_t n = write(g_wakePipe[1], &wake, 1);
        g_listener.join();
    }
    // Closed only after the join, because the thread polls the read end.
    for (int& fd : g_wakePipe)
        if (fd >= 0) close(fd), fd = -1;
    std::lock_guard<std::mutex> hold(g_pendingLock);
    // A sender still waiting sees the connection end without four bytes and counts this copy as
    // not answering.
    for (Pending& p : g_pending) close(p.fd);
    g_pending.clear();
}

void IpcServePending(IpcHandler handler, void* context) {
    for (;;) {
        Pending p;
        {
            // The lock covers only the taking, so a slow handler does not hold up the listener
            // thread.
            std::lock_guard<std::mutex> hold(g_pendingLock);
            if (g_pending.empty()) return;
            p = g_pending.front();
            g_pending.pop_front();
        }
        Answer(p.fd, handler ? handler(p.message, context) : 0);
        close(p.fd);
    }
}

int IpcSendToCopies(DWORD id, DWORD wParam, const char* text, IpcAnswerSink onAnswer, void* context) {
    BYTE wire[kIpcMaxMessage];
    const size_t size = WriteIpcMessage(id, wParam, text, wire);
    std::string folder;
    if (!size || GetIpcFolder(&folder)) return 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int answered = 0;
    const uid_t uid = getuid();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (dirent* entry = readdir(dir)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        char* end = nullptr;
        unsigned long copy = std::strtoul(entry->d_name, &end, 10);
        // The folder also holds the lock files of named mutexes: "4711.sock" is taken, "4711.lock"
        // is not.
        if (end == entry->d_name || std::strcmp(end, ".sock") != 0) continue;
        if (g_server.fd >= 0 && copy == g_server.id) continue;
        sockaddr_un addr;
        std::string path;
        struct stat st {};
        if (!SocketPath(folder, static_cast<DWORD>(copy), &path, &addr) || lstat(path.c_str(), &st) != 0 ||
            !S_ISSOCK(st.st_mode) || st.st_uid != uid)
            continue;
        // Not blocking: a copy whose queue of connections is full is busy.
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) break;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            // Nobody listens there any more: the copy is gone.
            if (errno == ECONNREFUSED || errno == ENOENT) unlink(path.c_str());
            close(fd);
            continue;
        }
        // One byte more than an answer has, so a longer reply fails the got == 4 test.
        BYTE reply[5];
        size_t got = 0;
        // The socket goes back to blocking because WriteAll treats a would-block error as failure.
        // shutdown gives the peer the end of input its ReadWhole waits for; without it the peer
        // would time out.
        bool ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && IpcPeerIsThisUser(fd) &&
                  WriteAll(fd, wire, size) && shutdown(fd, SHUT_WR) == 0 &&
                  ReadWhole(fd, reply, sizeof reply, &got, static_cast<int>(left.count())) && got == 4;
        close(fd);
        if (!ok) continue;
        ++answered;
        DWORD answer = reply[0] | (reply[1] << 8) | (reply[2] << 16) | (static_cast<DWORD>(reply[3]) << 24);
        if (onAnswer && onAnswer(static_cast<DWORD>(copy), answer, context)) break;
    }
    closedir(dir);
    return answered;
}
