// The launcher (setuplaunch): starts the setup program of its own folder
// for a workstation setup, by absolute path with "/w" and the launcher's
// own arguments as they were given; it does not wait, shows nothing and
// always ends with 18.
#pragma once

#include <string>
#include <vector>

constexpr int kLauncherExitCode = 18;

// The argument vector started: the setup program in the folder, "/w", then
// the arguments after arguments[0].
std::vector<std::string> LauncherCommand(const std::vector<std::string>& arguments, const std::string& ownFolder);
// Starts it (a failure is not reported); returns 18.
int LauncherMain(const std::vector<std::string>& arguments, const std::string& ownFolder);
