// The writer behind DXE_CreateDXFDrawing: sections gathered as text and the
// file put in place, whole, when the drawing's grip is released.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "addons/cadcnv/engine/dxf_drawing.h"

struct DxfOutput {
    std::string path;
    int release = 12;
    std::string header, tables, blocks, entities;
    bool headerCopied = false;
    bool blockSectionStarted = false;
    bool inBlock = false;
    bool finished = false;
    bool failed = false;
};

bool StartOutput(DxfOutput* out, const char* path, int release);
// Writes a record: the pairs it was read with, or, for a made entity, its
// typed values with the layer and extended data given.
bool WriteOutputEntity(DxfOutput* out, bool intoBlock, const DxfDrawing& from, const DxfEntity& entity,
                       const std::string& layer, const std::vector<std::pair<int, std::string>>& xdata);
bool StartOutputBlock(DxfOutput* out, const char* name, const double base[3], int flags);
void EndOutputBlock(DxfOutput* out);
// Copies a section of a read drawing (HEADER, TABLES or BLOCKS) unchanged.
bool CopyOutputSection(DxfOutput* out, const DxfDrawing& from, const char* section);
// Writes the file; false when it could not be written (the old file stays).
bool FinishOutput(DxfOutput* out);
// The file's text as it would be written (tests).
std::string OutputText(const DxfOutput& out);
// A number as the writer puts it: the shortest text that reads back the
// same, in the C locale.
std::string DxfNumber(double value);
