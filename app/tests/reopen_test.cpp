// A drawing's file is held only while its document is open: opened again
// while open, the open document is the one shown (no error that the file
// is in use); closed, it opens again at once; handed over by another copy,
// the copy that has it open shows it.
#include <filesystem>
#include <string>

#include "app/tests/user_input.h"
#include "shell/documents/copy_protocol.h"

namespace {

namespace fs = std::filesystem;
using namespace user_input;

class Reopen : public started_drawing::StartedDrawing {
protected:
    fs::path File() const { return fs::path(TestRootDir()) / (started_drawing::TestFileStem() + ".pxd"); }
    static int Documents() {
        int n = 0;
        for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) ++n;
        return n;
    }
};

TEST_F(Reopen, AFileOpenHereIsShownNotOpenedTwice) {
    // By the host path, and by the name in the program's own form.
    for (const std::string& name : {File().string(), "Z:" + File().string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenFileByName(name.c_str(), false), 0);
        Idle();
        EXPECT_EQ(Documents(), 1);
        EXPECT_EQ(FirstDocument(), doc);
    }
    // Another copy handing the same file over: this copy has it and shows it.
    EXPECT_EQ(AcceptFileHandOff(File().string().c_str()), 1u);
    OpenHandedOffFiles();
    Idle();
    EXPECT_EQ(Documents(), 1);
    EXPECT_TRUE(IsWindowVisible(App().frameWindow));
}

TEST_F(Reopen, ClosedFromTheMenuTheFileOpensAgainAtOnce) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Menu('F', 'C');  // Close
        Idle();
        ASSERT_EQ(FirstDocument(), nullptr);
        ASSERT_EQ(OpenFileByName(File().string().c_str(), false), 0) << "the closed file is still held";
        doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->firstWindow, nullptr);
    }
}

}  // namespace
