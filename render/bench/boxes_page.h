// The large page the drawing benchmarks share: 100 x 100 labelled boxes of
// 2 x 1 in at a pitch of 3 x 2 in, each joined to its right neighbour by a
// connector whose ends are formulas on the two boxes' cells (9,900), all
// made with the shape model as the program makes them, on a page of
// 300 x 200 in; the labels measured through the text engine with the page's
// one face, Liberation Sans.
#pragma once

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "platform/gdi/gdi.h"
#include "render/drawing_model_services.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"
#include "textlayout/font_cache.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_drawing.h"
#include "textlayout/text_layout_blocks.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace boxes_page {

constexpr int kColumns = 100, kRows = 100;
constexpr double kPageWidth = 300, kPageHeight = 200;  // inches
constexpr WORD kPage = 0;
constexpr int kShapes = kColumns * kRows + (kColumns - 1) * kRows;

inline TextDocument& Text() {
    static TextDocument text;
    return text;
}

inline ErrorCode BenchDocument(BlockRef*, TextDocument* out) {
    *out = Text();
    return 0;
}

// The text engine with the font table of the page's one face.
inline void StartText() {
    constexpr WORD kFontTableType = 24;  // container of font entries {u16 id, u8 set, u8 pitch, face}
    constexpr WORD kFontEntryType = 411;
    static const TypeDescriptor kTypes[] = {
        {kFontTableType, 4, 4, kKindContainer, 0, nullptr, nullptr},
        {kFontEntryType, 0, 1, kKindArray, 0, nullptr, nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    static const TextShapeServices kText = {ReadSheetShapeText, BenchDocument, nullptr, FindShapeTextCacheEntry};
    TextDocument& text = Text();
    RegisterBlockTypes(kTypes, 3);
    TextModuleStartupStep(kStepBlockTypes);
    TextModuleStartupStep(kStepCharClasses);
    rsvd_appcb.TextBaselineAlignment = 1;
    CreateBlock(nullptr, &text.fontTable, kFontTableType, kNoId, kNoIndex);
    BlockRef* face = nullptr;
    CreateBlock(text.fontTable, &face, kFontEntryType, kNoId, kNoIndex);
    SetElementCount(face, 20);
    const char entry[] = "\x00\x00\x00\x22Liberation Sans";
    std::memcpy(face->address, entry, sizeof entry);
    ReleaseBlock(&face, nullptr, 0);
    CreateBlock(nullptr, &text.fontCache, kFontCacheType, kNoId, kNoIndex);
    std::memset(text.fontCache->address, 0, 2);
    text.referenceDevice = CreateCompatibleDC(0);
    text.deviceChanges = 1;
    RegisterTextShapeServices(&kText);
    InstallDrawingModelServices();
}

// A page's store under the parent (null: a root of its own) with its page
// sheet of the size in inches.
inline BlockRef* NewPageStore(BlockRef* parent, double width, double height) {
    BlockRef* store = nullptr;
    ToolCheck(CreateBlock(parent, &store, kPageType, kNoId, kNoIndex), "page store");
    const DocumentSheetServices* sheets = ModelDocumentSheetServices();
    ToolCheck(sheets->CreatePageSheet(store), "page sheet");
    ToolCheck(sheets->WritePageSize(store, width, height, kUnitInches, nullptr), "page size");
    return store;
}

// The page's store, under the parent (null: a root of its own), with its
// sheet and shapes. A Members section holds at most a few thousand rows:
// each grid row is a nested member list of the page, as a large page is
// stored.
inline BlockRef* BuildPage(BlockRef* parent) {
    constexpr WORD kAtEnd = 65534;
    constexpr BYTE kWhite = 1;
    constexpr double kLabelSize = 0.3;  // inches
    BlockRef* store = NewPageStore(parent, kPageWidth, kPageHeight);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (int r = 0; r < kRows; ++r) {
        ToolCheck(CreateSheet(&c, kSheetPage, nullptr), "member list");
        const WORD list = c.sheet;
        ToolCheck(AddSheetToGroup(store, kPage, list, kAtEnd, nullptr), "member list of the page");
        WORD previous = kNoSheetId;
        for (int col = 0; col < kColumns; ++col) {
            const std::string label = "Box " + std::to_string(r * kColumns + col);
            const WORD box =
                AddLabelledBox(&c, list, 2.0 + 3 * col, 1.5 + 2 * r, 2, 1, label.c_str(), kLabelSize, kWhite);
            if (previous != kNoSheetId) AddConnector(&c, list, previous, box, kRightToLeft);
            previous = box;
        }
    }
    ReleaseSheetCursor(&c);
    return store;
}

}  // namespace boxes_page
