// The last pages of the shape task: the cells that hold the key values, and
// the pairs of cells and fields; Finish writes the links, the actions and
// the linked cells from the default record.
#include <vector>

#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/gdi/icons.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/window.h"

namespace {

// kAutomatic is the same id on the key pages and on the links page, where it does different work:
// KeyCellCommand makes the key cells, LinksCommand links all fields left.
constexpr int kPrimaryCellList = 1063, kSecondaryCellList = 1064, kPrimaryField = 1021, kSecondaryField = 1024,
              kAutomatic = 1033, kCells = 1040, kFields = 1041, kLinks = 1003, kAdd = 1004, kRemove = 1005;
constexpr UINT kStrSelectCellAndField = 2109, kStrNoLinks = 2130, kStrCannotRefresh = 2124;
const char kSeparator[] = "==";

// "Prop." and the text after the first "." (empty without one).
std::string PropertyDisplay(const std::string& cell) {
    // "Prop.Price" comes back unchanged, so applying this twice does no harm; "Width" and "Prop."
    // give an empty text, which callers take as no property.
    const size_t dot = cell.find('.');
    return dot == std::string::npos || dot + 1 >= cell.size() ? std::string() : "Prop." + cell.substr(dot + 1);
}

// The cell's name as the program reports it (local or universal), else as given.
std::string CellName(DatabaseSession* s, const std::string& cell, bool local) {
    std::string name;
    // The local name is for showing a cell in the lists, the universal one for storing it, so that
    // a stored link does not depend on the language of the program.
    const int ok = local ? CellLocalName(s, cell, &name) : CellUniversalName(s, cell, &name);
    return ok && !name.empty() ? name : cell;
}

std::string LinkText(const std::string& cell, const std::string& field) { return cell + kSeparator + field; }

// Cuts at the first separator: in "Width==Price" it is at 5, the cell is the text before it and
// the field starts at 7, the 2 being the length of kSeparator. A link without a cell or a field
// gives false, though the outputs may have been set by then.
bool SplitLinkText(const std::string& link, std::string* cell, std::string* field) {
    const size_t at = link.find(kSeparator);
    if (at == std::string::npos || at == 0) return false;
    *cell = link.substr(0, at);
    *field = link.substr(at + 2);
    return !field->empty();
}

void AddEntry(HWND control, const std::string& text) {
    SendMessageA(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Shows a busy cursor for as long as the object lives. The capture keeps the cursor from being
// reset by mouse moves, and the destructor undoes both on each way out of the block. A null cursor
// means the system's wait cursor.
class BusyCursor {
public:
    BusyCursor(HWND page, HCURSOR cursor) {
        SetCapture(page);
        before_ = SetCursor(cursor ? cursor : LoadCursorA(0, IDC_WAIT));
    }
    ~BusyCursor() {
        SetCursor(before_);
        ReleaseCapture();
    }

private:
    HCURSOR before_;
};

// --- the key cells ------------------------------------------------------------------------------------------

void OpenOneKeyCell(DatabaseSession* s, HWND page) {
    HWND cells = Item(page, kPrimaryCellList);
    FillCellList(s, kFillComboBox, cells, true);
    Enable(page, kPrimaryCellList, EntryCount(cells) > 0);
    // The lists hold names in their display form, so the stored cell is brought into that form
    // before it is looked up.
    if (!s->primaryCell.empty()) SelectText(cells, PropertyDisplay(s->primaryCell));
    SetDlgItemTextA(page, kPrimaryField, s->primaryField.c_str());
}

// Run again whenever the primary cell changes: the full refill brings back the cell that was left
// out before, and the new primary one is then removed, so that one cell can't serve both keys.
void FillSecondaryCells(DatabaseSession* s, HWND page) {
    HWND cells = Item(page, kSecondaryCellList);
    FillCellList(s, kFillComboBox, cells, true);
    Enable(page, kSecondaryCellList, EntryCount(cells) > 0);
    RemoveEntry(cells, PropertyDisplay(s->primaryCell));
    if (!s->secondaryCell.empty()) SelectText(cells, PropertyDisplay(s->secondaryCell));
}

void OpenTwoKeyCells(DatabaseSession* s, HWND page) {
    HWND cells = Item(page, kPrimaryCellList);
    FillCellList(s, kFillComboBox, cells, true);
    if (EntryCount(cells) == 0) {
        Enable(page, kPrimaryCellList, false);
        Enable(page, kSecondaryCellList, false);
    }
    // The second list depends on the first choice and stays unfilled until there is a primary
    // cell.
    if (!s->primaryCell.empty()) {
        SelectText(cells, PropertyDisplay(s->primaryCell));
        FillSecondaryCells(s, page);
    }
    SetDlgItemTextA(page, kPrimaryField, s->primaryField.c_str());
    SetDlgItemTextA(page, kSecondaryField, s->secondaryField.c_str());
}

// The key cells made from the key fields' names, as custom properties.
bool AutomaticKeyCells(DatabaseSession* s) {
    // The shape must be located before properties can be made on it. Each session cell is set only
    // once its property exists; if the second fails, the first property and primaryCell stay and
    // the page remains open.
    if (!LocateChosenShape(s)) return false;
    const std::string primary = PropertyNameForField(s->primaryField);
    if (!MakeFieldProperty(s, primary, s->primaryField)) return false;
    s->primaryCell = primary;
    if (s->oneKey) return true;
    const std::string secondary = PropertyNameForField(s->secondaryField);
    if (!MakeFieldProperty(s, secondary, s->secondaryField)) return false;
    s->secondaryCell = secondary;
    return true;
}

void KeyCellCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (id == kAutomatic) {
        // A success ends the page at once, to the same page 19 as Next, without a choice in the
        // lists.
        if (AutomaticKeyCells(s)) EndPage(page, s, 19);
        return;
    }
    if (!IsSelectionChange(Item(page, id), code)) return;
    if (id == kPrimaryCellList) {
        s->primaryCell = SelectedText(Item(page, id));
        if (!s->oneKey) FillSecondaryCells(s, page);
    } else if (id == kSecondaryCellList) {
        s->secondaryCell = SelectedText(Item(page, id));
    }
}

bool KeyCellNext(DatabaseSession* s, HWND page) {
    // Read from the lists and not from the session: after a change of the primary cell,
    // secondaryCell may still name a cell that the second list no longer offers. An empty
    // selection then stops Next.
    const std::string primary = PropertyDisplay(SelectedText(Item(page, kPrimaryCellList)));
    const std::string secondary = s->oneKey ? "" : PropertyDisplay(SelectedText(Item(page, kSecondaryCellList)));
    if (primary.empty() || (!s->oneKey && secondary.empty())) return false;
    s->primaryCell = primary;
    if (!s->oneKey) s->secondaryCell = secondary;
    EndPage(page, s, 19);
    return true;
}

// --- the links -----------------------------------------------------------------------------------------------

void OpenLinks(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kCells, 220);
    SetHorizontalExtent(page, kFields, 600);
    SetHorizontalExtent(page, kLinks, 800);
    HWND cells = Item(page, kCells), fields = Item(page, kFields), links = Item(page, kLinks);
    FillCellList(s, kFillListBox, cells, false);
    // The key cells and key fields are taken out of both lists, so they can't be linked a second
    // time as ordinary data.
    RemoveEntry(cells, PropertyDisplay(s->primaryCell));
    FillFieldList(s, kFillListBox, fields);
    RemoveEntry(fields, s->primaryField);
    if (!s->oneKey) {
        RemoveEntry(cells, PropertyDisplay(s->secondaryCell));
        RemoveEntry(fields, s->secondaryField);
    }
    // The shape's links so far, where both their cell and field are still offered.
    LinkList(s);
    for (const auto& [cell, field] : s->links) {
        // The lookup needs the text as the list shows it: a property in its display form, any
        // other cell by its local name.
        const std::string shown = cell.find("Prop.") != std::string::npos ? PropertyDisplay(cell) : CellName(s, cell, true);
        if (!SelectText(cells, shown) || !SelectText(fields, field)) continue;
        // The entries are read back from the lists, so that the link and the removals use exactly
        // the listed text. A pair moves from the two lists into one link, and no cell or field is
        // offered twice.
        const std::string cellEntry = SelectedText(cells), fieldEntry = SelectedText(fields);
        AddEntry(links, LinkText(cellEntry, fieldEntry));
        RemoveEntry(cells, cellEntry);
        RemoveEntry(fields, fieldEntry);
    }
    // The loop used the selection for its lookups; it is cleared so that Add does not start with a
    // pair the user never chose.
    SendMessageA(cells, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(fields, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void PutLinkBack(HWND page, int index) {
    HWND links = Item(page, kLinks);
    const LRESULT length = SendMessageA(links, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return;
    // LB_GETTEXTLEN leaves out the closing null that LB_GETTEXT writes, so the buffer is one
    // longer and is cut back afterwards.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(links, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    std::string cell, field;
    // Split before the entry is deleted: a text that can't be taken apart stays in the list and is
    // not lost.
    if (!SplitLinkText(text, &cell, &field)) return;
    SendMessageA(links, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    AddEntry(Item(page, kCells), cell);
    AddEntry(Item(page, kFields), field);
}

void LinksCommand(DatabaseSession* s, HWND page, int id, int code) {
    HWND cells = Item(page, kCells), fields = Item(page, kFields), links = Item(page, kLinks);
    if (id == kAdd) {
        const std::string cell = SelectedText(cells), field = SelectedText(fields);
        if (cell.empty() || field.empty()) {
            Inform(s, page, kStrSelectCellAndField);
            return;
        }
        // Add moves the pair out of the lists of free cells and fields; PutLinkBack is the reverse
        // step.
        AddEntry(links, LinkText(cell, field));
        RemoveEntry(cells, cell);
        RemoveEntry(fields, field);
    } else if (id == kRemove) {
        const LRESULT count = SendMessageA(links, LB_GETSELCOUNT, 0, 0);
        // Covers both an empty selection (0) and an error (-1), which would otherwise become a
        // huge vector size.
        if (count <= 0) return;
        std::vector<int> chosen(static_cast<size_t>(count));
        SendMessageA(links, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(chosen.data()));
        // From the last to the first, since each deletion moves the later entries up. With 1 and 3
        // chosen, 3 goes first and 1 still points to its entry; the other way round the old 3
        // would have become 2.
        for (size_t i = chosen.size(); i-- > 0;) PutLinkBack(page, chosen[i]);
    } else if (id == kLinks && code == static_cast<int>(LBN_DBLCLK)) {
        // A double click means the entry with the focus, whatever else is selected in the list.
        const LRESULT at = SendMessageA(links, LB_GETCARETINDEX, 0, 0);
        if (at >= 0) PutLinkBack(page, static_cast<int>(at));
    } else if (id == kAutomatic) {
        BusyCursor busy(page, 0);
        // Each field with the property named after it, in the list's order.
        while (EntryCount(fields) > 0) {
            // Works on entry 0 each time and deletes it at the end of the round, so the list
            // shrinks by one and the loop ends. The property's name is also taken out of the cell
            // list, if it is offered there.
            SendMessageA(fields, LB_SETCURSEL, 0, 0);
            const std::string field = SelectedText(fields);
            const std::string property = PropertyNameForField(field);
            RemoveEntry(cells, property);
            AddEntry(links, LinkText(property, field));
            SendMessageA(fields, LB_DELETESTRING, 0, 0);
        }
    }
}

std::vector<std::string> LinkEntries(HWND links) {
    std::vector<std::string> out;
    const int count = EntryCount(links);
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(links, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // If the length can't be read it counts as 0 and an empty text is added, so the result
        // keeps one entry for each line of the list. StoredLink later refuses that empty entry.
        std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
        SendMessageA(links, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length < 0 ? 0 : length));
        out.push_back(text);
    }
    return out;
}

// The stored form of a link: a property's cell without the part after its
// name ("Prop.Price.Value" is "Prop.Price"), any other cell by its universal name.
bool StoredLink(DatabaseSession* s, const std::string& entry, std::string* out) {
    std::string cell, field;
    if (!SplitLinkText(entry, &cell, &field)) return false;
    if (cell.find("Prop.") != std::string::npos) {
        const std::string display = PropertyDisplay(cell);
        // The search starts at 5, just behind "Prop.", to find the dot after the name.
        // "Prop.Price" has none there, and substr then keeps the whole text.
        cell = display.substr(0, display.find('.', 5));
    } else {
        cell = CellName(s, cell, false);
    }
    *out = LinkText(cell, field);
    return true;
}

bool LinksFinish(DatabaseSession* s, HWND page) {
    const std::vector<std::string> entries = LinkEntries(Item(page, kLinks));
    // An empty list is refused before anything of the shape is removed.
    if (entries.empty()) {
        Inform(s, page, kStrNoLinks);
        return false;
    }
    bool ok = true;
    {
        BusyCursor busy(page, 0);
        // The order matters: the shape is located first, its old links are removed, rows are made
        // for the new count, and the key is written before the links. The && chain stops at the
        // first step that fails.
        ok = LocateChosenShape(s) && RemoveLinks(s, false) && WriteLinkRows(s, static_cast<int>(entries.size())) &&
             WriteLinkKey(s);
        // Links are numbered from 1 while the entries start at 0, so entry 0 is written as link 1.
        // The first failure ends the loop through ok.
        for (size_t i = 0; ok && i < entries.size(); ++i) {
            std::string stored;
            ok = StoredLink(s, entries[i], &stored) && WriteLink(s, static_cast<int>(i + 1), stored);
        }
        // The actions are added only when all links are written, so a failed run adds none.
        if (ok) ok = AddShapeDatabaseActions(s) != 0;
    }
    // What was written stays; the page stays open.
    if (!ok) return false;
    {
        // The first busy cursor has ended with its block, so capture and cursor are never held
        // twice. This one shows the module's own cursor while the shape is filled from the record.
        BusyCursor busy(page, LoadCursorA(s->module, "CURSOR_DB"));
        ok = RefreshShapeFromRecord(s) != 0;
    }
    // Tested outside the block: the mouse and the normal cursor are free again when the message
    // box appears. The links are written by now, and only the refresh has failed.
    if (!ok) {
        ShowMessageWithArgument(s->module, page, MB_OK | MB_ICONERROR, kStrPlexaError, kStrCannotRefresh, s->shapeName);
        return false;
    }
    CloseOdbc(s);
    EndPage(page, s, kStateShapeTaskDone);
    return true;
}

}  // namespace

INT_PTR LinkCellsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return WizardPageProc(page, message, wParam, lParam);
}

// The rows have the form of those in kDrawingPages. Pages 17 and 18 ask for one or two key cells
// and share their command and Next handlers, which branch on oneKey; Back from page 19 uses the
// same flag to return to the one that fits.
const WizardPage kLinkPages[] = {
    {17, OpenOneKeyCell, KeyCellCommand, KeyCellNext, [](DatabaseSession*) -> WORD { return 16; },
     [](const DatabaseSession*) -> UINT { return 120; }, [](const DatabaseSession*) -> UINT { return 1075; }, false},
    {18, OpenTwoKeyCells, KeyCellCommand, KeyCellNext, [](DatabaseSession*) -> WORD { return 16; },
     [](const DatabaseSession*) -> UINT { return 120; }, [](const DatabaseSession*) -> UINT { return 1075; }, false},
    {19, OpenLinks, LinksCommand, LinksFinish,
     [](DatabaseSession* s) -> WORD { return s->oneKey ? 17 : 18; },
     [](const DatabaseSession*) -> UINT { return 121; }, [](const DatabaseSession*) -> UINT { return 1080; }, false},
    {kNoPage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};
