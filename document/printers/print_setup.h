// A document's printer and print setup, kept in its root so that a drawing
// prints and measures the same on another machine: the print setup record,
// the printer's device mode and its names. A document without stored names,
// or with names flagged as the default printer, follows the system's default
// printer. Also the paper sizes of device modes and their application to the
// pages whose size follows the printer.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct DEVMODEA;

// Root parts and their preferred child ids.
constexpr WORD kPrintSetupType = 38;
constexpr WORD kPrinterModeType = 27;
constexpr WORD kPrinterNamesType = 28;
constexpr WORD kPrintSetupId = 4;
constexpr WORD kPrinterModeId = 6;
constexpr WORD kPrinterNamesId = 7;

constexpr ErrorCode kErrNoPrinters = 505;       // "There are no printers installed. ..."
constexpr ErrorCode kErrNoDefaultPrinter = 507;
constexpr ErrorCode kErrPrinterUnusable = 2523;
constexpr WORD kNoticePrintSetup = 2124;
constexpr WORD kNoticePageChanged = 2118;

#pragma pack(push, 1)
// A value with its unit code, as cells store them.
struct UnitValue {
    BYTE unit;
    double value;
};
// Stored in the file, 84 bytes. The margins are in the page-unit
// placeholder (63); the zoom and the second scale are plain numbers (32).
struct PrintSetupRecord {
    UnitValue left, right, top, bottom;  // margins
    WORD centerHorizontally;
    WORD centerVertically;
    UnitValue zoom;  // percent
    UnitValue secondScale;
    WORD fitToPages;
    WORD pagesAcross;
    WORD pagesDown;
    BYTE rest[20];
};
#pragma pack(pop)
static_assert(sizeof(UnitValue) == 9);
static_assert(sizeof(PrintSetupRecord) == 84);
static_assert(offsetof(PrintSetupRecord, centerHorizontally) == 36);
static_assert(offsetof(PrintSetupRecord, zoom) == 40);
static_assert(offsetof(PrintSetupRecord, fitToPages) == 58);
static_assert(offsetof(PrintSetupRecord, rest) == 64);

// Opens the root's print part of type 38, 27 or 28, creating it at its child
// id (any free id when that one is taken) when it does not exist; other
// types give 1.
ErrorCode OpenOrCreatePrintPart(BlockRef* root, BlockRef** out, WORD type, BYTE access);
void DefaultPrintSetup(PrintSetupRecord* record);
// The document's record, or the defaults without a document or a stored one.
ErrorCode GetPrintSetup(DocumentRecord* document, PrintSetupRecord* record);
// Stores the record, marks the document changed and queues notice 2124.
ErrorCode SetPrintSetup(DocumentRecord* document, const PrintSetupRecord* record);

// Stores the system's default printer into the document (names, then device
// mode, keeping the stored orientation and paper), unless it is the one
// stored already, and applies its paper to the pages. 2, 505, 507 or 2523
// when there is no usable default printer (the stored one is then dropped
// for 505, 507 and 2523).
ErrorCode StoreDefaultPrinter(DocumentRecord* document);
// Empties the stored names and device mode: the document follows the
// default printer.
ErrorCode DropStoredPrinter(DocumentRecord* document);
// Whether the document follows the default printer.
bool FollowsDefaultPrinter(DocumentRecord* document);

// The paper of a device mode in inches, landscape swapped.
void PaperSizeFromDevmode(const DEVMODEA* mode, double* width, double* height);
// Applies the paper of the device mode to every page whose drawing size
// follows the printer, writing the cells with the undo log (none when null).
ErrorCode ApplyPageSetup(const DEVMODEA* mode, BlockRef* anyRef, void* undoLog);
