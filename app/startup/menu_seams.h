// Joins the menus to the commands of the documents: the item texts their
// handlers replace in phase 9 and the page list of the Go To Page item.
#pragma once

void InstallMenuSeams();
