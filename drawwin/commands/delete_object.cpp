/*
 * Deletes the top-level shapes of the selection as one undoable action, restores them on undo and
 * tells Automation clients what goes. DeleteObjectCommand picks the work by action phase; do and
 * redo share DeleteSelectedShapes. That walks the selection, collects a name for each shape before
 * it is deleted, and on failure rolls back to the undo mark taken at the start. The event services
 * are an optional table, so every use of it tests for null first.
 */
#include "drawwin/commands/delete_object.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "document/documents/object_guid.h"
#include "model/commands/selection_commands.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "platform/com/guid.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/windows/program_windows.h"

namespace {

const ShapeDeleteEventServices* g_events = nullptr;
PLEXA_SERVICE_TABLE(ShapeDeleteEventServices, g_events);

constexpr char kPrefix[] = "/shapes=";
constexpr size_t kBlockStep = 1024, kBlockMost = 8192, kRoomForEntry = 42;

// The shape's unique id as a braced GUID string, else its name.
std::string EntryOf(BlockRef* store, WORD sheet) {
    std::string entry;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    BYTE id[16];
    // Reading the id may fail without harm to the deletion: the trace is cleared below and the
    // name is used instead. A braced GUID has 38 characters, so text[40] holds it with its
    // terminator.
    if (SeekSheet(&c, sheet) == 0 && c.sheetRef && GetObjectGuid(c.sheetRef, false, id) == 0) {
        GUID g;
        std::memcpy(&g, id, sizeof g);
        char text[40] = {};
        if (GuidToStringA(g, text, sizeof text) > 0) entry = text;
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    if (entry.empty()) {
        char name[256] = {};
        if (FormatSheetName(store, sheet, name, sizeof name, false, 1) != 0) ClearErrorTrace();
        entry = name;
    }
    return entry;
}

// Deletion and undo share this test, so both consider the same kinds of item.
bool IsShapeItem(const SelectionTopItem& item) {
    return item.sheetType == kSheetShape || item.sheetType == kSheetGroup || item.sheetType == kSheetForeign ||
           item.sheetType == kSheetGuide;
}

}  // namespace

void RegisterShapeDeleteEventServices(const ShapeDeleteEventServices* services) { g_events = services; }

DeletedShapesText::DeletedShapesText() : text_(kPrefix), capacity_(kBlockStep) {}

void DeletedShapesText::Add(const std::string& entry) {
    if (many_) return;
    // Grows before the block is full: at 1024 the step to 2048 comes once 982 characters are used,
    // as 1024 - 982 = 42. At 8192 the same shortage, from 8150 characters on, turns the text into
    // "many".
    if (capacity_ - text_.size() <= kRoomForEntry) {
        if (capacity_ < kBlockMost) {
            capacity_ += kBlockStep;
        } else {
            many_ = true;
        }
    }
    // sizeof counts the terminator, so the prefix is 9 - 1 = 8 characters; only a text longer than
    // that already holds an entry and needs a ";".
    const size_t separator = text_.size() > sizeof kPrefix - 1 ? 1 : 0;
    // The extra 1 is room for the terminator. A GUID entry needs 1 + 38 + 1 = 40 and fits after
    // the check above; a long name may not.
    if (!many_ && text_.size() + separator + entry.size() + 1 > capacity_) many_ = true;
    if (many_) {
        text_ = std::string(kPrefix) + "many";
        return;
    }
    if (separator) text_ += ';';
    text_ += entry;
}

ErrorCode DeleteSelectedShapes(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* header = SelectionHeaderOf(selection);
    if (!header || !header->topItems) return 0;
    BlockRef* store = SelectionStore(selection);
    const bool automation = context->source == kSourceAutomation;
    const bool listened = g_events && g_events->HasEventListeners &&
                          g_events->HasEventListeners(context->document, kEventShapesDeleted);
    DeletedShapesText text;
    if (!automation) FireProgramWindowEvent(context->commandWindow, kEventWindowDeleting);
    if (g_events && g_events->FireSelectionEvent) g_events->FireSelectionEvent(selection, kEventSelectionDeleting, nullptr);

    UndoLog* log = context->undoUnit;
    // Both rollbacks below return to this mark, so earlier entries of the undo unit stay.
    const int mark = GetUndoMark(log);
    const ShapeEditingServices* editing = ShapeEditing();
    ErrorCode e = 0;
    bool skipped = false;
    int deleted = 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false)) {
        if (!IsShapeItem(item) || (item.flags & kItemOpenedGroup)) continue;
        if ((item.lockBits & kLockDelete) || IsShapeLocked(store, item.sheet, kLockDelete)) {
            skipped = true;
            continue;
        }
        if (editing && editing->CloseOleObjectsUnder) editing->CloseOleObjectsUnder(store, item.sheet);
        if (editing && editing->CloseWindowsShowing) editing->CloseWindowsShowing(store, item.sheet);
        // The entry is read from the sheet, so it must be taken before DeleteShape.
        if (listened) text.Add(EntryOf(store, item.sheet));
        if ((e = DeleteShape(store, item.sheet, log)) != 0) break;
        ++deleted;
    }
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    // With three shapes selected and one locked, a user loses two and sees the warning, while
    // Automation gets an error and all three back. A redo passes over locked shapes silently.
    if (skipped && context->phase == kPhaseDo) {
        if (automation) {
            RollBackSelectionAction(context, mark);
            return ReportError(kErrShapesProtected, nullptr, static_cast<SHORT>(__LINE__));
        }
        PostLockedShapesWarning();
    }
    if (!deleted) {
        context->resultFlags |= kResultNothingDone;
    } else if (listened && g_events->FireSelectionEvent) {
        g_events->FireSelectionEvent(selection, kEventShapesDeleted, text.Text().c_str());
    }
    return 0;
}

// The sheets are restored first, so that the creation notices name sheets that exist again; the
// notices run in reverse selection order.
ErrorCode UndoDeleteSelectedShapes(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    RollBackSelectionAction(context, 0);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    const std::vector<SelectionTopItem> items = SelectionTopItems(selection, false);
    for (auto i = items.rbegin(); i != items.rend(); ++i)
        if (IsShapeItem(*i) && !(i->flags & kItemOpenedGroup) && !(i->lockBits & kLockDelete))
            NotifyChange(kChangeSheetCreated, store, i->sheetType, i->sheet, 0);
    return 0;
}

WORD DeleteObjectCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return DeleteSelectedShapes(context);
    case kPhaseUndo: return UndoDeleteSelectedShapes(context);
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        // Locks are not looked at here, so an enabled command may still delete nothing and report
        // kResultNothingDone.
        SetCommandEnabled(parameter, h && (h->topShapes || h->topGuides || h->topForeign || h->topPlainGroups));
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, 0, 0); return 0;
    default: return 0;
    }
}
