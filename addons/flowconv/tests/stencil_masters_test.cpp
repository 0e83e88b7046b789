// The stencil in use and masters copied from it, on the running program:
// the program folder's basic stencil stands for a converter's stencil.
#include <filesystem>

#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "platform/kernel/paths.h"

namespace flowconv_test {
namespace {

using StencilMasters = StartedConverter;

SHORT Count(IDocumentsProxy* documents) {
    SHORT n = 0;
    documents->Count(&n);
    return n;
}

std::string BasicStencil() {
    std::string path;
    HostPathToWin((std::filesystem::path(PLEXA_PROGRAM_DIR) / "basic.pxs").c_str(), &path);
    return path;
}

TEST_F(StencilMasters, OpenedHereCopiedFromAndClosedAgain) {
    OpenPage();
    const SHORT before = Count(context->documents.get());
    const std::string stencil = BasicStencil();
    ASSERT_EQ(context->OpenStencil(stencil.c_str()), kFlowOk);
    EXPECT_EQ(Count(context->documents.get()), before + 1);
    ASSERT_EQ(context->OpenStencil(stencil.c_str()), kFlowOk);  // the same: opened once
    EXPECT_EQ(Count(context->documents.get()), before + 1);
    std::string id = "left over";
    // Neither "Yes & No" nor "Yes && No" is there; nor "Box" or "Box.0".
    EXPECT_EQ(context->CopyStencilMaster("Yes & No", &id), kFlowFailed);
    EXPECT_EQ(context->CopyStencilMaster("Box", &id), kFlowFailed);
    EXPECT_TRUE(id.empty());
    EXPECT_EQ(context->CloseStencil(), kFlowOk);
    EXPECT_EQ(Count(context->documents.get()), before);
    EXPECT_EQ(context->CopyStencilMaster("Rectangle", &id), kFlowFailed);  // no stencil in use
}

// The drawing's own copy of a stencil master, found again by its unique id
// and dropped, while the stencil's window is the active one.
TEST_F(StencilMasters, CopiesAMasterIntoTheDrawing) {
    OpenPage();
    ASSERT_EQ(context->OpenStencil(BasicStencil().c_str()), kFlowOk);
    std::string id;
    ASSERT_EQ(context->CopyStencilMaster("Rectangle", &id), kFlowOk);
    EXPECT_FALSE(id.empty());
    SHORT masters = 0;
    context->masters->Count(&masters);
    EXPECT_EQ(masters, 1);
    EXPECT_EQ(context->DropMasterAt(id.c_str(), 320, 320), kFlowOk);
    EXPECT_NE(context->CurrentShape(), nullptr);
    context->CloseStencil();
}

TEST_F(StencilMasters, AUsersStencilStaysOpen) {
    OpenPage();
    const std::string stencil = BasicStencil();
    InterfaceHolder<IDocumentProxy> users;
    ASSERT_EQ(OpenDocumentEx(context->documents.get(), stencil.c_str(), 2, users), S_OK);
    const SHORT before = Count(context->documents.get());
    ASSERT_EQ(context->OpenStencil(stencil.c_str()), kFlowOk);
    EXPECT_EQ(Count(context->documents.get()), before);
    EXPECT_EQ(context->CloseStencil(), kFlowOk);
    EXPECT_EQ(Count(context->documents.get()), before);
    EXPECT_TRUE(users.IsSet());
    users->Close();
}

}  // namespace
}  // namespace flowconv_test

namespace flowconv_test {
namespace {

// The converter's template, as the build wrote it beside the add-on: a new
// drawing from it has a page and the masters the converters drop by name.
TEST_F(StencilMasters, TheTemplateBringsTheConvertersMasters) {
    std::string path;
    HostPathToWin((std::filesystem::path(PLEXA_CONVERTER_LIBRARY).parent_path() / "PLXCNV.PXT").c_str(), &path);
    ASSERT_EQ(context->OpenConversionDocument(path.c_str()), kFlowOk);
    ASSERT_EQ(context->GetConversionPage(), kFlowOk);
    SHORT count = 0;
    context->masters->Count(&count);
    EXPECT_EQ(count, 8);
    for (const char* name : {"Master Text", "Master Item", "Text", "Spline4", "Spline7", "4-Legged Connector",
                             "6-Legged Connector", "TheCFLHand"}) {
        IMasterProxy* master = nullptr;
        VariantArg key(name);
        EXPECT_EQ(context->masters->Item(key.get(), &master), S_OK) << name;
        if (master) master->Release();
    }
    EXPECT_EQ(context->OpenConversionDocument(path.c_str()), kFlowBadState);  // one document at a time
    context->CloseConversionPage();
    EXPECT_EQ(context->CloseConversionDocument(), kFlowOk);
    EXPECT_EQ(context->OpenConversionDocument("/no/such/template.pxt"), kFlowNoTemplate);
}

}  // namespace
}  // namespace flowconv_test

namespace flowconv_test {
namespace {

// Masters of the template dropped at mapped points, a connector of legs
// with its ends where the source put them.
TEST_F(StencilMasters, TemplateMastersDroppedAndLeggedConnectors) {
    std::string path;
    HostPathToWin((std::filesystem::path(PLEXA_CONVERTER_LIBRARY).parent_path() / "PLXCNV.PXT").c_str(), &path);
    ASSERT_EQ(context->OpenConversionDocument(path.c_str()), kFlowOk);
    context->SetUnitsPerInch(320);
    context->SetSourceRect({0, 0, 3200, 3200});
    ASSERT_EQ(context->GetConversionPage(), kFlowOk);
    ASSERT_EQ(context->SetupConversionPage(), kFlowOk);
    ASSERT_EQ(context->DropMasterAt("Master Item", 640, 320), kFlowOk);
    ASSERT_NE(context->CurrentShape(), nullptr);
    double x = 0, y = 0;
    GetCellResult(context->CurrentShape(), "PinX", &x);
    GetCellResult(context->CurrentShape(), "PinY", &y);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 9, 1e-9);
    EXPECT_EQ(context->NumberCurrentShape(3), kFlowOk);
    // Three vertices: a connector of four legs from (0, 0) to (300, 200) in source units.
    ASSERT_EQ(context->DrawLeggedConnector({{0, 0}, {0, 200}, {300, 200}}), kFlowOk);
    IShapeProxy* legs = context->CurrentShape();
    ASSERT_NE(legs, nullptr);
    std::string master;
    IMasterProxy* m = nullptr;
    if (SUCCEEDED(legs->Master(&m)) && m) {
        GetTextMember(m, &IMasterProxy::Name, &master);
        m->Release();
    }
    EXPECT_EQ(master, "4-Legged Connector");
    double bx = 0, by = 0, ex = 0, ey = 0;
    GetCellResult(legs, "BeginX", &bx);
    GetCellResult(legs, "BeginY", &by);
    GetCellResult(legs, "EndX", &ex);
    GetCellResult(legs, "EndY", &ey);
    EXPECT_NEAR(bx, 0, 1e-9);
    EXPECT_NEAR(by, 10, 1e-9);
    EXPECT_NEAR(ex, 300 / 320.0, 1e-9);
    EXPECT_NEAR(ey, 10 - 200 / 320.0, 1e-9);
    // Seven vertices take the six-legged one; eight none.
    ASSERT_EQ(context->DrawLeggedConnector({{0, 0}, {0, 100}, {100, 100}, {100, 200}, {200, 200}, {200, 300}, {300, 300}}),
              kFlowOk);
    master.clear();
    if (SUCCEEDED(context->CurrentShape()->Master(&m)) && m) {
        GetTextMember(m, &IMasterProxy::Name, &master);
        m->Release();
    }
    EXPECT_EQ(master, "6-Legged Connector");
    // The connector's end glued to the dropped item by position.
    EXPECT_EQ(context->GlueEndToShape("EndX", 3, 640, 320, 0), kFlowOk);
}

}  // namespace
}  // namespace flowconv_test
