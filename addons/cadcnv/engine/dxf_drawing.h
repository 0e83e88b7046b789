// The drawing database of an ASCII DXF file as the engine keeps it: the
// file's bytes, every group pair of it (so that nothing is lost when a
// section is copied into another file), and typed records of the header,
// the tables, the blocks and the entities that the getters answer from.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Entity type numbers of the engine.
enum DxfEntityType : int {
    kDxfOther = 0,
    kDxfLine = 1,
    kDxfPoint = 2,
    kDxfCircle = 3,
    kDxfText = 7,
    kDxfArc = 8,
    kDxfTrace = 9,
    kDxfSolid = 11,
    kDxfBlock = 12,
    kDxfBlockEnd = 13,
    kDxfInsert = 14,
    kDxfAttDef = 15,
    kDxfAttrib = 16,
    kDxfSeqEnd = 17,
    kDxfPolyline = 19,
    kDxfVertex = 20,
    kDxf3DLine = 21,
    kDxfDimension = 23,
};

// Table numbers of DXE_GetTable.
enum DxfTableNumber : int {
    kDxfHeaderTable = 6,
    kDxfLayerTable = 7,
    kDxfBlockTable = 8,
    kDxfViewTable = 9,
    kDxfStyleTable = 10,
    kDxfUcsTable = 11,
    kDxfDimStyleTable = 12,
    kDxfLinetypeTable = 13,
    kDxfVportTable = 14,
    kDxfAppIdTable = 15,
};

// Reader results: the converter's string ids.
constexpr int kDxfOk = 0;
constexpr int kDxfUnreadable = 901;  // no file, or not an ASCII DXF file
constexpr int kDxfDamaged = 929;     // a DXF file whose structure or values are broken

constexpr size_t kDxfMaxValueLine = 2049;

struct DxfPair {
    int code;
    uint32_t offset;  // the value's bytes in the drawing's text
    uint32_t length;
};

// A run of pairs [first, first + count) of the drawing's pair list.
struct DxfSpan {
    uint32_t first = 0;
    uint32_t count = 0;
};

struct DxfPoint {
    double x = 0, y = 0, z = 0;
};

// One entity: the typed values the getters read, with the pairs it came
// from (none for the records the engine made, such as the vertices of a
// light-weight polyline).
struct DxfEntity {
    int type = kDxfOther;
    DxfSpan pairs;
    DxfSpan xdata;          // from the first 1001 pair on
    std::string_view name;  // the record's type name (group 0)
    int layer = 0;          // index in the layer table
    int color = 256;        // 62: 0 by block, 256 by layer
    bool paperSpace = false;
    bool hasFollow = false;  // 66
    DxfPoint p[7];           // 10 to 16
    uint8_t pointSet = 0;    // bit n: point 1n was read
    DxfPoint normal{0, 0, 1};
    double thickness = 0;                            // 39
    double r40 = 0, r41 = 0, r42 = 0, r43 = 0;       // radius/height, scale/width, bulge, ...
    double r44 = 0, r45 = 0;                         // column and row spacing
    double a50 = 0, a51 = 0;                         // degrees as read
    double elevation = 0;                            // 38
    int i70 = 0, i71 = 0, i72 = 0, i73 = 0, i74 = 0, i75 = 0;
    bool has41 = false, has42 = false, has43 = false;
    std::string_view text;      // 1
    std::string_view name2;     // 2: block, tag, style of a dimension
    std::string_view text3;     // 3: prompt, dimension style
    std::string_view linetype;  // 6
    std::string_view style;     // 7
    int block = -1;             // block index of an insert or dimension
};

struct DxfTableEntry {
    std::string_view name;
    DxfSpan pairs;
    int flags = 0;
    int color = 7;
    std::string_view linetype;  // layers
    std::string_view text3;     // text styles: font file; linetypes: description
    DxfPoint centre;            // views: 10/20
    double r40 = 0, r41 = 0, r42 = 0;
    int i73 = 0;
    bool implicit = false;  // a layer that entities name but the table lacks
};

struct DxfTable {
    int number = 0;
    DxfSpan pairs;  // the TABLE record
    std::vector<DxfTableEntry> entries;
    std::unordered_map<std::string, int> index;  // lower-case name -> entry
};

struct DxfBlock {
    std::string_view name;
    std::string_view xref;  // 1: the file of an external reference
    int flags = 0;
    DxfPoint base;
    int layer = 0;
    DxfEntity begin;
    DxfEntity end;
    std::vector<DxfEntity> entities;
};

struct DxfHeaderVariable {
    std::string_view name;  // with its '$'
    DxfSpan pairs;          // its values
};

struct DxfSection {
    std::string_view name;
    DxfSpan pairs;  // the whole section, SECTION to ENDSEC
};

struct DxfDrawing {
    std::string text;  // the file's bytes
    std::vector<DxfPair> pairs;
    std::vector<DxfSection> sections;
    std::vector<DxfHeaderVariable> header;
    bool hasHeader = false;
    std::unordered_map<std::string, int> headerIndex;
    DxfTable tables[16];  // by table number
    std::vector<DxfBlock> blocks;
    std::unordered_map<std::string, int> blockIndex;
    std::vector<DxfEntity> entities;
    int release = 10;
    unsigned codePage = 1252;  // the page of the file's texts (65001 for UTF-8)
    std::string path;          // as opened
    std::deque<std::string> addedNames;  // names of entries added after reading

    std::string_view Value(const DxfPair& p) const { return {text.data() + p.offset, p.length}; }
    const DxfHeaderVariable* Variable(std::string_view name) const;
    int LayerOf(std::string_view name);
    int BlockOf(std::string_view name) const;
};

// Reads an ASCII DXF file from bytes (path only names it): kDxfOk,
// kDxfUnreadable or kDxfDamaged.
int ParseDxf(std::string bytes, DxfDrawing* drawing);
// Reads a file by its Windows path.
int ReadDxfFile(const char* path, DxfDrawing* drawing);

// Lower case of ASCII letters, for names compared without case.
std::string LowerName(std::string_view name);
// A number value read whole and finite; false otherwise.
bool ParseDxfReal(std::string_view value, double* out);
bool ParseDxfInt(std::string_view value, long* out);
// The release number of an $ACADVER value (AC1009 gives 12); 10 when none.
int ReleaseOfVersion(std::string_view version);
// The code page a $DWGCODEPAGE value names ("ANSI_1251" 1251, "DOS437"
// 437); 1252 when none is known.
unsigned CodePageOfName(std::string_view name);
// The text of a value in code page 1252 (\U+XXXX escapes decoded too).
std::string TextIn1252(const DxfDrawing& drawing, std::string_view value);
