// Writes the sample drawing of the program folder: a new drawing (built-in
// document 2020) whose page holds four labelled boxes, one below the other,
// joined by connectors whose ends are formulas on the boxes' cells, made
// with the shape model's creation and setters and saved with the program's
// own save; and beside it the stencil of basic masters.
//
//   plexa_sample_drawing <output.pxd> <stencil.pxs>
#include <string>

#include "document/document_sheet_services.h"
#include "sheet/sheet_cursor.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/first_page_drawing.h"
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
    WriteFirstPageDrawing(path, [](SheetCursor* c) {
        WORD boxes[4];
        for (int i = 0; i < 4; ++i)
            boxes[i] = AddLabelledBox(c, kPageSheet, kBoxes[i].pinX, kBoxes[i].pinY, kBoxWidth, kBoxHeight,
                                      kBoxes[i].label, kLabelSize, kLightGrey);
        for (int i = 0; i + 1 < 4; ++i) AddConnector(c, kPageSheet, boxes[i], boxes[i + 1], kBottomToTop);
    });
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
