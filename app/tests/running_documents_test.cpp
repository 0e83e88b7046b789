// Every open drawing runs under its own name: the file's drawing under its
// path, each new drawing under a name of its own, and a closed drawing no
// longer runs. Driven by keys in the started program.
#include <set>
#include <string>
#include <vector>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "document/store/file_store.h"
#include "ole/objects/document_object.h"
#include "platform/com/moniker.h"
#include "platform/com/task_memory.h"

namespace {

using namespace user_input;

// Gives an empty string for a null moniker or a failed call, so it can be used inside a failure
// message. Each wide character is narrowed by a plain cast, which keeps ASCII names intact.
std::string DisplayName(IMoniker* m) {
    LPOLESTR text = nullptr;
    if (!m || FAILED(m->GetDisplayName(nullptr, nullptr, &text))) return "";
    std::string s;
    for (LPOLESTR p = text; *p; ++p) s.push_back(static_cast<char>(*p));
    // The moniker allocates the name with the COM task allocator and leaves the freeing to its
    // caller.
    CoTaskMemFree(text);
    return s;
}

class RunningDocuments : public started_drawing::ScriptedDrawing {
protected:
    // The caller releases the moniker returned. ONLYIFTHERE asks for an existing moniker without
    // having one made, so the question itself cannot give a drawing its name.
    IMoniker* NameOf(DocumentRecord* d) {
        DocumentRecordObject* object = DocumentObjectOfRecord(d);
        return object ? object->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE) : nullptr;
    }
    void NewDrawing() {
        // The answer to the dialog is set up before the key that brings the dialog up.
        WhenOpen(script, "New", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); });
        Ctrl('N');
        Idle();
    }
};

TEST_F(RunningDocuments, EachDrawingRunsUnderItsOwnNameUntilItCloses) {
    Idle();
    // The file's drawing is already counted here, so three open drawings make before + 2, and
    // before + 1 once one closes.
    const ULONG before = RunningObjectCount();
    NewDrawing();
    NewDrawing();
    std::vector<DocumentRecord*> open;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) open.push_back(d);
    ASSERT_EQ(open.size(), 3u) << "Ctrl+N twice made no two drawings";
    EXPECT_EQ(RunningObjectCount(), before + 2);

    std::set<std::string> names;
    std::vector<IMoniker*> monikers;
    for (DocumentRecord* d : open) {
        IMoniker* m = NameOf(d);
        ASSERT_NE(m, nullptr) << "a drawing runs under no name";
        EXPECT_EQ(m->IsRunning(nullptr, nullptr, nullptr), S_OK) << DisplayName(m);
        names.insert(DisplayName(m));
        monikers.push_back(m);
    }
    // The set merges equal names: three drawings with one name shared would leave 2.
    EXPECT_EQ(names.size(), 3u) << "two drawings run under one name";
    const std::string file = StoreFileName(doc->root);
    EXPECT_TRUE(names.count(file)) << "the file's drawing does not run under its path " << file;

    // The newest drawing's window is active: Ctrl+F4 closes it.
    IMoniker* newest = NameOf(open.back());
    Ctrl(VK_F4);
    Idle();
    EXPECT_FALSE(IsOpenDocument(open.back())) << "Ctrl+F4 closed nothing";
    // The reference taken before the close keeps the moniker usable now. S_FALSE is a success
    // code, so the test compares the exact value.
    EXPECT_EQ(newest->IsRunning(nullptr, nullptr, nullptr), S_FALSE) << "a closed drawing still runs";
    EXPECT_EQ(RunningObjectCount(), before + 1);
    // The last drawing was asked for its moniker twice, so this reference is released besides the
    // one in the vector.
    newest->Release();
    for (IMoniker* m : monikers) m->Release();
}

}  // namespace
