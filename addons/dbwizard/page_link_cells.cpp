// A linked page's own record of where its shapes come from: six User cells
// of the page sheet and the document event that starts the monitor.
#include "addons/dbwizard/page_link_cells.h"

namespace {

constexpr UINT kStrWizardName = 100, kStrUserPrefix = 34012;
constexpr SHORT kEventDocumentOpened = 2, kActionRunAddon = 1;

// The order is used as an index into kRowNames, kRowPrompts and the text pointers of
// ReadPageLinkCells. The four text rows must stay before kRowAutoFormat, because the reader takes
// each later row as a number.
enum PageRow { kRowDatabase, kRowTable, kRowStencil, kRowMaster, kRowAutoFormat, kRowAutoScale, kPageRows };
constexpr UINT kRowNames[kPageRows] = {34015, 34016, 34017, 34018, 34019, 34021};
constexpr UINT kRowPrompts[kPageRows] = {3111, 3112, 3113, 3114, 3115, 3116};

// Gives the cell's full name, prefix and row name together. AddNamedRow is given the row name
// alone.
std::string RowCell(DatabaseSession* s, int row) {
    return AddonString(s->module, kStrUserPrefix) + AddonString(s->module, kRowNames[row]);
}

// The text a row holds, or for the two flags their value.
std::string RowText(const DatabaseSession* s, int row) {
    // The two flag rows fall to the default: WritePageLinkCells writes them as numbers and does
    // not ask for their text.
    switch (row) {
        case kRowDatabase: return s->dataSource;
        case kRowTable: return s->table;
        case kRowStencil: return s->stencil;
        case kRowMaster: return s->shapeName;
        default: return "";
    }
}

// Both the action and the target must match, which keeps add-on events with other targets out. An
// event whose action or target can't be read counts as not the wizard's.
bool IsWizardEvent(DatabaseSession* s, EventClient& event) {
    SHORT action = 0;
    std::string target;
    return event.Action(&action) && action == kActionRunAddon && event.Target(&target, 255) &&
           SameText(target, AddonString(s->module, kStrWizardName));
}

// The page sheet of the named page of the document into shape A.
bool TakePageSheet(DatabaseSession* s, DocumentClient& document, const std::string& pageName) {
    // Stops at the first failure, but the session members set before it stay changed. On success
    // page, pageIndex and shapeA all belong to the named page.
    return document.Pages(&s->pages) && s->pages.Item(pageName.c_str(), &s->page) && s->page.Index(&s->pageIndex) &&
           s->page.Shapes(&s->shapes) && s->shapes.Item("ThePage", &s->shapeA);
}

}  // namespace

int WritePageLinkCells(DatabaseSession* s) {
    DeferredRecalc defer(s);
    if (!s->app.Documents(&s->documents) || !s->documents.Item(s->document.c_str(), &s->docA) ||
        !s->docA.Index(&s->documentIndex) || !TakePageSheet(s, s->docA, s->pageName))
        return 0;
    int failed = 0;
    ShapeClient& sheet = s->shapeA;
    LONG exists = 0;
    // The rows can only be added to a section that exists, so a page without User cells gets the
    // section first.
    if (!sheet.SectionExists(kDbSectionUser, 1, &exists)) ++failed;
    else if (!exists && sheet.AddSection(kDbSectionUser) < 0) ++failed;
    for (int row = 0; row < kPageRows; ++row) {
        const std::string cellName = RowCell(s, row);
        const std::string rowName = AddonString(s->module, kRowNames[row]);
        if (!sheet.CellExists((cellName + ".Value").c_str(), 1, &exists)) {
            ++failed;
        } else if (!exists) {
            SHORT made = 0;
            if (!sheet.AddNamedRow(kDbSectionUser, rowName.c_str(), kDbUserRowTag, &made)) {
                ++failed;
            } else {
                const std::string prompt = QuoteFormulaText(AddonString(s->module, kRowPrompts[row]));
                const bool written = sheet.CellsSRC(kDbSectionUser, made, 1, &s->cell) &&
                                     s->cell.FormulaForce(prompt.c_str());
                if (!written && row == kRowTable) ++failed;
            }
        }
        // If row 1 fails, row 0 has its value already, while rows 2 to 5 are still created but
        // stay without one.
        if (failed) continue;  // after a failure only rows and prompts are written
        if (!sheet.Cells(cellName.c_str(), &s->cell)) {
            ++failed;
            continue;
        }
        bool ok;
        // The flags go in as the numbers 1 and 0. Texts are quoted because they are set as
        // formulas: a bare table name such as Orders would be read as an expression, not as text.
        if (row == kRowAutoFormat || row == kRowAutoScale)
            ok = s->cell.ResultForce(kUnitsNumber, (row == kRowAutoFormat ? s->distribute : s->autoScale) ? 1.0 : 0.0);
        else
            ok = s->cell.FormulaForce(QuoteFormulaText(RowText(s, row)).c_str());
        if (!ok) ++failed;
    }
    s->cell.Release();

    // At most one monitor start event: the earlier ones go first.
    if (!s->docA.EventList(&s->events)) return 0;
    SHORT count = 0;
    // Deleting an event renumbers those behind it, so the search starts over after each one. With
    // the wizard's events at 2 and 4, the first pass deletes 2, the second finds the other at 3,
    // and the third finds none and ends. A failed delete does not set again, so it can't keep the
    // loop running.
    for (bool again = true; again;) {
        again = false;
        if (!s->events.Count(&count)) {
            ++failed;
            break;
        }
        for (SHORT i = 1; i <= count; ++i) {
            if (!s->events.Item(i, &s->event)) continue;
            if (IsWizardEvent(s, s->event)) {
                if (!s->event.Delete()) {
                    ++failed;
                    continue;
                }
                again = true;
                break;
            }
        }
    }
    // Added only after the old ones are gone. The page name travels in the arguments, as in
    // "/LAUNCH Page-1"; with launchMonitor off the drawing is left with no new start event.
    if (s->launchMonitor &&
        !s->events.Add(kEventDocumentOpened, kActionRunAddon, AddonString(s->module, kStrWizardName).c_str(),
                       ("/LAUNCH " + s->pageName).c_str(), &s->event))
        ++failed;
    s->event.Release();
    s->events.Release();
    return failed ? 0 : 1;
}

int ReadPageLinkCells(DatabaseSession* s, const std::string& pageName) {
    // Set even if the read fails later: a named page is by definition an existing one in an
    // existing drawing.
    s->newDrawing = s->newPage = false;
    DocumentClient* document = &s->docB;
    // docB is tried first and docA only if the page isn't found there. The pointer remembers which
    // one matched, so that the events below come from the same document.
    if (!TakePageSheet(s, s->docB, pageName)) {
        document = &s->docA;
        if (!TakePageSheet(s, s->docA, pageName)) return 0;
    }
    int failed = 0;
    std::string* texts[] = {&s->dataSource, &s->table, &s->stencil, &s->shapeName};
    for (int row = 0; row < kPageRows; ++row) {
        // A cell that is not there leaves its session value as it was and makes the result 0, but
        // the other rows are still read.
        if (!s->shapeA.Cells(RowCell(s, row).c_str(), &s->cell)) {
            ++failed;
            continue;
        }
        if (row < kRowAutoFormat) {
            std::string formula;
            if (s->cell.Formula(&formula, 255)) *texts[row] = UnquoteFormulaText(formula);
            else ++failed;
        } else {
            double value = 0;
            if (s->cell.Result(kUnitsNumber, &value)) (row == kRowAutoFormat ? s->distribute : s->autoScale) = value != 0;
            else ++failed;
        }
    }
    s->cell.Release();
    // The statement has to follow the table name just read, or it would still be built on the
    // former table.
    s->statement.SelectTable(s->table);

    // Whether the document starts the monitor when it opens. Its other
    // events are the user's and stay as they are.
    s->launchMonitor = false;
    SHORT count = 0;
    if (!document->EventList(&s->events) || !s->events.Count(&count)) {
        ++failed;
    } else {
        for (SHORT i = 1; i <= count; ++i)
            if (s->events.Item(i, &s->event) && IsWizardEvent(s, s->event)) s->launchMonitor = true;
    }
    s->event.Release();
    s->events.Release();
    return failed ? 0 : 1;
}
