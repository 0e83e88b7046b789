// Fills the file commands' table (FileSaveServices) with the documents'
// save steps, and registers Save, Save File As and Close Window.
#pragma once

void InstallFileSaveSeams();
