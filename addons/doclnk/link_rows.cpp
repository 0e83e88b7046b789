// What the three commands share: the strings, the messages, and the link
// and reset rows of the selected shape's Actions section.
#include "addons/addonsupport/addon_support.h"
#include "addons/doclnk/doc_links.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"

// Returns a reference so that a run can assign the pointer as well as read it; the run keeps
// ownership of the context.
LinkContext*& CurrentLink() {
    static LinkContext* link = nullptr;
    return link;
}

// The zeroed buffer makes an id that fails to load come back as an empty string; longer texts are
// cut at 399 characters.
std::string LibString(WORD id) {
    char buffer[400] = {};
    LoadStringA(AddonModule(), id, buffer, sizeof buffer);
    return buffer;
}

std::string ListSeparator() {
    char buffer[8] = {};
    GetProfileStringA("Intl", "sList", ",", buffer, 7);
    // An entry that is present but blank skips the default above, so the comma is supplied again
    // here.
    return buffer[0] ? buffer : ",";
}

// Only the first %s is replaced, by plain text substitution, so percent signs in a file name are
// not taken as formatting. Without a current context the box has no owner.
int LinkMessage(WORD text, WORD caption, UINT style, const std::string& argument) {
    std::string body = LibString(text);
    const size_t at = body.find("%s");
    if (at != std::string::npos) body.replace(at, 2, argument);
    const LinkContext* c = CurrentLink();
    return MessageBoxA(c ? c->appWindow : 0, body.c_str(), LibString(caption).c_str(), style);
}

HWND GetAppWindow(const ApplicationHolder& app) {
    LONG handle = 0;
    if (!app.Get() || FAILED(app.Get()->WindowHandle32(&handle))) return 0;
    return static_cast<HWND>(handle);
}

int CenterOverApp(HWND window) {
    const LinkContext* c = CurrentLink();
    if (!c || !c->appWindow || !window) return 0;
    RECT app{}, own{};
    GetWindowRect(c->appWindow, &app);
    GetWindowRect(window, &own);
    // Half the window's width is taken from the midpoint: an application spanning 0 to 800 and a
    // box 200 wide give x = 400 - 100 = 300. SWP_NOSIZE makes the zero sizes below irrelevant.
    const int x = (app.left + app.right) / 2 - (own.right - own.left) / 2;
    const int y = (app.top + app.bottom) / 2 - (own.bottom - own.top) / 2;
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 1;
}

namespace {
std::string ActionFormula(const ShapeHolder& shape, SHORT row) {
    CellHolder cell;
    std::string formula;
    if (SUCCEEDED(shape.CellsSRC(kActionsSection, row, kActionColumn, &cell))) cell.Formula(&formula);
    return formula;
}
}  // namespace

// Fills the context with page, shape and row numbers, which LinkToDocument then relies on. It
// reports a missing page or selection itself. A shape already in the context is kept; otherwise
// the first selected one is taken, counting from 1.
bool PrepareLinkRows(const ApplicationHolder& app, int mode) {
    LinkContext* c = CurrentLink();
    if (!c) return false;
    WindowHolder window;
    app.ActiveWindow(&window);
    if (FAILED(app.ActivePage(&c->sourcePage)) || !c->sourcePage.Get()) {
        LinkMessage(kStrNotOnPage, kStrError, MB_ICONEXCLAMATION);
        return false;
    }
    if (!c->sourceShape.Get()) {
        SelectionHolder selection;
        SHORT count = 0;
        if (FAILED(window.Selection(&selection)) || FAILED(selection.Count(&count)) || count < 1 ||
            FAILED(selection.Item(1, &c->sourceShape))) {
            LinkMessage(kStrNoShape, kStrError, MB_ICONEXCLAMATION);
            return false;
        }
    }
    c->sourcePage.Name(&c->sourcePageName);
    std::string link, reset;
    if (mode == kLinkToDocument) {
        // Rows are recognised by text their action formula contains, so this must be put together
        // the same way DocumentLinkFormula writes it, separator included.
        link = LibString(kStrRunLinkPattern) + ListSeparator() + LibString(kStrDocNamePattern);
        reset = LibString(kStrRunLinkPattern) + ListSeparator() + LibString(kStrDropShadowPattern);
    } else {
        link = LibString(kStrGoToPagePattern);
        reset = LibString(kStrLinkToPage);
    }
    c->linkRow = c->resetRow = kNoRow;
    bool exists = false;
    c->sourceShape.SectionExists(kActionsSection, 0, &exists);
    if (exists) {
        SHORT rows = 0;
        c->sourceShape.RowCount(kActionsSection, &rows);
        for (SHORT r = 0; r < rows; ++r) {
            const std::string formula = ActionFormula(c->sourceShape, r);
            // The first match wins for each role, and the two tests are independent of each other.
            if (c->linkRow == kNoRow && formula.find(link) != std::string::npos) c->linkRow = r;
            if (c->resetRow == kNoRow && formula.find(reset) != std::string::npos) c->resetRow = r;
        }
    } else {
        c->sourceShape.AddSection(kActionsSection, nullptr);
    }
    if (c->linkRow == kNoRow) {
        if (FAILED(c->sourceShape.AddRow(kActionsSection, 0, 0, nullptr))) return false;
        c->linkRow = 0;
        c->rowAdded = true;
        // The new row goes in at position 0 and pushes the others down, so a reset row found at 2
        // is now at 3. The rowAdded flag lets LinkToDocument take the row out again on cancel.
        if (c->resetRow != kNoRow) ++c->resetRow;
    }
    return c->sourcePage.IsSet() && c->sourceShape.IsSet();
}

std::string DocumentLinkFormula(const std::string& path) {
    const std::string argument = DocNameArgument(path);
    if (argument.empty()) return {};
    // The run pattern has to leave its parenthesis open, because it is closed here after the
    // quoted argument.
    return LibString(kStrRunLinkPattern) + ListSeparator() + FormulaStringLiteral(argument) + ")";
}
