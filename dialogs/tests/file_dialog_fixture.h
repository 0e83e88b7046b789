// The file dialogs' tests: a store and a test folder, the dialogs headless
// on the program's layouts, two graphic filters, and the commands that the
// dialogs run faked to keep the record they get.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "dialogs/files/open_dialog.h"
#include "dialogs/tests/scripted_owner.h"
#include "document/documents/owned_texts.h"
#include "document/file_header.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/tests/document_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace file_dialog_test {

using namespace doc_test;

// Gives file dialog tests saved documents to choose from and a record of what the open command was
// given. FileDialogTest puts its store in dir, registers the two filters and installs FakeOpen as
// the handler of the open command. MakeFile writes documents into that folder, and Info reads back
// the description and state the dialog would show for one. The variables are inline, so the source
// files that include this header share one set in a test program.
inline int g_filterCount = 2;
inline int CountFilters(bool) { return g_filterCount; }
// Index 0 gives the bitmap filter and any other index the TIFF one, whose empty second extension
// means it has just one. The export flag makes no difference.
inline bool GetFilter(bool exportFilters, int i, std::string* name, std::string* e1, std::string* e2) {
    *name = i == 0 ? "Windows Bitmap" : "Tagged Image";
    *e1 = i == 0 ? "bmp" : "tif";
    *e2 = i == 0 ? "dib" : "";
    return true;
}
inline const GraphicFilterServices kFilters = {CountFilters, GetFilter};

inline FileCommandParams g_opened;
inline int g_openedCount = 0;
// Copies the record, since the parameter is the caller's. SetUp resets the count but not g_opened,
// so check the count before trusting the record.
inline WORD FakeOpen(ActionContext* context, void* parameter) {
    if (context->phase == 1) {
        g_opened = *static_cast<FileCommandParams*>(parameter);
        ++g_openedCount;
    }
    return 0;
}

// Makes BuildDocument public, so that MakeFile can call it although FileDialogTest does not derive
// from DocumentTest.
struct Builder : DocumentTest {
    using DocumentTest::BuildDocument;
};

class FileDialogTest : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        StartTestStore(&dir);
        DialogTest::SetUp();
        rsvd_appcb.CustomCommonDialog = 1;
        rsvd_appcb.OpenStencilsReadWrite = 0;
        rsvd_appcb.PlatformKind = 'n';
        RegisterGraphicFilterServices(&kFilters);
        SetCommandHandler(kCmdOpenFile, FakeOpen);
        g_openedCount = 0;
        SetAlertResponse(IDOK);
    }
    void TearDown() override {
        RegisterGraphicFilterServices(nullptr);
        DialogTest::TearDown();
    }
    // A saved document at the path, with a title and description when given.
    std::string MakeFile(const char* name, const char* title = nullptr, const char* comments = nullptr) {
        const std::string path = dir + "/" + name;
        BlockRef* store = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
        EXPECT_EQ(SetSaveVersion(store, kFileVersion4), 0);
        BlockRef* doc = Builder::BuildDocument(store, 1);
        // Without a title no summary block is made, so comments given alone are ignored.
        if (title) {
            BlockRef* info = NewChild(doc, kDocInfoBlockType);
            EXPECT_EQ(WriteListString(info, kInfoTitleField, title, nullptr), 0);
            if (comments) {
                EXPECT_EQ(WriteListString(info, kInfoCommentsField, comments, nullptr), 0);
            }
            Release(info);
        }
        Release(doc);
        EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        // Released after the write, which still works on the store; the document's own reference
        // is given up before it.
        Release(store);
        return path;
    }
    std::string Info(const std::string& path, int* state, UINT kind = 7810) {
        char text[kDescriptionBytes] = {};
        *state = GetFileOpenInfo(path.c_str(), kind, true, text, sizeof text, nullptr);
        return text;
    }
    std::string dir;
};

}  // namespace file_dialog_test
