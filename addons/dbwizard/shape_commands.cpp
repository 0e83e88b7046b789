// Refresh Shape and Delete Shape, and the monitor's record writes for
// dropped, changed and deleted shapes.
#include "addons/dbwizard/shape_commands.h"

#include "addons/dbwizard/monitor.h"
#include "addons/dbwizard/monitor_events.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"

namespace {

constexpr UINT kStrNoOdbc = 2101, kStrCannotParseKey = 2113, kStrNoTable = 2114, kStrBadPrimaryCell = 2115,
               kStrBadSecondaryCell = 2116, kStrCannotConnect = 2119, kStrCannotRefresh = 2124,
               kStrCannotDeleteRecord = 2133, kStrRefreshMonitored = 2137, kStrDeleteMonitored = 2138,
               kStrCannotUpdateField = 2147, kStrCannotResetKey = 2148, kStrCannotInsert = 2153;
constexpr int kCommandReportKind = 3, kMonitorReportKind = 6;

// A one-time request to leave the table alone when a shape is deleted. InsertRecordForNewShape
// sets it, SkipDeleteFlag opens it to other code, and whichever of DeleteRecordForShape and
// DeleteKeyedRecord sees it first clears it.
bool g_skipDelete = false;
// Stays null until SetUniqueKeyDialog is called; InsertRecordForNewShape treats null like a
// cancelled dialog.
UniqueKeyDialog g_keyDialog = nullptr;

// The shared steps of both commands: arguments, ODBC, connection, table,
// the shape, and the monitor's refusal. False when the command stops.
bool PrepareShapeCommand(DatabaseSession* s, UINT monitoredText, bool* split) {
    *split = false;
    // A failure here leaves *split false, and the callers then skip CloseOdbc. After this step
    // *split is true, so they close even when OpenOdbc or the connection failed.
    if (!ParseShapeArguments(s)) {
        s->report.SetMessage(kCommandReportKind, kStrRefreshShape, kStrCannotParseKey);
        return false;
    }
    *split = true;
    if (!OpenOdbc(s)) {
        s->report.SetMessage(kCommandReportKind, kStrRefreshShape, kStrNoOdbc);
        return false;
    }
    if (!ConnectSessionDataSource(s)) {
        s->report.SetMessageWithArgument(kCommandReportKind, kStrRefreshShape, kStrCannotConnect, s->dataSource);
        return false;
    }
    if (!s->statement.TableExists(s->table)) {
        s->report.SetMessageWithArgument(kCommandReportKind, kStrRefreshShape, kStrNoTable, s->table);
        return false;
    }
    s->statement.SelectTable(s->table);
    // The shape is looked up only once the table is known to exist. No report is set here when the
    // lookup fails.
    if (!LocateShape(s, s->docNumber, s->masterNumber, s->pageNumber, s->shapeName)) return false;
    std::string master, document, pageName;
    const bool placed = s->shapeA.Master(&s->masterB) && s->masterB.Name(&master, 31) &&
                        s->docA.FullName(&document, 255) && s->page.Name(&pageName, 31);
    // Released whether or not the names were read, before either way out below.
    s->masterB.Release();
    if (placed && IsMonitored(s, document, pageName, master)) {
        s->report.SetMessageWithArgument(kCommandReportKind, kStrRefreshShape, monitoredText, s->shapeName);
        return false;
    }
    return true;
}

// The record of the shape's keys deleted, or on a sheet data source marked
// deleted. The skip flag, set meanwhile, keeps the table as it is.
bool DeleteKeyedRecord(DatabaseSession* s, bool* skipped) {
    OdbcStatement& st = s->statement;
    const int keys = s->oneKey ? 1 : 2;
    const bool sheet = st.driver().excel;
    // LinkList must run before s->links is counted below, since the marked columns include the
    // linked fields as well as the keys.
    if (sheet) LinkList(s);
    // The condition count equals the number of keys, and the conditions are then set by position:
    // 0 for the primary key, 1 for the secondary.
    if (!st.BeginStatement(sheet ? kStatementUpdate : kStatementDelete, keys)) return false;
    if (!st.SetKeyCondition(0, s->primaryField, s->primaryValue)) return ShowMissingKeyField(s, s->primaryField);
    if (keys == 2 && !st.SetKeyCondition(1, s->secondaryField, s->secondaryValue))
        return ShowMissingKeyField(s, s->secondaryField);
    if (sheet) {
        // Keys come first and links after them, in the order the columns are added. With two keys
        // and three links the count is 5: columns 0 and 1 are keys, 2 to 4 are links, and all get
        // a marker.
        const int count = keys + static_cast<int>(s->links.size());
        if (!st.AddColumn(s->primaryField) || (keys == 2 && !st.AddColumn(s->secondaryField)) ||
            !AddLinkColumns(s, static_cast<int>(s->links.size())) || !st.PrepareUpdate() ||
            !SetDeletedMarkers(s, count))
            return false;
    }
    // Looked at after the statement has been built, right before it would run, so a flag raised
    // during the steps above still counts. The result is true, so a caller goes on as after a real
    // deletion.
    if (g_skipDelete) {
        g_skipDelete = false;
        *skipped = true;
        return true;
    }
    return sheet ? st.ExecuteOnly() : st.ExecuteDelete();
}

// The key values of a new shape that the table does not hold yet.
bool UsableKeys(DatabaseSession* s) {
    // An empty key is refused without asking the table; the secondary value counts only when the
    // session uses two keys.
    if (s->primaryValue.empty() || (!s->oneKey && s->secondaryValue.empty())) return false;
    return !KeyRecordExists(s, s->primaryValue, s->secondaryValue);
}

// Shows the text at once and clears the report, so the message does not remain in the session for
// a later display.
void ShowMonitorMessage(DatabaseSession* s, UINT text) {
    s->report.SetMessage(kMonitorReportKind, kStrDrawingMonitor, text);
    s->report.Show(s->owner);
    s->report.Clear();
}

// The cell's mirror (of link n from 1, or of a key) put back into it.
bool ResetFromMirror(DatabaseSession* s, int mirrorKind, int n, int cellKind, const std::string& cellName) {
    std::string old;
    // The mirror is read before anything is written, so a failed read leaves the cell as it was.
    if (!GetLinkCell(s, mirrorKind, n, &old)) return false;
    // Key cells are addressed by their kind alone; cellName matters only for linked fields.
    if (cellKind != kLinkField) return SetLinkCell(s, cellKind, 0, old);
    CellClient& cell = s->cell;
    // A custom property is written through its value cell: "Prop.Cost" becomes "Prop.Cost.Value",
    // while a name such as "Width" is used as it is.
    const std::string name = cellName.find("Prop.") != std::string::npos ? cellName + ".Value" : cellName;
    // The old value is tried as a value formula first, and as quoted text only if the cell refuses
    // that.
    const bool ok = s->shapeA.Cells(name.c_str(), &cell) && (cell.FormulaForce(ValueFormula(old).c_str()) ||
                                                              cell.FormulaForce(QuoteFormulaText(old).c_str()));
    cell.Release();
    return ok;
}

// Whether the linked cell still shows its mirror's value: then the record
// holds it already (the cell was filled from it, or put back from it).
bool CellEqualsMirror(DatabaseSession* s, size_t link) {
    std::string value, mirror;
    CellClient& cell = s->cell;
    bool ok = s->shapeA.Cells(LinkedCellName(s, link).c_str(), &cell) && cell.Formula(&value, kClientTextLimit);
    cell.Release();
    // Links are counted from 0 but their mirrors from 1, so link 0 is compared with mirror 1.
    ok = ok && GetLinkCell(s, kLinkMirror, static_cast<int>(link) + 1, &mirror);
    // A text cell's formula carries quotes that the mirror lacks, so they are taken off first. If
    // a read failed the answer is false, and UpdateFieldFromCell then goes on to write the record.
    return ok && SameText(UnquoteFormulaText(value), mirror);
}

}  // namespace

bool& SkipDeleteFlag() { return g_skipDelete; }
void SetUniqueKeyDialog(UniqueKeyDialog dialog) { g_keyDialog = dialog; }

// The result is 1 even on failure; what went wrong is found in the session's report.
int RefreshShapeAddon(DatabaseSession* s) {
    bool split = false;
    if (PrepareShapeCommand(s, kStrRefreshMonitored, &split) && !RefreshShapeFromRecord(s))
        s->report.SetMessageWithArgument(kCommandReportKind, kStrRefreshShape, kStrCannotRefresh, s->shapeName);
    if (split) CloseOdbc(s);
    return 1;
}

int DeleteShapeAddon(DatabaseSession* s) {
    bool split = false;
    int done = 0;
    if (PrepareShapeCommand(s, kStrDeleteMonitored, &split) && ReadKeyValues(s)) {
        bool skipped = false;
        // The record goes before the shape. If it cannot be deleted or marked, the shape stays in
        // the drawing and the result is 0.
        if (!DeleteKeyedRecord(s, &skipped)) {
            if (!s->statement.driver().excel)
                s->report.SetMessageWithArgument(kCommandReportKind, kStrDeleteShapeAndRecord, kStrCannotDeleteRecord,
                                                 s->shapeName);
        } else {
            // Also reached when the skip flag kept the record, so the shape is deleted in that
            // case too.
            done = s->shapeA.Delete();
        }
    }
    if (split) CloseOdbc(s);
    return done;
}

int SetDeletedMarkers(DatabaseSession* s, int count) {
    OdbcStatement& st = s->statement;
    // Bounded by the statement's own columns as well as by count, so a count that is too large
    // does no harm.
    for (int i = 0; i < count && i < st.columnCount(); ++i) {
        const SQLSMALLINT t = st.GetColumnSqlType(i);
        int ok = 1;
        if (t == SQL_CHAR || t == SQL_VARCHAR) {
            ok = st.SetColumnValue(i, "#ROW DELETED#");
        } else if ((t >= 9 && t <= 11) || (t >= SQL_LONGVARBINARY && t <= SQL_LONGVARCHAR)) {
            ok = st.SetColumnValue(i, "0");
        } else if (t == SQL_BIT) {
            const SQLSMALLINT zero = 0;
            ok = st.SetColumnValue(i, &zero);
        } else if (t != 0 && t >= SQL_BIT && t <= SQL_VARCHAR) {
            const double zero = 0.0;
            ok = st.SetColumnValue(i, &zero);
        }
        if (!ok) return 0;
    }
    return 1;
}

// Tries the shape's own keys first if they are usable, then asks for keys until an insert succeeds
// or the user cancels. Returns 1 only for an inserted record. When the asking is cancelled the
// shape itself is deleted; when a key cell cannot be read it is left in place.
int InsertRecordForNewShape(DatabaseSession* s, ShapeClient* shape) {
    const HWND owner = s->owner;
    std::string name;
    // The shape is fetched again by name into s->shapeA, because the helpers that read and write
    // its cells work on the session's shape and not on the parameter.
    if (!shape->Name(&name, 31) || !s->shapes.Item(name.c_str(), &s->shapeA)) return 0;
    s->shapeName = name;
    if (!GetLinkCell(s, kLinkPrimaryCell, 0, &s->primaryValue)) {
        ShowMessage(s->module, owner, MB_ICONSTOP, kStrPlexaError, kStrBadPrimaryCell);
        s->shapeA.Release();
        return 0;
    }
    if (!s->oneKey && !GetLinkCell(s, kLinkSecondaryCell, 0, &s->secondaryValue)) {
        ShowMessage(s->module, owner, MB_ICONSTOP, kStrPlexaError, kStrBadSecondaryCell);
        s->shapeA.Release();
        return 0;
    }
    const int keys = s->oneKey ? 1 : 2;
    OdbcStatement& st = s->statement;
    // A new shape whose key is 7 goes straight to the insert if the table has no record 7; if it
    // has one, or the key is empty, the dialog comes first.
    bool inserted = false, cancelled = false, ownValues = UsableKeys(s);
    while (!inserted && !cancelled) {
        if (!ownValues) {
            // The key cells are emptied before the dialog is called, so the refused values are no
            // longer in the shape.
            SetLinkCell(s, kLinkPrimaryCell, 0, "");
            if (keys == 2) SetLinkCell(s, kLinkSecondaryCell, 0, "");
            cancelled = !g_keyDialog || g_keyDialog(s, owner, keys == 2) != IDOK;
            // Puts back the owner saved at the start, so that later messages have the same parent
            // window whatever the dialog left in the session.
            s->owner = owner;
            if (cancelled) break;
        }
        ownValues = false;  // a refused insert asks for other keys
        DeferredRecalc defer(s);
        // The && chain fixes the order: columns are added keys first and links second, the insert
        // is prepared, the values are set, and only then is it executed. A failure at any step
        // ends the round with the message below, and the loop asks for keys again.
        if (st.BeginStatement(kStatementInsert, 0) && st.AddColumn(s->primaryField) &&
            (keys == 1 || st.AddColumn(s->secondaryField)) && AddLinkColumns(s, static_cast<int>(s->links.size())) &&
            st.PrepareInsert() && SetKeyColumns(s, keys) &&
            RecordFromCells(s, keys, static_cast<int>(s->links.size())) && st.ExecutePrepared()) {
            inserted = true;
            s->primaryValue.clear();
            s->secondaryValue.clear();
        } else {
            s->report.SetMessage(kMonitorReportKind, kStrDrawingMonitor, kStrCannotInsert);
            s->report.Show(owner);
            s->report.Clear();
        }
    }
    if (inserted) {
        AdviseCellChanged(s);
    } else {
        // Must be set before Delete: the shape has no record of its own, and the flag makes
        // DeleteRecordForShape return without touching the table when it is called for this
        // deletion.
        g_skipDelete = true;
        s->shapeA.Delete();
    }
    s->shapeA.Release();
    return inserted ? 1 : 0;
}

// Kind 1 is the primary key, 2 the secondary, and other kinds are linked fields found by cell
// name. A refused write puts the mirror's value back into the cell, shows a message and returns 0.
// A cell name that matches no link changes nothing and returns 1.
int UpdateFieldFromCell(DatabaseSession* s, const std::string& shapeName, const std::string& cellName, int kind) {
    DatabaseCursor busy(s->module, s->owner);
    if (!s->shapes.Item(shapeName.c_str(), &s->shapeA)) return 0;
    int ok = 1;
    if (kind == 1 || kind == 2) {
        const std::string& field = kind == 1 ? s->primaryField : s->secondaryField;
        if (!WriteBackKeyCell(s, kind, cellName, field)) {
            // The cell is put back before the message appears, so the shape already shows the old
            // key while the user reads it.
            ResetFromMirror(s, kind == 1 ? kLinkPrimaryMirror : kLinkSecondaryMirror, 0,
                            kind == 1 ? kLinkPrimaryCell : kLinkSecondaryCell, cellName);
            ShowMonitorMessage(s, kStrCannotResetKey);
            ok = 0;
        }
    } else {
        for (size_t k = 0; k < s->links.size(); ++k) {
            if (!SameText(s->links[k].first, cellName)) continue;
            // Stops before any write, which also covers the change that ResetFromMirror makes
            // itself: the cell then equals its mirror and is not written back again.
            if (CellEqualsMirror(s, k)) break;
            if (!WriteBackLinkedCell(s, static_cast<int>(k), cellName, s->links[k].second)) {
                ResetFromMirror(s, kLinkMirror, static_cast<int>(k) + 1, kLinkField, cellName);
                ShowMonitorMessage(s, kStrCannotUpdateField);
                ok = 0;
            }
            // Only the first link with this cell name is handled, even if a later one has the same
            // name.
            break;
        }
    }
    s->shapeA.Release();
    return ok;
}

int DeleteRecordForShape(DatabaseSession* s, const std::string& shapeName) {
    // Tested before the shape is looked up, so a skipped deletion returns 1 without needing the
    // shape, and the flag is used up for the next one.
    if (g_skipDelete) {
        g_skipDelete = false;
        return 1;
    }
    if (!s->shapes.Item(shapeName.c_str(), &s->shapeA)) return 0;
    bool skipped = false;
    // The key values must be read first, as DeleteKeyedRecord builds its conditions from them. The
    // shape is released on the next line whatever the outcome.
    const int ok = ReadKeyValues(s) && DeleteKeyedRecord(s, &skipped);
    s->shapeA.Release();
    return ok;
}
