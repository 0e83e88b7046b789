// Joins the program windows to the documents: the window-record table with
// the document a view's window record shows, and whether a view shows a page
// for the place of its new MDI child frame.
#pragma once

void InstallWindowSeams();
