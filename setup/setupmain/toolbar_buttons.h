// Toolbar buttons in other applications: the applications "SETUP.INI"
// names in its "Custom" section, found through the registry or WIN.INI,
// get a setup file run by them (type 0) or files copied into their folder
// and a key of their settings file changed (type 1).
#pragma once

#include <string>
#include <vector>

struct ToolbarApplication {
    bool usable = false;
    std::vector<std::string> fields;  // fields[1] to fields[14]
    std::string program;              // the found program's path
    std::string customFile;           // the custom file in setup's custom folder
};

// The section's applications; for an installation (copyFiles) a usable
// entry of type 1 has its files copied into the application's folder as
// it is tested; removal copies nothing.
std::vector<ToolbarApplication> ReadApplicationList(const char* section, bool copyFiles = true);
// Step 19; always 0.
int AddToolbarButtons();
