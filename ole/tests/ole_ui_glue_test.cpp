// What the OLE user-interface library reads of the program: its messages
// registered at step 2001 by the module (once, the same ids each time, none
// when the program has a previous instance), and the OLE formats of the
// format table.
#include "ole/ole_ui_glue.h"

#include <gtest/gtest.h>

#include <set>

#include "core/base/app_control_block.h"
#include "shell/actions/handler_chain.h"
#include "shell/documents/transfer_formats.h"

namespace {

// Runs the module's start step alone: a new node gets message 2001 and is freed again. The id is
// read after that, so it must outlive the node. A result of 0 means the help message was not
// registered.
UINT Step2001() {
    HandlerNode* node = CreateOleUiModule(0);
    EXPECT_NE(node, nullptr);
    MessageRecord start{0, 2001, nullptr};
    EXPECT_EQ(WalkHandlerChain(node, &start, nullptr), 0);
    FreeHandlerNode(node);
    return GetOleUiMessage(kOleUiHelp);
}

TEST(OleUiGlue, TheModuleRegistersTheLibrarysMessagesAtStep2001) {
    // Clears ids left from earlier, so those found below come from this run.
    for (int i = 0; i < kOleUiMessageCount; ++i) SetOleUiMessage(static_cast<OleUiMessage>(i), 0);
    rsvd_appcb.PrevInstance = 0;
    const UINT help = Step2001();
    std::set<UINT> ids;
    // A set drops duplicates, so its size shows that the ids differ; the check for 0 shows that
    // none was left out.
    for (int i = 0; i < kOleUiMessageCount; ++i) ids.insert(GetOleUiMessage(static_cast<OleUiMessage>(i)));
    EXPECT_EQ(ids.size(), static_cast<size_t>(kOleUiMessageCount)) << "six messages of their own";
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(Step2001(), help) << "registered again under the same names";
    EXPECT_EQ(GetOleUiMessage(static_cast<OleUiMessage>(kOleUiMessageCount)), 0u) << "no such message";
    // Without this the id from the runs above would still be there and hide that nothing was
    // registered.
    SetOleUiMessage(kOleUiHelp, 0);
    rsvd_appcb.PrevInstance = 1;
    EXPECT_EQ(Step2001(), 0u) << "a previous instance registered them";
    rsvd_appcb.PrevInstance = 0;
}

TEST(OleUiGlue, TheOleFormatsAreTheFormatTables) {
    // Must come before the registration, and relies on earlier tests having freed their formats.
    EXPECT_EQ(OleUiEmbedSourceFormat(), 0) << "no formats before they are registered";
    ASSERT_EQ(RegisterTransferFormats(), 0);
    const TransferFormatBlock* b = GetTransferFormats();
    const WORD got[] = {OleUiEmbedSourceFormat(),         OleUiEmbeddedObjectFormat(), OleUiLinkSourceFormat(),
                        OleUiObjectDescriptorFormat(),    OleUiLinkSourceDescriptorFormat(),
                        OleUiOwnerLinkFormat(),           OleUiFileNameFormat()};
    // Paired by position with the list above: embed source is slot 9, file name slot 15.
    const int slots[] = {9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(got[i], b->slots[slots[i]]) << slots[i];
        // Equality alone would also hold if both sides were 0.
        EXPECT_NE(got[i], 0) << slots[i];
    }
    FreeTransferFormats();
    // Two different values, so that a mix-up of width and height would show.
    SetOleUiImageWidth(24);
    SetOleUiImageHeight(16);
    EXPECT_EQ(GetOleUiImageWidth(), 24u);
    EXPECT_EQ(GetOleUiImageHeight(), 16u);
}

}  // namespace
