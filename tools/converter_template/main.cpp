// Writes the flowchart converter's template PLXCNV.PXT beside the converter
// add-on: a new template whose masters the converters drop by name (a box
// for the chart's master text and its items, a text box, the curved lines
// of four and seven vertices, the connectors of four and six legs, and the
// hand of the flow diagrams' arrows), saved with the program's own save.
//
//   plexa_converter_template <PLXCNV.PXT>
#include <string>

#include "document/document_sheet_services.h"
#include "tools/common/master_document.h"
#include "tools/common/tool_engine.h"

int main(int argc, char** argv) {
    SetToolName("plexa_converter_template");
    if (argc != 2) ToolDie("usage: plexa_converter_template <PLXCNV.PXT>");
    StartToolEngine();
    InstallDocumentSheetServices();
    constexpr int kTemplateKind = 3;
    WriteMasterDocument(argv[1], kTemplateKind, "PLXCNV.PXT",
                        {
                            {"Master Text", "The text of a chart's master page.", kOutlineRectangle, 4.0, 0.5, {}},
                            {"Master Item", "An item of a chart's master page.", kOutlineRectangle, 1.5, 0.25, {}},
                            {"Text", "A text of a chart.", kOutlineRectangle, 1.0, 0.25, {}},
                            {"Spline4", "A curved line through four points.", kOutlineLine, 1.0, 0, {}},
                            {"Spline7", "A curved line through seven points.", kOutlineLine, 1.0, 0, {}},
                            {"4-Legged Connector", "A connector of four legs.", kOutlineLine, 1.0, 0, {}},
                            {"6-Legged Connector", "A connector of six legs.", kOutlineLine, 1.0, 0, {}},
                            {"TheCFLHand", "A hand pointing right.", kOutlinePolygon, 1.0, 0.5,
                             {{0, 0.3}, {0.55, 0.3}, {0.55, 0}, {1, 0.5}, {0.55, 1}, {0.55, 0.7}, {0, 0.7}}},
                        });
    return 0;
}
