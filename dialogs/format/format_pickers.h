// The owner-drawn pickers of the format dialogs and the format boxes: the
// font list, the numbered pickers (colours, line patterns and weights, fill
// patterns, arrowheads) with their samples, and the corner-rounding buttons.
#pragma once

#include <vector>

#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct BlockRef;
struct FormatDialogContext;

// A row of the line weight table: the weight and its width at 300 dots an inch.
struct LineWeightRow {
    double inches;
    INT pixels;
};
constexpr int kLineWeightRows = 6;
extern const LineWeightRow kLineWeights[kLineWeightRows];
// The row whose weight equals the value exactly; -1 when none does.
int FindLineWeightRow(double inches);

// A row of a corner rounding table: the radius and its sample radius at 96
// dots an inch.
struct RoundingRow {
    double inches;
    INT pixels;
};
constexpr int kRoundingRows = 8;
// The metric table when the drawing unit setting names a metric unit.
const RoundingRow* CornerRoundingTable();
bool IsMetricUnitCode(WORD unit);
constexpr int kFirstCornerButton = 16;

// Picker sizes and sample kinds.
constexpr int kLinePatternItems = 24, kFillPatternItems = 25, kArrowheadItems = 46;
constexpr int kSampleLine = 0, kSampleColour = 1, kSampleFill = 2, kSampleBeginArrow = 3, kSampleEndArrow = 4,
              kSampleTextOnly = 6;

// One entry of a document's font table as the font list shows it.
struct FontListEntry {
    WORD id;
    BYTE flags;  // 0x04 on the reference device, 0x10 raster, 0x20 device, 0x40 TrueType, 0x80 the default's match
    BYTE charSet;
    char name[32];
};
// The entries of a font table in order.
std::vector<FontListEntry> ReadFontListEntries(BlockRef* fontTable);
// The item text of an entry: name (in "<" ">" for the default entry when it
// is shown), the character-set tag, a blank and the four flag letters.
void FontListItemText(const FontListEntry& entry, char* out, int size);

void FillFontList(HWND control, BlockRef* fontTable, WORD selectedId);
void FillFontListFrom(HWND control, const std::vector<FontListEntry>& entries, WORD selectedId);
BOOL DrawFontListItem(const DRAWITEMSTRUCT* item, bool showInStatus);
// A font box's entry that holds only the face name (the toolbars' lists):
// drawn as the font list draws it, with the flags of the table's entry of
// its item data; a blank field when nothing is chosen.
LRESULT DrawBarFontEntry(const DRAWITEMSTRUCT* item, BlockRef* fontTable);

// count items numbered first .. first + count - 1, the selected index
// selected; with none, item 0 also reads "None" and is drawn as text only.
LRESULT FillNumberedPicker(HWND dialog, int id, int first, int count, int selected, bool withNone);
// The six weight rows, each numbered by its width in pixels; the row selected.
LRESULT FillLineWeightPicker(HWND dialog, int id, int selectedRow);
BOOL DrawPickerItem(HWND dialog, FormatDialogContext* context, const DRAWITEMSTRUCT* item, void* sampleArgument,
                    int kind);
// A format dialog's draw-item request by control id; false for a control
// without a sample.
BOOL DrawFormatDialogItem(HWND dialog, FormatDialogContext* context, const DRAWITEMSTRUCT* item, void* sampleArgument);
// The sample kind of a control id; -1 for none.
int SampleKindOfControl(int id);

void DrawArrowheadGlyph(const DRAWITEMSTRUCT* item, const RECT* rect, int direction, bool shaft);
void DrawColorSwatch(HDC dc, const RECT* rect, COLORREF colour);
void DrawLineSample(const DRAWITEMSTRUCT* item, const RECT* rect);
void DrawFillSample(FormatDialogContext* context, const DRAWITEMSTRUCT* item, const RECT* rect);

void DrawCornerButton(HWND dialog, FormatDialogContext* context, const DRAWITEMSTRUCT* item);
void GetCornerRounding(int k, const FormatDialogContext* context, double* radius);
void InvalidateCornerButtonOf(HWND dialog, double rounding, const FormatDialogContext* context);
void InvalidateCornerButtons(HWND dialog);
