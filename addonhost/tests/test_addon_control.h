// What the tests set in, and read back from, a copy of the test add-on
// library: its answers, the add-ons it registers, the messages it received.
#pragma once

#include "addonhost/addon_protocol.h"

struct TestAddonMessage {
    WORD message;
    WORD wParam;
    WORD session;
};

struct TestAddonControl {
    WORD loadAnswer = 0x0203;
    WORD enumerateAnswer = 0;
    AddonRecord records[8] = {};
    int recordCount = 0;
    WORD registerAnswers[8] = {};
    WORD queryAnswer = ADDON_ANS_YES;
    WORD runAnswer = 0;
    bool doneDuringRun = false;  // HOSTCB_SESSION_DONE before answering the run
    // One callback made while a run is under way, and its answer.
    WORD runCallback = 0;
    void* runCallbackRecord = nullptr;
    WORD runCallbackAnswer = 0;
    // One callback made while a session is being closed, and its answer.
    WORD closeCallback = 0;
    void* closeCallbackRecord = nullptr;
    WORD closeCallbackAnswer = 0;
    WORD versionDuringLoad = 0;
    WORD versionDuringEnumerate = 0;
    WORD versionDuringRun = 0;
    HostCallbackFn callback = nullptr;
    TestAddonMessage log[64] = {};
    int logCount = 0;
    DWORD lastCaller = 0;
    char lastArguments[256] = {};
};

using TestAddonControlFn = TestAddonControl* (*)();
