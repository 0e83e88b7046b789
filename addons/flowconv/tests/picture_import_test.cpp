// Picture import through the graphic filter library: the filter's statuses
// as the converter's results, the element callback's requests, the filter
// and its library loaded and bound by name, and pictures of each format the
// kit reads becoming a page of a new drawing through FileOpen in the
// started program, drawn to PNG and held against a golden picture.
#include <png.h>

#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>

#include "addonhost/filters/element_interface.h"
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/tests/cgm_writer.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/elements/element_stream.h"
#include "addons/flowconv/picture_import.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "render/pictures.h"
#include "shell/windows/program_windows.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"

namespace flowconv_test {
namespace {

namespace fs = std::filesystem;

const fs::path kKit = fs::path(PLEXA_PROGRAM_DIR) / "system" / "filter32";

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

TEST(PictureImport, FilterStatusesBecomeTheConvertersResults) {
    const struct {
        std::vector<int> statuses;
        int result;
    } table[] = {
        {{0}, kFlowOk},
        {{1, 6, 10, 12}, kFlowNoFilterLibrary},
        {{9, 63}, kFlowCannotOpenFile},
        {{27, 770, 1034, 1036}, kFlowOutOfMemory},
        {{61}, kFlowConversionCancelled},
        {{517, 1038, 4354, 17665, -24}, kFlowInvalidVersion},
        {{2049, 2050}, kFlowInvalidFile},
        {{-23}, kFlowInvalidFileType},
        {{7, 8, 13, 62, 1037, 2051, -303, -1}, kFlowConversionFailed},
    };
    for (const auto& row : table)
        for (int status : row.statuses) EXPECT_EQ(MapFilterError(status), row.result) << status;
}

TEST(PictureImport, TheCallbackAnswersOnlyWhatItsStateAllows) {
    // Without a state block: the version alone is answered.
    DWORD version = 0;
    EXPECT_EQ(FilterElementCallback(kElementRequestVersion, &version, 4), 4);
    EXPECT_EQ(version, 0x0109000Fu);
    BYTE record[8] = {0x01, 0x00};
    EXPECT_EQ(FilterElementCallback(kElementRequestElement, record, 8), 0);
    EXPECT_EQ(FilterElementCallback(kElementRequestRead, record, 8), 0);
    EXPECT_EQ(FilterElementCallback(7, record, 8), 0);
}

class PictureFilters : public StartedConverter {
protected:
    void SetUp() override {
        StartedConverter::SetUp();
        if (HasFatalFailure()) return;
        folder_ = fs::path(TestRootDir()) / "picture import";
        fs::create_directories(folder_);
        SetHeadlessMessageBoxAnswerForTest(&RecordBox);
        Boxes().clear();
        // The program's filter folder: the kit as the build lays it out.
        BstrArg paths(Win(kKit).c_str());
        ASSERT_EQ(context->application->put_FilterPaths(paths.get()), S_OK);
        // The converter library's strings and import list.
        static const HMODULE converter = LoadLibraryA(PLEXA_CONVERTER_LIBRARY);
        ConverterApp().module = converter;
        ConverterApp().importTypes = ImportTypeTable{};
        RegisterPictureImport();
    }
    void TearDown() override {
        CloseOtherDocuments(program.doc);
        StartedConverter::TearDown();
    }
    fs::path Save(const std::string& name, const std::vector<BYTE>& bytes) {
        const fs::path p = folder_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p;
    }
    // Shapes of the active page, counted through the program's objects.
    long PageShapes() {
        IPageProxy* page = nullptr;
        long count = -1;
        if (SUCCEEDED(context->application->ActivePage(&page)) && page) {
            IShapesProxy* shapes = nullptr;
            SHORT n = 0;
            if (SUCCEEDED(page->Shapes(&shapes)) && shapes && SUCCEEDED(shapes->Count(&n))) count = n;
            if (shapes) shapes->Release();
            page->Release();
        }
        return count;
    }
    fs::path folder_;
};

// A picture of bands the formats keep closely: red, green, blue and grey.
KitImage Bands(int w, int h) {
    KitImage image;
    SizeKitImage(&image, w, h);
    image.pixelsPerInch = 96;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = &image.rgb[(size_t(y) * w + x) * 3];
            const int band = x * 4 / w;
            p[0] = band == 0 || band == 3 ? 220 : 20;
            p[1] = band == 1 || band == 3 ? 200 : 30;
            p[2] = band == 2 || band == 3 ? 210 : 40;
        }
    return image;
}

// The picture as a palette PNG, written by libpng.
std::vector<BYTE> PalettePng(const KitImage& image) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width);
    info.height = static_cast<png_uint_32>(image.height);
    info.format = PNG_FORMAT_RGB_COLORMAP;
    info.colormap_entries = 0;
    // Indexes of the distinct colours, in order of appearance.
    std::vector<BYTE> colours, indexes;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        size_t k = 0;
        while (k < colours.size() && std::memcmp(&colours[k], &image.rgb[i], 3) != 0) k += 3;
        if (k == colours.size()) colours.insert(colours.end(), &image.rgb[i], &image.rgb[i] + 3);
        indexes.push_back(static_cast<BYTE>(k / 3));
    }
    info.colormap_entries = static_cast<png_uint_32>(colours.size() / 3);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&info, nullptr, &size, 0, indexes.data(), 0, colours.data())) return {};
    std::vector<BYTE> bytes(size);
    if (!png_image_write_to_memory(&info, bytes.data(), &size, 0, indexes.data(), 0, colours.data())) return {};
    bytes.resize(size);
    return bytes;
}

struct RgbPicture {
    png_uint_32 width = 0, height = 0;
    std::vector<BYTE> rgb;
};
RgbPicture ReadRgbPng(const fs::path& path) {
    RgbPicture out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
    out.width = image.width;
    out.height = image.height;
    return out;
}

// The active drawing window's page as the program draws it, fitted into a
// picture of 240 x 240 pixels, written as a PNG.
bool DrawActivePage(const fs::path& path) {
    DrawingViewRecord* view = GetDrawingView(ActiveView());
    if (!view || !view->shownSheetRef) return false;
    constexpr int kSide = 240;
    HDC screen = GetDC(0);
    HBITMAP bitmap = 0;
    const ErrorCode e = MakeSheetBitmaps(view->shownSheetRef, view->shownSheetId, false, kSide, kSide, 0, screen,
                                         &bitmap, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(kSide * kSide);
    const bool read = !e && bitmap && GetDIBits(screen, bitmap, 0, kSide, pixels.data(), &info, DIB_RGB_COLORS) == kSide;
    ReleaseDC(0, screen);
    if (bitmap) DeleteObject(bitmap);
    if (!read) return false;
    std::vector<png_byte> rgb;
    for (uint32_t v : pixels)
        for (int shift : {16, 8, 0}) rgb.push_back(static_cast<png_byte>(v >> shift));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kSide;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// The drawn page against its golden picture: the same size within two
// pixels, and all but 2 % of the pixels (compared where both have them)
// within 48 of it in every channel. PLEXA_UPDATE_GOLDEN=1 writes it anew.
void ExpectLikeGolden(const fs::path& drawn, const std::string& name) {
    const fs::path golden = fs::path(PLEXA_FLOWCONV_TEST_DATA) / (name + ".png");
    if (std::getenv("PLEXA_UPDATE_GOLDEN")) fs::copy_file(drawn, golden, fs::copy_options::overwrite_existing);
    const RgbPicture a = ReadRgbPng(drawn), b = ReadRgbPng(golden);
    ASSERT_GT(a.width, 0u) << "the page was not drawn";
    ASSERT_GT(b.width, 0u) << "no golden picture " << golden;
    EXPECT_NEAR(double(a.width), double(b.width), 2);
    EXPECT_NEAR(double(a.height), double(b.height), 2);
    const png_uint_32 w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    size_t off = 0;
    for (png_uint_32 y = 0; y < h; ++y)
        for (png_uint_32 x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(a.rgb[(size_t(y) * a.width + x) * 3 + k] - b.rgb[(size_t(y) * b.width + x) * 3 + k]) > 48) {
                    ++off;
                    break;
                }
    EXPECT_LE(off, size_t(w) * h / 50) << name << ": " << off << " of " << w * h << " pixels differ";
}

TEST_F(PictureFilters, LoadingFailuresGive272AndLeaveNoDrawing) {
    const fs::path png = Save("p.png", {});
    const std::string library = Win(kKit / "isgdi32.so");
    const int before = DocumentCount();
    // A missing filter file, with the library there.
    EXPECT_EQ(ImportWithFilter(context, Win(png).c_str(), library.c_str(), Win(kKit / "imnone9.flt").c_str()),
              kFlowNoFilterLibrary);
    // A missing library.
    EXPECT_EQ(ImportWithFilter(context, Win(png).c_str(), Win(kKit / "nolib32.so").c_str(),
                               Win(kKit / "ibpng9.flt").c_str()),
              kFlowNoFilterLibrary);
    // A filter of the picture lists, without the three entries.
    EXPECT_EQ(ImportWithFilter(context, Win(png).c_str(), library.c_str(), Win(kKit / "ebpng9.flt").c_str()),
              kFlowNoFilterLibrary);
    EXPECT_EQ(DocumentCount(), before);
}

// With the state block of an import: one start, elements while started,
// replies read back in pieces, the end.
TEST_F(PictureFilters, TheCallbackStartsFeedsAnswersAndEndsTheStream) {
    std::unique_ptr<ElementDrawing> drawing(NewContextElementDrawing(context));
    ASSERT_EQ(CreateElementState(drawing.get(), nullptr), 0);
    BYTE element[8] = {0x01, 0x0F};  // 0xF01: the error list's count, first error, overflow
    EXPECT_EQ(FilterElementCallback(kElementRequestElement, element, 8), 0) << "an element before the start";
    ElementStartRecord start{64, 4096};
    EXPECT_EQ(FilterElementCallback(kElementRequestStart, &start, sizeof start), 0);
    EXPECT_EQ(FilterElementCallback(kElementRequestStart, &start, sizeof start), 0) << "a second start is passed over";
    EXPECT_EQ(FilterElementCallback(kElementRequestElement, element, 8), 8);
    BYTE reply[8];
    std::memset(reply, 0xEE, sizeof reply);
    EXPECT_EQ(FilterElementCallback(kElementRequestRead, reply, 3), 3);
    EXPECT_EQ(FilterElementCallback(kElementRequestRead, reply + 3, 8), 5);
    EXPECT_EQ(FilterElementCallback(kElementRequestRead, reply, 8), 0) << "nothing left";
    EXPECT_EQ(std::vector<BYTE>(reply, reply + 8), std::vector<BYTE>(8, 0));
    EXPECT_EQ(FilterElementCallback(kElementRequestEnd, nullptr, 0), 0);
    FreeElementState();
}

TEST_F(PictureFilters, AMetafileWithoutAFilterModuleIsNoType) {
    const fs::path wmf = Save("drawing.wmf", {1, 0, 9, 0});
    EXPECT_EQ(FileOpen(("/Q " + wmf.string()).c_str()), kFlowInvalidFileType);
}

TEST_F(PictureFilters, EachFormatBecomesAPage) {
    const KitImage image = Bands(40, 24);
    std::vector<BYTE> jpeg, tiff, pcx, png;
    ASSERT_EQ(WriteJpeg(image, &jpeg), 0);
    ASSERT_EQ(WriteTiff(image, &tiff), 0);
    ASSERT_EQ(WritePcx(image, &pcx), 0);
    ASSERT_EQ(WritePng(image, &png), 0);
    const std::vector<uint8_t> cgm = SampleCgm();
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        long minShapes;
    } cases[] = {
        {"palette.png", PalettePng(image), 2},
        {"rgb.png", png, 2},
        {"photo.jpg", jpeg, 2},
        {"scan.tif", tiff, 2},
        {"paint.pcx", pcx, 2},
        {"plan.cgm", std::vector<BYTE>(cgm.begin(), cgm.end()), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Save(c.name, c.bytes);
        const int before = DocumentCount();
        EXPECT_EQ(FileOpen(("/Q " + file.string()).c_str()), kFlowOk);
        EXPECT_EQ(DocumentCount(), before + 1);
        EXPECT_GE(PageShapes(), c.minShapes);
        const fs::path drawn = folder_ / (std::string(c.name) + ".drawn.png");
        ASSERT_TRUE(DrawActivePage(drawn));
        std::string golden = c.name;
        golden[golden.find('.')] = '_';
        ExpectLikeGolden(drawn, golden);
    }
}

}  // namespace
}  // namespace flowconv_test
