// Picture exchange: Import (1287) and Export (1008, 1288) on their common
// request record. The graphic filters and the pictures they read and write
// belong to the data exchange; they come through PictureExchangeServices,
// filled at start-up.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "shell/commands/command_table.h"

constexpr WORD kCmdExport = 1008, kCmdImport = 1287, kCmdExportBody = 1288;
constexpr ErrorCode kErrNoImportFilters = 910;
constexpr size_t kPicturePathChars = 265;
constexpr BYTE kFilterKindGraphics = 2, kFilterKindOther = 4;
constexpr size_t kFilterEntryBytes = 340;

#pragma pack(push, 1)
struct ExportRequest {
    WORD size;  // 619
    char path[kPicturePathChars];
    DWORD findFilter;  // non-zero: the filter is the one of the path's extension
    DWORD noOptions;   // non-zero: the filter's options dialog is not shown
    BYTE filter[kFilterEntryBytes];  // the filter entry (85 words, unaligned here); its first byte is the kind
    WORD shapeId;    // import: the new picture shape, 0xFFFF until placed
    WORD undoIndex;  // import: the kept undo unit that holds the shape's deletion
};
#pragma pack(pop)
static_assert(sizeof(ExportRequest) == 619);
static_assert(offsetof(ExportRequest, noOptions) == 271 && offsetof(ExportRequest, filter) == 275);
static_assert(offsetof(ExportRequest, shapeId) == 615);

struct PictureExchangeServices {
    // The export filter of the path's extension into the entry.
    ErrorCode (*FindExportFilter)(const char* path, BYTE* entry);
    // The export of a built-in format, and a filter library's export of
    // the drawing through a Windows metafile.
    ErrorCode (*ExportOtherKind)(ActionContext* context, const ExportRequest* request);
    ErrorCode (*ExportThroughMetafile)(ActionContext* context, const ExportRequest* request);
    // Import's phases: the picture placed, removed, put back.
    ErrorCode (*ImportPicture)(ActionContext* context, ExportRequest* request);
    ErrorCode (*RemoveImportedPicture)(ActionContext* context, ExportRequest* request);
    ErrorCode (*RestoreImportedPicture)(ActionContext* context, ExportRequest* request);
    // The entry of the import filter at the position of the filter list.
    ErrorCode (*GetImportFilterEntry)(int index, BYTE* entry);
};
void RegisterPictureExchangeServices(const PictureExchangeServices* services);
const PictureExchangeServices* PictureExchange();

// A request from outside: its stated size, and its path ended inside its field.
bool IsExportRequestSound(const void* bytes, size_t size);

WORD ExportCommand(ActionContext* context, void* parameter);  // 1008, 1288
WORD ImportCommand(ActionContext* context, void* parameter);  // 1287
void RegisterPictureCommands();
