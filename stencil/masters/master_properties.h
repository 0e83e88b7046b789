// The properties of masters as one record: read from the selected masters,
// applied to a master field by field with what it takes to undo them, and
// the icon resized when its size changes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "dialogs/shapes/master_properties_dialog.h"
#include "stencil/masters/master_selection.h"

constexpr WORD kNoticeMasterProperties = 2096;
constexpr WORD kUndoMasterProperties = 336;

struct UndoLog;

// What an applied record changed on one master; "unchanged" as the undo
// entry of the master properties writes it: 65535 for the two 32-bit values,
// 0 for icon size and alignment, no text for name and prompt.
struct MasterPropertiesUndo {
    WORD masterId = 0xFFFF;
    bool nameSaved = false;
    std::string oldName;
    DWORD oldIconUpdate = 0xFFFF;
    DWORD oldMatchByName = 0xFFFF;
    WORD oldIconSize = 0;
    WORD oldAlign = 0;
    bool promptSaved = false;
    std::string oldPrompt;
    std::vector<BYTE> oldIcon;  // the icon's bytes before a new icon or size
};

// Phase 7: cleared, then filled from each selected master in turn; from the
// second on, name and prompt are mixed and the other fields mixed where the
// master's value differs.
ErrorCode FillMasterProperties(BlockRef* masterList, const MasterSelection* selection,
                               MasterPropertiesRecord* record);
// The defaults of a new master: every state known, empty texts, the
// settings' icon update, icon size and alignment, no match by name.
void DefaultMasterProperties(MasterPropertiesRecord* record);

// Applies the fields whose state has 0x200; with undo, what they replaced.
// A master of which nothing was applied is neither stamped nor notified.
// With a log the icon is saved into it (kind 358), else into the undo record.
ErrorCode ApplyMasterProperties(BlockRef* master, const MasterPropertiesRecord* record, MasterPropertiesUndo* undo,
                                UndoLog* log = nullptr);
// Writes back what the undo record saved; the master is not stamped again.
ErrorCode UndoMasterProperties(BlockRef* masterList, const MasterPropertiesUndo* undo);

// The undo entry of an applied record (kind 336): the own-object reference,
// master id, offset of the old name (-1 none), old icon update and match by
// name (u32, 65535 unchanged), old icon size and alignment (u16, 0
// unchanged), offset of the old prompt (-1 none), then the texts. The icon
// is not in it.
constexpr WORD kMasterUndoHeader = 22;
std::vector<BYTE> EncodeMasterPropertiesUndo(const MasterPropertiesUndo& undo);
// False when the bytes are no whole entry (short, offsets outside, texts
// without their zero).
bool DecodeMasterPropertiesUndo(const BYTE* bytes, size_t size, MasterPropertiesUndo* out);
ErrorCode AppendMasterPropertiesUndo(UndoLog* log, const MasterPropertiesUndo& undo);
// Takes back the log's entries of kinds 336 and 358 from its end to the
// mark (the masters of the list), and cuts them off.
ErrorCode UndoMasterPropertiesEntries(UndoLog* log, int mark, BlockRef* masterList);
// The handler of kind 336 in the shell's table (start-up).
void RegisterMasterPropertiesUndo();

// The icon of the master made width x height (width rounded up to a
// multiple of 8), its pixels kept from the top left, the new room
// transparent.
ErrorCode ResizeMasterIcon(BlockRef* master, WORD width, WORD height);
// The pixel size of an icon size word (outside 1-4 as 1).
void IconSizePixels(WORD iconSize, WORD* width, WORD* height);
