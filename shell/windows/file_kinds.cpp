/*
 * Tells a file's kind from its name alone, without opening the file. The private clipboard name is
 * tested first, then default names ending in a number, then the three-character extension; a name
 * that matches nothing gets the fallback, drawing or unknown as the caller asks.
 */
#include "shell/windows/file_kinds.h"

#include <strings.h>

#include <cstring>

#include "shell/shell_services.h"

namespace {

// The file-name part: what follows the last folder separator or drive.
const char* FileNamePart(const char* name) {
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
    return part;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

WORD GetFileKindOfName(const char* name, bool useDefault) {
    if (!name || !*name) return kFileKindUnknown;
    if (std::strcmp(name, kPrivateClipboardFileName) == 0) return kFileKindPrivateClipboard;
    const WORD fallback = useDefault ? kFileKindDrawing : kFileKindUnknown;
    const char* part = FileNamePart(name);
    const size_t length = std::strlen(part);
    if (length && IsDigit(part[length - 1])) {
        // A default name: the kind's text followed by the untitled number.
        size_t stem = length;
        while (stem && IsDigit(part[stem - 1])) --stem;
        // String ids are offset by the kind, so the strings must lie in the order of the kinds.
        // Length and text must both match; a name of digits only (stem 0) matches none.
        for (WORD kind = kFileKindDrawing; kind <= kFileKindWorkspace; ++kind) {
            char text[40] = {};
            const int n = LoadShellString(kStrDefaultNameDrawing + kind - 1, text, sizeof text);
            if (n > 0 && static_cast<size_t>(n) == stem && std::strncmp(part, text, stem) == 0) return kind;
        }
        // A name ending in a digit never reaches the extension test below.
        return fallback;
    }
    const char* dot = std::strrchr(part, '.');
    if (!dot || std::strlen(dot + 1) != 3) return fallback;
    for (WORD kind = kFileKindDrawing; kind <= kFileKindWorkspace; ++kind) {
        char text[8] = {};
        if (LoadShellString(kStrExtensionDrawing + kind - 1, text, sizeof text) > 0 && strcasecmp(dot + 1, text) == 0)
            return kind;
    }
    char help[8] = {};
    if (LoadShellString(kStrExtensionHelp, help, sizeof help) > 0 && strcasecmp(dot + 1, help) == 0) return kFileKindHelp;
    return fallback;
}
