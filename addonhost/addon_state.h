// The add-on manager's table, shared by the files of the add-on host: the
// loaded libraries (modules), the add-on files, the add-ons, the open
// sessions and the commands bound to add-ons. Ids come from one pool.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addonhost/addon_protocol.h"
#include "addonhost/id_pool.h"

struct AddonModule {
    WORD id = 0;
    WORD version = ADDON_ANS_REFUSE_LOAD;  // the library's answer to loading
    bool fromFile = false;
    HMODULE handle = 0;
    PlexaLibMainFn entry = nullptr;
    std::vector<WORD> addons;  // add-on indexes in the order registered
};

constexpr DWORD kFileLibrary = 1;
constexpr DWORD kFileProgram = 2;

struct AddonFile {
    WORD id = 0;
    DWORD kind = 0;
    DWORD startup = 0;
    std::string path;  // Windows form, upper case; "staticlib" for the built-in library
};

struct AddonEntry {
    WORD index = 0;
    WORD moduleId = 0;
    WORD number = 0;
    WORD actionFlags = 0;
    WORD contextMask = 0;
    DWORD optionBits = 0;
    bool unique = true;
    std::string name;
};

constexpr WORD kSessionCalling = 1;
constexpr WORD kSessionClosing = 2;
constexpr WORD kSessionDone = 4;

struct AddonSession {
    WORD id = 0;
    WORD moduleId = 0;
    WORD level = kLevelRestricted;
    bool waitCursor = false;
    WORD state = 0;
    DWORD value = 0;
    WORD lastStatus = 0;
    DWORD context = 0;  // the request context, made on the first callback
    bool contextMade = false;
};

constexpr WORD kManagerSetUp = 1;
constexpr WORD kManagerScanned = 2;
constexpr WORD kManagerBusy = 16;

struct AddonManagerState {
    WORD flags = 0;
    WORD level = kLevelFull;
    WORD depth = 0;  // nested calls into add-ons
    AddonIdPool pool;
    // The root's children in the order added: 'm' a module, 'f' a file.
    std::vector<std::pair<char, WORD>> rootOrder;
    std::map<WORD, AddonModule> modules;
    std::map<WORD, AddonFile> files;
    std::map<WORD, AddonEntry> addons;
    std::map<WORD, AddonSession> sessions;
    std::vector<std::pair<WORD, WORD>> commands;  // {command id, add-on index}, sorted
};

AddonManagerState& AddonManager();
bool IsAddonManagerBusy();

// Lowers the current level to at most the given one for its life.
class AddonLevelScope {
public:
    explicit AddonLevelScope(WORD atMost, bool exact = false);
    ~AddonLevelScope();
    AddonLevelScope(const AddonLevelScope&) = delete;
    AddonLevelScope& operator=(const AddonLevelScope&) = delete;

private:
    WORD saved_;
};
