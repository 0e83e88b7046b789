// A document whose style list holds named styles made by the shape model,
// as a new document's are: the style list under the document's root, each
// style a sheet made with its starting rows, its name stored through the
// model's sheet names, and the parts it includes marked in its includes row.
// Shared by the bar tests and the refresh benchmark.
#pragma once

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/row_types.h"
#include "sheet/sheet_record.h"

namespace bar_test {

struct StyleDocument : DocumentRecord {};

inline StyleDocument*& NamedDocument() {
    static StyleDocument* d = nullptr;
    return d;
}
inline BlockRef* StyleDocumentRoot(DocumentRecord* d) { return d ? d->root : nullptr; }
inline DocumentRecord* StyleDocumentOf(BlockRef*) { return NamedDocument(); }
inline const NameDocumentServices kStyleDocumentNames = {&StyleDocumentRoot, &StyleDocumentOf, nullptr};

struct StyleSpec {
    std::string name;
    DWORD parts;  // kStylePart* bits; 0 leaves the starting rows as they are
};

constexpr WORD kStyleListChild = 5;
constexpr WORD kIncludesRow = 8;
constexpr int kStartingStyles = 4;

// Starts what the styles need (block types, name tables, the sheet model)
// and makes the document's root and style list with the styles. 0 or the
// first error.
inline ErrorCode MakeStyleDocument(StyleDocument* d, const std::vector<StyleSpec>& styles) {
    if (ErrorCode e = RegisterSheetBlockTypes()) return e;
    if (ErrorCode e = RegisterDocumentBlockTypes()) return e;
    if (ErrorCode e = LoadNameTables()) return e;
    if (ErrorCode e = RegisterSheetModel()) return e;
    NamedDocument() = d;
    RegisterNameDocumentServices(&kStyleDocumentNames);
    if (ErrorCode e = CreateBlock(nullptr, &d->root, kDocumentRootType, kNoId, kNoIndex)) return e;
    if (ErrorCode e = CreateBlock(d->root, &d->styleList, kStyleListType, kStyleListChild, kNoIndex)) return e;
    SheetCursor c;
    InitSheetCursor(&c, d->styleList, 0);
    ErrorCode e = 0;
    // The first styles go by the names the program reserves for them.
    for (int k = 0; k < kStartingStyles && !e; ++k) e = CreateSheet(&c, kSheetStyle, nullptr);
    for (const StyleSpec& s : styles) {
        if (e || (e = CreateSheet(&c, kSheetStyle, nullptr))) break;
        const WORD id = c.sheet;
        if (s.parts && !(e = SeekSheetCell(&c, id, kSectionSingleRows, kIncludesRow, kNoCell)))
            for (BYTE part = 0; part < 3; ++part) {
                WORD offset = 0, type = 0;
                if (!GetCellDescriptor(c.rowType, part, &offset, &type) && offset < c.rowRef->size)
                    c.rowRef->address[offset] = (s.parts >> part) & 1;
            }
        if (!e) e = StoreSheetName(d->styleList, id, s.name.c_str(), nullptr);
    }
    ReleaseSheetCursor(&c);
    return e;
}

inline void FreeStyleDocument(StyleDocument* d) {
    if (d->styleList) ReleaseBlock(&d->styleList, nullptr, 0);
    if (d->root) {
        DeleteBlock(d->root);
        ReleaseBlock(&d->root, nullptr, 0);
    }
    RegisterNameDocumentServices(nullptr);
    NamedDocument() = nullptr;
    FreeNameTables();
}

}  // namespace bar_test
