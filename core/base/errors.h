// Error codes of the library and the error trace.
//
// Every operation that can fail returns a 16-bit error code and hands it to
// ReportError before returning it. The trace keeps the first 100 failures
// reported since it was created or cleared; it is the release build's only log.
#pragma once

#include <cstddef>

#include "platform/types.h"

using ErrorCode = WORD;

// Outcomes that are not failures, or not shown.
constexpr ErrorCode kErrNone = 0;
constexpr ErrorCode kErrNoElement = 1;       // no such element / end of a run; never reported by the store
constexpr ErrorCode kErrCancel = 13;         // the user's cancels: travel like errors, never shown
constexpr ErrorCode kErrNoMessage = 14;
constexpr ErrorCode kErrNullRef = 0xFFFF;    // a null or missing reference was passed

// Codes raised by the core runtime.
constexpr ErrorCode kErrOutOfMemory = 2;
constexpr ErrorCode kErrDiskFull = 101;          // a write wrote fewer bytes than asked
constexpr ErrorCode kErrPackedListLimit = 103;   // a packed list would grow past 65532 bytes
constexpr ErrorCode kErrArrayLimit = 104;        // an array block would reach 64 KB
constexpr ErrorCode kErrBadDisk = 106;           // damaged data read back from a file
constexpr ErrorCode kErrPurged = 107;            // block memory absent and cannot be bound
constexpr ErrorCode kErrUntitled = 108;          // file name parts of a store with no file name
constexpr ErrorCode kErrBadFileName = 109;       // a path could not be made absolute
constexpr ErrorCode kErrReadOnly = 110;          // file is read-only or in use
constexpr ErrorCode kErrHandleReleased = 112;    // memory asked of a reference that holds none
constexpr ErrorCode kErrBadFileSpec = 117;       // a path lacks a root, folder or file name part

// File failures of the operating system: the system error number plus 1500.
constexpr ErrorCode kErrFileBase = 1500;
constexpr ErrorCode kErrFileNotFound = 1502;
constexpr ErrorCode kErrPathNotFound = 1503;
constexpr ErrorCode kErrAccessDenied = 1505;

// The object store's internal codes (no message text).
constexpr ErrorCode kErrNoSuchOperation = 2100;      // the storage kind has no such operation
constexpr ErrorCode kErrBadArgument = 2101;          // bad argument to an array or path operation
constexpr ErrorCode kErrNoSeekByIndex = 2102;        // parent cannot seek by logical index
constexpr ErrorCode kErrNoSeekById = 2103;           // parent cannot seek by id
constexpr ErrorCode kErrNoSeekByType = 2104;         // parent cannot seek by type
constexpr ErrorCode kErrNullPointer = 2107;          // null pointer or empty path
constexpr ErrorCode kErrEntryOutOfRange = 2109;      // entry id or index beyond the directory or list
constexpr ErrorCode kErrIndexOutOfRange = 2110;      // logical index beyond the list or its order list
constexpr ErrorCode kErrTypeNotRegistered = 2111;    // type code below 9, 412 or more, or empty slot
constexpr ErrorCode kErrNoEntryForMemory = 2112;     // memory given to a reference with no root or entry
constexpr ErrorCode kErrNotAllowed = 2113;           // the storage kind does not allow the operation
constexpr ErrorCode kErrBadMode = 2114;              // unknown step or seek mode
constexpr ErrorCode kErrParentNotBound = 2116;       // child reference asked of an unbound parent
constexpr ErrorCode kErrTypeRegisteredTwice = 2119;  // a type code registered with two descriptors
constexpr ErrorCode kErrOpenChildRefs = 2121;        // a reference still has open child references
constexpr ErrorCode kErrGlobalFreeFailed = 2122;     // system global memory could not be freed
constexpr ErrorCode kErrSlotInUse = 2123;            // the requested directory slot is in use
constexpr ErrorCode kErrElementDesignated = 2124;    // element designated by another open reference
constexpr ErrorCode kErrPackedChildNotEmpty = 2125;  // a packed child holding bytes cannot leave its list
constexpr ErrorCode kErrPackedTypeMismatch = 2130;   // type recorded in a packed list differs
constexpr ErrorCode kErrEntryNotBindable = 2140;     // entry cannot be bound, or slot missing from order list

// Offset list consistency failures.
constexpr ErrorCode kErrOffsetRunCrosses64K = 2160;     // a run reaches beyond the next 64 KB boundary
constexpr ErrorCode kErrOffsetBadChain = 2161;          // a chain link past the data end, or chain mismatch
constexpr ErrorCode kErrOffsetNoRun = 2162;             // no free run after growing, reference mismatch, overrun
constexpr ErrorCode kErrOffsetBadFreeRun = 2163;        // a chained free run that is short or badly linked
constexpr ErrorCode kErrOffsetTableMismatch = 2164;     // element missing from the table, or count differs
constexpr ErrorCode kErrOffsetRunsEnd = 2165;           // runs do not end exactly at the data end
constexpr ErrorCode kErrOffsetElementShort = 2167;      // element shorter than its type's fixed size
constexpr ErrorCode kErrOffsetElementKind = 2168;       // element type of a kind below 7 or in global memory
constexpr ErrorCode kErrOffsetFragment = 2169;          // a fragment of 12 bytes or more
constexpr ErrorCode kErrOffsetTableFull = 2170;         // the offset table cannot grow past 65534 entries

constexpr ErrorCode kErrQuotedTooLong = 2307;   // a text does not fit its buffer when quotes are added
constexpr ErrorCode kErrWordArrayGrow = 2317;   // a word array cannot grow
constexpr ErrorCode kErrTextCut = 3301;         // a text was cut to fit its buffer
constexpr ErrorCode kErrSettingsType = 3309;    // the settings store's type registered otherwise
constexpr ErrorCode kErrSettingsFileOpen = 3312;   // the binary settings file cannot be opened or created
constexpr ErrorCode kErrSettingsFileQuery = 3317;  // the open binary settings file cannot be queried

// Records `code` in the trace (when it is not 0) and returns it unchanged.
// Callers pass a null source and a line number distinct per reporting place.
ErrorCode ReportError(ErrorCode code, const char* source, SHORT line);

// One entry of the trace: 12 bytes.
struct ErrorTraceEntry {
    WORD code;
    char source[8];  // always 8 blanks: every caller reports without a source
    WORD line;       // the call site's line, stored as a positive number
};
static_assert(sizeof(ErrorTraceEntry) == 12);

constexpr int kErrorTraceCapacity = 100;

// Makes the trace block (movable, zero-filled global memory, locked for the
// life of the process) and sets the count to 0. Called first thing at
// instance start-up; when the allocation fails, nothing is recorded later.
void CreateErrorTrace();
// Sets the count to 0; the block is kept.
void ClearErrorTrace();

// The number of entries held (0 to 100) and the entry at an index (null
// outside the trace).
int ErrorTraceCount();
const ErrorTraceEntry* ErrorTraceEntryAt(int index);

// Writes the trace as one line: per entry, oldest first, the source name (up
// to its first blank), a blank, the line, a blank, the code; " | " between
// entries. Characters that do not fit are dropped; the text is always
// terminated when size > 0. An empty trace gives the empty text.
void FormatErrorTrace(char* buffer, size_t size);

// Appends `number` in decimal at `text` and lowers `room`; writes nothing when
// the room is smaller than the number of digits. Returns the position after
// what was written.
char* AppendDecimal(WORD number, char* text, int* room);

// The message text of a code is string code + 25000 of the executable's
// string tables.
constexpr UINT kErrorMessageBase = 25000;
constexpr UINT ErrorMessageId(ErrorCode code) { return kErrorMessageBase + code; }

// The string loader through which messages are read, filled in by the
// resource loaders: copies string `id` into the buffer (terminated) and
// returns its length, 0 when there is no such string.
struct ErrorMessageServices {
    int (*LoadString)(UINT id, char* buffer, int size);
};
// Registers the loader (null: none). The table must outlive its use.
void RegisterErrorMessageServices(const ErrorMessageServices* services);

// Copies the message of `code` into the buffer and returns its length; with
// no loader registered, or no string for the code, the text is empty and the
// result 0.
int LoadErrorMessage(ErrorCode code, char* buffer, int size);
