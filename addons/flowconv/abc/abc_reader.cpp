// The ABC chart file read record by record: the framing (type byte, 16-bit
// or 32-bit length, payload), the table of record kinds with their lengths,
// and what each record puts into the chart. Every length is checked against
// the bytes left in the file before anything is allocated for it.
#include <algorithm>
#include <cstring>

#include "addons/flowconv/abc/abc_converter.h"
#include "platform/kernel/files.h"

// Rule 0 asks for exactly the given length, rule 1 for at least that length. Types from 256 up do
// not fit the file's type byte, so they cannot be read from a chart. The Unknown row must stay
// last, at index 37, where FindAbcRecordRow looks for it.
const AbcRecordRow kAbcRecordTable[38] = {
    {0, 24, 0, "FileHead"},        {1, 0, 1, "ChartAttr"},       {2, 128, 1, "ChartName"},
    {5, 0, 1, "Shape"},            {7, 4, 0, "Vertex"},          {0x23, 15, 0, "Palette"},
    {0x24, 139, 0, "Master"},      {0x26, 4, 0, "RecordLen26"},  {0x27, 18, 1, "MetaFile"},
    {0x29, 5, 0, "Connect"},       {0x2A, 14, 1, "DIB"},         {0x2B, 2, 0, "RecordLen2B"},
    {0x2D, 2, 0, "RecordLen2D"},   {0x2E, 10, 0, "FontInfo"},    {0x2F, 2, 0, "RecordLen2F"},
    {0x30, 644, 0, "Font"},        {0x31, 2, 0, "RecordLen31"},  {0x32, 108, 0, "TextBlock"},
    {0x33, 2, 0, "RecordLen33"},   {0x34, 12, 1, "FontMap"},     {0x35, 2, 0, "RecordLen35"},
    {0x36, 18, 1, "Text"},         {0x38, 0, 1, "Link"},         {0x39, 0, 1, "LaunchCmd"},
    {0x3A, 23, 0, "LineText"},     {0x3B, 70, 0, "Printer"},     {0x3C, 0, 1, "LaunchDir"},
    {0x41, 2, 0, "RecordLen41"},   {0x43, 2, 0, "FieldSep"},     {0x44, 2, 0, "FieldCount"},
    {0x45, 4, 0, "FieldHead"},     {0x46, 0, 1, "FieldValue"},   {0x48, 0, 1, "OLEData"},
    {256, 0, 0, "Last"},           {257, 0, 0, "BOF"},           {258, 0, 0, "EOF"},
    {259, 0, 1, "TooBig"},         {0x7FFF, 0, 1, "Unknown"},
};

const AbcRecordRow& FindAbcRecordRow(int type) {
    for (const AbcRecordRow& row : kAbcRecordTable)
        if (row.type == type) return row;
    // A type without a row gets one that accepts any length; DispatchAbcRecord then ignores it in
    // its default case.
    return kAbcRecordTable[37];
}

// --- the read-ahead file ------------------------------------------------------

bool ReadAheadFile::Open(const char* fileName) {
    Close();
    file_ = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file_, &high);
    // The size comes in two halves: high 1 and low 0 make 4294967296 bytes. Remaining measures
    // record lengths against it.
    fileSize_ = (static_cast<uint64_t>(high) << 32) | low;
    filePosition_ = 0;
    return true;
}

void ReadAheadFile::OpenMemory(const BYTE* data, size_t size) {
    Close();
    // A non-null memory_ is what marks a memory source. For null data it therefore points at the
    // object's own buffer with a size of 0, which reads as an empty file. Other data is not
    // copied, so the caller must keep it alive while reading goes on.
    memory_ = data ? data : buffer_;
    memorySize_ = data ? size : 0;
    memoryPosition_ = 0;
}

void ReadAheadFile::Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    memory_ = nullptr;
    memorySize_ = memoryPosition_ = 0;
    fileSize_ = filePosition_ = 0;
    // Without this, bytes read ahead from the old source would be delivered as the start of the
    // next one.
    next_ = unread_ = 0;
}

// Reads from the source past the read-ahead buffer and moves the source's position. It returns
// fewer bytes than asked for at the end of the source or on a read error, and callers see no
// difference between the two.
size_t ReadAheadFile::ReadSource(void* destination, size_t count) {
    if (count == 0) return 0;
    if (memory_) {
        const size_t n = std::min(count, memorySize_ - memoryPosition_);
        std::memcpy(destination, memory_ + memoryPosition_, n);
        memoryPosition_ += n;
        return n;
    }
    if (file_ == INVALID_HANDLE_VALUE) return 0;
    size_t total = 0;
    auto* out = static_cast<BYTE*>(destination);
    while (total < count) {
        // ReadFile takes a 32-bit count, so large requests go in pieces of at most 1 GB.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(count - total, 0x40000000));
        DWORD got = 0;
        if (!ReadFile(file_, out + total, want, &got, nullptr) || got == 0) break;
        total += got;
    }
    filePosition_ += total;
    return total;
}

size_t ReadAheadFile::Read(void* destination, size_t count) {
    if (count == 0) return 0;
    auto* out = static_cast<BYTE*>(destination);
    // What was read ahead comes first, or bytes would be delivered out of order. With 3 bytes
    // unread and 10 asked for, 3 come from here, the buffer is refilled, 7 more are copied and
    // next_ becomes 7.
    size_t delivered = std::min(count, unread_);
    std::memcpy(out, buffer_ + next_, delivered);
    next_ += delivered;
    unread_ -= delivered;
    if (delivered == count) return delivered;
    const size_t rest = count - delivered;
    // A rest as large as the buffer goes straight to the caller. The buffer is empty at this
    // point, so nothing in it is passed over.
    if (rest >= sizeof buffer_) return delivered + ReadSource(out + delivered, rest);
    next_ = 0;
    unread_ = ReadSource(buffer_, sizeof buffer_);
    const size_t more = std::min(rest, unread_);
    std::memcpy(out + delivered, buffer_, more);
    next_ = more;
    unread_ -= more;
    return delivered + more;
}

uint64_t ReadAheadFile::Remaining() const {
    // The source's position already lies past the bytes read ahead, so unread_ must be added back.
    // Without it, ReadAbcRecord would take whole records near the end of the file for cut ones.
    const uint64_t source = memory_ ? memorySize_ - memoryPosition_
                                    : (fileSize_ > filePosition_ ? fileSize_ - filePosition_ : 0);
    return source + unread_;
}

// --- records ------------------------------------------------------------------

AbcRect AbcRectAt(const BYTE* p) { return {AbcI16(p), AbcI16(p + 2), AbcI16(p + 4), AbcI16(p + 6)}; }

int ReadAbcRecord(AbcConverter& c) {
    // Ending is reported as success with the type kAbcEof, which stops the loop in
    // ConvertAbcRecords; the cut is kept apart in c.truncated.
    auto end = [&](bool cut) {
        c.recordType = kAbcEof;
        c.recordLength = 0;
        if (cut) c.truncated = true;
        return kFlowOk;
    };
    BYTE type = 0;
    // No further type byte is the normal end of a chart, so it is not marked as a cut.
    if (c.file.Read(&type, 1) != 1) return end(false);
    BYTE length[4] = {};
    const size_t width = (type == kAbcDib || type == kAbcOleData) ? 4 : 2;
    if (c.file.Read(length, width) != width) return end(true);
    const DWORD n = width == 4 ? AbcU32(length) : AbcU16(length);
    // A length past the end of the file is a cut record: nothing is
    // allocated for it and reading ends there.
    if (n > c.file.Remaining()) return end(true);
    // The buffer grows but does not shrink. After a short record it still holds bytes of an
    // earlier one, so readers must go by recordLength and not by the buffer's size.
    if (c.buffer.size() < n) c.buffer.resize(n);
    if (c.file.Read(c.buffer.data(), n) != n) return end(true);
    c.recordType = type;
    c.recordLength = n;
    return kFlowOk;
}

SHORT AbcLinePattern(int16_t pattern) {
    // Shifts by one and wraps at six: -1 gives 0, 0 gives 1, 4 gives 5 and 5 gives 0 again.
    int v = (pattern + 1) % 6;
    return static_cast<SHORT>(v);
}

SHORT AbcFillPattern(BYTE pattern) {
    static const SHORT kTable[32] = {0,  1,  2,  22, 14, 3,  23, 18, 19, 8, 16, 20, 9,  10, 11, 12,
                                     11, 17, 12, 14, 18, 15, 23, 4,  5,  17, 7, 6,  13, 4,  21, 24};
    // Patterns past the table wrap round, so 33 reads entry 1. AbcArrowStyle below gives 0 for its
    // own out-of-range values instead.
    return kTable[pattern % 32];
}

SHORT AbcArrowStyle(BYTE style) {
    static const SHORT kTable[16] = {0, 3, 16, 4, 24, 12, 14, 13, 27, 20, 17, 5, 39, 29, 30, 28};
    return style < 16 ? kTable[style] : 0;
}

namespace {

// Kinds 0 to 6 match the seven itemSettings. DrawAbcObjects uses the kind as an index unless it is
// -1, so a value outside that range must not get through.
LONG ItemKind(int16_t v) { return v >= 0 && v <= 6 ? v : -1; }

// The zero-terminated text at offset `at`, within the payload.
std::string TextAt(const BYTE* p, DWORD length, DWORD at) { return at < length ? AbcText(p + at, length - at) : std::string(); }

void SetMasterStyle(AbcObject* o, BYTE fillByte, DWORD fillColour, DWORD lineColour, int16_t linePattern,
                    int16_t lineWeight) {
    o->line.pattern = AbcLinePattern(linePattern);
    o->line.weight = lineWeight;
    o->line.colour = lineColour;
    // Bits are added to the mask, so marks set earlier stay.
    o->line.mask |= 0x07;
    o->fill.fillPattern = AbcFillPattern(fillByte);
    // The top byte is left out of the test. White with fill byte 1 gives a white foreground on 0;
    // white with another byte gives 0 on white; any other colour becomes the foreground on white.
    const bool white = (fillColour & 0xFFFFFF) == 0xFFFFFF;
    o->fill.fillForeground = white && fillByte != 1 ? 0 : fillColour;
    o->fill.fillBackground = white && fillByte == 1 ? 0 : 0xFFFFFF;
    o->fill.mask |= 0x07;
}

void SetLineStyle(AbcObject* o, DWORD colour, int16_t pattern, int16_t weight, BYTE begin, BYTE end) {
    o->line.colour = colour;
    o->line.pattern = AbcLinePattern(pattern);
    o->line.weight = weight;
    o->line.beginArrow = AbcArrowStyle(begin);
    o->line.endArrow = AbcArrowStyle(end);
    o->line.arrowSize = 3;
    o->line.mask |= 0x3F;
}

// The fixed offsets rely on the exact record lengths that DispatchAbcRecord checks first, 153
// bytes for version 2 and 202 for version 3. The new object becomes currentObject, to which the
// vertex, text, bitmap and link records that follow are attached.
void ReadShape(AbcConverter& c, const BYTE* p, DWORD length) {
    AbcChart& chart = c.chart;
    const bool v3 = chart.version == 3;
    c.currentObject = nullptr;
    // Cleared so that the first text block of this shape does not continue from a child of the
    // previous one.
    c.textTarget = nullptr;
    const int kind = v3 ? AbcI16(p) : p[0];
    const int32_t masterNumber = AbcI32(p + (v3 ? 127 : 118));
    const int16_t itemKind = AbcI16(p + (v3 ? 78 : 69));
    std::unique_ptr<AbcObject> object;
    if (kind == 0 && masterNumber == 1) {
        object = std::make_unique<AbcTextItem>();
        object->itemKind = ItemKind(itemKind);
    } else if (kind == 0) {
        // The lookup happens while reading, so a master must stand before its shapes in the file.
        // A version 2 shape without a known master becomes a text item; in version 3 it stays a
        // master shape, whose Draw then fails.
        AbcMaster* master = chart.MasterByNumber(masterNumber);
        if (!v3 && !master) {
            object = std::make_unique<AbcTextItem>();
        } else {
            object = std::make_unique<AbcMasterShape>();
            object->master = master;
            // This count is what makes BuildAbcMaster build the master at all.
            if (master) ++master->useCount;
            object->itemKind = ItemKind(itemKind);
            object->numberText = TextAt(p, length, v3 ? 107 : 98);
            object->number = p[v3 ? 124 : 115];
            if (v3)
                SetMasterStyle(object.get(), p[90], AbcU32(p + 86), AbcU32(p + 91), AbcI16(p + 95), AbcI16(p + 97));
            else
                SetMasterStyle(object.get(), p[81], AbcU32(p + 77), AbcU32(p + 82), AbcI16(p + 86), AbcI16(p + 88));
            if (v3 && p[103] != 0) {
                object->fill.shadowPattern = 1;
                object->fill.shadowForeground = AbcU32(p + 99);
                object->fill.mask |= 0x08 | 0x20;
            }
        }
    } else if (kind == 1) {
        auto line = std::make_unique<AbcLine>();
        if (v3) {
            line->lineKind = AbcI16(p + 128);
            line->beginId = AbcU16(p + 66);
            line->endId = AbcU16(p + 78);
            SetLineStyle(line.get(), AbcU32(p + 102), AbcI16(p + 106), AbcI16(p + 108), p[114], p[120]);
        } else {
            line->lineKind = AbcI16(p + 123);
            line->beginId = AbcU16(p + 61);
            line->endId = AbcU16(p + 73);
            SetLineStyle(line.get(), AbcU32(p + 95), AbcI16(p + 99), AbcI16(p + 101), p[107], p[113]);
            // A version 2 record carries the line's first point itself, and for kind 0 sometimes a
            // second one. In version 3 none is taken from this record, so points come from Vertex
            // records alone.
            line->AddVertex(AbcI16(p + 40), AbcI16(p + 42));
            if (line->lineKind == 0 && AbcI16(p + 89) == 2) line->AddVertex(AbcI16(p + 85), AbcI16(p + 87));
        }
        object = std::move(line);
    } else if (kind == 2) {
        object = std::make_unique<AbcPicture>();
        if (masterNumber == 1) object->itemKind = ItemKind(itemKind);
    } else if (kind == 64 && v3) {
        object = std::make_unique<AbcTextItem>();
    } else {
        object = std::make_unique<AbcObject>();
    }
    object->id = AbcU16(p + (v3 ? 58 : 53));
    // DrawAbcObjects sorts by this field, so it decides which shape is drawn over which.
    object->order = AbcU16(p + (v3 ? 18 : 21));
    chart.SetBounds(object.get(), AbcRectAt(p + (v3 ? 49 : 44)));
    if (v3) object->objectKind = static_cast<SHORT>(kind);
    c.currentObject = chart.AddObject(std::move(object));
}

// The first container of the target whose Text is still empty.
AbcTextContainer* OpenContainer(AbcObject* target) {
    if (!target) return nullptr;
    // Text is what closes a container. The block and font map must come before their Text record,
    // or they land in the next container. When every container has its text the result is null and
    // the callers drop the data.
    for (AbcTextContainer& t : target->text)
        if (!t.hasText) return &t;
    return nullptr;
}

}  // namespace

int CheckAbcFileHead(AbcConverter& c, const BYTE* payload, DWORD length) {
    if (length < 24 || std::memcmp(payload, "JFO\0", 4) != 0) return kFlowInvalidFile;
    if (payload[14] != 2 && payload[14] != 3) return kFlowInvalidVersion;
    // Shape and ChartAttr records are matched against this version, so the head must come before
    // them. The version word has it in the high byte: bytes 1 and 3 give 0x0301.
    c.chart.version = payload[14];
    c.chart.versionWord = static_cast<WORD>(payload[13] | (payload[14] << 8));
    return kFlowOk;
}

// Takes the record that ReadAbcRecord left in the buffer and puts it into the chart. Payloads that
// must outlive the next read are copied out. Nothing is drawn here, though a bitmap is written to
// its file at once.
int DispatchAbcRecord(AbcConverter& c) {
    const int type = c.recordType;
    const DWORD n = c.recordLength;
    if (type == kAbcEof || type == kAbcBof) return kFlowOk;
    const AbcRecordRow& row = FindAbcRecordRow(type);
    // A record of the wrong length is skipped as if it had succeeded, so one odd record does not
    // end the conversion. The cases below may read their fixed offsets because of this test.
    if ((row.rule == 0 && n != row.length) || (row.rule == 1 && n < row.length)) return kFlowOk;
    const BYTE* p = c.buffer.data();
    AbcChart& chart = c.chart;
    switch (type) {
        case kAbcFileHead:
            return CheckAbcFileHead(c, p, n);
        case kAbcChartAttr: {
            // Version and length must agree, since the offsets of paper and margins differ: 387
            // and 379 in version 3, 347 and 339 in version 2. Otherwise the chart keeps the values
            // it had.
            const bool v3 = chart.version == 3 && n == 1882;
            if (!v3 && !(chart.version == 2 && n == 1841)) break;
            // The settings lie 7 bytes apart, at offsets 22, 29 and so on up to 64.
            for (int k = 0; k < 7; ++k) chart.itemSettings[k] = p[22 + 7 * k];
            chart.tilingMode = p[3];
            chart.numberFont = AbcU16(p + 307);
            chart.numberColour = AbcU32(p + 309);
            if (v3) {
                chart.paperWidth = AbcU16(p + 387);
                chart.paperHeight = AbcU16(p + 389);
            } else {
                chart.paperWidth = AbcI16(p + 347);
                chart.paperHeight = AbcI16(p + 349);
            }
            const AbcRect m = AbcRectAt(p + (v3 ? 379 : 339));
            chart.marginLeft = m.left;
            chart.marginTop = m.top;
            chart.marginRight = m.right;
            chart.marginBottom = m.bottom;
            break;
        }
        case kAbcShape:
            if ((chart.version == 2 && n == 153) || (chart.version == 3 && n == 202)) ReadShape(c, p, n);
            break;
        case kAbcVertex:
            if (c.currentObject) c.currentObject->AddVertex(AbcI16(p), AbcI16(p + 2));
            break;
        case kAbcMaster: {
            // Cleared before the duplicate test: the first master of a number is kept, and the
            // metafile following a repeated one is dropped rather than replacing the first one's.
            c.currentMaster = nullptr;
            if (chart.MasterByNumber(AbcI32(p + 115))) break;
            auto master = std::make_unique<AbcMaster>();
            master->record.assign(p, p + n);
            const int16_t a = AbcI16(p + 85);
            // Maps -1 to 0 and -3 to 2; any other value becomes 1.
            master->alignment = a == -1 ? 0 : a == -3 ? 2 : 1;
            c.currentMaster = chart.AddMaster(std::move(master));
            break;
        }
        case kAbcMetaFile:
            if (c.currentMaster) FindMetafileInRecord(c.currentMaster, p, n);
            break;
        case kAbcDib:
            // The result is not passed on: a bitmap that cannot be stored costs that picture, not
            // the conversion.
            if (c.currentObject) c.currentObject->AttachData(p, n);
            break;
        case kAbcFont: {
            auto font = std::make_unique<AbcFont>();
            std::memcpy(font->logFont, p + 51, 50);
            chart.fonts.push_back(std::move(font));
            break;
        }
        case kAbcTextBlock: {
            if (!c.currentObject) break;
            // Moves on to the child after the current target, or back to the object itself when
            // there is none. The font map and Text records that follow go to this target.
            AbcObject* next = c.currentObject->NextChild(c.textTarget);
            c.textTarget = next ? next : c.currentObject;
            if (AbcTextContainer* t = OpenContainer(c.textTarget)) {
                t->textBlock.assign(p, p + n);
                t->hasBlock = true;
            }
            break;
        }
        case kAbcFontMap:
            if (AbcTextContainer* t = OpenContainer(c.textTarget)) {
                t->fontMap.assign(p, p + n);
                t->hasMap = true;
            }
            break;
        case kAbcText:
            if (AbcTextContainer* t = OpenContainer(c.textTarget)) {
                t->text.assign(p, p + n);
                t->hasText = true;
            }
            break;
        case kAbcLineText:
            if (c.currentObject) {
                // The label becomes a child of the current object, so a later TextBlock record can
                // choose it as its target. Its rectangle starts at offset 4.
                auto label = std::make_unique<AbcTextItem>();
                chart.SetBounds(label.get(), AbcRectAt(p + 4));
                c.currentObject->AddChild(std::move(label));
            }
            break;
        case kAbcLink:
        case kAbcLaunchCmd:
        case kAbcLaunchDir:
            if (c.currentObject) {
                // The bytes are kept as they stand, terminators included; AbcLinkFormula strips
                // those from a link.
                std::string text(reinterpret_cast<const char*>(p), n);
                (type == kAbcLink ? c.currentObject->link
                 : type == kAbcLaunchCmd ? c.currentObject->launchCommand
                                         : c.currentObject->launchFolder) = std::move(text);
            }
            break;
        default:
            break;
    }
    return kFlowOk;
}

int ConvertAbcRecords(AbcConverter& c) {
    uint32_t n = 0;  // 32 bits: a long chart counts on
    // The end of the file arrives as a record type, so ReadAbcRecord must set it before the loop
    // can stop. The chart is drawn only afterwards, when master use and objects are known in full.
    while (c.recordType != kAbcEof) {
        int r = c.Step("Record: " + std::to_string(n + 1));
        // The number of records is not known beforehand, so progress is measured against a fixed
        // 10000.
        if (r == kFlowOk) r = c.Report(static_cast<LONG>(n + 1), 10000, 1, 5);
        if (r == kFlowOk) r = ReadAbcRecord(c);
        if (r == kFlowOk) r = DispatchAbcRecord(c);
        if (r != kFlowOk) return r;
        ++n;
    }
    const int result = ConvertAbcChart(c);
    // A file cut inside a record keeps the drawing made of what came
    // before the cut, and says the file was damaged.
    return result == kFlowOk && c.truncated ? kFlowInvalidFile : result;
}

int ConvertAbcBytes(AbcConverter& c, const BYTE* data, size_t size) {
    // The data must stay valid until the conversion returns, as the reader goes on pointing into
    // it.
    c.file.OpenMemory(data, size);
    return ConvertAbcRecords(c);
}
