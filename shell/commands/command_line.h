// The program's command line: the text made from the process's arguments,
// and its reading into switches and a file name. A "-" or "/" starts a
// switch only at the start of a word whose rest holds no "/" or "\" (so a
// Linux path is a name), a double-quoted text is a name, and switch words
// match whole, without regard to case.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Start-up switch bits.
constexpr DWORD kSwitchRegister = 1;   // "r"
constexpr DWORD kSwitchSilent = 2;     // "s"
constexpr DWORD kSwitchNoReg = 4;      // "noreg"
constexpr DWORD kSwitchUnattended = 8; // "u"

struct CommandLineToken {
    enum Kind { Switch, QuotedName, PlainName } kind;
    std::string text;  // the switch word without its "/" or "-", or the name
    size_t end;        // offset just past the token in the line
};

// The tokens in order; an unclosed quote ends the line.
std::vector<CommandLineToken> SplitCommandLine(const char* line);

// The command line made from argv[1..]: switches as they are, every other
// argument (and every one after "--") made absolute against cwd and quoted.
// False, with the offending argument in *refused, for a name that holds a
// double quote (it could not be told apart from the quoting). The switches
// that are also the names of files in cwd go to *switchFiles (null: not
// looked for): they stay switches, and the user is told how to name them.
bool BuildCommandLine(int argc, const char* const* argv, const std::string& cwd, std::string* out,
                      std::string* refused, std::vector<std::string>* switchFiles = nullptr);

struct StartupSwitches {
    DWORD bits = 0;
    bool embedding = false;           // started for embedding
    bool automation = false;          // started as Automation server
    bool fileFollowsEmbedding = false;
};
StartupSwitches ScanStartupSwitchWords(const char* line);

// A whole switch word anywhere on the line ("s", "nologo" …).
bool HasSwitchWord(const char* line, const char* word);
// "/s" or "/u": no splash at all.
bool HasNoSplashSwitch(const char* line);

// What the command line asks for once the library runs.
struct CommandLineRequest {
    enum ActionKind { TraceViewer, TraceViewerLeft, OpenRecent };
    struct Action {
        ActionKind kind;
        int recent;  // 1 to 4 for OpenRecent
    };
    bool empty = false;  // nothing but blanks
    bool printAndQuit = false;
    std::vector<Action> actions;  // in the order given, run at once
    std::string file;             // the file to open or print, empty for none
    std::vector<std::string> leftNames;  // the other names given, which are left
};
CommandLineRequest ParseCommandLine(const char* line);

// Whether the line asks for the usage ("--help", "-h", "/?" or "/help").
bool AsksForUsage(const char* line);
// The first switch of the line that the program does not know, as written
// ("/x"); empty when every switch is known.
std::string FirstUnknownSwitch(const char* line);

// The one name a command line consisting of a single name (quoted or not)
// hands to a running copy; false for anything else, or a name longer than
// any path the host takes (MAX_PATH - 1 bytes).
bool ScanHandOffName(const char* line, std::string* name);
