// One input to the Automation channel's reader, as the fuzz target and the
// regression test both run it: the input is a stream of frames (each its
// 4-byte length and body). Each body that reads writes back to bytes that
// read the same; then the whole stream is served by a connection that was
// given one object, which answers each member call with its first argument.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/fuzz/fuzz_support.h"
#include "platform/ipc/automation_channel_link.h"
#include "platform/oleaut/variant.h"

namespace automation_channel_input {

class Echo final : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown || iid == IID_IDispatch ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i) ids[i] = static_cast<DISPID>(i + 1);
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (!p || !p->cArgs) return DISP_E_BADPARAMCOUNT;
        return VariantCopy(result, &p->rgvarg[p->cArgs - 1]);
    }
    ULONG refs = 1;
};

// A connection whose peer's frames are the input's and whose answers are drained.
class Link final : public ChannelLink {
public:
    Link(int fd, int other, std::deque<std::vector<BYTE>> bodies) : ChannelLink(fd), other_(other), bodies_(std::move(bodies)) {}
    bool ServeNext() {
        if (bodies_.empty() || IsClosed()) return false;
        std::vector<BYTE> body = std::move(bodies_.front());
        bodies_.pop_front();
        const bool ok = ServeBody(body.data(), body.size());
        Drain();
        return ok;
    }
    void Drain() {
        BYTE sink[4096];
        while (read(other_, sink, sizeof sink) > 0) {
        }
    }

protected:
    ChannelReadOutcome NextBody(std::vector<BYTE>* body, int) override {
        Drain();
        if (bodies_.empty()) return kChannelGone;
        *body = std::move(bodies_.front());
        bodies_.pop_front();
        return kChannelRead;
    }

private:
    int other_;
    std::deque<std::vector<BYTE>> bodies_;
};

inline bool Run(const uint8_t* data, size_t size) {
    std::deque<std::vector<BYTE>> bodies;
    for (size_t at = 0; size - at >= 4;) {
        const BYTE length[4] = {data[at], data[at + 1], data[at + 2], data[at + 3]};
        const size_t n = ChannelFrameLength(length);
        if (!n || n > size - at - 4) break;
        bodies.emplace_back(data + at + 4, data + at + 4 + n);
        at += 4 + n;
    }
    for (const std::vector<BYTE>& body : bodies) {
        ChannelFrame frame, again;
        if (ReadChannelFrame(body.data(), body.size(), &frame) != 0) continue;
        const std::vector<BYTE> written = WriteChannelFrame(frame);
        if (written.size() < 5) return FuzzCheckFailed("a frame that reads does not write");
        if (ReadChannelFrame(written.data() + 4, written.size() - 4, &again) != 0)
            return FuzzCheckFailed("written frame does not read");
        if (WriteChannelFrame(again) != written) return FuzzCheckFailed("round trip");
    }
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) return true;
    Echo echo;
    auto* link = new Link(fds[0], fds[1], std::move(bodies));
    if (link->Export(&echo) != 1) return FuzzCheckFailed("first handle");
    while (link->ServeNext()) {
    }
    link->Close();
    link->Release();
    close(fds[1]);
    // Whatever the peer sent, nothing of the object is held after the connection.
    if (echo.refs != 1) return FuzzCheckFailed("object still held");
    return true;
}

}  // namespace automation_channel_input
