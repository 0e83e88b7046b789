// What start-up fills for the page properties command: the page-row cells
// written with undo and their undo entry (kind 350, replayed by the merge's
// document entries), the current units (the program's default units) and
// the exclamation box. Automation is not there, so no page event is fired.
#pragma once

void InstallPageSeams();
