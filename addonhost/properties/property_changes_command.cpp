// Command 1313, which writes a change list of custom property cells to the
// selected shapes through the cell command 1470, and the Custom Properties
// dialog's rows gathered from the selection and turned back into changes.
#include <cstring>
#include <memory>

#include "addonhost/properties/custom_property_records.h"
#include "core/base/errors.h"
#include "dialogs/files/custom_properties_dialog.h"
#include "model/commands/cell_row_commands.h"
#include "model/commands/selection_commands.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

// CollectItems fills the dialog's rows and keeps the matching records in g_shown; StoreItems takes
// those records back, applies the edited rows and packs the changes into a block. The block hangs
// under the action's result record, and only its index travels in the command's parameter.
// ApplyPropertyChanges later finds the block by that index on do and redo, and frees its strings
// in the release phases. A gathering must therefore precede each return from the dialog.
constexpr SHORT kLine = 17600;

// The id is a plain index into the children, so range and type are both checked; a block of
// another type gives null just like 0xFFFF does.
ActionBlock* ScratchChangeList(ActionContext* context, WORD id) {
    if (!context || !context->resultRecord || id == 0xFFFF) return nullptr;
    auto& children = context->resultRecord->children;
    if (id >= children.size() || !children[id] || children[id]->type != kCellChangeListType) return nullptr;
    return children[id].get();
}

// The rows the dialog shows, kept from its gathering to its return.
std::unique_ptr<CustomPropertyList> g_shown;

CustomPropertyRow RowOf(const CustomPropertyRecord& r) {
    CustomPropertyRow row;
    row.name = r.name;
    row.label = r.label.value_or("");
    row.prompt = r.prompt.value_or("");
    row.type = r.type;
    // Strings and numbers travel as text and return early; items and index are left for booleans
    // and lists.
    if (r.type == kPropString || r.type == kPropNumber) {
        row.value = GetPropertyValueText(r).value_or("");
        return row;
    }
    for (WORD i = 0; i < r.itemCount; ++i) {
        std::string item;
        // A failed item still adds an empty string, so that positions in row.items keep matching
        // the record's item numbers.
        if (GetPropertyListItem(r, i, &item) != 0) ClearErrorTrace();
        row.items.push_back(item);
    }
    row.index = r.selected == kNoListItem ? -1 : r.selected;
    return row;
}

// Both the menu's item (1479) and 1312 show the visible rows of the selection.
ErrorCode CollectItems(ActionContext* context, void*, int, CustomPropertiesRecord* out) {
    g_shown = std::make_unique<CustomPropertyList>();
    if (ErrorCode e = GatherSelectionProperties(ActionSelection(context), g_shown.get(), kGatherVisibleOnly)) return e;
    if (g_shown->Size() == 0) return kErrNoCustomProperties;
    out->rows.clear();
    for (size_t i = 0; i < g_shown->Size(); ++i) out->rows.push_back(RowOf(g_shown->At(i)));
    return 0;
}

// One edited row into its record; false when the value is refused.
bool StoreRow(CustomPropertyRecord* r, const CustomPropertyRow& row) {
    ErrorCode e = 0;
    switch (r->type) {
    case kPropString: e = SetPropertyString(r, row.value); break;
    case kPropNumber: e = SetPropertyNumberText(r, row.value); break;
    case kPropBoolean: e = row.index >= 0 ? SetPropertyListIndex(r, static_cast<WORD>(row.index)) : 0; break;
    default:
        if (row.index < 0) break;
        // Indices past the record's own items refer to entries that only the row has. With
        // itemCount 3 and four row items, index 2 is stored by index, while index 3 is stored as
        // the text of items[3].
        if (static_cast<size_t>(row.index) < r->itemCount) e = SetPropertyListIndex(r, static_cast<WORD>(row.index));
        else if (static_cast<size_t>(row.index) < row.items.size()) e = SetPropertyListText(r, row.items[row.index]);
        break;
    }
    return e == 0;
}

bool StoreItems(ActionContext* context, const CustomPropertiesRecord& items, void* parameter) {
    if (!g_shown || !parameter) return false;
    // Moving the records out empties g_shown whatever the outcome, so a second call returns false
    // until CollectItems has run again.
    std::unique_ptr<CustomPropertyList> list = std::move(g_shown);
    // Row i belongs to At(i), the same sorted order in which CollectItems pushed the rows. The
    // first refused value abandons the whole edit before any block is built.
    for (size_t i = 0; i < items.rows.size() && i < list->Size(); ++i)
        if (items.rows[i].changed && !StoreRow(&list->At(i), items.rows[i])) return false;
    std::vector<BYTE> changes;
    if (ErrorCode e = BuildPropertyChanges(*list, &changes)) {
        // Having nothing to change also returns false, but its error trace is cleared so that it
        // isn't reported as a failure.
        if (e == kErrNoPropertyChange) ClearErrorTrace();
        return false;
    }
    const WORD id = AddScratchChangeList(context, std::move(changes));
    if (id == 0xFFFF) return false;
    const PropertyChangeParams record{sizeof(PropertyChangeParams), id};
    std::memcpy(parameter, &record, sizeof record);
    return true;
}

const CustomPropertyServices kCustomProperties = {&CollectItems, &StoreItems};

}  // namespace

// Takes over the block and its pool strings: without a result record they are freed here, so the
// caller has nothing to clean up after 0xFFFF.
WORD AddScratchChangeList(ActionContext* context, std::vector<BYTE> block) {
    if (!context || !context->resultRecord) {
        FreePropertyChanges(&block);
        return 0xFFFF;
    }
    auto child = std::make_unique<ActionBlock>();
    child->type = kCellChangeListType;
    child->data = std::move(block);
    auto& children = context->resultRecord->children;
    children.push_back(std::move(child));
    return static_cast<WORD>(children.size() - 1);
}

WORD ApplyPropertyChanges(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    auto* record = static_cast<PropertyChangeParams*>(parameter);
    switch (phase) {
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(PropertyChangeParams), kPropRepeatable | kPropResultRecord); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, true); return 0;
    case kPhaseOperand:
        if (record) *record = {sizeof(PropertyChangeParams), 0xFFFF};
        return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseRelease:
    case kPhaseReleaseRedo:
        // The pool strings the lists name go with the last record of the action.
        if (context->resultRecord)
            for (auto& child : context->resultRecord->children)
                if (child && child->type == kCellChangeListType) FreePropertyChanges(&child->data);
        return 0;
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    ActionBlock* list = record ? ScratchChangeList(context, record->changeId) : nullptr;
    if (!list || list->data.size() < sizeof(CellRequestHeader)) return ReportError(0xFFFF, nullptr, kLine + __LINE__);
    std::vector<BYTE> request = list->data;  // the cell command writes its results into the request
    // Redo also runs the cell command as kPhaseDo, from a fresh copy of the stored list. The phase
    // read on entry is put back afterwards, whatever the nested call returned.
    const WORD e = CallCommandHandler(context, kCmdSetCellFormulas, kPhaseDo, request.data());
    context->phase = phase;
    return e;
}

void InstallCustomPropertyServices() { RegisterCustomPropertyServices(&kCustomProperties); }
