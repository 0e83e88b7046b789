#include "app/startup/addons/addon_seams.h"

#include <cctype>
#include <cstring>
#include <string>

#include "addonhost/addon_automation.h"
#include "addonhost/addon_host_module.h"
#include "addonhost/addon_manager.h"
#include "addonhost/addon_running.h"
#include "addonhost/addon_sessions.h"
#include "addonhost/filters/filter_lists.h"
#include "addonhost/pictures/ole_object_shapes.h"
#include "addonhost/pictures/picture_exchange.h"
#include "addonhost/pictures_module.h"
#include "addonhost/report/report_module.h"
#include "addonhost/grouping/grouping_commands.h"
#include "model/commands/object_menu.h"
#include "exchange/exchange_module.h"
#include "automation/application/addon_objects.h"
#include "dialogs/view/run_addon_dialog.h"
#include "document/open/open_services.h"
#include "shell/actions/formula_actions.h"
#include "shell/module_table.h"
#include "shell/shell_services.h"
#include "ui/list_helpers.h"
#include "ui/program_cursors.h"

namespace {
bool IsInstalled(const char* name) { return FindAddonByName(name) != InvalidAddonIndex; }

// The switches, a blank and the argument text as one argument string.
WORD RunByName(const char* name, const char* switches, const char* argumentText) {
    std::string arguments = switches ? switches : "";
    if (argumentText) arguments += std::string(arguments.empty() ? "" : " ") + argumentText;
    WORD session;
    return RunAddonByName(name, kAddonRun, arguments.empty() ? nullptr : arguments.c_str(), 0, &session);
}

// Joins the table that the drawing windows fill too.
FormulaActionServices g_formulaActions{};

// The listed add-ons: named, not hidden, in the table's order.
WORD NthListed(int n) {
    WORD i = GetFirstAddon(2, false, true, true);
    for (; i != InvalidAddonIndex && n > 0; --n) i = GetNextAddon(i, false, true, true);
    return i;
}

int ListedCount() {
    int n = 0;
    for (WORD i = GetFirstAddon(2, false, true, true); i != InvalidAddonIndex; i = GetNextAddon(i, false, true, true)) ++n;
    return n;
}

bool ListedEntry(int n, char* name, int size, WORD* kind) {
    WORD index = NthListed(n);
    if (index == InvalidAddonIndex) return false;
    GetAddonName(index, name, size);
    *kind = GetAddonEntryKind(index);
    return IsAddonEnabled(index, kAddonRun);
}

ErrorCode NormalisePath(char* name, int size) {
    if (!name || size <= 0) return 0;
    for (char* p = name; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    char* slash = std::strrchr(name, '\\');
    char* dot = std::strrchr(name, '.');
    if (dot && (!slash || dot > slash)) *dot = 0;
    return 0;
}

const AddOnListServices kAddOnLists = {ListedCount, ListedEntry, NormalisePath};

// A command of a delivered add-on: its file loaded, the add-on found by name.
bool BindCommand(WORD id, const char* fileName, const char* addonName) {
    if (fileName && *fileName) {
        std::string upper = fileName;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool loaded = false;
        LoadAddonLibrary(upper.c_str(), 0, &loaded);
    }
    WORD index = FindAddonByName(addonName);
    return index != InvalidAddonIndex && SetAddonCommand(id, index, true) == 0;
}

const AvailabilityServices kAvailability = {nullptr, nullptr, BindCommand};

bool IsBound(WORD command) { return GetAddonOfCommand(command) != InvalidAddonIndex; }

ErrorCode RunBound(WORD command, const char* path) {
    WORD index = GetAddonOfCommand(command);
    if (index == InvalidAddonIndex) return kErrAddonUnregistered;
    WORD session;
    RunAddon(index, kAddonRun, path, 0, &session);
    return 0;
}
// The Run Add-on dialog's lines carry their place in the listed add-ons
// (FillAddOnList), not the add-on's index.
bool ListedEnabled(WORD line, WORD mode) { return IsAddonEnabled(NthListed(line), mode); }
void RunFromDialog(WORD line, WORD mode) { RunAddon(NthListed(line), mode, nullptr, 0, nullptr); }
const AddonDialogServices kAddonDialogs = {&ListedEnabled, &RunFromDialog};

// The Object item: a selected OLE object's verb menu and verbs, a selected
// group's window.
const ObjectCommandServices kObjectCommands = {&BuildVerbMenu, &ObjectVerbCommand};
// The Automation objects' add-on list: the named add-ons, hidden ones too.
WORD FirstForAutomation() { return GetFirstAddon(2, false, false, true); }
WORD NextForAutomation(WORD index) { return GetNextAddon(index, false, false, true); }
bool CanRunNow(WORD index) { return IsAddonEnabled(index, kAddonRun); }
void RunForAutomation(WORD index, const char* arguments) { RunAddon(index, kAddonRun, arguments, 0, nullptr); }
WORD LoadForAutomation(const char* path, bool* taken) { return LoadAddonLibrary(path, 0, taken); }
const AddonManagerServices kAddonManager = {&FirstForAutomation, &NextForAutomation, &IsValidAddonIndex,
                                            &GetAddonNameLength, &GetAddonName,       &FindAddonByName,
                                            &CanRunNow,          &RunForAutomation,   &LoadForAutomation};

}  // namespace

void InstallAddonSeams() {
    RegisterModuleCreator(kModuleAddonHost, &CreateAddonHostModule);
    RegisterModuleCreator(kModuleExchange, &CreatePicturesModule);  // drops, pictures and grouping
    RegisterModuleCreator(kModuleReport, &CreateReportModule);      // custom properties and the shape report
    InstallReportServices();
    InstallAddonAutomation();
    InstallGraphicFilters();  // the graphic filter lists of the file dialogs
    InstallPictureExchange();  // the picture commands' bodies
    SetProgramCursorHold([] { return GetAddonCallDepth() != 0; });
    if (const FormulaActionServices* actions = FormulaActions()) g_formulaActions = *actions;
    g_formulaActions.IsAddonInstalled = &IsInstalled;
    g_formulaActions.RunAddonByName = &RunByName;
    RegisterFormulaActionServices(&g_formulaActions);
    RegisterAddOnListServices(&kAddOnLists);
    RegisterAvailabilityServices(&kAvailability);
    RegisterAddonDialogServices(&kAddonDialogs);
    RegisterObjectCommandServices(&kObjectCommands);
    RegisterAddonManagerServices(&kAddonManager);
}

void FillAddonOpens(OpenDocumentServices* s) {
    s->IsAddonBound = IsBound;
    s->RunBoundAddon = RunBound;
    s->GetPictureImportFilters = GetPictureImportFilters;
}
