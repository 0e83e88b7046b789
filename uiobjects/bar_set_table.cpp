/*
 * Answers the control bars' questions about the rows of a mode and the records of each row,
 * walking from a root through its slot of sets to the set whose id equals the mode, and from there
 * to the bars. The row functions resolve one mode's set, while the drop, forget and release
 * functions sweep the sets of the roots through ForEachBar. Apart from the set ids written to
 * App(), no state is kept here: each call walks anew and gives back the references it took. The
 * record blocks handed out still belong to the bar objects and last only until those invalidate
 * them.
 */
#include "uiobjects/bar_set_table.h"

#include "core/component/child_blocks.h"
#include "shell/application_state.h"

#include "uiobjects/bars.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_sources.h"

namespace {

// The set (toolbar set or status bar) of the id in the root's slot,
// referenced, or null.
IUnknown* SetOfRoot(IUnknown* root, DWORD slot, LONG id) {
    if (!root) return nullptr;
    IVParentCollection* children = OwnerChildren(root);
    if (!children) return nullptr;
    IVParentCollection* sets = nullptr;
    IUnknown* set = nullptr;
    if (SUCCEEDED(GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets)))) {
        // The mode serves as the child id of the set. The outcome is judged by the pointer alone,
        // which starts out null.
        sets->ItemAtID(id, IID_IUnknown, reinterpret_cast<void**>(&set));
        sets->Release();
    }
    children->Release();
    return set;
}

// The toolbar set of the mode from its source, referenced, or null.
IUnknown* ToolbarSetOf(WORD mode) {
    // The source hands over a reference to the root. It can go once the set is found, because the
    // set carries a reference of its own that the caller releases.
    IUnknown* root = GetToolbarSource(mode, 0, nullptr);
    IUnknown* set = SetOfRoot(root, kRootSlotToolbarSets, mode);
    if (root) root->Release();
    return set;
}

IUnknown* StatusBarOf(WORD mode) {
    IUnknown* root = GetStatusBarSource(mode, 0, nullptr);
    IUnknown* bar = SetOfRoot(root, kRootSlotStatusBars, mode);
    if (root) root->Release();
    return bar;
}

// The records of a bar and the serial they were built with.
HGLOBAL RecordsOf(IUnknown* bar, WORD* stamp) {
    *stamp = 0;
    // Toolbars and status bars expose the same IBarBuild under two different ids, so one pointer
    // serves both and the second id is tried only when the first is refused.
    IBarBuild* build = nullptr;
    if (!bar || FAILED(bar->QueryInterface(IID_IToolbarBuild, reinterpret_cast<void**>(&build))) || !build) {
        if (!bar || FAILED(bar->QueryInterface(IID_IStatusBarBuild, reinterpret_cast<void**>(&build))) || !build)
            return 0;
    }
    // This must come before the serials are read: the call may build the block and give it a new
    // serial. The block remains the bar's, so it is not freed here.
    HGLOBAL records = 0;
    build->GetBarRecords(&records, nullptr);
    build->Release();
    if (CVToolbar* t = FrameworkObjectOf<CVToolbar>(bar)) *stamp = t->RecordSerial();
    if (CVStatusBar* s = FrameworkObjectOf<CVStatusBar>(bar)) *stamp = s->RecordSerial();
    return records;
}

int ToolbarCount(WORD mode) {
    App().toolbarSet = mode;  // the bar asks for the set it is to show
    IUnknown* set = ToolbarSetOf(mode);
    if (!set) return 0;
    // A set that has no collection of toolbars yet counts as 0 rows, just like a mode without a
    // set.
    const LONG count = OwnedCollectionCount(set);
    set->Release();
    return static_cast<int>(count);
}

HGLOBAL ToolbarDescription(WORD mode, int row, WORD* stamp) {
    if (stamp) *stamp = 0;
    IUnknown* set = ToolbarSetOf(mode);
    // No reference is released for s, so set has to stay referenced until the work with its
    // toolbars is done.
    CVToolbarSet* s = FrameworkObjectOf<CVToolbarSet>(set);
    // ExistingChildren only looks the collection up. Children would create one, and a mere
    // question about a row should leave the set unchanged.
    IVParentCollection* toolbars = s ? s->ExistingChildren() : nullptr;
    IUnknown* toolbar = nullptr;
    if (toolbars) toolbars->ItemAt(row, IID_IUnknown, reinterpret_cast<void**>(&toolbar));
    WORD serial = 0;
    // A row that yields no toolbar arrives here as null and comes back as 0 records with stamp 0.
    const HGLOBAL records = RecordsOf(toolbar, &serial);
    if (stamp) *stamp = serial;
    if (toolbar) toolbar->Release();
    if (toolbars) toolbars->Release();
    if (set) set->Release();
    return records;
}

int StatusBarRows(WORD mode) {
    App().statusBarSet = mode;
    IUnknown* bar = StatusBarOf(mode);
    if (!bar) return 0;
    bar->Release();
    // A status bar is its own single row, so the answer is 0 or 1 and StatusBarDescription accepts
    // only row 0.
    return 1;
}

HGLOBAL StatusBarDescription(WORD mode, int row, WORD* stamp) {
    if (stamp) *stamp = 0;
    if (row != 0) return 0;
    IUnknown* bar = StatusBarOf(mode);
    WORD serial = 0;
    const HGLOBAL records = RecordsOf(bar, &serial);
    if (stamp) *stamp = serial;
    if (bar) bar->Release();
    return records;
}

// Runs fn on every set (toolbar set or status bar) of the root's slot.
template <class Fn>
void ForEachSet(IUnknown* root, DWORD slot, Fn fn) {
    if (!root) return;
    IVParentCollection* children = OwnerChildren(root);
    if (!children) return;
    IVParentCollection* sets = nullptr;
    if (SUCCEEDED(GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets)))) {
        ForEachElement<IUnknown>(sets, IID_IUnknown, [&](IUnknown* set, LONG) {
            IVChildLink* link = nullptr;
            // A set whose child link cannot be had is passed over without ending the sweep, since
            // fn could not be told its id.
            if (FAILED(ChildLinkOf(set, &link))) return S_OK;
            const LONG id = static_cast<LONG>(link->GetChildId());
            link->Release();
            fn(set, id);
            return S_OK;
        });
        sets->Release();
    }
    children->Release();
}

// Runs fn on the roots the toolbars and status bars come from.
template <class Fn>
void ForEachToolbarSource(Fn fn) {
    UIRoots& roots = ProgramUIRoots();
    // While the roots are being released, sweeps do nothing at all.
    if (roots.releasing) return;
    // The document's root arrives with a reference that is released here. The custom and built-in
    // roots are borrowed from ProgramUIRoots and must not be released.
    if (IUnknown* document = DocumentToolbarsRoot(0)) {
        fn(document);
        document->Release();
    }
    if (roots.customToolbars) fn(roots.customToolbars);
    if (roots.builtInToolbars) fn(roots.builtInToolbars);
}

// Runs fn on the build interface of every toolbar of every set of every
// source, or of every status bar.
template <class Fn>
void ForEachBar(bool toolbars, Fn fn) {
    ForEachToolbarSource([&](IUnknown* root) {
        ForEachSet(root, toolbars ? kRootSlotToolbarSets : kRootSlotStatusBars, [&](IUnknown* set, LONG id) {
            // In the status bar slot the element is itself the bar. In the toolbar slot it is a
            // set, and its toolbars lie one level deeper.
            if (!toolbars) {
                IBarBuild* build = nullptr;
                if (SUCCEEDED(set->QueryInterface(IID_IStatusBarBuild, reinterpret_cast<void**>(&build)))) {
                    fn(build, id);
                    build->Release();
                }
                return;
            }
            CVToolbarSet* s = FrameworkObjectOf<CVToolbarSet>(set);
            IVParentCollection* list = s ? s->ExistingChildren() : nullptr;
            ForEachElement<IBarBuild>(list, IID_IToolbarBuild, [&](IBarBuild* build, LONG) {
                // The id passed on is the set's, not the toolbar's, because callers compare it
                // with a mode.
                fn(build, id);
                return S_OK;
            });
            if (list) list->Release();
        });
    });
}

// The data cached for the bars of other modes goes.
void DropInactiveToolbars(WORD mode) {
    ForEachBar(true, [mode](IBarBuild* b, LONG id) {
        // The sweep covers every source, so for mode 2 the sets with id 2 are kept in the
        // document, custom and built-in roots alike.
        if (id == mode) return;
        // The layout goes before the records it was built from, the same order as in the
        // destructor of CVBarObject.
        b->DestroyBar();
        b->InvalidateBarRecords();
    });
}
void DropInactiveStatusBars(WORD mode) {
    ForEachBar(false, [mode](IBarBuild* b, LONG id) {
        if (id == mode) return;
        b->DestroyBar();
        b->InvalidateBarRecords();
    });
}

// The bar window went or changed its width: every bar is built anew.
void ForgetToolbarWindow() {
    // Only the records are dropped; the layout stays. The next ToolbarDescription call builds them
    // again under a new serial, and that changed stamp is how the control bar learns that its row
    // is out of date.
    ForEachBar(true, [](IBarBuild* b, LONG) { b->InvalidateBarRecords(); });
}
void ForgetStatusBarWindow() {
    ForEachBar(false, [](IBarBuild* b, LONG) { b->InvalidateBarRecords(); });
}

void ReleaseToolbarControls() {
    // Destroys only the windows of the layouts; records and their stamps stay valid.
    ForEachBar(true, [](IBarBuild* b, LONG) { b->DestroyBarControls(); });
}
void ReleaseStatusBarControls() {
    ForEachBar(false, [](IBarBuild* b, LONG) { b->DestroyBarControls(); });
}

// The entries are matched to BarSetServices by position. Several neighbours share a signature, so
// two swapped entries would still compile and one bar would be served with the other's data.
const BarSetServices kBarSets = {&ToolbarCount,          &ToolbarDescription,     &StatusBarRows,
                                 &StatusBarDescription,  &DropInactiveToolbars,   &DropInactiveStatusBars,
                                 &ForgetToolbarWindow,   &ForgetStatusBarWindow,  &ReleaseToolbarControls,
                                 &ReleaseStatusBarControls};

}  // namespace

const BarSetServices* UIBarSetServices() { return &kBarSets; }
