// The database side of a shape's links: the data source and table (also the
// page tasks' choice of them), one key or two, the key fields, their default
// values, and the shape's actions and events.
#include <strings.h>

#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"

namespace {

// Control ids are reused from page to page. kPrimaryList and kSecondaryList are list boxes on the
// key field pages (12 and 14), but on the key value pages (13 and 15) the same ids take the chosen
// field names through SetDlgItemTextA. Changing one of these numbers therefore affects both kinds
// of page.
constexpr int kSourceList = 1006, kBrowse = 3, kTableList = 1007, kPrimaryList = 1021, kSecondaryList = 1024,
              kSourceText = 1084, kTableText = 1019, kPrimaryValues = 1011, kSecondaryValues = 1012;
constexpr UINT kStrSelectSourceAndTable = 2102, kStrSelectPrimaryKey = 2103, kStrSelectBothKeys = 2105,
               kStrSelectPrimaryValue = 2110, kStrSelectSecondaryValue = 2111, kStrConnectFailed = 2119,
               kStrMoreThanTwoKeys = 2127, kStrTableMonitored = 2126, kStrKeyNotUnique = 2003,
               kStrKeysNotUnique = 2004;

// --- data source and table --------------------------------------------------------------------------

void ListTables(DatabaseSession* s, HWND page) {
    // Needs a connected statement, so callers come here only after a connect has succeeded. The
    // remembered table is selected after the fill, since there is nothing to select before it.
    FillTableList(s, kFillListBox, Item(page, kTableList));
    if (!s->table.empty()) SelectText(Item(page, kTableList), s->table);
}

// Opens both page 10 and page 24. ODBC is closed and opened again on each entry, so coming back to
// the page starts without a connection, and a remembered data source has to be connected again by
// name before its tables can be listed.
void OpenSourceAndTable(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kTableList, 450);
    CloseOdbc(s);
    OpenOdbc(s);
    HWND sources = Item(page, kSourceList);
    Enable(page, kSourceList, FillDataSourceList(s, kFillComboBox, sources) != 0);
    // The shape's existing links give the defaults of a shape task.
    if (s->pageState == 10 && s->dataSource.empty() && LocateChosenShape(s)) ReadShapeDatabaseLinks(s);
    // With no source remembered the page waits for a choice: the table list stays unfilled and
    // SourceAndTableCommand fills it later.
    if (s->dataSource.empty()) return;
    SelectText(sources, s->dataSource);
    if (ConnectByName(s, s->dataSource)) {
        ListTables(s, page);
    } else {
        // Both Next handlers take an empty data source as "nothing chosen". Clearing the name and
        // the combo box selection together keeps a source that failed to connect from being
        // accepted, and keeps the screen in step with the session.
        s->dataSource.clear();
        SendMessageA(sources, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void SourceAndTableCommand(DatabaseSession* s, HWND page, int id, int code) {
    HWND sources = Item(page, kSourceList);
    if (id == kSourceList && IsSelectionChange(sources, code)) {
        // A copy of the name is kept because the error message below still needs it, whatever the
        // connect attempt does to the session.
        const std::string chosen = SelectedText(sources);
        if (ConnectByName(s, chosen)) {
            ListTables(s, page);
            return;
        }
        // The tables on show belong to the source chosen before. Left there, one of them could be
        // picked although its source is no longer the selected one.
        ResetList(Item(page, kTableList));
        ErrorBoxWithArgument(s, page, kStrConnectFailed, chosen);
        s->dataSource.clear();
        SendMessageA(sources, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    } else if (id == kBrowse) {
        // The result is not looked at here. What counts is connected(), tested below once the
        // source list has been refilled and the session's source selected in it.
        ConnectWithDialog(s);
        const bool listed = FillDataSourceList(s, kFillComboBox, sources) != 0;
        Enable(page, kSourceList, listed);
        if (!listed) return;
        SelectText(sources, s->dataSource);
        ResetList(Item(page, kTableList));
        if (s->statement.connected()) ListTables(s, page);
    }
}

// The data source and a chosen table, else the refusal.
bool TakeTable(DatabaseSession* s, HWND page) {
    const std::string table = SelectedText(Item(page, kTableList));
    if (s->dataSource.empty() || table.empty()) {
        Inform(s, page, kStrSelectSourceAndTable);
        return false;
    }
    // The name goes to the session and to the statement. The statement keeps its own current
    // table, which FindColumn and the statement building work on, so the two have to change
    // together.
    s->table = table;
    s->statement.SelectTable(table);
    return true;
}

bool ShapeSourceNext(DatabaseSession* s, HWND page) {
    if (!TakeTable(s, page)) return false;
    // The catalog is asked only while no primary field is set, so a field read from the shape's
    // links or chosen earlier is not overwritten.
    if (s->primaryField.empty()) {
        std::string first, second;
        int count = 0;
        if (s->statement.GetPrimaryKeys(&first, &second, &count) && count > 0) {
            // Stored before the count is tested, and that order is what lets the second Next pass.
            // With key columns A, B and C the first press stores A and B, shows the message and
            // stays; the second finds primaryField set, skips this block and goes to page 11.
            s->primaryField = first, s->secondaryField = second;
            // More than two key columns: said once; the next Next goes on with the first two.
            if (count >= 3) {
                ShowMessage(s->module, page, MB_OK | MB_ICONERROR, kStrWizardError, kStrMoreThanTwoKeys);
                return false;
            }
        }
    }
    EndPage(page, s, 11);
    return true;
}

bool PageSourceNext(DatabaseSession* s, HWND page) {
    // The table is read into a local first, so that a refusal below leaves the session's and the
    // statement's table as they were. TakeTable stores it only after the monitor check has passed.
    const std::string table = SelectedText(Item(page, kTableList));
    if (s->dataSource.empty() || table.empty()) {
        Inform(s, page, kStrSelectSourceAndTable);
        return false;
    }
    // One monitor per table of a data source.
    SessionSlot* slots = SessionSlots();
    for (int i = 0; i < kSessionSlots; ++i) {
        const DatabaseSession* other = slots[i].session;
        // Empty slots, this session itself and sessions that are not monitoring do not count, so a
        // session may confirm its own table again.
        if (!other || other == s || !slots[i].monitoring) continue;
        // Names are compared without regard to case: "Orders" and "ORDERS" in the same source
        // count as one table and the second monitor is refused.
        if (strcasecmp(other->dataSource.c_str(), s->dataSource.c_str()) == 0 &&
            strcasecmp(other->table.c_str(), table.c_str()) == 0) {
            ErrorBoxWithArgument(s, page, kStrTableMonitored, table);
            return false;
        }
    }
    // Its own checks have just been passed with the same selection, so the result is ignored and
    // the call only stores the table.
    TakeTable(s, page);
    EndPage(page, s, 25);
    return true;
}

// --- one key or two -------------------------------------------------------------------------------------

void ShowKeyCount(DatabaseSession* s, HWND page) {
    ShowChoice(s, page, 2000, 2001, s->oneKey ? 2000 : 2001, s->oneKey ? 2013 : 2014);
}

void KeyCountCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (code != BN_CLICKED || (id != 2000 && id != 2001)) return;
    // Stored at the click, not just on Next, because the page's entry in kDatabasePages reads
    // oneKey while the page is open (117 for one key, 116 for two).
    s->oneKey = id == 2000;
    ShowKeyCount(s, page);
}

void ShowSourceAndTable(DatabaseSession* s, HWND page) {
    SetDlgItemTextA(page, kSourceText, s->dataSource.c_str());
    SetDlgItemTextA(page, kTableText, s->table.c_str());
}

// --- key fields --------------------------------------------------------------------------------------------

bool KeysUniqueOrAccepted(DatabaseSession* s, HWND page, UINT question) {
    // With one key the second field is passed as empty, so that a name left in secondaryField
    // cannot take part in the uniqueness test. Keys that are not unique are no hard stop: a yes to
    // the question below lets the page go on.
    if (KeyFieldsUnique(s, s->primaryField, s->oneKey ? std::string() : s->secondaryField)) return true;
    return AskYesNo(page, AddonString(s->module, kStrWizardWarning), AddonString(s->module, question));
}

void OpenOneKey(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kPrimaryList, 550);
    // The second field may have been set by the primary key lookup or by an earlier pass through
    // the two key pages. It is dropped here so that the one key path carries no second key along.
    s->secondaryField.clear(), s->secondaryValue.clear();
    FillKeyFieldList(s, kFillListBox, Item(page, kPrimaryList), "");
    if (!s->primaryField.empty()) SelectText(Item(page, kPrimaryList), s->primaryField);
    ShowSourceAndTable(s, page);
}

// The other key settings depend on the primary field: its value comes from that column, and the
// second field and value were chosen to go with it. A new primary field therefore clears all
// three.
void ChoosePrimaryField(DatabaseSession* s, const std::string& field) {
    s->primaryField = field;
    s->primaryValue.clear(), s->secondaryField.clear(), s->secondaryValue.clear();
}

void OneKeyCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (id == kPrimaryList && IsSelectionChange(Item(page, id), code)) ChoosePrimaryField(s, SelectedText(Item(page, id)));
}

bool OneKeyNext(DatabaseSession* s, HWND page) {
    // Read from the list again without ChoosePrimaryField, so a default value kept from before
    // survives when the field was not changed, and page 13 can select it again.
    s->primaryField = SelectedText(Item(page, kPrimaryList));
    if (s->primaryField.empty()) {
        Inform(s, page, kStrSelectPrimaryKey);
        return false;
    }
    if (!KeysUniqueOrAccepted(s, page, kStrKeyNotUnique)) return false;
    EndPage(page, s, 13);
    return true;
}

void FillSecondaryFields(DatabaseSession* s, HWND page) {
    FillKeyFieldList(s, kFillListBox, Item(page, kSecondaryList), s->primaryField);
}

void OpenTwoKeys(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kPrimaryList, 550);
    SetHorizontalExtent(page, kSecondaryList, 550);
    FillKeyFieldList(s, kFillListBox, Item(page, kPrimaryList), "");
    // The second list is built from the primary field, so it stays empty until there is one.
    if (!s->primaryField.empty()) {
        SelectText(Item(page, kPrimaryList), s->primaryField);
        FillSecondaryFields(s, page);
        if (!s->secondaryField.empty()) SelectText(Item(page, kSecondaryList), s->secondaryField);
    }
    ShowSourceAndTable(s, page);
}

void TwoKeysCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (!IsSelectionChange(Item(page, id), code)) return;
    if (id == kPrimaryList) {
        ResetList(Item(page, kSecondaryList));
        // The field has to be stored before the refill, because FillSecondaryFields takes it from
        // the session and not from the list box.
        ChoosePrimaryField(s, SelectedText(Item(page, id)));
        FillSecondaryFields(s, page);
    } else if (id == kSecondaryList) {
        s->secondaryField = SelectedText(Item(page, id));
        s->secondaryValue.clear();
    }
}

bool TwoKeysNext(DatabaseSession* s, HWND page) {
    s->primaryField = SelectedText(Item(page, kPrimaryList));
    s->secondaryField = SelectedText(Item(page, kSecondaryList));
    if (s->primaryField.empty()) {
        Inform(s, page, kStrSelectPrimaryKey);
        return false;
    }
    if (s->secondaryField.empty()) {
        Inform(s, page, kStrSelectBothKeys);
        return false;
    }
    if (!KeysUniqueOrAccepted(s, page, kStrKeysNotUnique)) return false;
    EndPage(page, s, 15);
    return true;
}

// --- default key values -----------------------------------------------------------------------------------

void OpenOneKeyValue(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kPrimaryValues, 1600);
    FillKeyValueList(s, kFillListBox, Item(page, kPrimaryValues), s->primaryField, "", "");
    if (!s->primaryValue.empty()) SelectText(Item(page, kPrimaryValues), s->primaryValue);
    SetDlgItemTextA(page, kPrimaryList, s->primaryField.c_str());
}

void FillSecondaryValues(DatabaseSession* s, HWND page) {
    // Passes the primary field with its chosen value as well as the second field, so primaryValue
    // must be set before the call. The primary lists pass both of these as empty.
    FillKeyValueList(s, kFillListBox, Item(page, kSecondaryValues), s->primaryField, s->secondaryField, s->primaryValue);
}

void OpenTwoKeyValues(DatabaseSession* s, HWND page) {
    SetHorizontalExtent(page, kPrimaryValues, 1600);
    SetHorizontalExtent(page, kSecondaryValues, 1600);
    FillKeyValueList(s, kFillListBox, Item(page, kPrimaryValues), s->primaryField, "", "");
    // The second list is filled only if the remembered primary value could be selected. Otherwise
    // it waits for a choice, and KeyValuesNext replaces the old value with whatever is selected.
    if (!s->primaryValue.empty() && SelectText(Item(page, kPrimaryValues), s->primaryValue)) {
        FillSecondaryValues(s, page);
        if (!s->secondaryValue.empty()) SelectText(Item(page, kSecondaryValues), s->secondaryValue);
    }
    SetDlgItemTextA(page, kPrimaryList, s->primaryField.c_str());
    SetDlgItemTextA(page, kSecondaryList, s->secondaryField.c_str());
}

// Serves pages 13 and 15. With one key it stops after storing the value; with two, a new primary
// value drops the second one and rebuilds its list.
void KeyValuesCommand(DatabaseSession* s, HWND page, int id, int code) {
    if (!IsSelectionChange(Item(page, id), code)) return;
    if (id == kPrimaryValues) {
        s->primaryValue = SelectedText(Item(page, id));
        if (s->oneKey) return;
        s->secondaryValue.clear();
        FillSecondaryValues(s, page);
    } else if (id == kSecondaryValues) {
        s->secondaryValue = SelectedText(Item(page, id));
    }
}

bool KeyValuesNext(DatabaseSession* s, HWND page) {
    s->primaryValue = SelectedText(Item(page, kPrimaryValues));
    // No selection and a selected empty text look the same here, so an empty key value cannot be
    // taken as the default.
    if (s->primaryValue.empty()) {
        Inform(s, page, kStrSelectPrimaryValue);
        return false;
    }
    if (!s->oneKey) {
        s->secondaryValue = SelectedText(Item(page, kSecondaryValues));
        if (s->secondaryValue.empty()) {
            Inform(s, page, kStrSelectSecondaryValue);
            return false;
        }
    }
    EndPage(page, s, 16);
    return true;
}

// --- actions and events -------------------------------------------------------------------------------------

constexpr FlagBox kActionBoxes[] = {{1044, &DatabaseSession::dropRefresh},
                                    {1400, &DatabaseSession::selectRecord},
                                    {1401, &DatabaseSession::refreshShape},
                                    {1402, &DatabaseSession::updateRecord},
                                    {1403, &DatabaseSession::deleteShape}};

// ShowFlags and StoreFlags share one table, so an added row is both shown on opening and stored on
// Next.
void OpenActions(DatabaseSession* s, HWND page) { ShowFlags(s, page, kActionBoxes); }

bool ActionsNext(DatabaseSession* s, HWND page) {
    StoreFlags(s, page, kActionBoxes);
    EndPage(page, s, s->oneKey ? 17 : 18);
    return true;
}

}  // namespace

// The first number of a row is the page's own, which the EndPage calls name as their target. From
// page 10 the way is 11, then 12 and 13 for one key or 14 and 15 for two, and both meet at 16. The
// first lambda after the Next handler gives the page before, so a changed route must be changed in
// both places. Page 24 shares the controls of page 10 but goes on to 25. The kNoPage row ends the
// table.
const WizardPage kDatabasePages[] = {
    {10, OpenSourceAndTable, SourceAndTableCommand, ShapeSourceNext,
     [](DatabaseSession* s) -> WORD { return static_cast<WORD>(4 + (s->shapeKind < 0 || s->shapeKind > 2 ? 0 : s->shapeKind)); },
     [](const DatabaseSession*) -> UINT { return 111; }, [](const DatabaseSession*) -> UINT { return 1060; }, false},
    {24, OpenSourceAndTable, SourceAndTableCommand, PageSourceNext,
     [](DatabaseSession* s) -> WORD { return s->newDrawing ? 23 : 22; },
     [](const DatabaseSession*) -> UINT { return 111; }, [](const DatabaseSession*) -> UINT { return 1060; }, true,
     true},
    {11, ShowKeyCount, KeyCountCommand,
     [](DatabaseSession* s, HWND page) {
         // The button's state is read once more on Next, so the branch to 12 or 14 follows what
         // the page shows.
         s->oneKey = IsDlgButtonChecked(page, 2000) == BST_CHECKED;
         EndPage(page, s, s->oneKey ? 12 : 14);
         return true;
     },
     [](DatabaseSession*) -> WORD { return 10; },
     [](const DatabaseSession* s) -> UINT { return s->oneKey ? 117 : 116; },
     [](const DatabaseSession*) -> UINT { return 1065; }, false},
    {12, OpenOneKey, OneKeyCommand, OneKeyNext, [](DatabaseSession*) -> WORD { return 11; },
     [](const DatabaseSession*) -> UINT { return 117; }, [](const DatabaseSession*) -> UINT { return 1065; }, false},
    {13, OpenOneKeyValue, KeyValuesCommand, KeyValuesNext, [](DatabaseSession*) -> WORD { return 12; },
     [](const DatabaseSession*) -> UINT { return 118; }, [](const DatabaseSession*) -> UINT { return 1065; }, false},
    {14, OpenTwoKeys, TwoKeysCommand, TwoKeysNext, [](DatabaseSession*) -> WORD { return 11; },
     [](const DatabaseSession*) -> UINT { return 116; }, [](const DatabaseSession*) -> UINT { return 1065; }, false},
    {15, OpenTwoKeyValues, KeyValuesCommand, KeyValuesNext, [](DatabaseSession*) -> WORD { return 14; },
     [](const DatabaseSession*) -> UINT { return 119; }, [](const DatabaseSession*) -> UINT { return 1065; }, false},
    {16, OpenActions, nullptr, ActionsNext, [](DatabaseSession* s) -> WORD { return s->oneKey ? 13 : 15; },
     [](const DatabaseSession*) -> UINT { return 115; }, [](const DatabaseSession*) -> UINT { return 1070; }, false},
    {kNoPage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};
