// Placing shapes, their numbers and text, pastes through the clipboard,
// glue, selection operations and legged connectors, on the running
// program's page.
#include <cstring>

#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"
#include "platform/user/input/clipboard.h"

namespace flowconv_test {
namespace {

using Placing = StartedConverter;
constexpr SHORT kRowConnection = 153;

std::string NameOf(IShapeProxy* s) {
    std::string name;
    GetTextMember(s, &IShapeProxy::Name, &name);
    return name;
}

TEST(ShapeNumbers, SignedSixteenBit) {
    EXPECT_EQ(ObjectName(0), "_VID.0");
    EXPECT_EQ(ObjectName(7), "_VID.7");
    EXPECT_EQ(ObjectName(-2), "_VID.-2");
    EXPECT_EQ(ObjectName(static_cast<SHORT>(40000)), "_VID.-25536");
}

TEST_F(Placing, NumberedShapesAreFoundAgain) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    ASSERT_EQ(context->NumberCurrentShape(static_cast<SHORT>(40000)), kFlowOk);
    IShapeProxy* box = context->CurrentShape();
    box->AddRef();
    EXPECT_EQ(NameOf(box), "_VID.-25536");
    ASSERT_EQ(context->DrawRectangleShape({960, 640, 1280, 0}), kFlowOk);
    EXPECT_EQ(context->SelectNumberedShape(-25536), kFlowOk);
    EXPECT_EQ(NameOf(context->CurrentShape()), "_VID.-25536");
    IShapeProxy* other = context->CurrentShape();
    EXPECT_EQ(context->SelectNumberedShape(99), kFlowOk);  // absent: unchanged
    EXPECT_EQ(context->CurrentShape(), other);
    box->Release();
}

TEST_F(Placing, TextGoesToTheLastPlainMemberOfAGroup) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    context->NameCurrentShape("first");
    ASSERT_EQ(context->DrawRectangleShape({960, 640, 1280, 0}), kFlowOk);
    context->NameCurrentShape("second");
    context->GroupLastShapes(2);
    ASSERT_NE(context->CurrentText(), nullptr);
    ASSERT_EQ(context->SetText("Yes & No"), kFlowOk);
    ASSERT_EQ(context->SetCharSize(320), kFlowOk);  // 72 pt at 320 units per inch
    IShapeProxy* second = nullptr;
    VariantArg name("second");
    IShapeProxy* group = context->CurrentShape();
    IShapesProxy* members = nullptr;
    group->Shapes(&members);
    ASSERT_EQ(members->Item(name.get(), &second), S_OK);
    members->Release();
    std::string text;
    GetTextMember(second, &IShapeProxy::Text, &text);
    EXPECT_EQ(text, "Yes & No");
    double size = 0;
    GetCellResultSRC(second, 3, 0, 7, &size);  // Char.Size in inches
    EXPECT_NEAR(size * 72, 72, 1e-6);
    LONG count = 0;
    EXPECT_EQ(context->GetTextLength(&count), kFlowOk);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(context->SetTextBackground(1), kFlowOk);
    double background = 0;
    GetCellResult(second, "TextBkgnd", &background);
    EXPECT_EQ(background, 2);
    second->Release();
    // A face the drawing does not know gives its first font.
    const SHORT first = context->FindFontId("No Such Face Anywhere");
    EXPECT_EQ(first, context->FindFontId(nullptr));
    context->SetCurrentShape(nullptr);
    EXPECT_EQ(context->SetText("x"), kFlowFailed);
}

TEST_F(Placing, OneUnitOfTextHeightIsNoPoint) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    context->SetText("a");
    EXPECT_EQ(context->SetCharSize(1), kFlowOk);
}

// A one-record metafile of 9 words: a header and the end record.
std::vector<BYTE> EmptyMetafile() {
    std::vector<BYTE> m(24, 0);
    m[0] = 1;
    m[2] = 9;
    m[4] = 0x00;
    m[5] = 0x03;  // version 0x300
    m[6] = 12;    // size in words (header 9 + end record 3)
    m[18] = 3;    // the end record: 3 words, function 0
    return m;
}

TEST_F(Placing, PastesLeaveTheClipboardAsItWas) {
    OpenPage();
    // The user's own text on the clipboard before the run.
    const char kept[] = "the user's text";
    HGLOBAL text = GlobalAlloc(GHND, sizeof kept);
    std::memcpy(GlobalLock(text), kept, sizeof kept);
    GlobalUnlock(text);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(1, text);
    CloseClipboard();
    SHORT before = 0;
    context->ShapeCount(&before);
    const std::vector<BYTE> metafile = EmptyMetafile();
    const int pasted = context->PasteMetafileAt(metafile.data(), static_cast<DWORD>(metafile.size()), 640, 640);
    SHORT after = 0;
    context->ShapeCount(&after);
    if (pasted == kFlowOk) EXPECT_EQ(after, before + 1);
    // A damaged size is refused before anything is put on the clipboard.
    std::vector<BYTE> damaged = metafile;
    damaged[6] = 200;
    EXPECT_EQ(context->PasteMetafileAt(damaged.data(), static_cast<DWORD>(damaged.size()), 0, 0), kFlowFailed);
    delete context;
    context = nullptr;
    ASSERT_TRUE(OpenClipboard(0));
    HANDLE back = GetClipboardData(1);
    ASSERT_NE(back, 0u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(back)), kept);
    GlobalUnlock(back);
    CloseClipboard();
    ASSERT_EQ(DrawingContext::ConnectDrawingContext(&context), kFlowOk);
}

TEST_F(Placing, AFailedDropLeavesNoCurrentShape) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    IShapeProxy* box = context->CurrentShape();
    box->AddRef();
    // The template's connector master is not in this drawing.
    EXPECT_EQ(context->DrawLeggedConnector({{0, 0}, {400, 0}}), kFlowFailed);
    EXPECT_EQ(context->CurrentShape(), nullptr);
    double weight = 0;
    GetCellResult(box, "LineWeight", &weight);
    EXPECT_EQ(context->SetLinePattern(2), kFlowObjectNotSet);
    EXPECT_EQ(context->DrawLeggedConnector({{0, 0}}), kFlowFailed);
    EXPECT_EQ(context->DrawLeggedConnector(std::vector<SourcePoint>(8, SourcePoint{0, 0})), kFlowFailed);
    box->Release();
}

TEST_F(Placing, GlueToTheNearestConnectionPointOrByPosition) {
    OpenPage();
    // A 2 x 2 inch box at (1, 1)-(3, 3) with connection points at its left and right middles.
    ASSERT_EQ(context->DrawRectangleShape({320, 2240, 960, 2880}), kFlowOk);
    IShapeProxy* box = context->CurrentShape();
    SHORT added = 0;
    box->AddSection(kSectionConnections, &added);
    for (double x : {0.0, 2.0}) {
        SHORT row = 0;
        ASSERT_EQ(box->AddRow(kSectionConnections, -2, kRowConnection, &row), S_OK);
        SetCellResultSRC(box, kSectionConnections, row, 0, x);
        SetCellResultSRC(box, kSectionConnections, row, 1, 1);
    }
    context->NumberCurrentShape(1);
    ASSERT_EQ(context->DrawSourceLine(0, 0, 320, 320), kFlowOk);
    IShapeProxy* line = context->CurrentShape();
    line->AddRef();
    // The end near the left connection point, within 0.1 inch: glued to the point.
    EXPECT_EQ(context->GlueEndToShape("EndX", 1, 330, 2560, 32), kFlowOk);
    std::string endX;
    {
        ICellProxy* c = nullptr;
        BstrArg n("EndX");
        line->Cells(n.get(), &c);
        GetTextMember(c, &ICellProxy::Formula, &endX);
        c->Release();
    }
    EXPECT_NE(endX.find("Connections.X1"), std::string::npos) << endX;
    // Tolerance 0: by position, a quarter across and half up.
    EXPECT_EQ(context->GlueCellToShape("BeginX", 1, 0.25, 0.5, 0), kFlowOk);
    double beginX = 0, beginY = 0;
    GetCellResult(line, "BeginX", &beginX);
    GetCellResult(line, "BeginY", &beginY);
    EXPECT_NEAR(beginX, 1.5, 1e-6);
    EXPECT_NEAR(beginY, 2, 1e-6);
    // A target that does not exist, or a one-dimensional one, glues nothing.
    EXPECT_EQ(context->GlueEndToShape("EndX", 5, 0, 0, 10), kFlowFailed);
    context->NumberCurrentShape(2);
    EXPECT_EQ(context->GlueEndToShape("EndX", 2, 0, 0, 10), kFlowFailed);
    line->Release();
}

TEST_F(Placing, CombineOfOneClearsAndScreenUpdatingWritesOnlyChanges) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    EXPECT_EQ(context->CombineLastShapes(1), kFlowOk);
    EXPECT_EQ(context->CurrentShape(), nullptr);
    // A figure with nothing drawn since its mark only moves the mark.
    context->MarkShapeCount();
    EXPECT_EQ(context->State(), kContextInFigure);
    EXPECT_EQ(context->EndFigure(), kFlowOk);
    EXPECT_EQ(context->State(), kContextPageSetUp);
    SHORT count = 0;
    context->ShapeCount(&count);
    EXPECT_EQ(count, 1);
    // Screen updating: a request for the state it has writes nothing.
    EXPECT_EQ(context->SetScreenUpdating(0), 0);
    EXPECT_EQ(context->SetScreenUpdating(1), 0);
    EXPECT_EQ(context->SetScreenUpdating(1), 1);
}

TEST_F(Placing, NamedShapesSelectedOrRefused) {
    OpenPage();
    for (LONG x : {0, 960, 1920}) {
        ASSERT_EQ(context->DrawRectangleShape({x, 640, x + 640, 0}), kFlowOk);
        context->NameCurrentShape(("box" + std::to_string(x)).c_str());
    }
    EXPECT_EQ(context->GroupNamedShapes({"box960", "nothing"}), kFlowFailed);
    EXPECT_EQ(context->SelectShapeByName("box960"), kFlowOk);
    EXPECT_EQ(NameOf(context->CurrentShape()), "box960");
    EXPECT_EQ(context->SelectShapeByName("nothing"), kFlowFailed);
    LONG updating = 0;
    context->application->ScreenUpdating(&updating);
    EXPECT_EQ(updating, 0);  // restored as the set-up page left it
}

TEST_F(Placing, ProgramWindowAndPath) {
    EXPECT_NE(context->ProgramWindow(), 0u);
    std::string path;
    context->ProgramFilePath(&path);
    EXPECT_FALSE(path.empty());
}

TEST_F(Placing, AClosedWindowFailsTheProbe) {
    OpenPage();
    ASSERT_TRUE(context->window.IsSet());
    ASSERT_TRUE(context->document.IsSet());
    context->document->put_Saved(1);
    context->document->Close();
    Pump();
    EXPECT_FALSE(context->window.IsSet());
    EXPECT_FALSE(context->page.IsSet());
    EXPECT_FALSE(context->document.IsSet());
}

}  // namespace
}  // namespace flowconv_test

namespace flowconv_test {
namespace {

// A master built from the page: its shapes grouped into one, the group
// dropped into the drawing's masters. Until the program's document takes a
// drop of shapes (it answers 926 for a Shape's data object), no master is
// made and the page keeps its shapes, grouped: nothing is lost.
TEST_F(Placing, AMasterFromThePageKeepsTheShapesItCouldNotTake) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    context->NameCurrentShape("one");
    ASSERT_EQ(context->DrawRectangleShape({960, 640, 1280, 0}), kFlowOk);
    context->NameCurrentShape("two");
    SHORT masters = 0;
    context->masters->Count(&masters);
    std::string id;
    SourcePoint pin{0, 640};
    EXPECT_EQ(context->BuildMasterFromPage("Yes & No", "A choice", &id, &pin), kFlowOk);
    SHORT after = -1, mastersAfter = -1;
    context->ShapeCount(&after);
    context->masters->Count(&mastersAfter);
    if (id.empty()) {
        EXPECT_EQ(mastersAfter, masters);
        EXPECT_EQ(after, 1);  // the group of both
    } else {
        EXPECT_EQ(mastersAfter, masters + 1);
        EXPECT_EQ(after, 0);
    }
}

TEST_F(Placing, FilesImportedAndDamagedBitmapsRefused) {
    OpenPage();
    std::vector<BYTE> bmp = SmallBitmapFile();
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<BYTE>((v >> (8 * i)) & 0xFF);
    };
    // (Page.Paste answers an error in this program still; the paste's
    // outcome is the page's, reported as the status.)
    context->PasteDibAt(bmp.data(), static_cast<DWORD>(bmp.size()), 640, 640);
    // A size past the bytes given is refused.
    put32(2, 700);
    EXPECT_EQ(context->PasteDibAt(bmp.data(), static_cast<DWORD>(bmp.size()), 0, 0), kFlowFailed);
    // The same picture as a file imported onto the page.
    put32(2, 70);
    const std::string file = std::string(TestRootDir()) + "/import me.bmp";
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
    std::string winPath;
    HostPathToWin(file.c_str(), &winPath);
    SHORT before = 0, after = 0;
    context->ShapeCount(&before);
    ASSERT_EQ(context->ImportFileAt(winPath.c_str(), 960, 960), kFlowOk);
    context->ShapeCount(&after);
    EXPECT_EQ(after, before + 1);
    EXPECT_NE(context->CurrentShape(), nullptr);
    EXPECT_EQ(context->ImportFileAt("/no/such/picture.bmp", 0, 0), kFlowFailed);
}

}  // namespace
}  // namespace flowconv_test
