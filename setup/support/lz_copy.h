// Copying through the expansion library: plain files are copied; files in
// the compressed form of the period's expansion library are refused (the
// build writes none, and nothing here expands them).
#pragma once

// 1 when the source's first bytes mark it as compressed.
bool IsCompressedFile(const char* path);
// Copies the source over the target; 1 on success, 0 for a compressed
// source or a failed copy. Nothing is reported to the user.
int LzCopyFile(const char* source, const char* target);
