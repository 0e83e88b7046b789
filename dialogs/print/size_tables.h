// The paper size and drawing scale tables of the page dialogs: standard
// papers by family and orientation, and the scales of each trade, read from
// the program's raw data resources into entries of a name and two lengths.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

#pragma pack(push, 1)
// A length with its display unit; the value is in the internal unit
// (inches for lengths).
struct Measure {
    BYTE unit;
    double value;
};
// A paper (width, height) or a scale (page length, drawing length).
struct SizeTableEntry {
    char name[32];
    Measure first;
    Measure second;
};
#pragma pack(pop)
static_assert(sizeof(Measure) == 9);
static_assert(sizeof(SizeTableEntry) == 50);

constexpr ErrorCode kErrSizeTableMissing = 3303, kErrSizeTableNotLoaded = 3304, kErrSizeTableNotLocked = 3305;

// Size kinds (DrawingSizeType) and scale kinds (DrawingScaleType).
constexpr int kSizeSameAsPrinter = 0, kSizeFitContents = 1, kSizeStandard = 2, kSizeCustomPage = 3,
              kSizeCustomDrawing = 4, kSizeMetric = 5, kSizeAnsiEngineering = 6, kSizeAnsiArchitectural = 7;
constexpr int kScaleNone = 0, kScaleArchitectural = 1, kScaleCivil = 2, kScaleCustom = 3, kScaleMetric = 4,
              kScaleMechanical = 5;

// The table resource of a size kind (the landscape form one above), 0 for
// a kind without one; the same for a scale kind.
UINT SizeTableId(int sizeKind, bool portrait);
UINT ScaleTableId(int scaleKind);

// Reads triples of NUL-ended texts (name, first value, second value) up to
// an empty text or the end of the bytes; a value without unit is in the
// default unit and its '.' is the decimal separator. A triple cut short or
// with a value that does not read ends the table there.
void ParseSizeTable(const BYTE* bytes, DWORD size, BYTE defaultUnit, std::vector<SizeTableEntry>* out);
// The table resource of the id, with the page measurement unit as default:
// 3303 when missing, 3304 or 3305 when it cannot be loaded or read.
ErrorCode LoadSizeTable(UINT id, std::vector<SizeTableEntry>* out);
// The entry whose two lengths equal these within 1e-9, or -1.
int FindSizeEntry(const std::vector<SizeTableEntry>& table, double first, double second);
// A measure as the dialogs show it (their digits and flags) in its unit.
void FormatMeasure(const Measure& m, char* out, int size);
// The list text of an entry: its name, and for paper lists or a name that
// begins with a space the two lengths joined by the separator, cut to 64
// characters.
void SizeEntryText(const SizeTableEntry& entry, bool withValues, const char* separator, char* out, int size);
