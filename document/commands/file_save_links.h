// The file commands' table (FileSaveServices) filled with the documents'
// save steps, and Save, Save File As and Close Window registered.
#pragma once

void InstallFileSaveLinks();
