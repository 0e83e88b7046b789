// Opening a document file by name (from the command line, a drop or another
// copy), printing one and quitting, and the start with a new document. The
// open, new, save, print and close commands belong to the documents and
// printing subsystems and are reached through the command table.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/documents/open_file_request.h"

constexpr WORD kCmdNew = 1001;
constexpr WORD kCmdClose = 1003;
constexpr WORD kCmdPrint = 1010;
constexpr WORD kCmdOpenRecentBase = 1011;  // 1012 to 1015
constexpr WORD kCmdOpenByRecord = kCmdOpenFile;
constexpr WORD kCmdNewDocument = 1281;
constexpr WORD kCmdSaveFileAs = 1285;
constexpr WORD kCmdPrintRequest = 1290;

constexpr UINT kStrCannotPrint = 4049;  // "PLEXA could not print the file %s.\n%s"

// Why a file named on the command line is not opened or printed.
constexpr ErrorCode kErrDamagedFile = 118;                  // its reading failed
constexpr ErrorCode kErrEmptyFile = 120;                    // nothing to print
constexpr ErrorCode kErrNameTooLong = kErrFileBase + 206;   // ERROR_FILENAME_EXCED_RANGE
constexpr ErrorCode kErrNotRegularFile = kErrFileBase + 222;  // ERROR_BAD_FILE_TYPE: a folder, a FIFO, a device

#pragma pack(push, 1)
// Command 1003's record.
struct CloseRequest {
    WORD size;  // 8
    WORD how;   // 3: close without windows asking
    DWORD flags;
};
#pragma pack(pop)
static_assert(sizeof(CloseRequest) == 8);
// Command 1010 takes a print request (383 bytes, as command 1290 does).
constexpr WORD kPrintCommandRecordSize = 383;

// The OLE server's open of a file as a linked document, which a copy
// started for embedding uses in place of the open command. With none
// registered such a copy opens the file as any other.
struct ServerDocumentServices {
    ErrorCode (*OpenServerDocument)(const char* path);
};
void RegisterServerDocumentServices(const ServerDocumentServices* services);

ErrorCode OpenFileByName(const char* path, bool fromCommandLine);
ErrorCode PrintFileAndQuit(const char* path);
ErrorCode StartWithNewDocument();
ErrorCode OpenRecentByNumber(int n);

// 0 when the command is registered; else its message is shown (once, not
// again at start-up) and the result is 2200.
ErrorCode RequireCommand(WORD id);
