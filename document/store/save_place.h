// The file a save writes and what it must keep of it. A path that names a
// symbolic link is resolved once, when the save begins: the save replaces
// (or, for a dangling link, makes) the file the link names, and the link
// stays. The new file takes the old one's permission bits, its group where
// the user may set it, and its owner where the system lets the user (root);
// a new file gets 0666 less the umask, as other programs' saves do.
//
// The save renames a new file over the old one, so a hard link to the old
// file goes on naming the old contents.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/types.h"

struct SavePlace {
    std::string host;  // the host path of the file, links resolved
    std::string name;  // its Windows path
    bool exists;       // a regular file is there
    bool readOnly;     // it exists and the user may not write it
    DWORD mode;        // the permission bits the new file gets
    DWORD owner, group;
};

// Resolves the Windows path of a save's target. 109 when the path or the
// file a link names has no usable form, the file error of the system when a
// link cannot be followed.
ErrorCode ResolveSavePlace(const char* path, SavePlace* place);
// Gives the complete temporary (a Windows path) the owner, group and mode the
// place keeps. Nothing here fails the save: what cannot be set is left. When
// the group cannot be kept, the group the file gets has no more access than
// every other user.
void CarrySaveAttributes(const SavePlace& place, const char* temp);
// The folder (without its separator) and the name of a host path.
void SplitHostPath(const std::string& path, std::string* folder, std::string* base);
