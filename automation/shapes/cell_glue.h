// Glue as the Cell object asks for it: the part of a target shape that a
// cell names, the snap result (`GlueTarget`) that glues a point of the
// source there, and the command records that carry it (a control handle's
// 68 bytes for 1267, a 1-D end's 126 for 1188, an alignment side's 78 for
// 1187). Pure functions of what the caller read from the sheets, so the
// records are the same whoever reads.
#pragma once

#include "model/glue/glue_records.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

using GlueTarget = SnapResult;

// What a target cell names (GluePartCode).
constexpr WORD kGluePartNone = 0;
constexpr WORD kGluePartGuide = 1;
constexpr WORD kGluePartVertex = 4;
constexpr WORD kGluePartConnection = 8;
constexpr WORD kGluePartPin = 0x10;
constexpr WORD kGluePartBegin = 0x7F01;
constexpr WORD kGluePartEnd = 0x7F02;
constexpr WORD kGluePartAlignLeft = 0x7F03;  // to 0x7F08, AlignBottom
constexpr WORD kGluePartPosition = 0x7F09;   // an explicit position (GlueToPos)

// The roles of the glued source point.
constexpr WORD kGlueModeBegin = 0, kGlueModeEnd = 1, kGlueModeAlign = 2, kGlueModeControl = 3;

constexpr WORD kErrGlueSource = 1203;  // "Inappropriate source object for this action."
constexpr WORD kErrGlueTarget = 1204;  // "Inappropriate target object for this action."
constexpr WORD kErrGlueCell = 1205;    // "Inappropriate target cell for this action."

// A cell that names no cell: the whole shape.
constexpr CellRef kWholeShapeCell = {0xFFFF, 0xFFFF, 255, 255};

WORD CellGluePart(const CellRef& target);

// What a guide target and the source's glue give BuildGlueTarget.
struct GlueSource {
    WORD mode = kGlueModeBegin;
    CellRef cell = kWholeShapeCell;  // the source cell
    double x = 0, y = 0;             // the source point
    WORD guideFlags = 0;             // the target guide's GuideFlags (part 1)
    const GlueList* kept = nullptr;  // the source shape's glue (part 1), null none
};

// The snap result for the part of the target; for kGluePartPosition the
// fractions are fx and fy. 1205 when the part glues nothing or a guide
// refuses the source's direction.
WORD BuildGlueTarget(const GlueSource& source, WORD part, const CellRef& target, double fx, double fy,
                     GlueTarget* out);

// The records, zero but for what is named.
struct ControlRow {
    BYTE xCon, yCon, canGlue, type;
};
void BuildControlGlueRequest(WORD sheet, WORD row, const ControlRow& control, const GlueTarget& target,
                             BYTE (&record)[68]);
void BuildEndpointGlueRequest(WORD sheet, bool begin, const GlueTarget& target, BYTE (&record)[126]);
void BuildAlignGlueRequest(WORD sheet, const GlueTarget& target, BYTE (&record)[78]);
