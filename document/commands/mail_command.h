// Sending the active document by mail (1292): a copy is saved as an
// attachment and handed to the mail sender, which shows its own send form.
// The sender is registered at start-up; without one the program looks for
// the desktop's mail composer (xdg-email) and, with none, mail is not there
// (506).
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSendMail = 1292;
constexpr WORD kCmdSaveCopy = 1285;
constexpr ErrorCode kErrNoMail = 506;
constexpr ErrorCode kErrNoDefaultExtension = 2913;
constexpr UINT kIdsFirstExtension = 5040;  // "pxd", "pxs", "pxt", "pxw" for file kinds 1 to 4
constexpr DWORD kMailCmcFlags = 0x3000001;

// The two call forms of a mail library; paths and names are lists separated
// by the delimiter. The answer of the call is not examined.
struct MailSender {
    ErrorCode (*SendDocuments)(HWND window, const char* delimiter, const char* paths, const char* names);
    ErrorCode (*CmcSendDocuments)(const char* recipients, const char* subject, const char* note, DWORD flags,
                                  const char* paths, const char* names, const char* delimiter, WORD window);
};

// A sender registered here replaces the desktop's composer (null: look for it).
void RegisterMailSender(const MailSender* sender);
// The registered sender, else the composer's when xdg-email is on the PATH, else null.
const MailSender* FindMailSender();

WORD SendMailCommand(ActionContext* context, void* parameter);
void RegisterMailCommand();
