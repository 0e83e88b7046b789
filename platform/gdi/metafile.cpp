// Windows metafiles: the recorder behind a metafile DC, the checked reader of
// metafile bytes and the player of their records.
#include "platform/gdi/metafile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/replacing_file.h"
#include "platform/user/system/syscolors.h"

// Turns drawing calls on a metafile DC into 16-bit records and plays such records back on another
// DC. A recorder hangs on the DC: the MetaRecord functions and selections append words to it,
// CloseMetaFile adds header and end record, and the finished bytes live in a handle table. Bytes
// from outside enter that table through SetMetaFileBitsEx, which checks them first. Playback walks
// a copy of the bytes and keeps created objects in numbered slots. Recording and playback must
// choose slots by the same rule, since records name objects by slot number alone. A shared set of
// live recorders lets a deleted object be struck from each of them.
struct MetafileRecorder {
    // Finished records back to back, without the file header or the end record; Finish adds both.
    std::vector<WORD> records;
    std::vector<HGDIOBJ> slots;  // the playback object table: 0 for a free slot
    // Size in words of the largest record so far, its three-word head included; it goes into the
    // header.
    DWORD maxRecord = 0;
    // Empty for a metafile kept in memory only; otherwise CloseMetaFile also writes the bytes
    // under this name.
    std::string fileName;
    HGDIOBJ selected[3] = {0, 0, 0};  // pen, brush, font as recorded

    MetafileRecorder();
    ~MetafileRecorder();
};

namespace {

// One finished metafile: header, records and end record. Each path into the table leaves at least
// a whole header here, so the code below copies the header out without testing the size.
struct GdiMetafile {
    std::vector<BYTE> bytes;
};

HandleTable<GdiMetafile>& Metafiles() {
    static HandleTable<GdiMetafile> t(HandleKind::MetaFile);
    return t;
}

// Guards the set of recorders below, which the constructor, the destructor and MetaForgetObject
// share.
std::mutex& RecordersMutex() {
    static std::mutex m;
    return m;
}
std::set<MetafileRecorder*>& Recorders() {
    static std::set<MetafileRecorder*> s;
    return s;
}

// Writes a record's three-word head: the size as two words, low half first, then the function. The
// size counts words, not bytes, and includes the head, so a record without parameters has size 3.
void Put(std::vector<WORD>& w, DWORD size, WORD fn) {
    w.push_back(static_cast<WORD>(size));
    w.push_back(static_cast<WORD>(size >> 16));
    w.push_back(fn);
}

// Adds a whole record and keeps maxRecord up to date. One parameter gives size 4, two give 5. Code
// that writes to records directly has to update maxRecord itself, as MetaRecordStretchDib does.
void Append(MetafileRecorder& m, WORD fn, const std::vector<WORD>& params) {
    DWORD size = static_cast<DWORD>(3 + params.size());
    Put(m.records, size, fn);
    m.records.insert(m.records.end(), params.begin(), params.end());
    m.maxRecord = std::max(m.maxRecord, size);
}

// Records are little-endian words, as this machine keeps them: bytes are
// copied in whole, an odd last byte with a zero high half.
static_assert(std::endian::native == std::endian::little);
// Five bytes become three words: two copied whole and a last one holding the fifth byte in its low
// half. Because of that padding, data split over two calls stays contiguous only if the first part
// has an even length.
void PushBytes(std::vector<WORD>& w, const void* data, size_t n) {
    if (!n) return;
    const auto* p = static_cast<const BYTE*>(data);
    // Word-aligned data can be read as words and appended in one go; data at an odd address goes
    // through memcpy instead, since a WORD must not be read through a misaligned pointer.
    if (reinterpret_cast<uintptr_t>(p) % alignof(WORD) == 0) {
        const auto* words = reinterpret_cast<const WORD*>(p);
        w.insert(w.end(), words, words + n / 2);
    } else {
        const size_t at = w.size();
        w.resize(at + n / 2);
        std::memcpy(w.data() + at, p, n / 2 * 2);
    }
    if (n % 2) w.push_back(p[n - 1]);
}

void PushDword(std::vector<WORD>& w, DWORD v) {
    w.push_back(static_cast<WORD>(v));
    w.push_back(static_cast<WORD>(v >> 16));
}

// Takes the lowest free slot, exactly as Store does at playback; the slot number is not in the
// create record, so both sides have to arrive at it alone. With slots 0, 1 and 2 in use and 1
// freed, the next object gets 1 on both sides. The vector never shrinks, so its size is the
// highest number of slots needed at once.
int TakeSlot(MetafileRecorder& m, HGDIOBJ object) {
    for (size_t i = 0; i < m.slots.size(); ++i)
        if (!m.slots[i]) {
            m.slots[i] = object;
            return static_cast<int>(i);
        }
    m.slots.push_back(object);
    return static_cast<int>(m.slots.size() - 1);
}

// The record that makes the object at playback.
bool RecordCreate(MetafileRecorder& m, HGDIOBJ object) {
    std::vector<WORD> p;
    if (GdiPen* pen = FindPen(object)) {
        // The zero is the unused y half of the pen's width point; playback skips it and reads the
        // colour from words 3 and 4.
        p = {static_cast<WORD>(pen->style), static_cast<WORD>(pen->width), 0};
        PushDword(p, pen->color);
        Append(m, META_CREATEPENINDIRECT, p);
        return true;
    }
    if (GdiBrush* b = FindBrush(object)) {
        if (b->pattern) {
            // The pattern as a DIB: monochrome ones keep their meaning by style.
            const Surface& s = *b->pattern;
            bool mono = s.mono;
            BITMAPINFOHEADER h{sizeof h, s.width, s.height, 1, static_cast<WORD>(mono ? 1 : 24), BI_RGB, 0, 0, 0, 0, 0};
            size_t stride = DibStride(s.width, h.biBitCount);
            // Zero-filled, so the padding at the end of rows and the clear bits of a monochrome
            // pattern need no writing.
            std::vector<BYTE> dib(sizeof h + (mono ? 8 : 0) + stride * s.height);
            std::memcpy(dib.data(), &h, sizeof h);
            BYTE* bits = dib.data() + sizeof h;
            if (mono) {
                // The two colour table entries of a monochrome DIB: index 0 is black, index 1
                // white.
                const BYTE table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
                std::memcpy(bits, table, 8);
                bits += 8;
            }
            for (int y = 0; y < s.height; ++y) {
                // DIB rows run bottom up when the height is positive, so the top row of the
                // surface lands last in the buffer.
                BYTE* row = bits + stride * (s.height - 1 - y);
                for (int x = 0; x < s.width; ++x) {
                    uint32_t px = s.At(x, y);
                    if (mono) {
                        // The leftmost pixel is the highest bit of its byte: x = 10 sets bit 0x20
                        // in byte 1.
                        if (px) row[x >> 3] |= 0x80 >> (x & 7);
                    } else {
                        row[3 * x] = px & 0xFF, row[3 * x + 1] = (px >> 8) & 0xFF, row[3 * x + 2] = (px >> 16) & 0xFF;
                    }
                }
            }
            // The style tells playback which kind of brush to build: BS_PATTERN gives a monochrome
            // bitmap brush that follows the DC's text and background colours, BS_DIBPATTERN one
            // with the colours stored here.
            p = {static_cast<WORD>(mono ? BS_PATTERN : BS_DIBPATTERN), static_cast<WORD>(DIB_RGB_COLORS)};
            PushBytes(p, dib.data(), dib.size());
            Append(m, META_DIBCREATEPATTERNBRUSH, p);
            return true;
        }
        p = {static_cast<WORD>(b->style)};
        // A system colour is resolved now, so the metafile keeps the colour in force when the
        // brush was recorded, not the one at playback.
        PushDword(p, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color);
        p.push_back(static_cast<WORD>(b->hatch));
        Append(m, META_CREATEBRUSHINDIRECT, p);
        return true;
    }
    if (GdiFont* f = FindFont(object)) {
        const LOGFONTA& lf = f->lf;
        p = {static_cast<WORD>(lf.lfHeight), static_cast<WORD>(lf.lfWidth), static_cast<WORD>(lf.lfEscapement),
             static_cast<WORD>(lf.lfOrientation), static_cast<WORD>(lf.lfWeight)};
        // The eight one-byte members from lfItalic on and the face name lie next to each other in
        // LOGFONTA, so a single copy takes them all. With the five words before them the record
        // has 25 parameter words.
        PushBytes(p, &lf.lfItalic, 8 + LF_FACESIZE);
        Append(m, META_CREATEFONTINDIRECT, p);
        return true;
    }
    if (GdiPalette* pal = FindPalette(object)) {
        // The head of a LOGPALETTE, version and entry count; the four-byte entries follow
        // unchanged.
        p = {0x300, static_cast<WORD>(pal->entries.size())};
        PushBytes(p, pal->entries.data(), pal->entries.size() * sizeof(PALETTEENTRY));
        Append(m, META_CREATEPALETTE, p);
        return true;
    }
    return false;
}

// Finds the object's slot, or records its creation on first use and takes one. An object selected
// many times is thus created once. Returns -1, with nothing recorded, for a kind that RecordCreate
// can't describe.
int SlotOf(MetafileRecorder& m, HGDIOBJ object) {
    for (size_t i = 0; i < m.slots.size(); ++i)
        if (m.slots[i] == object) return static_cast<int>(i);
    if (!RecordCreate(m, object)) return -1;
    return TakeSlot(m, object);
}

// Joins header, records and end record into the final bytes. The type is 1 for memory and 2 for
// disk. The recorder itself is left unchanged.
std::vector<BYTE> Finish(MetafileRecorder& m, WORD type) {
    std::vector<WORD> end;
    Put(end, 3, META_EOF);
    // The header states the whole size in words: 9 for itself, the records, and 3 for the end
    // record. A metafile with a single four-word record comes to 16.
    const size_t words = sizeof(METAHEADER) / 2 + m.records.size() + end.size();
    METAHEADER h{type, 9, 0x0300, static_cast<DWORD>(words), static_cast<WORD>(m.slots.size()),
                 std::max<DWORD>(m.maxRecord, 3), 0};
    std::vector<BYTE> bytes;
    bytes.reserve(words * 2);
    const auto* head = reinterpret_cast<const BYTE*>(&h);
    const auto* records = reinterpret_cast<const BYTE*>(m.records.data());
    const auto* tail = reinterpret_cast<const BYTE*>(end.data());
    bytes.insert(bytes.end(), head, head + sizeof h);
    bytes.insert(bytes.end(), records, records + m.records.size() * 2);
    bytes.insert(bytes.end(), tail, tail + end.size() * 2);
    return bytes;
}

}  // namespace

// Joins the shared set so that MetaForgetObject can reach this recorder.
MetafileRecorder::MetafileRecorder() {
    std::lock_guard<std::mutex> lock(RecordersMutex());
    Recorders().insert(this);
}

// Leaves the set before the members are destroyed; otherwise MetaForgetObject would walk a dead
// recorder.
MetafileRecorder::~MetafileRecorder() {
    std::lock_guard<std::mutex> lock(RecordersMutex());
    Recorders().erase(this);
}

// Stores the parameters last to first, the order in which PlayMetaFileRecord reads them. For
// META_LINETO, {10, 20} is stored as 20, 10 and played as x = 10, y = 20. Values are cut to 16
// bits; -5 becomes 0xFFFB and Params::S turns it back into -5.
void MetaRecord(GdiDc& dc, WORD function, std::initializer_list<int> params) {
    std::vector<WORD> p;
    for (auto it = std::rbegin(params); it != std::rend(params); ++it) p.push_back(static_cast<WORD>(*it));
    Append(*dc.meta, function, p);
}

// Colours need all 32 bits and take two words, low half first; a mode fits in one. The size of the
// record follows from the function, so a new colour function has to be added to this test.
void MetaRecordColorOrMode(GdiDc& dc, WORD function, DWORD value) {
    std::vector<WORD> p;
    if (function == META_SETTEXTCOLOR || function == META_SETBKCOLOR)
        PushDword(p, value);
    else
        p.push_back(static_cast<WORD>(value));
    Append(*dc.meta, function, p);
}

// Points keep their natural order, x before y, unlike the reversed parameters of MetaRecord;
// PointsAt reads them the same way.
void MetaRecordPoints(GdiDc& dc, WORD function, const POINT* points, int count) {
    std::vector<WORD> p{static_cast<WORD>(count)};
    for (int i = 0; i < count; ++i) p.insert(p.end(), {static_cast<WORD>(points[i].x), static_cast<WORD>(points[i].y)});
    Append(*dc.meta, function, p);
}

// Layout: the number of polygons, then all the counts, then all the points in one run. Two
// polygons of 3 and 4 points take 1 + 2 + 14 = 17 words.
void MetaRecordPolyPolygon(GdiDc& dc, const POINT* points, const INT* counts, int polygons) {
    std::vector<WORD> p{static_cast<WORD>(polygons)};
    int total = 0;
    for (int i = 0; i < polygons; ++i) p.push_back(static_cast<WORD>(counts[i])), total += counts[i];
    for (int i = 0; i < total; ++i) p.insert(p.end(), {static_cast<WORD>(points[i].x), static_cast<WORD>(points[i].y)});
    Append(*dc.meta, META_POLYPOLYGON, p);
}

void MetaRecordBlit(GdiDc& dc, DWORD rop, int x, int y, int width, int height, const Surface* source, int,
                    int) {
    std::vector<WORD> p;
    PushDword(p, rop);
    // Without a source only the destination and the raster operation matter, which is what
    // META_PATBLT holds.
    if (!source) {
        p.insert(p.end(), {static_cast<WORD>(height), static_cast<WORD>(width), static_cast<WORD>(y), static_cast<WORD>(x)});
        Append(*dc.meta, META_PATBLT, p);
        return;
    }
    // The whole source surface is stored as a 24-bit bottom-up DIB, whatever its own format, so
    // playback doesn't depend on the surface still existing.
    BITMAPINFOHEADER h{sizeof h, source->width, source->height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    size_t stride = DibStride(source->width, 24);
    std::vector<BYTE> dib(sizeof h + stride * source->height);
    std::memcpy(dib.data(), &h, sizeof h);
    for (int r = 0; r < source->height; ++r) {
        BYTE* row = dib.data() + sizeof h + stride * (source->height - 1 - r);
        for (int c = 0; c < source->width; ++c) {
            uint32_t px = source->At(c, r);
            // DIB pixels are stored blue, green, red, which is the low to high byte order of the
            // surface pixel.
            row[3 * c] = px & 0xFF, row[3 * c + 1] = (px >> 8) & 0xFF, row[3 * c + 2] = (px >> 16) & 0xFF;
        }
    }
    // Source height, width, y and x, then the destination in the same order. The source origin is
    // 0, 0 since the record holds the full surface.
    p.insert(p.end(), {static_cast<WORD>(source->height), static_cast<WORD>(source->width), 0, 0,
                       static_cast<WORD>(height), static_cast<WORD>(width), static_cast<WORD>(y), static_cast<WORD>(x)});
    PushBytes(p, dib.data(), dib.size());
    Append(*dc.meta, META_DIBSTRETCHBLT, p);
}

// Writes the record straight into the recorder, with no temporary copy of the image in the usual
// case. Append is bypassed, so the size has to be worked out beforehand and maxRecord updated at
// the end. If the DIB can't be read, nothing is recorded.
void MetaRecordStretchDib(GdiDc& dc, int x, int y, int width, int height, int xs, int ys, int sw, int sh,
                          const BITMAPINFO* info, const void* bits, UINT usage, DWORD rop) {
    DibView v;
    if (!DibFromInfo(info, bits, usage, &v)) return;
    size_t infoSize = DibInfoSize(info->bmiHeader, usage);
    std::vector<WORD> p;
    PushDword(p, rop);
    p.insert(p.end(), {static_cast<WORD>(usage), static_cast<WORD>(sh), static_cast<WORD>(sw), static_cast<WORD>(ys),
                       static_cast<WORD>(xs), static_cast<WORD>(height), static_cast<WORD>(width), static_cast<WORD>(y),
                       static_cast<WORD>(x)});
    // The header and colours, then the rows, straight into the metafile.
    MetafileRecorder& m = *dc.meta;
    // Must equal what the PushBytes calls below add, or the next record would be looked for in the
    // wrong place. With 40 bytes of header and 15 of rows this gives 28 words: 20 for the header
    // and 8 for the padded rows.
    const size_t dibWords = (infoSize + v.bitsSize + 1) / 2;
    const DWORD size = static_cast<DWORD>(3 + p.size() + dibWords);
    const size_t need = m.records.size() + size;
    // Capacity at least doubles when it grows; reserving just what is needed would copy all
    // earlier records again for each new image.
    if (m.records.capacity() < need) m.records.reserve(std::max(need, 2 * m.records.capacity()));
    Put(m.records, size, META_STRETCHDIB);
    m.records.insert(m.records.end(), p.begin(), p.end());
    if (infoSize % 2 == 0) {
        PushBytes(m.records, info, infoSize);
        PushBytes(m.records, v.bits, v.bitsSize);
    } else {
        // After an odd header size PushBytes would put a padding byte between colours and rows and
        // shift the image, so the two are joined first and padded only at the end.
        std::vector<BYTE> dib(reinterpret_cast<const BYTE*>(info), reinterpret_cast<const BYTE*>(info) + infoSize);
        dib.insert(dib.end(), v.bits, v.bits + v.bitsSize);
        PushBytes(m.records, dib.data(), dib.size());
    }
    m.maxRecord = std::max(m.maxRecord, size);
}

// Plain text takes the shorter META_TEXTOUT, where the string comes before y and x. Anything with
// options, a rectangle or spacing takes META_EXTTEXTOUT, with its fixed words first and the string
// after them.
void MetaRecordText(GdiDc& dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    std::vector<WORD> p;
    if (!dx && !options && !rect) {
        p.push_back(static_cast<WORD>(count));
        PushBytes(p, text, count);
        p.insert(p.end(), {static_cast<WORD>(y), static_cast<WORD>(x)});
        Append(*dc.meta, META_TEXTOUT, p);
        return;
    }
    p = {static_cast<WORD>(y), static_cast<WORD>(x), static_cast<WORD>(count), static_cast<WORD>(options)};
    // The rectangle is written only when one of these flags is set, because playback decides from
    // the flags alone whether four words of rectangle come before the string.
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED)))
        p.insert(p.end(), {static_cast<WORD>(rect->left), static_cast<WORD>(rect->top), static_cast<WORD>(rect->right),
                           static_cast<WORD>(rect->bottom)});
    PushBytes(p, text, count);
    if (dx)
        for (UINT i = 0; i < count; ++i) p.push_back(static_cast<WORD>(dx[i]));
    Append(*dc.meta, META_EXTTEXTOUT, p);
}

// Creates the object in the metafile if needed, records the selection and returns the previous
// object of the same kind, as SelectObject does. Only pens, brushes and fonts are taken; other
// objects fail with ERROR_INVALID_HANDLE.
HGDIOBJ MetaSelectObject(HDC, GdiDc& dc, HGDIOBJ object) {
    int which = FindPen(object) ? 0 : FindBrush(object) ? 1 : FindFont(object) ? 2 : -1;
    if (which < 0) return SetLastError(ERROR_INVALID_HANDLE), 0;
    int slot = SlotOf(*dc.meta, object);
    if (slot < 0) return 0;
    Append(*dc.meta, META_SELECTOBJECT, {static_cast<WORD>(slot)});
    HGDIOBJ old = dc.meta->selected[which];
    dc.meta->selected[which] = object;
    // A pointer to the DcState member for this kind, so that the lines below serve pen, brush and
    // font alike.
    HGDIOBJ DcState::*field = which == 0 ? &DcState::pen : which == 1 ? &DcState::brush : &DcState::font;
    // No object of this kind is noted in the recorder, as before the first selection, so the
    // previous one is taken from the DC state.
    if (!old) old = dc.st.*field;
    dc.st.*field = object;
    return old;
}

// Palettes have their own record type and are not tracked in selected; the previous one comes from
// the DC state.
HPALETTE MetaSelectPalette(GdiDc& dc, HPALETTE palette) {
    int slot = SlotOf(*dc.meta, palette);
    if (slot < 0) return 0;
    Append(*dc.meta, META_SELECTPALETTE, {static_cast<WORD>(slot)});
    HPALETTE old = dc.st.palette;
    dc.st.palette = palette;
    return old;
}

void MetaRecordRealizePalette(GdiDc& dc) { Append(*dc.meta, META_REALIZEPALETTE, {}); }

// Strikes a deleted object from each open recorder. The delete record frees the slot at playback
// just as it is freed here, which keeps both sides in step. If the slot kept the handle and its
// value later came back for a new object, SlotOf would take the old object for the new one.
void MetaForgetObject(HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(RecordersMutex());
    for (MetafileRecorder* m : Recorders())
        for (size_t i = 0; i < m->slots.size(); ++i)
            if (m->slots[i] == object) {
                Append(*m, META_DELETEOBJECT, {static_cast<WORD>(i)});
                m->slots[i] = 0;
                for (HGDIOBJ& s : m->selected)
                    if (s == object) s = 0;
            }
}

bool MetafileExists(HMETAFILE mf) { return Metafiles().Contains(mf); }

// Starts an empty recording. A null or empty file name means a metafile in memory only. The DC
// keeps the recorder alive until CloseMetaFile removes it.
HDC CreateMetaFileA(LPCSTR fileName) {
    GdiDc dc;
    dc.kind = DcKind::Metafile;
    dc.technology = DT_METAFILE;
    dc.meta = std::make_shared<MetafileRecorder>();
    if (fileName) dc.meta->fileName = fileName;
    SelectDefaultObjects(dc);
    return AddDc(std::move(dc));
}

namespace {

// Stops at the first step that fails, so Commit is reached only after all bytes were written.
bool WriteMetafileFile(const std::string& name, const std::vector<BYTE>& bytes) {
    ReplacingFile f;
    return f.Open(name.c_str()) && f.Write(bytes.data(), bytes.size()) && f.Commit();
}

}  // namespace

// Ends the recording and consumes the DC, even when writing the file then fails and 0 is returned.
HMETAFILE CloseMetaFile(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc || !dc->meta) return SetLastError(ERROR_INVALID_HANDLE), 0;
    // Holds the recorder on its own: dc must not be used after RemoveDc, but the records are still
    // needed.
    std::shared_ptr<MetafileRecorder> m = dc->meta;
    RemoveDc(hdc);
    std::vector<BYTE> bytes = Finish(*m, m->fileName.empty() ? 1 : 2);
    if (!m->fileName.empty() && !WriteMetafileFile(m->fileName, bytes)) return 0;
    return Metafiles().Add(GdiMetafile{std::move(bytes)});
}

BOOL DeleteMetaFile(HMETAFILE mf) {
    if (!Metafiles().Remove(mf)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    return TRUE;
}

// With null bits this only reports the size, so callers can ask first and allocate. A buffer that
// is too small gets nothing, not a part.
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, LPVOID bits) {
    GdiMetafile* m = Metafiles().Find(mf);
    if (!m) return SetLastError(ERROR_INVALID_HANDLE), 0;
    UINT n = static_cast<UINT>(m->bytes.size());
    if (!bits) return n;
    if (size < n) return SetLastError(ERROR_INSUFFICIENT_BUFFER), 0;
    std::memcpy(bits, m->bytes.data(), n);
    return n;
}

namespace {

// The length of a well-formed metafile at the start of the bytes: a header and
// records that each fit, up to and including the end record; 0 when damaged.
size_t CheckedLength(const BYTE* bytes, size_t size) {
    // The smallest metafile is an 18-byte header and a 6-byte end record, 24 bytes in all.
    if (!bytes || size < sizeof(METAHEADER) + 6) return 0;
    METAHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    if ((h.mtType != 1 && h.mtType != 2) || h.mtHeaderSize != 9 || (h.mtVersion != 0x0300 && h.mtVersion != 0x0100))
        return 0;
    size_t at = sizeof h;
    while (at + 6 <= size) {
        DWORD words;
        WORD fn;
        std::memcpy(&words, bytes + at, 4);
        std::memcpy(&fn, bytes + at + 4, 2);
        // A size below 3 can't cover the record's own head, and 0 would keep the loop in place
        // forever. Comparing with half of the bytes left, rather than doubling words, keeps a huge
        // size from overflowing.
        if (words < 3 || words > (size - at) / 2) return 0;
        at += static_cast<size_t>(words) * 2;
        // Bytes after the end record are not counted, so the caller drops them.
        if (fn == META_EOF) return at;
    }
    return 0;
}

}  // namespace

// Takes a copy of the bytes, so the caller keeps its buffer. Damaged input fails with
// ERROR_INVALID_DATA and makes no handle.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bytes) {
    size_t n = CheckedLength(bytes, size);
    if (!n) return SetLastError(ERROR_INVALID_DATA), 0;
    GdiMetafile m;
    m.bytes.assign(bytes, bytes + n);
    // Kept as a memory metafile whose size states what it holds.
    METAHEADER h;
    std::memcpy(&h, m.bytes.data(), sizeof h);
    h.mtType = 1;
    h.mtSize = static_cast<DWORD>(n / 2);
    std::memcpy(m.bytes.data(), &h, sizeof h);
    return Metafiles().Add(std::move(m));
}

// Reads the whole file and leaves all checking to SetMetaFileBitsEx. An empty file, or one cut off
// by a read error before its end record, is rejected there.
HMETAFILE GetMetaFileA(LPCSTR fileName) {
    HANDLE f = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (f == INVALID_HANDLE_VALUE) return 0;
    std::vector<BYTE> bytes;
    BYTE buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) {
        bytes.insert(bytes.end(), buf, buf + got);
        // Stops soon after 1 GiB, which also keeps the size within the UINT passed on below.
        if (bytes.size() > (size_t{1} << 30)) break;
    }
    CloseHandle(f);
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}

HMETAFILE CopyMetaFileA(HMETAFILE mf, LPCSTR fileName) {
    GdiMetafile* m = Metafiles().Find(mf);
    if (!m) return SetLastError(ERROR_INVALID_HANDLE), 0;
    // A copy of its own, so the new handle doesn't depend on the old one.
    std::vector<BYTE> bytes = m->bytes;
    if (fileName) {
        // The low byte of mtType in the header: 2 marks a disk metafile. The high byte is already
        // zero, as the type is 1 or 2.
        bytes[0] = 2;
        if (!WriteMetafileFile(fileName, bytes)) return 0;
    }
    return Metafiles().Add(GdiMetafile{std::move(bytes)});
}

// Playback.

namespace {

// Reads a record's parameters by word index. S, W and D don't check the index, so the count has to
// be tested first, by Needed or in the case itself. S extends the sign for coordinates, W is for
// counts, modes and slots, and D joins two words, low half first.
struct Params {
    const METARECORD* r;
    size_t count;  // WORD parameters present
    int S(size_t i) const { return static_cast<SHORT>(r->rdParm[i]); }
    WORD W(size_t i) const { return r->rdParm[i]; }
    DWORD D(size_t i) const { return r->rdParm[i] | (static_cast<DWORD>(r->rdParm[i + 1]) << 16); }
    const BYTE* Bytes(size_t i) const { return reinterpret_cast<const BYTE*>(r->rdParm + i); }
    // Bytes left from word i to the end of the record; 0 when i lies past the end, so the
    // subtraction can't wrap.
    size_t BytesFrom(size_t i) const { return i <= count ? (count - i) * 2 : 0; }
};

// Takes over the object and puts it in the lowest free slot, matching TakeSlot.
void Store(HANDLETABLE* table, UINT count, HGDIOBJ object) {
    for (UINT i = 0; i < count; ++i)
        if (!table->objectHandle[i]) {
            table->objectHandle[i] = object;
            return;
        }
    DeleteObject(object);  // no free slot: the record asked for more objects than the header said
}

// An index beyond the table gives 0, the same as an empty slot, so callers need a single test.
HGDIOBJ Slot(HANDLETABLE* table, UINT count, WORD i) { return i < count ? table->objectHandle[i] : 0; }

// Reads n points as x, y pairs; the caller has checked that 2 * n words follow at.
std::vector<POINT> PointsAt(const Params& p, size_t at, size_t n) {
    std::vector<POINT> pts(n);
    for (size_t i = 0; i < n; ++i) pts[i] = POINT{p.S(at + 2 * i), p.S(at + 2 * i + 1)};
    return pts;
}

// Each record's minimum WORD parameter count.
size_t Needed(WORD fn) {
    // Records of variable length list only their fixed words here. META_POLYGON needs 1 for its
    // count, and its case then checks the points that the count promises.
    switch (fn) {
        case META_SAVEDC: case META_REALIZEPALETTE: return 0;
        case META_SETBKMODE: case META_SETMAPMODE: case META_SETROP2: case META_SETPOLYFILLMODE:
        case META_SETSTRETCHBLTMODE: case META_SETTEXTCHAREXTRA: case META_RESTOREDC: case META_SELECTOBJECT:
        case META_DELETEOBJECT: case META_SETTEXTALIGN: case META_SELECTPALETTE: case META_SELECTCLIPREGION:
        case META_POLYLINE: case META_POLYGON: case META_POLYPOLYGON: case META_TEXTOUT:
            return 1;
        case META_SETBKCOLOR: case META_SETTEXTCOLOR: case META_SETTEXTJUSTIFICATION: case META_SETWINDOWORG:
        case META_SETWINDOWEXT: case META_SETVIEWPORTORG: case META_SETVIEWPORTEXT: case META_OFFSETWINDOWORG:
        case META_OFFSETVIEWPORTORG: case META_LINETO: case META_MOVETO: case META_OFFSETCLIPRGN:
        case META_DIBCREATEPATTERNBRUSH: case META_CREATEPALETTE:
            return 2;
        case META_SCALEWINDOWEXT: case META_SCALEVIEWPORTEXT: case META_EXCLUDECLIPRECT: case META_INTERSECTCLIPRECT:
        case META_ELLIPSE: case META_RECTANGLE: case META_SETPIXEL: case META_EXTTEXTOUT: case META_CREATEBRUSHINDIRECT:
            return 4;
        case META_CREATEPENINDIRECT: return 5;
        case META_ROUNDRECT: case META_PATBLT: return 6;
        case META_ARC: case META_PIE: case META_CHORD: return 8;
        case META_DIBSTRETCHBLT: return 10;
        case META_STRETCHDIB: return 11;
        case META_CREATEFONTINDIRECT: return 9;
    }
    // Functions not listed pass with any size; they are either ignored or, like META_EOF and
    // META_CREATEREGION, read no parameters.
    return 0;
}

}  // namespace

// Plays one record on the DC, using table for the objects that records create, select and delete.
// The memory behind record must really hold rdSize words; only the parameters are checked against
// that size. Coordinates are read from the highest index down, since they were stored in reverse.
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, const METARECORD* record, UINT count) {
    if (!FindDc(hdc) || !record || record->rdSize < 3) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    Params p{record, static_cast<size_t>(record->rdSize) - 3};
    WORD fn = record->rdFunction;
    if (p.count < Needed(fn)) return SetLastError(ERROR_INVALID_DATA), FALSE;
    switch (fn) {
        case META_EOF: return TRUE;
        case META_SAVEDC: return SaveDC(hdc) != 0;
        case META_RESTOREDC: return RestoreDC(hdc, p.S(0));
        case META_REALIZEPALETTE: RealizePalette(hdc); return TRUE;
        case META_SETBKMODE: return SetBkMode(hdc, p.W(0)) != 0;
        case META_SETMAPMODE: return SetMapMode(hdc, p.W(0)) != 0;
        case META_SETROP2: return SetROP2(hdc, p.W(0)) != 0;
        case META_SETPOLYFILLMODE: return SetPolyFillMode(hdc, p.W(0)) != 0;
        case META_SETSTRETCHBLTMODE: return SetStretchBltMode(hdc, p.W(0)) != 0;
        case META_SETTEXTCHAREXTRA: SetTextCharacterExtra(hdc, p.S(0)); return TRUE;
        case META_SETTEXTALIGN: return SetTextAlign(hdc, p.W(0)) != static_cast<UINT>(GDI_ERROR);
        case META_SETBKCOLOR: return SetBkColor(hdc, p.D(0)) != CLR_INVALID;
        case META_SETTEXTCOLOR: return SetTextColor(hdc, p.D(0)) != CLR_INVALID;
        case META_SETTEXTJUSTIFICATION: return SetTextJustification(hdc, p.S(1), p.S(0));
        case META_SETWINDOWORG: return SetWindowOrgEx(hdc, p.S(1), p.S(0), nullptr);
        case META_SETWINDOWEXT: return SetWindowExtEx(hdc, p.S(1), p.S(0), nullptr);
        case META_SETVIEWPORTORG: return SetViewportOrgEx(hdc, p.S(1), p.S(0), nullptr);
        case META_SETVIEWPORTEXT: return SetViewportExtEx(hdc, p.S(1), p.S(0), nullptr);
        case META_OFFSETWINDOWORG: return OffsetWindowOrgEx(hdc, p.S(1), p.S(0), nullptr);
        case META_OFFSETVIEWPORTORG: return OffsetViewportOrgEx(hdc, p.S(1), p.S(0), nullptr);
        case META_SCALEWINDOWEXT: return ScaleWindowExtEx(hdc, p.S(3), p.S(2), p.S(1), p.S(0), nullptr);
        case META_SCALEVIEWPORTEXT: return ScaleViewportExtEx(hdc, p.S(3), p.S(2), p.S(1), p.S(0), nullptr);
        case META_LINETO: return LineTo(hdc, p.S(1), p.S(0));
        case META_MOVETO: return MoveToEx(hdc, p.S(1), p.S(0), nullptr);
        case META_OFFSETCLIPRGN: return OffsetClipRgn(hdc, p.S(1), p.S(0)) != ERROR;
        case META_EXCLUDECLIPRECT: return ExcludeClipRect(hdc, p.S(3), p.S(2), p.S(1), p.S(0)) != ERROR;
        case META_INTERSECTCLIPRECT: return IntersectClipRect(hdc, p.S(3), p.S(2), p.S(1), p.S(0)) != ERROR;
        case META_ELLIPSE: return Ellipse(hdc, p.S(3), p.S(2), p.S(1), p.S(0));
        case META_RECTANGLE: return Rectangle(hdc, p.S(3), p.S(2), p.S(1), p.S(0));
        case META_ROUNDRECT: return RoundRect(hdc, p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
        case META_SETPIXEL: return SetPixel(hdc, p.S(3), p.S(2), p.D(0)) != CLR_INVALID;
        case META_PATBLT: return PatBlt(hdc, p.S(5), p.S(4), p.S(3), p.S(2), p.D(0));
        case META_ARC: return Arc(hdc, p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
        case META_PIE: return Pie(hdc, p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
        case META_CHORD: return Chord(hdc, p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
        case META_POLYLINE:
        case META_POLYGON: {
            size_t n = p.W(0);
            // The count comes from the record, so it is checked against the words present before
            // any point is read.
            if (p.count < 1 + 2 * n) return SetLastError(ERROR_INVALID_DATA), FALSE;
            std::vector<POINT> pts = PointsAt(p, 1, n);
            return fn == META_POLYLINE ? Polyline(hdc, pts.data(), static_cast<int>(n))
                                       : Polygon(hdc, pts.data(), static_cast<int>(n));
        }
        case META_POLYPOLYGON: {
            size_t polys = p.W(0);
            // Checked in two steps: first that the counts themselves are there, then that the
            // points they add up to are.
            if (p.count < 1 + polys) return SetLastError(ERROR_INVALID_DATA), FALSE;
            std::vector<INT> counts(polys);
            size_t total = 0;
            for (size_t i = 0; i < polys; ++i) total += counts[i] = p.W(1 + i);
            if (p.count < 1 + polys + 2 * total) return SetLastError(ERROR_INVALID_DATA), FALSE;
            std::vector<POINT> pts = PointsAt(p, 1 + polys, total);
            return PolyPolygon(hdc, pts.data(), counts.data(), static_cast<int>(polys));
        }
        case META_TEXTOUT: {
            // The string fills whole words, and y and x come after it. For five characters words
            // is 3, so y is at index 4, x at 5, and six words are needed.
            size_t n = p.W(0), words = (n + 1) / 2;
            if (p.count < 1 + words + 2) return SetLastError(ERROR_INVALID_DATA), FALSE;
            return TextOutA(hdc, p.S(1 + words + 1), p.S(1 + words), reinterpret_cast<LPCSTR>(p.Bytes(1)),
                            static_cast<int>(n));
        }
        case META_EXTTEXTOUT: {
            int y = p.S(0), x = p.S(1);
            size_t n = p.W(2);
            UINT options = p.W(3);
            size_t at = 4;
            RECT rc{};
            bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
            if (hasRect) {
                if (p.count < at + 4) return SetLastError(ERROR_INVALID_DATA), FALSE;
                rc = RECT{p.S(4), p.S(5), p.S(6), p.S(7)};
                at += 4;
            }
            size_t words = (n + 1) / 2;
            if (p.count < at + words) return SetLastError(ERROR_INVALID_DATA), FALSE;
            std::vector<INT> dx;
            // Spacing is optional and only recognised by the record's length. Five characters
            // without a rectangle need 4 + 3 words, and 12 when the spacing is there; with fewer
            // the text is drawn with the font's own widths.
            if (p.count >= at + words + n)
                for (size_t i = 0; i < n; ++i) dx.push_back(p.S(at + words + i));
            return ExtTextOutA(hdc, x, y, options, hasRect ? &rc : nullptr, reinterpret_cast<LPCSTR>(p.Bytes(at)),
                               static_cast<UINT>(n), dx.empty() ? nullptr : dx.data());
        }
        case META_SELECTOBJECT: {
            // An empty or unknown slot makes the record fail and leaves the DC's current object
            // selected.
            HGDIOBJ o = Slot(table, count, p.W(0));
            return o && SelectObject(hdc, o) != 0;
        }
        case META_SELECTPALETTE: {
            HGDIOBJ o = Slot(table, count, p.W(0));
            return o && SelectPalette(hdc, o, FALSE) != 0;
        }
        case META_SELECTCLIPREGION: {
            HGDIOBJ o = Slot(table, count, p.W(0));
            return SelectClipRgn(hdc, o) != ERROR;
        }
        case META_DELETEOBJECT: {
            WORD i = p.W(0);
            if (i >= count || !table->objectHandle[i]) return FALSE;
            HGDIOBJ o = table->objectHandle[i];
            // An object still selected goes once the DC lets it go: select the stock one first.
            GdiDc* dc = FindDc(hdc);
            if (dc) {
                if (dc->st.pen == o) SelectObject(hdc, GetStockObject(BLACK_PEN));
                if (dc->st.brush == o) SelectObject(hdc, GetStockObject(WHITE_BRUSH));
                if (dc->st.font == o) SelectObject(hdc, GetStockObject(SYSTEM_FONT));
                if (dc->st.palette == o) SelectPalette(hdc, GetStockObject(DEFAULT_PALETTE), FALSE);
            }
            DeleteObject(o);
            // Frees the slot for the next create record, as MetaForgetObject did while recording.
            table->objectHandle[i] = 0;
            return TRUE;
        }
        case META_CREATEPENINDIRECT: {
            // Word 2, the y half of the width, is skipped.
            HPEN pen = CreatePen(p.W(0), p.S(1), p.D(3));
            if (pen) Store(table, count, pen);
            return pen != 0;
        }
        case META_CREATEBRUSHINDIRECT: {
            UINT style = p.W(0);
            // Styles other than BS_HATCHED start out as a solid brush; the hatch word counts for
            // BS_HATCHED only.
            HBRUSH b = style == BS_HATCHED ? CreateHatchBrush(p.W(3), p.D(1)) : CreateSolidBrush(p.D(1));
            // A hollow brush of its own, so that deleting it never touches the stock one.
            if (b && style == BS_NULL) FindBrush(b)->style = BS_NULL;
            if (b) Store(table, count, b);
            return b != 0;
        }
        case META_CREATEFONTINDIRECT: {
            LOGFONTA lf{};
            lf.lfHeight = p.S(0), lf.lfWidth = p.S(1), lf.lfEscapement = p.S(2), lf.lfOrientation = p.S(3),
            lf.lfWeight = p.S(4);
            // The face name may be cut short in the record: whatever is there is copied over the
            // zeroed LOGFONTA, at most 40 bytes, and the last character is set to zero so that the
            // name always ends.
            size_t bytes = std::min<size_t>(p.BytesFrom(5), 8 + LF_FACESIZE);
            std::memcpy(&lf.lfItalic, p.Bytes(5), bytes);
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            HFONT f = CreateFontIndirectA(&lf);
            if (f) Store(table, count, f);
            return f != 0;
        }
        case META_CREATEPALETTE: {
            size_t n = p.W(1);
            if (n == 0 || p.BytesFrom(2) < n * 4) return SetLastError(ERROR_INVALID_DATA), FALSE;
            std::vector<BYTE> lp(4 + n * 4);
            // The version is written afresh and not taken from the record; only the count and
            // entries come from there.
            WORD head[2] = {0x300, static_cast<WORD>(n)};
            std::memcpy(lp.data(), head, 4);
            std::memcpy(lp.data() + 4, p.Bytes(2), n * 4);
            HPALETTE pal = CreatePalette(reinterpret_cast<const LOGPALETTE*>(lp.data()));
            if (pal) Store(table, count, pal);
            return pal != 0;
        }
        case META_DIBCREATEPATTERNBRUSH: {
            DibView v;
            if (!DibFromPacked(p.Bytes(2), p.BytesFrom(2), DIB_RGB_COLORS, &v)) return SetLastError(ERROR_INVALID_DATA), FALSE;
            HBRUSH b = 0;
            if (p.W(0) == BS_PATTERN) {
                // A monochrome pattern keeps drawing in the text and background colours.
                HBITMAP bm = CreateBitmap(v.width, v.height, 1, 1, nullptr);
                if (GdiBitmap* g = FindBitmap(bm)) DecodeDibRows(v, nullptr, 0, v.height, *g->surface);
                b = CreatePatternBrush(bm);
                // The brush keeps its own copy of the pattern, so the bitmap can go at once.
                DeleteObject(bm);
            } else {
                // The DIB begins 10 bytes into the record, where its 32-bit header fields would be
                // misaligned; the copy starts at an aligned address.
                std::vector<BYTE> copy(p.Bytes(2), p.Bytes(2) + p.BytesFrom(2));
                b = CreateDIBPatternBrushPt(copy.data(), DIB_RGB_COLORS);
            }
            if (b) Store(table, count, b);
            return b != 0;
        }
        case META_DIBSTRETCHBLT:
        case META_STRETCHDIB: {
            DWORD rop = p.D(0);
            // META_STRETCHDIB has the usage word after the raster operation, so its sizes start
            // one word later. From there both layouts agree, with the DIB at at + 8.
            size_t at = fn == META_STRETCHDIB ? 3 : 2;
            UINT usage = fn == META_STRETCHDIB ? p.W(2) : DIB_RGB_COLORS;
            int sh = p.S(at), sw = p.S(at + 1), ys = p.S(at + 2), xs = p.S(at + 3);
            int h = p.S(at + 4), w = p.S(at + 5), y = p.S(at + 6), x = p.S(at + 7);
            DibView v;
            if (!DibFromPacked(p.Bytes(at + 8), p.BytesFrom(at + 8), usage, &v)) return SetLastError(ERROR_INVALID_DATA), FALSE;
            // Header and colours, everything before the rows, copied to an aligned address; the
            // rows are used where they are.
            std::vector<BYTE> info(p.Bytes(at + 8), v.bits);
            return StretchDIBits(hdc, x, y, w, h, xs, ys, sw, sh, v.bits, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                 usage, rop) != 0;
        }
        case META_CREATEREGION: {
            // Kept as an empty region so that the object slots stay in step.
            HRGN r = CreateRectRgn(0, 0, 0, 0);
            if (r) Store(table, count, r);
            return r != 0;
        }
    }
    return TRUE;  // records with nothing to do here
}

namespace {

// Calls proc for each record; before the objects the records made are
// deleted, the DC's state comes back when restore is given.
BOOL EnumRecords(HDC hdc, HMETAFILE mf, MFENUMPROC proc, LPARAM data, const DcState* restore, size_t depth) {
    GdiMetafile* m = Metafiles().Find(mf);
    if (!m || !FindDc(hdc)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    std::vector<BYTE> bytes = m->bytes;  // a record may delete the metafile
    METAHEADER h;
    std::memcpy(&h, bytes.data(), sizeof h);
    UINT objects = h.mtNoObjects;
    // At least one entry, so that table points to real memory even when the header names no
    // objects.
    std::vector<HGDIOBJ> handles(std::max<UINT>(objects, 1), 0);
    auto* table = reinterpret_cast<HANDLETABLE*>(handles.data());
    size_t at = sizeof h, end = bytes.size();
    BOOL result = TRUE;
    std::vector<DWORD> record;  // each record copied out aligned, with a spare WORD past its end
    while (at + 6 <= end) {
        DWORD size;
        WORD fn;
        std::memcpy(&size, bytes.data() + at, 4);
        std::memcpy(&fn, bytes.data() + at + 4, 2);
        // Stops at the end record without passing it to proc. A size that doesn't fit also ends
        // the walk, since the next record couldn't be found.
        if (size < 3 || size > (end - at) / 2 || fn == META_EOF) break;
        // size / 2 + 2 DWORDs hold at least size + 3 words: a five-word record gets room for
        // eight. The buffer is reused, so a record pointer is good only during its own call of
        // proc.
        record.assign(size / 2 + 2, 0);
        std::memcpy(record.data(), bytes.data() + at, static_cast<size_t>(size) * 2);
        auto* r = reinterpret_cast<METARECORD*>(record.data());
        if (!proc(hdc, table, r, static_cast<int>(objects), data)) {
            result = FALSE;
            break;
        }
        at += static_cast<size_t>(size) * 2;
    }
    // Looked up again, because proc may have deleted the DC.
    GdiDc* dc = FindDc(hdc);
    if (dc && restore) {
        // Drops states that the records saved and didn't restore: with 1 saved before and 3 now,
        // the last two go. The state has to come back before the objects are deleted below, so
        // that the DC no longer holds any of them.
        dc->saved.resize(std::min(dc->saved.size(), depth));
        dc->st = *restore;
    }
    for (HGDIOBJ o : handles) {
        if (!o) continue;
        // Without a restore, as with EnumMetaFile, the DC may still draw with an object from the
        // metafile, and that one is left alone.
        if (dc && (dc->st.pen == o || dc->st.brush == o || dc->st.font == o || dc->st.palette == o)) continue;
        DeleteObject(o);
    }
    return result;
}

}  // namespace

// Hands each record to proc, which may play it with PlayMetaFileRecord. Changes that proc makes to
// the DC stay after the call.
BOOL EnumMetaFile(HDC hdc, HMETAFILE mf, MFENUMPROC proc, LPARAM data) {
    if (!proc) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return EnumRecords(hdc, mf, proc, data, nullptr, 0);
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE mf) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    // The DC comes back as it was: its objects, modes, mapping and clip.
    DcState before = dc->st;
    return EnumRecords(
        hdc, mf,
        [](HDC d, HANDLETABLE* t, METARECORD* r, int n, LPARAM) -> int {
            // The result is ignored on purpose: a record that fails is skipped and the rest of the
            // picture is still drawn.
            PlayMetaFileRecord(d, t, r, static_cast<UINT>(n));
            return 1;
        },
        0, &before, dc->saved.size());
}

WORD PlaceableChecksum(const PlaceableMetafileHeader& header) {
    BYTE bytes[sizeof header];
    std::memcpy(bytes, &header, sizeof header);
    WORD sum = 0;
    // XOR of the ten words in the first 20 bytes. The checksum itself lies right after them and
    // takes no part, so the same function serves to make it and to check it.
    for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<WORD>(bytes[i] | bytes[i + 1] << 8);
    return sum;
}

PlaceableMetafileHeader MakePlaceableHeader(SHORT left, SHORT top, SHORT right, SHORT bottom, WORD unitsPerInch) {
    PlaceableMetafileHeader h{kPlaceableKey, 0, left, top, right, bottom, unitsPerInch, 0, 0};
    // Has to come last, as the sum covers the fields set above.
    h.checksum = PlaceableChecksum(h);
    return h;
}

// Accepts the header only if both key and checksum match. The bytes may lie at any address, as
// they are copied first. On failure out is left untouched; a null out just tests for the header.
bool ReadPlaceableHeader(const BYTE* bytes, size_t size, PlaceableMetafileHeader* out) {
    if (!bytes || size < sizeof(PlaceableMetafileHeader)) return false;
    PlaceableMetafileHeader h;
    std::memcpy(&h, bytes, sizeof h);
    if (h.key != kPlaceableKey || h.checksum != PlaceableChecksum(h)) return false;
    if (out) *out = h;
    return true;
}
