/*
 * Reads a binary computer graphics metafile and replays it as elements for an ElementWriter. Run
 * splits the bytes into elements, joins partitioned data and, apart from the version, hands them
 * to Element, which picks a handler by class. The handlers read parameters through Params, build
 * the converted data in the shared buffer d_ and send it. Precisions and modes set by earlier
 * elements decide how later ones are read, so elements must be handled in file order. A handler
 * that returns false marks the file as damaged and ends the reading, yet the writer's End is still
 * called.
 */
#include "addonhost/filters/kit/cgm_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr uint32_t kReplyCapacity = 4096;
constexpr uint32_t kWorkSize = 65536;
// A cell array of 4096 by 4096 just fits; this bounds the memory a few bytes of header can ask
// for.
constexpr long long kMaxCells = 16LL * 1024 * 1024;

// The parameters of one element, read as bits from the most significant.
class Params {
public:
    // Keeps a pointer to the bytes without owning them, so the element's data must stay unchanged
    // while this object is in use.
    Params(const BYTE* p, size_t n) : p_(p), n_(n) {}
    bool bad() const { return bad_; }
    bool more() const { return !bad_ && bit_ < n_ * 8; }
    // Whole bytes not yet touched: after 9 bits two bytes count as used. The min covers an
    // alignment step that went past the end.
    size_t remaining() const { return n_ - std::min(n_, (bit_ + 7) / 8); }
    // Failure is sticky: a read past the end, or a count outside 1 to 32, returns 0, sets bad_ and
    // moves to the end so that later reads fail too. Callers can therefore read several values and
    // test bad() once before using them.
    uint32_t Bits(int count) {
        uint32_t v = 0;
        if (count <= 0 || count > 32 || bit_ + static_cast<size_t>(count) > n_ * 8) {
            bad_ = true;
            bit_ = n_ * 8;
            return 0;
        }
        for (int i = 0; i < count; ++i, ++bit_) v = (v << 1) | ((p_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
        return v;
    }
    // Two's complement of the given width: with 8 bits, 255 has its top bit set and becomes 255 -
    // 256 = -1.
    long long Signed(int count) {
        const uint32_t v = Bits(count);
        if (count < 32 && (v >> (count - 1)) & 1u) return static_cast<long long>(v) - (1LL << count);
        return count == 32 ? static_cast<int32_t>(v) : static_cast<long long>(v);
    }
    void AlignByte() { bit_ = (bit_ + 7) / 8 * 8; }
    void AlignWord() { bit_ = (bit_ + 15) / 16 * 16; }
    // A length byte below 255 is the whole length; 255 announces the long form, whose partitions
    // are joined into one string. A failed read gives a short or empty string with bad() set, so
    // an empty result alone is no sign of failure.
    std::string String() {
        AlignByte();
        size_t len = Bits(8);
        if (len == 255) {
            // The long form: 15 bits of length a partition, the top bit for more.
            len = 0;
            std::string s;
            for (bool more = true; more && !bad_;) {
                const uint32_t w = Bits(16);
                more = (w & 0x8000) != 0;
                s += Bytes(w & 0x7FFF);
            }
            return s;
        }
        return Bytes(len);
    }

private:
    // Needs bit_ on a byte boundary, which String ensures by aligning first and then reading only
    // 8 or 16 bits at a time.
    std::string Bytes(size_t len) {
        if (bad_ || bit_ / 8 + len > n_) {
            bad_ = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_ + bit_ / 8), len);
        bit_ += len * 8;
        return s;
    }
    const BYTE* p_;
    size_t n_;
    size_t bit_ = 0;
    bool bad_ = false;
};

// The widths the file may select for its integers, indexes and colours. Holding to them keeps the
// counts passed to Bits within 32.
bool IntegerPrecision(long long v) { return v == 8 || v == 16 || v == 24 || v == 32; }
bool CellPrecision(long long v) { return v == 1 || v == 2 || v == 4 || IntegerPrecision(v); }

struct RealPrecision {
    int form = 1;  // 0 floating, 1 fixed
    int whole = 16, fraction = 16;
};

// Holds the reading state of one metafile. Precisions stay in force until an element changes them,
// even across pictures, while the per-picture group is put back by ResetPicture. The writer is
// borrowed and must outlive the reader.
class CgmReader {
public:
    CgmReader(ElementWriter* writer) : w_(writer) {}
    int Run(const BYTE* bytes, size_t size);

private:
    bool Element(int cls, int id, Params& p);
    bool Delimiter(int id, Params& p);
    bool Descriptor(int id, Params& p);
    bool PictureDescriptor(int id, Params& p);
    bool Control(int id, Params& p);
    bool Primitive(int id, Params& p);
    bool Attribute(int id, Params& p);
    bool CellArray(Params& p);
    void ResetPicture();

    long long Int(Params& p) { return p.Signed(intPrecision_); }
    long long Index(Params& p) { return p.Signed(indexPrecision_); }
    long long Enum(Params& p) { return p.Signed(16); }
    double Real(Params& p, const RealPrecision& r);
    // A real precision element: 32- or 64-bit floating point, or fixed point of 16 + 16 or 32 + 32 bits.
    bool Precision(Params& p, RealPrecision* out);
    double Real(Params& p) { return Real(p, real_); }
    double Vdc(Params& p) { return vdcReal_ ? Real(p, vdcRealPrecision_) : double(p.Signed(vdcIntPrecision_)); }
    int Vdc16(Params& p) { return Clamp16(Vdc(p)); }
    static int Clamp16(double v) {
        // NaN is the one value unequal to itself and becomes 0. The inner clamp keeps lround
        // within a 32-bit long before the result is cut to 16 bits.
        if (!(v == v)) return 0;
        return static_cast<int>(std::clamp(std::lround(std::clamp(v, -1e9, 1e9)), -32768L, 32767L));
    }
    BYTE Component(uint32_t v, int k) const;
    void Direct(Params& p, BYTE rgb[3]);
    int Colour(Params& p);  // an index; a direct colour gets one of its own
    int Size(Params& p, int mode, int nominalDivisor);
    void Send(WORD code) { w_->Element(code, d_); }

    ElementWriter* w_;
    // The converted data of the current element; Element empties it before each handler runs, so
    // handlers only append.
    std::vector<BYTE> d_;
    int intPrecision_ = 16, indexPrecision_ = 16, colourPrecision_ = 8, colourIndexPrecision_ = 8;
    int vdcIntPrecision_ = 16;
    bool vdcReal_ = false;
    RealPrecision real_, vdcRealPrecision_;
    uint32_t colourMin_[3] = {0, 0, 0}, colourMax_[3] = {255, 255, 255};
    // Per picture.
    bool direct_ = false, inFigure_ = false, bodyOpen_ = false;
    int lineWidthMode_ = 1, markerSizeMode_ = 1, edgeWidthMode_ = 1;
    int extent_[4] = {0, 0, 32767, 32767};
    std::map<uint32_t, int> directIndex_;
    int nextIndex_ = 2;
    bool ended_ = false;
};

// Called at BEGIN PICTURE, so modes, extent and private colours of one picture do not leak into
// the next. The precisions are left alone because they belong to the metafile.
void CgmReader::ResetPicture() {
    direct_ = inFigure_ = bodyOpen_ = false;
    lineWidthMode_ = markerSizeMode_ = edgeWidthMode_ = 1;
    extent_[0] = extent_[1] = 0;
    extent_[2] = extent_[3] = 32767;
    directIndex_.clear();
    nextIndex_ = 2;
}

double CgmReader::Real(Params& p, const RealPrecision& r) {
    if (r.form == 0) {
        // The file stores the high half first; putting the halves together as a number keeps this
        // independent of the machine's byte order.
        if (r.whole + r.fraction == 64) {
            const uint64_t hi = p.Bits(32), lo = p.Bits(32);
            const uint64_t bits = hi << 32 | lo;
            double v;
            std::memcpy(&v, &bits, 8);
            return v;
        }
        const uint32_t bits = p.Bits(32);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // Only the whole part has a sign and the fraction is added to it: whole -2 with a 16-bit
    // fraction of 0x4000 is -2 + 0.25 = -1.75.
    const long long whole = p.Signed(r.whole);
    const uint32_t fraction = p.Bits(r.fraction);
    return double(whole) + double(fraction) / std::ldexp(1.0, r.fraction);
}

// Floating point is judged by its total width, so 9 + 23 passes as 32 bits; fixed point needs
// equal halves of 16 or 32. The old precision is kept unless the new one is valid.
bool CgmReader::Precision(Params& p, RealPrecision* out) {
    RealPrecision r;
    r.form = static_cast<int>(Enum(p));
    r.whole = static_cast<int>(Int(p));
    r.fraction = static_cast<int>(Int(p));
    const bool ok = r.form == 0 ? (r.whole + r.fraction == 32 || r.whole + r.fraction == 64)
                                : r.form == 1 && (r.whole == 16 || r.whole == 32) && r.whole == r.fraction;
    if (p.bad() || !ok) return false;
    *out = r;
    return true;
}

// Stretches the file's colour range to 0 to 255: with a range of 0 to 1023, 512 gives 127.6 and so
// 128. An empty or reversed range would divide by zero or turn the scale round, so it is treated
// as a plain on or off.
BYTE CgmReader::Component(uint32_t v, int k) const {
    const double lo = colourMin_[k], hi = colourMax_[k];
    if (hi <= lo) return v > colourMin_[k] ? 255 : 0;
    return static_cast<BYTE>(std::clamp(std::lround((v - lo) * 255.0 / (hi - lo)), 0L, 255L));
}

void CgmReader::Direct(Params& p, BYTE rgb[3]) {
    for (int k = 0; k < 3; ++k) rgb[k] = Component(p.Bits(colourPrecision_), k);
}

int CgmReader::Colour(Params& p) {
    // Indexes are cut to 32767 because they are sent on as signed 16-bit numbers.
    if (!direct_) return static_cast<int>(std::min<uint32_t>(p.Bits(colourIndexPrecision_), 32767));
    BYTE rgb[3];
    // The components are read before the early return so that the position in the data moves on in
    // either case.
    Direct(p, rgb);
    // Outside the body the converter takes neither attributes nor colours.
    if (!bodyOpen_) return 1;
    const uint32_t key = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    if (auto it = directIndex_.find(key); it != directIndex_.end()) return it->second;
    // Entries 2 to 255 give 254 colours of their own to a picture; further new ones fall back to
    // index 1, while those already known keep their entry.
    if (nextIndex_ > 255) return 1;
    // A colour of its own in the table, from the first entries past those
    // the background and the defaults use.
    const int index = nextIndex_++;
    directIndex_[key] = index;
    // A separate buffer is needed because the caller is in the middle of filling d_ with its own
    // element. The table entry goes out first, so the index is defined by the time that element
    // uses it.
    std::vector<BYTE> table;
    PutI16(&table, index);
    table.insert(table.end(), rgb, rgb + 3);
    w_->Element(kElColourTable, table);
    return index;
}

// Mode 0 reads an absolute size as a coordinate; other modes read a factor. With the default
// extent the side is 32767, so a line width factor of 2 gives 2 * 32767 / 1000 = 65.5, sent as 66.
int CgmReader::Size(Params& p, int mode, int nominalDivisor) {
    if (mode == 0) return Vdc16(p);
    const double factor = Real(p);
    // Scaled: of a nominal size that is a fraction of the picture's larger side.
    const double side = std::max(std::abs(extent_[2] - extent_[0]), std::abs(extent_[3] - extent_[1]));
    return Clamp16(factor * side / nominalDivisor);
}

int CgmReader::Run(const BYTE* b, size_t n) {
    // The first element must be BEGIN METAFILE.
    if (n < 2 || ((b[0] << 8 | b[1]) & 0xFFE0) != 0x0020) return kElementFilterNotFormat;
    if (int e = w_->Start(kReplyCapacity, kWorkSize)) return e;
    std::vector<BYTE> data;
    size_t pos = 0, lastReport = 0;
    bool damaged = false, badVersion = false;
    while (!ended_ && pos + 2 <= n) {
        const int word = b[pos] << 8 | b[pos + 1];
        pos += 2;
        // The header word holds 4 bits of class, 7 of id and 5 of length: 0x4062 is class 4, id 3
        // with 2 bytes of data. A length of 31 means that partitions with their own length words
        // follow.
        const int cls = word >> 12, id = (word >> 5) & 0x7F;
        size_t len = word & 31;
        data.clear();
        if (len < 31) {
            if (pos + len > n) {
                damaged = true;
                break;
            }
            data.assign(b + pos, b + pos + len);
            // Data of odd length is followed by a pad byte that the length does not count; without
            // this step the next header would be read one byte off.
            pos += len + (len & 1);
        } else {
            for (bool more = true; more;) {
                if (pos + 2 > n) {
                    damaged = true;
                    break;
                }
                const int part = b[pos] << 8 | b[pos + 1];
                pos += 2;
                more = (part & 0x8000) != 0;
                len = part & 0x7FFF;
                if (pos + len > n) {
                    damaged = true;
                    break;
                }
                // Partitions are joined before parsing, since a parameter may be split between two
                // of them.
                data.insert(data.end(), b + pos, b + pos + len);
                pos += len + (len & 1);
            }
            if (damaged) break;
        }
        Params p(data.data(), data.size());
        // The version is taken here and not in Descriptor so that one above 4 can be told apart
        // from damage in the final result.
        if (cls == 1 && id == 1) {
            const long long version = Int(p);
            if (version > 4) {
                badVersion = true;
                break;
            }
            continue;
        }
        if (!Element(cls, id, p)) {
            damaged = true;
            break;
        }
        // Reports after more than a hundredth of the file plus 4096 bytes: a file of 1000000 bytes
        // reports every 14096 bytes or so. A false answer from the writer stops the reading.
        if (pos - lastReport > n / 100 + 4096) {
            lastReport = pos;
            if (!w_->Progress(static_cast<int>(pos * 100 / n))) break;
        }
    }
    // A file that ends inside its metafile is damaged too.
    if (!ended_ && !badVersion && !w_->cancelled()) damaged = true;
    // Every way out of the loop comes through here, so a successful Start is always matched by
    // End. An error from the writer takes precedence over what the reader found.
    const int status = w_->End();
    if (status) return status;
    return badVersion ? kElementFilterBadVersion : damaged ? kElementFilterDamaged : kElementFilterOk;
}

bool CgmReader::Element(int cls, int id, Params& p) {
    d_.clear();
    switch (cls) {
        case 0: return Delimiter(id, p);
        case 1: return Descriptor(id, p);
        case 2: return PictureDescriptor(id, p);
        case 3: return Control(id, p);
        case 4: return Primitive(id, p);
        case 5: return Attribute(id, p);
        case 6:
            if (id == 1) {
                // ESCAPE: the identifier at byte 12, the data record's bytes from byte 16.
                const long long escape = Int(p);
                const std::string record = p.String();
                // The 8 bytes left free are the four 16-bit fields put before the record.
                if (p.bad() || record.size() > kElementMaxData - 8) return false;
                PutI16(&d_, static_cast<int>(record.size()));
                PutI16(&d_, 0);
                PutI16(&d_, static_cast<int>(std::clamp(escape, -32768LL, 32767LL)));
                PutI16(&d_, 0);
                d_.insert(d_.end(), record.begin(), record.end());
                Send(kElEscape);
            }
            return true;
        default: return true;  // external elements and others carry nothing to draw
    }
}

bool CgmReader::Delimiter(int id, Params& p) {
    switch (id) {
        case 1:
        case 3: {
            const std::string name = p.String();
            if (p.bad()) return false;
            // This must come before the picture's own descriptor elements, which change what is
            // reset here.
            if (id == 3) ResetPicture();
            PutName(&d_, name);
            Send(id == 1 ? kElBeginMetafile : kElBeginPicture);
            return true;
        }
        case 2:
            Send(kElEndMetafile);
            ended_ = true;
            return true;
        case 4:
            // The mapping goes out just before the body opens, after the picture's descriptors
            // have been read.
            w_->Element(kElPictureMapping, nullptr, 0);
            Send(kElBeginPictureBody);
            bodyOpen_ = true;
            return true;
        case 5:
            // A figure left open is closed with the picture, so the next cell array is not taken
            // as part of it.
            bodyOpen_ = inFigure_ = false;
            Send(kElEndPicture);
            return true;
        case 6: Send(kElBeginSegment); return true;
        case 7: Send(kElEndSegment); return true;
        case 8:
            inFigure_ = true;
            Send(kElBeginFigure);
            return true;
        case 9:
            inFigure_ = false;
            Send(kElEndFigure);
            return true;
        default: return true;
    }
}

bool CgmReader::Descriptor(int id, Params& p) {
    switch (id) {
        case 3: vdcReal_ = Enum(p) == 1; break;
        case 4:
        case 6:
        case 7:
        case 8: {
            const long long v = Int(p);
            if (p.bad() || !IntegerPrecision(v)) return false;
            // Indexed by id - 4; the gap belongs to id 5, the real precision, which has its own
            // case. A new integer precision already applies to the next element.
            int* field[] = {&intPrecision_, nullptr, &indexPrecision_, &colourPrecision_, &colourIndexPrecision_};
            *field[id - 4] = static_cast<int>(v);
            break;
        }
        case 5:
            if (!Precision(p, &real_)) return false;
            break;
        case 10:
            for (uint32_t* c : {colourMin_, colourMax_})
                for (int k = 0; k < 3; ++k) c[k] = p.Bits(colourPrecision_);
            break;
        case 13: {
            while (p.more()) {
                const std::string font = p.String();
                if (p.bad()) return false;
                PutName(&d_, font);
            }
            if (d_.size() > kElementMaxData) return false;
            Send(kElFontList);
            break;
        }
        case 14: {
            while (p.more()) {
                const long long type = Enum(p);
                const std::string name = p.String();
                if (p.bad()) return false;
                // Keeps each 16-bit type on an even offset after a name that left the data at an
                // odd length.
                if (d_.size() & 1) d_.push_back(0);
                PutI16(&d_, static_cast<int>(type));
                PutName(&d_, name);
            }
            if (d_.size() > kElementMaxData) return false;
            Send(kElCharacterSetList);
            break;
        }
        default: break;  // the element list and defaults replacement change nothing drawn
    }
    return !p.bad();
}

bool CgmReader::PictureDescriptor(int id, Params& p) {
    switch (id) {
        case 1: {
            const long long mode = Enum(p);
            // The metric factor is a floating-point real whatever the real precision.
            const double factor = mode == 1 ? Real(p, RealPrecision{0, 9, 23}) : 0.0;
            if (p.bad()) return false;
            PutI16(&d_, static_cast<int>(mode));
            // Pads the 2 bytes of the mode to 8 so that the factor starts at byte 8.
            d_.resize(8, 0);
            PutDouble(&d_, factor);
            Send(kElScaling);
            return true;
        }
        case 2: direct_ = Enum(p) == 1; break;
        case 3: lineWidthMode_ = static_cast<int>(Enum(p)); break;
        case 4: markerSizeMode_ = static_cast<int>(Enum(p)); break;
        case 5: edgeWidthMode_ = static_cast<int>(Enum(p)); break;
        case 6:
            // The extent is also kept for Size, which measures scaled widths against it.
            for (int& v : extent_) v = Vdc16(p);
            if (p.bad()) return false;
            for (int v : extent_) PutI16(&d_, v);
            Send(kElVdcExtent);
            return true;
        case 7: {
            BYTE rgb[3];
            Direct(p, rgb);
            if (p.bad()) return false;
            d_.assign(rgb, rgb + 3);
            Send(kElBackgroundColour);
            return true;
        }
        default: break;
    }
    return !p.bad();
}

bool CgmReader::Control(int id, Params& p) {
    switch (id) {
        case 1: {
            const long long v = Int(p);
            if (p.bad() || (v != 16 && v != 32)) return false;
            vdcIntPrecision_ = static_cast<int>(v);
            return true;
        }
        // Changes only how later coordinates are read; nothing is sent to the writer.
        case 2: return Precision(p, &vdcRealPrecision_);
        case 3: PutI16(&d_, Colour(p)); break;
        case 4:
        case 6: PutI16(&d_, static_cast<int>(Enum(p))); break;
        case 5:
            for (int i = 0; i < 4; ++i) PutI16(&d_, Vdc16(p));
            break;
        default: return true;
    }
    if (p.bad()) return false;
    // Codes are the class in the high byte and the id in the low one, so id 5 here becomes 0x305.
    Send(static_cast<WORD>(0x300 | id));
    return true;
}

bool CgmReader::Primitive(int id, Params& p) {
    // Fields by kind: v a VDC, e an enumeration, P a point; '*' repeats the
    // rest until the data are used up.
    static const char* const kFields[20] = {
        nullptr, "*P", "*P", "*P", nullptr, nullptr, nullptr, "*P", "*Pe", nullptr,
        nullptr, "PP", "Pv", "PPP", "PPPe", "Pvvvvv", "Pvvvvve", "PPP", "PPPvvvv", "PPPvvvve"};
    if (id == 9) return CellArray(p);
    if (id == 4 || id == 5 || id == 6) {
        // The three text forms differ in their start: id 5 has two extra sizes before the point,
        // id 4 has the point alone and id 6 has neither.
        if (id == 5)
            for (int i = 0; i < 2; ++i) PutI16(&d_, Vdc16(p));
        if (id != 6)
            for (int i = 0; i < 2; ++i) PutI16(&d_, Vdc16(p));
        PutI16(&d_, static_cast<int>(Enum(p)));
        const std::string text = p.String();
        if (p.bad() || text.size() > kElementMaxData - 20) return false;
        PutI16(&d_, static_cast<int>(text.size()));
        d_.insert(d_.end(), text.begin(), text.end());
        Send(static_cast<WORD>(0x400 | id));
        return true;
    }
    if (id == 10) {
        const long long gdp = Int(p), n = Int(p);
        // The cap on the count bounds the loop below before the total size is tested; 8000 points
        // already take 32000 bytes.
        if (p.bad() || n < 0 || n > 8000) return false;
        PutI16(&d_, static_cast<int>(std::clamp(gdp, -32768LL, 32767LL)));
        PutI16(&d_, static_cast<int>(n));
        for (long long i = 0; i < 2 * n; ++i) PutI16(&d_, Vdc16(p));
        const std::string record = p.String();
        if (p.bad() || d_.size() + 2 + record.size() > kElementMaxData) return false;
        PutI16(&d_, static_cast<int>(record.size()));
        d_.insert(d_.end(), record.begin(), record.end());
        Send(0x40A);
        return true;
    }
    if (id < 1 || id > 19 || !kFields[id]) return true;
    const char* fields = kFields[id];
    const bool repeat = *fields == '*';
    if (repeat) ++fields;
    // A pattern without '*' runs once. With '*' it runs until the data end, and data that stop
    // inside a group make the read fail: "*Pe" with 16-bit coordinates needs a multiple of 6
    // bytes. An empty list is still sent.
    for (bool first = true; repeat ? p.more() : first; first = false) {
        for (const char* f = fields; *f; ++f) {
            if (*f == 'P') {
                PutI16(&d_, Vdc16(p));
                PutI16(&d_, Vdc16(p));
            } else {
                PutI16(&d_, *f == 'v' ? Vdc16(p) : static_cast<int>(Enum(p)));
            }
        }
        if (p.bad()) return false;
    }
    if (d_.size() > kElementMaxData) return false;
    Send(static_cast<WORD>(0x400 | id));
    return true;
}

bool CgmReader::CellArray(Params& p) {
    int corner[6];
    for (int& v : corner) v = Vdc16(p);
    const long long nx = Int(p), ny = Int(p);
    long long precision = Int(p);
    const long long mode = Enum(p);
    // Both counts are at most 32 bits wide, so their product cannot overflow 64 bits before it is
    // compared.
    if (p.bad() || nx <= 0 || ny <= 0 || nx * ny > kMaxCells || (mode != 0 && mode != 1)) return false;
    // A precision of 0 stands for the one in force for colours or colour indexes.
    if (precision == 0) precision = direct_ ? colourPrecision_ : colourIndexPrecision_;
    if (!CellPrecision(precision)) return false;
    const int bits = static_cast<int>(precision);
    // The cells as the converter takes them: 24-bit colours, or indexes of
    // at most 8 bits.
    const int outBits = direct_ ? 24 : std::min(bits, 8);
    const size_t stride = (static_cast<size_t>(outBits) * nx + 7) / 8;
    // The data bound the rows: packed rows are whole words of the cells,
    // run-length rows at least one word.
    const size_t cellBits = static_cast<size_t>(bits) * (direct_ ? 3 : 1);
    // Five cells of 8 bits are 40 bits, which take three words or 6 bytes. The check that follows
    // comes before the allocation, so a short element cannot claim a large array; the spare byte
    // allows for a last row without its padding.
    const size_t rowIn = mode == 1 ? (cellBits * nx + 15) / 16 * 2 : 2;
    if (rowIn * static_cast<size_t>(ny) > p.remaining() + 1) return false;
    std::vector<BYTE> rows(stride * static_cast<size_t>(ny), 0);
    auto put = [&](size_t row, long long x, uint32_t v) {
        BYTE* r = &rows[row * stride];
        if (outBits == 24) {
            const uint32_t top = (1u << bits) - 1;
            for (int k = 0; k < 3; ++k) {
                const uint32_t c = (v >> (bits * (2 - k))) & top;
                // Components at the metafile's precision use its colour range; others are scaled
                // by their own width, so 5 in 4 bits gives 5 * 255 / 15 = 85.
                r[3 * x + k] = bits == colourPrecision_ ? Component(c, k) : static_cast<BYTE>(c * 255 / top);
            }
        } else if (outBits == 8) {
            r[x] = static_cast<BYTE>(std::min<uint32_t>(v, 255));
        } else {
            const size_t bit = static_cast<size_t>(x) * outBits;
            // Cells fill a byte from the top: with 4 bits, cell 0 is shifted by 4 and cell 1 by 0.
            // The OR relies on rows having been filled with zeros.
            r[bit / 8] |= static_cast<BYTE>(v << (8 - outBits - bit % 8));
        }
    };
    auto cell = [&]() -> uint32_t {
        if (!direct_) return p.Bits(bits);
        uint32_t v = 0;
        for (int k = 0; k < 3; ++k) v = (v << bits) | p.Bits(bits);
        return v;
    };
    // Has to come before the loop: cell packs three components into 32 bits, which holds for 8
    // bits each but not for more.
    if (direct_ && bits > 8) return false;  // components wider than a byte: not a cell form the kit reads
    for (long long y = 0; y < ny && !p.bad(); ++y) {
        p.AlignWord();
        if (mode == 1) {
            for (long long x = 0; x < nx && !p.bad(); ++x) put(static_cast<size_t>(y), x, cell());
        } else {
            for (long long x = 0; x < nx && !p.bad();) {
                const long long run = Int(p);
                const uint32_t v = cell();
                // A run must be positive and end within its row; a zero run would never advance x,
                // and a longer one would write past the row.
                if (run <= 0 || x + run > nx) return false;
                for (long long i = 0; i < run; ++i) put(static_cast<size_t>(y), x + i, v);
                x += run;
            }
        }
    }
    if (p.bad()) return false;
    return WriteCellArray(w_, corner[0], corner[1], corner[2], corner[3], static_cast<int>(nx), static_cast<int>(ny),
                          outBits, rows.data(), stride, !inFigure_, 0, 0);
}

bool CgmReader::Attribute(int id, Params& p) {
    switch (id) {
        case 2: case 6: case 10: case 24: case 25: case 27:
            PutI16(&d_, static_cast<int>(std::clamp(Index(p), -32768LL, 32767LL)));
            break;
        // The divisors set the nominal size: a thousandth of the larger side for lines and edges,
        // a hundredth for markers.
        case 3: PutI16(&d_, Size(p, lineWidthMode_, 1000)); break;
        case 7: PutI16(&d_, Size(p, markerSizeMode_, 100)); break;
        case 28: PutI16(&d_, Size(p, edgeWidthMode_, 1000)); break;
        case 4: case 8: case 14: case 23: case 29: PutI16(&d_, Colour(p)); break;
        case 11: case 17: case 22: case 30: PutI16(&d_, static_cast<int>(Enum(p))); break;
        case 12: case 13: PutDouble(&d_, Real(p)); break;
        case 15: PutI16(&d_, Vdc16(p)); break;
        case 16:
            for (int i = 0; i < 4; ++i) PutI16(&d_, Vdc16(p));
            break;
        case 18:
            PutI16(&d_, static_cast<int>(Enum(p)));
            PutI16(&d_, static_cast<int>(Enum(p)));
            // Four bytes of filler after the two 16-bit values put the two doubles at bytes 8 and
            // 16.
            PutI32(&d_, 0);
            PutDouble(&d_, Real(p));
            PutDouble(&d_, Real(p));
            break;
        case 31:
            PutI16(&d_, Vdc16(p));
            PutI16(&d_, Vdc16(p));
            break;
        case 32: break;  // the pattern table is taken and changes nothing
        case 33: {
            int v[4];
            for (int& x : v) x = Vdc16(p);
            // Of the four numbers only the third and second are kept, without sign, so 0, -8, 12,
            // 0 is sent as 12 and 8; any slant is lost.
            PutI32(&d_, std::abs(v[2]));
            PutI32(&d_, std::abs(v[1]));
            break;
        }
        case 34: {
            const long long start = p.Bits(colourIndexPrecision_);
            PutI16(&d_, static_cast<int>(std::min(start, 32767LL)));
            // Stops before the element would outgrow its limit. A last colour cut short is dropped
            // and the whole ones before it are still sent.
            while (p.more() && d_.size() + 3 <= kElementMaxData) {
                BYTE rgb[3];
                Direct(p, rgb);
                if (p.bad()) break;
                d_.insert(d_.end(), rgb, rgb + 3);
            }
            Send(kElColourTable);
            return true;
        }
        default: return true;
    }
    if (p.bad()) return false;
    Send(static_cast<WORD>(0x500 | id));
    return true;
}

}  // namespace

int CgmToElements(const BYTE* bytes, size_t size, const std::string& name, ElementWriter* writer) {
    (void)name;  // the metafile names itself in BEGIN METAFILE
    // A new reader for each call, so no precision or colour carries over from an earlier metafile.
    CgmReader reader(writer);
    return reader.Run(bytes, size);
}
