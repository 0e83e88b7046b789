// The tests' writer of CorelFLOW diagrams: the "Contents" stream record by
// record (the 116-byte header with the page set-up, boxes, lines with their
// vertices, texts, fonts, bounded objects, the end record), and the
// compound file that holds it, made with the platform's storage functions.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/storage.h"
#include "platform/types.h"

namespace cfl_writer {

struct Page {
    double width = 8.5, height = 11;  // inches
    WORD marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;  // 1/100 inch
    WORD across = 1, down = 1;
};
struct Rgb {
    BYTE r = 0, g = 0, b = 0;
};
// The defaults give a rectangle with a white fill colour. The fields go into the record as they
// are, with no check that left is below right or that the id is unique.
struct Box {
    WORD parent = 0xFFFF, id = 0;
    bool ellipse = false;
    BYTE lineStyle = 0;
    Rgb line;
    BYTE fillKind = 0;
    Rgb fill{255, 255, 255};
    BYTE weight = 10;
    WORD left = 0, top = 0, right = 0, bottom = 0;
    bool arrowPart = false;  // kind 4
};
struct Vertex {
    WORD x = 0, y = 0;
    bool corner = true;
    BYTE style = 0;
    Rgb colour;
    BYTE weight = 10;
    bool curveEnd = false;
};
// Each end takes four bytes of a line's record: kind, free flag, then the target word. The three
// are independent, so a test can write combinations that contradict each other.
struct End {
    BYTE targetKind = 2;  // no target
    bool free = true;
    WORD target = 0;
};
struct Line {
    WORD parent = 0xFFFF, id = 0;
    BYTE fillKind = 0;
    Rgb fill;
    End begin, end;
    WORD beginArrow = 0, endArrow = 0;
    std::vector<Vertex> vertices;
    bool arrowPart = false;  // kind 6
};
struct Text {
    WORD parent = 0xFFFF, id = 0;
    BYTE align = 0;
    Rgb colour, background{255, 255, 255};
    BYTE backgroundMode = 4;
    WORD segment = 0, position = 0;
    SHORT dx = 0, dy = 0;
    BYTE font = 0;
    bool attached = false;
    WORD target = 0, targetKind = 0;  // attached: id and kind; free: x and y
    std::string bytes;
};
struct Font {
    WORD id = 0;
    SHORT height = 36;
    WORD weight = 400;
    bool italic = false, underline = false;
    std::string face = "Arial";
};

// Builds the stream in memory: the constructor lays down the header, and each Add appends one
// record and returns the object so that calls can be chained. Records stand in the order they were
// added. Nothing is checked or added on its own, so the caller decides whether AddEnd comes last,
// or at all, which also allows incomplete streams.
class Contents {
public:
    explicit Contents(const Page& p = {}) : bytes_(116, 0) {
        // The doubles are copied as raw bytes because offsets 30 and 38 are not multiples of
        // eight. They end at 46, where the six words begin; the rest of the 116 bytes stays zero.
        std::memcpy(&bytes_[30], &p.width, 8);
        std::memcpy(&bytes_[38], &p.height, 8);
        Put16(46, p.marginLeft);
        Put16(48, p.marginTop);
        Put16(50, p.marginRight);
        Put16(52, p.marginBottom);
        Put16(54, p.across);
        Put16(56, p.down);
    }
    Contents& Add(const Box& b) {
        const size_t at = Grow(30);
        // The first word is the record's kind. An arrow part has the same layout as an ordinary
        // box and differs only in this word.
        Put16(at, b.arrowPart ? 4 : 0);
        Put16(at + 2, b.parent);
        Put16(at + 4, b.id);
        bytes_[at + 6] = b.ellipse ? 0xE9 : 0xEB;
        bytes_[at + 12] = b.lineStyle;
        PutRgb(at + 13, b.line);
        bytes_[at + 16] = b.fillKind;
        PutRgb(at + 17, b.fill);
        bytes_[at + 20] = b.weight;
        Put16(at + 22, b.left);
        Put16(at + 24, b.top);
        Put16(at + 26, b.right);
        Put16(at + 28, b.bottom);
        return *this;
    }
    Contents& Add(const Line& l) {
        // A fixed part of 38 bytes is followed by 11 for each vertex, so three vertices make a
        // record of 71 bytes.
        const size_t at = Grow(38 + 11 * l.vertices.size());
        Put16(at, l.arrowPart ? 6 : 2);
        Put16(at + 2, l.parent);
        Put16(at + 4, l.id);
        bytes_[at + 11] = l.fillKind;
        PutRgb(at + 12, l.fill);
        bytes_[at + 15] = l.begin.targetKind;
        bytes_[at + 16] = l.begin.free ? 1 : 0;
        Put16(at + 17, l.begin.target);
        bytes_[at + 19] = l.end.targetKind;
        bytes_[at + 20] = l.end.free ? 1 : 0;
        Put16(at + 21, l.end.target);
        Put16(at + 23, l.beginArrow);
        Put16(at + 25, l.endArrow);
        // The count is one word, so a line must have at most 65535 vertices for it to agree with
        // the bytes that follow.
        Put16(at + 36, static_cast<WORD>(l.vertices.size()));
        size_t v = at + 38;
        for (const Vertex& x : l.vertices) {
            Put16(v, x.x);
            Put16(v + 2, x.y);
            bytes_[v + 4] = x.corner ? 1 : 0;
            bytes_[v + 5] = x.style;
            PutRgb(v + 6, x.colour);
            bytes_[v + 9] = x.weight;
            bytes_[v + 10] = x.curveEnd ? 1 : 0;
            v += 11;
        }
        return *this;
    }
    Contents& Add(const Text& t) {
        // The characters follow the 48 fixed bytes without a terminator; the word at 46 alone
        // gives their number, so it too must fit in 16 bits.
        const size_t at = Grow(48 + t.bytes.size());
        Put16(at, 3);
        Put16(at + 2, t.parent);
        Put16(at + 4, t.id);
        bytes_[at + 11] = t.align;
        PutRgb(at + 13, t.colour);
        PutRgb(at + 17, t.background);
        bytes_[at + 21] = t.backgroundMode;
        Put16(at + 25, t.segment);
        Put16(at + 27, t.position);
        // The cast keeps the two's complement bits of a negative offset: -2 becomes 0xFFFE and is
        // stored as FE FF.
        Put16(at + 29, static_cast<WORD>(t.dx));
        Put16(at + 31, static_cast<WORD>(t.dy));
        bytes_[at + 38] = t.font;
        bytes_[at + 40] = t.attached ? 1 : 0;
        // Both words are written in either case; the flag at 40 tells whether they are an id and a
        // kind or a position.
        Put16(at + 42, t.target);
        Put16(at + 44, t.targetKind);
        Put16(at + 46, static_cast<WORD>(t.bytes.size()));
        std::memcpy(&bytes_[at + 48], t.bytes.data(), t.bytes.size());
        return *this;
    }
    Contents& Add(const Font& f) {
        const size_t at = Grow(54);
        Put16(at, 7);
        Put16(at + 2, f.id);
        Put16(at + 4, static_cast<WORD>(f.height));
        Put16(at + 12, f.weight);
        bytes_[at + 14] = f.italic ? 1 : 0;
        bytes_[at + 15] = f.underline ? 1 : 0;
        // The name field is the last 32 bytes of the 54. Copying at most 31 leaves a zero at the
        // end, so a longer name is cut but still terminated.
        std::memcpy(&bytes_[at + 22], f.face.data(), f.face.size() < 31 ? f.face.size() : 31);
        return *this;
    }
    // A kind-8 object of 22 bytes (word 18 set) with its bounds.
    Contents& AddBounded(WORD parent, WORD id, WORD left, WORD top, WORD right, WORD bottom) {
        const size_t at = Grow(22);
        Put16(at, 8);
        Put16(at + 2, parent);
        Put16(at + 4, id);
        Put16(at + 10, left);
        Put16(at + 12, top);
        Put16(at + 14, right);
        Put16(at + 16, bottom);
        Put16(at + 18, 1);
        return *this;
    }
    Contents& AddEnd() {
        // This record is its kind word alone. Grow runs before Put16 is entered, so the two bytes
        // exist when they are written.
        Put16(Grow(2), 12);
        return *this;
    }
    const std::vector<BYTE>& bytes() const { return bytes_; }

private:
    size_t Grow(size_t n) {
        // Returns an offset, not a pointer, since resize may move the buffer. The new bytes are
        // zero, and the Add methods rely on that for the fields they leave out.
        const size_t at = bytes_.size();
        bytes_.resize(at + n, 0);
        return at;
    }
    void Put16(size_t at, WORD v) {
        // Low byte first whatever the host's order: 0x1234 is stored as 34 12.
        bytes_[at] = static_cast<BYTE>(v & 0xFF);
        bytes_[at + 1] = static_cast<BYTE>(v >> 8);
    }
    void PutRgb(size_t at, const Rgb& c) {
        bytes_[at] = c.r;
        bytes_[at + 1] = c.g;
        bytes_[at + 2] = c.b;
    }
    std::vector<BYTE> bytes_;
};

// A compound file at the path with the bytes as its "Contents" stream.
inline bool WriteCompoundFile(const std::string& path, const std::vector<BYTE>& contents,
                              const char* streamName = "Contents") {
    // Each char becomes one OLECHAR with no decoding, so the path should be plain ASCII.
    std::vector<OLECHAR> name(path.begin(), path.end());
    name.push_back(0);
    IStorage* storage = nullptr;
    // STGM_CREATE replaces a file already at the path, so a test can write the same name again.
    if (FAILED(StgCreateDocfile(name.data(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)))
        return false;
    const std::string sn(streamName);
    std::vector<OLECHAR> wide(sn.begin(), sn.end());
    wide.push_back(0);
    IStream* stream = nullptr;
    bool ok = SUCCEEDED(storage->CreateStream(wide.data(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream));
    ULONG written = 0;
    // Empty contents still leave a stream of length zero in the file. A write that stores fewer
    // bytes than asked counts as a failure.
    if (ok && !contents.empty())
        ok = SUCCEEDED(stream->Write(contents.data(), static_cast<ULONG>(contents.size()), &written)) &&
             written == contents.size();
    // The stream is null if it could not be created. It is released before the storage that
    // contains it, and the storage is released on failure too.
    if (stream) stream->Release();
    storage->Release();
    return ok;
}

}  // namespace cfl_writer
