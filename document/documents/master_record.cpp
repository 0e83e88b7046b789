/*
 * Fills master records with defaults and interprets their icon size. The initialisers build on
 * each other: settings feed InitMasterRecord, and widening takes its tail from a record made that
 * way.
 */
#include "document/documents/master_record.h"

#include <cstring>

#include "core/base/app_control_block.h"

WORD EffectiveIconSize(const MasterRecord* r) {
    WORD s = r ? r->iconSize : 0;
    return (s >= kIconNormal && s <= kIconDouble) ? s : WORD(kIconNormal);
}

bool IsWideIcon(WORD iconSize) { return iconSize == kIconWide || iconSize == kIconDouble; }
bool IsTallIcon(WORD iconSize) { return iconSize == kIconTall || iconSize == kIconDouble; }

void InitMasterRecord(MasterRecord* r, WORD nameAlign, WORD iconSize, DWORD iconUpdate) {
    std::memset(r, 0, sizeof *r);
    r->gridX = 100;
    r->gridY = 100;
    r->nameAlign = nameAlign;
    r->sourceId = kNoSourceMaster;
    r->iconSize = iconSize;
    r->iconUpdate = iconUpdate ? 1 : 0;
}

void InitNewMasterRecord(MasterRecord* r) {
    InitMasterRecord(r, rsvd_appcb.NewMasterAlign, rsvd_appcb.NewMasterIconSize, rsvd_appcb.NewMasterAutoUpdate);
}

void WidenLegacyMasterRecord(MasterRecord* r) {
    MasterRecord fresh;
    InitNewMasterRecord(&fresh);
    // Overwrites bytes 20 to 43, 24 in all, so r must have room for the full 44 bytes even if only
    // 20 were read.
    std::memcpy(reinterpret_cast<BYTE*>(r) + kLegacyMasterRecordBytes,
                reinterpret_cast<const BYTE*>(&fresh) + kLegacyMasterRecordBytes,
                sizeof fresh - kLegacyMasterRecordBytes);
}
