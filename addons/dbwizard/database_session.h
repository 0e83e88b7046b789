// The record every run of a database add-on works in: its Automation
// objects, its ODBC objects and error report, the texts the wizard
// collects, the shape's link list, and the wizard's page state; the 20
// slots that hold the sessions; and the operations on a session's links,
// actions and records.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addons/dbwizard/automation_client.h"
#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/odbc_statement.h"

constexpr int kSessionSlots = 20;
constexpr int kMaxLinks = 200;
constexpr SHORT kDbSectionActions = 240, kDbSectionUser = 242, kDbSectionProp = 243;
constexpr SHORT kUnitsNumber = 32;
// The row tags of those sections' rows, as the program's rows are typed.
constexpr SHORT kDbActionRowTag = 169, kDbUserRowTag = 180, kDbPropRowTag = 182;

struct DatabaseSession {
    DatabaseSession() = default;
    ~DatabaseSession() { ReleaseObjects(); }
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;
    void ReleaseObjects();

    HMODULE module = 0;
    HMODULE programInstance = 0;
    HWND owner = 0;
    WORD pageState = 0;
    bool newerHost = false, eventHelper = false;
    std::string dataSource, table, primaryField, secondaryField, primaryValue, secondaryValue, primaryCell,
        secondaryCell, document, shapeName, pageName, templatePath, stencil;
    SHORT pageIndex = 0, documentIndex = 0;
    std::string arguments;
    bool masterFlag = true, oneKey = true;
    bool launchMonitor = true, refreshOnOpen = false, continuous = false, refreshPageAction = false,
         updatePageAction = false;
    bool dropRefresh = false, selectRecord = false, deleteShape = false, refreshShape = false, updateRecord = false;
    int drawingTask = 0, removalKind = 0;
    bool newDrawing = true, newPage = true, distribute = true, autoScale = true, shapeTask = true;
    int shapeKind = 0;
    bool openCopy = true;
    SHORT docNumber = 0, pageNumber = 0, masterNumber = 0;

    ApplicationClient app;
    WindowClient window;
    WindowsClient windows;
    DocumentsClient documents;
    DocumentClient docA, docB;
    PagesClient pages;
    PageClient page;
    ShapesClient shapes;
    ShapeClient shapeA, shapeB;
    MastersClient masters;
    MasterClient masterA, masterB;
    CellClient cell;
    SelectionClient selection;
    EventsClient events;
    EventClient event;
    EventHelperClient helper;
    CellClient linkCells[2 * kMaxLinks];  // value and mirror of each link

    OdbcDataSources sources;
    OdbcStatement statement;
    ErrorReport report;

    // The shape's links: cell and field, and the property type of each
    // link's cell (-1 for a cell that is no custom property).
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<SHORT> propertyTypes;
    int linkCount = 0;
};

struct SessionSlot {
    HWND frame = 0, monitor = 0;
    HMODULE programInstance = 0, module = 0;
    DatabaseSession* session = nullptr;
    bool monitoring = false;
    SHORT documentIndex = 0, pageIndex = 0;
};
SessionSlot* SessionSlots();

// Making and ending sessions.
int MakeSession(SessionSlot* slot, HMODULE module);
void EndSession(SessionSlot* slot);

// --- link cells ------------------------------------------------------------------
enum LinkCellKind {
    kLinkKey = 0, kLinkPrimaryLink = 1, kLinkPrimaryMirror = 2, kLinkSecondaryLink = 3, kLinkSecondaryMirror = 4,
    kLinkPrimaryCell = 5, kLinkSecondaryCell = 6, kLinkField = 7, kLinkMirror = 8, kLinkContinuous = 9
};
void LoadLinkCellNames(HMODULE module);
char ListSeparator();
// The row name of a kind (n for the numbered rows).
std::string LinkRowName(int kind, int n);
int WriteLinkCellRow(DatabaseSession* s, int kind, int n);
int SetLinkCell(DatabaseSession* s, int kind, int n, const std::string& text);
int GetLinkCell(DatabaseSession* s, int kind, int n, std::string* out);
int WriteCellByType(DatabaseSession* s, const std::string& cellName, int cType, const void* value);
int ReadCellByType(DatabaseSession* s, const std::string& cellName, int cType, void* out);
std::string JoinLinkKey(const std::string& source, const std::string& table, const std::string& primary,
                        const std::string& secondary);
void SplitLinkKey(const std::string& text, std::string* source, std::string* table, std::string* primary,
                  std::string* secondary);
int SplitLink(const std::string& text, std::string* cell, std::string* field);
std::string QuoteFormulaText(const std::string& text);
std::string UnquoteFormulaText(const std::string& text);
// A database value as a cell formula: a plain number (with a unit name or
// not) as it stands, any other text as a string literal.
std::string ValueFormula(const std::string& value);
int FieldValueToCell(DatabaseSession* s, SQLSMALLINT sqlType, const void* value, SQLSMALLINT cType, int mode,
                     std::string* out);
std::string PropertyNameForField(const std::string& field);
// The name of a cell of shape A as the program reports it: local or universal.
int CellLocalName(DatabaseSession* s, const std::string& cell, std::string* out);
int CellUniversalName(DatabaseSession* s, const std::string& cell, std::string* out);
int LinkList(DatabaseSession* s);

// --- actions and events ----------------------------------------------------------------
int AddShapeAction(DatabaseSession* s, UINT formula, UINT prompt, UINT menu);
int AddShapeDatabaseActions(DatabaseSession* s);
int AddPageDatabaseActions(DatabaseSession* s);
int ReadPageDatabaseActions(DatabaseSession* s);
int ReadShapeDatabaseLinks(DatabaseSession* s);
int HasDatabaseAction(DatabaseSession* s, int kind);
int RemoveDatabaseActions(DatabaseSession* s);
// The action formula of a string with the list separator put in.
std::string ActionFormula(HMODULE module, UINT id);

// --- writing and removing links -----------------------------------------------------------
int WriteLinkRows(DatabaseSession* s, int count);
int WriteLinkKey(DatabaseSession* s);
int WriteLink(DatabaseSession* s, int n, const std::string& text);
int MakeFieldProperty(DatabaseSession* s, const std::string& cell, const std::string& field);
int WriteKeyMirrors(DatabaseSession* s);
int WriteLinkMirrors(DatabaseSession* s, int firstColumn, int count);
int RemoveLinks(DatabaseSession* s, bool all);
int RemoveShapeLinks(DatabaseSession* s);
int RemoveMasterLinks(DatabaseSession* s);
int RemoveDrawingLinks(DatabaseSession* s);

// --- records ---------------------------------------------------------------------------------
int ParseShapeArguments(DatabaseSession* s);
int KeyCount(DatabaseSession* s);
int OpenOdbc(DatabaseSession* s);
void CloseOdbc(DatabaseSession* s);
int ConnectByName(DatabaseSession* s, const std::string& source);
int ConnectSessionDataSource(DatabaseSession* s);
int ConnectWithDialog(DatabaseSession* s);
int LocateShape(DatabaseSession* s, SHORT document, SHORT master, SHORT page, const std::string& shape);
// The shapes a page command works on: the selection's, else the active
// page's (from selection set); the count, 0 for another kind of window.
int TargetShapes(DatabaseSession* s, bool* fromSelection);
int TargetShape(DatabaseSession* s, bool fromSelection, int index, ShapeClient* out);
int KeyRecordExists(DatabaseSession* s, const std::string& primary, const std::string& secondary);
int KeyFieldsUnique(DatabaseSession* s, const std::string& first, const std::string& second);
int AddLinkColumns(DatabaseSession* s, int count);
int CellsFromRecord(DatabaseSession* s, int firstColumn, int count);
int RecordFromCells(DatabaseSession* s, int firstColumn, int count);
int MirrorsMatchRecord(DatabaseSession* s, int count);
int RefreshShapeFromRecord(DatabaseSession* s);
// The key values from the key cells; a bad key cell is shown (2115, 2116).
bool ReadKeyValues(DatabaseSession* s);
// Shown (2112) for a key field the table lacks; always false.
bool ShowMissingKeyField(DatabaseSession* s, const std::string& field);
// The insert's key columns from the session's key value texts, by type.
int SetKeyColumns(DatabaseSession* s, int keys);
// The fetched or bound value of a column as cell text ("" for no value).
std::string ColumnText(DatabaseSession* s, int column);
// The cell of link k (its value cell for a custom property).
std::string LinkedCellName(const DatabaseSession* s, size_t k);
// Writes a value text into the cell when its formula differs: as a value,
// else quoted, else cut to 253 characters.
bool WriteValueText(CellClient& cell, const std::string& text, SQLSMALLINT sqlType);
bool SameText(const std::string& a, const std::string& b);
int UpdateRecordFromShape(DatabaseSession* s);
void UpdateRecordAddon(DatabaseSession* s);
void UpdatePageAddon(DatabaseSession* s);
void RefreshLinkedShapes(DatabaseSession* s, HWND owner);
// Whether a running Drawing Monitor keeps this document page in step with
// the session's data source and table, for the same master of records.
bool IsMonitored(DatabaseSession* s, const std::string& document, const std::string& page, const std::string& master);

// Database work runs under the add-on's cursor with the mouse captured by the frame.
class DatabaseCursor {
public:
    DatabaseCursor(HMODULE module, HWND frame);
    ~DatabaseCursor();
    DatabaseCursor(const DatabaseCursor&) = delete;
    DatabaseCursor& operator=(const DatabaseCursor&) = delete;

private:
    HCURSOR before_;
};

// Deferred recalculation around a batch of cell writes with a newer host.
class DeferredRecalc {
public:
    explicit DeferredRecalc(DatabaseSession* s) : s_(s->newerHost ? s : nullptr) {
        if (s_) s_->app.DeferRecalc(1);
    }
    ~DeferredRecalc() {
        if (s_) s_->app.DeferRecalc(0);
    }

private:
    DatabaseSession* s_;
};
