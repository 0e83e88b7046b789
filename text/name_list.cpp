/*
 * Steps through a packed resource one NUL at a time, with every read held below the end given by
 * the resource's size.
 */
#include "text/name_list.h"

#include "core/text/resource_loaders.h"
#include "text/text_bounds.h"

bool LoadNameListItem(UINT list, int index, char* out, size_t size) {
    if (size) out[0] = 0;
    if (index < 0) return false;
    DWORD bytes = 0;
    HGLOBAL data = FindResData(0, list, &bytes);
    const char* at = data ? reinterpret_cast<const char*>(LockResData(data)) : nullptr;
    if (!at) return false;
    const char* end = at + bytes;
    for (int i = 0; i < index && at < end; ++i) {
        while (at < end && *at) ++at;
        if (at < end) ++at;  // past the NUL
    }
    // An index past the last name ends here, while an empty name inside the list still returns
    // true.
    if (at >= end) return false;
    const char* stop = at;
    while (stop < end && *stop) ++stop;
    CopyTextBounded(out, size, at, static_cast<size_t>(stop - at));
    return true;
}
