// The merge's table, filled at the documents module's registration step.
#pragma once

struct MergeServices;

const MergeServices* ProgramMergeServices();
void InstallMergeSeams();
