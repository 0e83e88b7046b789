// A field of a packed parameter record, read and written by its offset
// (a packed member cannot be bound to a reference).
#pragma once

#include <cstddef>
#include <cstring>

template <class Field>
Field ReadPackedField(const void* record, size_t offset) {
    Field f;
    std::memcpy(&f, static_cast<const unsigned char*>(record) + offset, sizeof f);
    return f;
}
template <class Field>
void WritePackedField(void* record, size_t offset, const Field& f) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &f, sizeof f);
}
