// What one run of the setup program holds: its mode (the toolkit symbol
// STF_MODE), its setup kind, the switches of its command line, its folders
// and names, and the string and message-box services every step uses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

constexpr int32_t SK_ADMIN = 0;
constexpr int32_t SK_SHAPES = 1;
constexpr int32_t SK_ADDONS = 2;
constexpr int32_t SK_WORKSTATION = 8;
constexpr int32_t SK_UNINSTALL = 16;
constexpr int32_t SK_ALL = 32;
constexpr int32_t SK_CUSTOM = 64;
constexpr int32_t SK_DEFAULTS = 128;

constexpr size_t kSetupPathMax = 259;
constexpr size_t kSetupGroupNameMax = 32;

struct SetupRun {
    int32_t kind = SK_ALL;
    int unattended = 0;
    int pathGiven = 0;
    int toolbarButtons = 1;
    int longNames = 1;
    std::string removalProgram;
    int workstationUninstall = 240;
    uint32_t platformFlags = 0;
    std::string installFolder;  // D
    std::string groupName;
    std::string title;
    std::string setupIni;       // SETUP.INI in the working folder
    std::string tempFolder;     // the run's private temporary folder
    std::string mainProgram;    // the main program file's name
    std::string osSuffix, platformSuffix;
    std::string workingFolder;  // with a trailing separator
    std::string sourceGiven;    // the folder given by "/s"
    std::string helpFile;       // empty when there is none
    bool helpAtStart = false;   // "/a": the help opens at 1200
    bool systemRun = false;     // run as root: installs for the system
    HWND frame = 0;
};

SetupRun& Run();
// A fresh run: every setting at its start value, the symbols dropped.
void ResetSetupRun();

// The mode predicates read STF_MODE each time, without regard to case.
std::string SetupMode();
bool IsMode(const char* mode);

// A string of the custom user-interface library, else of setup's own table;
// false (and the text left as it was) when neither has it.
bool LoadSetupString(UINT id, std::string* text);
// The string, or empty when missing.
std::string SetupString(UINT id);

// A message box formatted from the format ("%r" the string whose id is the
// next argument, "%s" the next text argument, "%" before any other character
// that character). Unattended: no box, the default result at once.
struct SetupMessageArg {
    UINT id = 0;
    const char* text = nullptr;
    SetupMessageArg(UINT i) : id(i) {}
    SetupMessageArg(const char* t) : text(t) {}
    SetupMessageArg(const std::string& t) : text(t.c_str()) {}
};
int SetupMessage(HWND owner, UINT style, int defaultResult, const char* format,
                 std::initializer_list<SetupMessageArg> args);
// The text SetupMessage shows (1024 bytes at most).
std::string FormatSetupMessage(const char* format, std::initializer_list<SetupMessageArg> args);
// What the last boxes said, for the run's log and its tests (unattended runs
// too record what they would have shown).
const std::string& SetupMessageLog();
// A text shown outside a message box (the wait box's), into the log.
void SetupMessageLogAdd(const std::string& text);

// The end of setup after a toolkit failure (1024) or a stop (1025): the
// failure or not-complete message, the closing step, the clean-up; does not
// return when the run installed its exit hook, else it records the code.
[[noreturn]] void ThrowSetupError(int code);
