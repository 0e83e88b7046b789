// The listings of the template and stencil folders that the New and
// Stencils dialogs show: per folder and kind, the files of its pattern
// with their stamps, lower-case names, long names and descriptions, kept
// as records of group 1 of PLEXA.BIN and used again while the folder has
// the same files with the same stamps.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

constexpr WORD kListingTag = 1;
constexpr BYTE kListingStencils = 1, kListingTemplates = 2;

struct ListedFile {
    LONG size = 0, modified = 0, changed = 0;  // the stamp
    std::string name;                          // lower case
    std::string longName;                      // the document's title
    std::string description;
};

struct FolderListing {
    BYTE kind = 0;
    bool stale = false;
    std::string pattern;  // folder, "\*." and the extension
    std::vector<ListedFile> files;
};

// The record's bytes, and back; false for bytes that are not a whole
// listing (every count, length and text read within the record).
std::vector<BYTE> ListingBytes(const FolderListing& listing);
bool ParseListing(const BYTE* data, size_t size, FolderListing* out);

// The files of the pattern as a search gives them now, with their stamps
// (and, with summaries, their titles and descriptions; a file whose texts
// cannot be read makes the listing stale).
FolderListing ScanFolder(BYTE kind, const std::string& pattern, bool summaries);
// Whether the listing still tells the folder: not stale, not on a
// removable drive, and the same names in the same order with the same stamps.
bool IsListingCurrent(const FolderListing& listing);

// The cached listing of the pattern, rebuilt and stored when it is missing,
// stale, damaged or no longer current.
FolderListing GetFolderListing(BYTE kind, const std::string& pattern);
// Drops every cached listing.
void DropFolderListings();
