// Selections: what a window has selected or a command works on, kept as a
// small tree of store blocks. The selection block (263) counts its items by
// kind and names the primary item; an item block (264) stands for a selected
// shape, group, guide or foreign object, nested under its group's item when
// a member is selected inside the group; sub-selection blocks (265, 266)
// stand for parts of a shape and are kept sorted by their key word.
//
// References: a "level" is the block whose children are searched or added to
// (the selection for the top level, an item for the level inside it). Item
// references handed out keep the references of their enclosing items open;
// ReleaseSelectionItem releases that chain.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;

constexpr WORD kSelectionType = 263;
constexpr WORD kSelectionItemType = 264;
constexpr WORD kSubSelectionType = 265;
constexpr WORD kSubSelectionListType = 266;
constexpr WORD kSelectionHeaderSize = 60;
constexpr WORD kSelectionItemHeaderSize = 16;
constexpr WORD kNoSelectionKind = 0xFFFF;

constexpr ErrorCode kErrAlreadySelected = 2524;
constexpr ErrorCode kErrNotASelection = 2525;
constexpr ErrorCode kErrNoSelectionAbove = 2526;
constexpr ErrorCode kErrItemIsSelection = 2527;
constexpr ErrorCode kErrNotAnItem = 2528;
constexpr ErrorCode kErrSelectionProtected = 2530;
constexpr ErrorCode kErrPathNotUnderPage = 0xFFFF;
constexpr ErrorCode kErrPathTooDeep = 0xFFFE;
constexpr int kMaxPathDepth = 127;

// Item flags.
constexpr DWORD kItemPrimary = 0x01;
constexpr DWORD kItemOpenedGroup = 0x02;  // a group with a selected member
constexpr DWORD kItemInside = 0x04;       // a member selected inside its group
constexpr DWORD kItemNoAlignBox = 0x20;
constexpr DWORD kItemOnLockedLayer = 0x40;

#pragma pack(push, 1)
struct SelectionHeader {
    DWORD store;  // 32-bit handle of the sheet store's reference
    WORD pageSheet;
    WORD primary;
    WORD shapes, topShapes;
    WORD guides, topGuides;
    WORD foreign, topForeign;
    WORD foreign8, topForeign8;    // kind codes 8-9
    WORD foreign10, topForeign10;  // 10-11
    WORD foreign14, topForeign14;  // 14-15
    WORD foreign12, topForeign12;  // 12-13
    WORD groups;
    WORD topPlainGroups;
    WORD topOpenedGroups;
    WORD openedGroups;
    WORD topItems;
    WORD geometryRows;
    WORD kind14;
    WORD masters;
    WORD mastersWithValue;
    WORD connectionPoints;
};
struct SelectionItem {
    WORD sheetType;  // 0xFFFF when the sheet has no block
    WORD sheet;
    WORD kindCode;
    WORD parent;     // 0xFFFF when none
    WORD lockBits;
    DWORD flags;
};
#pragma pack(pop)
static_assert(sizeof(SelectionHeader) == 56 && sizeof(SelectionHeader) <= kSelectionHeaderSize);
static_assert(offsetof(SelectionHeader, primary) == 6);
static_assert(offsetof(SelectionHeader, groups) == 36);
static_assert(offsetof(SelectionHeader, connectionPoints) == 54);
static_assert(sizeof(SelectionItem) == 14 && sizeof(SelectionItem) <= kSelectionItemHeaderSize);
static_assert(offsetof(SelectionItem, flags) == 10);

// A range of a shape's text selected in it: a sub-selection (266) under
// the shape's item whose header is {14, start, end}, kept sorted by start.
constexpr WORD kTextRangeKind = 14;
struct SelectionTextRange {
    WORD kind;
    WORD start;
    WORD end;
};
static_assert(sizeof(SelectionTextRange) == 6);

// The range an in-place text edit keeps as its selection: an item (267)
// under the shape's item whose start and end are text positions of the
// layout; its move flags tell what a replacement keeps of the range's tail.
constexpr WORD kTextRangeItemType = 267;
constexpr BYTE kRangeKeepsBlanks = 1;         // the last move was a word step
constexpr BYTE kRangeKeepsParagraphEnd = 2;   // the last move was a paragraph step
#pragma pack(push, 1)
struct RangePosition {  // a text position of the layout
    WORD source;
    WORD fieldOffset;
    WORD run;
    WORD runOffset;
    WORD walked;
};
struct TextRangeItemRecord {
    WORD kind;  // 14
    WORD zero;
    WORD shape;
    RangePosition start, end;
    RangePosition drawnStart, drawnEnd;
    WORD anchor;
    WORD previousAnchor;
    WORD baseStart, baseEnd;
    DWORD unit;
    DWORD lineEndChoice;
    BYTE moveFlags;
    INT rememberedX;
    DWORD caretShown, caretCreated;
    INT caretX, caretY, caretWidth, caretHeight;
};
#pragma pack(pop)
static_assert(sizeof(RangePosition) == 10);
static_assert(sizeof(TextRangeItemRecord) == 91);
static_assert(offsetof(TextRangeItemRecord, start) == 6 && offsetof(TextRangeItemRecord, moveFlags) == 62);

// The type descriptors of the four block types (start-up).
void RegisterSelectionBlockTypes();

ErrorCode CreateSelection(BlockRef* parent, BlockRef** out, BlockRef* store, WORD pageSheet);
ErrorCode DeleteSelection(BlockRef** selection);
// The first selection block among the reference and its parents (not a new
// reference); 2526 when there is none.
ErrorCode GetSelectionOf(BlockRef* ref, BlockRef** selection);
// The headers of a selection and of an item (null for another block type).
const SelectionHeader* SelectionHeaderOf(const BlockRef* selection);
const SelectionItem* SelectionItemOf(const BlockRef* item);
BlockRef* SelectionStore(const BlockRef* selection);

// Searches the level's children for the key (the first two header words):
// *found a new reference to it, or 1 when none.
ErrorCode FindSelectionItem(BlockRef* level, WORD sheetType, WORD sheet, BlockRef** found);
// 0 when absent, else 1, plus 2 when it has children, plus 16 when it is an
// item with the NoAlignBox flag.
int FindSelectionItemById(BlockRef* level, WORD sheet, WORD sheetType);
// The position of the first child whose second header word is not below
// the key word.
WORD FindSelectionSlot(BlockRef* level, WORD keyWord);
// Adds a block of the type with the header bytes (its first two words the
// key) to the level. 2524 (untraced) when the key is there already: *item
// (when asked) is then the existing block.
ErrorCode AddSelectionItem(BlockRef* level, WORD blockType, const void* header, WORD size, BlockRef** item);
// Builds the item of the cursor's sheet and adds it.
ErrorCode SelectShape(BlockRef* level, SheetCursor* cursor, BlockRef** item);
// SelectShape for a sheet of the selection's store; a shape protected
// against selection is refused as 2524 too.
ErrorCode SelectShapeChecked(BlockRef* level, WORD sheet);
ErrorCode RefreshSelectionItem(BlockRef* item);
// The path: a u16 byte length of the whole record, then sheet ids from the
// outermost group down to the shape (0xFFFF ends it early).
ErrorCode SelectShapePath(BlockRef* selection, const BYTE* path, BlockRef** item);
ErrorCode SelectShapeById(BlockRef* selection, WORD sheet, BlockRef** item);
int IsShapeSelectable(BlockRef* store, WORD sheet);

// Adds the text range [start, end) under the item of its shape; 2524
// (untraced) when a range with that start is there already.
ErrorCode SelectTextRange(BlockRef* item, WORD start, WORD end);
// The range of a text-range sub-selection or of an edit's range item (its
// flags then its move flags, else 0); false for any other block.
bool TextRangeOf(const BlockRef* block, WORD* start, WORD* end, BYTE* flags = nullptr);

// Deletes the item with its children and releases the reference; 2527 for
// the selection itself, 2528 for another block. With a key (sheet type,
// sheet id) the reference is first moved to its sibling of that key (1 when
// there is none).
ErrorCode RemoveSelectionItem(BlockRef** item, const WORD* key = nullptr);
ErrorCode ClearSelectionLevel(BlockRef* level);
ErrorCode RemoveSubSelections(BlockRef* selection);
ErrorCode RecountSelection(BlockRef* selection);

// sheet below 0xFFFF: that sheet's item at any depth; 0xFFFF: the primary
// top-level item. 1 when none.
ErrorCode GetSelectionItem(BlockRef* selection, BlockRef** item, WORD sheet);
void GetPrimarySelectionItem(BlockRef* selection, WORD* sheet, WORD* sheetType, WORD* kindCode);
// The index-th item of the selection, depth first (members after their
// group), as the commands' tables hand selections on: 1 while index is
// within the list, with the item's sheet type, entry flags (0) and sheet id.
int SelectionEntryOf(BlockRef* selection, INT index, WORD* kind, WORD* entryFlags, WORD* sheet);
void ReleaseSelectionItem(BlockRef** item);
ErrorCode ReleaseSelectionHandle(BlockRef* parent, BlockRef** ref);

// The shape that takes text editing. Mode 0 ignores protection, 1 skips
// protected items, 2 stops at the first. No target: 0xFFFF.
void FindTextEditTarget(BlockRef* selection, int mode, bool* blocked, WORD* sheet, WORD* sheetType);
void FindGroupTextTarget(BlockRef* store, WORD group, int mode, bool* blocked, WORD* member, WORD* memberType);
