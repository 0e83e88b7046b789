// How running copies of the program find each other and hand files over,
// over the per-user channel: a second copy offers its file to a first one
// (2223), a copy asks which copies have a file open (2218, answered as
// 2204), the copy-wide active window is announced (2207), and stencil-only
// copies are told to close (2205). What another copy sends is data: a path
// is taken only when absolute, of a regular file and no longer than the
// channel's text (any path the host takes).
#pragma once

#include "platform/ipc/ipc_message.h"
#include "platform/types.h"

struct DocumentRecord;

constexpr size_t kMaxHandOffPath = kIpcMaxText;

// What a message from another copy is answered with.
DWORD HandleCopyMessage(const IpcMessage& message, void* context);

// 1 when another copy took the file, else 0 (also for a path longer than
// kMaxHandOffPath, which this copy then opens itself).
DWORD HandOffToRunningInstance(const char* path);
// The receiving side of 2223: answers at once; a file to open waits for
// OpenHandedOffFiles, which the frame runs after answering.
DWORD AcceptFileHandOff(const char* path);
void OpenHandedOffFiles();
// The number of copies, this one included, that have the file open; the
// last answering copy (this copy's frame, or another copy's id), its
// read-only value, and the document when that copy is this one.
int FindInstanceWithFile(const char* path, DWORD* frame, DWORD* value, DocumentRecord** document);
// 2218 here: 1 + the read-only flag when this copy has the file open, else 0.
DWORD AnswerFileQuery(const char* path);
void NoteFileQueryAnswer(DWORD frame, DWORD value);

void BroadcastActiveWindow(DWORD window, DWORD id);
void OnActiveWindowMessage(DWORD window, DWORD id);
// Told when another copy announces its window (the stencils clear their
// master selection); null for none.
void SetCopyWindowListener(void (*listener)(DWORD window, DWORD id));
// Message 2208 between copies: a copy whose Application became the active
// object tells the others, which give their registration up.
void SetActiveObjectListener(void (*listener)());
void AnnounceActiveObject();
void CloseMenulessCopies();

// The path check for what arrives from another copy.
bool IsAcceptableHandOffPath(const char* path);
