// Feeds one input as the operand record of one of the Formgrid's commands,
// as an Automation request or a recorded action hands it over: the first
// byte picks the command, the second the phase (do or redo), the rest fills
// a record of the command's declared size. The window shows a new page
// sheet for every input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_rows.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "drawwin/fuzz/fuzz_page.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/window.h"
#include "shell/commands/command_table.h"
#include "shell/commands/startup_alerts.h"

namespace {

const fuzz_page::CommandTarget kTargets[] = {
    {kCmdSelectCell, sizeof(SelectCellRecord), &FormgridSelectCellCommand},
    {kCmdCollapseSection, sizeof(SectionIndexRecord), &FormgridSectionCommand},
    {kCmdExpandSection, sizeof(SectionIndexRecord), &FormgridSectionCommand},
    {kCmdCellDown, sizeof(KeyCommandRecord), &FormgridKeyCommand},
    {kCmdCellTab, sizeof(KeyCommandRecord), &FormgridTabCommand},
    {kCmdSetFormula, sizeof(FormgridFormulaRecord), &FormgridSetFormulaCommand},
    {kCmdPasteName, sizeof(InsertNameRecord), &FormgridPasteTextCommand},
    {kCmdPasteFunction, sizeof(InsertFunctionRecord), &FormgridPasteTextCommand},
    {kCmdShowSections, sizeof(SectionsRecord), &FormgridShowSectionsCommand},
    {kCmdAddSection, sizeof(InsertSectionRecord), &FormgridAddSectionCommand},
    {kCmdDeleteSection, sizeof(DeleteSectionOperand), &FormgridDeleteSectionCommand},
    {kCmdInsertRow, sizeof(RowOperand), &FormgridInsertRowCommand},
    {kCmdDeleteRow, sizeof(RowOperand), &FormgridDeleteRowCommand},
    {kCmdChangeRowType, sizeof(ChangeRowTypeRecord), &FormgridChangeRowTypeCommand},
    {kCmdShapeAction, sizeof(ActionRecord), &FormgridShapeActionCommand},
};

FormgridWindowRecord* MakeWindow() {
    static FormgridWindowRecord w;
    w.viewWindow = fuzz_page::MakeFuzzWindow("PLEXAE", 0, 600, 400, &w.doc);
    w.sheetStore = fuzz_page::MakePage();
    w.sheetId = 0;
    CreateFormgridState(&w);
    return &w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FormgridWindowRecord* const window = MakeWindow();
    if (size < 2 || !window->state) return 0;
    fuzz_page::RunOperand(kTargets, data, size, 2, (data[1] & 1) ? kPhaseRedo : kPhaseDo, window->viewWindow);
    // Every input starts from a new page sheet, shown whole.
    DeselectFormgridCell(window, false);
    DeleteBlock(window->sheetStore);
    ReleaseBlock(&window->sheetStore, nullptr, 0);
    window->sheetStore = window->state->store = fuzz_page::MakePage();
    window->state->shownMask = 0x1FFFFFFF;
    RebuildFormgrid(window);
    return 0;
}
