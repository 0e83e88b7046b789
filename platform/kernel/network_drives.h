// Drives on network file systems: a drive whose host folder lies on a
// network mount (NFS, SMB/CIFS, SSHFS and their kin, from the host's mount
// table) is a remote drive, and its connection is the mount's source in UNC
// form ("//server/share" and "server:/export" both give "\\server\share" and
// "\\server\export"), followed by the drive folder's place inside the mount.
#pragma once

#include <string>

#include "platform/types.h"

constexpr DWORD ERROR_BAD_DEVICE = 1200;
constexpr DWORD ERROR_CONNECTION_UNAVAIL = 1201;
constexpr DWORD ERROR_NOT_CONNECTED = 2250;

// The UNC name of a host folder on a network mount; false when the folder is
// on a local file system.
bool NetworkSourceOfHostFolder(const std::string& hostFolder, std::string* unc);

// The network name of a drive ("X:"): ERROR_SUCCESS with the name; ERROR_MORE_DATA
// with the size needed (NUL included) in *length when the buffer is short;
// ERROR_NOT_CONNECTED for a drive on a local file system; ERROR_BAD_DEVICE
// for anything that is not a mapped drive.
DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length);

// Reads the mount table from this host file instead of /proc/self/mounts
// (null restores it). For tests.
void SetMountTableForTest(const char* hostPath);
