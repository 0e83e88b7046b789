// Writes roots holding toolbar sets and status bars for the fuzz target: a
// set of two toolbars with plain, custom and iconed items, and a status bar.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/docinfo/tests/icon_bytes.h"
#include "platform/kernel/memory.h"
#include "platform/oleaut/bstr.h"
#include "core/text/text_helpers.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/bars.h"
#include "uiobjects/ui_object.h"

namespace {

// Trades the reference in d for one on the interface asked for. d is released whether or not the
// query succeeds, so the caller must not use it afterwards and owns only the result, which has to
// be released in turn.
template <class I>
I* As(IDispatch* d, REFIID iid) {
    I* out = nullptr;
    if (d) d->QueryInterface(iid, reinterpret_cast<void**>(&out));
    if (d) d->Release();
    return out;
}

// Numbers the items from 1001 and their priorities from 1: with n = 4 the commands are 1001 to
// 1004 and the priorities 1 to 4. The second item also gets an action text and the third an icon,
// so n must be at least 3 for all the kinds to appear.
void AddItems(VUIListCollection* items, int n, const std::string& icon) {
    for (int i = 0; i < n; ++i) {
        IDispatch* d = nullptr;
        if (FAILED(items->Add(&d))) return;
        // A plain cast takes no new reference: item shares the one held by d, and the single
        // release at the end of the pass ends the use of both.
        auto* item = static_cast<VBarItem*>(d);
        item->put_CmdNum(static_cast<SHORT>(1001 + i));
        item->put_CntrlType(2);
        item->put_Priority(static_cast<SHORT>(i + 1));
        if (i == 1) {
            BSTR text = AnsiToBstr("Custom");
            item->put_ActionText(text);
            SysFreeString(text);
        }
        if (i == 2) {
            BSTR name = AnsiToBstr(icon.c_str());
            item->IconFileName(name);
            SysFreeString(name);
        }
        d->Release();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    LinkUIObjectClasses();
    LinkBarObjectClasses();
    // An icon file for one item of each bar.
    char icon[] = "/tmp/plexa_bar_seed_XXXXXX";
    // mkstemp writes the chosen name over the X's in place, so icon must be a writable array and
    // names the real file from here on.
    const int fd = mkstemp(icon);
    if (fd < 0) return 1;
    const std::vector<BYTE> bytes = MakeIconImage({32});
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 1;
    close(fd);
    CVUIObject* root = NewUIObject();
    IDispatch* d = nullptr;
    root->get_ToolbarSets(&d);
    auto* sets = As<VUISetCollection>(d, IID_VToolbarSets);
    // d can be used again for each result because As has already released the object it held.
    sets->AddAtID(2, &d);
    auto* set = As<VKeyedBar>(d, IID_VToolbarSet);
    set->get_Children(&d);
    auto* toolbars = As<VUIListCollection>(d, IID_VToolbars);
    for (int t = 0; t < 2; ++t) {
        toolbars->Add(&d);
        auto* toolbar = As<VToolbar>(d, IID_VToolbar);
        toolbar->get_ToolbarItems(&d);
        auto* items = As<VUIListCollection>(d, IID_VToolbarItems);
        // The first toolbar gets 3 items and the second 4, enough for both to reach the custom and
        // the iconed item.
        AddItems(items, 3 + t, icon);
        items->Release();
        toolbar->Release();
    }
    root->get_StatusBars(&d);
    auto* bars = As<VUISetCollection>(d, IID_VStatusBars);
    bars->AddAtID(2, &d);
    auto* bar = As<VKeyedBar>(d, IID_VStatusBar);
    bar->get_Children(&d);
    auto* fields = As<VUIListCollection>(d, IID_VStatusBarItems);
    AddItems(fields, 4, icon);
    // The file must last through the last AddItems call, which still hands out its name; the save
    // below runs without it.
    unlink(icon);
    HGLOBAL saved = 0;
    root->SaveToGlobalMemory(&saved);
    if (saved) {
        const std::string path = std::string(argv[1]) + "/toolbars_and_status_bar";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(GlobalLock(saved), 1, GlobalSize(saved), f);
            GlobalUnlock(saved);
            std::fclose(f);
        }
        GlobalFree(saved);
    }
    // These are the references returned by As, given up before the root that holds the whole tree.
    fields->Release();
    bar->Release();
    bars->Release();
    toolbars->Release();
    set->Release();
    sets->Release();
    root->OwnUnknown()->Release();
    return 0;
}
