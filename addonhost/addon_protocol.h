// The contract between the program and its add-on libraries: the entry
// point's messages and answers, the host callback's codes, and the records
// that cross. The records never leave the process: their pointers are native
// and in order, packed; handles stay 32 bits.
#pragma once

#include <cstddef>

#include "platform/types.h"

using HostCallbackFn = WORD (*)(WORD code, WORD sessionId, void* record);
// The entry point every add-on library exports as PlexaLibMain.
using PlexaLibMainFn = WORD (*)(WORD message, WORD wParam, void* lParam);

#pragma pack(push, 1)
struct AddonRequest {
    DWORD instance;  // the program instance handle ("/plexa=%d")
    HostCallbackFn callback;
    WORD sessionId;
    DWORD callerValue;
    const char* arguments;  // null when there are none
};

struct AddonRecord {
    WORD number;        // 1 to 65535 within the library
    WORD actionFlags;   // kAddonFlag...
    WORD contextMask;   // 0xFFFF always, 0 ask the add-on
    DWORD optionBits;   // bit 0: run with "/launch" at start-up
    const char* name;   // null: no name; at most 100 characters
};

struct MessageBoxRequest {
    WORD style;         // MB_ flags; 0 means 0x30
    const char* text;   // null or empty: the message of the text code
    WORD textCode;      // an add-on answer code
    const char* caption;  // null: the library's file name
    DWORD result;       // the button pressed, written by the host
};

struct HostInfo {
    DWORD instance;
    DWORD frame;
    DWORD mdiClient;
    DWORD one;
};
#pragma pack(pop)

static_assert(sizeof(AddonRequest) == 10 + 2 * sizeof(void*));
static_assert(offsetof(AddonRequest, sessionId) == 4 + sizeof(void*));
static_assert(sizeof(AddonRecord) == 10 + sizeof(void*));
static_assert(offsetof(AddonRecord, name) == 10);
static_assert(sizeof(MessageBoxRequest) == 8 + 2 * sizeof(void*));
static_assert(offsetof(MessageBoxRequest, result) == 4 + 2 * sizeof(void*));
static_assert(sizeof(HostInfo) == 16);

// Messages to PlexaLibMain.
constexpr WORD ADDON_MSG_LOAD = 0x2000;
constexpr WORD ADDON_MSG_UNLOAD = 0x2001;
constexpr WORD ADDON_MSG_ENUMERATE = 0x3000;
constexpr WORD ADDON_MSG_QUERY = 0x3001;
constexpr WORD ADDON_MSG_RUN = 0x3002;
constexpr WORD ADDON_MSG_ABOUT = 0x3003;
constexpr WORD ADDON_MSG_OPTIONS = 0x3004;
constexpr WORD ADDON_MSG_CLOSE = 0x3005;
constexpr WORD kAddonHostVersion = 0x0203;

// Answers of add-ons.
constexpr WORD ADDON_ANS_YES = 0x5000;
constexpr WORD ADDON_ANS_KEEP_SESSION = 0x5001;
constexpr WORD ADDON_ANS_CANCELLED = 0x33E6;
constexpr WORD ADDON_ANS_REFUSE_LOAD = 0x4000;
constexpr WORD ADDON_ERR_NOT_HANDLED = 0x5005;
constexpr WORD ADDON_ERR_FAILED = 0x1000;

// Action flags of an AddonRecord.
constexpr WORD kAddonFlagFullLevel = 0x0001;
constexpr WORD kAddonFlagAbout = 0x0002;
constexpr WORD kAddonFlagOptions = 0x0004;
constexpr WORD kAddonFlagWaitCursor = 0x0008;
constexpr WORD kAddonFlagHidden = 0x0010;

// Host callback codes.
constexpr WORD HOSTCB_GET_VERSION = 0x4000;
constexpr WORD HOSTCB_REGISTER_ADDON = 0x5000;
constexpr WORD HOSTCB_UNREGISTER_ADDON = 0x5001;
constexpr WORD HOSTCB_CHECK_CONTEXT = 0x5002;
constexpr WORD HOSTCB_CHECK_REQUEST = 0x5003;
constexpr WORD HOSTCB_REQUEST_SIZE = 0x5006;
constexpr WORD HOSTCB_EXECUTE_REQUEST = 0x5008;
constexpr WORD HOSTCB_SESSION_DONE = 0x500C;
constexpr WORD HOSTCB_MESSAGE_BOX = 0x500D;
constexpr WORD HOSTCB_PROPERTY_REQUEST = 0x500E;
constexpr WORD HOSTCB_GET_HOST_INFO = 0x5010;
constexpr WORD HOSTCB_SET_SESSION_VALUE = 0x5012;
constexpr WORD HOSTCB_GET_SESSION_VALUE = 0x5013;

// Protocol levels (also error codes of add-on services).
constexpr WORD kLevelLoading = 3154;
constexpr WORD kLevelClosing = 3155;
constexpr WORD kLevelRestricted = 3156;
constexpr WORD kLevelFull = 3157;

// Error codes of add-on services.
constexpr WORD kErrAddonLoad = 3117;
constexpr WORD kErrAddonNoSession = 3118;
constexpr WORD kErrAddonContext = 3119;
constexpr WORD kErrAddonNoEntry = 3120;
constexpr WORD kErrAddonNoModule = 3121;
constexpr WORD kErrAddonNoId = 3122;
constexpr WORD kErrAddonIllegalCall = 3126;
constexpr WORD kErrAddonUnknownSession = 3127;
constexpr WORD kErrAddonUnregistered = 3128;
constexpr WORD kErrAddonUnknownVersion = 3129;
constexpr WORD kErrAddonOlderVersion = 3130;
constexpr WORD kErrAddonIllegalRequest = 3133;
constexpr WORD kErrAddonObsolete = 3134;
constexpr WORD kErrAddonNameTooLong = 3135;
constexpr WORD kErrAddonBadNumber = 3136;
constexpr WORD kErrAddonDuplicateNumber = 3137;
constexpr WORD kErrAddonDuplicateName = 3138;
constexpr WORD kErrAddonUnknownCommand = 3139;
constexpr WORD kErrAddonYes = 3150;
constexpr WORD kErrAddonKeepSession = 3153;
constexpr WORD kErrAddonContextHolds = 3158;
constexpr WORD kErrAddonSetUp = 1111;
constexpr WORD kErrAddonFolder = 1112;
constexpr WORD kErrAddonStore = 1110;

constexpr WORD InvalidAddonIndex = 0xFFFF;
