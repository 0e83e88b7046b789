/*
 * Carries IDispatch calls between two processes over one socket, with the same code at both ends.
 * A ChannelProxy turns a member call into a request frame; Call sends it and reads frames until an
 * answer comes, passing requests that arrive meanwhile to ServeBody, which has Answer run member
 * calls on the real object. FromVariant and ToVariant translate values on the way, so an object
 * leaves as a handle from Export and arrives as a proxy from ProxyFor. The handle counts of the
 * two ends must agree, because an exported object lives until its count is back at 0. Close ends
 * all of this at once, and calls on leftover proxies then fail.
 */
#include "platform/ipc/automation_channel_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/com/message_filter.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/safearray.h"

namespace {

// Answers a proxy of this process gives to this private interface: the
// link and handle behind it.
constexpr IID IID_ChannelProxy = {0x6C1E3A50, 0x8E2B, 0x4C8F, {0x9A, 0x37, 0x21, 0x5D, 0x0B, 0x64, 0xF3, 0x11}};

// Call uses this on the type byte alone to tell the end of its wait from a request it must serve
// first.
bool IsAnswer(BYTE type) {
    return type == kFrameValue || type == kFrameIds || type == kFrameException || type == kFrameResult ||
           type == kFrameRetryLater;
}

BSTR WideBstr(const std::string& utf8) {
    std::u16string wide;
    Utf8ToWide(utf8, &wide);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// A null string and one that cannot be converted both become empty text, so an exception can still
// be sent without that part.
std::string Utf8Of(BSTR text) {
    std::string out;
    if (text && !WideToUtf8(text, SysStringLen(text), &out)) out.clear();
    return out;
}

}  // namespace

// Silence and a broken connection are told apart: a poll that runs out gives kChannelSilent, while
// end of stream or a socket error gives kChannelGone. A length that ChannelFrameLength turns into
// 0 is reported before any memory is set aside for the body, so a body that was read has at least
// its type byte.
ChannelReadOutcome ReadChannelBody(int fd, std::vector<BYTE>* body, int timeoutMs) {
    auto readExactly = [&](BYTE* to, size_t size, int waitMs) {
        size_t got = 0;
        while (got < size) {
            pollfd p{fd, POLLIN, 0};
            const int ready = poll(&p, 1, waitMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return kChannelSilent;
            if (ready < 0) return kChannelGone;
            const ssize_t n = read(fd, to + got, size - got);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return kChannelGone;
            got += static_cast<size_t>(n);
        }
        return kChannelRead;
    };
    BYTE length[4];
    ChannelReadOutcome o = readExactly(length, 4, timeoutMs);
    if (o != kChannelRead) return o;
    const size_t size = ChannelFrameLength(length);
    if (!size) return kChannelOverlong;
    body->resize(size);
    // The rest of a frame that has begun comes within the deadline, or the peer counts as silent.
    return readExactly(body->data(), size, timeoutMs < 0 ? 5000 : timeoutMs);
}

// A send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// makes a vanished peer show up as a false return instead of a SIGPIPE that would end the process.
bool WriteChannelBytes(int fd, const std::vector<BYTE>& bytes) {
    const BYTE* p = bytes.data();
    size_t left = bytes.size();
    while (left) {
        const ssize_t n = send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

class ChannelProxy final : public IDispatch {
public:
    // The proxy holds a reference on its link, so the link outlives every proxy that may still
    // want to send through it.
    ChannelProxy(ChannelLink* link, uint32_t handle) : link_(link), handle_(handle) { link_->AddRef(); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The private interface hands out the ChannelProxy pointer itself, because the askers cast
        // the void pointer straight back to that type. They must not release it.
        if (iid == IID_ChannelProxy) {
            *out = this;  // not referenced: only this file asks
            return S_OK;
        }
        if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // The last local release gives back in one frame every reference the peer counted. If the
    // handle was received three times, remoteRefs_ is 3 and the peer's count drops by 3. Should
    // the peer send the handle a fourth time while this frame is under way, its count goes from 4
    // to 1 and the object stays valid for the new proxy.
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (left) return left;
        if (!link_->IsClosed()) {
            ChannelFrame f;
            f.type = kFrameRelease;
            f.handle = handle_;
            f.count = remoteRefs_;
            link_->Send(f);
        }
        // The table entry goes before the link reference, since releasing the link may delete it
        // together with the table.
        link_->DropProxy(handle_);
        link_->Release();
        delete this;
        return 0;
    }
    // No type information crosses the channel, so callers have to bind through GetIDsOfNames and
    // Invoke.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        // One more than the argument limit, as the first name is the member and the rest are its
        // named arguments.
        if (count > kChannelMaxArguments + 1) return E_INVALIDARG;
        ChannelFrame f;
        f.type = kFrameNames;
        f.handle = handle_;
        for (UINT i = 0; i < count; ++i) {
            std::string name;
            size_t n = 0;
            while (names[i] && names[i][n]) ++n;
            if (!names[i] || !WideToUtf8(names[i], n, &name)) return E_INVALIDARG;
            f.names.push_back(name);
        }
        ChannelFrame answer;
        const HRESULT hr = CallWithRetry(f, &answer);
        if (FAILED(hr)) return hr;
        if (answer.type == kFrameResult) return answer.scode;
        // The count is checked before copying, because the caller's array has room for exactly
        // count ids.
        if (answer.type != kFrameIds || answer.ids.size() != count) return E_UNEXPECTED;
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = answer.ids[i];
            // An ids frame carries no HRESULT, so the failure is worked out again from the ids.
            // With ids 5 and DISPID_UNKNOWN the caller gets both values and DISP_E_UNKNOWNNAME.
            if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argErr) override {
        ChannelFrame f;
        f.type = kFrameInvoke;
        f.handle = handle_;
        f.dispid = id;
        f.flags = flags;
        if (params) {
            // Tested before any argument is converted, since converting an object already raises
            // its count in the export table.
            if (params->cArgs > kChannelMaxArguments || params->cNamedArgs > params->cArgs) return DISP_E_BADPARAMCOUNT;
            for (UINT i = 0; i < params->cArgs; ++i) {
                f.arguments.emplace_back();
                // Arguments keep the order of rgvarg, so i is also the index that argErr is meant
                // to report.
                if (!link_->FromVariant(params->rgvarg[i], &f.arguments.back())) {
                    if (argErr) *argErr = i;
                    return DISP_E_TYPEMISMATCH;
                }
            }
            for (UINT i = 0; i < params->cNamedArgs; ++i) f.named.push_back(params->rgdispidNamedArgs[i]);
        }
        ChannelFrame answer;
        const HRESULT hr = CallWithRetry(f, &answer);
        if (FAILED(hr)) return hr;
        return ChannelLink::AnswerOf(answer, result, exception, argErr, link_);
    }

    // A call the program puts off (modal) is retried as this process's
    // message filter says; without one it is given up.
    HRESULT CallWithRetry(const ChannelFrame& f, ChannelFrame* answer) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (link_->IsClosed()) return RPC_E_DISCONNECTED;
            if (!link_->Call(f, answer)) return RPC_E_DISCONNECTED;
            if (answer->type != kFrameRetryLater) return S_OK;
            IMessageFilter* filter = CoCurrentMessageFilter();
            // Measured from the first attempt and not from the last one, so the filter can give up
            // after a total time.
            const DWORD waited = static_cast<DWORD>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
            const DWORD wait = filter ? filter->RetryRejectedCall(0, waited, SERVERCALL_RETRYLATER) : 0xFFFFFFFFu;
            if (wait == 0xFFFFFFFFu) return RPC_E_CALL_REJECTED;
            // Sleeps at most 100 ms a round and then tries again. If the filter says 250, the call
            // is repeated after 100 ms and, if put off once more, the filter is asked again with
            // the longer waiting time; 0 repeats at once.
            if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(wait < 100 ? wait : 100));
        }
    }

    ChannelLink* link_;
    uint32_t handle_;
    ULONG refs_ = 1;
    // How often the peer has sent this handle, which is what it must get back; refs_ counts only
    // the holders in this process.
    uint32_t remoteRefs_ = 1;
};

ChannelLink::ChannelLink(int fd) : fd_(fd) {}

ChannelLink::~ChannelLink() = default;

// Close runs before the delete because it calls the virtual CloseSocket, which would no longer
// reach a derived class from the base destructor.
void ChannelLink::Release() {
    if (--refs_ == 0) {
        Close();
        delete this;
    }
}

// False covers a closed link, a frame that could not be written as bytes and a failed write; the
// link itself is left as it is.
bool ChannelLink::Send(const ChannelFrame& frame) {
    if (fd_ < 0) return false;
    const std::vector<BYTE> bytes = WriteChannelFrame(frame);
    return !bytes.empty() && WriteChannelBytes(fd_, bytes);
}

// The link closes whether or not the error frame gets through, so a caller has to stop working
// with the export table and the peer's handles afterwards.
void ChannelLink::Refuse(WORD why, const char* text) {
    ChannelFrame bad;
    bad.type = kFrameBad;
    bad.wCode = why;
    bad.description = text;
    Send(bad);
    Close();
}

// Answers are not matched to requests by any number: the first answer frame belongs to the
// innermost waiting Call. This works because calls nest strictly. If the peer calls back during
// this wait and the callback makes a Call of its own, that inner loop takes its answer before
// control returns to this one.
bool ChannelLink::Call(const ChannelFrame& request, ChannelFrame* answer) {
    if (fd_ < 0 || !Send(request)) {
        Close();
        return false;
    }
    AddRef();  // a nested call may end the last proxy
    ++waiting_;
    bool answered = false;
    for (;;) {
        std::vector<BYTE> body;
        const ChannelReadOutcome o = NextBody(&body, deadlineMs);
        if (o == kChannelOverlong) {
            Refuse(kChannelBadLength, "frame length out of range");
            break;
        }
        if (o != kChannelRead) {
            // Cutting the link also keeps a late answer from being taken for the answer to the
            // next call.
            Close();  // gone, or silent past the deadline: cut
            break;
        }
        if (IsAnswer(body[0])) {
            const WORD e = ReadChannelFrame(body.data(), body.size(), answer);
            if (e) {
                Refuse(e, "damaged answer");
                break;
            }
            answered = true;
            break;
        }
        // The peer closes after sending this frame, so there is nothing to reply to.
        if (body[0] == kFrameBad) {
            Close();
            break;
        }
        if (!ServeBody(body.data(), body.size())) break;
    }
    --waiting_;
    Release();
    return answered;
}

// The default refuses the request but keeps the link open, as true means that answer is filled in.
// An override that returns false makes ServeBody end the connection.
bool ChannelLink::AnswerEntry(const ChannelFrame&, ChannelFrame* answer) {
    answer->type = kFrameResult;
    answer->scode = E_ACCESSDENIED;
    return true;
}

bool ChannelLink::ServeBody(const BYTE* body, size_t size) {
    if (fd_ < 0) return false;
    ChannelFrame f;
    if (const WORD e = ReadChannelFrame(body, size, &f)) {
        Refuse(e, "damaged frame");
        return false;
    }
    switch (f.type) {
    case kFrameHello: {
        if (f.version != kChannelVersion) {
            Refuse(kChannelBadValue, "unknown version");
            return false;
        }
        ChannelFrame hello;
        hello.type = kFrameHello;
        hello.version = kChannelVersion;
        hello.pid = static_cast<uint32_t>(getpid());
        return Send(hello);
    }
    case kFrameActiveObject:
    case kFrameCreateInstance: {
        ChannelFrame answer;
        // Counting the request as running makes IsBusy true, and calls arriving meanwhile are
        // shown to the message filter as nested.
        ++depth_;
        const bool ok = AnswerEntry(f, &answer);
        --depth_;
        if (!ok) {
            Refuse(kChannelBadType, "request not taken");
            return false;
        }
        return Send(answer);
    }
    case kFrameNames:
    case kFrameInvoke:
        // Handles start at 1 and a freed slot has count 0. A handle outside these bounds is a
        // breach of the protocol and ends the link; it is not reported as a failed call.
        if (f.handle == 0 || f.handle > exported_.size() || !exported_[f.handle - 1].count) {
            Refuse(kChannelBadValue, "unknown handle");
            return false;
        }
        Answer(f);
        // The member that was called may have closed the link, or Answer may have refused an
        // argument.
        return fd_ >= 0;
    case kFrameRelease: {
        // The peer cannot give back more references than it was sent, so the subtraction below
        // cannot wrap around.
        if (f.handle == 0 || f.handle > exported_.size() || exported_[f.handle - 1].count < f.count) {
            Refuse(kChannelBadValue, "unknown handle");
            return false;
        }
        Exported& e = exported_[f.handle - 1];
        e.count -= f.count;
        if (e.count == 0) {
            // The entry is copied and its slot, identity and handle are cleared before the object
            // is released. Release can run foreign code that comes back into this link and grows
            // exported_, which would leave the reference e dangling.
            const Exported gone = e;
            e = Exported{};
            byIdentity_.erase(gone.identity);
            freeHandles_.push_back(f.handle);
            gone.dispatch->Release();
            gone.identity->Release();
        }
        return true;
    }
    default: Refuse(kChannelBadType, "unexpected frame"); return false;
    }
}

// Runs one member call for the peer and sends one answer, except when an argument is refused. The
// caller must have checked the handle.
void ChannelLink::Answer(const ChannelFrame& f) {
    ChannelFrame answer;
    answer.type = kFrameResult;
    IDispatch* target = exported_[f.handle - 1].dispatch;
    // The peer may release its handle in a nested request while the member still runs; this
    // reference keeps the object alive until then.
    target->AddRef();
    // A call that does not come inside one of this end's own calls is put
    // off while the process's filter says so (a modal state).
    IMessageFilter* filter = CoCurrentMessageFilter();
    const DWORD handling = filter ? filter->HandleInComingCall(depth_ ? CALLTYPE_NESTED : CALLTYPE_TOPLEVEL, 0, 0, nullptr)
                                  : SERVERCALL_ISHANDLED;
    if (handling == SERVERCALL_RETRYLATER) {
        answer.type = kFrameRetryLater;
    } else if (handling == SERVERCALL_REJECTED) {
        answer.scode = RPC_E_CALL_REJECTED;
    } else if (depth_ >= kChannelMaxNesting) {
        // Too deep a nesting fails only this call, and the link stays usable.
        answer.scode = RPC_E_CALL_REJECTED;
    } else if (f.type == kFrameNames) {
        // The pointers in names refer into these strings, so wide gets its full size first and is
        // not resized afterwards.
        std::vector<std::u16string> wide(f.names.size());
        std::vector<LPOLESTR> names(f.names.size());
        for (size_t i = 0; i < f.names.size(); ++i) {
            Utf8ToWide(f.names[i], &wide[i]);
            names[i] = wide[i].data();
        }
        // Preset so that a name the object leaves untouched counts as unknown.
        std::vector<DISPID> ids(f.names.size(), DISPID_UNKNOWN);
        ++depth_;
        const HRESULT hr =
            target->GetIDsOfNames(GUID_NULL, names.data(), static_cast<UINT>(names.size()), 1033, ids.data());
        --depth_;
        // Unknown names still travel as ids, so that the caller learns which of the names were
        // found.
        if (SUCCEEDED(hr) || hr == DISP_E_UNKNOWNNAME) {
            answer.type = kFrameIds;
            answer.ids.assign(ids.begin(), ids.end());
        } else {
            answer.scode = hr;
        }
    } else {
        std::vector<VARIANT> args(f.arguments.size());
        bool taken = true;
        size_t made = 0;
        for (; made < args.size(); ++made) {
            VariantInit(&args[made]);
            if (!ToVariant(f.arguments[made], &args[made])) {
                taken = false;
                break;
            }
        }
        // Only the arguments already made are cleared, as the failed one holds nothing. Refuse
        // sends the reply itself, hence the return without an answer.
        if (!taken) {
            for (size_t i = 0; i < made; ++i) VariantClear(&args[i]);
            target->Release();
            Refuse(kChannelBadValue, "unknown handle");
            return;
        }
        std::vector<DISPID> named(f.named.begin(), f.named.end());
        DISPPARAMS params{args.empty() ? nullptr : args.data(), named.empty() ? nullptr : named.data(),
                          static_cast<UINT>(args.size()), static_cast<UINT>(named.size())};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        UINT argErr = 0;
        ++depth_;
        const HRESULT hr = target->Invoke(f.dispid, GUID_NULL, 1033, f.flags, &params, &result, &exception, &argErr);
        --depth_;
        // Dropping the last reference to a proxy here sends its release frame ahead of the answer;
        // the waiting peer serves it inside Call and goes on waiting.
        for (VARIANT& a : args) VariantClear(&a);
        if (hr == DISP_E_EXCEPTION) {
            // A server may put off filling in the texts, so this has to run before they are read.
            // The strings then belong to this end and are freed once copied.
            if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
            answer.type = kFrameException;
            answer.wCode = exception.wCode;
            answer.scode = exception.scode;
            answer.source = Utf8Of(exception.bstrSource);
            answer.description = Utf8Of(exception.bstrDescription);
            answer.helpFile = Utf8Of(exception.bstrHelpFile);
            answer.helpContext = exception.dwHelpContext;
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
        } else if (FAILED(hr)) {
            answer.scode = hr;
            // A result frame carries the index of the faulty argument in helpContext, and AnswerOf
            // takes it from there.
            answer.helpContext = argErr;
        } else if (fd_ >= 0) {
            // Only done while the link is open: after Close the export table has been emptied, and
            // an object exported into it now would not be given back by the peer.
            answer.type = kFrameValue;
            if (!FromVariant(result, &answer.value)) {
                answer.type = kFrameResult;
                answer.scode = DISP_E_TYPEMISMATCH;
            }
        }
        VariantClear(&result);
    }
    target->Release();
    Send(answer);
}

// COM guarantees the same IUnknown pointer for an object whichever interface is asked, so it
// serves as the key. An object sent twice keeps one handle with count 2. Without IDispatch it
// cannot be called through the channel, and 0 is returned.
uint32_t ChannelLink::Export(IUnknown* object) {
    if (!object) return 0;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return 0;
    auto known = byIdentity_.find(identity);
    if (known != byIdentity_.end()) {
        identity->Release();
        ++exported_[known->second - 1].count;
        return known->second;
    }
    IDispatch* dispatch = nullptr;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch) {
        identity->Release();
        return 0;
    }
    uint32_t handle;
    // Freed handles are used again first. Otherwise the table grows by one: with two entries the
    // new one has index 2 and handle 3.
    if (!freeHandles_.empty()) {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
    } else {
        exported_.emplace_back();
        handle = static_cast<uint32_t>(exported_.size());
    }
    // The entry takes over both references obtained above; they are released when the count
    // reaches 0 or the link closes.
    exported_[handle - 1] = Exported{identity, dispatch, 1};
    byIdentity_[identity] = handle;
    return handle;
}

// Must run once for each time the handle is received, since it adds one remote reference per call.
// Keeping a single proxy per handle also lets the program compare object pointers. The map holds
// no reference; a proxy removes itself on its last release.
IDispatch* ChannelLink::ProxyFor(uint32_t handle) {
    auto it = proxies_.find(handle);
    if (it != proxies_.end()) {
        it->second->AddRef();
        ++it->second->remoteRefs_;
        return it->second;
    }
    auto* proxy = new ChannelProxy(this, handle);
    proxies_[handle] = proxy;
    return proxy;
}

void ChannelLink::DropProxy(uint32_t handle) { proxies_.erase(handle); }

// The target is initialised without being cleared, so it must not hold a value the caller still
// owns.
bool ChannelLink::ToVariant(const ChannelValue& v, VARIANT* out) {
    VariantInit(out);
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: out->vt = v.vt; return true;
    case VT_I2: out->vt = VT_I2, out->iVal = static_cast<SHORT>(v.integer); return true;
    case VT_I4: out->vt = VT_I4, out->lVal = v.integer; return true;
    case VT_ERROR: out->vt = VT_ERROR, out->scode = v.integer; return true;
    // Any nonzero number becomes -1, the value of VARIANT_TRUE.
    case VT_BOOL: out->vt = VT_BOOL, out->boolVal = static_cast<VARIANT_BOOL>(v.integer ? -1 : 0); return true;
    case VT_R4: out->vt = VT_R4, out->fltVal = static_cast<FLOAT>(v.real); return true;
    case VT_R8: out->vt = VT_R8, out->dblVal = v.real; return true;
    case VT_BSTR: out->vt = VT_BSTR, out->bstrVal = WideBstr(v.text); return true;
    case kChannelR8Array: {
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(v.array.size()));
        if (!array) return true;  // stays EMPTY
        void* data = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
            if (!v.array.empty()) std::memcpy(data, v.array.data(), v.array.size() * sizeof(double));
            SafeArrayUnaccessData(array);
        }
        out->vt = kChannelR8Array;
        out->parray = array;
        return true;
    }
    case kChannelObject:
        out->vt = VT_DISPATCH;
        out->pdispVal = nullptr;
        // Handle 0 is a null object and stays a VT_DISPATCH holding null, which differs from
        // EMPTY.
        if (!v.handle) return true;
        // The side is given from the sender's view. An object of the sender needs a proxy here,
        // while a handle of this end is an object coming home and yields the original pointer, so
        // a round trip adds no layer.
        if (v.side == kHandleOfSender) {
            out->pdispVal = ProxyFor(v.handle);
            return true;
        }
        if (v.handle > exported_.size() || !exported_[v.handle - 1].count) {
            // EMPTY keeps the caller from clearing a dispatch variant that was never filled.
            out->vt = VT_EMPTY;
            return false;
        }
        out->pdispVal = exported_[v.handle - 1].dispatch;
        out->pdispVal->AddRef();
        return true;
    default: return false;
    }
}

bool ChannelLink::FromVariant(const VARIANT& in, ChannelValue* out) {
    *out = ChannelValue{};
    VARIANT v;
    VariantInit(&v);
    // Follows a by-reference variant to its value and takes an own copy, which is why the cases
    // below leave by break: the copy is cleared at the end.
    if (FAILED(VariantCopyInd(&v, &in))) return false;
    bool ok = true;
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: out->vt = v.vt; break;
    case VT_I2: out->vt = VT_I2, out->integer = v.iVal; break;
    case VT_I4: out->vt = VT_I4, out->integer = v.lVal; break;
    case VT_ERROR: out->vt = VT_ERROR, out->integer = v.scode; break;
    case VT_BOOL: out->vt = VT_BOOL, out->integer = v.boolVal ? -1 : 0; break;
    case VT_R4: out->vt = VT_R4, out->real = v.fltVal; break;
    case VT_R8: out->vt = VT_R8, out->real = v.dblVal; break;
    case VT_BSTR:
        out->vt = VT_BSTR;
        // A null string is sent as empty text and counts as success.
        if (v.bstrVal && !WideToUtf8(v.bstrVal, SysStringLen(v.bstrVal), &out->text)) ok = false;
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        out->vt = kChannelObject;
        IUnknown* object = v.vt == VT_DISPATCH ? v.pdispVal : v.punkVal;
        if (!object) break;
        void* proxy = nullptr;
        // A proxy of this very link goes back as the peer's own handle. A proxy of another link is
        // exported like any local object, and calls to it pass through this process.
        if (SUCCEEDED(object->QueryInterface(IID_ChannelProxy, &proxy)) && proxy &&
            static_cast<ChannelProxy*>(proxy)->link_ == this) {
            out->side = kHandleOfReceiver;
            out->handle = static_cast<ChannelProxy*>(proxy)->handle_;
            break;
        }
        out->side = kHandleOfSender;
        out->handle = Export(object);
        ok = out->handle != 0;
        break;
    }
    case kChannelR8Array: {
        SAFEARRAY* a = v.parray;
        LONG lo = 0, hi = -1;
        if (!a || SafeArrayGetDim(a) != 1 || FAILED(SafeArrayGetLBound(a, 1, &lo)) ||
            FAILED(SafeArrayGetUBound(a, 1, &hi))) {
            ok = false;
            break;
        }
        out->vt = kChannelR8Array;
        // Both bounds are inclusive, so 1 to 3 gives 3 elements; an empty array has its upper
        // bound one below the lower and gives 0.
        const size_t n = hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0;
        // Each double takes 8 bytes, so a longer array could not fit in a frame; this is tested
        // before memory is set aside.
        if (n > kChannelMaxFrame / 8) {
            ok = false;
            break;
        }
        out->array.resize(n);
        void* data = nullptr;
        if (n && SUCCEEDED(SafeArrayAccessData(a, &data))) {
            std::memcpy(out->array.data(), data, n * sizeof(double));
            SafeArrayUnaccessData(a);
        }
        break;
    }
    default: {
        // The other numbers travel as the nearest carried type.
        const VARTYPE vt = (v.vt == VT_CY || v.vt == VT_DATE) ? VT_R8 : VT_I4;
        VARIANT converted;
        VariantInit(&converted);
        // A byte of 200 travels as the VT_I4 200 and a date of 1.5 as the VT_R8 1.5. Other arrays
        // are refused, as is a number that does not fit the chosen type.
        ok = !(v.vt & (VT_ARRAY | VT_BYREF)) && SUCCEEDED(VariantChangeType(&converted, &v, 0, vt));
        if (ok) {
            out->vt = vt;
            if (vt == VT_R8)
                out->real = converted.dblVal;
            else
                out->integer = converted.lVal;
        }
        VariantClear(&converted);
    }
    }
    VariantClear(&v);
    return ok;
}

HRESULT ChannelLink::AnswerOf(const ChannelFrame& answer, VARIANT* result, EXCEPINFO* exception, UINT* argErr,
                              ChannelLink* link) {
    switch (answer.type) {
    case kFrameValue: {
        VARIANT value;
        // Converted even when the caller wants no result: the value may be an object whose handle
        // the peer has counted, and clearing the proxy made for it gives that reference back.
        if (!link->ToVariant(answer.value, &value)) return E_UNEXPECTED;
        if (result) {
            // The caller's variant must be initialised, since its old content is released here.
            VariantClear(result);
            *result = value;
        } else {
            VariantClear(&value);
        }
        return S_OK;
    }
    case kFrameException:
        if (exception) {
            *exception = EXCEPINFO{};
            exception->wCode = answer.wCode;
            exception->scode = answer.scode;
            exception->bstrSource = WideBstr(answer.source);
            exception->bstrDescription = WideBstr(answer.description);
            exception->bstrHelpFile = answer.helpFile.empty() ? nullptr : WideBstr(answer.helpFile);
            exception->dwHelpContext = answer.helpContext;
        }
        return DISP_E_EXCEPTION;
    case kFrameResult:
        if (argErr) *argErr = answer.helpContext;
        return answer.scode;
    default: return E_UNEXPECTED;
    }
}

void ChannelLink::Close() {
    if (fd_ < 0) return;
    // The socket is closed while fd_ still names it. From the next line on IsClosed is true, so a
    // nested Close returns at once and dying proxies send nothing.
    CloseSocket();
    fd_ = -1;
    // What the peer held goes: its handles are released.
    std::vector<Exported> held;
    // Moved out first, so that objects released below find empty tables if their code comes back
    // into this link.
    held.swap(exported_);
    byIdentity_.clear();
    freeHandles_.clear();
    // The proxies of the peer's objects are dead; whoever keeps them (a
    // sink list) is told so.
    std::vector<ChannelProxy*> dead;
    for (auto& [handle, proxy] : proxies_) dead.push_back(proxy);
    // Releasing a dead proxy may drop the last outside reference to the link; this one keeps it
    // alive to the end of the method.
    AddRef();
    for (ChannelProxy* p : dead) {
        if (onDeadProxy) {
            p->AddRef();
            onDeadProxy(p);
            p->Release();
        }
    }
    for (Exported& e : held) {
        // A slot with count 0 was freed earlier and holds no object.
        if (!e.count) continue;
        e.dispatch->Release();
        e.identity->Release();
    }
    --refs_;  // no Release: a count of 0 here is the destructor's own call
}

void ChannelLink::CloseSocket() { close(fd_); }

IDispatch* ChannelProxyOf(ChannelLink* link, uint32_t handle) { return link->ProxyFor(handle); }

// The returned link is borrowed and lasts only as long as the proxy does, unless the caller adds a
// reference. When the object is no proxy, handle is left untouched.
ChannelLink* ChannelProxyLink(IUnknown* object, uint32_t* handle) {
    void* proxy = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_ChannelProxy, &proxy)) || !proxy) return nullptr;
    if (handle) *handle = static_cast<ChannelProxy*>(proxy)->handle_;
    return static_cast<ChannelProxy*>(proxy)->link_;
}
