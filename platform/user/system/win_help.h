// The help engine: a help file opened in the desktop's viewer (xdg-open)
// with the context or keyword as the URL's fragment. The viewer is started
// by absolute path with an argument vector, never through a shell.
#pragma once

#include <string>

#include "platform/types.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_KEY = 0x0101;

// data: the context number (HELP_CONTEXT, HELP_CONTEXTPOPUP) or the keyword
// text (HELP_KEY). FALSE when the file is no regular file, without a display
// or a viewer, and when the viewer cannot be started. HELP_QUIT is TRUE.
BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

// The file URL of a host path with its fragment (empty: none); bytes other
// than unreserved ones and '/' are percent-encoded.
std::string HelpFileUrl(const std::string& hostPath, const std::string& fragment);

// Tests put a starter in place of the viewer; it gets the argument vector
// (the viewer's path first, null-ended). Null: the desktop's viewer.
using HelpViewerStarter = bool (*)(const char* const* arguments);
void SetHelpViewerStarter(HelpViewerStarter starter);
