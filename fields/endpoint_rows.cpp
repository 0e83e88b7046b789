/*
 * Tests a section and row pair against the two rows of the single-row section.
 */
#include "fields/endpoint_rows.h"

#include "sheet/section_map.h"

namespace {

constexpr WORD kEndpointsRow = 4;
constexpr WORD kLayerMembershipRow = 6;

}  // namespace

int IsEndpointOrLayerRow(BYTE section, WORD row) {
    return section == kSectionSingleRows && (row == kEndpointsRow || row == kLayerMembershipRow) ? 1 : 0;
}
