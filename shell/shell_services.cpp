/*
 * Keeps one table pointer per subsystem, so that the shell can call subsystems built after it
 * without naming their functions. A subsystem's table goes in through its Register function, and
 * the shell fetches it through the matching accessor, which gives null until then. The string
 * table is read by LoadShellString, which falls back on the English texts kept here.
 */
#include "shell/shell_services.h"

#include "core/base/service_tables.h"
#include "platform/kernel/strings.h"

namespace {

// Only the pointers are stored, so a registered table must outlive its use. A later registration
// replaces the earlier one, and registering null takes the table away again.
const WindowRecordServices* g_windows = nullptr;
const DocumentServices* g_documents = nullptr;
const SheetServices* g_sheets = nullptr;
const RecalcServices* g_recalc = nullptr;
const ShellUiServices* g_ui = nullptr;
const CustomCommandServices* g_custom = nullptr;
const StringServices* g_strings = nullptr;
const AvailabilityServices* g_availability = nullptr;
const QueuedTextServices* g_queuedTexts = nullptr;

// Some texts are printf formats, and a changed wording must keep their conversions in order: 4021
// takes an int, then two strings. The search stops at the first match, so a second entry with the
// same id would never be found.
struct DefaultString {
    UINT id;
    const char* text;
};

// The texts of the action layer's own messages, and those of the names and
// titles of document windows.
constexpr DefaultString kDefaultStrings[] = {
    {4021, "An error (%d) occurred during the action %s.\n\n%s"},
    {4022, "Plexa internal error: #%d\nAction %d: %s\n\nFirst try closing and reopening the file. Next try "
           "restarting Plexa."},
    {4090, "PLEXA is unable to open the file %s.\n%s"},
    {5008, " - %d"},
    {5009, "Drawing"},
    {5010, "Stencil"},
    {5011, "Template"},
    {5012, "Workspac"},
    {5013, "Stencil"},
    {5014, ":"},
    {5015, "..."},
    {5016, "Embedded"},
    {5017, " in "},
    {5018, "{"},
    {5019, "}"},
    {5040, "pxd"},
    {5041, "pxs"},
    {5042, "pxt"},
    {5043, "pxw"},
    {5048, "hlp"},
    {20001, "New"},
};

}  // namespace

void RegisterWindowRecordServices(const WindowRecordServices* s) { g_windows = s; }
PLEXA_SERVICE_TABLE(WindowRecordServices, g_windows);
void RegisterDocumentServices(const DocumentServices* s) { g_documents = s; }
PLEXA_SERVICE_TABLE(DocumentServices, g_documents);
void RegisterSheetServices(const SheetServices* s) { g_sheets = s; }
PLEXA_SERVICE_TABLE(SheetServices, g_sheets);
void RegisterRecalcServices(const RecalcServices* s) { g_recalc = s; }
PLEXA_SERVICE_TABLE(RecalcServices, g_recalc);
void RegisterShellUiServices(const ShellUiServices* s) { g_ui = s; }
PLEXA_SERVICE_TABLE(ShellUiServices, g_ui);
void RegisterCustomCommandServices(const CustomCommandServices* s) { g_custom = s; }
PLEXA_SERVICE_TABLE(CustomCommandServices, g_custom);
void RegisterStringServices(const StringServices* s) { g_strings = s; }
PLEXA_SERVICE_TABLE(StringServices, g_strings);
void RegisterAvailabilityServices(const AvailabilityServices* s) { g_availability = s; }
PLEXA_SERVICE_TABLE(AvailabilityServices, g_availability);
void RegisterQueuedTextServices(const QueuedTextServices* s) { g_queuedTexts = s; }
PLEXA_SERVICE_TABLE(QueuedTextServices, g_queuedTexts);

const WindowRecordServices* WindowRecords() { return g_windows; }
const DocumentServices* Documents() { return g_documents; }
const SheetServices* Sheets() { return g_sheets; }
const RecalcServices* Recalc() { return g_recalc; }
const ShellUiServices* ShellUi() { return g_ui; }
const CustomCommandServices* CustomCommands() { return g_custom; }
const AvailabilityServices* Availability() { return g_availability; }
const QueuedTextServices* QueuedTexts() { return g_queuedTexts; }

int LoadShellString(UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (g_strings && g_strings->LoadString) {
        int n = g_strings->LoadString(id, buffer, size);
        if (n > 0) return n;
        // The loader may have written into the buffer before it answered 0; the caller must still
        // get an empty string when no default matches.
        buffer[0] = 0;
    }
    for (const DefaultString& d : kDefaultStrings)
        if (d.id == id) {
            // Copies at most size - 1 characters and terminates them, and the length returned is
            // that of the cut text: "pxd" into 3 bytes gives "px" and 2.
            lstrcpynA(buffer, d.text, size);
            return lstrlenA(buffer);
        }
    return 0;
}
