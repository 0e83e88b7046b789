// The channel between running copies of the program: each copy listens on a
// Unix-domain socket named for its process in a folder of one user and one
// display (plexa-<uid>-<display> in $XDG_RUNTIME_DIR, else in the temporary
// folder), which must be a real folder of this user with no access for
// anyone else, so that a copy on another display is never reached. Both
// ends check that the peer runs as this user. A message is written whole,
// the writing side shut, and read like a file of at most 264 bytes; the
// answer is one u32.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/ipc/ipc_message.h"
#include "platform/types.h"

// The display part of the folder's name: DISPLAY without its screen number
// (else the Wayland display, else "none"), other characters than letters,
// digits, dots and dashes made "_".
std::string IpcDisplayTag();
// The folder, made with mode 0700 when missing; kErrIpcChannel when it
// cannot be made or is a link, another user's, or open to others.
WORD GetIpcFolder(std::string* out);
// The same checks on an existing path.
bool IsPrivateIpcFolder(const char* path, uid_t owner);

// Where a peer's user id comes from; tests put a fake in (null: SO_PEERCRED).
using PeerUidSource = bool (*)(int fd, uid_t* uid);
void SetPeerUidSource(PeerUidSource source);
// Whether the socket's peer runs as this user (through the source above).
bool IpcPeerIsThisUser(int fd);

// What a served message is answered with.
using IpcHandler = DWORD (*)(const IpcMessage& message, void* context);

// This copy's listening socket. Open makes it (replacing a dead socket of
// the same name); Close removes it. The socket is named by id (the process
// id in the program).
WORD IpcOpenServer(DWORD id);
void IpcCloseServer();
bool IpcServerIsOpen();
DWORD IpcServerId();

// Waits at most timeoutMs for one connection, reads it and answers with the
// handler; a peer of another user, or bytes that are no message, are closed
// without an answer. 0 when a message was served.
WORD IpcServeOnce(IpcHandler handler, void* context, int timeoutMs);

// A listener thread that reads each connection and posts `message` to the
// window; IpcServePending (on the window's thread) then answers the
// messages read so far.
WORD IpcStartListener(HWND notify, UINT message);
void IpcStopListener();
void IpcServePending(IpcHandler handler, void* context);

// Sends the message to every other copy (sockets of dead copies are
// removed); for each answer, onAnswer gets the copy's id and the answer and
// says whether to stop. The number of copies that answered; all of them
// together are waited for at most 2 s, and a copy that has not answered by
// then counts as not answering.
using IpcAnswerSink = bool (*)(DWORD copy, DWORD answer, void* context);
int IpcSendToCopies(DWORD id, DWORD wParam, const char* text, IpcAnswerSink onAnswer, void* context);
