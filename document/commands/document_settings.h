// The document-wide settings with commands of their own: the summary
// properties (1289), protection with its password (1350) and the colour
// palette (1349), and the two built-in palettes the palette dialog offers.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/documents/document_root.h"  // the protections' root bytes
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kCmdDocumentProperties = 1289;
constexpr WORD kCmdProtectDocument = 1350;
constexpr WORD kCmdColorPalette = 1349;
constexpr WORD kCmdProtectDialog = 1083;
constexpr WORD kCmdUnprotectDialog = 1351;
constexpr WORD kDefaultPalette = 950;
constexpr WORD kChartPalette = 951;
constexpr ErrorCode kErrPaletteNotFound = 3303;
constexpr ErrorCode kErrPaletteNotLoaded = 3304;
constexpr ErrorCode kErrPaletteNotLocked = 3305;
constexpr ErrorCode kErrNoItemText = 2913;
constexpr ErrorCode kErrWrongPassword = 541;
constexpr UINT kIdsProtectItem = 5061;
constexpr UINT kIdsUnprotectItem = 5062;
constexpr WORD kPaletteColours = 24;
constexpr WORD kColourTableVersion = 0x0300;
constexpr DWORD kPasswordBytes = 32;

#pragma pack(push, 1)
struct ColourTableRecord {
    WORD version;
    WORD count;
    BYTE colours[kPaletteColours * 4];  // red, green, blue, flags
};
struct ColorPaletteParams {
    WORD size;      // 108
    DWORD table;    // 32-bit handle of the colour table below
    WORD palette;   // 950 or 951 when the colours are that palette's, else 0
    ColourTableRecord colours;
};
struct ProtectParams {
    WORD size;  // 58
    DWORD noPassword;
    DWORD changePassword;
    char password[kPasswordBytes];
    DWORD protectStyles;
    DWORD protectBackgrounds;
    DWORD protectShapes;
    DWORD protectMasterShapes;
};
#pragma pack(pop)
static_assert(sizeof(ColourTableRecord) == 100);
static_assert(sizeof(ColorPaletteParams) == 108);
static_assert(offsetof(ColorPaletteParams, colours) == 8);
static_assert(sizeof(ProtectParams) == 58);
static_assert(offsetof(ProtectParams, protectStyles) == 42);

// What the settings commands ask of the subsystems built later; with a
// function missing no shape has lock bits and the item keeps its command.
struct DocumentSettingsServices {
    WORD (*GetShapeLockBits)(BlockRef* shape);
    void (*SetItemCommand)(void* stateRecord, WORD command);
};
void RegisterDocumentSettingsServices(const DocumentSettingsServices* services);
// The shape model's lock bits of a shape's sheet (0 when it cannot be read),
// for the table's first slot.
WORD ShapeLockBitsOfSheet(BlockRef* shape);
// Whether the document that owns the store has its shapes protected (the
// Protect Document setting): the shapes' selection locks then hold.
bool DocumentProtectsShapes(BlockRef* store);

ErrorCode LoadColorPaletteResource(WORD paletteId, ColourTableRecord* out);
// 0 -> 950 -> 951 -> 0, with the new palette's name (unless 0).
void NextPaletteChoice(WORD* paletteId, char* name, int size);
// 950 or 951 when the table's colours (red, green and blue) are that palette's, else 0.
WORD MatchBuiltinPalette(const ColourTableRecord* table);

WORD DocumentPropertiesCommand(ActionContext* context, void* parameter);
WORD ProtectDocumentCommand(ActionContext* context, void* parameter);
// Whether the typed text is the document's password (exact, case-sensitive),
// the check of 1350 asked beforehand by the Unprotect Document dialog; false
// when the document has no password.
bool DocumentPasswordMatches(DocumentRecord* document, const char* typed);
WORD ColorPaletteCommand(ActionContext* context, void* parameter);

void RegisterDocumentSettingsCommands();
