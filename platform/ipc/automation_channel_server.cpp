/*
 * Serves a local socket channel while keeping reading and serving on separate threads. AcceptLoop
 * gives each accepted connection an Inbox and a reader thread; ReadLoop queues frame bodies there
 * and calls Signal, which posts the window message and wakes AutomationChannelServe. The serving
 * thread then runs ServeAll, where AdoptArrived turns new inboxes into ServerLinks and each link
 * works through its queue. g_lock guards the hand-over of new connections and the wake-up flags,
 * while each Inbox has its own lock. Note remembers published classes even before the start, and
 * Listen opens the socket only once the channel is started and a class is published.
 */
#include "platform/ipc/automation_channel_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/com/class_objects.h"
#include "platform/com/guid.h"
#include "platform/ipc/automation_channel_link.h"
#include "platform/ipc/instance_channel.h"
#include "platform/oleaut/active_object.h"
#include "platform/user/messages/message_queue.h"

namespace {

// What a connection's reader thread has read for the serving thread.
struct Inbox {
    int fd = -1;
    // Guards bodies, end, ended and closing, which the reader and the serving thread both touch.
    std::mutex lock;
    std::condition_variable ready;
    std::condition_variable room;  // a body was taken, or the connection closes
    std::deque<std::vector<BYTE>> bodies;
    // Means something only once ended is true; until then it keeps its initial value.
    ChannelReadOutcome end = kChannelRead;  // how reading ended, once it has
    bool ended = false;
    bool closing = false;
    std::thread reader;
};

struct Published {
    // The pointer is kept, not the characters, so the string must outlive the list; the callers
    // here pass literals.
    const char* kind;
    CLSID clsid;
};

std::mutex g_lock;  // the new inboxes, the wake-up flag, the shared wait
std::condition_variable g_anything;
std::vector<std::shared_ptr<Inbox>> g_arrived;
// A message is posted and AdoptArrived has not yet run, so a burst of frames costs one message,
// not one each.
bool g_posted = false;
bool g_waiting = false;  // frames wait to be served

HWND g_notify = 0;
UINT g_message = 0;
bool g_started = false;
// -1 while the socket is not open; Listen and AutomationChannelIsListening go by it.
int g_listenFd = -1;
std::string g_socketPath;
std::string g_folder;
// Read end, then write end, of the pipe by which AutomationChannelStop gets the acceptor out of
// its poll.
int g_wake[2] = {-1, -1};
std::thread& g_acceptor = *new std::thread;  // kept for the life of the process, as the copies' listener
std::vector<Published> g_published;
int g_deadlineMs = 5000;
void (*g_deadSink)(IDispatch*) = nullptr;

// Must be called after the body or inbox is queued: AdoptArrived clears both flags before the
// queues are looked at, so an item added later raises them again and is not left lying.
void Signal() {
    bool post = false;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_waiting = true;
        if (!g_posted && g_notify) post = g_posted = true;
    }
    g_anything.notify_all();
    if (post) PostMessageA(g_notify, g_message, 0, 0);
}

// Frames read ahead of the serving thread, at most: past them the reader
// waits, and the peer's writes block, so that a flood cannot grow memory.
constexpr size_t kInboxFrames = 16;

void ReadLoop(std::shared_ptr<Inbox> inbox) {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(inbox->lock);
            // Room is awaited before reading, not after, so with 16 bodies queued nothing more is
            // taken off the socket. Closing also ends the wait, or CloseSocket would join a thread
            // that never wakes.
            inbox->room.wait(hold, [&] { return inbox->bodies.size() < kInboxFrames || inbox->closing; });
            if (inbox->closing) return;
        }
        std::vector<BYTE> body;
        const ChannelReadOutcome o = ReadChannelBody(inbox->fd, &body, -1);
        {
            std::lock_guard<std::mutex> hold(inbox->lock);
            if (o == kChannelRead) {
                inbox->bodies.push_back(std::move(body));
            } else {
                inbox->end = o;
                inbox->ended = true;
            }
        }
        inbox->ready.notify_all();
        Signal();
        // Any outcome other than a whole body is final: it is recorded once and the thread ends.
        // The descriptor stays open for CloseSocket to close.
        if (o != kChannelRead) return;
    }
}

// Is a class served by the tables of this process (not over the channel)?
bool IsActiveHere(REFCLSID clsid) {
    IUnknown* object = nullptr;
    if (FAILED(GetLocalActiveObject(clsid, &object)) || !object) return false;
    object->Release();
    return true;
}

class ServerLink final : public ChannelLink {
public:
    // The base is initialised before inbox_, so inbox->fd is read while the parameter still holds
    // the pointer. The deadline and the sink are copied here, so later changes to them reach only
    // links made afterwards.
    explicit ServerLink(std::shared_ptr<Inbox> inbox) : ChannelLink(inbox->fd), inbox_(std::move(inbox)) {
        deadlineMs = g_deadlineMs;
        onDeadProxy = g_deadSink;
    }
    // Serves what waits; false once the connection has ended.
    void ServeWaiting() {
        // Tested again for each frame, since serving one can close the link. Frames left behind
        // while the link is busy stay queued.
        while (!IsClosed() && !IsBusy()) {
            std::vector<BYTE> body;
            bool overlong = false;
            {
                std::lock_guard<std::mutex> hold(inbox_->lock);
                if (inbox_->bodies.empty()) {
                    // The end is looked at only when the queue is empty, so frames that came in
                    // before the peer hung up are still served.
                    if (!inbox_->ended) return;
                    overlong = inbox_->end == kChannelOverlong;
                } else {
                    body = std::move(inbox_->bodies.front());
                    inbox_->bodies.pop_front();
                }
            }
            inbox_->room.notify_one();
            // An overlong frame is answered with a reason. Any other end leaves body empty and
            // just closes the link.
            if (overlong) {
                Refuse(kChannelBadLength, "frame length out of range");
            } else if (body.empty()) {
                Close();
            } else {
                ServeBody(body.data(), body.size());
            }
        }
    }

protected:
    // Takes from the same queue as ServeWaiting, but waits for a body: without limit when
    // timeoutMs is negative, otherwise until it runs out, which gives kChannelSilent. Queued
    // bodies are again handed out before the end is reported.
    ChannelReadOutcome NextBody(std::vector<BYTE>* body, int timeoutMs) override {
        std::unique_lock<std::mutex> hold(inbox_->lock);
        auto have = [&] { return !inbox_->bodies.empty() || inbox_->ended; };
        if (timeoutMs < 0)
            inbox_->ready.wait(hold, have);
        else if (!inbox_->ready.wait_for(hold, std::chrono::milliseconds(timeoutMs), have))
            return kChannelSilent;
        if (inbox_->bodies.empty()) return inbox_->end;
        *body = std::move(inbox_->bodies.front());
        inbox_->bodies.pop_front();
        inbox_->room.notify_one();
        return kChannelRead;
    }
    // The order matters: closing and the notify free a reader waiting for room, shutdown frees one
    // blocked on the socket, and only after the join is the descriptor closed. Closed earlier, its
    // number could be reused while the reader still reads from it.
    void CloseSocket() override {
        {
            std::lock_guard<std::mutex> hold(inbox_->lock);
            inbox_->closing = true;
        }
        inbox_->room.notify_all();
        shutdown(inbox_->fd, SHUT_RDWR);
        if (inbox_->reader.joinable()) inbox_->reader.join();
        close(inbox_->fd);
    }
    // Answers the two requests that need no handle. Failures travel inside the answer as a
    // kFrameResult with the scode, so the return value is true on every path.
    bool AnswerEntry(const ChannelFrame& request, ChannelFrame* answer) override {
        answer->type = kFrameResult;
        IUnknown* object = nullptr;
        if (request.type == kFrameActiveObject) {
            answer->scode = GetLocalActiveObject(request.clsid, &object);
        } else {
            IClassFactory* factory = nullptr;
            answer->scode = GetLocalServerClassObject(request.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
            if (SUCCEEDED(answer->scode)) {
                answer->scode = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object));
                factory->Release();
            }
        }
        if (FAILED(answer->scode)) return true;
        answer->type = kFrameValue;
        answer->value.vt = kChannelObject;
        // The reference obtained above is released whatever Export returns. Handle 0 means no
        // object, so that case is turned back into a plain result.
        answer->value.handle = Export(object);
        object->Release();
        if (!answer->value.handle) {
            answer->type = kFrameResult;
            answer->scode = E_NOINTERFACE;
        }
        return true;
    }

private:
    std::shared_ptr<Inbox> inbox_;
};

// The list owns one reference to each link, given up when ServeAll erases the link or
// AutomationChannelStop empties the list.
std::vector<ServerLink*> g_links;  // the serving thread's own

void AcceptLoop() {
    for (;;) {
        pollfd p[2] = {{g_listenFd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) continue;
        // The wake-up is tested first, so a stop wins over a connection that arrives at the same
        // moment.
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The peer is checked before a reader thread exists, so nothing is read from another
        // user's process.
        if (!IpcPeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        auto inbox = std::make_shared<Inbox>();
        inbox->fd = fd;
        // The thread is stored before the inbox is shared through g_arrived, so the serving thread
        // finds it set when it comes to join it.
        inbox->reader = std::thread(ReadLoop, inbox);
        {
            std::lock_guard<std::mutex> hold(g_lock);
            g_arrived.push_back(inbox);
        }
        // The reader may already have signalled before the inbox was in g_arrived; this second
        // signal makes sure it is adopted.
        Signal();
    }
}

// The entry's content: this copy's process id.
std::string OwnEntryText() { return std::to_string(getpid()) + "\n"; }

// The temporary name carries the process id, so two copies publishing the same class do not write
// into one file. Process 4321 writes "4321" and a newline to the entry's name plus ".4321.new",
// then renames it. On failure an earlier entry stays as it was.
void WriteEntry(const Published& p) {
    const std::string path = g_folder + "/" + AutomationChannelEntryName(p.kind, p.clsid);
    const std::string temp = path + "." + std::to_string(getpid()) + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const std::string text = OwnEntryText();
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written || rename(temp.c_str(), path.c_str()) != 0) unlink(temp.c_str());
}

void RemoveEntry(const Published& p) {
    const std::string path = g_folder + "/" + AutomationChannelEntryName(p.kind, p.clsid);
    char text[32] = {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    // Another copy's entry stays: it replaced ours when it became active.
    if (n > 0 && OwnEntryText() == std::string(text, static_cast<size_t>(n))) unlink(path.c_str());
}

bool Listen() {
    if (g_listenFd >= 0) return true;
    if (!g_started || g_published.empty()) return false;
    g_socketPath = AutomationChannelSocketPath(g_folder, static_cast<DWORD>(getpid()));
    sockaddr_un addr{};
    // The path must fit with its closing NUL, hence >= and not >.
    if (g_socketPath.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, g_socketPath.c_str(), g_socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    // A socket file left by an earlier process with the same id would make bind fail. Anything
    // that is not a socket is left alone, and bind then refuses.
    if (lstat(g_socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(g_socketPath.c_str());
    // The mode is set before listen, so no client can connect while the file still has its default
    // permissions.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(g_socketPath.c_str(), 0600) != 0 ||
        listen(fd, 16) != 0 || pipe2(g_wake, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    // Set before the thread starts, because AcceptLoop polls it at once.
    g_listenFd = fd;
    g_acceptor = std::thread(AcceptLoop);
    return true;
}

void Note(const char* kind, REFCLSID clsid, bool on) {
    auto same = [&](const Published& p) { return p.clsid == clsid && std::strcmp(p.kind, kind) == 0; };
    auto it = std::find_if(g_published.begin(), g_published.end(), same);
    if (on) {
        if (it == g_published.end()) g_published.push_back({kind, clsid});
        // A repeated notice adds no second item but writes the entry again, which takes it back
        // from a copy that had replaced it.
        if (g_started && Listen()) WriteEntry({kind, clsid});
    } else if (it != g_published.end()) {
        // Erasing the last class does not close the socket; only AutomationChannelStop does.
        g_published.erase(it);
        if (g_started) RemoveEntry({kind, clsid});
    }
}

// Runs on the serving thread. The flags are cleared under the same lock that takes the inboxes,
// and before any frame is served, so whatever arrives during serving posts a new message.
void AdoptArrived() {
    std::vector<std::shared_ptr<Inbox>> arrived;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        arrived.swap(g_arrived);
        g_posted = false;
        g_waiting = false;
    }
    for (auto& inbox : arrived) g_links.push_back(new ServerLink(inbox));
}

void ServeAll() {
    AdoptArrived();
    // Serving runs the program, which may end the channel (Quit) or start
    // calls that serve other links: each link served is held meanwhile.
    std::vector<ServerLink*> serving = g_links;
    for (ServerLink* link : serving) link->AddRef();
    for (ServerLink* link : serving) link->ServeWaiting();
    for (ServerLink* link : serving) {
        // The link is looked up again because a nested call may already have erased it; then only
        // the reference taken above is dropped. A closed link that is still busy stays listed for
        // a later pass.
        auto it = std::find(g_links.begin(), g_links.end(), link);
        if (it != g_links.end() && link->IsClosed() && !link->IsBusy()) {
            g_links.erase(it);
            link->Release();
        }
        link->Release();
    }
}

}  // namespace

std::string AutomationChannelEntryName(const char* kind, REFCLSID clsid) {
    char text[40] = {};
    GuidToStringA(clsid, text, sizeof text);
    return std::string(kind) + "-" + text;
}

std::string AutomationChannelSocketPath(const std::string& folder, DWORD pid) {
    return folder + "/" + std::to_string(pid) + ".automation";
}

// On a revocation the table must already be changed when this is called, or IsActiveHere still
// finds the class and the entry stays.
void AutomationChannelNoteActive(REFCLSID clsid, bool registered) {
    // Another registration of the class still held keeps the entry.
    if (!registered && IsActiveHere(clsid)) return;
    Note("active", clsid, registered);
}

void AutomationChannelNoteClass(REFCLSID clsid, bool available) { Note("class", clsid, available); }

// A second start changes nothing and returns 0. With no class noted yet the socket is not opened;
// the first Note does that.
WORD AutomationChannelStart(HWND notify, UINT message) {
    if (g_started) return 0;
    if (GetIpcFolder(&g_folder)) return kErrIpcChannel;
    g_notify = notify;
    g_message = message;
    g_started = true;
    if (!g_published.empty() && Listen())
        for (const Published& p : g_published) WriteEntry(p);
    return 0;
}

void AutomationChannelStop() {
    if (!g_started) return;
    // The entries go first, so that clients stop finding this copy before its socket closes.
    // g_published is kept, and a later start publishes the same classes again.
    for (const Published& p : g_published) RemoveEntry(p);
    if (g_listenFd >= 0) {
        const char wake = 1;
        [[maybe_unused]] ssize_t n = write(g_wake[1], &wake, 1);
        // The acceptor must be gone before its descriptors are closed, and after the join no new
        // inbox can arrive.
        if (g_acceptor.joinable()) g_acceptor.join();
        close(g_listenFd);
        unlink(g_socketPath.c_str());
        for (int& fd : g_wake) close(fd), fd = -1;
        g_listenFd = -1;
    }
    // Connections accepted but not yet served become links too, so that the loop below closes them
    // and joins their readers.
    AdoptArrived();
    std::vector<ServerLink*> links;
    links.swap(g_links);
    for (ServerLink* link : links) {
        link->Close();
        link->Release();
    }
    g_started = false;
    g_notify = 0;
}

bool AutomationChannelIsListening() { return g_listenFd >= 0; }

void AutomationChannelServePending() { ServeAll(); }

// Also true when only a new connection came, without a frame, since AcceptLoop signals as well.
bool AutomationChannelServe(int timeoutMs) {
    {
        std::unique_lock<std::mutex> hold(g_lock);
        if (!g_anything.wait_for(hold, std::chrono::milliseconds(timeoutMs), [] { return g_waiting; })) return false;
    }
    ServeAll();
    return true;
}

// Counts adopted links and those still waiting for adoption; a closed link counts until ServeAll
// erases it.
int AutomationChannelConnections() {
    std::lock_guard<std::mutex> hold(g_lock);
    return static_cast<int>(g_links.size() + g_arrived.size());
}

void SetAutomationChannelDeadline(int ms) { g_deadlineMs = ms > 0 ? ms : 5000; }
void SetAutomationChannelDeadObjectSink(void (*sink)(IDispatch*)) { g_deadSink = sink; }
