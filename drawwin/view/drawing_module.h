// The drawing window module (position 2 of the module table): what every
// drawing window shares. At start-up it reads the screen, makes the grid and
// guide pattern brushes, the ruler fonts and the colour-model flags, shows
// the bars once the frame exists, registers the drawing window's block types
// and its command table; at shut-down it frees them.
#pragma once

#include "core/store/block_types.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct HandlerNode;

constexpr WORD kCmdOptions = 1348;
constexpr WORD kCmdFirstShapeAction = 1460;
constexpr WORD kCmdLastShapeAction = 1469;

// Block types of the drawing window's records.
constexpr WORD kViewStoreType = 242;
constexpr WORD kOutlineCacheType = 244;
constexpr WORD kOutlineEntryType = 245;
constexpr WORD kTextSelectionItemType = 267;
constexpr WORD kEditStateType = 319;

HandlerNode* CreateDrawingModule(DWORD);

// The two lists registered at step 2004, each ended by 0xFFFF.
const TypeDescriptor* DrawingBlockTypes(DWORD* count);
const TypeDescriptor* DrawingBlockTypesLate(DWORD* count);
// The module's 111 commands in their order; a record without a handler is
// not registered (its command keeps whatever handler it has).
const CommandTableRecord* DrawingCommandTable(int* count);
// Gives the command of the table its handler (before step 2009).
void JoinDrawingCommand(WORD id, CommandHandler handler);

// The pattern brushes: levels 0 to 4, the first (0) and second (1) of each
// pair; 0 before start-up or when the brush could not be made.
HBRUSH GridPatternBrush(int level, int which);
// The dotted brushes of guides: for a horizontal bar, and for a vertical one.
HBRUSH GuidePatternBrush(bool horizontal);
// The ruler fonts: upright (0) and turned by 90 degrees (1).
HFONT RulerFont(int which);
// Colours are drawn as the RGB values of their settings (true) or as
// palette indexes.
bool UseRgbUiColours();
bool UseRgbDocColours();
// Menus drop right-aligned (the system metric read at start-up).
int MenuDropAlignment();

// Refreshes the control bars at the next idle moment.
void RefreshBarsAtIdle();

// The start-up and shut-down steps' work, each run again on demand.
void CreatePatternBrushes();
void CreateRulerFonts();
void ComputeColourFlags();
void DeleteModuleResources();
