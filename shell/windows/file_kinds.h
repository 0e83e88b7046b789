// File kinds by name: the default names of unsaved documents ("Drawing" and
// a number), the program's extensions, the help file's, and the private
// clipboard file.
#pragma once

#include "platform/types.h"

constexpr WORD kFileKindUnknown = 0;
constexpr WORD kFileKindDrawing = 1;
constexpr WORD kFileKindStencil = 2;
constexpr WORD kFileKindTemplate = 3;
constexpr WORD kFileKindWorkspace = 4;
constexpr WORD kFileKindPrivateClipboard = 5;
constexpr WORD kFileKindHelp = 6;

constexpr char kPrivateClipboardFileName[] = "$$$MLCLP.ZUV";
constexpr UINT kStrDefaultNameDrawing = 5009;  // 5009 to 5012 by kind
constexpr UINT kStrExtensionDrawing = 5040;    // 5040 to 5043 by kind
constexpr UINT kStrExtensionHelp = 5048;

// The kind of the name; with nothing recognised 1 when useDefault, else 0.
WORD GetFileKindOfName(const char* name, bool useDefault);
