// The masters selected in a stencil window: items of kind 268, each
// {u16 object kind 30, u16 master id, u32 single-shape flag, u16 0xFFFF}.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

constexpr WORD kMasterSelectionItemKind = 268;

#pragma pack(push, 1)
struct MasterSelectionItem {
    WORD objectKind;  // 30
    WORD masterId;
    DWORD singleShape;
    WORD last;  // 0xFFFF; Update Icon keeps its saved copy's id here
};
#pragma pack(pop)
static_assert(sizeof(MasterSelectionItem) == 10);
static_assert(offsetof(MasterSelectionItem, last) == 8);

struct MasterSelection {
    std::vector<MasterSelectionItem> items;
};

bool IsMasterSelected(const MasterSelection* selection, WORD masterId);
// True when the item was added (it was not there).
bool AddMasterToSelection(MasterSelection* selection, WORD masterId, DWORD singleShape);
// True when the item was there.
bool RemoveMasterFromSelection(MasterSelection* selection, WORD masterId);
