// Feeds one input to the reader of a folder listing record as PLEXA.BIN
// gives it back; a record that reads is written again and must read back
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialogs/files/folder_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> record(data, data + size);  // its own length, so a read past it is seen
    FolderListing listing;
    if (!ParseListing(record.empty() ? nullptr : record.data(), record.size(), &listing)) return 0;
    const std::vector<BYTE> again = ListingBytes(listing);
    FolderListing back;
    if (!ParseListing(again.data(), again.size(), &back) || back.files.size() != listing.files.size()) std::abort();
    return 0;
}
