/*
 * Keeps a document's user names in two child blocks of its root: a table with one record per name,
 * and an index that finds a record from its text. The index takes its key texts from the table
 * through TableKeyText, so the two must change together and in a fixed order: a text leaves the
 * index while its record still holds it, and enters it again under the new text. An emptied record
 * stays in the table as a free slot, and a hint in the table's first two bytes points to one for
 * reuse. The document's root comes from a registered service table, and without a root no name can
 * be found or defined. Blocks opened here are released before return, except those handed out
 * through an output parameter.
 */
#include "core/names/user_names.h"

#include <cstdio>
#include <cstring>
#include "core/base/service_tables.h"
#include "core/names/name_index.h"
#include "core/names/name_lists.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "platform/kernel/locale.h"

namespace {

const NameDocumentServices* g_services = nullptr;

constexpr DWORD kRecordFixed = 2;  // u16 use count, then the text


// Copies the text of a record (at most 31 bytes) and its use count.
ErrorCode ReadRecord(BlockRef* table, WORD record, char* text, WORD* useCount) {
    // Both outputs are cleared before the record is opened, so a caller that ignores the error
    // still sees an empty text and a count of 0.
    text[0] = 0;
    if (useCount) *useCount = 0;
    BlockRef* r = nullptr;
    ErrorCode error = OpenBlockByIndex(table, &r, record, 0);
    if (error) return error;
    if (r->size >= kRecordFixed) {
        // The stored text carries its own NUL: "abc" makes a record of 6 bytes, so n is 4. A
        // record of exactly 2 bytes gives n = 0 and an empty text, which is how a free record
        // reads.
        DWORD n = r->size - kRecordFixed;
        if (n > kMaxNameLength) n = kMaxNameLength;
        std::memcpy(text, r->address + kRecordFixed, n);
        // Ends the text even when the record holds no NUL or was cut to the limit.
        text[n] = 0;
        if (useCount) std::memcpy(useCount, r->address, 2);
    }
    ReleaseBlock(&r, nullptr, 0);
    return kErrNone;
}

// A null or empty text shrinks the record to its use count alone, which marks it free. Otherwise
// the element count is the length plus the NUL, so "abc" asks for 4. The address is read only
// after the resize, and the use count is not written here.
ErrorCode WriteRecordText(BlockRef* table, WORD record, const char* text) {
    BlockRef* r = nullptr;
    ErrorCode error = OpenBlockByIndex(table, &r, record, 0);
    if (error) return error;
    DWORD length = text ? static_cast<DWORD>(std::strlen(text)) : 0;
    error = SetElementCount(r, length ? length + 1 : 0);
    if (!error && length) std::memcpy(r->address + kRecordFixed, text, length + 1);
    ReleaseBlock(&r, nullptr, 0);
    return error;
}

ErrorCode WriteRecordCount(BlockRef* table, WORD record, WORD count) {
    BlockRef* r = nullptr;
    ErrorCode error = OpenBlockByIndex(table, &r, record, 0);
    if (error) return error;
    // A record too short to hold a count is left alone, and the call still succeeds.
    if (r->size >= kRecordFixed) std::memcpy(r->address, &count, 2);
    ReleaseBlock(&r, nullptr, 0);
    return kErrNone;
}

// The cap of 8192 matches the 13 bits that TableKeyText takes from a key: records 0 to 8191 can be
// addressed, and loops over the table stop there.
WORD RecordCount(BlockRef* table) {
    DWORD n = CountBlockElements(table);
    return static_cast<WORD>(n > 8192 ? 8192 : n);
}

WORD ReadHint(BlockRef* table) {
    // A table too short for a hint reads as having no free record, and WriteHint leaves such a
    // table unchanged.
    WORD h = kNoFreeRecord;
    if (table->size >= 2) std::memcpy(&h, table->address, 2);
    return h;
}
void WriteHint(BlockRef* table, WORD hint) {
    if (table->size >= 2) std::memcpy(table->address, &hint, 2);
}

// Called by the index to get the text behind a key; context is the open table. A record that is
// missing becomes kErrBadDisk, because kErrNoElement would make a search look like a plain "name
// not found" when the index in fact points at nothing.
ErrorCode TableKeyText(void* context, NameId key, char* text) {
    ErrorCode error = ReadRecord(static_cast<BlockRef*>(context), static_cast<WORD>(key & 0x1FFF), text, nullptr);
    return error == kErrNoElement ? kErrBadDisk : error;
}

// Scans from record 0 for the first one with an empty text. Two records can be passed over: one
// that must not be reused, and one just given out that is still empty. Records that fail to read
// are skipped, and kAppendRecord means that none was found.
WORD NextEmptyNameRecord(BlockRef* table, WORD excluded, WORD excluded2) {
    WORD n = RecordCount(table);
    char text[kMaxNameLength + 1];
    for (WORD i = 0; i < n; ++i) {
        if (i == excluded || i == excluded2) continue;
        if (ReadRecord(table, i, text, nullptr) == kErrNone && !text[0]) return i;
    }
    return kAppendRecord;
}

// Under a root of type 103 or 109 record 0 is not given out again. The 0xFFFF for other roots
// matches no record, since record numbers stay below 8192.
WORD ExcludedRecordOf(BlockRef* root) { return (root && (root->type == 103 || root->type == 109)) ? 0 : 0xFFFF; }

// Opens the table and the index together; both released by CloseNames.
struct OpenNames {
    BlockRef* root;
    BlockRef* table;
    BlockRef* index;
    NameIndexKeys keys;
};

// Does not release root. The keys must not be used after this call, as their context is the table
// released here.
void CloseNames(OpenNames* names) {
    if (names->index) ReleaseBlock(&names->index, nullptr, 0);
    if (names->table) ReleaseBlock(&names->table, nullptr, 0);
}

ErrorCode OpenTableAndIndex(DocumentRecord* document, OpenNames* names, bool createTable) {
    *names = OpenNames{};
    names->root = DocumentRootBlock(document);
    if (!names->root) return kErrNoDocumentRoot;
    // A missing table with createTable off returns kErrNoElement before the index is touched;
    // several callers take that as "no names, nothing to do". The index, by contrast, is built
    // whenever it is missing.
    ErrorCode error = OpenUserNameTable(document, &names->table, createTable);
    if (error) return error;
    error = OpenNameIndex(document, &names->index, 0, true);
    if (error) {
        CloseNames(names);
        return error;
    }
    names->keys.KeyText = TableKeyText;
    names->keys.context = names->table;
    return kErrNone;
}

// Whether the index must be remade: the language changed and the order broke.
ErrorCode RebuildNameIndex(BlockRef* index, BlockRef* table, WORD storeKind) {
    // Fills an index that has just been created, inserting each non-empty text in record order.
    // The first error ends the walk and leaves the index partly filled, so the caller has to
    // delete it.
    NameIndexKeys keys{TableKeyText, table};
    WORD n = RecordCount(table);
    char text[kMaxNameLength + 1];
    for (WORD i = 0; i < n; ++i) {
        ErrorCode error = ReadRecord(table, i, text, nullptr);
        if (error) return error;
        if (!text[0]) continue;
        error = InsertIntoNameIndex(index, MakeNameId(kUserNameTable, i), text, &keys, storeKind);
        if (error) return error;
    }
    return kErrNone;
}

// "Renamed.N" for the first N that is not a user name yet.
ErrorCode MakeRenamedText(DocumentRecord* document, WORD record, char* text) {
    // With at most 25 characters here, a dot and a number of up to five digits, the result takes
    // no more than 31 characters, so snprintf does not cut off the number that makes it unique.
    char base[26];
    int length = LoadResString(0, kRenamedStringId, base, sizeof base);
    if (length <= 0) std::strcpy(base, "Renamed");
    base[25] = 0;
    DWORD number = record;
    for (int guard = 0; guard < 0x10000; ++guard) {
        std::snprintf(text, kMaxNameLength + 1, "%s.%lu", base, static_cast<unsigned long>(number));
        NameId found = kNoName;
        ErrorCode error = FindUserName(document, text, &found);
        // Not finding the text is the success case: the candidate is unused.
        if (error == kErrNoElement) return kErrNone;
        if (error) return error;
        // The record number is tried first, then 5000 and upward. Record 7 tries "Renamed.7",
        // "Renamed.5000", "Renamed.5001" and so on until the guard runs out.
        number = guard == 0 ? 5000 : number + 1;
    }
    return ReportError(kErrNameInvalid, nullptr, 60);
}

}  // namespace

// Keeps the pointer and not a copy, so the table must outlive every use of the names.
void RegisterNameDocumentServices(const NameDocumentServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(NameDocumentServices, g_services);

BlockRef* DocumentRootBlock(DocumentRecord* document) {
    if (!document || !g_services || !g_services->DocumentRoot) return nullptr;
    return g_services->DocumentRoot(document);
}

DocumentRecord* DocumentOfBlock(BlockRef* object) {
    if (!object || !g_services || !g_services->DocumentOfObject) return nullptr;
    return g_services->DocumentOfObject(object);
}

ErrorCode ReportNameError(ErrorCode code, const char* name, SHORT line) {
    // The argument is handed over before the code is reported, and a null name is passed on as an
    // empty text.
    if (g_services && g_services->SetMessageArgument) g_services->SetMessageArgument(code, name ? name : "");
    return ReportError(code, nullptr, line);
}

ErrorCode OpenUserNameTable(DocumentRecord* document, BlockRef** out, bool create) {
    *out = nullptr;
    BlockRef* root = DocumentRootBlock(document);
    if (!root) return ReportError(kErrNoDocumentRoot, nullptr, 40);
    ErrorCode error = OpenBlockByType(root, out, kUserNameTableType, 0);
    if (error == kErrNone) return kErrNone;
    *out = nullptr;
    if (error != kErrNoElement) return ReportError(error, nullptr, 41);
    // Returned without a report, because a document that has no names yet is an ordinary state
    // that callers test for.
    if (!create) return kErrNoElement;
    error = CreateBlock(root, out, kUserNameTableType, kNoId, kNoIndex);
    if (error) {
        *out = nullptr;
        return ReportError(error, nullptr, 42);
    }
    // A new table has no records, so the hint must say so; the first name is then appended.
    WriteHint(*out, kNoFreeRecord);
    return kErrNone;
}

ErrorCode OpenNameIndex(DocumentRecord* document, BlockRef** out, BYTE mode, bool create) {
    *out = nullptr;
    BlockRef* root = DocumentRootBlock(document);
    if (!root) return ReportError(kErrNoDocumentRoot, nullptr, 43);
    WORD language = GetUserDefaultLangID();
    BlockRef* index = nullptr;
    ErrorCode error = OpenBlockByType(root, &index, kNameIndexType, mode);
    // The order of the index depends on the user's language. When the stored language differs, the
    // order is checked against the table before the index is used, as a search through wrongly
    // ordered keys could miss names.
    if (error == kErrNone && ReadNameIndexHeader(index).language != language) {
        BlockRef* table = nullptr;
        ErrorCode tableError = OpenUserNameTable(document, &table, false);
        ErrorCode order = kErrNone;
        if (tableError == kErrNone) {
            NameIndexKeys keys{TableKeyText, table};
            order = CheckNameIndexOrder(index, &keys);
            ReleaseBlock(&table, nullptr, 0);
        } else if (tableError != kErrNoElement) {
            ReleaseBlock(&index, nullptr, 0);
            return tableError;
        } else if (ReadNameIndexHeader(index).root != kNoNode) {
            order = kErrNoElement;  // keys without a table to read them from
        }
        // Keys that are still in order under the new language need no rebuild; only the language
        // in the header is brought up to date, which spares the check next time.
        if (order == kErrNone) {
            NameIndexHeader h = ReadNameIndexHeader(index);
            h.language = language;
            WriteNameIndexHeader(index, h);
        } else {
            error = DeleteBlock(index);
            ReleaseBlock(&index, nullptr, 0);
            if (error) return ReportError(error, nullptr, 44);
            // From here on the deleted index counts as one that never existed: it is built anew
            // when create is set, and otherwise the caller gets kErrNoElement.
            error = kErrNoElement;
        }
    }
    if (error == kErrNone) {
        *out = index;
        return kErrNone;
    }
    if (error != kErrNoElement) return ReportError(error, nullptr, 45);
    if (!create) return kErrNoElement;
    error = CreateBlock(root, &index, kNameIndexType, kNoId, kNoIndex);
    if (error) return ReportError(error, nullptr, 46);
    // The header must be set up before RebuildNameIndex inserts the first key. A missing table is
    // no error and leaves the index empty.
    InitNameIndexHeader(index, language);
    BlockRef* table = nullptr;
    ErrorCode tableError = OpenUserNameTable(document, &table, false);
    if (tableError == kErrNone) {
        error = RebuildNameIndex(index, table, root->type);
        ReleaseBlock(&table, nullptr, 0);
    } else if (tableError != kErrNoElement) {
        error = tableError;
    }
    if (error) {
        // A half-filled index must not stay behind, since the next open would find it and take it
        // as complete.
        DeleteBlock(index);
        ReleaseBlock(&index, nullptr, 0);
        return ReportError(error, nullptr, 47);
    }
    *out = index;
    return kErrNone;
}

ErrorCode FindUserName(DocumentRecord* document, const char* text, NameId* out) {
    if (!text || !DocumentRootBlock(document)) return kErrNoElement;
    BlockRef* table = nullptr;
    ErrorCode error = OpenUserNameTable(document, &table, false);
    if (error) return error;
    BlockRef* index = nullptr;
    // With create set, even a lookup can build or replace the index and so change the document's
    // blocks.
    error = OpenNameIndex(document, &index, 0, true);
    if (!error) {
        NameIndexKeys keys{TableKeyText, table};
        NameId id = kNoName;
        error = FindInNameIndex(index, text, &keys, &id);
        if (!error) *out = id;
        ReleaseBlock(&index, nullptr, 0);
    }
    ReleaseBlock(&table, nullptr, 0);
    return error;
}

ErrorCode GetUserNameText(DocumentRecord* document, NameId id, char* buffer, int size) {
    if (!buffer || size <= 0) return kErrTextCut;
    buffer[0] = 0;
    if (!IsUserNameId(id)) return kErrNoElement;
    BlockRef* table = nullptr;
    ErrorCode error = OpenUserNameTable(document, &table, false);
    if (error) return error;
    char text[kMaxNameLength + 1];
    // The id of a user name serves directly as its record number. A free record succeeds with an
    // empty text.
    error = ReadRecord(table, id, text, nullptr);
    ReleaseBlock(&table, nullptr, 0);
    if (error) return error;
    int length = static_cast<int>(std::strlen(text));
    // Strictly less, to leave room for the NUL: "abc" fits a size of 4, while a size of 3 gives
    // "ab" and kErrTextCut.
    if (length < size) {
        std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
        return kErrNone;
    }
    std::memcpy(buffer, text, static_cast<size_t>(size - 1));
    buffer[size - 1] = 0;
    return kErrTextCut;
}

WORD GetNameUseCount(DocumentRecord* document, NameId id) {
    if (!IsUserNameId(id)) return 0;
    BlockRef* table = nullptr;
    if (OpenUserNameTable(document, &table, false)) return 0;
    char text[kMaxNameLength + 1];
    WORD count = 0;
    // The error can be ignored, because ReadRecord sets the count to 0 before it tries anything.
    ReadRecord(table, id, text, &count);
    ReleaseBlock(&table, nullptr, 0);
    return count;
}

WORD FindFreeNameRecord(BlockRef* table, WORD excluded) {
    WORD hint = ReadHint(table);
    WORD answer;
    // Without a hint the table is not searched at all and the name is appended.
    if (hint == kNoFreeRecord) {
        answer = kAppendRecord;
    } else if (hint == 0 || hint == excluded) {
        // A hint of 0 or of the excluded record is not used as it stands; a scan finds the record
        // instead.
        answer = NextEmptyNameRecord(table, excluded, 0xFFFF);
    } else {
        answer = hint;
    }
    // Moves the hint past the record given out. With records 3 and 7 free and a hint of 3, the
    // answer is 3 and the hint becomes 7; the next call answers 7 and leaves kNoFreeRecord. The
    // answer must be excluded from the second scan, because its text is written only later and it
    // still looks empty.
    if (hint != kNoFreeRecord && hint != excluded) {
        if (answer == kAppendRecord) {
            WriteHint(table, kNoFreeRecord);
        } else {
            WORD next = NextEmptyNameRecord(table, excluded, answer);
            WriteHint(table, next == kAppendRecord ? kNoFreeRecord : next);
        }
    }
    return answer;
}

ErrorCode DefineUserName(DocumentRecord* document, const char* text, NameId* out, BlockRef* undoLog) {
    *out = kNoName;
    // An empty text is no error; the caller gets kNoName.
    if (!text || !*text) return kErrNone;
    if (std::strlen(text) >= 32) return ReportNameError(kErrNameInvalid, text, 50);
    if (IsReservedObjectName(text)) return ReportNameError(kErrNameReserved, text, 51);
    NameId found = kNoName;
    ErrorCode error = FindNameId(document, text, &found);
    if (error == kErrNone) {
        // Defining a name that exists returns its id with no change and no undo entry, but only
        // for user names; a match of another kind is refused as reserved.
        if (!IsUserNameId(found)) return ReportNameError(kErrNameReserved, text, 52);
        *out = found;
        return kErrNone;
    }
    if (error != kErrNoElement) return ReportError(error, nullptr, 53);

    BlockRef* root = DocumentRootBlock(document);
    BlockRef* table = nullptr;
    error = OpenUserNameTable(document, &table, true);
    if (error) return error;
    WORD record = FindFreeNameRecord(table, ExcludedRecordOf(root));
    bool appended = record == kAppendRecord;
    if (appended) {
        BlockRef* r = nullptr;
        error = CreateBlock(table, &r, kUserNameRecordType, kNoId, kNoIndex);
        if (error) {
            ReleaseBlock(&table, nullptr, 0);
            return ReportError(error, nullptr, 54);
        }
        record = r->index;
        ReleaseBlock(&r, nullptr, 0);
        // A record number past the last user name id cannot be turned into an id. Setting the
        // error here skips the writes and leads to the cleanup below, which deletes the record
        // again.
        if (record > kLastUserNameId) error = kErrArrayLimit;
    }
    if (!error) error = WriteRecordText(table, record, text);
    // WriteRecordText leaves the count bytes alone, so a reused record needs its count set to 0
    // here.
    if (!error) error = WriteRecordCount(table, record, 0);
    NameId id = MakeNameId(kUserNameTable, record);
    if (!error) error = AddToNameIndex(document, id, text);
    if (error) {
        // No record stays without its index entry.
        BlockRef* r = nullptr;
        // An appended record is deleted whole; a reused one is only emptied and stays in the table
        // under its number.
        if (appended && OpenBlockByIndex(table, &r, record, 0) == kErrNone) {
            DeleteBlock(r);
            ReleaseBlock(&r, nullptr, 0);
        } else if (!appended) {
            WriteRecordText(table, record, nullptr);
        }
        ReleaseBlock(&table, nullptr, 0);
        return ReportError(error, nullptr, 55);
    }
    ReleaseBlock(&table, nullptr, 0);
    *out = id;
    // Logged only once record and index entry both exist, so a failed definition leaves nothing to
    // undo.
    LogNameListUndo(undoLog, id, 0xFFFF, text, kNameOpDefine, root);
    return kErrNone;
}

ErrorCode RenameUserName(DocumentRecord* document, NameId id, const char* text, BlockRef* undoLog) {
    if (id == kNoName) return kErrNone;
    if (!text || !*text || std::strlen(text) >= 32) return ReportNameError(kErrNameInvalid, text, 56);
    if (!IsUserNameId(id)) return ReportNameError(kErrNameReserved, text, 57);
    if (IsReservedObjectName(text)) return ReportNameError(kErrNameReserved, text, 58);
    NameId found = kNoName;
    ErrorCode error = FindNameId(document, text, &found);
    // A match with the name's own id is let through, so a name can take a new spelling that the
    // index treats as equal to the old one.
    if (error == kErrNone && found != id) {
        return ReportNameError(IsUserNameId(found) ? kErrNameExists : kErrNameReserved, text, 59);
    }
    if (error != kErrNone && error != kErrNoElement) return ReportError(error, nullptr, 61);

    BlockRef* table = nullptr;
    error = OpenUserNameTable(document, &table, false);
    if (error) return ReportError(error, nullptr, 62);
    char old[kMaxNameLength + 1];
    error = ReadRecord(table, id, old, nullptr);
    // An identical text changes nothing and leaves no undo entry.
    if (!error && std::strcmp(old, text) != 0) {
        LogNameListUndo(undoLog, id, 0xFFFF, old, kNameOpRename, DocumentRootBlock(document));
        // The old entry must go before the record is overwritten: the index compares texts read
        // from the table, and afterwards the record would no longer show the text being searched
        // for.
        error = RemoveFromNameIndex(document, id, old);
        if (error == kErrNoElement) error = kErrNone;  // an entry that was missing is no reason to stop
        if (!error) error = WriteRecordText(table, id, text);
        if (!error) error = AddToNameIndex(document, id, text);
    }
    ReleaseBlock(&table, nullptr, 0);
    if (error) return ReportError(error, nullptr, 63);
    return kErrNone;
}

void AdjustNameUseCount(DocumentRecord* document, NameId id, int amount) {
    if (!IsUserNameId(id) || amount == 0) return;
    BlockRef* table = nullptr;
    if (OpenUserNameTable(document, &table, false)) return;
    char text[kMaxNameLength + 1];
    WORD count = 0;
    if (ReadRecord(table, id, text, &count) == kErrNone) {
        // Computed in a signed type and then held to 0 to 65535, so the count does not wrap: a
        // count of 2 with an amount of -5 becomes 0. Errors are dropped, as the function returns
        // nothing.
        long value = static_cast<long>(count) + amount;
        if (value < 0) value = 0;
        if (value > 0xFFFF) value = 0xFFFF;
        WriteRecordCount(table, id, static_cast<WORD>(value));
    }
    ReleaseBlock(&table, nullptr, 0);
}

ErrorCode SetAllNameUseCounts(DocumentRecord* document, WORD value) {
    if (!document) return kErrNoElement;
    BlockRef* table = nullptr;
    ErrorCode error = OpenUserNameTable(document, &table, false);
    if (error == kErrNoElement) return kErrNone;
    if (error) return error;
    WORD n = RecordCount(table);
    // Free records get the value too. After a call with 0, PurgeUnusedUserNames removes the names
    // whose counts have not been raised in between.
    for (WORD i = 0; i < n && !error; ++i) error = WriteRecordCount(table, i, value);
    ReleaseBlock(&table, nullptr, 0);
    return error ? ReportError(error, nullptr, 64) : kErrNone;
}

ErrorCode PurgeUnusedUserNames(DocumentRecord* document) {
    if (!document) return kErrNoElement;
    OpenNames names;
    ErrorCode error = OpenTableAndIndex(document, &names, false);
    if (error == kErrNoElement) return kErrNone;
    if (error) return error;
    WORD first = kNoFreeRecord;
    WORD n = RecordCount(names.table);
    char text[kMaxNameLength + 1];
    for (WORD i = 0; i < n && !error; ++i) {
        WORD count = 0;
        error = ReadRecord(names.table, i, text, &count);
        // On an error, continue still ends the loop, because the loop condition tests it. Used
        // names and records already free are passed over.
        if (error || count != 0 || !text[0]) continue;
        error = DeleteFromNameIndex(names.index, MakeNameId(kUserNameTable, i), text, &names.keys);
        if (error == kErrNoElement) error = kErrNone;
        // The record is emptied and not deleted, so the remaining names keep their record numbers
        // and with them their ids.
        if (!error) error = WriteRecordText(names.table, i, nullptr);
        if (!error && first == kNoFreeRecord) first = i;
    }
    WriteHint(names.table, first);
    CloseNames(&names);
    return error ? ReportError(error, nullptr, 65) : kErrNone;
}

ErrorCode NumberUserNames(DocumentRecord* document, DWORD mode) {
    OpenNames names;
    ErrorCode error = OpenTableAndIndex(document, &names, false);
    if (error == kErrNoElement) return kErrNone;
    if (error) return error;
    WORD storeKind = names.root->type;
    WORD n = RecordCount(names.table);
    char text[kMaxNameLength + 1];
    for (WORD i = 0; i < n && !error; ++i) {
        error = ReadRecord(names.table, i, text, nullptr);
        if (error || !text[0]) continue;
        bool take;
        if (mode == 0) {
            take = IsReservedObjectName(text) != 0;
        } else {
            NameId found = kNoName;
            // A failed lookup counts as no collision and leaves the name as it is.
            take = FindAnyName(document, text, &found) == kErrNone && !IsUserNameId(found);
        }
        if (!take) continue;
        NameId id = MakeNameId(kUserNameTable, i);
        // Same order as in RenameUserName: out of the index, new text into the record, back into
        // the index. The id stays the same, so whatever refers to the name by id still finds it.
        error = DeleteFromNameIndex(names.index, id, text, &names.keys);
        if (error == kErrNoElement) error = kErrNone;
        char renamed[kMaxNameLength + 1];
        if (!error) error = MakeRenamedText(document, i, renamed);
        if (!error) error = WriteRecordText(names.table, i, renamed);
        if (!error) error = InsertIntoNameIndex(names.index, id, renamed, &names.keys, storeKind);
    }
    CloseNames(&names);
    return error ? ReportError(error, nullptr, 66) : kErrNone;
}

ErrorCode AddToNameIndex(DocumentRecord* document, NameId id, const char* text) {
    OpenNames names;
    ErrorCode error = OpenTableAndIndex(document, &names, false);
    // A missing table comes back as kErrNoElement without a report; the table is not created here.
    if (error) return error;
    error = InsertIntoNameIndex(names.index, id, text, &names.keys, names.root->type);
    CloseNames(&names);
    return error ? ReportError(error, nullptr, 67) : kErrNone;
}

ErrorCode RemoveFromNameIndex(DocumentRecord* document, NameId id, const char* text) {
    OpenNames names;
    ErrorCode error = OpenTableAndIndex(document, &names, false);
    if (error) return error;
    error = DeleteFromNameIndex(names.index, id, text, &names.keys);
    CloseNames(&names);
    // An entry that was not there is returned without a report, so that RenameUserName can carry
    // on regardless.
    if (error && error != kErrNoElement) return ReportError(error, nullptr, 68);
    return error;
}
