/*
 * Hands out ids from both ends of a free range, low_ to high_, and takes a released one back by
 * widening the range or holding it in recycled_.
 */
#include "addonhost/id_pool.h"

WORD AddonIdPool::Allocate() {
    if (recycled_ != 0xFFFF) {
        WORD id = recycled_;
        recycled_ = 0xFFFF;
        return id;
    }
    if (high_ < low_) return 0xFFFF;
    // An even sum takes the top: 65534 + 0 gives 65534, then 65533 + 0 is odd and gives 0.
    if ((static_cast<DWORD>(high_) + low_) % 2 == 0) return high_--;
    return low_++;
}

void AddonIdPool::Release(WORD id) {
    if (id == 0xFFFF) return;
    if (low_ > 0 && id == low_ - 1) {
        --low_;
        // Widening may bring the held id next to the range, which then absorbs it as well.
        if (recycled_ != 0xFFFF && low_ > 0 && recycled_ == low_ - 1) {
            --low_;
            recycled_ = 0xFFFF;
        }
    } else if (id == high_ + 1) {
        ++high_;
        if (recycled_ != 0xFFFF && recycled_ == high_ + 1) {
            ++high_;
            recycled_ = 0xFFFF;
        }
    } else {
        recycled_ = id;
    }
}
