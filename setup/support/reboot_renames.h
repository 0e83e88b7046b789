// Renames and deletions that the period's system finished at its next start.
// Nothing here restarts: a file in use is replaced at once, so each asked
// rename or deletion acts at once and nothing stays pending.
#pragma once

// Renames the old path to the new one (replacing it), or with a null new
// name deletes it; 1 on success.
int RenameOnReboot(const char* oldPath, const char* newPath);
int DeleteOnReboot(const char* path);
// Removes pending renames and deletions of the path; as none is ever
// pending, 0.
int CancelRenameOnReboot(const char* path);
