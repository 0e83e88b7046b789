// Writes the sample drawing of the program folder: a new drawing (built-in
// document 2020) whose page holds four labelled boxes, one below the other,
// joined by connectors whose ends are formulas on the boxes' cells, made
// with the shape model's creation and setters and saved with the program's
// own save; and beside it the stencil of basic masters.
//
//   plexa_sample_drawing <output.pxd> <stencil.pxs>
#include <string>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/file_header.h"
#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/document_sheet_services.h"
#include "sheet/sheet_cursor.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"
#include "tools/sample_drawing/basic_stencil.h"

namespace {

constexpr WORD kPageSheet = 0;
constexpr BYTE kLightGrey = 16;  // of the new drawing's colour table

struct Box {
    const char* label;
    double pinX, pinY;
};
// A flow from top to bottom of a letter page.
const Box kBoxes[] = {{"Start", 4.25, 9.0}, {"Check", 4.25, 7.0}, {"Review", 4.25, 5.0}, {"End", 4.25, 3.0}};
constexpr double kBoxWidth = 2.0, kBoxHeight = 1.0;
constexpr double kLabelSize = 14.0 / 72;  // 14 points

void Build(const std::string& path) {
    BlockRef* root = nullptr;
    ToolCheck(NewDocumentRoot(nullptr, 1, &root), "new drawing");
    BlockRef* list = nullptr;
    BlockRef* page = nullptr;
    ToolCheck(OpenBlockByType(root, &list, kPageListType, 0), "page list");
    ToolCheck(OpenBlockByIndex(list, &page, 0, 0), "first page");
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    WORD boxes[4];
    for (int i = 0; i < 4; ++i)
        boxes[i] = AddLabelledBox(&c, kPageSheet, kBoxes[i].pinX, kBoxes[i].pinY, kBoxWidth, kBoxHeight,
                                  kBoxes[i].label, kLabelSize, kLightGrey);
    for (int i = 0; i + 1 < 4; ++i) AddConnector(&c, kPageSheet, boxes[i], boxes[i + 1], kBottomToTop);
    ReleaseSheetCursor(&c);
    ReleaseBlock(&page, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    ToolCheck(SetSaveVersion(root->root, kFileVersion4), "save version");
    ToolCheck(WriteDocumentFile(nullptr, path.c_str(), root->root, kSaveAs, false), "save " + path);
    CloseFileRoot(&root);
}

}  // namespace

int main(int argc, char** argv) {
    SetToolName("plexa_sample_drawing");
    if (argc != 3) ToolDie("usage: plexa_sample_drawing <output.pxd> <stencil.pxs>");
    StartToolEngine();
    InstallDocumentSheetServices();
    Build(argv[1]);
    BuildBasicStencil(argv[2]);
    return 0;
}
