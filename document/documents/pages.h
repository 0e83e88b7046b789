// Pages of a document: creating and ordering them, their default names and
// the renumbering of those names, the sorted sheet table the page commands
// work from, and the page a new window shows first.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"

struct DocumentRecord;

constexpr WORD kAppendPage = 0xFFFE;      // logical index: at the end of the page order
constexpr WORD kBackgroundPage = 0xFFFF;  // logical index: no place in the order
constexpr ErrorCode kErrPageNotMovable = 2500;
constexpr ErrorCode kErrNoPageToShow = 2517;
constexpr ErrorCode kErrNoDefaultName = 2913;
constexpr ErrorCode kErrNameTaken = 1303;
constexpr UINT kPageNameString = 5088;        // "Page-%d"
constexpr UINT kBackgroundNameString = 5089;  // "Background-%d"

#pragma pack(push, 1)
struct SheetTableEntry {
    WORD id;
    WORD order;      // logical index, 0xFFFF for a background page
    BYTE state[2];   // 0xFF, 0xFF
    WORD spare;
    char name[32];
    DWORD defaultName;
    DWORD selected;  // set by the dialogs; a selected entry is one to be deleted
    DWORD usedAsBackground;
    WORD firstUser;
};
// The table's header (54 bytes): what renumbering keeps for its undo.
struct SheetTableHeader {
    WORD count;
    WORD savedForeground;  // the root's counters before a renumbering
    WORD savedBackground;
    WORD createdPage;      // the page the command made (0xFFFF none)
    WORD renumbered;       // set by RenumberDefaultPageNames: RestorePageNames undoes it
    char createdName[32];  // the created page's name before renumbering
    BYTE reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(SheetTableEntry) == 54);
static_assert(offsetof(SheetTableEntry, name) == 8);
static_assert(offsetof(SheetTableEntry, defaultName) == 40);
static_assert(offsetof(SheetTableEntry, firstUser) == 52);
static_assert(sizeof(SheetTableHeader) == 54);

ErrorCode CreatePage(BlockRef* pageList, WORD index, const char* name, BlockRef** out);
ErrorCode AddPage(DocumentRecord* document, BlockRef** out, WORD index, const char* name);
// Makes a page list (type 39) under the document root with one foreground page.
ErrorCode CreatePageListWithFirstPage(BlockRef* documentRoot, BlockRef** out);
ErrorCode DeletePageBlock(BlockRef* page);
ErrorCode SetPageOrder(BlockRef* page, WORD index);
ErrorCode MovePage(BlockRef* page, WORD index);
ErrorCode SetPageBackground(BlockRef* page, bool background);

ErrorCode MakeDefaultPageName(BlockRef* page, char* buffer, DWORD size, bool background);
ErrorCode AssignDefaultPageName(BlockRef* page);
ErrorCode SetPageName(BlockRef* page, const char* name);
bool IsDefaultPageName(const char* name);

// A new block of type 270 (a root of its own) listing the document's pages.
ErrorCode BuildSheetTable(BlockRef* anyRef, BlockRef** table, bool withBackgroundUsers);
ErrorCode RenumberDefaultPageNames(DocumentRecord* document, BlockRef* table, bool foregroundOnly);
ErrorCode RestorePageNames(DocumentRecord* document, BlockRef* table);
ErrorCode GetInitialPageId(BlockRef* documentRoot, WORD* id);
