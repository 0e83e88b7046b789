// Item names: the part of a link's display name, behind the document's
// file name and "\", that says which page, master, stencil item, style,
// group, shape or selection of the document is meant. Built for the links
// the program offers and for the objects embedded in its drawings; parsed
// when a link binds and when a version-1 storage is converted.
//
//   Drawing\~Page-1\Sheet.4        a shape on the top level of a page
//   Drawing\Page-1\Outer\~Inner\X  a shape inside two nested groups
//   Drawing\~Page-1                the whole page
//   Master\~Box\SELECTION          a selection of several shapes of a master
//   Stencil\Box                    a master of the stencil
//   +Page 3|Sheet 0                the old form (no "\"): part code, index, group
#pragma once

#include <cstddef>
#include <string>

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;

constexpr WORD kItemNone = 0xFFFF;
// Part codes item names know (those of the document's parts).
constexpr WORD kItemPage = 21;
constexpr WORD kItemMaster = 30;
constexpr WORD kItemStencil = 29;
constexpr WORD kItemStyles = 26;
constexpr WORD kItemPageList = 39;  // the pages container, where page names resolve
constexpr WORD kItemOldStencil = 36;
constexpr WORD kItemStencilIndex = 8;

constexpr ErrorCode kErrItemName = 3430;           // a name that does not resolve
constexpr ErrorCode kErrItemNameTooLong = 0xFFFF;  // a name that cannot be built
// Each name is read into a buffer of this many characters (the terminator
// included); the parser holds components as long.
constexpr size_t kItemComponentChars = 35;
constexpr size_t kItemGroupPathChars = 160;
constexpr size_t kItemOldFormChars = 96;
// The buffer a display name's item is scanned into.
constexpr size_t kItemScanChars = 265;

// What item names read of a document: names (ANSI, at most size - 1
// bytes) and the ids names stand for.
struct ItemNameModel {
    // The name of page (code 21) or master (code 30) index.
    ErrorCode (*PartName)(DocumentRecord* document, WORD code, WORD index, char* buffer, int size);
    // The name of a shape or group in that part (style: 1 a shape's, 2 a group's).
    ErrorCode (*ShapeName)(DocumentRecord* document, WORD code, WORD index, WORD shape, int style, char* buffer,
                           int size);
    // The group that holds a shape or group; 0 at the top level, kItemNone
    // when it cannot be read.
    WORD (*ParentGroup)(DocumentRecord* document, WORD code, WORD index, WORD shape);
    // The id text names in a part within scope (a group, 0 the top level;
    // kItemNone a part's own list), or kItemNone.
    WORD (*Resolve)(DocumentRecord* document, const char* text, WORD code, WORD index, WORD scope);
};
void RegisterItemNameModel(const ItemNameModel* model);
// The model of the open documents (item_name_model.cpp).
void InstallItemNameModel();

struct ParsedItem {
    WORD part = kItemNone;
    WORD index = kItemNone;
    WORD group = kItemNone;  // 0 the top level of the page or master
    WORD item = kItemNone;   // a shape, or a master of the stencil
    bool oldForm = false;
};

// The item name of a part: selection holds count shape ids (one names
// that shape, more make "SELECTION"); without one, shape names a shape
// (kItemNone: the part itself). Errors: kErrItemNameTooLong, the model's.
ErrorCode BuildItemName(DocumentRecord* document, WORD code, WORD index, WORD group, const WORD* selection,
                        size_t count, WORD shape, std::u16string* out);
// 0 and the item, or kErrItemName (reported) for a name that does not
// resolve; a name nothing in the part matches keeps item kItemNone.
ErrorCode ParseItemName(DocumentRecord* document, const std::u16string& name, ParsedItem* out);

// '/', ':', '!' and '[' end an item inside a longer display name.
bool IsItemNameDelimiter(char16_t c);
// Copies the item of a display name into buffer (capacity characters, the
// terminator included): leading "\" and delimiters are skipped, then
// characters are copied up to the next delimiter; at most capacity - 1
// characters are looked at. The number skipped and copied.
size_t ScanItemName(const char16_t* displayName, char16_t* buffer, size_t capacity);
