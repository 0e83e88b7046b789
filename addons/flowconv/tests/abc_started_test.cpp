// ABC charts converted in the started program through the drawing context:
// the shapes, their names, sizes and texts, the glued lines, and the page
// as a picture compared with the one kept for review.
#include <filesystem>
#include <fstream>
#include <memory>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/abc/abc_driver.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/abc_chart_writer.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "addons/flowconv/tests/scripted_dialogs.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

namespace flowconv_test {
namespace {

namespace fs = std::filesystem;

// The client area of a window as its top-level window's buffer holds it,
// against the PNG kept at `kept`; empty when at most one pixel in 200 is
// far from it, else why not (this run's picture written to `got`, or to
// `kept` when there is none yet, to look at and keep).
std::string CompareWindowWithKept(HWND view, const std::string& kept, const std::string& got) {
    HWND top = view;
    while (GetParent(top)) top = GetParent(top);
    WindowPixels p{};
    if (!view || !GetWindowPixels(top, &p)) return "no window pixels";
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    RECT frame{};
    GetWindowRect(top, &frame);
    const int ox = origin.x - frame.left, oy = origin.y - frame.top;
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0 || ox < 0 || oy < 0 || ox + w > p.width || oy + h > p.height) return "no client area";
    std::vector<png_byte> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = p.pixels[(oy + y) * p.stride + ox + x];
            png_byte* q = &rgb[3 * (static_cast<size_t>(y) * w + x)];
            q[0] = (v >> 16) & 0xFF, q[1] = (v >> 8) & 0xFF, q[2] = v & 0xFF;
        }
    auto write = [&](const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGB;
        return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    };
    Picture want;
    if (!ReadPng(kept, &want)) return write(kept) ? "no kept picture: wrote " + kept + "; look at it and keep it"
                                                  : "no kept picture";
    if (want.width != w || want.height != h)
        return "the kept picture is " + std::to_string(want.width) + " x " + std::to_string(want.height) + ", this run's " +
               std::to_string(w) + " x " + std::to_string(h);
    int far = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(rgb[i + k]) - int(want.rgb[i + k])) > 48) {
                ++far;
                break;
            }
    if (far <= w * h / 200) return "";
    write(got);
    return std::to_string(far) + " pixels far from the kept picture; this run's is " + got;
}

class AbcStarted : public StartedConverter {
protected:
    void SetUp() override {
        StartedConverter::SetUp();
        ConverterApp().module = ConverterLibrary();
    }
    void TearDown() override {
        held.clear();
        page.Release();
        pageShapes.Release();
        CloseOtherDocuments(program.doc);
        StartedConverter::TearDown();
    }
    // The chart converted as ConvertAbcFile converts it (the template
    // beside the converter library, no map).
    int Convert(const abc_writer::Bytes& bytes) {
        ContextCanvas canvas(context);
        AbcConverter converter(&canvas, nullptr);
        converter.templatePath = ConverterTemplatePath();
        const int result = ConvertAbcBytes(converter, bytes.data(), bytes.size());
        IPageProxy* p = nullptr;
        if (SUCCEEDED(context->application->ActivePage(&p)) && p) {
            page.Adopt(p);
            IShapesProxy* s = nullptr;
            if (SUCCEEDED(p->Shapes(&s)) && s) pageShapes.Adopt(s);
        }
        return result;
    }
    IShapeProxy* Shape(const char* name) {
        if (!pageShapes.get()) return nullptr;
        VariantArg key(name);
        IShapeProxy* s = nullptr;
        if (FAILED(pageShapes->Item(key.get(), &s))) return nullptr;
        held.push_back(std::make_unique<InterfaceHolder<IShapeProxy>>());
        held.back()->Adopt(s);
        return s;
    }
    static std::string Text(IShapeProxy* s) {
        std::string text;
        ICharsProxy* chars = nullptr;
        if (SUCCEEDED(s->Characters(&chars)) && chars) GetTextMember(chars, &ICharsProxy::Text, &text);
        if (chars) chars->Release();
        return text;
    }
    static std::string Formula(IShapeProxy* s, const char* name) {
        std::string text;
        BstrArg n(name);
        ICellProxy* cell = nullptr;
        if (SUCCEEDED(s->Cells(n.get(), &cell)) && cell) GetTextMember(cell, &ICellProxy::Formula, &text);
        if (cell) cell->Release();
        return text;
    }
    InterfaceHolder<IPageProxy> page;
    InterfaceHolder<IShapesProxy> pageShapes;
    std::vector<std::unique_ptr<InterfaceHolder<IShapeProxy>>> held;
};

// The program cannot yet make a drawing's master from another document's
// master or from shapes (its Document.Drop of either answers an error), so
// master shapes are skipped there; text items, lines and glue are drawn.
TEST_F(AbcStarted, AGridOfTextsBecomesShapesJoinedByGluedLines) {
    int lines = 0;
    ASSERT_EQ(Convert(abc_writer::GridChart(4, &lines, true)), kFlowOk);
    ASSERT_EQ(lines, 2);
    ASSERT_TRUE(pageShapes.get());
    // Each box a "Text" shape 30 units wider than its object, at its centre.
    for (const char* name : {"_VID.1", "_VID.2", "_VID.3", "_VID.4"}) {
        IShapeProxy* box = Shape(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_NEAR(ShapeWidth(box), (320.0 + 30) / 320, 1e-6) << name;
        EXPECT_NEAR(ShapeHeight(box), 0.5, 1e-6) << name;
    }
    double x = 0;
    GetCellResult(Shape("_VID.2"), "PinX", &x);
    EXPECT_NEAR(x, (4 * 160 + 160) / 320.0, 1e-6);
    EXPECT_EQ(Text(Shape("_VID.2")), "Box 1");
    // The line from box 0 to box 1, both ends glued.
    IShapeProxy* line = Shape("_VID.5");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(Formula(line, "BeginX").find("_VID.1!"), std::string::npos) << Formula(line, "BeginX");
    EXPECT_NE(Formula(line, "EndX").find("_VID.2!"), std::string::npos) << Formula(line, "EndX");
    // The drawing window as the screen shows it, against the picture kept
    // for review: a few pixels may differ where text is smoothed.
    StartedProgram::Pump();
    InterfaceHolder<IWindowProxy> window;
    IWindowProxy* w = nullptr;
    ASSERT_TRUE(SUCCEEDED(context->application->ActiveWindow(&w)) && w);
    window.Adopt(w);
    LONG handle = 0;
    window->WindowHandle32(&handle);
    const std::string why = CompareWindowWithKept(static_cast<HWND>(handle), std::string(FLOWCONV_TEST_DATA) + "/abc_grid.png",
                                                  (fs::path(TestRootDir()) / "abc_grid.png").string());
    EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace flowconv_test
