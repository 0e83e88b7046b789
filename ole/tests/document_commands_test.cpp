// The standard commands of a document object: what is enabled where, the
// status text of the first enabled command, and the program command each
// runs.
#include "ole/document_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/variant.h"

namespace {

const DocumentCommandState kOwnFrame{};
const DocumentCommandState kInPlace{true, false, false, 0};
// A document object is in place as well, so it sets the first flag in addition to its own.
const DocumentCommandState kDocumentObject{true, true, false, 0};
const DocumentCommandState kEmbedding{false, false, true, 0};

TEST(DocumentCommands, EachRunsItsProgramCommandWhereItsConditionHolds) {
    struct Case {
        // A command that cannot run gives 0, and disabled tells why. OPEN in place is known but
        // unavailable, so it is 0 with true; SPELL without a prompt is not supported, so it is 0
        // with false.
        const DocumentCommandState* state;
        DWORD command, option;
        WORD runs;
        bool disabled;
    };
    constexpr DWORD kAsk = OLECMDEXECOPT_PROMPTUSER, kDont = OLECMDEXECOPT_DONTPROMPTUSER,
                    kHelp = OLECMDEXECOPT_SHOWHELP;
    const Case cases[] = {
        {&kOwnFrame, OLECMDID_OPEN, kAsk, 1002, false},
        {&kInPlace, OLECMDID_OPEN, kAsk, 0, true},
        {&kOwnFrame, OLECMDID_OPEN, kDont, 0, true},
        {&kOwnFrame, OLECMDID_SAVECOPYAS, kAsk, 0, true},
        {&kEmbedding, OLECMDID_SAVECOPYAS, kAsk, 1005, false},
        {&kDocumentObject, OLECMDID_PRINT, kDont, kCmdPrintWithoutDialog, false},
        {&kDocumentObject, OLECMDID_PRINT, kAsk, 1010, false},
        {&kInPlace, OLECMDID_PRINT, kDont, 0, true},
        {&kInPlace, OLECMDID_PRINTPREVIEW, kDont, 0, true},
        {&kOwnFrame, OLECMDID_PRINTPREVIEW, kDont, 1490, false},
        {&kInPlace, OLECMDID_PROPERTIES, kAsk, 0, true},
        {&kInPlace, OLECMDID_SPELL, kDont, 0, false},  // not prompting: not supported
        {&kInPlace, OLECMDID_SPELL, kAsk, 1270, false},
        {&kInPlace, OLECMDID_COPY, kDont, 1021, false},
        {&kInPlace, OLECMDID_COPY, kHelp, 1021, false},
        {&kInPlace, OLECMDID_CLEARSELECTION, kDont, 1213, false},
        {&kInPlace, OLECMDID_ZOOM, kDont, 0, false},
        {&kInPlace, OLECMDID_GETZOOMRANGE, kDont, 0, false},
        {&kInPlace, 21, kAsk, 0, false},
        {&kInPlace, 0, kAsk, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a case in which the function leaves it
        // unwritten fails.
        bool disabled = !c.disabled;
        EXPECT_EQ(DocumentCommandOf(*c.state, c.command, c.option, &disabled), c.runs) << c.command;
        EXPECT_EQ(disabled, c.disabled) << c.command;
    }
}

TEST(DocumentCommands, ExecAnswersWithoutRunningWhatItCannot) {
    VARIANT out{};
    // The options are written as numbers here: 1 prompts the user and 2 does not. The second
    // argument of the call is the command group, null for the standard one.
    EXPECT_EQ(ExecDocumentCommand(kInPlace, nullptr, OLECMDID_OPEN, 1, nullptr, nullptr), OLECMDERR_E_DISABLED);
    EXPECT_EQ(ExecDocumentCommand(kInPlace, nullptr, OLECMDID_SPELL, 2, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(ExecDocumentCommand(kInPlace, nullptr, 21, 1, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    // The missing output is noticed before the lack of support; with one supplied, the next call
    // gets the other error.
    EXPECT_EQ(ExecDocumentCommand(kInPlace, nullptr, OLECMDID_GETZOOMRANGE, 0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(ExecDocumentCommand(kInPlace, nullptr, OLECMDID_GETZOOMRANGE, 0, nullptr, &out), OLECMDERR_E_NOTSUPPORTED);
    // COPY would run in place under the standard group, so the group is what stops it.
    EXPECT_EQ(ExecDocumentCommand(kInPlace, &IID_IPrint, OLECMDID_COPY, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);
    // The errors are the interface's own, none of them an OLE_E code.
    for (HRESULT hr : {OLECMDERR_E_NOTSUPPORTED, OLECMDERR_E_DISABLED, OLECMDERR_E_NOHELP, OLECMDERR_E_CANCELED,
                       OLECMDERR_E_UNKNOWNGROUP})
        EXPECT_GE(static_cast<DWORD>(hr), 0x80040100u);
}

class DocumentCommandText : public ::testing::Test {
protected:
    void SetUp() override {
        kept = rsvd_appcb.ResourceModule;
        // The status texts are loaded from this module. The handle adds no reference, so TearDown
        // has nothing to free and just puts the old module back.
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");  // the executable's strings
    }
    void TearDown() override { rsvd_appcb.ResourceModule = kept; }
    HMODULE kept = 0;
};

TEST_F(DocumentCommandText, TheFirstEnabledCommandGivesTheStatusText) {
    // OLECMDTEXT ends in an array of one character, and the member after it supplies the room
    // behind: 1 + 80 = 81, the cwBuf passed below.
    struct Text {
        OLECMDTEXT head;
        WCHAR rest[80];
    };
    // The flags start at 8 and 4 so that entries left alone can be told from entries set to 0.
    // Command 99 is not known.
    OLECMD commands[] = {{OLECMDID_OPEN, 8}, {OLECMDID_CLEARSELECTION, 0}, {OLECMDID_COPY, 0}, {99, 4}};
    Text t{};
    t.head.cmdtextf = OLECMDTEXTF_STATUS;
    t.head.cwBuf = 81;
    ASSERT_EQ(QueryDocumentCommands(kInPlace, nullptr, 4, commands, &t.head), S_OK);
    EXPECT_EQ(commands[0].cmdf, 8u) << "a disabled command keeps its flags";
    EXPECT_EQ(commands[1].cmdf, OLECMDF_SUPPORTED | OLECMDF_ENABLED);
    EXPECT_EQ(commands[2].cmdf, OLECMDF_SUPPORTED | OLECMDF_ENABLED);
    EXPECT_EQ(commands[3].cmdf, 4u);
    // CLEARSELECTION comes first, and has no text: none results.
    EXPECT_EQ(t.head.cwActual, 0u);
    EXPECT_EQ(t.head.cmdtextf, OLECMDTEXTF_NONE);

    OLECMD copyFirst[] = {{OLECMDID_COPY, 0}, {OLECMDID_CUT, 0}};
    // Has to be set before each query, because the one before may have changed it to NONE.
    t.head.cmdtextf = OLECMDTEXTF_STATUS;
    ASSERT_EQ(QueryDocumentCommands(kInPlace, nullptr, 2, copyFirst, &t.head), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.head.rgwz)),
              u"Copy the selection and put it on the Clipboard.");
    // The characters of the text without the terminator.
    EXPECT_EQ(t.head.cwActual, 47u);
    t.head.cmdtextf = OLECMDTEXTF_STATUS;
    // Room for five, terminator included, so the text is cut to four characters.
    t.head.cwBuf = 5;
    ASSERT_EQ(QueryDocumentCommands(kInPlace, nullptr, 2, copyFirst, &t.head), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.head.rgwz)), u"Copy");
    EXPECT_EQ(QueryDocumentCommands(kInPlace, nullptr, 2, nullptr, &t.head), E_INVALIDARG);
}

}  // namespace
