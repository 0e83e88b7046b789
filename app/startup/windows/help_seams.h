// Help joined to the program: the help and hooks module, the help cursor,
// the welcome dialog of the tour, and the help that menu items show.
#pragma once

struct ShellUiServices;

void InstallHelpSeams();
void FillHelpShellUi(ShellUiServices* services);
