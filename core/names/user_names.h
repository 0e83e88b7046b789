// The document's user names: the UserNameTable (a packed list of
// UserNameRecords, the record number being the name's index) beside the
// NameIndex that finds a text without walking every record. The rules for new
// and renamed names and their errors 1300 to 1305 live here.
#pragma once

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/block_ref.h"

constexpr WORD kUserNameTableType = 50;
constexpr WORD kUserNameRecordType = 51;

constexpr WORD kNoFreeRecord = 0xFFFF;  // hint: no free record known
constexpr WORD kAppendRecord = 0xFFFE;  // FindFreeNameRecord: append a new record

// The errors of names; the message (string 25000 + code) shows the name.
constexpr ErrorCode kErrNameExists = 1300;
constexpr ErrorCode kErrNameReserved = 1301;
constexpr ErrorCode kErrNameInvalid = 1302;
constexpr ErrorCode kErrNameInUse = 1303;
constexpr ErrorCode kErrNameRequired = 1304;
constexpr ErrorCode kErrNameNotRenamable = 1305;

constexpr UINT kRenamedStringId = 260;  // "Renamed"

// What the names need of the documents subsystem and the shell, filled in at
// their start-up. With nothing registered no document has a root block, no
// object has a document and no message argument is kept.
struct NameDocumentServices {
    BlockRef* (*DocumentRoot)(DocumentRecord* document);   // the root block, null when none
    DocumentRecord* (*DocumentOfObject)(BlockRef* object); // null when none
    // Sets the text that stands for %s in the message of code (shown when the
    // running action fails).
    void (*SetMessageArgument)(ErrorCode code, const char* text);
};
void RegisterNameDocumentServices(const NameDocumentServices* services);
BlockRef* DocumentRootBlock(DocumentRecord* document);
DocumentRecord* DocumentOfBlock(BlockRef* object);
// Reports code with the name set as the message argument; returns code.
ErrorCode ReportNameError(ErrorCode code, const char* name, SHORT line);

// Opens the type-50 child of the document root (made, with the hint 0xFFFF,
// when create is set). 3302 without a root; 1 when missing and not made.
ErrorCode OpenUserNameTable(DocumentRecord* document, BlockRef** out, bool create);
// Opens (building when needed) the type-202 index of the document root.
ErrorCode OpenNameIndex(DocumentRecord* document, BlockRef** out, BYTE mode, bool create);

// 0 and the id when the text is a user name of the document; 1 when not (the
// output is then left as it was).
ErrorCode FindUserName(DocumentRecord* document, const char* text, NameId* out);
// Copies the text of user name id (at most 31 bytes and a NUL, cut to size).
ErrorCode GetUserNameText(DocumentRecord* document, NameId id, char* buffer, int size);
// The use count of a user name (0 when it has none).
WORD GetNameUseCount(DocumentRecord* document, NameId id);

ErrorCode DefineUserName(DocumentRecord* document, const char* text, NameId* out, BlockRef* undoLog);
ErrorCode RenameUserName(DocumentRecord* document, NameId id, const char* text, BlockRef* undoLog);
void AdjustNameUseCount(DocumentRecord* document, NameId id, int amount);
ErrorCode SetAllNameUseCounts(DocumentRecord* document, WORD value);
ErrorCode PurgeUnusedUserNames(DocumentRecord* document);
// Renames user names that collide with reserved names: mode 0 those that are
// reserved object names, any other mode those that are also built-in names.
ErrorCode NumberUserNames(DocumentRecord* document, DWORD mode);

ErrorCode AddToNameIndex(DocumentRecord* document, NameId id, const char* text);
ErrorCode RemoveFromNameIndex(DocumentRecord* document, NameId id, const char* text);

// The record a new name takes: a free record, or 0xFFFE to append. Moves the
// table's hint on.
WORD FindFreeNameRecord(BlockRef* table, WORD excludedRecord);
