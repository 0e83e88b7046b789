// The transition tables of the setup step machine: 28 rows of 11 bytes (row
// s, byte r: the step after step s returned r; 255 ends the walk). Row 0 is
// never reached and holds 255 throughout.
#pragma once

#include <cstdint>

constexpr int kSetupSteps = 27;
constexpr int kStepResults = 11;
constexpr uint8_t kStepEnd = 255;
constexpr int kStepTableSize = (kSetupSteps + 1) * kStepResults;

enum class StepTable { Normal, Shapes, Admin, Addons, Workstation, Uninstall };

// The table's bytes (kStepTableSize of them).
const uint8_t* GetStepTable(StepTable table);
