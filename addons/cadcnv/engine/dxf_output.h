// The writer behind DXE_CreateDXFDrawing: the header by variable, the
// tables by kind with their entries, the blocks and the entities gathered as
// text, and the file put in place, whole, when the drawing's grip is
// released. Sections copied from a drawing keep their pairs as read; the
// entries and blocks added afterwards go in beside them.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "addons/cadcnv/engine/dxf_drawing.h"

struct DxfOutputTable {
    bool present = false;
    std::string head;                  // the TABLE record's pairs after its "0 TABLE", without its count
    std::vector<std::string> entries;  // each entry's record, as text
    std::vector<std::string> names;
    std::unordered_map<std::string, int> index;  // lower-case name -> entry
};

struct DxfOutput {
    std::string path;
    int release = 12;
    std::vector<std::pair<std::string, std::string>> header;  // variable, its value pairs
    std::unordered_map<std::string, size_t> headerIndex;
    DxfOutputTable tables[16];      // by table number (blocks have their own list)
    std::string otherTables;        // copied tables of kinds the releases written here do not name
    std::string blocks, entities;
    std::vector<std::string> blockNames;
    std::unordered_map<std::string, int> blockIndex;  // lower-case name -> block
    bool blockSectionStarted = false;
    bool inBlock = false;
    bool finished = false;
    bool failed = false;
};

// A new output: the release's version and the tables every drawing has
// (linetype CONTINUOUS, layer 0, text style STANDARD, application ACAD).
bool StartOutput(DxfOutput* out, const char* path, int release);
// Writes a record: the pairs it was read with, or, for a made entity, its
// typed values with the layer and extended data given.
bool WriteOutputEntity(DxfOutput* out, bool intoBlock, const DxfDrawing& from, const DxfEntity& entity,
                       const std::string& layer, const std::vector<std::pair<int, std::string>>& xdata);
bool StartOutputBlock(DxfOutput* out, const char* name, const double base[3], int flags);
void EndOutputBlock(DxfOutput* out);
// Copies a section of a read drawing (HEADER, TABLES or BLOCKS); the
// header's version becomes the output's release.
bool CopyOutputSection(DxfOutput* out, const DxfDrawing& from, const char* section);
// The entry of a table (kDxfBlockTable for the blocks), -1 when absent.
int OutputTableNumber(const DxfOutput& out, int table, const char* name);
int OutputTableCount(const DxfOutput& out, int table);
// Adds an entry of its kind's plain form (layers of colour 7 and linetype
// CONTINUOUS, text styles of the standard font, application names); its
// index, the existing one's when the name is there, -1 when the table is
// not one the writer makes entries of.
int AddOutputTableEntry(DxfOutput* out, int table, const char* name);
// A linetype of dashes (negative: gaps), its pattern length their absolute sum.
int AddOutputLinetype(DxfOutput* out, const char* name, int count, const double* dashes);
// Sets a header variable: a point (10, 20, 30) or a real (40).
void SetOutputHeaderPoint(DxfOutput* out, const char* variable, const double point[3]);
void SetOutputHeaderReal(DxfOutput* out, const char* variable, double value);
// Writes the file; false when it could not be written (the old file stays).
bool FinishOutput(DxfOutput* out);
// The file's text as it would be written (tests).
std::string OutputText(const DxfOutput& out);
// A number as the writer puts it: the shortest text that reads back the
// same, in the C locale.
std::string DxfNumber(double value);
// The advance of a line of text in the engine's built-in stroke font, in
// text heights (x scale 1).
double StrokeTextAdvance(std::string_view text);
