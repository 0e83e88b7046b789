// The temporaries of a save beside the file it replaces. Each is named after
// that file, ~PX0uuuu.<name>.TMP (with uuuu four hexadecimal digits, and
// #<CRC-32 of the name> in place of a name too long to fit), so that it is
// recognisably a save's and belongs to that file; the compound-file layer's
// own temporary of it is named .~PX0uuuu.<name>.TMP.xxxxxx. For as long as a
// save keeps its temporary it holds a shared lock on byte uuuu of the
// folder, which ends with the process, so that a save cut short leaves a
// temporary nobody holds: a save that begins removes those of the same file.
//
// In a folder the user may write but not list (or lock), the save works and
// leaves no mark; what earlier saves left there stays.
#pragma once

#include <string>

#include "core/base/errors.h"

class SaveTemporary {
public:
    SaveTemporary() = default;
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;
    ~SaveTemporary() { Release(); }

    // Creates the temporary of the host file place (which need not exist)
    // exclusively, mode 0600, never through a link, and holds it. A full
    // disk is 101.
    ErrorCode Create(const std::string& place);
    // The temporary's Windows path.
    const std::string& Name() const { return name_; }
    // Gives a temporary that is kept for the user (a save whose rename was
    // refused) a name no save removes, ~PX0uuuu.TMP, where it can.
    void KeepForUser();
    // Lets go of the temporary, once it is renamed or removed.
    void Release();

private:
    int folder_ = -1;
    unsigned number_ = 0;
    std::string name_;
};

// Removes the temporaries of earlier saves of the host file place that were
// cut short: those in its folder that carry its name and whose lock nobody
// holds. The file at keep (the host path of the file the document is read
// from, or empty) is never removed; nothing else is touched.
void RemoveSaveLeftovers(const std::string& place, const std::string& keep);
