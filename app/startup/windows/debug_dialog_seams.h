// The sheet debug dialog's table, filled at the application module's
// registration step.
#pragma once

void InstallDebugDialogSeams();
