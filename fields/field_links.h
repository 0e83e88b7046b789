// What the formula engine's text functions ask of the documents: the current
// date a document keeps (NOW) and the mark of a changed document (SETF).
// Filled at the documents module's start-up and emptied at its shut-down;
// the Notes field sources wait for the Notes field libraries.
#pragma once

void InstallFieldLinks();
void RemoveFieldLinks();
