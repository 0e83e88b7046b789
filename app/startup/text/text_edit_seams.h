// The text engine's module reaches the text edit commands, which register
// themselves at its command-table step.
#pragma once

void InstallTextEditSeams();

// A caret of the text editor disables the text format commands.
struct SelectionCommandServices;
void FillTextEditSelectionCommands(SelectionCommandServices* s);
