/*
 * Hooks the report module into the application through a message map: one start-up message
 * registers its two block types, another its two commands, and both steps then pass the message on
 * to the next handler. Apart from that chain, the install function hands over the option callbacks
 * and sets up the custom property services. All tables here are constants with static storage, so
 * pointers to them stay valid while the program runs.
 */
#include "addonhost/report/report_module.h"

#include <iterator>

#include "addonhost/properties/custom_property_records.h"
#include "addonhost/report/report_output.h"
#include "addonhost/report/shape_report.h"
#include "core/store/block_types.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/internal_messages.h"

namespace {

// The change lists are the cell command's requests; the field lists name
// the report's columns for one run: neither is kept with a drawing.
const TypeDescriptor kReportTypes[] = {
    {kCellChangeListType, 42, 10, kKindArray, kTypeTransient, "CellChangeList", nullptr},
    {kReportFieldListType, 0, 4, kKindArray, kTypeTransient, "ReportFieldList", nullptr},
};

const CommandTableRecord kReportCommands[] = {
    {kCmdShapeReport, &ShapeReportCommand},
    {kCmdApplyPropertyChanges, &ApplyPropertyChanges},
};

// A failed registration returns its error at once and the message goes no further down the chain;
// on success the result is whatever the next handlers return.
WORD RegisterTypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = RegisterBlockTypes(kReportTypes, static_cast<DWORD>(std::size(kReportTypes)))) return e;
    return PassToNextHandler(node, record, parameter);
}

WORD RegisterCommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterCommandTable(kReportCommands, static_cast<int>(std::size(kReportCommands)));
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kReportMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RegisterTypesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RegisterCommandsStep),
    MapEnd(),
};

const ShapeReportServices kReportOptions = {&ReadReportOptions, &WriteReportOptions};

}  // namespace

HandlerNode* CreateReportModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kReportMap); }

void InstallReportServices() {
    RegisterShapeReportServices(&kReportOptions);
    InstallCustomPropertyServices();
}
