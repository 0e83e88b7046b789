// The setup step machine: the frame's set-up, the choice of kind and
// table, the 27 step handlers, the walk, and the closing step; and the
// program's entry.
#pragma once

#include <string>
#include <vector>

#include "setup/setupmain/step_tables.h"

struct StepStart {
    StepTable table = StepTable::Normal;
    int step = 1;
};

int RunSetupSteps();
void InitSetupFrame(StepStart* start);
void FinishSetup();
int CheckProgramRunning();
// The handler of a step (1 to 27).
int RunStep(int step);
// The steps the last walk ran, in order (its log).
const std::vector<int>& StepsRun();
// The whole run from the arguments; the process exit code.
int SetupMain(const std::vector<std::string>& arguments);
void CleanupSetup();
