/*
 * Runs the help commands in the phases an action goes through: describe fills in properties,
 * enable answers whether the command is available, do carries it out. The contents, compatible and
 * topic commands share RunsNow for the first two phases and FindOnHelpPath for a missing file,
 * then open help through the help calls. Shape help and the welcome dialog go to service tables
 * that may be unset, so each slot is tested before use. The tour starts a separate program.
 */
#include "shell/help/help_commands.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/kernel/process_start.h"
#include "shell/application_state.h"
#include "shell/actions/action.h"
#include "shell/actions/action_error.h"
#include "shell/actions/formula_actions.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_calls.h"
#include "shell/help/help_mode.h"
#include "shell/help/help_reference.h"
#include "shell/shell_services.h"
#include "core/base/errors.h"
#include "core/files/file_services.h"
#include "shell/help/launch_program.h"

namespace {

const TourServices* g_tour = nullptr;
const ShapeHelpServices* g_shapeHelp = nullptr;
constexpr int kHelpPathChars = 265;

// Replaces the whole property record, unlike DescribeHelp, which adjusts the size and flags of the
// one it is given.
void Describe(void* parameter, WORD size, DWORD flags) {
    if (parameter) *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, size, {}, flags};
}

// Only sets the bit: when the command is unavailable, the caller's state stays as it came in.
void AnswerAvailable(void* parameter, bool available) {
    if (parameter && available) static_cast<PhaseStateRecord*>(parameter)->state |= kStateEnabled;
}

// The help commands leave the undo stack alone and are never recorded.
void DescribeHelp(void* parameter, WORD size, DWORD set) {
    if (!parameter) return;
    auto* p = static_cast<CommandProperties*>(parameter);
    p->parameterSize = size;
    // The mask is applied last, so the two recording bits end up clear even if set or the incoming
    // flags hold them.
    p->flags = (p->flags | set) & ~(kPropRecorded | kPropRepeatable);
}

// The phases of a help command other than its run: true for phase 1.
bool RunsNow(ActionContext* context, void* parameter, WORD size, DWORD set) {
    if (context->phase == kPhaseDescribe) DescribeHelp(parameter, size, set);
    if (context->phase == kPhaseEnable) AnswerAvailable(parameter, true);
    return context->phase == kPhaseDo;
}

// The file of the name in the help folders. A missing one says which file
// was looked for and in which folders.
WORD FindOnHelpPath(const char* name, char* path) {
    if (FindHelpFileOnHelpPath(name, path, kHelpPathChars)) return 0;
    char folders[kHelpPathChars];
    DescribeHelpFolders(folders, sizeof folders);
    SetActionErrorText(kErrFileLookedFor, name, folders);
    return ReportError(kErrFileLookedFor, nullptr, __LINE__);
}

}  // namespace

void RegisterShapeHelpServices(const ShapeHelpServices* services) { g_shapeHelp = services; }
PLEXA_SERVICE_TABLE(ShapeHelpServices, g_shapeHelp);

WORD HelpContentsCommand(ActionContext* context, void* parameter) {
    if (!RunsNow(context, parameter, 0, kPropNoUndo)) return 0;
    char path[kHelpPathChars];
    // This lookup only answers yes or no; on failure the name is loaded again so that
    // FindOnHelpPath can report it with the folders searched.
    if (!FindHelpFile(path, sizeof path)) {
        char name[64];
        if (LoadShellString(kStrProgramHelpFile, name, sizeof name) <= 0) std::strcpy(name, "PLEXA.HLP");
        return FindOnHelpPath(name, path);
    }
    const WORD id = NormalizeCommandId(context->commandId);
    // Both bounds are excluded. A command id in the range doubles as the topic number, while this
    // command's own id means the contents.
    if (id > kFirstCommandId && id < kLastCommandId && id != kCmdHelpContents)
        ShowHelpTopic(path, id, false);
    else
        ShowHelpContents(path);
    return 0;
}

WORD CompatibleHelpCommand(ActionContext* context, void* parameter) {
    if (!RunsNow(context, parameter, 0, kPropNoUndo)) return 0;
    char name[64] = {};
    if (LoadShellString(kStrCompatibleHelpFile, name, sizeof name) <= 0) return ReportError(kErrFileNotFound, nullptr, __LINE__);
    char path[kHelpPathChars];
    if (WORD e = FindOnHelpPath(name, path)) return e;
    ShowHelpContents(path);
    return 0;
}

WORD HelpByTopicCommand(ActionContext* context, void* parameter) {
    if (!RunsNow(context, parameter, sizeof(HelpParameterRecord), 0)) return 0;
    HelpParameterRecord r{};
    WORD size = 0;
    // Only the leading size word is read at first, so a shorter record is refused before the full
    // copy could read past its end. A null parameter leaves size at 0 and is refused too.
    if (parameter) std::memcpy(&size, parameter, sizeof size);
    if (size < sizeof r) return ReportError(kErrBadRecord, nullptr, __LINE__);
    std::memcpy(&r, parameter, sizeof r);
    // Both fields are used as C strings below, so each must hold its terminator within its own
    // bytes.
    if (!std::memchr(r.file, 0, sizeof r.file) || !std::memchr(r.topic, 0, sizeof r.topic))
        return ReportError(kErrBadRecord, nullptr, __LINE__);
    char path[kHelpPathChars];
    // No file named: the program's own help file.
    if (!r.file[0]) {
        if (LoadShellString(kStrProgramHelpFile, r.file, sizeof r.file) <= 0) std::strcpy(r.file, "PLEXA.HLP");
    }
    if (WORD e = FindOnHelpPath(r.file, path)) return e;
    ShowHelpKeyword(path, r.topic);
    return 0;
}

WORD ShapeHelpCommand(ActionContext* context, void* parameter) {
    switch (context->phase) {
    case kPhaseDescribe: {
        if (!parameter) return 0;
        auto* p = static_cast<CommandProperties*>(parameter);
        p->flags &= ~(kPropRecorded | kPropRepeatable);
        return 0;
    }
    case kPhaseEnable: {
        const WindowRecordServices* w = WindowRecords();
        const bool iconEditor = w && w->GetWindowKind && w->GetWindowKind(context->commandWindow) == kWindowKindIconEditor;
        const bool on = !iconEditor && g_shapeHelp && g_shapeHelp->SelectionHasHelp && g_shapeHelp->SelectionHasHelp(context);
        // Assigns the whole state, so a selection without help also clears bits set earlier. Help
        // is off in the icon editor and when no service is there to answer.
        if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = on ? kStateEnabled : 0;
        return 0;
    }
    case kPhaseDo:
        if (!g_shapeHelp || !g_shapeHelp->ShowSelectionHelp) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return g_shapeHelp->ShowSelectionHelp(context);
    default: return 0;
    }
}

void RegisterHelpCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdHelpContents, &HelpContentsCommand},
        {kCmdCompatibleHelp, &CompatibleHelpCommand},
        {kCmdHelpByTopic, &HelpByTopicCommand},
        {kCmdShapeHelp, &ShapeHelpCommand},
    };
    RegisterCommandTable(kRecords, static_cast<int>(sizeof kRecords / sizeof kRecords[0]));
    // Help needs no document, window or target.
    static const CommandProperties kHelp = {kLevelNone, kParamNone, {0, 0, 0, 0, 0}, kPropNoUndo};
    // kCmdShapeHelp is not in this list, and it does depend on a selection.
    for (WORD id : {kCmdHelpContents, kCmdCompatibleHelp, kCmdHelpByTopic}) SetCommandPropertyRecord(id, &kHelp);
}

void RegisterTourServices(const TourServices* services) { g_tour = services; }
PLEXA_SERVICE_TABLE(TourServices, g_tour);

WORD HelpModeCommand(ActionContext* context, void* parameter) {
    switch (context->phase) {
        case kPhaseDescribe: Describe(parameter, 0, kPropNoUndo); return 0;
        case kPhaseEnable: AnswerAvailable(parameter, true); return 0;
        case kPhaseDo:
            EnterHelpMode();
            return 0;
        default: return 0;
    }
}

WORD TourCommand(ActionContext* context, void* parameter) {
    // In the describe and enable phases parameter points at other record types, so record may be
    // read only after the switch has let the run phase through.
    auto* record = static_cast<QuickTourRequest*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: Describe(parameter, sizeof(QuickTourRequest), kPropNoUndo); return 0;
        case kPhaseEnable: AnswerAvailable(parameter, App().tourAvailable); return 0;
        case kPhaseDo: break;
        default: return 0;
    }
    // A record of another size is treated as absent: no dialog, and no path written back. The ran
    // flag is set before the dialog, so it stays set whatever the dialog returns.
    if (record && record->size == sizeof(QuickTourRequest) && record->one) {
        rsvd_appcb.AlreadyRanQuickTour = 1;
        return g_tour && g_tour->ShowWelcomeDialog ? g_tour->ShowWelcomeDialog(context, record) : 0;
    }
    const std::string path = QuickTourProgramPath(ExecutableFolder(), rsvd_appcb.QuickTourPath);
    // Strictly less leaves room for the terminator; a longer path is not written back, yet the run
    // goes on to the checks below.
    if (record && record->size == sizeof(QuickTourRequest) && path.size() < sizeof record->path)
        std::strcpy(record->path, path.c_str());
    if (path.empty() || FileExists(path.c_str()) != 0) {
        // No tour program where the setting puts it: say which and where.
        ClearErrorTrace();
        const std::string setting = rsvd_appcb.QuickTourPath ? rsvd_appcb.QuickTourPath : "";
        // For "/app/tour/T.EXE" cut is 9, giving "T.EXE" and "/app/tour/". With an empty path cut
        // is npos and goes unused; the raw setting and the program folder are named instead.
        const size_t cut = path.find_last_of('/');
        const std::string name = path.empty() ? (setting.empty() ? "(none)" : setting) : path.substr(cut + 1);
        const std::string folder = path.empty() ? ExecutableFolder() : path.substr(0, cut + 1);
        SetActionErrorText(kErrFileLookedFor, name.c_str(), folder.c_str());
        return ReportError(kErrFileLookedFor, nullptr, __LINE__);
    }
    return LaunchProgram(path);
}
