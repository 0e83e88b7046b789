// A flat view of shapes for dialogs, reports and Automation: the shape
// information record of one shape (its id, kind, master and name, and five
// texts copied into the caller's string pool), which the Special dialog shows
// and its apply command writes back; and the sorted list of a document's
// sheets with their names, for the lists in dialogs.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;

constexpr WORD kShapeInfoSize = 188;
constexpr WORD kSheetNameListType = 271;
constexpr WORD kShapeInfoTextCount = 5;
constexpr int kShapeInfoTextSize = 32;
// Text flags.
constexpr WORD kShapeInfoFromMaster = 0x0002;
constexpr WORD kShapeInfoChanged = 0x0200;  // set by the dialog
constexpr WORD kNoInfoString = 0xFFFF;
// The sheets of a name list: pages of both kinds, the lists not loaded.
constexpr WORD kSheetNameListMask = 2051;

// Strings of the kind and master texts.
constexpr UINT kStrGroup = 5071;
constexpr UINT kStrShape = 5094;
constexpr UINT kStrGuide = 5095;
constexpr UINT kStrLinkedObject = 5096;
constexpr UINT kStrEmbeddedObject = 5097;
constexpr UINT kStrMetafile = 5098;
constexpr UINT kStrBitmap = 5099;
constexpr UINT kStrNoMaster = 5100;

#pragma pack(push, 1)
struct ShapeInfoText {
    WORD flags;
    WORD id;  // the string's id in the caller's pool; 0xFFFF none
};
struct ShapeInfo {
    WORD size;
    WORD sheet;
    WORD sheetType;
    char idText[kShapeInfoTextSize];
    char masterText[kShapeInfoTextSize];
    BYTE reserved[32];
    char kindText[kShapeInfoTextSize];
    WORD nameFlags;
    char name[kShapeInfoTextSize];
    ShapeInfoText texts[kShapeInfoTextCount];  // text blocks 16, 17, 18; string cells 0 and 1 of section 1 row 16
};
struct SheetNameEntry {
    WORD sheet;
    WORD blockIndex;
    char name[kShapeInfoTextSize];
};
#pragma pack(pop)
static_assert(sizeof(ShapeInfo) == kShapeInfoSize);
static_assert(offsetof(ShapeInfo, idText) == 6);
static_assert(offsetof(ShapeInfo, masterText) == 38);
static_assert(offsetof(ShapeInfo, kindText) == 102);
static_assert(offsetof(ShapeInfo, nameFlags) == 134);
static_assert(offsetof(ShapeInfo, texts) == 168);
static_assert(sizeof(SheetNameEntry) == 36);

// What the records need of the documents and the OLE objects, filled in at
// start-up. With nothing registered a master and a page have no name, a
// document has no sheets and no foreign object is linked.
struct ShapeInfoServices {
    // The name of a document object: a page, or a master (its store).
    ErrorCode (*GetObjectName)(BlockRef* object, char* buffer, DWORD size);
    // Calls the callback for every page or master of the document that the
    // mask chooses (an undo pass, after a failed callback, with undo 1).
    ErrorCode (*ForEachDocumentSheet)(BlockRef* document, WORD mask,
                                      ErrorCode (*callback)(void* context, BlockRef* sheet, int undo), void* context);
    // Whether the cursor's foreign object is a linked OLE object.
    bool (*IsLinkedObject)(SheetCursor* sheet);
    // Replaces the sheet block's text block of the type with undo; an empty
    // text removes it.
    ErrorCode (*WriteListString)(BlockRef* owner, WORD type, const char* text, void* undoLog);
};
void RegisterShapeInfoServices(const ShapeInfoServices* services);
const ShapeInfoServices* RegisteredShapeInfoServices();  // null with nothing registered

// Zeroes the record, sets its size and every text id to 0xFFFF.
void InitShapeInfo(ShapeInfo* record);
// Fills the record of the sheet; its texts are new strings of the pool
// owner's pool. On failure nothing it made is left.
ErrorCode GetShapeInfo(WORD sheet, BlockRef* store, BlockRef* poolOwner, ShapeInfo* record);
// Deletes the record's strings from the pool and sets their ids to 0xFFFF.
void FreeShapeInfo(BlockRef* poolOwner, ShapeInfo* record);
// GetShapeInfo for the first item of the action's selection that is not an
// opened group, in the application's string pool; 1 with no such item.
ErrorCode ReadSpecialSettings(ActionContext* context, ShapeInfo* record);
ErrorCode GetShapeKindText(WORD sheetType, WORD sheet, BlockRef* store, char* buffer, int size);
// The cursor stands on the shape.
ErrorCode GetShapeMasterText(SheetCursor* sheet, char* buffer, int size);
// Copies the shape's own text block of the type, else its master's (flag
// 0x0002), into the pool; with neither an empty string is made.
ErrorCode CopyShapeTextBlock(BlockRef* poolOwner, SheetCursor* sheet, WORD blockType, WORD* id, WORD* flags);
// A new list block (type 271) under the parent of the document's pages and
// masters with their names; sorted by block index, then sheet id, when asked.
ErrorCode BuildSheetNameList(BlockRef* parent, BlockRef* document, bool sort, BlockRef** list);
// The elements of a list block.
WORD SheetNameListCount(BlockRef* list);
ErrorCode ReadSheetNameEntry(BlockRef* list, WORD index, SheetNameEntry* out);

// The Special dialog's apply step (command 1332): the changed fields of the
// record (flag 0x0200) go to the first top-level item that is not an opened
// group: its name, the two string cells, then the three text blocks, from
// the texts of the pool owner's pool; then change notice 2106. A failure
// takes back what was written.
constexpr WORD kCmdSpecialSettings = 1332;
ErrorCode ApplySpecialSettings(ActionContext* context, const ShapeInfo* record, BlockRef* poolOwner);
WORD SpecialSettingsCommand(ActionContext* context, void* parameter);

// Registers the block types of the text blocks and the list (start-up).
void RegisterShapeInfo();
