// The parameter record of the open command (1283) and of the save
// commands: the path, how to open, and what the command opened.
#pragma once

#include <cstddef>
#include <string>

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
    DWORD longPath;      // a path `path` cannot hold: the handle of a movable block with it (path is "")
    DWORD unused;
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
static_assert(offsetof(FileCommandParams, longPath) == 568);
static_assert(offsetof(FileCommandParams, dock) == 584);

// A request's path: in its field when it fits in `room` bytes (the save's
// field keeps its last bytes for the name offsets), else in a block of its
// own whose handle the record carries, so that any path the host takes
// travels in the record of fixed layout. False when no block can be had.
bool SetRequestPath(FileCommandParams* request, const char* path, size_t room = sizeof(FileCommandParams::path));
// The path a request names: the block's when it has one (an unreadable
// block or one without its NUL names nothing), else the field's.
std::string RequestPath(const FileCommandParams& request);
// Frees the block that the maker of the request made, once the command ran.
void ReleaseRequestPath(FileCommandParams* request);
// Releases a request's path block at the end of the maker's scope.
struct RequestPathRelease {
    FileCommandParams* request;
    ~RequestPathRelease() { ReleaseRequestPath(request); }
};
