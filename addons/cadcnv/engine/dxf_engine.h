// The drawing engine's functions: the drawing database (DXE_) over our own
// ASCII DXF reader and writer, and the display engine (DXED_). Every open,
// get, new or create gives a 32-bit grip, 0 on failure, released once with
// DXE_ReleaseGrip. Points are three doubles, angles radians. Getters answer
// 1 when they filled their outputs, else 0 (the outputs are left alone).
// Text comes back in code page 1252 whatever page the file was written in.
#pragma once

#include "addons/cadcnv/engine/dxf_drawing.h"

using DXEGRIP = unsigned int;

// --- grips and errors -------------------------------------------------------
void DXE_ReleaseGrip(DXEGRIP grip);
// The pending error (901 an unreadable file, 929 a damaged one, or another
// code); clear: 1 takes it away. 0 when none.
int DXE_GetError(int clear);
// How many grips are held (tests and leak checks).
int DXE_GripCount();

// --- reading ------------------------------------------------------------------
DXEGRIP DXE_OpenDrawing(const char* path);
// A drawing from bytes in memory (the fuzz target, tests); name stands for its path.
DXEGRIP DXE_OpenDrawingFromBytes(const char* bytes, unsigned size, const char* name);
void DXE_CloseDrawing(DXEGRIP drawing);
int DXE_GetVersionNumber(DXEGRIP drawing);
DXEGRIP DXE_GetTable(DXEGRIP drawing, int number);
int DXE_GetTableCount(DXEGRIP table);
// A drawing's (or a created drawing's) entry of that name; -1 when absent.
int DXE_GetTableNumber(DXEGRIP drawing, int number, const char* name);
int DXE_GetTableEntryName(DXEGRIP table, int index, char* buffer, int size);
// Adds an entry to a drawing's table (a read drawing: a layer; a created
// one: a layer, text style, linetype or application name); its index, or -1.
int DXE_AddTableEntry(DXEGRIP drawing, int number, const char* name);
// The drawing the grip belongs to (a table, section or entity grip); 0 when none.
DXEGRIP DXE_GetOwnerDrawing(DXEGRIP grip);

// Header (table 6).
int DXE_GetExtentsMin(DXEGRIP header, double point[3]);
int DXE_GetExtentsMax(DXEGRIP header, double point[3]);
int DXE_GetPaperExtentsMin(DXEGRIP header, double point[3]);
int DXE_GetPaperExtentsMax(DXEGRIP header, double point[3]);
int DXE_GetViewCenter(DXEGRIP header, double point[3]);
int DXE_GetViewHeight(DXEGRIP header, double* height);
int DXE_GetCurrentColor(DXEGRIP header, int* color);     // $CECOLOR, 256 when absent
int DXE_GetAttributeMode(DXEGRIP header, int* mode);     // $ATTMODE, 1 when absent
int DXE_GetHeaderReal(DXEGRIP header, const char* variable, double* value);
int DXE_GetHeaderString(DXEGRIP header, const char* variable, char* buffer, int size);

// Tables by drawing and index.
int DXE_GetLayerName(DXEGRIP drawing, int layer, char* buffer, int size);
int DXE_GetLayerColor(DXEGRIP drawing, int layer, int* color);
int DXE_GetLayerFlags(DXEGRIP drawing, int layer, int* flags);
int DXE_GetLayerLinetype(DXEGRIP drawing, int layer, int* linetype);  // linetype table index
int DXE_GetLinetypeName(DXEGRIP drawing, int linetype, char* buffer, int size);
int DXE_GetTextStyleName(DXEGRIP drawing, int style, char* buffer, int size);
int DXE_GetBlockName(DXEGRIP drawing, int block, char* buffer, int size);
int DXE_GetBlockFlags(DXEGRIP drawing, int block, int* flags);  // 4: an external reference
int DXE_GetBlockBase(DXEGRIP drawing, int block, double point[3]);
int DXE_GetBlockXrefPath(DXEGRIP drawing, int block, char* buffer, int size);
int DXE_GetViewName(DXEGRIP drawing, int view, char* buffer, int size);
int DXE_GetViewCenter(DXEGRIP drawing, int view, double point[3]);
int DXE_GetViewSize(DXEGRIP drawing, int view, double* width, double* height);

// Entities.
DXEGRIP DXE_OpenEntitySection(DXEGRIP drawing);
// The entities of a block, its end (type 13) last.
DXEGRIP DXE_OpenBlock(DXEGRIP drawing, int block);
DXEGRIP DXE_GetNextEntity(DXEGRIP section);
int DXE_GetEntityType(DXEGRIP entity);
int DXE_GetEntityTypeName(DXEGRIP entity, char* buffer, int size);
int DXE_GetEntityLayer(DXEGRIP entity);  // layer table index
int DXE_GetEntityColor(DXEGRIP entity, int* color);
int DXE_GetEntityLinetype(DXEGRIP entity, char* buffer, int size);  // "BYLAYER" when none
int DXE_GetEntitySpace(DXEGRIP entity);                             // 0 model, 1 paper
int DXE_GetEntityNormal(DXEGRIP entity, double point[3]);
int DXE_GetEntityPoint(DXEGRIP entity, int n, double point[3]);  // group 10 + n, n 0 to 6

int DXE_GetLineStart(DXEGRIP entity, double point[3]);
int DXE_GetLineEnd(DXEGRIP entity, double point[3]);
int DXE_GetPointLocation(DXEGRIP entity, double point[3]);
int DXE_GetCircleCenter(DXEGRIP entity, double point[3]);
int DXE_GetCircleRadius(DXEGRIP entity, double* radius);
int DXE_GetArcCenter(DXEGRIP entity, double point[3]);
int DXE_GetArcRadius(DXEGRIP entity, double* radius);
int DXE_GetArcStartAngle(DXEGRIP entity, double* angle);
int DXE_GetArcEndAngle(DXEGRIP entity, double* angle);
int DXE_GetSolidPoint(DXEGRIP entity, int corner, double point[3]);  // corner 1 to 4
int DXE_GetTracePoint(DXEGRIP entity, int corner, double point[3]);

// Texts, attributes and attribute definitions.
int DXE_GetTextLength(DXEGRIP entity);  // bytes in code page 1252, -1 when none
int DXE_GetTextString(DXEGRIP entity, char* buffer, int size);
int DXE_GetTextHeight(DXEGRIP entity, double* height);
int DXE_GetTextXScale(DXEGRIP entity, double* scale);
int DXE_GetTextRotation(DXEGRIP entity, double* angle);
int DXE_GetTextStart(DXEGRIP entity, double point[3]);
int DXE_GetTextAlign(DXEGRIP entity, double point[3]);  // 0 when the text has none
int DXE_GetTextHorzJustify(DXEGRIP entity, int* justify);
int DXE_GetTextVertJustify(DXEGRIP entity, int* justify);
int DXE_GetTextStyle(DXEGRIP entity, int* style);  // text style table index
int DXE_GetAttributeTag(DXEGRIP entity, char* buffer, int size);
int DXE_GetAttributePrompt(DXEGRIP entity, char* buffer, int size);
int DXE_GetAttributeFlags(DXEGRIP entity, int* flags);

// Polylines and vertices.
int DXE_GetPolylineFlags(DXEGRIP entity, int* flags);
int DXE_GetPolylineType(DXEGRIP entity, int* type);  // 0 2-D, 1 3-D, 2 polygon mesh, 3 polyface mesh
int DXE_GetPolylineSmoothing(DXEGRIP entity, int* smoothing);
int DXE_GetPolylineWidths(DXEGRIP entity, double* start, double* end);
int DXE_GetVertexPoint(DXEGRIP entity, double point[3]);
int DXE_GetVertexBulge(DXEGRIP entity, double* bulge);
int DXE_GetVertexFlags(DXEGRIP entity, int* flags);

// Inserts and dimensions.
int DXE_GetInsertBlock(DXEGRIP entity);  // block index, -1 when none
int DXE_GetInsertPoint(DXEGRIP entity, double point[3]);
int DXE_GetInsertScale(DXEGRIP entity, double scale[3]);
int DXE_GetInsertRotation(DXEGRIP entity, double* angle);
int DXE_GetInsertHasAttributes(DXEGRIP entity);
int DXE_SetInsertBlock(DXEGRIP entity, int block);
int DXE_SetInsertPoint(DXEGRIP entity, const double point[3]);
int DXE_SetInsertScale(DXEGRIP entity, const double scale[3]);
int DXE_SetInsertRotation(DXEGRIP entity, double angle);
int DXE_GetDimensionBlock(DXEGRIP entity);
int DXE_GetDimensionType(DXEGRIP entity, int* type);

// Extended data: the pairs from the first 1001 on, indexed from 0.
int DXE_GetExtendedDataCount(DXEGRIP entity);
int DXE_GetExtendedDataCode(DXEGRIP entity, int index);
int DXE_GetExtendedDataString(DXEGRIP entity, int index, char* buffer, int size);
int DXE_GetExtendedDataReal(DXEGRIP entity, int index, double* value);
int DXE_GetExtendedDataInt(DXEGRIP entity, int index, long* value);
// Every pair of the entity's record, as read (empty for a made entity).
int DXE_GetEntityPairCount(DXEGRIP entity);
int DXE_GetEntityPair(DXEGRIP entity, int index, int* code, char* buffer, int size);

// --- writing ----------------------------------------------------------------
// A new DXF file of that release (7 to 12); the file is complete when its
// grip is released.
DXEGRIP DXE_CreateDXFDrawing(const char* path, int release);
// A created drawing that is never written: its grip's release leaves the
// file as it was.
void DXE_AbandonDrawing(DXEGRIP drawing);
// No DWG writer here: always 0 (error 901).
DXEGRIP DXE_CreateDWGDrawing(const char* path, int release);
DXEGRIP DXE_NewEntity(DXEGRIP drawing, int type);
int DXE_SetEntityLayer(DXEGRIP entity, const char* layer);
int DXE_SetEntityColor(DXEGRIP entity, int color);
int DXE_SetEntityLinetype(DXEGRIP entity, const char* linetype);
int DXE_SetEntityPoint(DXEGRIP entity, int n, const double point[3]);
int DXE_SetEntityReal(DXEGRIP entity, int code, double value);  // 40 to 51 (angles in radians)
int DXE_SetEntityInt(DXEGRIP entity, int code, int value);      // 62, 66, 70 to 75
int DXE_SetEntityString(DXEGRIP entity, int code, const char* text);  // 1, 2, 3, 7
int DXE_AddExtendedData(DXEGRIP entity, int code, const char* value);
// The section of a created drawing (its entities) or a block opened by
// DXE_StartBlock: the entity is written there. 0 on failure.
int DXE_WriteEntity(DXEGRIP sectionOrBlock, DXEGRIP entity);
DXEGRIP DXE_StartBlockSection(DXEGRIP drawing);
DXEGRIP DXE_StartBlock(DXEGRIP drawing, const char* name, const double base[3], int flags);
int DXE_EndBlock(DXEGRIP block);
DXEGRIP DXE_GetEntitySection(DXEGRIP drawing);  // the created drawing's entity section
int DXE_CopyHeader(DXEGRIP from, DXEGRIP to);
int DXE_CopyTables(DXEGRIP from, DXEGRIP to);
int DXE_CopyBlocks(DXEGRIP from, DXEGRIP to);
// A created drawing's linetype of dashes (negative: gaps); its index, the
// existing one's when the name is there, -1 on failure.
int DXE_AddLinetype(DXEGRIP drawing, const char* name, int count, const double* dashes);
// How many entries a created drawing's table holds (kDxfBlockTable: its blocks).
int DXE_GetOutputTableCount(DXEGRIP drawing, int number);
// A created drawing's header: extents, view centre and view height.
int DXE_SetExtentsMin(DXEGRIP drawing, const double point[3]);
int DXE_SetExtentsMax(DXEGRIP drawing, const double point[3]);
int DXE_SetViewCenter(DXEGRIP drawing, const double point[3]);
int DXE_SetViewHeight(DXEGRIP drawing, double height);

// --- display ----------------------------------------------------------------
DXEGRIP DXED_OpenDisplay(DXEGRIP drawing);
void DXED_CloseDisplay(DXEGRIP display);
// The box of a text, attribute or attribute definition in the engine's
// stroke font, unrotated and relative to its start point: top left, top
// right, bottom right, bottom left.
int DXED_GetTextMetrics(DXEGRIP display, DXEGRIP entity, double corners[4][3]);
