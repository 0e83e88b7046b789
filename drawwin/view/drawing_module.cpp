/*
 * Keeps the GDI objects and flags that drawing windows share, and registers the module's block
 * types and commands. The module is a handler node whose map ties each start-up, shut-down or
 * active-view message to one step; a step does its work and passes the message on, so later
 * handlers still get it. The results stay in `g_module`, which the small getters at the end read.
 * Handlers given through `JoinDrawingCommand` must be in the table before the command step copies
 * it. Rebuilding brushes or fonts deletes the old ones, so handles fetched earlier must not be
 * kept across it.
 */
#include "drawwin/view/drawing_module.h"

#include <iterator>

#include "core/base/app_control_block.h"
#include "drawwin/commands/shape_actions.h"
#include "drawwin/view/options_command.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/zoom_commands.h"
#include "core/base/errors.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/strings.h"
#include "platform/user/system/metrics.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/internal_messages.h"
#include "shell/shell_services.h"
#include "shell/windows/frame_window.h"
#include "sheet/status_bar.h"
#include "ui/program_art.h"
#include "ui/program_cursors.h"

namespace {

// A zero handle means the object has not been made, could not be made or has been deleted. Both
// colour flags start true, so colours count as RGB until `ComputeColourFlags` runs.
struct ModuleState {
    HBRUSH grid[5][2] = {};
    HFONT rulerFonts[2] = {};
    bool rgbUi = true;
    bool rgbDoc = true;
    int menuDrop = 0;
};
ModuleState g_module;

// Rows top to bottom, one byte each.
constexpr BYTE kGridPatterns[5][2][8] = {
    {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF}},
    {{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}},
    {{0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}},
    {{0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}, {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}},
};

// Each row byte widens to a word whose low byte comes first in memory, so it supplies the eight
// pixels and the high byte is padding: 0x0F becomes 0x000F, stored as 0F 00.
HBRUSH MakePatternBrush(const BYTE rows[8]) {
    WORD words[8];  // a monochrome bitmap's rows are word-aligned
    for (int i = 0; i < 8; ++i) words[i] = rows[i];
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, words);
    if (!bitmap) return 0;
    HBRUSH brush = CreatePatternBrush(bitmap);
    // A pattern brush keeps its own copy of the bits, so the bitmap can go at once, whether or not
    // the brush was made.
    DeleteObject(bitmap);
    return brush;
}

// Zeroing each handle lets this run again without deleting an object twice, and makes the brush
// getters return 0 afterwards.
void DeleteBrushes() {
    for (auto& pair : g_module.grid)
        for (HBRUSH& b : pair)
            if (b) DeleteObject(b), b = 0;
}

void DeleteFonts() {
    for (HFONT& f : g_module.rulerFonts)
        if (f) DeleteObject(f), f = 0;
}

const TypeDescriptor kFirstTypes[] = {
    {kViewStoreType, 0, 0, 4, 2, "view store", nullptr},
    {243, 0, 0, 8, 0, nullptr, nullptr},
    {kOutlineCacheType, 0, 1024, 2, 0, "outline cache", nullptr},
    // A container: one block per geometry row, more than a list's 64 KB holds.
    {kOutlineEntryType, 262, 64, 4, 0, "outline cache entry", nullptr},
    {254, 8, 0, 8, 0, nullptr, nullptr},
    {239, 12, 0, 8, 0, nullptr, nullptr},
    {247, 7, 0, 7, 0, nullptr, nullptr},
    {248, 26, 0, 8, 0, "outline one point", nullptr},
    {249, 50, 0, 8, 0, "outline one point", nullptr},
    {250, 58, 0, 8, 0, "outline two points", nullptr},
    {251, 138, 0, 8, 0, "outline four points", nullptr},
    {252, 42, 0, 8, 0, "outline one point", nullptr},
    {253, 44, 0, 8, 0, "outline one point", nullptr},
    {kTextSelectionItemType, 91, 0, 8, 0, "text selection item", nullptr},
    {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
};
const TypeDescriptor kLateTypes[] = {
    {318, 1726, 16, 8, 0, nullptr, nullptr},
    {kEditStateType, 122, 4, 3, 0, "edit feedback state", nullptr},
    {320, 10, 8, 8, 0, nullptr, nullptr},
    {321, 6, 4, 8, 0, nullptr, nullptr},
    {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
};

// The module's commands; handlers join their rows as they are built.
CommandTableRecord g_commands[] = {
    {1162, nullptr}, {1486, nullptr}, {1170, nullptr}, {1300, nullptr}, {1495, nullptr}, {1496, nullptr},
    {1033, nullptr}, {1512, nullptr}, {1279, nullptr}, {1034, nullptr}, {1035, nullptr}, {1036, nullptr},
    {1037, nullptr}, {1280, nullptr}, {1310, nullptr}, {1126, nullptr}, {1216, nullptr}, {1217, nullptr},
    {1215, nullptr}, {1218, nullptr}, {1039, nullptr}, {1040, nullptr}, {1041, nullptr}, {1042, nullptr},
    {1509, nullptr}, {1352, nullptr}, {1315, nullptr}, {1045, nullptr}, {1046, nullptr}, {1047, nullptr},
    {1048, nullptr}, {1056, nullptr}, {1494, nullptr}, {1180, nullptr}, {1488, nullptr}, {1269, nullptr},
    {1185, nullptr}, {1186, nullptr}, {1187, nullptr}, {1188, nullptr}, {1189, nullptr}, {1190, nullptr},
    {1191, nullptr}, {1192, nullptr}, {1193, nullptr}, {1181, nullptr}, {1194, nullptr}, {1214, nullptr},
    {1178, nullptr}, {1120, nullptr}, {1121, nullptr}, {1128, nullptr}, {1122, nullptr}, {1123, nullptr},
    {1125, nullptr}, {1124, nullptr}, {1127, nullptr}, {1424, nullptr}, {1449, nullptr}, {1451, nullptr},
    {1219, nullptr}, {1220, nullptr}, {1221, nullptr}, {1222, nullptr}, {1311, nullptr}, {1223, nullptr},
    {1224, nullptr}, {1225, nullptr}, {1226, nullptr}, {1227, nullptr}, {1228, nullptr}, {1271, nullptr},
    {1423, nullptr}, {1195, nullptr}, {1202, nullptr}, {1203, nullptr}, {1210, nullptr}, {1211, nullptr},
    {1212, nullptr}, {1213, nullptr}, {1390, nullptr}, {1391, nullptr}, {1392, nullptr}, {1393, nullptr},
    {1394, nullptr}, {1395, nullptr}, {1396, nullptr}, {1397, nullptr}, {1398, nullptr}, {1415, nullptr},
    {1416, nullptr}, {1417, nullptr}, {1418, nullptr}, {1419, nullptr}, {1420, nullptr}, {1421, nullptr},
    {1196, nullptr}, {1197, nullptr}, {1198, nullptr}, {1199, nullptr}, {1200, nullptr}, {1201, nullptr},
    {1182, nullptr}, {1183, nullptr}, {kCmdOptions, &OptionsCommand}, {1490, nullptr}, {1515, nullptr}, {1513, nullptr},
    {1514, nullptr}, {1516, nullptr}, {1309, nullptr},
};
static_assert(std::size(g_commands) == 111);

// The screen is read before the steps that use its values: the ruler fonts need `ScreenLogPixelsY`
// and the colour flags need `ScreenHasPalette`.
WORD InitStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    ReadScreenMetrics();
    CreatePatternBrushes();
    CreateRulerFonts();
    ComputeColourFlags();
    g_module.menuDrop = GetSystemMetrics(SM_MENUDROPALIGNMENT);
    return PassToNextHandler(node, record, parameter);
}

// Shows the status bar when its setting is on and both the frame and the MDI client window exist;
// the message passes on in either case.
WORD BarsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (App().frameWindow && App().mdiClientWindow) {
        if (rsvd_appcb.StatusDisplay) ShowStatusBar(true);
        // The toolbars show when the control bars land (ToolbarStyle).
    }
    return PassToNextHandler(node, record, parameter);
}

// The late list is registered only after the first one succeeded. A failure does not stop
// start-up: the error trace is cleared and the message passes on.
WORD TypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    DWORD n = 0;
    const TypeDescriptor* first = DrawingBlockTypes(&n);
    if (RegisterBlockTypes(first, n) == 0) {
        const TypeDescriptor* late = DrawingBlockTypesLate(&n);
        RegisterBlockTypes(late, n);
    }
    ClearErrorTrace();
    return PassToNextHandler(node, record, parameter);
}

// Packs the rows that have a handler to the front of `joined` and registers just those. With a
// handler in the options row alone, `n` ends at 1 and the other 110 rows are left out. `joined` is
// as long as the whole table, so it cannot overflow.
WORD CommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    CommandTableRecord joined[std::size(g_commands)];
    int n = 0;
    for (const CommandTableRecord& r : g_commands)
        if (r.handler) joined[n++] = r;
    RegisterCommandTable(joined, n);
    // Options is recorded on the undo stack of the document whose page the
    // window shows (its target, whose drawing scale follows the page unit):
    // its undo applies the record it left.
    static const CommandProperties kOptions = {kLevelTarget, sizeof(OptionsRecord), {0, 0, 0, 0, 0}, kPropRecorded};
    SetCommandPropertyRecord(kCmdOptions, &kOptions);
    // The ten commands 1460 to 1469 share one handler and have no row in `g_commands`, so each is
    // registered as a table of one row.
    for (WORD id = kCmdFirstShapeAction; id <= kCmdLastShapeAction; ++id) {
        const CommandTableRecord one{id, &ShapeActionCommand};
        RegisterCommandTable(&one, 1);
    }
    return PassToNextHandler(node, record, parameter);
}

struct ActiveWindowChange {
    DWORD window;
    WORD state;
};

WORD ActiveChangedStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    const auto* change = static_cast<const ActiveWindowChange*>(parameter);
    if (change && change->state) RefreshBarsAtIdle();
    return PassToNextHandler(node, record, parameter);
}

WORD ExitStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    DeleteModuleResources();
    DeleteGlyphStrip();
    DestroyProgramCursors();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kModuleMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &InitStep),
    MapNode(kMsgStartupFormats, kMsgStartupFormats, &BarsStep),
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &TypesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandsStep),
    MapNode(kMsgActiveViewChanged, kMsgActiveViewChanged, &ActiveChangedStep),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &ExitStep),
    MapEnd(),
};

}  // namespace

void RefreshBarsAtIdle() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
}

HandlerNode* CreateDrawingModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kModuleMap); }

// The count leaves out the closing 0xFFFF row: the list has 15 rows and `count` becomes 14.
// `count` must not be null.
const TypeDescriptor* DrawingBlockTypes(DWORD* count) {
    *count = static_cast<DWORD>(std::size(kFirstTypes) - 1);
    return kFirstTypes;
}
const TypeDescriptor* DrawingBlockTypesLate(DWORD* count) {
    *count = static_cast<DWORD>(std::size(kLateTypes) - 1);
    return kLateTypes;
}

const CommandTableRecord* DrawingCommandTable(int* count) {
    *count = static_cast<int>(std::size(g_commands));
    return g_commands;
}

// An id that is not in the table is ignored. This changes the table alone, so the handler is
// registered at start-up only if it is set before `CommandsStep` copies the rows.
void JoinDrawingCommand(WORD id, CommandHandler handler) {
    for (CommandTableRecord& r : g_commands)
        if (r.id == id) r.handler = handler;
}

void CreatePatternBrushes() {
    DeleteBrushes();
    for (int level = 0; level < 5; ++level)
        for (int which = 0; which < 2; ++which) g_module.grid[level][which] = MakePatternBrush(kGridPatterns[level][which]);
}

void CreateRulerFonts() {
    DeleteFonts();
    // A negative height asks for the character height without internal leading. Points convert to
    // pixels at 72 to the inch: size 8 at 96 dots per inch gives 8 * 96 / 72 = 10.67, which
    // `MulDiv` rounds to 11, so the height is -11.
    const int height = -MulDiv(rsvd_appcb.EffFontSizeRuler, rsvd_appcb.ScreenLogPixelsY, 72);
    const char* face = rsvd_appcb.EffFaceRuler ? rsvd_appcb.EffFaceRuler : "";
    for (int which = 0; which < 2; ++which) {
        // Angles are in tenths of a degree, so 900 is a quarter turn counter-clockwise; escapement
        // and orientation get the same value so that the letters turn with the line.
        const int turn = which ? 900 : 0;
        g_module.rulerFonts[which] = CreateFontA(height, 0, turn, turn, 400, 0, 0, 0, rsvd_appcb.EffUIDefaultFontCharset,
                                                 0, 0, 0, rsvd_appcb.EffUIDefaultFontFamily, face);
    }
}

// Both flags are true on a screen without a palette. With one, the setting's bit decides: a value
// of 2 gives RGB only while the program is in place, 3 gives it in both states. The flags are
// stored, so this must run again after the in-place state or either setting changes.
void ComputeColourFlags() {
    // Bit value 1 counts while the program is not in place, 2 while it is.
    const WORD bit = App().inPlace ? 2 : 1;
    const bool palette = rsvd_appcb.ScreenHasPalette != 0;
    g_module.rgbUi = !palette || (rsvd_appcb.UseRGBForUIColors & bit);
    g_module.rgbDoc = !palette || (rsvd_appcb.UseRGBForDocumentColors & bit);
}

void DeleteModuleResources() {
    DeleteBrushes();
    DeleteFonts();
}

// Out-of-range arguments give 0 instead of reading past the 5 by 2 array.
HBRUSH GridPatternBrush(int level, int which) {
    if (level < 0 || level > 4 || which < 0 || which > 1) return 0;
    return g_module.grid[level][which];
}

// A horizontal bar needs dots along x (rows 0x55), a vertical one along y.
HBRUSH GuidePatternBrush(bool horizontal) { return g_module.grid[2][horizontal ? 0 : 1]; }

HFONT RulerFont(int which) { return which == 0 || which == 1 ? g_module.rulerFonts[which] : 0; }
bool UseRgbUiColours() { return g_module.rgbUi; }
bool UseRgbDocColours() { return g_module.rgbDoc; }
int MenuDropAlignment() { return g_module.menuDrop; }
