// Closing documents: the close of one document with the questions its
// windows and state call for, close all (1284) with the text of its item
// while the program serves an embedding, the container name of an embedded
// document, and the export that cleans a document file of everything
// specific to one machine before it is handed on.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kCmdCloseAll = 1284;
constexpr WORD kCmdCloseActiveWindow = 1003;
constexpr UINT kIdsExitAndReturn = 5068;
constexpr WORD kItemTextReplaced = 0x8000;
constexpr ErrorCode kErrCleanFailed = 2533;
constexpr ErrorCode kErrCleanFonts = 2534;
constexpr ErrorCode kErrCleanFontRefs = 2535;
constexpr ErrorCode kErrCleanSettings = 2536;

#pragma pack(push, 1)
struct CloseAllParams {
    WORD size;  // 8
    WORD mode;  // a close mode
    DWORD plainOnly;  // only documents neither served nor embedded
};
#pragma pack(pop)
static_assert(sizeof(CloseAllParams) == 8);

// 0, 13 (cancelled) or the error of a question or of the save.
ErrorCode CloseDocument(DocumentRecord* document, WORD mode);
WORD CloseAllCommand(ActionContext* context, void* parameter);
// The file-name part of the container's name of the reference's document
// (with null, the first embedded document); 0xFFFF when it is not embedded.
ErrorCode GetContainerDocName(BlockRef* ref, char* buffer, DWORD size);
// Opens the file, compacts its font table, forgets its printer and its
// based-on text, and saves it; 0 or 2533.
ErrorCode DSPCleanDocument(const char* path);

void RegisterCloseCommands();
