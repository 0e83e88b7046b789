// The parameter record of the open command (1283) and of the save
// commands: the path, how to open, and what the command opened.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kCmdOpenFile = 1283;

#pragma pack(push, 1)
// The parameter record of the open and save commands.
struct OpenFileRequest {
    WORD size;  // 588
    char path[534];
    DWORD asCopy;      // 1: an untitled copy (a template)
    DWORD readOnly;
    DWORD windowList;  // window options
    DWORD openKind;
    DWORD document;    // out: the document's 32-bit handle
    DWORD window;      // out: its first window
    DWORD storage;
    BYTE result[4];
    BYTE unplaced[8];
    DWORD version;
    DWORD noRecent;
    DWORD dock;
};
#pragma pack(pop)
static_assert(sizeof(OpenFileRequest) == 588);
static_assert(offsetof(OpenFileRequest, path) == 2);
static_assert(offsetof(OpenFileRequest, asCopy) == 536);
static_assert(offsetof(OpenFileRequest, document) == 552);
static_assert(offsetof(OpenFileRequest, version) == 576);
static_assert(offsetof(OpenFileRequest, dock) == 584);
