// The fixed part of a master block (type 30), as files carry it, and the
// widening of the 20-byte part that earlier builds of this program stored.
#pragma once

#include <cstddef>

#include "platform/types.h"

#pragma pack(push, 1)
struct MasterRecord {
    WORD gridX;  // the centre of the master's cell in grid units
    WORD gridY;
    WORD nameAlign;  // 1 left, 2 centre, 3 right
    BYTE unused6[4];
    DWORD stampTime;  // tick count at the last stamp
    WORD stampId;     // the master's own id at the last stamp
    WORD sourceId;    // an editing copy's master, 0xFFFF for every other master
    WORD changed;     // an editing copy holds edits not written back
    BYTE unused20[8];
    WORD iconUpdate;  // nonzero: the icon is rendered anew after each change
    WORD iconSize;    // 1 normal, 2 tall, 3 wide, 4 double; other values count as 1
    WORD shapeKind;   // low two bits 0: not computed yet
    WORD matchByName;
    BYTE unused36[8];
};
#pragma pack(pop)
static_assert(sizeof(MasterRecord) == 44);
static_assert(offsetof(MasterRecord, stampTime) == 10);
static_assert(offsetof(MasterRecord, sourceId) == 16);
static_assert(offsetof(MasterRecord, iconUpdate) == 28);
static_assert(offsetof(MasterRecord, matchByName) == 34);

constexpr WORD kMasterRecordBytes = 44;
constexpr WORD kLegacyMasterRecordBytes = 20;
constexpr WORD kNoSourceMaster = 0xFFFF;

enum MasterIconSize : WORD { kIconNormal = 1, kIconTall = 2, kIconWide = 3, kIconDouble = 4 };

// 1 to 4; 0 and values from 5 count as normal.
WORD EffectiveIconSize(const MasterRecord* r);
bool IsWideIcon(WORD iconSize);
bool IsTallIcon(WORD iconSize);

// A new master's record: grid position (100, 100), no source, the name
// alignment, icon size and icon update given (the settings' values for a
// master made by a command). The stamp is left at zero.
void InitMasterRecord(MasterRecord* r, WORD nameAlign, WORD iconSize, DWORD iconUpdate);
// The same with the program's settings "NewMasterAlign", "NewMasterIconSize"
// and "NewMasterAutoUpdate".
void InitNewMasterRecord(MasterRecord* r);

// A master read with the 20-byte part of earlier builds: the first 20 bytes
// are kept, the fields after them get a new master's defaults.
void WidenLegacyMasterRecord(MasterRecord* r);
