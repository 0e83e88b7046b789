// Keeping linked shapes and their records in step: the arguments of the
// one-shape commands, connecting, refreshing a shape's linked cells from
// its record, writing them to the record (inserting a missing one), and
// the page commands Database Update and Database Refresh.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addons/dbwizard/database_session.h"
#include "platform/user/dialogs/message_box.h"

namespace {

constexpr UINT kStrNoOdbc = 2101, kStrMissingKeyField = 2112, kStrCannotParseKey = 2113, kStrNoTable = 2114,
               kStrBadPrimaryCell = 2115, kStrBadSecondaryCell = 2116, kStrCannotConnect = 2119,
               kStrCannotRefresh = 2124, kStrCannotUpdate = 2125, kStrMonitored = 2136, kStrInsertOneKey = 2000,
               kStrInsertTwoKeys = 2001, kStrRecordChanged = 2002, kStrAskEventRun = 2019;
constexpr int kReportKind = 1;

// The text after a switch of the argument string ("/doc=" and the like),
// up to the next blank; false when the switch is not there.
bool Switch(const std::string& arguments, const char* name, std::string* value) {
    size_t at = 0;
    const size_t n = std::strlen(name);
    while ((at = arguments.find(name, at)) != std::string::npos) {
        // A match counts only at the start of the arguments or after a blank, so the same letters
        // inside another word are passed over and the search goes on behind them.
        if (at == 0 || arguments[at - 1] == ' ') break;
        at += n;
    }
    if (at == std::string::npos) return false;
    // With "/doc=2 /page=1" the switch "/doc=" gives "2". The last switch has no blank after it
    // and runs to the end of the string.
    const size_t from = at + n, end = arguments.find(' ', from);
    *value = arguments.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return true;
}

// Text without leading digits gives 0, which the callers treat like a missing switch.
SHORT Number(const std::string& text) { return static_cast<SHORT>(std::atoi(text.c_str())); }

// A text of the strings with each "%s" replaced in turn.
std::string FormatAll(const std::string& format, std::initializer_list<std::string> arguments) {
    std::string out;
    size_t from = 0;
    auto a = arguments.begin();
    // Ends when either side runs out: a "%s" without an argument stays in the text, and arguments
    // without a "%s" are dropped. An inserted text is not searched again, so a "%s" inside a table
    // name does no harm.
    for (size_t at; a != arguments.end() && (at = format.find("%s", from)) != std::string::npos; from = at + 2, ++a)
        out += format.substr(from, at - from) + *a;
    return out + format.substr(from);
}

}  // namespace

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The linked cell of link k: the name, its value cell for a custom property.
std::string LinkedCellName(const DatabaseSession* s, size_t k) {
    // A property type of -1 marks an ordinary cell, used by its own name. Any other type marks a
    // custom property, so "Prop.Cost" becomes "Prop.Cost.Value".
    return s->propertyTypes[k] == -1 ? s->links[k].first : s->links[k].first + ".Value";
}

// The fetched value of a column as text ("" for no value).
std::string ColumnText(DatabaseSession* s, int column) {
    std::string text;
    // The null test comes before the value is fetched, so FieldValueToCell is not called for a
    // column without a value.
    if (s->statement.ColumnIsNull(column)) return text;
    SQLSMALLINT cType = 0;
    void* value = s->statement.GetColumnValue(column, &cType);
    FieldValueToCell(s, s->statement.GetColumnSqlType(column), value, cType, 0, &text);
    return text;
}

// The formula a value text becomes in a cell (date texts come quoted).
std::string CellFormulaOf(const std::string& text, SQLSMALLINT sqlType) {
    // Text of a date type already has its quotes and goes in unchanged; a second conversion would
    // alter it.
    return IsDateType(sqlType) ? text : ValueFormula(text);
}

// Writes the text into the cell when the cell's formula differs; the
// quoted text, then its first 253 characters, when that is refused.
bool WriteValueText(CellClient& cell, const std::string& text, SQLSMALLINT sqlType) {
    std::string formula;
    const std::string wanted = CellFormulaOf(text, sqlType);
    // A cell that already holds the wanted formula is not written again.
    if (cell.Formula(&formula, kClientTextLimit) && SameText(formula, wanted)) return true;
    if (cell.FormulaForce(wanted.c_str())) return true;
    // Quotes of a date text are taken off first, because QuoteFormulaText below adds its own pair.
    const std::string plain = IsDateType(sqlType) ? UnquoteFormulaText(text) : text;
    if (cell.FormulaForce(QuoteFormulaText(plain).c_str())) return true;
    std::string cut = QuoteFormulaText(plain).substr(0, 253);
    // The 253 characters include the opening quote, and one closing quote is added below, so at
    // most 254 are written. A lone quote at the end, be it the closing one of a short text or half
    // of a doubled pair, is dropped first so that it does not merge with the added quote.
    if (cut.size() > 1 && cut.back() == '"' && cut[cut.size() - 2] != '"') cut.pop_back();
    return cell.FormulaForce((cut + "\"").c_str());
}

bool ShowMissingKeyField(DatabaseSession* s, const std::string& field) {
    ShowMessageWithArgument(s->module, s->owner, MB_ICONINFORMATION, kStrPlexaError, kStrMissingKeyField, field);
    // Returns false in all cases, so a caller can return this call directly from a failed key
    // condition.
    return false;
}

// A SELECT of the link fields keyed on the session's key values.
bool SelectLinkedRecord(DatabaseSession* s) {
    OdbcStatement& st = s->statement;
    // The number of conditions announced here must agree with those set below: one for a single
    // key, two with a secondary field.
    const int keys = s->oneKey ? 1 : 2;
    if (!st.BeginStatement(kStatementSelect, keys)) return false;
    if (!st.SetKeyCondition(0, s->primaryField, s->primaryValue)) return ShowMissingKeyField(s, s->primaryField);
    if (keys == 2 && !st.SetKeyCondition(1, s->secondaryField, s->secondaryValue))
        return ShowMissingKeyField(s, s->secondaryField);
    // Link columns are added in link order and nothing stands before them, so column k of the
    // fetched row belongs to link k. CellsFromRecord and MirrorsMatchRecord count on this. A
    // failure here shows no message, unlike a refused key field.
    return AddLinkColumns(s, s->linkCount) && st.ExecuteSelect();
}

// The key values from the key cells, with the messages of bad key cells.
bool ReadKeyValues(DatabaseSession* s) {
    if (!GetLinkCell(s, kLinkPrimaryCell, 0, &s->primaryValue)) {
        ShowMessage(s->module, s->owner, MB_ICONSTOP, kStrPlexaError, kStrBadPrimaryCell);
        return false;
    }
    // Read only for links with two keys. With one key the secondary value keeps whatever it held,
    // and SelectLinkedRecord does not use it.
    if (!s->oneKey && !GetLinkCell(s, kLinkSecondaryCell, 0, &s->secondaryValue)) {
        ShowMessage(s->module, s->owner, MB_ICONSTOP, kStrPlexaError, kStrBadSecondaryCell);
        return false;
    }
    return true;
}

namespace {

// The shape's link key into the session; false when it has none or it does not split.
bool ReadShapeKey(DatabaseSession* s, bool* unreadable) {
    std::string key;
    *unreadable = !GetLinkCell(s, kLinkKey, 0, &key);
    // Lets the page commands tell two cases apart: a shape without a readable link key is passed
    // over, while one whose key lacks a part ends the run with a message.
    if (*unreadable) return false;
    SplitLinkKey(key, &s->dataSource, &s->table, &s->primaryField, &s->secondaryField);
    // Derived from the key each time, since shapes on one page may have one or two key fields.
    s->oneKey = s->secondaryField.empty();
    return !s->dataSource.empty() && !s->table.empty() && !s->primaryField.empty();
}

// Connected to the shape's data source (reconnecting on a change of source).
bool ConnectForShape(DatabaseSession* s, const std::string& reportCaptionSource, UINT caption) {
    OdbcStatement& st = s->statement;
    // Shapes that share a data source also share the connection. The names are compared without
    // regard to case, so only a real change of source reconnects.
    if (st.connected() && SameText(st.GetDataSourceName(), s->dataSource)) return true;
    if (st.connected() && !st.Disconnect()) return false;
    if (!ConnectByName(s, s->dataSource)) {
        s->report.SetMessageWithArgument(kReportKind, caption, kStrCannotConnect, reportCaptionSource);
        return false;
    }
    return true;
}

// A run started by a document's event asks first; the answer holds for
// the document (headless: No).
std::map<std::string, bool>& EventAnswers() {
    // Lives as long as the process and is shared by its sessions, so an answer outlasts the run
    // that asked for it.
    static std::map<std::string, bool> answers;
    return answers;
}

bool EventRunAllowed(DatabaseSession* s, const char* addon) {
    std::string event;
    // Without the event switch the run was not started by an event, and no question is asked.
    if (!Switch(s->arguments, "/event=", &event)) return true;
    std::string document, eventId;
    Switch(s->arguments, "/eventid=", &eventId);
    DocumentClient active;
    if (s->app.ActiveDocument(&active)) active.FullName(&document, 255);
    active.Release();
    // Document and event id together form the key, so another event of the same document asks
    // again. The document part is empty if there is no active document.
    const std::string key = document + "\n" + eventId;
    auto known = EventAnswers().find(key);
    if (known != EventAnswers().end()) return known->second;
    // The placeholders of the text are filled in this order, so source and table must already be
    // in the session. The page commands therefore read the shape's key first.
    const std::string question = FormatAll(AddonString(s->module, kStrAskEventRun),
                                           {document, addon, s->dataSource, s->table});
    const bool yes = AskYesNo(s->owner, AddonString(s->module, kStrDatabaseMessage), question, true);
    // A No is kept as well as a Yes, so later runs for this event are refused without a question.
    EventAnswers()[key] = yes;
    return yes;
}

}  // namespace

// Reads the numbers and the shape from the argument string, sets shapeA and the link fields, and
// gives nonzero only when a shape was found whose own key agrees and has source, table and primary
// field.
int ParseShapeArguments(DatabaseSession* s) {
    const std::string& a = s->arguments;
    std::string value;
    s->docNumber = Switch(a, "/doc=", &value) ? Number(value) : 0;
    s->pageNumber = Switch(a, "/page=", &value) ? Number(value) : 0;
    s->masterNumber = Switch(a, "/master=", &value) ? Number(value) : 0;
    const size_t at = a.find("/shape=");
    if (at == std::string::npos || (at > 0 && a[at - 1] != ' ')) return 0;
    // The name and the key take up everything after the seven characters of "/shape=", so this
    // switch has to come last in the string.
    const std::string rest = a.substr(at + 7);
    // The shape's name may hold blanks: the split is at the first blank
    // where that shape exists and its link key is the rest.
    for (size_t blank = rest.find(' '); blank != std::string::npos; blank = rest.find(' ', blank + 1)) {
        // For "Big Box K" the first try is the shape "Big" with the key "Box K", the next one "Big
        // Box" with the key "K". The first pair that fits a real shape wins.
        const std::string name = rest.substr(0, blank), key = rest.substr(blank + 1);
        if (name.empty() || !LocateShape(s, s->docNumber, s->masterNumber, s->pageNumber, name)) continue;
        std::string own;
        // LocateShape has to run before this, since the key read here must be that of the shape
        // just found. The comparison is exact, case included.
        if (!GetLinkCell(s, kLinkKey, 0, &own) || own != key) continue;
        s->shapeName = name.substr(0, 31);
        SplitLinkKey(key, &s->dataSource, &s->table, &s->primaryField, &s->secondaryField);
        s->oneKey = s->secondaryField.empty();
        return !s->dataSource.empty() && !s->table.empty() && !s->primaryField.empty();
    }
    return 0;
}

int KeyCount(DatabaseSession* s) {
    // Arguments that do not parse still count as one key when table and shape name are already in
    // the session; otherwise the result is 0.
    if (!ParseShapeArguments(s)) return s->table.empty() || s->shapeName.empty() ? 0 : 1;
    return s->oneKey ? 1 : 2;
}

int OpenOdbc(DatabaseSession* s) {
    if (!odbc::OdbcBound() || !s->sources.OpenEnvironment()) return 0;
    // The environment belongs to s->sources, and the statement merely uses its handle. CloseOdbc
    // takes it back from the statement for that reason.
    s->statement.SetEnvironment(s->sources.environment());
    return 1;
}

void CloseOdbc(DatabaseSession* s) {
    // The order matters: ODBC wants the connection gone before its environment is freed, and the
    // statement must not keep a handle that has been closed.
    s->statement.Disconnect();
    s->sources.CloseEnvironment();
    s->statement.SetEnvironment(nullptr);
}

int ConnectByName(DatabaseSession* s, const std::string& source) {
    if (s->statement.connected() && !s->statement.Disconnect()) return 0;
    if (!s->statement.SetDataSourceName(source) || !s->statement.ConnectDataSource()) return 0;
    // The session's source changes only after a successful connection, so a failed attempt leaves
    // the former name in place.
    s->dataSource = source;
    return 1;
}

int ConnectSessionDataSource(DatabaseSession* s) { return ConnectByName(s, s->dataSource); }

int ConnectWithDialog(DatabaseSession* s) {
    if (s->statement.connected()) s->statement.Disconnect();
    // When the driver's dialog gives no connection, the session's former source is tried again, so
    // that cancelling does not leave the session disconnected if that source still works.
    if (!s->statement.ConnectWithDriverDialog(s->owner) && !s->dataSource.empty() &&
        s->statement.SetDataSourceName(s->dataSource))
        s->statement.ConnectDataSource();
    if (s->statement.connected()) s->dataSource = s->statement.GetDataSourceName();
    // Gives 1 in every case, so a caller learns the outcome from statement.connected(), not from
    // this result.
    return 1;
}

int LocateShape(DatabaseSession* s, SHORT document, SHORT master, SHORT page, const std::string& shape) {
    if (!s->app.Documents(&s->documents) || !s->documents.Item(document, &s->docA) ||
        !s->docA.Index(&s->documentIndex))
        return 0;
    // A nonzero master number takes precedence over the page number. The shape is then looked for
    // inside the master.
    if (master) {
        if (!s->docA.Masters(&s->masters) || !s->masters.Item(master, &s->masterA) || !s->masterA.Shapes(&s->shapes))
            return 0;
    } else {
        // With neither master nor page the document alone was asked for: the result is 1 and
        // shapeA is not set.
        if (page == 0) return 1;
        if (!s->docA.Pages(&s->pages) || !s->pages.Item(page, &s->page) || !s->page.Index(&s->pageIndex) ||
            !s->page.Shapes(&s->shapes))
            return 0;
    }
    return s->shapes.Item(shape.c_str(), &s->shapeA);
}

int TargetShapes(DatabaseSession* s, bool* fromSelection) {
    *fromSelection = false;
    SHORT type = 0, count = 0;
    // Other window types have no target shapes, and the count 0 makes the page commands end
    // without work.
    if (!s->app.ActiveWindow(&s->window) || !s->window.Type(&type) || (type != 1 && type != 2)) return 0;
    if (s->window.Selection(&s->selection) && s->selection.Count(&count) && count > 0) {
        *fromSelection = true;
        return count;
    }
    // Reached with nothing selected: the whole active page is the target, and its shapes stay in
    // the session for TargetShape.
    if (!s->app.ActivePage(&s->page) || !s->page.Shapes(&s->shapes) || !s->shapes.Count(&count)) return 0;
    return count;
}

int TargetShape(DatabaseSession* s, bool fromSelection, int index, ShapeClient* out) {
    // The flag has to be the one TargetShapes gave, because it picks the collection filled there.
    // The index starts at 1.
    return fromSelection ? s->selection.Item(static_cast<SHORT>(index), out)
                         : s->shapes.Item(static_cast<SHORT>(index), out);
}

// Takes the field names from the session but the values from its arguments, so a key can be tried
// before it is stored.
int KeyRecordExists(DatabaseSession* s, const std::string& primary, const std::string& secondary) {
    OdbcStatement& st = s->statement;
    const int keys = s->oneKey ? 1 : 2;
    if (!st.BeginStatement(kStatementSelect, keys)) return 0;
    if (!st.SetKeyCondition(0, s->primaryField, primary)) return ShowMissingKeyField(s, s->primaryField);
    if (keys == 2 && !st.SetKeyCondition(1, s->secondaryField, secondary))
        return ShowMissingKeyField(s, s->secondaryField);
    // One column is enough here, since only the arrival of a row matters.
    return st.AddColumn(s->primaryField) && st.ExecuteSelect() && st.FetchRow() ? 1 : 0;
}

// Compares the rows of a plain select with those of a distinct one. The values A, A, B, C give 4
// against 3, so the fields are not unique. An empty table gives 0 against 0 and counts as unique.
int KeyFieldsUnique(DatabaseSession* s, const std::string& first, const std::string& second) {
    OdbcStatement& st = s->statement;
    int counts[2] = {0, 0};
    const int kinds[2] = {kStatementSelect, kStatementSelectDistinct};
    for (int i = 0; i < 2; ++i) {
        if (!st.BeginStatement(kinds[i], 0) || !st.AddColumn(first) || (!second.empty() && !st.AddColumn(second)) ||
            !st.ExecuteSelect())
            return 0;
        while (st.FetchRow()) ++counts[i];
    }
    return counts[0] == counts[1] ? 1 : 0;
}

int AddLinkColumns(DatabaseSession* s, int count) {
    // The count is also bounded by the links present, so a larger linkCount cannot run past the
    // vector.
    for (int k = 0; k < count && k < static_cast<int>(s->links.size()); ++k)
        if (!s->statement.AddColumn(s->links[static_cast<size_t>(k)].second)) return 0;
    return 1;
}

// Copies columns firstColumn and up into the linked cells and keeps the same text in the mirror
// cells. It stops at the first cell that fails; cells written before that keep their new values.
int CellsFromRecord(DatabaseSession* s, int firstColumn, int count) {
    DeferredRecalc defer(s);
    int ok = 1;
    for (int k = 0; k < count && k < static_cast<int>(s->links.size()) && ok; ++k) {
        const size_t i = static_cast<size_t>(k);
        // Each link owns two neighbouring slots: link 0 uses 0 and 1, link 1 uses 2 and 3. The
        // second slot is the mirror.
        CellClient& cell = s->linkCells[2 * i];
        CellClient& mirror = s->linkCells[2 * i + 1];
        const int column = firstColumn + k;
        if (!s->shapeA.Cells(LinkedCellName(s, i).c_str(), &cell)) {
            ok = 0;
            break;
        }
        // A null leaves both the cell and its mirror unchanged and is not a failure.
        if (s->statement.ColumnIsNull(column)) continue;
        const SQLSMALLINT sqlType = s->statement.GetColumnSqlType(column);
        const SHORT type = s->propertyTypes[i];
        // Made for every property type, because the mirror is written from this text even where
        // the cell itself gets a number or is not filled.
        const std::string text = ColumnText(s, column);
        SQLSMALLINT cType = 0;
        void* value = s->statement.GetColumnValue(column, &cType);
        if (type > 4) {
            // A property type whose cells the add-on does not fill.
        } else if (type == 2 && !IsTextType(sqlType)) {
            double wanted = 0, shown = 0;
            SHORT units = 0;
            ValueToDouble(&wanted, cType, value);
            // The shown value is read in the cell's own units and the new one written in the same
            // units, so no conversion takes place. An equal value is not written.
            ok = cell.Units(&units) && cell.Result(units, &shown) && (shown == wanted || cell.ResultForce(units, wanted));
        } else if (type == 3 && !IsTextType(sqlType)) {
            SQLSMALLINT flag = 0;
            double shown = 0;
            ValueToShort(&flag, cType, value);
            ok = cell.Result(kUnitsNumber, &shown);
            // Only the truth of the value counts. A record value of 5 against a cell showing 1
            // needs no write, while 0 against 1 writes 0.
            if (ok && flag == 0 && shown != 0) ok = cell.ResultForce(kUnitsNumber, 0.0);
            if (ok && flag != 0 && shown == 0) ok = cell.ResultForce(kUnitsNumber, 1.0);
        } else {
            ok = WriteValueText(cell, text, sqlType);
        }
        // Mirror rows are numbered from 1, links from 0. The mirror is written only after the cell
        // succeeded, so it does not claim a value that the cell refused.
        ok = ok && s->shapeA.Cells(("User." + LinkRowName(kLinkMirror, k + 1)).c_str(), &mirror) &&
             WriteValueText(mirror, text, sqlType);
    }
    // Runs after a failure too, so no cell stays held whichever link the loop stopped at.
    for (int k = 0; k < 2 * count && k < 2 * kMaxLinks; ++k) s->linkCells[k].Release();
    return ok;
}

// Reads the linked cells into the columns of a prepared statement, whose column types decide how.
// firstColumn skips the key columns of an insert: with two keys link 0 fills column 2, while an
// update starts at 0.
int RecordFromCells(DatabaseSession* s, int firstColumn, int count) {
    OdbcStatement& st = s->statement;
    for (int k = 0; k < count && k < static_cast<int>(s->links.size()); ++k) {
        const size_t i = static_cast<size_t>(k);
        const int column = firstColumn + k;
        const SQLSMALLINT t = st.GetColumnSqlType(column);
        const std::string name = LinkedCellName(s, i);
        // Binary types lie between -4 and -2, hence the lower bound at SQL_LONGVARBINARY. They
        // travel as text, like dates.
        if (IsTextType(t) || IsDateType(t) || (t <= SQL_BINARY && t >= SQL_LONGVARBINARY)) {
            std::string text;
            if (!ReadCellByType(s, name, SQL_C_CHAR, &text)) return 0;
            st.SetColumnValue(column, text.c_str());
        } else if (t == SQL_BIT) {
            CellClient& cell = s->cell;
            LONG v = 0;
            const int ok = s->shapeA.Cells(name.c_str(), &cell) && cell.ResultInt(kUnitsNumber, 1, &v);
            // Released before the result is tested, so the session's cell is free on both ways
            // out.
            cell.Release();
            if (!ok) return 0;
            const SQLSMALLINT flag = static_cast<SQLSMALLINT>(v);
            st.SetColumnValue(column, &flag);
        } else if (t == 0 || t < SQL_BIT || t > SQL_VARCHAR) {
            // Type 0 and numbers outside -7 to 12 have no conversion here. The whole record is
            // given up rather than written without this column.
            return 0;
        } else {
            // The remaining numeric types all pass through a double, whatever their width.
            double v = 0;
            if (!ReadCellByType(s, name, SQL_C_DOUBLE, &v)) return 0;
            st.SetColumnValue(column, &v);
        }
    }
    return 1;
}

// The mirrors hold the values of the last exchange between shape and record. If they differ from
// the fetched row, the record was changed in the meantime, and UpdateRecordFromShape asks before
// overwriting it.
int MirrorsMatchRecord(DatabaseSession* s, int count) {
    for (int k = 0; k < count && k < static_cast<int>(s->links.size()); ++k) {
        const SQLSMALLINT t = s->statement.GetColumnSqlType(k);
        // Date text comes with quotes, and the mirror's formula loses its own below, so both sides
        // are compared bare.
        const std::string text = IsDateType(t) ? UnquoteFormulaText(ColumnText(s, k)) : ColumnText(s, k);
        CellClient& cell = s->cell;
        std::string formula;
        const int ok = s->shapeA.Cells(("User." + LinkRowName(kLinkMirror, k + 1)).c_str(), &cell) &&
                       cell.Formula(&formula, kClientTextLimit);
        cell.Release();
        if (!ok) return 0;
        const std::string mirror = UnquoteFormulaText(formula);
        if (SameText(mirror, text)) continue;
        char* end1 = nullptr;
        char* end2 = nullptr;
        const double a = std::strtod(mirror.c_str(), &end1), b = std::strtod(text.c_str(), &end2);
        // Texts that differ may still be the same number: "5" and "5.00" match. Both must be
        // numbers to their last character, so "5 kg" against "5" is a difference, and an empty
        // text matches only another empty one.
        if (mirror.empty() || text.empty() || *end1 || *end2 || a != b) return 0;
    }
    return 1;
}

int RefreshShapeFromRecord(DatabaseSession* s) {
    LinkList(s);
    if (!ReadKeyValues(s)) return 0;
    // A missing record is a failure here, unlike in UpdateRecordFromShape, which offers to insert
    // one.
    if (!SelectLinkedRecord(s) || !s->statement.FetchRow()) return 0;
    return CellsFromRecord(s, 0, s->linkCount) && WriteKeyMirrors(s) ? 1 : 0;
}

// Fills the first columns of an insert from the key texts, converted by column type. The key
// columns must therefore have been added before the link columns.
int SetKeyColumns(DatabaseSession* s, int keys) {
    OdbcStatement& st = s->statement;
    const std::string* values[] = {&s->primaryValue, &s->secondaryValue};
    for (int i = 0; i < keys && i < 2; ++i) {
        const SQLSMALLINT t = st.GetColumnSqlType(i);
        const char* text = values[i]->c_str();
        if (t == SQL_BIT) {
            SQLSMALLINT v = 0;
            // A key text that does not convert to a bit value stops the insert.
            if (!ValueToShort(&v, SQL_C_CHAR, text)) return 0;
            st.SetColumnValue(i, &v);
        } else if (IsTextType(t) || IsDateType(t) || (t <= SQL_BINARY && t >= SQL_LONGVARBINARY)) {
            st.SetColumnValue(i, text);
        } else if (t >= SQL_BIT && t <= SQL_VARCHAR && t != 0) {
            double v = 0;
            ValueToDouble(&v, SQL_C_CHAR, text);
            st.SetColumnValue(i, &v);
        }
    }
    return 1;
}

int UpdateRecordFromShape(DatabaseSession* s) {
    LinkList(s);
    if (!ReadKeyValues(s)) return 0;
    // The select decides the rest: a row found leads to an update, no row to the question whether
    // to insert one.
    if (!SelectLinkedRecord(s)) return 0;
    OdbcStatement& st = s->statement;
    const std::string caption = AddonString(s->module, kStrDatabaseMessage);
    if (st.FetchRow()) {
        if (!MirrorsMatchRecord(s, s->linkCount)) {
            const std::string question =
                FormatWithArgument(AddonString(s->module, kStrRecordChanged), s->shapeName);
            // On No the record wins and its values go into the cells. That has to happen here,
            // while the fetched row is still there, before BeginStatement starts another
            // statement.
            if (!AskYesNo(s->owner, caption, question)) return CellsFromRecord(s, 0, s->linkCount);
        }
        // The steps build on each other: conditions and columns first, then the preparation, then
        // the cell values for the prepared columns, and last the execution. The first failure
        // skips the rest.
        if (!st.BeginStatement(kStatementUpdate, s->oneKey ? 1 : 2) ||
            !st.SetKeyCondition(0, s->primaryField, s->primaryValue) ||
            (!s->oneKey && !st.SetKeyCondition(1, s->secondaryField, s->secondaryValue)) ||
            !AddLinkColumns(s, s->linkCount) || !st.PrepareUpdate() || !RecordFromCells(s, 0, s->linkCount) ||
            !st.ExecuteOnly())
            return 0;
        // Mirrors are written only after the record was stored, so they show what it now holds,
        // and the next run finds no false change.
        return WriteKeyMirrors(s) && WriteLinkMirrors(s, 0, s->linkCount);
    }
    const std::string question =
        s->oneKey ? FormatWithArgument(AddonString(s->module, kStrInsertOneKey), s->primaryValue)
                  : FormatAll(AddonString(s->module, kStrInsertTwoKeys), {s->primaryValue, s->secondaryValue});
    // Declining the insert counts as success, so the callers report no error.
    if (!AskYesNo(s->owner, caption, question)) return 1;
    const int keys = s->oneKey ? 1 : 2;
    // The key columns come first and the link columns after them, which is why the calls below and
    // WriteLinkMirrors start the links at column keys.
    if (!st.BeginStatement(kStatementInsert, 0) || !st.AddColumn(s->primaryField) ||
        (keys == 2 && !st.AddColumn(s->secondaryField)) || !AddLinkColumns(s, s->linkCount) || !st.PrepareInsert())
        return 0;
    if (!SetKeyColumns(s, keys) || !RecordFromCells(s, keys, s->linkCount) || !st.ExecutePrepared()) return 0;
    return WriteLinkMirrors(s, keys, s->linkCount);
}

void UpdateRecordAddon(DatabaseSession* s) {
    // This comes before ODBC is opened, so bad arguments need no cleanup.
    if (!ParseShapeArguments(s)) {
        s->report.SetMessage(kReportKind, kStrUpdateRecord, kStrCannotParseKey);
        return;
    }
    if (!OpenOdbc(s)) {
        s->report.SetMessage(kReportKind, kStrUpdateRecord, kStrNoOdbc);
        return;
    }
    if (!ConnectSessionDataSource(s)) {
        s->report.SetMessageWithArgument(kReportKind, kStrUpdateRecord, kStrCannotConnect, s->dataSource);
    } else if (!s->statement.TableExists(s->table)) {
        s->report.SetMessageWithArgument(kReportKind, kStrUpdateRecord, kStrNoTable, s->table);
    } else if (s->statement.SelectTable(s->table), LocateShape(s, s->docNumber, s->masterNumber, s->pageNumber, s->shapeName)) {
        std::string master, document, pageName;
        MasterClient& m = s->masterB;
        // A shape is held back as monitored only when its master, document and page names can all
        // be read and IsMonitored agrees. If one of them is not available, for instance for a
        // shape without a master, the update goes ahead.
        if (s->shapeA.Master(&m) && m.Name(&master, 31) && s->docA.FullName(&document, 255) &&
            s->page.Name(&pageName, 31) && IsMonitored(s, document, pageName, master)) {
            s->report.SetMessageWithArgument(kReportKind, kStrUpdateRecord, kStrMonitored, s->shapeName);
        } else if (!UpdateRecordFromShape(s)) {
            s->report.SetMessageWithArgument(kReportKind, kStrUpdateRecord, kStrCannotUpdate, s->shapeName);
        }
        m.Release();
    }
    // Reached on every path after a successful OpenOdbc, including the failures reported above.
    CloseOdbc(s);
}

void UpdatePageAddon(DatabaseSession* s) {
    if (!OpenOdbc(s)) {
        s->report.SetMessage(kReportKind, kStrUpdateRecord, kStrNoOdbc);
        return;
    }
    bool fromSelection = false;
    const int count = TargetShapes(s, &fromSelection);
    for (int j = 1; j <= count; ++j) {
        // Sets shapeA, on which the key reading and the update below work, so it has to come first
        // in each round.
        if (!TargetShape(s, fromSelection, j, &s->shapeA)) break;
        s->shapeA.Name(&s->shapeName, 31);
        bool unreadable = false;
        if (!ReadShapeKey(s, &unreadable)) {
            if (unreadable) continue;
            s->report.SetMessage(kReportKind, kStrUpdateRecord, kStrCannotParseKey);
            break;
        }
        // The question is put at the first shape or while there is no connection yet. The stored
        // answer keeps it from appearing twice for the same document and event.
        if (j == 1 || !s->statement.connected()) {
            if (!EventRunAllowed(s, "Database Update")) break;
        }
        if (!ConnectForShape(s, s->dataSource, kStrUpdateRecord)) break;
        // Selected anew for each shape, since shapes on one page may be linked to different tables
        // of the same source.
        s->statement.SelectTable(s->table);
        if (!UpdateRecordFromShape(s)) {
            s->report.SetMessageWithArgument(kReportKind, kStrUpdateRecord, kStrCannotUpdate, s->shapeName);
            // The first failure ends the run. Records of the shapes before it are already written
            // and stay so.
            break;
        }
    }
    CloseOdbc(s);
}

void RefreshLinkedShapes(DatabaseSession* s, HWND) {
    if (!OpenOdbc(s)) {
        s->report.SetMessage(kReportKind, kStrRefreshShape, kStrNoOdbc);
        return;
    }
    bool fromSelection = false, asked = false;
    const int count = TargetShapes(s, &fromSelection);
    for (int j = 1; j <= count; ++j) {
        if (!TargetShape(s, fromSelection, j, &s->shapeA)) {
            s->report.SetMessageWithArgument(kReportKind, kStrRefreshShape, kStrCannotRefresh, s->shapeName);
            break;
        }
        s->shapeA.Name(&s->shapeName, 31);
        bool unreadable = false;
        const bool parsed = ReadShapeKey(s, &unreadable);
        if (unreadable) continue;
        if (!parsed) {
            s->report.SetMessage(kReportKind, kStrRefreshShape, kStrCannotParseKey);
            break;
        }
        // Asked once, at the first shape with a usable key, because the question names that
        // shape's source and table. A page without linked shapes finishes without any question.
        if (!asked) {
            asked = true;
            if (!EventRunAllowed(s, "Database Refresh")) break;
        }
        if (!ConnectForShape(s, s->dataSource, kStrRefreshShape)) break;
        s->statement.SelectTable(s->table);
        // Covers a missing record, unreadable key cells and a cell that refuses its value alike.
        // The run stops there, and shapes refreshed earlier keep their new values.
        if (!RefreshShapeFromRecord(s)) {
            s->report.SetMessageWithArgument(kReportKind, kStrRefreshShape, kStrCannotRefresh, s->shapeName);
            break;
        }
    }
    CloseOdbc(s);
}
