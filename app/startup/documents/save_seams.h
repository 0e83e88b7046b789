// The save's tables, filled at the documents module's command step with the
// documents' save conversions, after the save commands' own entries.
#pragma once

void InstallSaveSeams();
