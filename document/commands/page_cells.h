// The page properties command's cells: the page row's eight cells read and
// written with undo, their undo entry (kind 350, replayed by the merge's
// document entries), and the current units (the program's default units).
#pragma once

struct PageEditingServices;

// Fills those slots of the page editing table; the others are left as they are.
void FillPageCells(PageEditingServices* services);
