// One end of an Automation channel connection, the same at the program and
// at a client: the table of this end's objects the peer holds handles to
// (one handle per identity, counted by how often it was sent), the proxies
// of the peer's objects, and the calls both ways. A call waits for its
// answer and serves the peer's requests that come meanwhile (calls back,
// nested at most kChannelMaxNesting deep). Nothing the peer sends runs but
// the members of objects this end gave it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ipc/automation_channel_wire.h"
#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant.h"

constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);
constexpr HRESULT RPC_E_CALL_REJECTED = static_cast<HRESULT>(0x80010001u);
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = static_cast<HRESULT>(0x8001010Au);

class ChannelProxy;

enum ChannelReadOutcome { kChannelRead, kChannelGone, kChannelSilent, kChannelOverlong };
// Reads one frame's body from a socket: its length, then the body, waiting
// at most timeoutMs for the frame to begin (-1: without end) and as long
// again for the rest of it.
ChannelReadOutcome ReadChannelBody(int fd, std::vector<BYTE>* body, int timeoutMs);
bool WriteChannelBytes(int fd, const std::vector<BYTE>& bytes);

class ChannelLink {
public:
    explicit ChannelLink(int fd);
    ChannelLink(const ChannelLink&) = delete;
    ChannelLink& operator=(const ChannelLink&) = delete;

    void AddRef() { ++refs_; }
    void Release();

    // Sends a request and waits for its answer (any answer frame), serving
    // the peer's requests meanwhile. False when the link closed, the peer
    // broke the protocol or stayed silent past the deadline (then it is cut).
    bool Call(const ChannelFrame& request, ChannelFrame* answer);
    // Reads and answers the peer's request frame. False when the frame
    // broke the protocol (the peer got one error answer and the link closed).
    bool ServeBody(const BYTE* body, size_t size);

    // The handle the peer gets for an object of this end (its count raised),
    // 0 for null.
    uint32_t Export(IUnknown* object);
    // A value received from the peer as a variant (the caller clears it);
    // false for a handle of this end the peer was not given.
    bool ToVariant(const ChannelValue& value, VARIANT* out);
    // A variant to send; false for a type the channel does not carry.
    bool FromVariant(const VARIANT& value, ChannelValue* out);

    // Closes the socket, releases every object the peer held and leaves the
    // proxies of its objects dead (their calls fail with RPC_E_DISCONNECTED).
    void Close();
    bool IsClosed() const { return fd_ < 0; }
    int fd() const { return fd_; }
    // Whether the link is inside a request of the peer or waits for an
    // answer: the frames that come then are taken by that wait.
    bool IsBusy() const { return depth_ > 0 || waiting_ > 0; }
    // The peer's answer to a call: S_OK, or the HRESULT and exception it gave.
    static HRESULT AnswerOf(const ChannelFrame& answer, VARIANT* result, EXCEPINFO* exception, UINT* argErr,
                            ChannelLink* link);

    // The deadline of a wait for the peer, in milliseconds.
    int deadlineMs = 5000;
    // Whether the program is in a state that puts calls off (modal): the
    // request is answered "retry later".
    bool (*putsCallsOff)() = nullptr;
    // Called with each proxy of the peer's objects when the link closes.
    void (*onDeadProxy)(IDispatch* proxy) = nullptr;

protected:
    virtual ~ChannelLink();
    // The next frame's body from the peer, waiting at most timeoutMs (-1: without end).
    virtual ChannelReadOutcome NextBody(std::vector<BYTE>* body, int timeoutMs) = 0;
    // Ends the socket; a link whose socket another thread reads stops it first.
    virtual void CloseSocket();
    // The entry requests (active object, create instance): only the program's end answers them.
    virtual bool AnswerEntry(const ChannelFrame& request, ChannelFrame* answer);
    bool Send(const ChannelFrame& frame);
    // One error answer, then the link closes.
    void Refuse(WORD why, const char* text);

private:
    friend class ChannelProxy;
    friend IDispatch* ChannelProxyOf(ChannelLink* link, uint32_t handle);
    struct Exported {
        IUnknown* identity = nullptr;
        IDispatch* dispatch = nullptr;
        uint32_t count = 0;
    };
    void Answer(const ChannelFrame& request);
    IDispatch* ProxyFor(uint32_t handle);
    void DropProxy(uint32_t handle);

    int fd_;
    int refs_ = 1;
    int depth_ = 0;
    int waiting_ = 0;
    std::vector<Exported> exported_;  // handle = index + 1
    std::vector<uint32_t> freeHandles_;
    std::unordered_map<IUnknown*, uint32_t> byIdentity_;
    std::unordered_map<uint32_t, ChannelProxy*> proxies_;
};

// The proxy of an object of the peer: IDispatch over the link.
IDispatch* ChannelProxyOf(ChannelLink* link, uint32_t handle);
// The handle and link behind one of this process's proxies; null when the
// object is none.
ChannelLink* ChannelProxyLink(IUnknown* object, uint32_t* handle);
