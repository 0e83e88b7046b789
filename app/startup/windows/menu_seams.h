// Joins the menus to the commands of the documents: the item texts their
// handlers replace in phase 9, the page list of the Go To Page item and the
// texts of a shape's action rows.
#pragma once

void InstallMenuSeams();
