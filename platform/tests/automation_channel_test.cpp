// The Automation channel: its frames read from untrusted bytes, and a
// served object in a second process (forked) reached through
// GetActiveObject and LOCAL_SERVER creation, with calls back, nesting,
// "retry later", a cut client, released handles, a second copy taking over
// and peers that break the protocol.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/message_filter.h"
#include "platform/ipc/automation_channel_client.h"
#include "platform/ipc/automation_channel_link.h"
#include "platform/ipc/automation_channel_server.h"
#include "platform/ipc/instance_channel.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/safearray.h"

namespace {

// Both processes use this id: the child registers under it, and the tests look it up and derive
// the entry's file name from it.
constexpr CLSID kServedClass = {0x3F2A9C10, 0x1B2C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};

// Drops the four-byte length in front of a frame, because ReadChannelFrame takes the body alone.
std::vector<BYTE> Body(const std::vector<BYTE>& frame) { return {frame.begin() + 4, frame.end()}; }

ChannelFrame InvokeFrame(uint32_t handle, int32_t dispid, std::vector<ChannelValue> args = {}) {
    ChannelFrame f;
    f.type = kFrameInvoke;
    f.handle = handle;
    f.dispid = dispid;
    // Both flags are set, so the same frame serves for a method and for reading a property.
    f.flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    f.arguments = std::move(args);
    return f;
}

TEST(AutomationChannelWire, FramesReadBackAsWritten) {
    ChannelValue text, array, object, boolean, small;
    text.vt = VT_BSTR, text.text = "Größe \xF0\x9F\x93\x90";
    array.vt = kChannelR8Array, array.array = {1.5, -2, 1e300};
    object.vt = kChannelObject, object.handle = 7, object.side = kHandleOfReceiver;
    boolean.vt = VT_BOOL, boolean.integer = -1;
    // A negative 16-bit value shows that the sign survives: read back without it, -2 would be
    // 65534.
    small.vt = VT_I2, small.integer = -2;
    ChannelFrame f = InvokeFrame(3, 0x60020000, {text, array, object, boolean, small});
    f.named = {DISPID_PROPERTYPUT};
    ChannelFrame back;
    const auto body = Body(WriteChannelFrame(f));
    ASSERT_EQ(ReadChannelFrame(body.data(), body.size(), &back), 0);
    EXPECT_EQ(back.handle, 3u);
    EXPECT_EQ(back.dispid, 0x60020000);
    ASSERT_EQ(back.arguments.size(), 5u);
    EXPECT_EQ(back.arguments[0].text, text.text);
    EXPECT_EQ(back.arguments[1].array, array.array);
    EXPECT_EQ(back.arguments[2].handle, 7u);
    EXPECT_EQ(back.arguments[2].side, kHandleOfReceiver);
    EXPECT_EQ(back.arguments[3].integer, -1);
    EXPECT_EQ(back.arguments[4].integer, -2);
    EXPECT_EQ(back.named, std::vector<int32_t>{DISPID_PROPERTYPUT});

    ChannelFrame e;
    e.type = kFrameException;
    e.wCode = 4159;
    e.description = "disabled";
    const auto eb = Body(WriteChannelFrame(e));
    // back still holds the invoke frame, so this also reads a second frame into a used
    // ChannelFrame.
    ASSERT_EQ(ReadChannelFrame(eb.data(), eb.size(), &back), 0);
    EXPECT_EQ(back.wCode, 4159);
    EXPECT_EQ(back.description, "disabled");
}

// The in-place check refuses what the strict conversion refuses, no more.
TEST(AutomationChannelWire, TheTextCheckAgreesWithTheConversion) {
    // The accepted rows end with F4 8F BF BF, which is U+10FFFF, the last code point; F4 90 80 80
    // in the refused rows would be the one after it.
    const char* const texts[] = {
        "", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
        "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",  // overlong
        "\xED\xA0\x80", "\xED\xBF\xBF",                                            // surrogates
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF",                          // past the last
        "\xC3", "\xE2\x82", "a\x80b", "\xC3\x28",                                   // cut or broken
    };
    // The table has no column of expected results: the two functions are compared with each other,
    // so a change to one must be matched in the other.
    for (const char* t : texts) {
        std::u16string wide;
        EXPECT_EQ(IsValidUtf8(t), Utf8ToWide(t, &wide)) << ::testing::PrintToString(std::string(t));
    }
}

TEST(AutomationChannelWire, DamagedFramesAreRefusedForTheirFault) {
    const auto good = Body(WriteChannelFrame(InvokeFrame(1, 2)));
    auto withArgCount = [&](BYTE n) {
        auto b = good;
        // The argument count follows the type (1 byte), handle (4), dispid (4) and flags (2), so
        // it is the byte at offset 11.
        b[1 + 4 + 4 + 2] = n;
        return b;
    };
    // Handle 1, one name, two bytes of text, then the text. The rest of the frame is well formed,
    // so that only the text can be the reason for the refusal.
    std::vector<BYTE> badText = {kFrameNames, 1, 0, 0, 0, 1, 2, 0, 0, 0, 0xC0, 0x80};  // an overlong form
    std::vector<BYTE> nulText = {kFrameNames, 1, 0, 0, 0, 1, 2, 0, 0, 0, 'a', 0};
    // Type 11 is VT_BOOL, whose values are 0 and -1.
    std::vector<BYTE> badBool = {kFrameValue, 11, 0, 2, 0};
    // The tag 0x2005 is an array of R8, and the count claims 0x0FFFFFFF elements, nearly 2 GiB,
    // with 8 bytes behind it. The count has to be measured against the bytes present before memory
    // is taken for it.
    std::vector<BYTE> bigArray = {kFrameValue, 0x05, 0x20, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<BYTE> badTag = {kFrameValue, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // CY is not carried
    // Type 9 is VT_DISPATCH, and the 2 after it stands where the side of the handle belongs.
    std::vector<BYTE> badSide = {kFrameValue, 9, 0, 2, 1, 0, 0, 0};
    std::vector<BYTE> zeroRelease = {kFrameRelease, 1, 0, 0, 0, 0, 0, 0, 0};
    auto trailer = good;
    trailer.push_back(0);
    auto shortened = good;
    shortened.pop_back();
    const struct Case {
        const char* what;
        std::vector<BYTE> body;
        WORD why;
    } cases[] = {
        {"nothing", {}, kChannelBadLength},
        {"an unknown type", {99}, kChannelBadType},
        {"33 arguments", withArgCount(33), kChannelBadCount},
        {"arguments the bytes lack", withArgCount(2), kChannelBadLength},
        {"a short frame", shortened, kChannelBadLength},
        {"a byte after the frame", trailer, kChannelBadTrailer},
        {"no UTF-8", badText, kChannelBadText},
        {"a NUL in a name", nulText, kChannelBadText},
        {"a BOOL of 2", badBool, kChannelBadValue},
        {"an array longer than its bytes", bigArray, kChannelBadCount},
        {"a type the channel does not carry", badTag, kChannelBadValue},
        {"an object of neither table", badSide, kChannelBadValue},
        {"a release of nothing", zeroRelease, kChannelBadCount},
    };
    for (const Case& c : cases) {
        ChannelFrame f;
        EXPECT_EQ(ReadChannelFrame(c.body.data(), c.body.size(), &f), c.why) << c.what;
    }
    // The length is little-endian: these bytes make 0x100001, one more than the limit, and the
    // next array makes exactly 0x100000. A length of 0 is how ChannelFrameLength reports a
    // refusal.
    const BYTE overlong[4] = {0x01, 0x00, 0x10, 0x00};  // 1 MiB and a byte
    const BYTE longest[4] = {0x00, 0x00, 0x10, 0x00};
    EXPECT_EQ(ChannelFrameLength(overlong), 0u);
    EXPECT_EQ(ChannelFrameLength(longest), kChannelMaxFrame);
}

// The served object of the second process.
int g_children = 0;
// Set by the PutOff member and counted down by PuttingOff. After the fork each process has its own
// copy of these globals, so the client's stays at 0.
int g_putOff = 0;
// Set by the Quit member; the loop in Serve ends when it sees it.
bool g_quit = false;

// The object the tests call from the other process. GetIDsOfNames maps a name to its index in
// kNames, and Invoke switches on that number, so the two lists must stay in step. Raw frames in
// the tests also use the numbers directly, such as 4, 12 and 13.
class Served final : public IDispatch {
public:
    // Only objects made by MakeChild count, so g_children is the number of those still alive, and
    // a client's leftover references can be seen from outside.
    explicit Served(bool child = false) : child_(child) { g_children += child; }
    ~Served() { g_children -= child_; }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown || iid == IID_IDispatch ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        // Index 0 is left empty because DISPID 0 means the default value of an object; the search
        // starts at 1.
        static const char* const kNames[] = {"", "Version", "Add", "Fail", "CallBack", "Pid", "Quit",
                                             "PutOff", "Self", "Same", "Echo", "Children", "MakeChild", "Wait"};
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            // 14 is the length of kNames, so a member added there needs this bound raised too.
            for (int k = 1; k < 14; ++k) {
                size_t n = 0;
                while (kNames[k][n] && names[i][n] == static_cast<OLECHAR>(kNames[k][n])) ++n;
                // Both strings must end at the same place, so "Adds" does not match "Add".
                if (!kNames[k][n] && !names[i][n]) ids[i] = k;
            }
            // An unknown name does not stop the loop: the remaining names still get their ids,
            // while the call as a whole reports the failure.
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO* e,
                        UINT*) override {
        // DISPPARAMS holds its arguments last first. With two of them, arg(0) is rgvarg[1] and
        // arg(1) is rgvarg[0].
        auto arg = [&](UINT i) -> VARIANT& { return p->rgvarg[p->cArgs - 1 - i]; };
        switch (id) {
        case 1: {
            const OLECHAR text[] = u"4.0 \u00FC";
            result->vt = VT_BSTR, result->bstrVal = SysAllocString(text);
            return S_OK;
        }
        case 2: {
            VARIANT a, b;
            VariantInit(&a), VariantInit(&b);
            // Converts first, so integers can be passed too: Add(2, 40) arrives as two I4 and
            // gives 42 as R8.
            VariantChangeType(&a, &arg(0), 0, VT_R8), VariantChangeType(&b, &arg(1), 0, VT_R8);
            result->vt = VT_R8, result->dblVal = a.dblVal + b.dblVal;
            return S_OK;
        }
        case 3:
            *e = EXCEPINFO{};
            e->wCode = 4159;
            e->bstrDescription = SysAllocString(u"The command is not available now.");
            return DISP_E_EXCEPTION;
        case 4: {
            // Calls the client's object back: Ping(7), answered with what it answers.
            IDispatch* sink = arg(0).pdispVal;
            VARIANT seven;
            seven.vt = VT_I4, seven.lVal = 7;
            DISPPARAMS params{&seven, nullptr, 1, 0};
            // The sink's result and exception go straight into this call's own, so the outer
            // caller sees what its object answered.
            return sink->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &params, result, e, nullptr);
        }
        case 5: result->vt = VT_I4, result->lVal = getpid(); return S_OK;
        case 6: g_quit = true; return S_OK;
        // This call has already been let in, so the count applies to the calls after it.
        case 7: g_putOff = arg(0).lVal; return S_OK;
        // The result carries a reference of its own, which the receiver must release.
        case 8: AddRef(), result->vt = VT_DISPATCH, result->pdispVal = this; return S_OK;
        // Compares plain pointers: true only if the channel turned the client's handle back into
        // this very object, not into a proxy for it.
        case 9: result->vt = VT_BOOL, result->boolVal = arg(0).pdispVal == this ? -1 : 0; return S_OK;
        case 10: return VariantCopy(result, &arg(0));
        case 11: result->vt = VT_I4, result->lVal = g_children; return S_OK;
        // The reference from construction passes to the result, so releasing that one deletes the
        // child and lowers g_children.
        case 12: result->vt = VT_DISPATCH, result->pdispVal = new Served(true); return S_OK;
        // Sleeps on the thread that serves the channel, which keeps the program busy for as long
        // as a test asks.
        case 13: std::this_thread::sleep_for(std::chrono::milliseconds(arg(0).lVal)); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    ULONG refs_ = 1;
    bool child_;
};

// Puts off the calls that come while g_putOff counts down (a modal state).
class PuttingOff final : public IMessageFilter {
public:
    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = this, S_OK; }
    // Filters live in static or local storage, so the counts are fixed and Release never deletes.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(DWORD) HandleInComingCall(DWORD type, DWORD, DWORD, INTERFACEINFO*) override {
        // Only top-level calls are put off. A nested call comes while the program itself waits for
        // an answer, and is let through.
        if (type != CALLTYPE_TOPLEVEL || g_putOff <= 0) return SERVERCALL_ISHANDLED;
        --g_putOff;
        return SERVERCALL_RETRYLATER;
    }
    STDMETHODIMP_(DWORD) RetryRejectedCall(DWORD, DWORD, DWORD) override { return retry; }
    STDMETHODIMP_(DWORD) MessagePending(DWORD, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
    // All bits set cancels a refused call. A test that wants a retry sets a smaller number; in
    // COM, one below 100 means retrying at once.
    DWORD retry = 0xFFFFFFFFu;
};

bool OtherUser(int, uid_t* uid) {
    *uid = getuid() + 1;
    return true;
}

// What the child registers: a running object, a single-use class, or a running object whose
// clients all seem to belong to another user.
enum class Serves { kActive, kClass, kOtherUserPeer };

class AutomationChannel : public ::testing::Test {
protected:
    void SetUp() override {
        // Socket paths are short: the folder is not under the run's own.
        char temp[] = "/tmp/pxa-XXXXXX";
        ASSERT_NE(mkdtemp(temp), nullptr);
        runtime_ = temp;
        // An unset variable leaves saved_ empty, which TearDown takes as the sign to unset it
        // again.
        if (const char* was = std::getenv("XDG_RUNTIME_DIR")) saved_ = was;
        // Must come before GetIpcFolder and before any fork, so that this process and its children
        // agree on the folder.
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ASSERT_EQ(GetIpcFolder(&folder_), 0);
        CoInitialize(nullptr);
    }
    void TearDown() override {
        CoRegisterMessageFilter(nullptr, nullptr);
        CoUninitialize();
        // Children are killed and reaped before the folder is removed, so that none still uses it.
        // This also ends those that a failed test never told to quit.
        for (pid_t p : children_) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        if (saved_.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        std::filesystem::remove_all(runtime_);
    }

    // A second process serving a Served object until its Quit; it stays
    // running until it is told to go, with its entry written.
    pid_t Serve(Serves how, int deadlineMs = 5000) {
        // The child writes one byte to this pipe when it is ready to serve, and the parent waits
        // for it. Without that, a test could look for the entry before it exists.
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        // From here to _exit is the child. It must never return into the test, or two processes
        // would go on running the suite.
        if (pid == 0) {
            close(ready[0]);
            CoInitialize(nullptr);
            static PuttingOff filter;
            CoRegisterMessageFilter(&filter, nullptr);
            // How long the child waits for a silent client; a test about such a client passes a
            // short time to finish sooner.
            SetAutomationChannelDeadline(deadlineMs);
            if (how == Serves::kOtherUserPeer) SetPeerUidSource(&OtherUser);
            auto* served = new Served();
            DWORD cookie = 0;
            if (how == Serves::kClass) {
                struct Factory final : IClassFactory {
                    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = this, AddRef(), S_OK; }
                    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
                    STDMETHODIMP_(ULONG) Release() override { return 1; }
                    STDMETHODIMP CreateInstance(IUnknown*, REFIID iid, void** out) override {
                        auto* s = new Served();
                        // QueryInterface adds the client's reference and Release drops the one
                        // from construction. If the interface is refused, that Release deletes the
                        // object.
                        const HRESULT hr = s->QueryInterface(iid, out);
                        s->Release();
                        return hr;
                    }
                    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
                };
                static Factory factory;
                // Single use: the registration is spent by the first creation, and a second one
                // finds no class.
                CoRegisterClassObject(kServedClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie);
            } else {
                RegisterActiveObject(served, kServedClass, ACTIVEOBJECT_STRONG, &cookie);
            }
            // Comes after the registration and before the ready byte, so that a parent woken by
            // the byte finds the object registered and the channel started.
            AutomationChannelStart(0, 0);
            [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
            while (!g_quit) {
                // Serves in slices of 50 ms, so that the loop can look at g_quit, at the revoke
                // file and at its parent. A parent id of 1 means the test process is gone, and the
                // child leaves too.
                AutomationChannelServe(50);
                // Told to step back, as another copy's announcement does.
                if (getppid() == 1) break;
                // A file named after the child's pid is the test's signal to revoke. It is removed
                // only after the revoke, so its absence tells the test that the revoke has been
                // done.
                if (std::filesystem::exists(runtime_ + "/revoke-" + std::to_string(getpid()))) {
                    RevokeActiveObject(cookie, nullptr);
                    std::filesystem::remove(runtime_ + "/revoke-" + std::to_string(getpid()));
                }
            }
            AutomationChannelStop();
            // Ends at once, without running the exit handlers and static destructors inherited
            // from the test process.
            _exit(0);
        }
        // The parent must give up its own write end: if the child dies early, the read below then
        // ends instead of waiting for ever.
        close(ready[1]);
        char c = 0;
        [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
        close(ready[0]);
        children_.push_back(pid);
        return pid;
    }

    // Returns the running object with one reference for the caller to release, or null when it
    // cannot be reached.
    IDispatch* Active() {
        IUnknown* unknown = nullptr;
        if (FAILED(GetActiveObject(kServedClass, nullptr, &unknown))) return nullptr;
        IDispatch* d = nullptr;
        unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
        unknown->Release();
        return d;
    }

    // A raw connection to a child, greeted.
    int Raw(pid_t pid) {
        const std::string path = AutomationChannelSocketPath(folder_, static_cast<DWORD>(pid));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
        ChannelFrame hello;
        hello.type = kFrameHello;
        hello.version = kChannelVersion;
        // The greeting goes first and must be answered before anything else is sent. If the answer
        // does not come, the result is -1, as for a failed connect.
        WriteChannelBytes(fd, WriteChannelFrame(hello));
        std::vector<BYTE> body;
        if (ReadChannelBody(fd, &body, 5000) != kChannelRead) return -1;
        return fd;
    }
    // The handle of the active object over a raw connection.
    uint32_t RawActive(int fd) {
        ChannelFrame f;
        f.type = kFrameActiveObject;
        f.clsid = kServedClass;
        WriteChannelBytes(fd, WriteChannelFrame(f));
        ChannelFrame answer = Next(fd);
        // 0 stands for no handle, so a test can check for it before going on.
        return answer.type == kFrameValue ? answer.value.handle : 0;
    }
    ChannelFrame Next(int fd, int timeoutMs = 5000) {
        std::vector<BYTE> body;
        ChannelFrame f;
        // If nothing is read, the frame returned is a default one, so callers look at its type
        // before using it.
        if (ReadChannelBody(fd, &body, timeoutMs) == kChannelRead) ReadChannelFrame(body.data(), body.size(), &f);
        return f;
    }
    // Whether the peer closed the connection (after what it sent first).
    bool ClosedAfterAnswers(int fd) {
        std::vector<BYTE> body;
        // Up to three frames may still arrive ahead of the close, for instance the error answer.
        for (int i = 0; i < 4; ++i)
            if (ReadChannelBody(fd, &body, 5000) != kChannelRead) return true;
        return false;
    }

public:
    // Calls a member by name, as a script would: first the id, then Invoke. It is public and
    // static because Sink, outside the fixture, uses it as well.
    static HRESULT Call(IDispatch* d, const char* name, std::vector<VARIANT> args, VARIANT* result,
                        EXCEPINFO* e = nullptr) {
        std::u16string wide(name, name + std::strlen(name));
        LPOLESTR names[] = {wide.data()};
        DISPID id = 0;
        HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        if (FAILED(hr)) return hr;
        // Tests list arguments in reading order, while DISPPARAMS wants the last one first: {2,
        // 40} becomes {40, 2}.
        std::reverse(args.begin(), args.end());
        DISPPARAMS p{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        EXCEPINFO ignored{};
        // The result is initialized, not cleared, so a caller that reuses a VARIANT must first
        // clear any string, array or object in it.
        VariantInit(result);
        return d->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &p, result, e ? e : &ignored,
                         nullptr);
    }
    static VARIANT I4(LONG v) {
        VARIANT r;
        r.vt = VT_I4, r.lVal = v;
        return r;
    }

protected:
    std::string runtime_, saved_, folder_;
    std::vector<pid_t> children_;
};

TEST_F(AutomationChannel, MembersAnswerValuesExceptionsAndObjects) {
    Serve(Serves::kActive);
    IDispatch* app = Active();
    ASSERT_NE(app, nullptr);
    VARIANT r;
    ASSERT_EQ(Call(app, "Version", {}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(r.bstrVal), u"4.0 \u00FC");
    VariantClear(&r);
    ASSERT_EQ(Call(app, "Add", {I4(2), I4(40)}, &r), S_OK);
    EXPECT_EQ(r.dblVal, 42);

    EXCEPINFO e{};
    EXPECT_EQ(Call(app, "Fail", {}, &r, &e), DISP_E_EXCEPTION);
    EXPECT_EQ(e.wCode, 4159);
    EXPECT_EQ(std::u16string(e.bstrDescription), u"The command is not available now.");
    // The strings of an exception belong to the caller.
    SysFreeString(e.bstrDescription);
    SysFreeString(e.bstrSource);
    // Fails at the name lookup, so Invoke is not reached.
    EXPECT_EQ(Call(app, "Nothing", {}, &r), DISP_E_UNKNOWNNAME);

    // One handle per identity: the object itself comes back as the same proxy,
    // and goes back to the program as the object itself.
    ASSERT_EQ(Call(app, "Self", {}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_DISPATCH);
    EXPECT_EQ(r.pdispVal, app);
    // A plain copy that adds no reference: self and r share one, and clearing self alone releases
    // it.
    VARIANT self = r, same;
    ASSERT_EQ(Call(app, "Same", {self}, &same), S_OK);
    EXPECT_EQ(same.boolVal, -1);
    VariantClear(&self);

    // A 1-D array of R8 round trip.
    VARIANT array;
    array.vt = VT_ARRAY | VT_R8;
    array.parray = SafeArrayCreateVector(VT_R8, 0, 3);
    double* data = nullptr;
    SafeArrayAccessData(array.parray, reinterpret_cast<void**>(&data));
    // Values with a fraction and a sign, in an array of three elements with lower bound 0.
    data[0] = 1, data[1] = 2.5, data[2] = -3;
    SafeArrayUnaccessData(array.parray);
    ASSERT_EQ(Call(app, "Echo", {array}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_ARRAY | VT_R8);
    SafeArrayAccessData(r.parray, reinterpret_cast<void**>(&data));
    EXPECT_EQ(data[1], 2.5);
    SafeArrayUnaccessData(r.parray);
    VariantClear(&r);
    VariantClear(&array);

    Call(app, "Quit", {}, &r);
    app->Release();
}

// A client object the program calls back; it calls the program again
// while the program waits (a nested call).
class Sink final : public IDispatch {
public:
    // Keeps the pointer without a reference, so the application's proxy must outlive the sink.
    explicit Sink(IDispatch* app) : app_(app) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown || iid == IID_IDispatch ? this : nullptr;
        return *out ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Does not delete, because the sink is a local variable; a test can still read refs after the
    // calls.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override {
        VARIANT sum;
        // Runs while the client waits inside CallBack and the program waits inside its call to
        // this sink. Both sides must therefore serve calls while they wait, or each would block
        // the other.
        const HRESULT hr = AutomationChannel::Call(app_, "Add", {p->rgvarg[0], AutomationChannel::I4(100)}, &sum);
        *result = sum;
        return hr;
    }
    IDispatch* app_;
    ULONG refs = 1;
};

TEST_F(AutomationChannel, ClientObjectsAreCalledBackWithNestedCallsServed) {
    Serve(Serves::kActive);
    IDispatch* app = Active();
    ASSERT_NE(app, nullptr);
    Sink sink(app);
    VARIANT v, r;
    // Lends the sink without adding a reference, so v must not be cleared.
    v.vt = VT_DISPATCH, v.pdispVal = &sink;
    ASSERT_EQ(Call(app, "CallBack", {v}, &r), S_OK);
    // The program passes 7 to the sink, which has the program add 100; the 107 travels back
    // through both calls.
    EXPECT_EQ(r.dblVal, 107);
    // The program let its stub go after the call: nothing of the sink is held.
    EXPECT_EQ(sink.refs, 1u);
    Call(app, "Quit", {}, &r);
    app->Release();
}

TEST_F(AutomationChannel, CallsPutOffWhileModalAreRetriedAsTheFilterSays) {
    Serve(Serves::kActive);
    IDispatch* app = Active();
    ASSERT_NE(app, nullptr);
    VARIANT r;
    // Three refusals are set up. The call without a filter uses one and gives up, which leaves two
    // for the retrying call to get past.
    ASSERT_EQ(Call(app, "PutOff", {I4(3)}, &r), S_OK);
    // Without a filter of its own the client gives the call up; with one
    // that says "retry", it comes through once the program takes calls.
    EXPECT_EQ(Call(app, "Version", {}, &r), RPC_E_CALL_REJECTED);
    PuttingOff filter;
    filter.retry = 10;
    CoRegisterMessageFilter(&filter, nullptr);
    ASSERT_EQ(Call(app, "Version", {}, &r), S_OK);
    VariantClear(&r);
    // The filter is a local variable, so it is taken out before it goes away.
    CoRegisterMessageFilter(nullptr, nullptr);
    Call(app, "Quit", {}, &r);
    app->Release();
}

TEST_F(AutomationChannel, ASingleUseClassIsServedOnce) {
    Serve(Serves::kClass);
    IDispatch* made = nullptr;
    ASSERT_EQ(CoCreateInstance(kServedClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&made)),
              S_OK);
    VARIANT r;
    ASSERT_EQ(Call(made, "Add", {I4(1), I4(2)}, &r), S_OK);
    EXPECT_EQ(r.dblVal, 3);
    // Handed out once: its entry is gone, and no program is registered to start.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + AutomationChannelEntryName("class", kServedClass)));
    IDispatch* again = nullptr;
    EXPECT_EQ(CoCreateInstance(kServedClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&again)),
              REGDB_E_CLASSNOTREG);
    // The object already made goes on working although its class can no longer be created.
    Call(made, "Quit", {}, &r);
    made->Release();
}

TEST_F(AutomationChannel, ASecondCopyTakesOverAndTheFirstLeavesItsEntry) {
    const pid_t first = Serve(Serves::kActive);
    // Registers the same class, so its entry replaces the one of the first copy.
    const pid_t second = Serve(Serves::kActive);
    const std::string entry = folder_ + "/" + AutomationChannelEntryName("active", kServedClass);
    EXPECT_EQ(ChannelEntryCopy("active", kServedClass), static_cast<DWORD>(second));
    // The first revokes (as another copy's announcement makes it): the entry is not its own and stays.
    std::filesystem::create_directories(runtime_);
    { std::ofstream(runtime_ + "/revoke-" + std::to_string(first)); }
    // Waits up to 2 seconds (100 times 20 ms) for the child to remove the file, which it does
    // after revoking. Checking the entry sooner would prove nothing.
    for (int i = 0; i < 100 && std::filesystem::exists(runtime_ + "/revoke-" + std::to_string(first)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ChannelEntryCopy("active", kServedClass), static_cast<DWORD>(second));
    IDispatch* app = Active();
    ASSERT_NE(app, nullptr);
    VARIANT r;
    ASSERT_EQ(Call(app, "Pid", {}, &r), S_OK);
    // The pid shows which process answers, not just that one does.
    EXPECT_EQ(r.lVal, second);
    app->Release();
    // Its own revoke removes it.
    { std::ofstream(runtime_ + "/revoke-" + std::to_string(second)); }
    for (int i = 0; i < 100 && std::filesystem::exists(entry); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(Active(), nullptr);
}

// While the program is busy with a call, a peer that floods it with frames
// is held back by its own writes, not queued without end.
TEST_F(AutomationChannel, AFloodWaitsOnItsWritesWhileTheProgramIsBusy) {
    const pid_t pid = Serve(Serves::kActive);
    const int fd = Raw(pid);
    ASSERT_GE(fd, 0);
    const DWORD app = RawActive(fd);
    ASSERT_NE(app, 0u);
    ChannelValue ms;
    ms.vt = VT_I4;
    ms.integer = 2000;
    // Member 13 is Wait: it keeps the program busy for 2000 ms while the flood below is sent.
    WriteChannelBytes(fd, WriteChannelFrame(InvokeFrame(app, 13, {ms})));
    // Forty frames of a MiB each, as fast as the socket takes them.
    std::vector<BYTE> frame(4 + 1000000, 0);
    // A million bytes stay under the limit of 1048576, so the length alone gives no reason to
    // refuse the frame.
    const size_t body = frame.size() - 4;
    for (int i = 0; i < 4; ++i) frame[i] = BYTE(body >> (8 * i));
    frame[4] = kFrameNames;
    const size_t all = 40 * frame.size();
    size_t sent = 0;
    while (sent < all) {
        pollfd p{fd, POLLOUT, 0};
        // 400 ms without room in the socket means that nobody is reading. That is well below the
        // 2000 ms of the wait, so the stall shows while the program is still busy.
        if (poll(&p, 1, 400) <= 0) break;  // the program has stopped reading
        // A send may take part of a frame; the remainder gives the place in the current frame to
        // go on from.
        const size_t at = sent % frame.size();
        // Never blocks, and reports a closed peer as an error instead of raising SIGPIPE.
        const ssize_t n = send(fd, frame.data() + at, frame.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<size_t>(n);
        else if (errno != EAGAIN) break;
    }
    // The bound leaves room for what the socket buffers hold and what was read before the stall,
    // yet is far from the 40 frames on offer.
    EXPECT_LT(sent, 24 * frame.size());
    close(fd);
    // The program goes on serving others.
    IDispatch* other = Active();
    ASSERT_NE(other, nullptr);
    other->Release();
}

TEST_F(AutomationChannel, BadFramesGetOneErrorAnswerAndTheConnectionCloses) {
    const pid_t pid = Serve(Serves::kActive);
    // Puts the little-endian length in front of a body written by hand.
    auto bytes = [](std::vector<BYTE> body) {
        std::vector<BYTE> f(4);
        const size_t n = body.size();
        for (int i = 0; i < 4; ++i) f[i] = BYTE(n >> (8 * i));
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    std::vector<BYTE> oversized = {0x01, 0x00, 0x10, 0x00};  // a length over 1 MiB, no body
    // Nothing in this test is handed out under 99, so the frame is well formed and only its handle
    // is wrong.
    std::vector<BYTE> unknownHandle = WriteChannelFrame(InvokeFrame(99, 1));
    std::vector<BYTE> badUtf8 = bytes({kFrameNames, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0xFF});
    const struct Case {
        const char* what;
        std::vector<BYTE> sent;
        WORD why;
    } cases[] = {
        {"an oversized frame", oversized, kChannelBadLength},
        {"an unknown handle", unknownHandle, kChannelBadValue},
        {"a name that is no UTF-8", badUtf8, kChannelBadText},
        {"an answer nobody asked for", bytes({kFrameRetryLater}), kChannelBadType},
        {"an unknown type", bytes({77}), kChannelBadType},
    };
    for (const Case& c : cases) {
        // A new connection for each case, since each one ends with the program closing it.
        const int fd = Raw(pid);
        ASSERT_GE(fd, 0) << c.what;
        // Shows that the connection works before the bad frame, so the close that follows is due
        // to that frame.
        ASSERT_NE(RawActive(fd), 0u) << c.what;
        WriteChannelBytes(fd, c.sent);
        ChannelFrame answer = Next(fd);
        EXPECT_EQ(answer.type, kFrameBad) << c.what;
        EXPECT_EQ(answer.wCode, c.why) << c.what;
        EXPECT_TRUE(ClosedAfterAnswers(fd)) << c.what;
        close(fd);
    }
    // A frame cut short: the connection goes when its peer does, unanswered.
    const int fd = Raw(pid);
    std::vector<BYTE> cut = WriteChannelFrame(InvokeFrame(1, 1));
    // The length in front still promises the two bytes taken away, so the program is left waiting
    // for the rest.
    cut.resize(cut.size() - 2);
    WriteChannelBytes(fd, cut);
    // Closes only the sending half: the program sees the end of the stream, while this side could
    // still read an answer.
    shutdown(fd, SHUT_WR);
    EXPECT_TRUE(ClosedAfterAnswers(fd));
    close(fd);
    // The program still serves others.
    IDispatch* app = Active();
    ASSERT_NE(app, nullptr);
    VARIANT r;
    Call(app, "Quit", {}, &r);
    app->Release();
}

TEST_F(AutomationChannel, AClientSilentInACallBackIsCutAndWhatItHeldIsReleased) {
    // A deadline of 300 ms, so that the program gives up on the silent client quickly.
    const pid_t pid = Serve(Serves::kActive, 300);
    const int fd = Raw(pid);
    const uint32_t app = RawActive(fd);
    ASSERT_NE(app, 0u);
    // It holds a child object, then passes an object of its own and never answers the call back.
    WriteChannelBytes(fd, WriteChannelFrame(InvokeFrame(app, 12)));
    // The answer to member 12, MakeChild: this connection now holds the only reference to a child
    // object.
    ASSERT_EQ(Next(fd).type, kFrameValue);
    ChannelValue mine;
    // Handle 1 is in this side's own table, so the program has to call back over the connection to
    // use it.
    mine.vt = kChannelObject, mine.handle = 1, mine.side = kHandleOfSender;
    WriteChannelBytes(fd, WriteChannelFrame(InvokeFrame(app, 4, {mine})));
    EXPECT_EQ(Next(fd).type, kFrameInvoke);  // the call back
    EXPECT_TRUE(ClosedAfterAnswers(fd));     // cut after its deadline
    close(fd);

    IDispatch* again = Active();
    ASSERT_NE(again, nullptr);
    VARIANT r;
    ASSERT_EQ(Call(again, "Children", {}, &r), S_OK);
    // Asked over another connection: the child is gone, so cutting the first one released what it
    // held.
    EXPECT_EQ(r.lVal, 0);
    Call(again, "Quit", {}, &r);
    again->Release();
}

TEST_F(AutomationChannel, APeerOfAnotherUserIsNotServed) {
    const pid_t pid = Serve(Serves::kOtherUserPeer);
    // The connection gets no answer to its greeting, or is not made at all; either gives -1.
    EXPECT_EQ(Raw(pid), -1);
    // The ordinary client path is turned away as well, not only the raw one.
    EXPECT_EQ(Active(), nullptr);
}

}  // namespace
