// Find, replace and spelling: their text objects are framework classes made
// by class identifier; start-up keeps them in the program.
#pragma once

void InstallFindSeams();
