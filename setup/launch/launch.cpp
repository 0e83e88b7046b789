/*
 * Builds the argument vector for the setup program in the launcher's own folder, starts it without
 * waiting and returns a fixed exit code whether or not the start worked.
 */
#include "setup/launch/launch.h"

#include "platform/kernel/process_start.h"

namespace {

constexpr char kSetupProgram[] = "setupmain";

}  // namespace

std::vector<std::string> LauncherCommand(const std::vector<std::string>& arguments, const std::string& ownFolder) {
    std::string folder = ownFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::vector<std::string> command = {folder + kSetupProgram, "/w"};
    // arguments may be empty, so the size is tested before begin() + 1 is formed.
    if (arguments.size() > 1) command.insert(command.end(), arguments.begin() + 1, arguments.end());
    return command;
}

int LauncherMain(const std::vector<std::string>& arguments, const std::string& ownFolder) {
    const std::vector<std::string> command = LauncherCommand(arguments, ownFolder);
    // The pointers refer to the strings in command, which must stay alive and unchanged until
    // StartProgram returns; the null pointer ends the list.
    std::vector<const char*> argv;  // after the program's own path
    for (size_t i = 1; i < command.size(); ++i) argv.push_back(command[i].c_str());
    argv.push_back(nullptr);
    // Not waited for; a setup program that cannot start is not reported.
    StartProgram(command[0], argv.data());
    return kLauncherExitCode;
}
