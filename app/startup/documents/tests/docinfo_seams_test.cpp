// What start-up gives the document information: the info block's texts kept
// by the documents and the file's name for the properties' paths, the preview
// name for the properties' paths.
#include "app/startup/documents/docinfo_seams.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/tests/document_store_setup.h"

#include "core/base/app_control_block.h"
#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/commands/document_settings.h"
#include "document/store/file_store.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace {

struct TestDocument : DocumentRecord {};

// Each test gets a bare document: a file store holding one root block and nothing else, built by
// hand and not through the document-creation calls. The seams are installed anew for each test,
// because TearDown unregisters them.
class DocInfoSeams : public ::testing::Test {
protected:
    void SetUp() override {
        StartDocumentStore();
        InstallDocumentSummarySeams();
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        ASSERT_EQ(CreateBlock(store, &root, kDocumentRootType, kNoId, kNoIndex), 0);
        // Zeroed so that the tests start from known root fields, whatever the block's creation
        // leaves in them.
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        document.root = root;
    }
    void TearDown() override {
        // The document only borrows the fixture's reference and outlives this call, so its pointer
        // is cleared before the block is released. The root is then released ahead of the store it
        // was made in.
        document.root = nullptr;
        RegisterDocumentSummaryServices(nullptr);
        ReleaseBlock(&root, nullptr, 0);
        ReleaseBlock(&store, nullptr, 0);
    }
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    TestDocument document;
};

TEST_F(DocInfoSeams, TheInfoBlockKeepsItsTextsAndAnEmptyAuthorIsTheUser) {
    DocumentPropertiesRecord written{};
    std::strcpy(written.title, "Site plan");
    std::strcpy(written.keywords, "north;gate");
    // The comments text is long on purpose: all 150 characters must come back, not a shortened
    // copy.
    std::strcpy(written.comments, std::string(150, 'c').c_str());
    // The block is made by the first read; a write needs it there.
    testing::internal::CaptureStderr();
    // Failure is the expected result here; whatever it prints is captured and discarded to keep
    // the test log readable.
    EXPECT_NE(WriteDocumentInfoBlock(&document, &written), 0);
    testing::internal::GetCapturedStderr();
    DocumentPropertiesRecord read{};
    ASSERT_EQ(ReadDocumentInfoBlock(&document, &read), 0);
    ASSERT_EQ(WriteDocumentInfoBlock(&document, &written), 0);
    ASSERT_EQ(ReadDocumentInfoBlock(&document, &read), 0);
    EXPECT_STREQ(read.title, "Site plan");
    EXPECT_STREQ(read.keywords, "north;gate");
    EXPECT_EQ(std::string(read.comments), std::string(150, 'c'));
    // No author was written, so the name read back must come from the current user.
    char user[265] = {};
    GetCurrentUserName(user);
    EXPECT_STREQ(read.author, user);
    // Cleared, the texts read back empty.
    ASSERT_EQ(ClearDocumentInfoBlock(&document), 0);
    // The record still holds "Site plan" from the earlier read, so an empty title also shows that
    // reading overwrites old text.
    ASSERT_EQ(ReadDocumentInfoBlock(&document, &read), 0);
    EXPECT_STREQ(read.title, "");
}

TEST_F(DocInfoSeams, PathsComeFromTheStoresFileName) {
    ASSERT_EQ(SetStoreFileName(store, "/home/ann/plans/site.pxd", true), 0);
    DocumentPropertiesRecord record{};
    record.pathRequest = 1;
    ASSERT_EQ(FillPropertiesPaths(&document, &record), 0);
    EXPECT_STREQ(record.fileName, "site.pxd");
    // The path is split after its last slash, which stays with the folder.
    EXPECT_STREQ(record.folder, "/home/ann/plans/");
    EXPECT_EQ(record.size, sizeof record);
}

TEST_F(DocInfoSeams, ThePropertiesCommandWritesTheTextsAndItsUndoPutsThemBack) {
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ActionContext context{};
    context.document = &document;
    context.undoUnit = unit;
    DocumentPropertiesRecord record{};
    context.phase = kPhaseOperand;  // the dialog's fill step
    ASSERT_EQ(DocumentPropertiesCommand(&context, &record), 0);
    EXPECT_STREQ(record.title, "");
    std::strcpy(record.title, "Site plan");
    std::strcpy(record.subject, "Gates");
    record.size = sizeof record;
    context.phase = kPhaseDo;
    ASSERT_EQ(DocumentPropertiesCommand(&context, &record), 0);
    DocumentPropertiesRecord read{};
    auto readBack = [&] {
        // Starts from an empty record so no earlier text can pass for a fresh one. It also changes
        // the phase, so each later step must set its own.
        read = DocumentPropertiesRecord{};
        context.phase = kPhaseOperand;
        ASSERT_EQ(DocumentPropertiesCommand(&context, &read), 0);
    };
    readBack();
    EXPECT_STREQ(read.title, "Site plan");
    EXPECT_STREQ(read.subject, "Gates");
    // The record passed in still says "Site plan", so the empty title read afterwards cannot have
    // come from it.
    context.phase = kPhaseUndo;
    ASSERT_EQ(DocumentPropertiesCommand(&context, &record), 0);
    readBack();
    EXPECT_STREQ(read.title, "");
    context.phase = kPhaseRedo;
    ASSERT_EQ(DocumentPropertiesCommand(&context, &record), 0);
    readBack();
    EXPECT_STREQ(read.title, "Site plan");
    DeleteUndoUnit(unit);
}

}  // namespace
