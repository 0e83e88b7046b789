// A switch through which tests make the n-th step of a save fail: every raw
// write of a record that writes a file or a stream, every commit of a
// compound file, every sync of a written file and the rename that puts it
// in place count as one step each.
#pragma once

#include "platform/types.h"

// Arms the switch: the n-th step from now fails (n >= 1); 0 disarms it.
void SetSaveFaultAt(DWORD n);
// The steps counted since the switch was last set.
DWORD SaveStepsCounted();
// Counts a step; true when it is the one that must fail.
bool SaveStepFails();
