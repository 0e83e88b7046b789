// The database actions of shapes and pages (rows of the Actions section
// whose formulas run the add-ons), the refresh on drop, and the
// document's event that refreshes on opening.
#include <strings.h>

#include <cstring>

#include "addons/dbwizard/database_session.h"

namespace {

// Resource ids of the menu texts. A menu text is also how a row is found again, since the searches
// below compare cell 0 with it; a changed text leaves rows already written under the old one
// unrecognized.
constexpr UINT kMenuSelect = 111, kMenuRefreshShape = 112, kMenuUpdateRecord = 113, kMenuRefreshPage = 114,
               kMenuUpdatePage = 115, kMenuStart = 119, kMenuStop = 120, kMenuDelete = 214;
// Ids of the formula texts, which go through ActionFormula before they are written to a cell.
constexpr UINT kFormulaSelect = 107, kFormulaRefreshShape = 108, kFormulaRefreshPage = 109,
               kFormulaUpdatePage = 110, kFormulaUpdateRecord = 116, kFormulaStart = 117, kFormulaStop = 118,
               kFormulaDelete = 122;
constexpr UINT kPromptSelect = 200, kPromptRefreshShape = 201, kPromptUpdateRecord = 202, kPromptRefreshPage = 203,
               kPromptUpdatePage = 204, kPromptStart = 210, kPromptStop = 211, kPromptDelete = 213;
constexpr UINT kStrDatabaseRefresh = 101;
constexpr SHORT kEventDocumentOpened = 2, kActionRunAddon = 1;

// The menu text (cell 0, unquoted) of row r of the Actions section.
bool RowMenu(DatabaseSession* s, SHORT row, std::string* menu) {
    // The session's cell wrapper is the scratch cell here: whatever it held is given back, and it
    // is empty on return. On failure the caller's menu text stays as it was.
    CellClient& cell = s->cell;
    std::string formula;
    const int ok = s->shapeA.CellsSRC(kDbSectionActions, row, 0, &cell) && cell.Formula(&formula, 256);
    cell.Release();
    if (ok) *menu = UnquoteFormulaText(formula);
    return ok;
}

// Deletes every row whose menu is the text, walking from the last row down.
int RemoveMenuRows(DatabaseSession* s, const std::string& text) {
    SHORT rows = 0;
    if (!s->shapeA.RowCount(kDbSectionActions, &rows)) return 0;
    int refused = 0;
    // Deleting a row moves the later ones up by one, so the walk down keeps the indexes still to
    // visit valid. With matches in rows 1 and 2, a walk up would delete row 1 and then step over
    // the other. With no rows it starts at -1 and ends at once.
    for (SHORT r = static_cast<SHORT>(rows - 1); r >= 0; --r) {
        std::string menu;
        if (!RowMenu(s, r, &menu)) continue;
        if (SameText(menu, text) && !s->shapeA.DeleteRow(kDbSectionActions, r)) ++refused;
    }
    return refused;
}

bool HasMenuRow(DatabaseSession* s, const std::string& text) {
    LONG exists = 0;
    if (!s->shapeA.SectionExists(kDbSectionActions, 0, &exists) || !exists) return false;
    SHORT rows = 0;
    if (!s->shapeA.RowCount(kDbSectionActions, &rows)) return false;
    for (SHORT r = 0; r < rows; ++r) {
        std::string menu;
        if (RowMenu(s, r, &menu) && SameText(menu, text)) return true;
    }
    return false;
}

// Deletes the document's refresh events (action 1, target "Database
// Refresh"), walking from the last down; the refused deletions.
int RemoveRefreshEvents(DatabaseSession* s, DocumentClient& document) {
    EventsClient& events = s->events;
    // A list that can't be had counts as one refusal, as does a failed Count below, so the
    // caller's sum shows that the events were not cleared.
    if (!document.EventList(&events)) return 1;
    SHORT count = 0;
    int refused = events.Count(&count) ? 0 : 1;
    const std::string target = AddonString(s->module, kStrDatabaseRefresh);
    // Events are numbered from 1, unlike the rows, and are also walked downwards so that a
    // deletion doesn't shift those still to come.
    for (SHORT i = count; i >= 1; --i) {
        EventClient& e = s->event;
        SHORT action = 0;
        std::string name;
        if (!events.Item(i, &e)) continue;
        // The order matters: Delete is reached only for an event that matched on both action and
        // target, and only its failure adds to the count.
        if (e.Action(&action) && action == kActionRunAddon && e.Target(&name, 255) && SameText(name, target) &&
            !e.Delete())
            ++refused;
        e.Release();
    }
    events.Release();
    return refused;
}

bool HasRefreshEvent(DatabaseSession* s, DocumentClient& document) {
    EventsClient& events = s->events;
    if (!document.EventList(&events)) return false;
    SHORT count = 0;
    events.Count(&count);
    const std::string target = AddonString(s->module, kStrDatabaseRefresh);
    bool found = false;
    // Stops at the first match; the wrapper is released on each turn, so no event is held when the
    // loop ends.
    for (SHORT i = 1; i <= count && !found; ++i) {
        EventClient& e = s->event;
        SHORT action = 0;
        std::string name;
        if (events.Item(i, &e) && e.Action(&action) && action == kActionRunAddon && e.Target(&name, 255))
            found = SameText(name, target);
        e.Release();
    }
    events.Release();
    return found;
}

// The session's page sheet as shape A (document, page and "ThePage").
bool FindPageSheet(DatabaseSession* s) {
    // Each step needs the object or name the one before it gave, and the chain stops at the first
    // failure with the earlier wrappers still filled. The session's document and pageName must be
    // set beforehand. On success shapeA no longer holds the shape it had.
    return s->app.Documents(&s->documents) && s->documents.Item(s->document.c_str(), &s->docA) &&
           s->docA.Index(&s->documentIndex) && s->docA.Pages(&s->pages) &&
           s->pages.Item(s->pageName.c_str(), &s->page) && s->page.Index(&s->pageIndex) &&
           s->page.Shapes(&s->shapes) && s->shapes.Item("ThePage", &s->shapeA);
}

}  // namespace

std::string ActionFormula(HMODULE module, UINT id) {
    std::string text = AddonString(module, id);
    // Each "%c" in the stored text stands for the list separator: with ';' the text F(1%c2)
    // becomes F(1;2).
    for (size_t at; (at = text.find("%c")) != std::string::npos;) text.replace(at, 2, 1, ListSeparator());
    return text;
}

// Writes one action row on shape A. A row that already has this menu text is rewritten, so a
// repeated call makes no second row.
int AddShapeAction(DatabaseSession* s, UINT formula, UINT prompt, UINT menu) {
    DeferredRecalc defer(s);
    ShapeClient& shape = s->shapeA;
    LONG exists = 0;
    if (!shape.SectionExists(kDbSectionActions, 0, &exists)) return 0;
    // AddSection answers an index, or -1 on failure, hence the test for a negative value and not
    // for 0.
    if (!exists && shape.AddSection(kDbSectionActions) < 0) return 0;
    const std::string text = AddonString(s->module, menu);
    SHORT rows = 0, row = -1;
    if (!shape.RowCount(kDbSectionActions, &rows)) return 0;
    for (SHORT r = 0; r < rows && row < 0; ++r) {
        std::string m;
        if (RowMenu(s, r, &m) && SameText(m, text)) row = r;
    }
    // Reached with row still -1 only when no menu matched; AddRow then puts the new row's index
    // there for the writes below.
    if (row < 0 && !shape.AddRow(kDbSectionActions, -2, kDbActionRowTag, &row)) return 0;
    CellClient& cell = s->cell;
    int refused = 0;
    // Column 3 takes the formula as it is, while the menu (0) and the prompt (1) are quoted
    // because they are text values. Column 0 is the one RowMenu reads back.
    const std::pair<SHORT, std::string> cells[] = {{3, ActionFormula(s->module, formula)},
                                                   {0, QuoteFormulaText(text)},
                                                   {1, QuoteFormulaText(AddonString(s->module, prompt))}};
    // A refused cell doesn't stop the others from being written; it only turns the answer into 0.
    for (const auto& [column, value] : cells)
        if (!shape.CellsSRC(kDbSectionActions, row, column, &cell) || !cell.FormulaForce(value.c_str())) ++refused;
    cell.Release();
    return refused ? 0 : 1;
}

int AddShapeDatabaseActions(DatabaseSession* s) {
    int refused = 0;
    // The drop event gets the same formula as the refresh-shape menu row, which is what
    // HasDatabaseAction looks for under kind 0.
    if (s->dropRefresh) {
        CellClient& cell = s->cell;
        if (!s->shapeA.Cells("EventDrop", &cell) ||
            !cell.FormulaForce(ActionFormula(s->module, kFormulaRefreshShape).c_str()))
            ++refused;
        cell.Release();
    }
    struct Choice {
        bool chosen;
        UINT formula, prompt, menu;
    } choices[] = {{s->selectRecord, kFormulaSelect, kPromptSelect, kMenuSelect},
                   {s->refreshShape, kFormulaRefreshShape, kPromptRefreshShape, kMenuRefreshShape},
                   {s->updateRecord, kFormulaUpdateRecord, kPromptUpdateRecord, kMenuUpdateRecord},
                   {s->deleteShape, kFormulaDelete, kPromptDelete, kMenuDelete}};
    // Choices that are off are skipped, not removed: rows from an earlier call stay until
    // RemoveDatabaseActions takes them away.
    for (const Choice& c : choices)
        if (c.chosen && !AddShapeAction(s, c.formula, c.prompt, c.menu)) ++refused;
    return refused ? 0 : 1;
}

int AddPageDatabaseActions(DatabaseSession* s) {
    if (!FindPageSheet(s)) return 0;
    // The old actions and events go first, since the removal matches by the same texts and would
    // also take the rows added below. From here on shape A is the page sheet, so the shape helpers
    // act on the page.
    int refused = RemoveDatabaseActions(s) ? 0 : 1;
    refused += RemoveRefreshEvents(s, s->docA);
    if (s->refreshOnOpen) {
        EventsClient& events = s->events;
        if (!s->docA.EventList(&events) ||
            !events.Add(kEventDocumentOpened, kActionRunAddon, AddonString(s->module, kStrDatabaseRefresh).c_str(),
                        "/LAUNCH", nullptr))
            ++refused;
        events.Release();
    }
    if (s->continuous) {
        // The two menu rows and the link row belong together: kind 8 of HasDatabaseAction needs
        // all three.
        if (!AddShapeAction(s, kFormulaStart, kPromptStart, kMenuStart)) ++refused;
        if (!AddShapeAction(s, kFormulaStop, kPromptStop, kMenuStop)) ++refused;
        if (!WriteLinkCellRow(s, kLinkContinuous, 0)) ++refused;
    }
    if (s->refreshPageAction && !AddShapeAction(s, kFormulaRefreshPage, kPromptRefreshPage, kMenuRefreshPage))
        ++refused;
    if (s->updatePageAction && !AddShapeAction(s, kFormulaUpdatePage, kPromptUpdatePage, kMenuUpdatePage)) ++refused;
    return refused ? 0 : 1;
}

// Kinds: 0 refresh on drop, 1 refresh shape, 2 update record, 3 select record, 4 delete shape, 6
// refresh page, 7 update page, 8 continuous refresh. Kind 5 and those outside the range answer 0.
int HasDatabaseAction(DatabaseSession* s, int kind) {
    static const UINT kMenus[9] = {0, kMenuRefreshShape, kMenuUpdateRecord, kMenuSelect, kMenuDelete, 0,
                                   kMenuRefreshPage, kMenuUpdatePage, 0};
    if (kind == 0) {
        // The drop formula runs the refresh-shape add-on when its first
        // quoted part, the add-on's name, is the one of ours.
        CellClient& cell = s->cell;
        std::string formula;
        const int ok = s->shapeA.Cells("EventDrop", &cell) && cell.Formula(&formula, 256);
        cell.Release();
        if (!ok) return 0;
        // In X("Abc") the parenthesis is at 1 and the closing quote at 6, so the name is the 3
        // characters from 3, Abc. A formula without a quote right after the parenthesis, or with
        // an empty name, isn't taken as ours.
        const size_t open = formula.find('(');
        if (open == std::string::npos || open + 1 >= formula.size() || formula[open + 1] != '"') return 0;
        const size_t close = formula.find('"', open + 2);
        if (close == std::string::npos) return 0;
        const std::string name = formula.substr(open + 2, close - open - 2);
        // The name is looked for with its quotes, so that one which is merely part of a longer
        // name doesn't match.
        return !name.empty() && ActionFormula(s->module, kFormulaRefreshShape).find("\"" + name + "\"") !=
                                    std::string::npos;
    }
    if (kind == 8) {
        LONG exists = 0;
        return HasMenuRow(s, AddonString(s->module, kMenuStart)) && HasMenuRow(s, AddonString(s->module, kMenuStop)) &&
               s->shapeA.CellExists(("User." + LinkRowName(kLinkContinuous, 0) + ".Value").c_str(), 0, &exists) &&
               exists;
    }
    // The range is checked before the table is indexed; a zero entry means the kind has no single
    // menu.
    if (kind < 1 || kind > 7 || !kMenus[kind]) return 0;
    return HasMenuRow(s, AddonString(s->module, kMenus[kind])) ? 1 : 0;
}

int ReadPageDatabaseActions(DatabaseSession* s) {
    // This also makes the page sheet shape A, which the HasDatabaseAction calls below rely on.
    if (!FindPageSheet(s)) return 0;
    s->refreshOnOpen = HasRefreshEvent(s, s->docA);
    s->continuous = HasDatabaseAction(s, 8);
    s->refreshPageAction = HasDatabaseAction(s, 6);
    s->updatePageAction = HasDatabaseAction(s, 7);
    return 1;
}

int ReadShapeDatabaseLinks(DatabaseSession* s) {
    s->oneKey = true;
    std::string key;
    // Without a key the shape counts as unlinked: the answer is 0 and, apart from oneKey, the
    // session's link fields and choices are not set here.
    if (!GetLinkCell(s, kLinkKey, 0, &key)) return 0;
    SplitLinkKey(key, &s->dataSource, &s->table, &s->primaryField, &s->secondaryField);
    // The names cross over: the "Link" cells fill primaryCell and secondaryCell, the "Cell" ones
    // the key values.
    GetLinkCell(s, kLinkPrimaryLink, 0, &s->primaryCell);
    GetLinkCell(s, kLinkPrimaryCell, 0, &s->primaryValue);
    GetLinkCell(s, kLinkSecondaryLink, 0, &s->secondaryCell);
    // A secondary value that can be read is what marks a link as having two keys.
    if (GetLinkCell(s, kLinkSecondaryCell, 0, &s->secondaryValue)) s->oneKey = false;
    s->dropRefresh = HasDatabaseAction(s, 0);
    s->selectRecord = HasDatabaseAction(s, 3);
    s->refreshShape = HasDatabaseAction(s, 1);
    s->updateRecord = HasDatabaseAction(s, 2);
    s->deleteShape = HasDatabaseAction(s, 4);
    return 1;
}

int RemoveDatabaseActions(DatabaseSession* s) {
    DeferredRecalc defer(s);
    int refused = 0;
    // The drop cell is cleared only when its formula is recognized as ours, so another drop action
    // on the shape is kept.
    if (HasDatabaseAction(s, 0)) {
        CellClient& cell = s->cell;
        if (!s->shapeA.Cells("EventDrop", &cell) || !cell.FormulaForce("")) ++refused;
        cell.Release();
    }
    LONG exists = 0;
    if (s->shapeA.SectionExists(kDbSectionActions, 1, &exists) && exists)
        for (UINT menu : {kMenuRefreshShape, kMenuSelect, kMenuUpdateRecord, kMenuDelete, kMenuRefreshPage,
                          kMenuUpdatePage, kMenuStart, kMenuStop})
            refused += RemoveMenuRows(s, AddonString(s->module, menu));
    const std::string continuous = "User." + LinkRowName(kLinkContinuous, 0);
    // The continuous row is found by its cell name, and its present index is asked for just before
    // the deletion, as other rows may stand before it in the User section.
    if (s->shapeA.CellExists((continuous + ".Value").c_str(), 1, &exists) && exists) {
        CellClient& cell = s->cell;
        SHORT row = 0;
        if (!s->shapeA.Cells(continuous.c_str(), &cell) || !cell.Row(&row) ||
            !s->shapeA.DeleteRow(kDbSectionUser, row))
            ++refused;
        cell.Release();
    }
    // Runs after the row deletions, because only a section left with no rows is deleted; one that
    // still has other rows stays.
    for (SHORT section : {kDbSectionActions, kDbSectionUser}) {
        SHORT rows = 0;
        if (s->shapeA.SectionExists(section, 1, &exists) && exists && s->shapeA.RowCount(section, &rows) && rows == 0 &&
            !s->shapeA.DeleteSection(section))
            ++refused;
    }
    return refused ? 0 : 1;
}
