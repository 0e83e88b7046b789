// The page editing table, filled at the documents module's command step.
#pragma once

void InstallPageSeams();
