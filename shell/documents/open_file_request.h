// The parameter record of the open command (1283) and of the save
// commands: the path, how to open, and what the command opened.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kCmdOpenFile = 1283;

#pragma pack(push, 1)
// The parameter record of the open and save commands.
struct FileCommandParams {
    WORD size;  // 588
    char path[534];
    DWORD asCopy;        // 1: an untitled copy (a template)
    DWORD readOnly;
    DWORD windowChoice;  // window options
    DWORD openKind;      // 2: open in this copy even in separate-frame mode
    DWORD document;      // out: the document's 32-bit handle (the caller releases it)
    DWORD window;        // out: its first window
    DWORD storage;       // non-zero: opened in that storage, without windows
    DWORD result;        // out of 1293
    BYTE unused[8];
    DWORD version;
    DWORD noRecent;
    DWORD dock;
};
// The parameter record of command 1281 (New).
struct NewDocumentParams {
    WORD size;  // 285
    DWORD noWindows;
    DWORD storage;
    char templateName[265];
    WORD fileKind;
    DWORD document;  // out
    DWORD result;    // out, without windows
};
#pragma pack(pop)
static_assert(sizeof(NewDocumentParams) == 285);
static_assert(offsetof(NewDocumentParams, fileKind) == 275);
static_assert(sizeof(FileCommandParams) == 588);
static_assert(offsetof(FileCommandParams, path) == 2);
static_assert(offsetof(FileCommandParams, asCopy) == 536);
static_assert(offsetof(FileCommandParams, document) == 552);
static_assert(offsetof(FileCommandParams, version) == 576);
static_assert(offsetof(FileCommandParams, dock) == 584);
