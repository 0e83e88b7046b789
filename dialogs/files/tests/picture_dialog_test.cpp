// The picture file dialogs: the first type is every filter's patterns, the
// chosen filter follows the type or the file's extension, and exporting
// onto the drawing's own file is refused.
#include "dialogs/files/picture_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/tests/file_dialog_fixture.h"
#include "document/tests/printer_document_fixture.h"

namespace {

using namespace file_dialog_test;

class PictureDialogTest : public FileDialogTest {};

TEST_F(PictureDialogTest, TheFirstTypeIsEveryPictureAndTheFilterFollowsTheChoice) {
    std::string text = PictureFilterText(false);
    for (char& c : text)
        if (!c) c = '|';
    EXPECT_EQ(text, "*.bmp;*.dib;*.tif|*.bmp;*.dib;*.tif|Windows Bitmap (*.bmp,*.dib)|*.bmp;*.dib|"
                    "Tagged Image (*.tif)|*.tif||");
    ActionContext context{};
    PictureDialogRecord r;
    ASSERT_EQ(InitPictureFileDialog(&context, true, &r), 1);
    struct {
        DWORD type;
        const char* file;
        ErrorCode error;
        int filter;
    } cases[] = {
        {1, "Z:\\art\\logo.DIB", 0, 0}, {1, "Z:\\art\\scan.tif", 0, 1},
        {3, "Z:\\art\\scan.bmp", 0, 1}, {1, "Z:\\art\\logo.png", kErrNoFilterForFile, -1},
    };
    for (const auto& c : cases) {
        r.file.open.nFilterIndex = c.type;
        std::strcpy(r.file.params.path, c.file);
        int filter = -1;
        EXPECT_EQ(GetChosenPictureFilter(&r, &filter), c.error) << c.file;
        EXPECT_EQ(filter, c.filter) << c.file;
    }
    FreePictureFileDialog(&r);
    g_filterCount = 0;
    EXPECT_EQ(InitPictureFileDialog(&context, true, &r), 0);  // nothing to offer
    FreePictureFileDialog(&r);
    g_filterCount = 2;
}

TEST_F(PictureDialogTest, ExportingOntoTheDrawingsOwnFileIsRefused) {
    const std::string own = MakeFile("plan.pxd");
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, own.c_str(), &store, 0), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenBlockStep(store, &root, 0, kStepFirst), 0);
    StartPrinterDocument(&kSheets, root, &doc);
    ActionContext context{};
    context.document = doc;
    PictureDialogRecord r;
    ASSERT_EQ(InitPictureFileDialog(&context, false, &r), 1);
    std::string firstTry;
    Queue("Export Picture", [&](HWND d) {
        SetDlgItemTextA(d, kFileNameEdit, own.c_str());
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        firstTry = IsWindow(d) ? "open" : "closed";
        SetDlgItemTextA(d, kFileNameEdit, (dir + "/plan.bmp").c_str());
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    testing::internal::CaptureStderr();
    SetAlertResponse(0);
    DWORD outcome = 0;
    EXPECT_EQ(RunCommonDialog(kCommonSave, &outcome, &r.file.open, true), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(firstTry, "open");
    EXPECT_NE(said.find("You cannot export to the same document."), std::string::npos) << said;
    int filter = -1;
    EXPECT_EQ(GetChosenPictureFilter(&r, &filter), 0);
    EXPECT_EQ(filter, 0);
    FreePictureFileDialog(&r);
    EndPrinterDocument(&store, &doc);
}

}  // namespace
