/*
 * Decodes the raw bytes of the stream: header fields, record lengths, target keys, line vertices
 * and whole objects. CflRecordLength is the gate, as the other record readers use fixed offsets
 * without checking bounds themselves. A caller must therefore get a non-zero length before it
 * passes a record to MakeCflObject or CflVertexAt.
 */
#include "addons/flowconv/corel/cfl_records.h"

#include <cstdio>
#include <cstring>

bool ReadCflHeader(const BYTE* stream, size_t size, CflHeader* out) {
    if (!stream || size < kCflHeaderSize) return false;
    // The doubles are copied bytewise because offsets 30 and 38 need not be aligned for a double.
    // On failure above, out is left untouched.
    std::memcpy(&out->pageWidth, stream + 30, 8);
    std::memcpy(&out->pageHeight, stream + 38, 8);
    out->marginLeft = CflU16(stream + 46);
    out->marginTop = CflU16(stream + 48);
    out->marginRight = CflU16(stream + 50);
    out->marginBottom = CflU16(stream + 52);
    out->pagesAcross = CflU16(stream + 54);
    out->pagesDown = CflU16(stream + 56);
    return true;
}

size_t CflRecordLength(const BYTE* r, size_t left) {
    if (left < 2) return 0;
    // 64 bits keep a 32-bit count plus the fixed part from wrapping round before the final
    // comparison.
    uint64_t length = 0;
    switch (CflU16(r)) {
        case kCflEnd:
            return 2;
        case kCflBox:
        case kCflArrowBox:
            length = 30;
            break;
        case kCflLine:
        case kCflArrowLine:
            if (left < 38) return 0;
            // The check above covers the count at offset 36 itself; three vertices give 38 + 33 =
            // 71 bytes.
            length = 38 + 11ull * CflU16(r + 36);
            break;
        case kCflText:
            if (left < 48) return 0;
            length = 48ull + CflU16(r + 46);
            break;
        case kCflFont:
            length = 54;
            break;
        case kCflBounded8:
            if (left < 20) return 0;
            // A non-zero word at 18 marks the short form of 22 bytes; otherwise a 32-bit size at
            // 22 extends a fixed part of 30.
            if (CflU16(r + 18) != 0) {
                length = 22;
            } else {
                if (left < 26) return 0;
                length = 30ull + CflU32(r + 22);
            }
            break;
        case kCflBounded9:
            if (left < 28) return 0;
            length = 28ull + CflU32(r + 24);
            break;
        default:
            return 0;
    }
    return length <= left ? static_cast<size_t>(length) : 0;
}

bool CflTextTargetKey(WORD targetKind, WORD id, DWORD* key) {
    switch (targetKind) {
        case 0: *key = id; return true;
        case 2:
        case 11: *key = 0x20000u + id; return true;
        case 8: *key = 0x80000u + id; return true;
        default: return false;
    }
}

// Unlike text targets, kind 2 is not accepted here. The fallback 0 equals the key of box 0.
DWORD CflConnectionTargetKey(BYTE targetKind, WORD id) {
    switch (targetKind) {
        case 0: return id;
        case 8: return 0x80000u + id;
        case 11: return 0x20000u + id;
        default: return 0;
    }
}

WORD CflVertexCount(const BYTE* line) { return CflU16(line + 36); }

CflVertex CflVertexAt(const BYTE* line, WORD i) {
    // i must be below CflVertexCount; vertex 2 starts at 38 + 22 = 60.
    const BYTE* v = line + 38 + 11 * static_cast<size_t>(i);
    return CflVertex{CflU16(v), CflU16(v + 2), v[4] != 0, v[5], CflRgb(v + 6), v[9], v[10] != 0};
}

CflObject MakeCflObject(const BYTE* r, size_t offset, size_t length) {
    CflObject o;
    o.record = r;
    o.offset = offset;
    o.length = length;
    o.kind = CflU16(r);
    switch (o.kind) {
        case kCflBox: case kCflLine: case kCflText: case kCflArrowBox: case kCflArrowLine:
        case kCflFont: case kCflBounded8: case kCflBounded9:
            o.valid = true;
            break;
        default:
            return o;
    }
    // Font records have their id where others have the parent, so they never join a group.
    if (o.kind == kCflFont) {
        o.parent = kCflNoParent;
        o.id = CflU16(r + 2);
    } else {
        o.parent = CflU16(r + 2);
        o.id = CflU16(r + 4);
    }
    o.key = CflKey(o.kind, o.id);
    char name[32];
    // Kind 2 with id 31 gives "Object 0002001F".
    std::snprintf(name, sizeof name, "Object %04X%04X", o.kind, o.id);
    o.name = name;
    switch (o.kind) {
        case kCflBox:
            o.bounds = {CflU16(r + 22), CflU16(r + 24), CflU16(r + 26), CflU16(r + 28)};
            break;
        case kCflLine: {
            WORD minX = 32767, minY = 32767, maxX = 0, maxY = 0;
            for (WORD i = 0, n = CflVertexCount(r); i < n; ++i) {
                const CflVertex v = CflVertexAt(r, i);
                if (v.x < minX) minX = v.x;
                if (v.y < minY) minY = v.y;
                if (v.x > maxX) maxX = v.x;
                if (v.y > maxY) maxY = v.y;
            }
            o.bounds = {minX, minY, maxX, maxY};
            break;
        }
        case kCflText: {
            // Text has only a signed anchor point here, so a nominal square of 20 units stands in
            // for its extent.
            const LONG x = CflI16(r + 42), y = CflI16(r + 44);
            o.bounds = {x, y, x + 20, y + 20};
            break;
        }
        case kCflBounded8:
            o.bounds = {CflU16(r + 10), CflU16(r + 12), CflU16(r + 14), CflU16(r + 16)};
            break;
        case kCflBounded9:
            // These coordinates are signed, unlike kind 8: 0xFFFF reads as -1, not 65535.
            o.bounds = {CflI16(r + 10), CflI16(r + 12), CflI16(r + 14), CflI16(r + 16)};
            break;
        // Fonts and both arrow kinds keep all-zero bounds.
        default:
            break;
    }
    return o;
}
