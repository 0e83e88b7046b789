// Writes streams of Automation channel frames, made by our own writer: a
// greeting and member calls with each kind of value, a release, a call back
// answered, and the answers a client sends.
#include <fstream>
#include <string>
#include <vector>

#include "platform/ipc/automation_channel_wire.h"

namespace {

// Sets the kind alone. The caller fills the member that goes with it, such as text, array, real or
// handle; the values made inline in the argument list keep their defaults.
ChannelValue Value(WORD vt) {
    ChannelValue v;
    v.vt = vt;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    ChannelFrame hello;
    hello.type = kFrameHello;
    hello.version = kChannelVersion;
    ChannelFrame names;
    names.type = kFrameNames;
    // The fuzz input's Run exports its object first and checks that it got handle 1, so the frames
    // that name handle 1 are aimed at that object.
    names.handle = 1;
    names.names = {"Cells", "Formula"};
    ChannelValue text = Value(8), array = Value(kChannelR8Array), mine = Value(kChannelObject),
                 theirs = Value(kChannelObject), b = Value(11), i2 = Value(2), r4 = Value(4);
    // The last letter takes two bytes in UTF-8, so this text has 7 characters but 8 bytes.
    text.text = "Width \xC3\xBC";
    array.array = {1, 2.5};
    mine.handle = 3;
    theirs.handle = 1;
    // Both handles are of the same kind; the side tells them apart. This one names an object the
    // receiver itself gave out, while mine keeps the default side.
    theirs.side = kHandleOfReceiver;
    b.integer = -1;
    r4.real = 0.5;
    ChannelFrame invoke;
    invoke.type = kFrameInvoke;
    invoke.handle = 1;
    invoke.dispid = 7;
    invoke.flags = 4;
    invoke.arguments = {text, array, mine, theirs, b, i2, r4, Value(0), Value(1), Value(3), Value(5), Value(10)};
    invoke.named = {-3};
    ChannelFrame release;
    release.type = kFrameRelease;
    release.handle = 1;
    release.count = 1;
    ChannelFrame exception;
    exception.type = kFrameException;
    exception.wCode = 4159;
    exception.description = "not now";
    ChannelFrame ids;
    ids.type = kFrameIds;
    ids.ids = {1, 2};
    ChannelFrame active;
    active.type = kFrameActiveObject;
    const std::vector<std::pair<const char*, std::vector<ChannelFrame>>> seeds = {
        {"calls", {hello, names, invoke, release}},
        {"answers", {ids, exception, invoke}},
        {"entry", {active, invoke, release, release}},
    };
    for (const auto& [name, frames] : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        for (const ChannelFrame& f : frames) {
            // The written bytes begin with the frame's 4-byte length, so frames can follow each
            // other with no separator and Run can still split the stream.
            const std::vector<BYTE> bytes = WriteChannelFrame(f);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    return 0;
}
