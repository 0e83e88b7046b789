// Reads one input as a drawing's stored bytes reach the text and colour
// seams: a count byte and that many bytes of a document's colour table
// block, then the bytes of a shape's text block (fields, no NUL, anything).
// The text is read for the layout, made plain with its fields, ranges of it
// are limited to it and their run rows found as the format commands do, and
// the colour table is read for the shapes' colours.
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/store/file_store.h"
#include "platform/kernel/handles.h"
#include "render/document_colours.h"
#include "render/drawing_model_services.h"
#include "render/shape_drawing.h"
#include "model/services/text_range_services.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_runs.h"

namespace {

struct FuzzDocument : DocumentRecord {};

struct World {
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    BlockRef* page = nullptr;
    WORD shape = 0;
    FuzzDocument document;
};

World* Start() {
    static World w;
    InitAppControlBlock();
    CreateErrorTrace();
    StartObjectStore();
    RegisterSheetBlockTypes();
    RegisterDocumentBlockTypes();
    InstallFileLayer();
    CreateFileStore(nullptr, nullptr, &w.store);
    CreateBlock(w.store, &w.root, kDocumentRootType, kNoId, kNoIndex);
    std::memset(w.root->address, 0, kDocumentRootFixedBytes);
    w.document.root = w.root;
    const DWORD handle = AddressToHandle32(&w.document);
    std::memcpy(w.root->address + kRootRecordHandle, &handle, 4);
    CreateBlock(w.root, &w.page, kPageType, kNoId, kNoIndex);
    SheetCursor c;
    InitSheetCursor(&c, w.page, 0);
    CreateSheet(&c, kSheetPage, nullptr);
    CreateSheet(&c, kSheetShape, nullptr);
    w.shape = c.sheet;
    ReleaseSheetCursor(&c);
    InstallShapeTextServices();
    ClearErrorTrace();
    return &w;
}

// Replaces the root's colour table and the shape's text block by the bytes
// as a file would hold them.
void Store(World* w, const uint8_t* table, size_t tableSize, const uint8_t* text, size_t textSize) {
    BlockRef* old = nullptr;
    if (OpenBlockByType(w->root, &old, kColourTableType, 0) == 0 && old) DeleteBlock(old);
    if (old) ReleaseBlock(&old, nullptr, 0);
    BlockRef* t = nullptr;
    if (CreateBlock(w->root, &t, kColourTableType, kNoId, kNoIndex) == 0) {
        if (ResizeBlock(t, static_cast<DWORD>(tableSize)) == 0 && tableSize) std::memcpy(t->address, table, tableSize);
        ReleaseBlock(&t, nullptr, 0);
    }
    SheetCursor c;
    InitSheetCursor(&c, w->page, 0);
    if (SeekSheet(&c, w->shape) == 0) {
        DeleteOwnText(&c);
        BlockRef* own = nullptr;
        if (CreateBlock(c.sheetRef, &own, kTextBlockType, kNoId, kNoIndex) == 0) {
            const WORD n = static_cast<WORD>(textSize);
            if (SetElementCount(own, n) == 0 && n) WriteElements(own, text, 0, n);
            ReleaseBlock(&own, nullptr, 0);
        }
    }
    ReleaseSheetCursor(&c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* w = Start();
    ClearErrorTrace();
    if (size == 0 || size > 4000) return 0;
    const size_t tableSize = data[0] < size - 1 ? data[0] : size - 1;
    Store(w, data + 1, tableSize, data + 1 + tableSize, size - 1 - tableSize);

    TextSource source;
    ReadSheetShapeText(w->page, w->shape, &source);
    BlockRef* plain = nullptr;
    if (GetShapeTextString(w->page, w->shape, &plain) == 0 && plain) DeleteStringBlock(&plain);
    SheetCursor c;
    InitSheetCursor(&c, w->page, 0);
    if (SeekSheet(&c, w->shape) == 0) HasShapeText(&c);
    ReleaseSheetCursor(&c);
    // A range inside the text, one across its end and one past it, for a
    // character and a paragraph format.
    const WORD length = static_cast<WORD>(size);
    const WORD ranges[][2] = {{WORD(length / 3), WORD(2 * length / 3)}, {WORD(length / 2), 0xFFFE}, {0xFFF0, 0xFFFE}};
    for (BYTE section : {kRunSectionChar, kRunSectionPara})
        for (const auto& r : ranges) {
            WORD start = r[0], end = r[1], first = 0, count = 0;
            ClampShapeTextRange(w->page, w->shape, section, &start, &end);
            FindShapeTextRunRows(w->page, w->shape, section, start, end, &first, &count);
        }
    BYTE entries[kMaxDocumentColours][4];
    ReadDocumentColourTable(w->page, entries, kMaxDocumentColours);
    return 0;
}
