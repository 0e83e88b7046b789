// "SELECTONEKEY" and "SELECTTWOKEYS": another record of a linked shape's
// table, chosen by its key values from the table's own, written into the
// shape's key cells on OK.
#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/odbc_binding.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

constexpr int kSourceText = 1018, kTableText = 1019, kPrimaryFieldText = 1022, kSecondaryFieldText = 1023,
              kPrimaryValues = 1021, kSecondaryValues = 1024;
constexpr UINT kStrNoOdbc = 2101, kStrCannotParse = 2113, kStrNoTable = 2114, kStrBadPrimaryCell = 2115,
               kStrBadSecondaryCell = 2116, kStrConnectFailed = 2119, kStrNoRecords = 2131, kStrMonitored = 2139,
               kStrSelectRecordCaption = 2209;

// Gates the second key throughout the dialog: its field text, its list, the refill on a new
// primary choice and the write on OK. A session with oneKey false but an empty secondary field
// name still counts as having one key.
bool HasSecondary(const DatabaseSession* s) { return !s->oneKey && !s->secondaryField.empty(); }

// The values of a key list, the shape's own chosen (the first when the
// table lacks it); 0, or the failure's message.
UINT ListValues(DatabaseSession* s, HWND dialog, int list, int keyCell, const std::string& primary, UINT badCell) {
    HWND control = GetDlgItem(dialog, list);
    // The primary list is filled without a filter. The secondary list is filled for one primary
    // value, so the caller must pass the value chosen in the primary list.
    const bool filled = list == kPrimaryValues
                            ? FillKeyValueList(s, kFillListBox, control, s->primaryField, "", "") != 0
                            : FillKeyValueList(s, kFillListBox, control, s->primaryField, s->secondaryField, primary) != 0;
    if (!filled) return kStrNoRecords;
    SendMessageA(control, LB_SETCURSEL, 0, 0);
    std::string current;
    if (!GetLinkCell(s, keyCell, 0, &current)) return badCell;
    // When no entry matches the cell's value, the first entry is selected again. A table with the
    // keys 10, 20 and 30 and a shape holding 25 thus opens with 10 chosen.
    if (!SelectText(control, current)) SendMessageA(control, LB_SETCURSEL, 0, 0);
    return 0;
}

// The checks of the opening, in order; 0 when the dialog can be shown.
UINT OpeningFailure(DatabaseSession* s, HWND dialog, UINT* caption, std::string* argument) {
    *caption = kStrSelectRecord;
    // Has to come first, because the data source, table and field names used by the later steps
    // are read from the session after this parse.
    if (!ParseShapeArguments(s)) return kStrCannotParse;
    SetDlgItemTextA(dialog, kSourceText, s->dataSource.c_str());
    SetDlgItemTextA(dialog, kTableText, s->table.c_str());
    SetDlgItemTextA(dialog, kPrimaryFieldText, s->primaryField.c_str());
    SetHorizontalExtent(dialog, kPrimaryValues, 1600);
    if (HasSecondary(s)) {
        SetDlgItemTextA(dialog, kSecondaryFieldText, s->secondaryField.c_str());
        SetHorizontalExtent(dialog, kSecondaryValues, 400);
    }
    // A shape the Drawing Monitor keeps in step is the monitor's to change.
    MasterClient master;
    PageClient page;
    DocumentClient document;
    std::string masterName, documentName, pageName;
    // All the names must be read before IsMonitored is asked. If one of the reads fails, the chain
    // stops there and the opening goes on to the ODBC checks.
    if (s->shapeA.Master(&master) && master.Name(&masterName, 31) && s->shapeA.Document(&document) &&
        document.FullName(&documentName, 255) && s->shapeA.ContainingPage(&page) && page.Name(&pageName, 31) &&
        IsMonitored(s, documentName, pageName, masterName)) {
        *caption = kStrSelectRecordCaption;
        *argument = s->shapeName;
        return kStrMonitored;
    }
    // Tested apart from OpenOdbc so that an unbound ODBC gets its own message; a failure on the
    // next line names the data source instead.
    if (!odbc::OdbcBound()) return kStrNoOdbc;
    if (!OpenOdbc(s) || !ConnectByName(s, s->dataSource)) {
        *argument = s->dataSource;
        return kStrConnectFailed;
    }
    if (!s->statement.TableExists(s->table)) {
        *argument = s->table;
        return kStrNoTable;
    }
    // From here on the argument is the table's name, which goes with whatever message ListValues
    // returns.
    s->statement.SelectTable(s->table);
    *argument = s->table;
    // The primary list must be filled and have its selection before the secondary one, whose
    // values are looked up for the selected primary value.
    if (const UINT failure = ListValues(s, dialog, kPrimaryValues, kLinkPrimaryCell, "", kStrBadPrimaryCell))
        return failure;
    if (!HasSecondary(s)) return 0;
    return ListValues(s, dialog, kSecondaryValues, kLinkSecondaryCell, SelectedText(GetDlgItem(dialog, kPrimaryValues)),
                      kStrBadSecondaryCell);
}

// The chosen value of a list, else the shape's own.
std::string ChosenOrCurrent(DatabaseSession* s, HWND dialog, int list, int keyCell) {
    std::string value = SelectedText(GetDlgItem(dialog, list));
    // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected; the value is then taken
    // from the shape's cell.
    if (SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0) < 0) GetLinkCell(s, keyCell, 0, &value);
    return value;
}

// Reads both choices before it writes either cell. The dialog closes only when the writes succeed;
// after a failed write it stays open.
void WriteChosenKeys(DatabaseSession* s, HWND dialog) {
    const std::string primary = ChosenOrCurrent(s, dialog, kPrimaryValues, kLinkPrimaryCell);
    const std::string secondary = HasSecondary(s) ? ChosenOrCurrent(s, dialog, kSecondaryValues, kLinkSecondaryCell) : "";
    bool ok;
    {
        // The inner block keeps both writes under one deferral and ends it before EndDialog is
        // called.
        DeferredRecalc defer(s);
        // The primary cell goes first, and if it cannot be written the secondary one is not tried.
        ok = SetLinkCell(s, kLinkPrimaryCell, 0, primary) &&
             (!HasSecondary(s) || SetLinkCell(s, kLinkSecondaryCell, 0, secondary));
    }
    if (ok) EndDialog(dialog, IDOK);
}

}  // namespace

// The session arrives in lParam with WM_INITDIALOG and is fetched from the dialog again for each
// later message. The result is IDOK after a successful write, and 0 both for Cancel and for a
// failed opening.
INT_PTR SelectRecordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DatabaseSession* s = PageSession(dialog);
    switch (message) {
        case WM_INITDIALOG: {
            s = TakeDialogSession(dialog, reinterpret_cast<DatabaseSession*>(lParam), GetActiveWindow());
            if (!s) return FALSE;
            UINT caption = 0;
            std::string argument;
            if (const UINT failure = OpeningFailure(s, dialog, &caption, &argument)) {
                // The message is left in the session's report and not shown here; the report is
                // what tells a failed opening from a cancelled dialog, as both end with 0.
                s->report.SetMessageWithArgument(1, caption, failure, argument);
                EndDialog(dialog, 0);
            }
            return TRUE;
        }
        case WM_COMMAND: {
            if (!s) return FALSE;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == IDOK) {
                WriteChosenKeys(s, dialog);
            } else if (id == IDCANCEL) {
                EndDialog(dialog, 0);
            } else if (id == kPrimaryValues && code == static_cast<int>(LBN_SELCHANGE) && HasSecondary(s)) {
                HWND secondary = GetDlgItem(dialog, kSecondaryValues);
                // LB_SETCURSEL sends no LBN_SELCHANGE, so this runs for the user's choices and not
                // for the selection made during the opening, which fills the secondary list
                // itself.
                FillKeyValueList(s, kFillListBox, secondary, s->primaryField, s->secondaryField,
                                 SelectedText(GetDlgItem(dialog, id)));
                // After a new primary choice the first secondary value is taken, without looking
                // for the shape's own as the opening does.
                SendMessageA(secondary, LB_SETCURSEL, 0, 0);
            } else {
                return FALSE;
            }
            return TRUE;
        }
        case WM_DESTROY:
            // Reached after OK, Cancel and a failed opening alike, so CloseOdbc is also called
            // when the opening stopped before OpenOdbc.
            if (s) CloseOdbc(s);
            return FALSE;
        default:
            return FALSE;
    }
}
