// The block types as a test found them, put back when it ends: the fixtures
// of the objects on real cell stores start from no types, as in a program of
// their own, and register the types of their own stores, which other tests
// of this program register otherwise.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/store/block_types.h"

class KeptBlockTypes {
public:
    void Keep() {
        std::copy(std::begin(TypeDescriptorTable), std::end(TypeDescriptorTable), kept_.begin());
        std::fill(std::begin(TypeDescriptorTable), std::end(TypeDescriptorTable), TypeDescriptor{});
    }
    void Restore() { std::copy(kept_.begin(), kept_.end(), std::begin(TypeDescriptorTable)); }

private:
    std::vector<TypeDescriptor> kept_ = std::vector<TypeDescriptor>(kBlockTypeCount);
};
