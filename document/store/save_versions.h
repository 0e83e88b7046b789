// Preparing a document for a save: the file-format version a save writes,
// the per-sheet usage records every save keeps, the copy made and converted
// when an older format is written, the format questions, the document's
// text pool, and what a finished save records. The writing itself is
// WriteDocumentFile's and SaveStoreAs's (document_save.h).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct DocumentPropertiesRecord;

constexpr DWORD kFormatCurrent = 0x40000;
constexpr DWORD kFormatThree = 0x30003;
constexpr DWORD kFormatTwo = 0x20000;
constexpr DWORD kFormatFirst = 0x10023;

constexpr ErrorCode kErrNoOldFormatCopy = 524;
constexpr UINT kIdsFirstFormatQuestion = 4017;
constexpr UINT kIdsSaveOptionsText = 4014;
constexpr UINT kIdsFormatThreeButton = 4015;
constexpr UINT kIdsFormatTwoButton = 4016;
constexpr UINT kIdsNoOldFormatCopy = 4064;
constexpr WORD kSaveOptionsDialog = 1459;
constexpr WORD kTextPoolTextType = 10;

// Answers of the format question (the buttons of dialog 1459).
constexpr int kFormatAnswerCurrent = 10;
constexpr int kFormatAnswerOlder = 11;
constexpr int kFormatAnswerCancel = 12;

// Root bytes the save reads and writes.
constexpr DWORD kRootHasObjects = 24;
constexpr DWORD kRootWindowListChild = 12;

// One sheet row as the conversion walk meets it.
struct SheetRowPlace {
    WORD section;
    WORD row;       // index in the section; a visitor that removes or adds rows moves it
    WORD rowType;
    BYTE firstFlags;
};
using SheetRowVisitor = ErrorCode (*)(void* context, BlockRef* sheet, SheetRowPlace* place);

// What a save asks of the subsystems built after the documents layer. Filled
// at start-up; a missing function does what the program does with nothing
// there: no dialog (the question takes its default answer), no windows to
// store, no OLE objects, no recent-file list; work that needs a missing
// subsystem (copying a store, converting sheets) fails with 2100.
struct DocumentSaveServices {
    ErrorCode (*CopyDocumentStore)(BlockRef* sourceRoot, BlockRef** out);
    ErrorCode (*UpdateRecentFileList)(const char* path);
    // Dialog 1459 with its text and the older format's button text: 10, 11 or 12.
    int (*RunSaveOptionsDialog)(const char* text, const char* olderButton);
    // The open windows into the root's window list.
    ErrorCode (*StoreWindowList)(DocumentRecord* document, DWORD choice, const char* path);
    ErrorCode (*SaveOleObjects)(DocumentRecord* document, bool commit);
    // The entries of the stored window list, rewritten for the version.
    ErrorCode (*ConvertWindowList)(BlockRef* root, DWORD version);
    ErrorCode (*WriteStoredPropertyTexts)(BlockRef* root, const DocumentPropertiesRecord* record);
    void (*DocumentRenamed)(DocumentRecord* document);  // the OLE side's slot 26
    // The usage of a sheet: its user-name ids (own name, rows of sections
    // 242 and 243 of its members) and its object count.
    ErrorCode (*GetSheetNameIds)(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count);
    WORD (*CountSheetObjects)(BlockRef* sheet);
    // Rows of a sheet: every section and row in order; the visitor's error ends it.
    ErrorCode (*ForEachSheetRow)(BlockRef* sheet, SheetRowVisitor visit, void* context);
    ErrorCode (*RewriteRowFormulas)(BlockRef* sheet, WORD section, WORD row, DWORD version);
    ErrorCode (*DeleteRow)(BlockRef* sheet, WORD section, WORD row);
    ErrorCode (*SetRowType)(BlockRef* sheet, WORD section, WORD row, WORD type);
    // A cell's value read with inheritance; an integer written with unit 98.
    ErrorCode (*ReadCell)(BlockRef* sheet, WORD section, WORD row, WORD cell, double* out);
    ErrorCode (*WriteCellInteger)(BlockRef* sheet, WORD section, WORD row, WORD cell, long value);
    ErrorCode (*CopyCellFormula)(BlockRef* sheet, WORD section, WORD row, WORD cell, WORD toSection, WORD toRow,
                                 WORD toCell);
    ErrorCode (*CreateSection)(BlockRef* sheet, WORD section, WORD rows);
    // The spline starting after *row becomes arc and line rows; *row ends on the last row written.
    ErrorCode (*ConvertSplineRowsToArcs)(BlockRef* sheet, WORD section, WORD* row, double tolerance, double width,
                                         double height);
    ErrorCode (*GetDrawingScale)(BlockRef* sheet, double* drawingScale, double* pageScale);
};
void RegisterDocumentSaveServices(const DocumentSaveServices* services);
const DocumentSaveServices* DocumentSaveHooks();

DWORD ChooseSaveVersion(DWORD requested, BlockRef* root);

// The document's text pool.
ErrorCode GetDocumentText(DocumentRecord* document, WORD id, char* buffer, DWORD size);
ErrorCode SetDocumentText(DocumentRecord* document, const char* text, WORD* id);
// 0 and the version of the save-format code, or -1 and 0.
int GetLastSaveFormat(DocumentRecord* document, DWORD* version);
void SetLastSaveFormat(DocumentRecord* document, DWORD version);

// The format question for the store's load (or save) version: 10, 11 or 12.
int AskSaveFormat(BlockRef* root, bool useLoadVersion);
// kAnswerYes or kAnswerCancel (document_services.h).
int PreviousVersionPrompt(DocumentRecord* document);
int AskFormatAgain(DocumentRecord* document);

// The type-64 usage record of a sheet, kept or made again by the rules of a
// save; *out gets a reference on it (and its list) that
// ReleaseSheetUsageRecord releases.
ErrorCode GetSheetUsageRecord(BlockRef* sheet, BlockRef** out);
void ReleaseSheetUsageRecord(BlockRef** record);
ErrorCode PrepareSaveCopy(DocumentRecord* document, void* reserved, DWORD version, DocumentRecord** copy);
ErrorCode ConvertSheetForOldFormat(BlockRef* sheet, DWORD version);
// What the page properties row holds in an older format.
BYTE OldFormatDrawingSizeType(BYTE sizeType);
BYTE OldFormatDrawingScaleType(BYTE scaleType);

ErrorCode SaveDocument(DocumentRecord* document, DWORD windowListChoice, const char* path, WORD mode,
                       bool storeWindowList, DWORD requestedVersion, DocumentRecord** copy);
ErrorCode FinishDocumentSave(DocumentRecord* document, WORD mode, const char* path, DWORD oleServer);
