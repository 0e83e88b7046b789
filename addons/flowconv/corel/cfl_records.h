// The "Contents" stream of a CorelFLOW diagram: a 116-byte header with the
// page set-up, then object records up to an end record. Numbers are
// little-endian; coordinates and sizes are in 1/288 inch, y downward.
// Every record is read within the stream: its length, vertex count and
// text length are checked against the bytes left before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

constexpr size_t kCflHeaderSize = 116;
constexpr LONG kCflUnitsPerInch = 288;

enum CflKind : WORD {
    kCflBox = 0,
    kCflLine = 2,
    kCflText = 3,
    kCflArrowBox = 4,
    kCflArrowLine = 6,
    kCflFont = 7,
    kCflBounded8 = 8,
    kCflBounded9 = 9,
    kCflEnd = 12,
};
constexpr WORD kCflNoParent = 0xFFFF;

// The header fields the converter reads.
struct CflHeader {
    double pageWidth = 0, pageHeight = 0;  // inches
    WORD marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;  // 1/100 inch
    WORD pagesAcross = 0, pagesDown = 0;
};
bool ReadCflHeader(const BYTE* stream, size_t size, CflHeader* out);

// Little-endian reads inside a record whose length was checked.
inline WORD CflU16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
inline SHORT CflI16(const BYTE* p) { return static_cast<SHORT>(CflU16(p)); }
inline DWORD CflU32(const BYTE* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}
// A colour of three bytes red, green, blue as 0x00BBGGRR.
inline DWORD CflRgb(const BYTE* p) { return p[0] | p[1] << 8 | static_cast<DWORD>(p[2]) << 16; }

// Where a record ends: its length when the kind is known and the record
// (with its vertices or text) lies wholly within the bytes left; 0 when
// the kind is unknown or the record runs past the end. The end record is 2.
size_t CflRecordLength(const BYTE* record, size_t left);

// Key of an object: kind x 65536 + id; targets by their target kind.
inline DWORD CflKey(WORD kind, WORD id) { return static_cast<DWORD>(kind) << 16 | id; }
// Text targets: 0 a box, 2 and 11 a line, 8 a kind-8 object.
bool CflTextTargetKey(WORD targetKind, WORD id, DWORD* key);
// Connection targets: 0 a box, 8 a kind-8 object, 11 a line; others key 0.
DWORD CflConnectionTargetKey(BYTE targetKind, WORD id);

struct CflRect {
    LONG left = 0, top = 0, right = 0, bottom = 0;
};

struct CflObject {
    const BYTE* record = nullptr;  // inside the stream buffer
    size_t offset = 0;
    bool valid = false;
    DWORD key = 0;
    std::string name;  // "Object %04X%04X"
    WORD kind = 0, parent = kCflNoParent, id = 0;
    CflRect bounds;
    size_t length = 0;
    bool inGroup = false, firstOfGroup = false, mapped = false, hasText = false;
    std::string groupName;
    std::vector<WORD> signature;  // on the first member of a group
    std::string stencil, master;  // the matched master (first member)
};
// The object of a record whose length was checked.
CflObject MakeCflObject(const BYTE* record, size_t offset, size_t length);

// Vertices of a line record (kind 2 or 6), 11 bytes each from offset 38.
struct CflVertex {
    WORD x, y;
    bool corner;
    BYTE style;
    DWORD colour;
    BYTE weight;
    bool curveEnd;
};
WORD CflVertexCount(const BYTE* line);
CflVertex CflVertexAt(const BYTE* line, WORD i);
