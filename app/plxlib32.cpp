// The main library's own entry points and its export table; its subsystems
// are linked in whole.
#include "app/startup/library_startup.h"
#include "automation/base/object_types.h"
#include "app/startup/ole_server_seams.h"
#include "app/startup/program_start.h"
#include "core/base/debug_trace.h"
#include "core/text/path_helpers.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "dialogs/engine/markup_preview.h"
#include "document/commands/close_commands.h"
#include "document/idle_ring.h"
#include "formula/functions/program_errors.h"
#include "geometry/base/render_context.h"
#include "ole/objects/application_object.h"
#include "ole/modal_state.h"
#include "platform/kernel/modules.h"
#include "platform/types.h"
#include "shell/documents/copy_protocol.h"
#include "shell/actions/handler_chain.h"
#include "shell/help/class_object_exports.h"
#include "shell/help/help_mode.h"
#include "shell/commands/startup_alerts.h"
#include "ui/program_cursors.h"
#include "uiobjects/ui_dual.h"

extern "C" DWORD PlexaLibraryVersion() { return 0x00050000; }

// The type libraries LoadTypeLib builds of the library's path: the model's
// ("path"), then the user-interface objects' ("path\2").
const TypeLibTable* const* PlexaTypeLibraries(UINT* count) {
    static const TypeLibTable* const kLibraries[] = {ModelTypeLibrary(), UITypeLibraryTable()};
    *count = 2;
    return kLibraries;
}

namespace {

// The library serves its class objects from its load, as a shell loads it
// to ask for a file's icon without starting the program.
const bool g_servingInProcess = (InstallInProcessServing(), true);

// Exports that other modules (the add-ons, the edition and spelling
// libraries) reach by ordinal.
const PlexaExport kExports[] = {
    // The class objects served in process, asked for by name too.
    PLEXA_EXPORT(1, DllCanUnloadNow),
    PLEXA_EXPORT(2, DllGetClassObject),
    PLEXA_EXPORT(3, PreviewDialogMarkup),
    PLEXA_EXPORT(4, SendObjectMessage),
    PLEXA_EXPORT(5, SetTraceLocation),
    PLEXA_EXPORT(6, TracePrintf),
    PLEXA_EXPORT(7, TraceBreak),
    PLEXA_EXPORT(8, RemoveSplash),
    PLEXA_EXPORT(9, ShowSplashBitmap),
    PLEXA_EXPORT(10, RestoreProgramCursor),
    PLEXA_EXPORT(11, ExitInstance),
    PLEXA_EXPORT(12, InitInstance),
    PLEXA_EXPORT(13, AlertByStringId),
    PLEXA_EXPORT(14, RaiseProgramError),
    PLEXA_EXPORT(15, InitApplicationObject),
    PLEXA_EXPORT(16, TranslateInPlaceAccelerator),
    PLEXA_EXPORT(17, LoadResString),
    PLEXA_EXPORT(18, LoadResStringW),
    PLEXA_EXPORT(19, FileNamePart),
    PLEXA_EXPORT(20, FindTextDbcs),
    PLEXA_EXPORT(21, RunIdleStep),
    // Data: the address of the variable that holds the debug stream.
    PlexaExport{22, "g_debugStreamExport", reinterpret_cast<FARPROC>(&g_debugStreamExport)},
    PLEXA_EXPORT(23, TranslateHelpModeMessage),
    PLEXA_EXPORT(25, HandOffToRunningInstance),
    PLEXA_EXPORT(26, NextChar),
    PLEXA_EXPORT(27, RoundToInt),
    PLEXA_EXPORT(28, AddErrorMode),
    // By name only (ordinal 0 matches no request by ordinal).
    PLEXA_EXPORT(0, DSPCleanDocument),
    PLEXA_EXPORT(0, PlexaTypeLibraries),
};

const PlexaModuleRecord kModule = {"plxlib32", kExports, sizeof kExports / sizeof kExports[0]};
// Known to the library's own module table too, so that its code finds its
// file by name (the proxies' GetServerLibraryPath, the type libraries).
const PlexaModuleRegistration kOwnModule(&kModule);

}  // namespace

PLEXA_MODULE_TABLE(kModule)
