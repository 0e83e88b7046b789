/*
 * Reaches automation objects served by another running copy of the program over a Unix domain
 * socket. A small per-class file in the IPC folder gives the process id of the serving copy, that
 * id gives the socket's path, and a greeting must succeed before the link is used. A request frame
 * then returns an object handle, which is wrapped in a local proxy. The link is reference counted
 * and shared by proxies and class factories, so each path has to hand over or release the
 * reference it got from connecting. For class objects, the program named in the registry is
 * started when no copy offers the class yet.
 */
#include "platform/ipc/automation_channel_client.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/com/class_objects.h"
#include "platform/com/guid.h"
#include "platform/ipc/automation_channel_link.h"
#include "platform/ipc/automation_channel_server.h"
#include "platform/ipc/instance_channel.h"
#include "platform/kernel/process_start.h"
#include "platform/oleaut/active_object.h"
#include "platform/registry/registry.h"

namespace {

constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);
constexpr int kGreetingMs = 5000;
constexpr int kStartWaitMs = 30000;

// The client waits for the program's answers as long as they take.
class ClientLink final : public ChannelLink {
public:
    // A deadline of -1 means no time limit, which holds for every call after the greeting.
    explicit ClientLink(int fd) : ChannelLink(fd) { deadlineMs = -1; }
    // Exchanges hello frames and accepts only the very same channel version. The time limit
    // applies during the greeting alone, so a copy that takes the connection but never answers
    // can't block the caller for good. The old deadline is put back on failure too.
    bool Greet() {
        ChannelFrame hello;
        hello.type = kFrameHello;
        hello.version = kChannelVersion;
        hello.pid = static_cast<uint32_t>(getpid());
        const int kept = deadlineMs;
        deadlineMs = kGreetingMs;
        ChannelFrame answer;
        const bool ok = Send(hello) && NextBody(&body_, kGreetingMs) == kChannelRead &&
                        ReadChannelFrame(body_.data(), body_.size(), &answer) == 0 && answer.type == kFrameHello &&
                        answer.version == kChannelVersion;
        deadlineMs = kept;
        return ok;
    }

protected:
    ChannelReadOutcome NextBody(std::vector<BYTE>* body, int timeoutMs) override {
        return ReadChannelBody(fd(), body, timeoutMs);
    }

private:
    std::vector<BYTE> body_;
};

// Sends an entry request and makes the object it answers a proxy.
HRESULT RequestObject(ChannelLink* link, BYTE type, REFCLSID clsid, REFIID riid, void** out) {
    *out = nullptr;
    ChannelFrame f;
    f.type = type;
    f.clsid = clsid;
    ChannelFrame answer;
    if (!link->Call(f, &answer)) return RPC_E_DISCONNECTED;
    // A bare result in place of a value is the server's own status; it is passed on and *out stays
    // null.
    if (answer.type == kFrameResult) return answer.scode;
    // Only a non-zero handle to an object living on the sender's side can be made a proxy.
    if (answer.type != kFrameValue || answer.value.vt != kChannelObject || !answer.value.handle ||
        answer.value.side != kHandleOfSender)
        return E_UNEXPECTED;
    IDispatch* proxy = ChannelProxyOf(link, answer.value.handle);
    // QueryInterface takes the caller's reference, then the first one is dropped. When riid is
    // refused, no reference from here keeps the proxy.
    const HRESULT hr = proxy->QueryInterface(riid, out);
    proxy->Release();
    return hr;
}

// The class object of a class served by another copy.
class ChannelClassFactory final : public IClassFactory {
public:
    // Takes over the caller's reference to the link without adding one; the last Release gives it
    // back.
    ChannelClassFactory(ChannelLink* link, REFCLSID clsid) : link_(link), clsid_(clsid) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (!left) {
            link_->Release();
            delete this;
        }
        return left;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return RequestObject(link_, kFrameCreateInstance, clsid_, riid, out);
    }
    // A lock keeps the connection, and with it the program serving it, past
    // the class object's release.
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) {
            link_->AddRef();
            ++locks_;
            return S_OK;
        }
        // An unlock without a matching lock is refused, since it would release a link reference
        // that the factory itself or a proxy still relies on.
        if (!locks_) return E_UNEXPECTED;
        --locks_;
        link_->Release();
        return S_OK;
    }

private:
    ChannelLink* link_;
    CLSID clsid_;
    ULONG refs_ = 1;
    ULONG locks_ = 0;
};

// The program the registry names as the class's local server: its value
// without the "/Automation" it ends with.
bool LocalServerProgram(REFCLSID clsid, std::string* program) {
    // With the GUID in its braced form of 38 characters, the key takes 6 + 38 + 12 characters and
    // the terminator, 57 of the 64 bytes.
    char key[64] = "CLSID\\";
    GuidToStringA(clsid, key + 6, sizeof(key) - 6);
    std::strcat(key, "\\LocalServer");
    char value[MAX_PATH + 32] = {};
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS || !value[0]) return false;
    std::string text(value);
    const std::string kSwitch = " /Automation";
    // The switch is matched without regard to case and taken off only when something stands before
    // it, so the program's name can't become empty. "app.exe /automation" gives "app.exe".
    if (text.size() > kSwitch.size() && strcasecmp(text.c_str() + text.size() - kSwitch.size(), kSwitch.c_str()) == 0)
        text.resize(text.size() - kSwitch.size());
    *program = text;
    return true;
}

// A copy that offers the class now, connected; null when none does.
ChannelLink* ConnectToEntry(const char* kind, REFCLSID clsid) {
    const DWORD copy = ChannelEntryCopy(kind, clsid);
    return copy ? ChannelConnect(copy) : nullptr;
}

}  // namespace

// Returns the process id written in the entry file, or 0 when there is no usable entry. The id
// alone doesn't prove that the copy still runs; connecting shows that.
DWORD ChannelEntryCopy(const char* kind, REFCLSID clsid) {
    std::string folder;
    if (GetIpcFolder(&folder)) return 0;
    const std::string path = folder + "/" + AutomationChannelEntryName(kind, clsid);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    struct stat st {};
    char text[32] = {};
    // Checked on the open descriptor, not the path, so the file examined is the one read. It has
    // to be a regular file of this user.
    const bool mine = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
    const ssize_t n = mine ? read(fd, text, sizeof text - 1) : -1;
    close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    const unsigned long pid = std::strtoul(text, &end, 10);
    // The digits must be followed by a newline: "1234\n" gives 1234, while "1234" cut short before
    // it is refused. The upper bound keeps the id positive as a signed 32-bit number.
    if (end == text || *end != '\n' || pid == 0 || pid > 0x7FFFFFFFul) return 0;
    return static_cast<DWORD>(pid);
}

// Returns a greeted link whose one reference belongs to the caller, or null on any failure.
ChannelLink* ChannelConnect(DWORD pid) {
    std::string folder;
    if (GetIpcFolder(&folder)) return nullptr;
    const std::string path = AutomationChannelSocketPath(folder, pid);
    sockaddr_un addr{};
    // The path must fit with its terminator; a longer one is refused rather than cut, as a cut
    // path would name another socket.
    if (path.size() >= sizeof addr.sun_path) return nullptr;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // The user at the other end is checked before the first frame is sent.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !IpcPeerIsThisUser(fd)) {
        close(fd);
        return nullptr;
    }
    // From here on the descriptor belongs to the link, so a failed greeting releases the link
    // instead of calling close.
    auto* link = new ClientLink(fd);
    if (!link->Greet()) {
        link->Release();
        return nullptr;
    }
    return link;
}

HRESULT ChannelGetActiveObject(REFCLSID clsid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ChannelLink* link = ConnectToEntry("active", clsid);
    if (!link) return MK_E_UNAVAILABLE;
    const HRESULT hr = RequestObject(link, kFrameActiveObject, clsid, IID_IUnknown, reinterpret_cast<void**>(out));
    link->Release();  // the proxy holds the connection
    // Success and E_NOINTERFACE go through as they are; other failures, such as RPC_E_DISCONNECTED
    // from a copy that has just ended, read as no active object.
    return FAILED(hr) && hr != E_NOINTERFACE ? MK_E_UNAVAILABLE : hr;
}

HRESULT ChannelGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ChannelLink* link = ConnectToEntry("class", clsid);
    if (!link) {
        std::string program;
        if (!LocalServerProgram(clsid, &program)) return REGDB_E_CLASSNOTREG;
        const char* const arguments[] = {"/Automation", nullptr};
        if (!StartProgram(program, arguments)) return CO_E_APPNOTFOUND;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
        // Tries again every 20 ms until the started program has published its entry and answers
        // the greeting. The time is checked only between tries, so a slow greeting can carry the
        // wait somewhat past 30 seconds.
        while (!(link = ConnectToEntry("class", clsid))) {
            if (std::chrono::steady_clock::now() > until) return CO_E_SERVER_EXEC_FAILURE;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The factory starts with one reference and now owns the link's. After QueryInterface only the
    // caller's reference is left; if riid is refused, the Release deletes the factory and lets go
    // of the link.
    auto* factory = new ChannelClassFactory(link, clsid);
    const HRESULT hr = factory->QueryInterface(riid, out);
    factory->Release();
    return hr;
}
