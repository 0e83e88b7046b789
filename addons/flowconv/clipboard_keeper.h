// What the clipboard held before a converter's first paste of a run, put
// back at the run's end: the pastes go through the clipboard, and the user's
// own copy should not be lost to them. Global-memory formats and metafile
// pictures are kept; formats held as GDI objects (bitmaps, palettes,
// enhanced metafiles) cannot be copied this way and are not restored.
#pragma once

#include <vector>

#include "platform/types.h"

class ClipboardKeeper {
public:
    ~ClipboardKeeper();
    // Takes a copy the first time only; later calls do nothing.
    void Save(HWND owner);
    // Puts the copy back, if one was taken.
    void Restore(HWND owner);
    bool saved() const { return saved_; }

private:
    struct Kept {
        UINT format;
        std::vector<BYTE> bytes;  // a metafile picture: the record, then the metafile's bytes
    };
    bool saved_ = false;
    std::vector<Kept> kept_;
};
