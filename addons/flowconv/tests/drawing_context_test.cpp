// The drawing context against the running program's objects: its states,
// the page it sets up, the mapping and print layout.
#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/converter_fixture.h"

namespace flowconv_test {
namespace {

using DrawingContextStates = StartedConverter;

TEST_F(DrawingContextStates, PageAfterOpenAndAfterClose) {
    EXPECT_EQ(context->GetConversionPage(), kFlowBadState);  // connected, no document yet
    ASSERT_EQ(context->OpenConversionDocument(""), kFlowOk);
    EXPECT_EQ(context->State(), kContextDocumentOpen);
    EXPECT_EQ(context->SetupConversionPage(), kFlowBadState);
    ASSERT_EQ(context->GetConversionPage(), kFlowOk);
    SHORT pages = 0;
    context->pages->Count(&pages);
    EXPECT_EQ(pages, 1);  // the new document's active page
    context->SetUnitsPerInch(320);
    context->SetSourceRect({0, 0, 3200, 1600});
    ASSERT_EQ(context->SetupConversionPage(), kFlowOk);
    IShapeProxy* sheet = nullptr;
    VariantArg name("ThePage");
    ASSERT_EQ(context->shapes->Item(name.get(), &sheet), S_OK);
    double w = 0, h = 0;
    GetCellResult(sheet, "PageWidth", &w);
    GetCellResult(sheet, "PageHeight", &h);
    sheet->Release();
    EXPECT_DOUBLE_EQ(w, 10);
    EXPECT_DOUBLE_EQ(h, 5);
    LONG updating = 1;
    context->application->ScreenUpdating(&updating);
    EXPECT_EQ(updating, 0);
    EXPECT_EQ(context->CloseConversionPage(), kFlowOk);
    context->application->ScreenUpdating(&updating);
    EXPECT_NE(updating, 0);
    ASSERT_EQ(context->GetConversionPage(), kFlowOk);  // a page added
    context->pages->Count(&pages);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(context->CloseConversionPage(), kFlowOk);
    EXPECT_EQ(context->CloseConversionDocument(), kFlowOk);
    EXPECT_EQ(context->State(), kContextConnected);
    // The close rules: a close in the wrong state still moves on.
    EXPECT_EQ(context->CloseConversionPage(), kFlowBadState);
    EXPECT_EQ(context->State(), kContextPageClosed);
    EXPECT_EQ(context->CloseConversionDocument(), kFlowOk);
}

}  // namespace
}  // namespace flowconv_test
