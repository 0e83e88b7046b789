// What the view dialogs ask of the drawing windows (ViewDialogServices'
// greatest zoom of the active window), filled at registration.
#pragma once

void InstallViewDialogSeams();
