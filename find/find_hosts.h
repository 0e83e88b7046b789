// What find, replace and spelling give the dialogs that run them (the text
// search host and the spelling host: the searches, the spelling options, the
// speller and its dictionaries) and the plain text of stored text; their
// text objects are framework classes made by class identifier, kept in the
// program here. Installed at the program's start-up.
#pragma once

void InstallFindHosts();
