// Pictures in and out of the started program as a user reaches them: Insert
// > Picture of a PNG makes one picture shape, which Edit > Undo takes away
// and Redo brings back with its id; File > Save As of a PNG with nothing
// selected writes the whole page through the PNG export filter, as libpng
// reads it back, and of a metafile the selection.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "document/document_sheet_services.h"
#include "document/document_services.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_records.h"
#include "addonhost/pictures/picture_exchange.h"
#include "platform/kernel/paths.h"
#include "shell/commands/command_table.h"
#include "shell/commands/picture_commands.h"
#include "sheet/sheet_cursor.h"
#include "platform/kernel/profile.h"
#include "core/settings/settings.h"

namespace {

using namespace user_input;
namespace fs = std::filesystem;

// A PNG read whole by libpng into 8-bit RGB rows; empty when it cannot be.
struct PngPicture {
    png_uint_32 width = 0, height = 0;
    std::vector<png_byte> rgb;
    bool AnyDark() const {
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] < 128 && rgb[i + 1] < 128 && rgb[i + 2] < 128) return true;
        return false;
    }
};
PngPicture ReadPng(const fs::path& path) {
    PngPicture out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.width = image.width;
    out.height = image.height;
    return out;
}

// A PNG of the size in one colour, written by libpng.
bool WritePng(const fs::path& path, png_uint_32 width, png_uint_32 height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 30, rgb[i + 2] = 40;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

class PicturesByInput : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        // The default filter lists, in the built program folder's filters folder.
        savedPath = rsvd_appcb.FiltersPath32 ? rsvd_appcb.FiltersPath32 : "";
        savedMode = rsvd_appcb.INIFileForFilters;
        rsvd_appcb.INIFileForFilters = 0;
        char ini[MAX_PATH] = {};
        GetIniFilePath(ini, sizeof ini);
        WritePrivateProfileStringA("PlexaImports", nullptr, nullptr, ini);
        WritePrivateProfileStringA("PlexaExports", nullptr, nullptr, ini);
        HostPathToWin((std::string(PLEXA_PROGRAM_DIR) + "/system/filter32").c_str(), &filters);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(FiltersPath32), filters.c_str()), 0);
        folder = fs::path(TestRootDir()) / "pictures";
        fs::remove_all(folder);
        fs::create_directories(folder);
        Idle();
    }
    void TearDown() override {
        SetAppString(APPCB_OFFSET(FiltersPath32), savedPath.c_str());
        rsvd_appcb.INIFileForFilters = savedMode;
        ScriptedDrawing::TearDown();
    }
    // The name box's text replaced by the path typed, then Enter.
    static void TypePathAndEnter(HWND dialog, const fs::path& path) {
        ClickControl(dialog, kFileNameEdit);
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        Type(path.c_str());
        Press(VK_RETURN);
    }
    // The type of the dialog's list whose name begins with `name` chosen
    // by keys in its dropped list: Home, Down to it, Enter.
    static void ChooseType(HWND dialog, const char* name) {
        const LRESULT at = SendDlgItemMessageA(dialog, kFileTypeCombo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(name));
        ASSERT_GE(at, 0) << name << " is not offered";
        ClickControl(dialog, kFileTypeCombo);
        Press(VK_HOME);
        for (LRESULT i = 0; i < at; ++i) Press(VK_DOWN);
        Press(VK_RETURN);
    }
    static LRESULT ChosenType(HWND dialog) { return SendDlgItemMessageA(dialog, kFileTypeCombo, CB_GETCURSEL, 0, 0); }
    // The shown page's paper size in pixels at 96 an inch.
    void PagePixels(double* width, double* height) {
        PageSizeCells cells{};
        ASSERT_EQ(ReadPageSizeCells(view->shownSheetRef, &cells), 0);
        const double k = cells.drawingScale > 1e-9 ? cells.pageScale / cells.drawingScale : 1;
        *width = cells.pageWidth * k * 96;
        *height = cells.pageHeight * k * 96;
    }

    // File > Save As of the path with the type of the name chosen.
    void SaveAsType(const char* type, const fs::path& path) {
        LRESULT chosen = -1;
        WhenOpen(script, "Save As", [&](HWND d) {
            ChooseType(d, type);
            WhenOpen(script, "Save As", [&, d](HWND) {
                chosen = ChosenType(d);
                TypePathAndEnter(d, path);
            });
        });
        Menu('F', 'A');
        Idle();
        EXPECT_GT(chosen, 0) << type << " was not chosen";
    }

    // The picture shapes (foreign objects) of the shown page.
    std::vector<WORD> PictureShapes() {
        std::vector<WORD> out;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        for (WORD id = 1; id < 400; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kForeignObjectSheet) out.push_back(id);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
    }
    static constexpr WORD kForeignObjectSheet = 78;

    std::string savedPath;
    WORD savedMode = 0;
    std::string filters;
    fs::path folder;
};

TEST_F(PicturesByInput, InsertPictureOfAPngMakesOneShapeThatUndoTakesAndRedoBringsBack) {
    const fs::path png = folder / "photo.png";
    ASSERT_TRUE(WritePng(png, 300, 150));
    ASSERT_TRUE(PictureShapes().empty());
    WhenOpen(script, "Picture", [&](HWND d) { TypePathAndEnter(d, png); });
    Menu('I', 'I');
    Idle();
    const std::vector<WORD> made = PictureShapes();
    ASSERT_EQ(made.size(), 1u) << "Insert > Picture made no picture shape";
    Ctrl('Z');
    Idle();
    EXPECT_TRUE(PictureShapes().empty()) << "Undo left the picture";
    Ctrl('Y');
    Idle();
    EXPECT_EQ(PictureShapes(), made) << "Redo did not bring back the same shape";
}

TEST_F(PicturesByInput, SaveAsPngWithNothingSelectedWritesTheWholePage) {
    const fs::path png = folder / "page.png";
    Press(VK_ESCAPE);  // nothing selected
    Idle();
    SaveAsType("PNG Format", png);
    ASSERT_TRUE(fs::exists(png)) << "no picture was written";

    const PngPicture picture = ReadPng(png);
    ASSERT_GT(picture.width, 0u) << "libpng cannot read the file";
    double w = 0, h = 0;
    PagePixels(&w, &h);
    // The page's paper and the picture frame's margin of 1/64 inch a side.
    EXPECT_NEAR(picture.width, w, 4);
    EXPECT_NEAR(picture.height, h, 4);
    EXPECT_TRUE(picture.AnyDark()) << "the page's shapes are not drawn";
    EXPECT_EQ(doc->dirty, 0u) << "an export changes nothing of the drawing";
}

// The selection as a placeable metafile: the header verifies and frames the
// selected shapes, not the page, at the screen's 96 units an inch.
TEST_F(PicturesByInput, SaveAsMetafileOfTheSelectionWritesAPlaceableHeader) {
    const fs::path wmf = folder / "shapes.wmf";
    Ctrl('A');
    Idle();
    SaveAsType("Windows Metafile", wmf);
    ASSERT_TRUE(fs::exists(wmf)) << "no metafile was written";
    std::ifstream in(wmf, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PlaceableMetafileHeader header{};
    ASSERT_TRUE(ReadPlaceableHeader(bytes.data(), bytes.size(), &header)) << "no placeable header";
    EXPECT_EQ(header.unitsPerInch, 96);
    double w = 0, h = 0;
    PagePixels(&w, &h);
    const int width = std::abs(header.right - header.left), height = std::abs(header.bottom - header.top);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_TRUE(width < w - 8 || height < h - 8) << "the page, not the selection: " << width << " x " << height;
    // The metafile follows its header whole: a player takes its records.
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - sizeof header), bytes.data() + sizeof header);
    ASSERT_NE(mf, 0u) << "the bits after the header are no metafile";
    DeleteMetaFile(mf);
}

// Export Picture's file is written whole or not at all: a file that cannot
// be made gives 913 and leaves what was there.
TEST_F(PicturesByInput, AnExportThatCannotWriteItsFileGives913AndLeavesWhatWasThere) {
    const fs::path folderTarget = folder / "taken.wmf";
    fs::create_directories(folderTarget);
    struct Case {
        fs::path path;
        ErrorCode error;
    };
    const Case cases[] = {
        {folder / "missing" / "page.wmf", kErrCannotCreateFile},
        {folderTarget, kErrCannotCreateFile},
        {folder / "page.wmf", 0},
    };
    for (const Case& c : cases) {
        std::string win;
        HostPathToWin(c.path.c_str(), &win);
        ExportRequest r{};
        r.size = sizeof r;
        std::strncpy(r.path, win.c_str(), sizeof r.path - 1);
        r.findFilter = 1;
        EXPECT_EQ(RunCommandWithText(doc, kCmdExportBody, &r), c.error) << c.path;
        ClearErrorTrace();
        if (c.error) {
            EXPECT_FALSE(fs::is_regular_file(c.path)) << c.path;
        } else {
            EXPECT_TRUE(fs::is_regular_file(c.path)) << c.path;
        }
    }
    EXPECT_TRUE(fs::is_directory(folderTarget)) << "the folder in the way went";
    // Nothing but the written file is left beside it.
    int files = 0;
    for (const auto& f : fs::directory_iterator(folder)) files += f.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
