// The kit's reader of binary Computer Graphics Metafiles: each element the
// converter's element table handles is delivered as its element record, the
// file's precisions, colour modes and size modes resolved (points as 16-bit
// VDC, colours as indexes, reals as doubles). Read only within the bytes
// given; damaged data ends the stream with the damaged-file status.
#pragma once

#include <cstddef>
#include <string>

#include "addonhost/filters/kit/element_writer.h"

// A filter status of the element interface: -23 when the bytes do not begin
// with BEGIN METAFILE (nothing is delivered then), 517 for a version past 4.
int CgmToElements(const BYTE* bytes, size_t size, const std::string& name, ElementWriter* writer);
