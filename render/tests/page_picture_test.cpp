// A page of shapes drawn end to end: a filled rectangle, a shadowed ellipse,
// a hatched box and a dashed line, into a bitmap compared with the expected
// picture (a few differing pixels allowed), and printed through the PDF
// printer.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/printer.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "render/tests/shape_fixture.h"
#include "tests/support/test_env.h"

namespace shape_test {
namespace {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;
};

bool ReadPng(const std::string& path, Image* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

// Pixels whose colour differs by more than a quarter in some channel.
int DifferingPixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])) > 64) {
                ++n;
                break;
            }
    return n;
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class PagePictureTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        // Units of the page are inches here: 480 x 320 pixels hold 5 x 3.33.
        AddDrawnShape(2, 1, 2.2, 1.4, 0.9, Style{1.0 / 96, 1, 0, 1, 2, 0, 0, 0});
        // An ellipse from two elliptical arcs, blue with a black shadow.
        Style ellipse{1.0 / 96, 1, 0, 1, 4, 0, 1, 0};
        AddGeometryShape(3, 3.2, 2.2, 1.6, 1, ellipse,
                         {{{kRowStart, {0, 0.5}},
                           {kRowEllipticalArcTo, {1.6, 0.5, 0.8, 1, 0, 1.6}},
                           {kRowEllipticalArcTo, {0, 0.5, 0.8, 0, 0, 1.6}}}});
        AddDrawnShape(4, 1, 0.8, 1.4, 0.9, Style{1.0 / 96, 1, 0, 3, 4, 1, 0, 0});  // a blue cross hatch on white
        // A dashed line 3 pixels wide.
        AddDrawnShape(5, 3.2, 0.8, 1.8, 0.6, Style{2.0 / 96, 2, 0, 0, 0, 0, 0, 0}, {{{0, 0}, {1, 1}}},
                      {kGeometryNoFill});
    }
    void DrawPage(RenderContext* context) {
        ASSERT_EQ(OpenRenderCacheBlocks(context), 0);
        RenderRequest r;
        InitRenderRequest(&r, context, 0);
        const double all[4] = {-10, 20, 20, -10};
        ASSERT_EQ(RenderPage(&r, store, kPage, 0, all), 0);
    }
};

TEST_F(PagePictureTest, DrawnAsTheExpectedPicture) {
    DrawPage(&ctx);
    fs::path dir = fs::path(TestRootDir()) / "page_picture";
    fs::create_directories(dir);
    const std::string actual = (dir / "page.png").string();
    ASSERT_TRUE(SaveDcAsPng(dc, actual));
    Image got, want;
    ASSERT_TRUE(ReadPng(actual, &got));
    ASSERT_TRUE(ReadPng(std::string(RENDER_TEST_DATA) + "/page_picture.png", &want)) << "see " << actual;
    // Anti-aliasing and rounding may move a few edge pixels, no more.
    EXPECT_LE(DifferingPixels(got, want), got.width * got.height / 200) << "see " << actual;
    // The parts are where they belong.
    EXPECT_EQ(Pixel(96, kHeight - 211), kRed);                   // the rectangle's middle
    EXPECT_EQ(Pixel(307, kHeight - 211), kBlue);                 // the ellipse's
    EXPECT_EQ(Pixel(234, 65), kWhite);                           // in its box's corner, outside the curve
    EXPECT_EQ(Pixel(340, 163), kBlack);                          // its shadow, below right
}

TEST_F(PagePictureTest, PrintedThroughThePdfPrinter) {
    fs::path dir = fs::path(TestRootDir()) / "page_picture";
    fs::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    fs::remove(pdf);
    HDC printer = CreateDCA("winspool", "PDF", "FILE:", nullptr);
    ASSERT_NE(printer, 0u);
    DOCINFOA info{sizeof(DOCINFOA), "PLEXA-page", pdf.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    RenderContext p;
    ASSERT_EQ(InitRenderContext(&p), 0);
    WORD flags = 0;
    ASSERT_EQ(GetPrinterDrawingFlags(printer, &flags), 0);
    SetRenderDevice(&p, printer, flags);
    const INT dpi = GetDeviceCaps(printer, LOGPIXELSX);
    p.resolutionX = p.resolutionY = dpi;
    ASSERT_EQ(SetRenderViewport(&p, nullptr, 0, GetDeviceCaps(printer, VERTRES), dpi, dpi, 0, 0, 1, 1), 0);
    DrawPage(&p);
    ReleaseRenderCaches(&p);
    ReleaseRenderShapeCache(&p);
    FreeRenderContext(&p);
    ASSERT_GT(EndPage(printer), 0);
    ASSERT_GT(EndDoc(printer), 0);
    DeleteDC(printer);
    ASSERT_TRUE(fs::exists(pdf));
    std::string text = Output("pdfinfo '" + pdf + "' 2>&1");
    const size_t pages = text.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << text;
    EXPECT_EQ(std::atoi(text.c_str() + pages + 6), 1) << text;
    // Rasterised again, the rectangle prints red where the screen shows it.
    std::string ppm = Output("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + (dir / "printed").string() + "' 2>&1");
    Image printed;
    ASSERT_TRUE(ReadPng((dir / "printed.png").string(), &printed)) << ppm;
    const int x = 96, y = printed.height - 211;
    ASSERT_GT(y, 0);
    const png_byte* px = &printed.rgb[3 * (y * printed.width + x)];
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 60);
    EXPECT_LT(px[2], 60);
}

}  // namespace
}  // namespace shape_test
