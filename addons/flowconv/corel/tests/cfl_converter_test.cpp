// CorelFLOW diagrams converted in the started program: each case writes its
// file with the tests' writer (a Contents stream in a compound file) and
// reads the new drawing back through Automation.
#include "addons/flowconv/corel/cfl_converter.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/progress/progress_window.h"
#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/cfl_writer.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "addons/flowconv/tests/scripted_dialogs.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "tests/support/test_env.h"

namespace flowconv_test {
namespace {

namespace fs = std::filesystem;
using namespace cfl_writer;

class CorelFlow : public ConverterWithDialogs {
protected:
    void TearDown() override {
        shapes.Release();
        held.Release();
        CloseOtherDocuments(program.doc);
        ConverterWithDialogs::TearDown();
    }
    std::string Write(const std::vector<BYTE>& contents, const char* name = "diagram.cfl") {
        const fs::path folder = fs::path(TestRootDir()) / "cfl files";
        fs::create_directories(folder);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(WriteCompoundFile(path, contents));
        return path;
    }
    // A quiet conversion of the stream; its result, the page's shapes kept.
    int Convert(const Contents& c, std::string* failure = nullptr) {
        // One drawing context a run, as the driver makes them.
        if (context->State() != kContextConnected) {
            shapes.Release();
            delete context;
            context = nullptr;
            EXPECT_EQ(DrawingContext::ConnectDrawingContext(&context), kFlowOk);
        }
        const std::string path = Write(c.bytes());
        ContextCflDrawing drawing(context);
        CflConverter converter(&drawing, MasterMapTable(ConverterLibrary(), kCflMasterMapResource));
        converter.SetTemplatePath((fs::path(PLEXA_PROGRAM_DIR) / "add-ons" / "PLXCNV.PXT").string());
        const int result = converter.RunCflConversion(path.c_str(), true);
        if (failure) *failure = converter.FailureText();
        KeepPageShapes();
        return result;
    }
    void KeepPageShapes() {
        shapes.Release();
        IPageProxy* page = nullptr;
        VariantArg first = VariantArg::Short(1);
        if (context->pages.get() && SUCCEEDED(context->pages->Item(first.get(), &page)) && page) {
            IShapesProxy* s = nullptr;
            if (SUCCEEDED(page->Shapes(&s))) shapes.Adopt(s);
        }
        if (page) page->Release();
    }
    // The names of the page's shapes, those inside groups too.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        SHORT n = 0;
        if (shapes.get()) shapes->Count(&n);
        for (LONG i = 1; i <= n; ++i) {
            IShapeProxy* s = nullptr;
            VariantArg index(i);
            if (SUCCEEDED(shapes->Item(index.get(), &s)) && s) {
                std::string name;
                GetTextMember(s, &IShapeProxy::Name, &name);
                names.push_back(name);
            }
            if (s) s->Release();
        }
        return names;
    }
    using Strings = std::vector<std::string>;
    // The page's shape of that name (held by the test until the next call).
    IShapeProxy* Shape(const char* name) {
        held.Release();
        IShapeProxy* s = nullptr;
        VariantArg key(name);
        if (shapes.get() && SUCCEEDED(shapes->Item(key.get(), &s))) held.Adopt(s);
        else if (s) s->Release();
        return held.get();
    }
    static double Cell(IShapeProxy* s, const char* name) {
        double v = NAN;
        GetCellResult(s, name, &v);
        return v;
    }
    static std::string Formula(IShapeProxy* s, const char* name) {
        ICellProxy* cell = nullptr;
        BstrArg n(name);
        if (!s || FAILED(s->Cells(n.get(), &cell)) || !cell) return "<no cell>";
        std::string f;
        GetTextMember(cell, &ICellProxy::Formula, &f);
        cell->Release();
        return f;
    }
    static std::string TextOf(IShapeProxy* s) {
        std::string t;
        if (s) GetTextMember(s, &IShapeProxy::Text, &t);
        return t;
    }
    InterfaceHolder<IShapesProxy> shapes;
    InterfaceHolder<IShapeProxy> held;
};

TEST_F(CorelFlow, FailuresSayWhy) {
    const fs::path plain = fs::path(TestRootDir()) / "not compound.cfl";
    std::ofstream(plain) << "plain text, not a compound file";
    ContextCflDrawing drawing(context);
    CflConverter converter(&drawing, MasterMapTable(std::string(6, '\0')));
    EXPECT_EQ(converter.RunCflConversion(plain.string().c_str(), true), kFlowFailed);
    EXPECT_TRUE(std::regex_match(converter.FailureText(), std::regex("OLE error [0-9A-F]{8}"))) << converter.FailureText();
    const std::string other = (fs::path(TestRootDir()) / "other stream.cfl").string();
    ASSERT_TRUE(WriteCompoundFile(other, Contents().AddEnd().bytes(), "Other"));
    CflConverter second(&drawing, MasterMapTable(std::string(6, '\0')));
    EXPECT_EQ(second.RunCflConversion(other.c_str(), true), kFlowFailed);
    EXPECT_TRUE(std::regex_match(second.FailureText(), std::regex("OLE error [0-9A-F]{8}")));

    Contents unknown;
    unknown.Add(Box{});
    std::vector<BYTE> bytes = unknown.AddEnd().bytes();
    bytes[116] = 5;  // a kind not known
    Contents noEnd;
    noEnd.Add(Box{});
    for (const std::vector<BYTE>& b : {bytes, noEnd.bytes()}) {
        CflConverter c(&drawing, MasterMapTable(std::string(6, '\0')));
        const std::string path = Write(b, "damaged.cfl");
        EXPECT_EQ(c.RunCflConversion(path.c_str(), true), kFlowFailed);
        EXPECT_EQ(c.FailureText(), "PreProcessing not completed");
    }
}

TEST_F(CorelFlow, ThePageComesFromTheHeader) {
    const struct {
        Page page;
        double width, height;  // the drawing area, inches
        size_t guides;         // the tiles' edges
    } cases[] = {
        {{8.5, 11, 0, 0, 0, 0, 1, 1}, 8.5, 11, 0},
        {{8.5, 11, 50, 25, 50, 25, 2, 1}, 15, 10.5, 5},  // two pages across, margins off each
    };
    for (const auto& c : cases) {
        std::string failure;
        ASSERT_EQ(Convert(Contents(c.page).AddEnd(), &failure), kFlowOk) << failure;
        EXPECT_DOUBLE_EQ(context->drawingWidth(), c.width);
        EXPECT_DOUBLE_EQ(context->drawingHeight(), c.height);
        EXPECT_DOUBLE_EQ(context->paperWidth(), 8.5);  // one page's paper
        EXPECT_EQ(Names().size(), c.guides);  // and nothing else
        CloseOtherDocuments(program.doc);
    }
}

TEST_F(CorelFlow, BoxesAndLinesTakeTheirStyles) {
    Contents c;
    Box solid;
    solid.id = 1, solid.left = 288, solid.top = 288, solid.right = 864, solid.bottom = 576;
    solid.weight = 15, solid.fillKind = 2;
    c.AddBounded(0xFFFF, 3, 0, 0, 10, 10);  // 22 bytes: the box after it is read whole
    c.Add(solid);
    Box dashed = solid;
    dashed.id = 2, dashed.ellipse = true, dashed.lineStyle = 1, dashed.fillKind = 9;
    c.Add(dashed);
    Box noLine = solid;
    noLine.id = 3, noLine.weight = 0;
    c.Add(noLine);
    Line line;
    line.id = 5;
    line.vertices = {{288, 1000}, {1152, 1000}};
    line.begin = {0, false, 1};  // glued to box 1
    c.Add(line);
    std::string failure;
    ASSERT_EQ(Convert(c.AddEnd(), &failure), kFlowOk) << failure;
    EXPECT_EQ(Names(), (Strings{"Object 00000001", "Object 00000002", "Object 00000003", "Object 00020005"}));
    IShapeProxy* s = Shape("Object 00000001");
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(Cell(s, "LineWeight"), 1.5 / 72, 1e-9);
    EXPECT_EQ(Cell(s, "LinePattern"), 1);
    EXPECT_EQ(Cell(s, "FillPattern"), 7);
    EXPECT_NEAR(Cell(s, "Width"), 2.0, 1e-9);
    s = Shape("Object 00000002");
    ASSERT_NE(s, nullptr);
    EXPECT_GT(std::abs(Cell(s, "LineWeight") - 1.5 / 72), 1e-6);  // only solid lines get a weight
    EXPECT_EQ(Cell(s, "LinePattern"), 2);
    EXPECT_EQ(Cell(s, "FillPattern"), 0);
    EXPECT_EQ(Cell(Shape("Object 00000003"), "LinePattern"), 0);
    s = Shape("Object 00020005");
    ASSERT_NE(s, nullptr);
    IConnectsProxy* connects = nullptr;
    SHORT glued = 0;
    if (SUCCEEDED(s->Connects(&connects)) && connects) connects->Count(&glued);
    if (connects) connects->Release();
    EXPECT_EQ(glued, 1);
}

TEST_F(CorelFlow, ClosedLinesCarryTheirFill) {
    const Vertex a{288, 288}, b{864, 288}, d{864, 864};
    Vertex dashedB = b, dashedD = d;
    dashedB.style = dashedD.style = 1;
    const struct {
        std::vector<Vertex> vertices;
        size_t shapes;
        double lastLinePattern;
    } cases[] = {
        {{a, b, d, a}, 1, 1},        // one style: one closed, filled shape
        {{a, dashedB, dashedD, a}, 3, 0},  // two styles: two open runs and the fill without a line
    };
    for (const auto& k : cases) {
        Line l;
        l.id = 1, l.parent = 4, l.fillKind = 0, l.fill = {255, 0, 0};
        l.vertices = k.vertices;
        Contents c;
        c.Add(l);
        ASSERT_EQ(Convert(c.AddEnd()), kFlowOk);
        EXPECT_EQ(Names().size(), k.shapes);
        IShapeProxy* last = Shape("Object 00020001");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(Cell(last, "LinePattern"), k.lastLinePattern);
        EXPECT_EQ(Cell(last, "FillPattern"), 1);
        CloseOtherDocuments(program.doc);
    }
}

TEST_F(CorelFlow, BuiltInArrowHeadsGoOnTheLine) {
    Contents c;
    Line builtIn;  // group 50: one line part of id 2, arrowhead 8
    builtIn.arrowPart = true, builtIn.parent = 50, builtIn.id = 2;
    builtIn.vertices = {{0, 0}, {20, 10}, {0, 20}};
    c.Add(builtIn);
    Line none = builtIn;  // group 70: id 23, arrowhead 2, named by 2000: none
    none.parent = 70, none.id = 23;
    c.Add(none);
    Line line;
    line.id = 7;
    line.vertices = {{576, 288}, {576, 864}};
    line.beginArrow = 2000;
    line.endArrow = 50;
    c.Add(line);
    std::string failure;
    ASSERT_EQ(Convert(c.AddEnd(), &failure), kFlowOk) << failure;
    EXPECT_EQ(Names(), Strings{"Object 00020007"});  // built-in heads make no shapes
    IShapeProxy* s = Shape("Object 00020007");
    EXPECT_EQ(Cell(s, "EndArrow"), 8);
    EXPECT_EQ(Cell(s, "ArrowSize"), 4);
    EXPECT_EQ(Cell(s, "BeginArrow"), 0);
}

// An arrow-head group no built-in arrowhead stands for becomes a master,
// dropped at the line's end and turned along it. Waits on the program's
// Document.Drop of a group shape (the master made from the drawn parts),
// which answers an error still: enable it once that drop makes the master.
TEST_F(CorelFlow, DISABLED_CustomArrowHeadsAreMastersTurnedAlongTheLine) {
    Contents c;
    Line custom;  // group 60: first id 3, a master of its own
    custom.arrowPart = true, custom.parent = 60, custom.id = 3;
    custom.vertices = {{0, 0}, {20, 10}, {0, 20}};
    c.Add(custom);
    Line down;  // drawn downward with the head at its begin
    down.id = 7;
    down.vertices = {{576, 288}, {576, 864}};
    down.beginArrow = 60;
    c.Add(down);
    ASSERT_EQ(Convert(c.AddEnd()), kFlowOk);
    IMasterProxy* master = nullptr;
    VariantArg name("CFLArrow.60");
    EXPECT_TRUE(SUCCEEDED(context->masters->Item(name.get(), &master)) && master);
    if (master) master->Release();
    const Strings names = Names();  // the line and the dropped head
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Object 00020007");
    EXPECT_NEAR(Cell(Shape(names[1].c_str()), "Angle"), M_PI / 2, 1e-9);
}

TEST_F(CorelFlow, TextsGoIntoBoxesOrStandAlone) {
    Contents c;
    c.Add(Font{0, 36, 400, false, false, "Arial"});
    c.Add(Font{1, 72, 700, true, false, "Courier New"});
    Box box;
    box.parent = 7, box.id = 1, box.left = 288, box.top = 288, box.right = 864, box.bottom = 576;
    c.Add(box);
    Text in;
    in.parent = 7, in.id = 2, in.attached = true, in.target = 1, in.targetKind = 0;
    in.bytes = std::string("A\x13\x00" "B", 4);  // a switch to no font is skipped with its operand
    c.Add(in);
    Line line;
    line.id = 3;
    line.vertices = {{288, 1000}, {1152, 1000}};
    c.Add(line);
    Text lost = in;  // on the line's segment 5, which it does not have
    lost.parent = 8, lost.id = 4, lost.target = 3, lost.targetKind = 2, lost.segment = 5;
    c.Add(lost);
    Text free;
    free.id = 5, free.target = 300, free.targetKind = 1500;  // free: x and y
    free.bytes = "x\x13\x02yz\rnext";
    c.Add(free);
    std::string failure;
    ASSERT_EQ(Convert(c.AddEnd(), &failure), kFlowOk) << failure;
    EXPECT_EQ(TextOf(Shape("Object 00000001")), "AB");  // the box keeps its name
    EXPECT_EQ(Shape("Object 00030002"), nullptr);
    EXPECT_EQ(Shape("Object 00030004"), nullptr);  // dropped
    IShapeProxy* f = Shape("Object 00030005");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TextOf(f), "xyz\r\nnext");
    EXPECT_NEAR(Cell(f, "Height"), 0.25, 1e-9);  // the tallest font of the first line, 72/288
    EXPECT_EQ(Formula(f, "Width"), "TEXTWIDTH(TheText)");
    EXPECT_GT(Cell(f, "Width"), 20.0 / 288);  // as wide as its text
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(CorelFlow, ARunOfOneParentBecomesAGroup) {
    Contents c;
    for (WORD id = 1; id <= 4; ++id) {
        Box b;
        b.parent = id < 4 ? 7 : 9;
        b.id = id;
        b.left = static_cast<WORD>(id * 400), b.top = 288, b.right = static_cast<WORD>(id * 400 + 288), b.bottom = 576;
        c.Add(b);
    }
    ASSERT_EQ(Convert(c.AddEnd()), kFlowOk);
    ASSERT_NE(Shape("GROUP:Object 00000001"), nullptr);
    // The fourth, of another parent, stands alone.
    EXPECT_NE(Shape("Object 00000004"), nullptr);
    EXPECT_EQ(Shape("GROUP:Object 00000004"), nullptr);
    EXPECT_EQ(Names().size(), 2u);  // on the page: the group and the fourth
}

TEST_F(CorelFlow, QuietRunsShowNoOptionsAndCancelEndsARun) {
    const std::string path = Write(Contents().AddEnd().bytes());
    bool asked = false;
    auto answer = [&](int button) {
        scripted.Queue("Plexa File Converter", [&, button](HWND d) {
            if (!d || !GetDlgItem(d, kOptionShapes)) return;
            asked = true;
            SendMessageA(GetDlgItem(d, button), BM_CLICK, 0, 0);
        });
    };
    answer(IDCANCEL);
    EXPECT_EQ(ConvertCflFile(context, path.c_str(), true), kFlowOk);
    EXPECT_FALSE(asked);
    CloseOtherDocuments(program.doc);
    answer(IDCANCEL);
    EXPECT_EQ(ConvertCflFile(context, path.c_str(), false), kFlowCancelled);
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace flowconv_test
