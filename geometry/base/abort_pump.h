// The abort dialog that long geometry work pumps between its steps, filled
// in by the application shell at start-up. With nothing registered nothing
// is shown and nothing is cancelled.
#pragma once

struct AbortDialogServices {
    // Pumps the dialog's messages; nonzero when the user has cancelled.
    int (*PumpAbortMessages)();
};

void RegisterAbortDialog(const AbortDialogServices* services);
// 1 when the user cancelled, else 0.
int PumpAbortMessages();
