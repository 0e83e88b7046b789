// The Drawing Monitor: starting it for a session, its modeless window over
// the monitored pages of one program window, the watch list, and writing a
// changed linked or key cell back to its record.
#include "addons/dbwizard/monitor.h"

#include "addons/dbwizard/linked_drawing.h"
#include "addons/dbwizard/page_link_cells.h"
#include "addons/dbwizard/wizard_pages.h"
#include "platform/gdi/icons.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

constexpr int kMonitorList = 1095, kDistributeBox = 1025, kScaleBox = 1103, kRefreshButton = 1007,
              kRemoveButton = 1005;
constexpr UINT kListHorizontalExtent = 0x0194;  // the list's scrolling width
constexpr UINT kStrKeyExists = 2140, kStrCannotUpdateKey = 2141;
constexpr int kMonitorReportKind = 6;

// Cell names of all sessions, each followed by a bar. BuildWatchList rebuilds it as a whole and
// WatchListHas searches it, so every change to the set of sessions must be followed by a rebuild.
std::string g_watchList;

// The monitor is created with the program's frame as parent, and slots are matched to it by
// comparing their frame with this owner.
HWND OwnerOf(HWND dialog) { return GetWindow(dialog, GW_OWNER); }

// The slot of an entry among the monitor's sessions.
SessionSlot* SlotOfEntry(HWND dialog, const std::string& entry) {
    // An entry's text always contains three bars, so the empty text that SelectedEntry gives for
    // no selection matches no slot, and callers get null.
    for (int i = 0; i < kSessionSlots; ++i) {
        SessionSlot& slot = SessionSlots()[i];
        if (slot.session && slot.monitor == dialog && slot.frame == OwnerOf(dialog) &&
            SameText(MonitorEntryText(slot.session), entry))
            return &slot;
    }
    return nullptr;
}

// Counts the sessions that share this window; EndEntry uses it to tell when the window has to go.
int SessionsOf(HWND dialog) {
    int n = 0;
    for (int i = 0; i < kSessionSlots; ++i) n += SessionSlots()[i].session && SessionSlots()[i].monitor == dialog;
    return n;
}

std::string SelectedEntry(HWND dialog) {
    HWND list = GetDlgItem(dialog, kMonitorList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers LB_ERR, which is negative, when nothing is selected.
    if (at < 0) return "";
    char text[1024] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

void SelectEntry(HWND dialog, const char* entry) {
    HWND list = GetDlgItem(dialog, kMonitorList);
    // A start of -1 searches the whole list. When the entry is not found, the result is LB_ERR
    // (-1), and passing that to LB_SETCURSEL clears the selection; the end and drop messages rely
    // on this to leave other rows alone.
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void FillList(HWND dialog) {
    HCURSOR before = SetCursor(LoadCursorA(0, IDC_WAIT));
    HWND list = GetDlgItem(dialog, kMonitorList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kSessionSlots; ++i) {
        const SessionSlot& slot = SessionSlots()[i];
        // Sessions of other program windows, or not yet given this monitor, stay out of the list.
        if (!slot.session || slot.frame != OwnerOf(dialog) || slot.monitor != dialog) continue;
        const std::string entry = MonitorEntryText(slot.session);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    SetCursor(before);
}

// The two check boxes show the selected entry's choices.
void ShowChoices(HWND dialog) {
    SessionSlot* slot = SlotOfEntry(dialog, SelectedEntry(dialog));
    if (!slot) return;
    const bool distribute = slot->session->distribute;
    CheckDlgButton(dialog, kDistributeBox, distribute ? BST_CHECKED : BST_UNCHECKED);
    // Scaling is a choice only for a distributed drawing, so its box is disabled otherwise.
    EnableWindow(GetDlgItem(dialog, kScaleBox), distribute);
    CheckDlgButton(dialog, kScaleBox, slot->session->autoScale ? BST_CHECKED : BST_UNCHECKED);
}

// Ends the entry's session: the monitor closes with its last one.
void EndEntry(HWND dialog, SessionSlot* slot, bool selectFirst) {
    // Counted before the session ends, because an ended session would no longer be in the count.
    const bool last = SessionsOf(dialog) <= 1;
    EndMonitoredSession(slot);
    if (last) {
        DestroyWindow(dialog);
        return;
    }
    HWND list = GetDlgItem(dialog, kMonitorList);
    // The row removed is the selected one, so the caller must have selected the entry that belongs
    // to the slot.
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at >= 0) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    if (selectFirst) SendMessageA(list, LB_SETCURSEL, 0, 0);
}

// The column's value from the cell, by the column's type; false for a type
// that takes no value.
bool SetColumnFromCell(DatabaseSession* s, const std::string& cellName) {
    // Column 0 is the only column of the statement that PrepareOneColumnUpdate has prepared, so
    // that call must come first: the column's type decides how the cell is read.
    OdbcStatement& st = s->statement;
    const std::string name = cellName.find("Prop.") != std::string::npos ? cellName + ".Value" : cellName;
    const SQLSMALLINT t = st.GetColumnSqlType(0);
    CellClient& cell = s->cell;
    bool ok = s->shapeA.Cells(name.c_str(), &cell);
    // The ODBC binary types run from SQL_BINARY (-2) down to SQL_LONGVARBINARY (-4), hence the
    // reversed look of the range. Text, dates and binary data all travel as the cell's formula
    // text without its quotes.
    if (ok && (IsTextType(t) || IsDateType(t) || (t <= SQL_BINARY && t >= SQL_LONGVARBINARY))) {
        std::string formula;
        ok = cell.Formula(&formula, kClientTextLimit) && st.SetColumnValue(0, UnquoteFormulaText(formula).c_str());
    } else if (ok && t == SQL_BIT) {
        LONG v = 0;
        ok = cell.ResultInt(kUnitsNumber, 1, &v);
        const SQLSMALLINT flag = static_cast<SQLSMALLINT>(v);
        ok = ok && st.SetColumnValue(0, &flag);
    } else if (ok && t != 0 && t >= SQL_BIT && t <= SQL_VARCHAR) {
        double v = 0;
        ok = cell.Result(kUnitsNumber, &v) && st.SetColumnValue(0, &v);
    } else {
        ok = false;
    }
    cell.Release();
    return ok;
}

// The mirror takes the value as the row now holds it.
bool WriteMirror(DatabaseSession* s, const std::string& mirrorCell) {
    CellClient& cell = s->cell;
    // The text is taken from the statement's column and not from the cell, so it must be written
    // while the update statement is still current.
    const bool ok = s->shapeA.Cells(mirrorCell.c_str(), &cell) &&
                    WriteValueText(cell, ColumnText(s, 0), s->statement.GetColumnSqlType(0));
    cell.Release();
    return ok;
}

void ShowMonitorReport(DatabaseSession* s, UINT text) {
    s->report.SetMessage(kMonitorReportKind, kStrDrawingMonitor, text);
    s->report.Show(s->owner);
    // Cleared after showing, so that the next report starts without this message.
    s->report.Clear();
}

// An UPDATE of one column keyed on the given key values.
bool PrepareOneColumnUpdate(DatabaseSession* s, const std::string& primary, const std::string& secondary,
                            const std::string& field) {
    OdbcStatement& st = s->statement;
    // One condition per key, so a two-key record is matched on both values. The new column value
    // is not part of this step: SetColumnFromCell supplies it and ExecutePrepared then runs the
    // update.
    if (!st.BeginStatement(kStatementUpdate, s->oneKey ? 1 : 2)) return false;
    // A key field that takes no condition is reported to the user and ends the preparation.
    if (!st.SetKeyCondition(0, s->primaryField, primary)) return ShowMissingKeyField(s, s->primaryField);
    if (!s->oneKey && !st.SetKeyCondition(1, s->secondaryField, secondary))
        return ShowMissingKeyField(s, s->secondaryField);
    return st.AddColumn(field) && st.PrepareUpdate();
}

}  // namespace

std::string MonitorEntryText(const DatabaseSession* s) {
    // This text is both what the list shows and how a row is traced back to its session, as in
    // "plan.vsd|Page-1|Sales|Orders". SlotOfEntry compares against it, so the two uses must keep
    // the same format.
    return s->document + "|" + s->pageName + "|" + s->dataSource + "|" + s->table;
}

void BuildWatchList(SessionSlot* slot, bool start) {
    // With a null slot the list is only rebuilt, which is what the code that ends sessions asks
    // for.
    if (start && slot) slot->monitoring = true;
    g_watchList.clear();
    for (int i = 0; i < kSessionSlots; ++i) {
        const DatabaseSession* s = SessionSlots()[i].session;
        if (!s) continue;
        for (const auto& link : s->links) g_watchList += link.first + "|" + link.second + "|";
        for (const std::string* key : {&s->primaryCell, &s->secondaryCell}) {
            // A session with one key has no secondary cell to watch.
            if (key == &s->secondaryCell && key->empty()) continue;
            // Whatever stands before the first dot is replaced by "Prop.", so a key cell "Prop.ID"
            // is listed as "Prop.ID", without the ".Value" that is added when the cell is read.
            const size_t dot = key->find('.');
            g_watchList += "Prop." + (dot == std::string::npos ? std::string() : key->substr(dot + 1)) + "|";
        }
    }
}

const std::string& WatchList() { return g_watchList; }

bool WatchListHas(const std::string& cellName) {
    for (size_t from = 0; from < g_watchList.size();) {
        const size_t bar = g_watchList.find('|', from);
        if (bar == std::string::npos) break;
        // Whole names between bars are compared, without case: "prop.id" finds "Prop.ID", but
        // "Prop.I" does not.
        if (SameText(g_watchList.substr(from, bar - from), cellName)) return true;
        from = bar + 1;
    }
    return false;
}

void EndMonitoredSession(SessionSlot* slot) {
    EndSession(slot);
    // The list is built from the sessions still in their slots, so the rebuild has to follow the
    // end of this one.
    BuildWatchList(nullptr, false);
}

bool IsMonitored(DatabaseSession* s, const std::string& document, const std::string& page, const std::string& master) {
    for (int i = 0; i < kSessionSlots; ++i) {
        const SessionSlot& slot = SessionSlots()[i];
        const DatabaseSession* m = slot.session;
        // The session asking is left out, so it cannot find itself. Only slots marked as
        // monitoring count, and source and table come from s while the other three names come from
        // the caller.
        if (m && m != s && slot.monitoring && SameText(m->document, document) && SameText(m->pageName, page) &&
            SameText(m->dataSource, s->dataSource) && SameText(m->table, s->table) && SameText(m->shapeName, master))
            return true;
    }
    return false;
}

bool StartMonitor(SessionSlot* slot) {
    DatabaseSession* s = slot->session;
    const HWND frame = slot->frame;
    s->pageState = kStateDrawingTaskDone;
    {
        // The scope ends the busy state before the monitor window is created.
        DatabaseCursor busy(s->module, frame);
        // A drawing that could not be built gets no page cells and no monitor.
        if (!OpenOdbc(s) || !ConnectSessionDataSource(s) || !CreateLinkedDrawing(s, s->newDrawing || s->newPage) ||
            !WritePageLinkCells(s))
            return false;
    }
    // Sessions of the same frame, program instance and module share one monitor window, so an
    // existing one is looked for before creating another.
    SessionSlot* joined = nullptr;
    for (int i = 0; i < kSessionSlots && !joined; ++i) {
        SessionSlot& other = SessionSlots()[i];
        if (&other != slot && other.session && other.frame == frame && other.programInstance == slot->programInstance &&
            other.module == slot->module && other.monitor)
            joined = &other;
    }
    BuildWatchList(slot, true);
    // CreateLinkedDrawing has just set both indexes; the slot takes its own copies.
    slot->pageIndex = s->pageIndex;
    slot->documentIndex = s->documentIndex;
    // WM_INITDIALOG runs inside the creation call, before slot->monitor is assigned, so the first
    // FillList cannot list this session. The kMonitorShowEntry message below fills the list again
    // once the slot is complete.
    slot->monitor = joined ? joined->monitor
                           : CreateDialogParamA(s->module, "MONITOR", frame, &MonitorDlgProc, reinterpret_cast<LPARAM>(s));
    if (!slot->monitor) {
        slot->monitoring = false;
        return false;
    }
    const std::string entry = MonitorEntryText(s);
    SendMessageA(slot->monitor, kMonitorShowEntry, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    return true;
}

INT_PTR MonitorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            CentreWindow(GetActiveWindow(), dialog);
            FillList(dialog);
            // The extent is in pixels and lets long entries be scrolled sideways, as a list box
            // does not work out this width by itself.
            SendDlgItemMessageA(dialog, kMonitorList, kListHorizontalExtent, 1500, 0);
            return TRUE;
        case kMonitorShowEntry:
            FillList(dialog);
            SelectEntry(dialog, reinterpret_cast<const char*>(lParam));
            ShowChoices(dialog);
            return TRUE;
        // The whole session ends here, not just its row. The selection is read back because
        // SelectEntry leaves none when the entry is not listed, and then nothing is ended.
        case kMonitorEndEntry: {
            const char* entry = reinterpret_cast<const char*>(lParam);
            SelectEntry(dialog, entry);
            if (SameText(SelectedEntry(dialog), entry))
                if (SessionSlot* slot = SlotOfEntry(dialog, entry)) EndEntry(dialog, slot, false);
            return TRUE;
        }
        // Removes the row alone; the session and its slot are not touched here.
        case kMonitorDropEntry: {
            SelectEntry(dialog, reinterpret_cast<const char*>(lParam));
            HWND list = GetDlgItem(dialog, kMonitorList);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            if (at >= 0) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            SessionSlot* slot = SlotOfEntry(dialog, SelectedEntry(dialog));
            // Any notification from the list brings the check boxes in line with the current
            // selection.
            if (id == kMonitorList) {
                ShowChoices(dialog);
            } else if (id == kRemoveButton) {
                if (slot) EndEntry(dialog, slot, true);
            } else if (id == kRefreshButton) {
                if (slot) {
                    DatabaseCursor busy(slot->session->module, slot->frame);
                    // Passing false makes this a refresh: shapes on the page are refilled in
                    // order, missing ones dropped and surplus ones deleted.
                    CreateLinkedDrawing(slot->session, false);
                }
            } else if (id == kDistributeBox) {
                const bool on = IsDlgButtonChecked(dialog, kDistributeBox) == BST_CHECKED;
                // Automatic scaling follows the distribute choice both ways; the user can then
                // switch scaling off alone while distribution stays on. The new choices take
                // effect at the next refresh.
                if (slot) slot->session->distribute = slot->session->autoScale = on;
                EnableWindow(GetDlgItem(dialog, kScaleBox), on);
                CheckDlgButton(dialog, kScaleBox, on ? BST_CHECKED : BST_UNCHECKED);
            } else if (id == kScaleBox) {
                if (slot) slot->session->autoScale = IsDlgButtonChecked(dialog, kScaleBox) == BST_CHECKED;
            } else if (id == IDCANCEL) {
                DestroyWindow(dialog);
            }
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(dialog);
            return TRUE;
        case WM_DESTROY:
            // Every way of closing the window arrives here, so this is where its remaining
            // sessions end. EndSession is called directly to rebuild the watch list once after the
            // loop instead of once per session. After EndEntry has ended the last session, the
            // loop finds nothing.
            for (int i = 0; i < kSessionSlots; ++i)
                if (SessionSlots()[i].session && SessionSlots()[i].monitor == dialog) EndSession(&SessionSlots()[i]);
            BuildWatchList(nullptr, false);
            return TRUE;
        default:
            return FALSE;
    }
}

int WriteBackLinkedCell(DatabaseSession* s, int link, const std::string& cell, const std::string& field) {
    // The record is found by the key values read here, so they must be in the session before the
    // update is prepared.
    if (!ReadKeyValues(s)) return 0;
    if (!PrepareOneColumnUpdate(s, s->primaryValue, s->secondaryValue, field) || !SetColumnFromCell(s, cell) ||
        !s->statement.ExecutePrepared())
        return 0;
    // The mirror is written only after the update has succeeded, so a failed one leaves the
    // earlier value there. Links count from 0 but their rows are named from 1: link 0 uses row 1.
    return WriteMirror(s, "User." + LinkRowName(kLinkMirror, link + 1)) ? 1 : 0;
}

int WriteBackKeyCell(DatabaseSession* s, int key, const std::string& cell, const std::string& field) {
    // The key cell already holds the user's new value, so the old key, which still identifies the
    // record, is taken from the mirror cells.
    if (!GetLinkCell(s, kLinkPrimaryMirror, 0, &s->primaryValue)) {
        ShowMessage(s->module, s->owner, MB_ICONSTOP, kStrPlexaError, 2115);
        return 0;
    }
    if (!s->oneKey && !GetLinkCell(s, kLinkSecondaryMirror, 0, &s->secondaryValue)) {
        ShowMessage(s->module, s->owner, MB_ICONSTOP, kStrPlexaError, 2116);
        return 0;
    }
    // The new key as the cell holds it, unquoted: a text key compares and
    // is looked up as the table stores it.
    std::string formula;
    const std::string name = cell.find("Prop.") != std::string::npos ? cell + ".Value" : cell;
    const bool read = s->shapeA.Cells(name.c_str(), &s->cell) && s->cell.Formula(&formula, 256);
    s->cell.Release();
    if (!read) return 0;
    const std::string newKey = UnquoteFormulaText(formula);
    // key is 1 for the primary key; the other value this function tests for is 2, the secondary.
    const std::string& old = key == 1 ? s->primaryValue : s->secondaryValue;
    const int keyCell = key == 1 ? kLinkPrimaryCell : kLinkSecondaryCell;
    // Nothing is written when the key is the same apart from case. A cell that was put back to its
    // old key also stops here if its change is passed in again.
    if (SameText(newKey, old)) return 1;
    // The new value is checked together with the key that did not change: with keys (7, 2) and a
    // new secondary key 3, the record looked for is (7, 3).
    if (KeyRecordExists(s, key == 1 ? newKey : s->primaryValue, key == 2 ? newKey : s->secondaryValue)) {
        ShowMonitorReport(s, kStrKeyExists);
        // The old key goes back into the shape so that it still names its own record. The answer
        // is 1 because the change has been dealt with, though no record was updated.
        SetLinkCell(s, keyCell, 0, old);
        return 1;
    }
    // The conditions use the old keys while the column takes the new one, so the row is found
    // before its key changes.
    if (!PrepareOneColumnUpdate(s, s->primaryValue, s->secondaryValue, field) || !SetColumnFromCell(s, cell) ||
        !s->statement.ExecutePrepared()) {
        ShowMonitorReport(s, kStrCannotUpdateKey);
        // The table still has the old key, so the shape must return to it or its later changes
        // would look for a record that does not exist.
        SetLinkCell(s, keyCell, 0, old);
        return 0;
    }
    // From here on the mirror must hold the new key, because the next change to this shape takes
    // its old key from it to find the record.
    const std::string mirror = "User." + LinkRowName(key == 1 ? kLinkPrimaryMirror : kLinkSecondaryMirror, 0);
    CellClient& c = s->cell;
    const bool ok = s->shapeA.Cells(mirror.c_str(), &c) && c.FormulaForce(QuoteFormulaText(ColumnText(s, 0)).c_str());
    c.Release();
    return ok ? 1 : 0;
}
