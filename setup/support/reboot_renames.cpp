#include "setup/support/reboot_renames.h"

#include "platform/kernel/files.h"

int RenameOnReboot(const char* oldPath, const char* newPath) {
    if (!oldPath || !*oldPath) return 0;
    if (!newPath) return DeleteFileA(oldPath) ? 1 : 0;
    return MoveFileExA(oldPath, newPath, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
}

int DeleteOnReboot(const char* path) { return RenameOnReboot(path, nullptr); }

int CancelRenameOnReboot(const char*) { return 0; }
