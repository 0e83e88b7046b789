/*
 * Translates codes in both directions between add-on libraries and the host by scanning small
 * tables from the top, with a fixed result for anything unlisted. The directions are not exact
 * inverses: answers 0x5000 and 0x33E7 both become 3150, but 3150 goes out as 0x33E7. A separate
 * check reads a version word byte by byte.
 */
#include "addonhost/answer_tables.h"

namespace {
struct AnswerRange {
    WORD first, last, error;
};
// The first match wins, so the single answers must stand before the wide ranges: 0x5001 gives
// 3153, while 0x5004 has no row of its own and falls to 3125. The last row takes whatever is left,
// such as 0x1000, and gives 1110.
const AnswerRange kAddonAnswers[] = {
    {0x0000, 0x0000, 0},    {0x33E6, 0x33E6, 13},   {0x5000, 0x5000, 3150}, {0x5001, 0x5001, 3153},
    {0x5002, 0x5002, 3151}, {0x5003, 0x5003, 3152}, {0x2000, 0x2000, 3126}, {0x2001, 0x2001, 3127},
    {0x2002, 0x2002, 3129}, {0x2003, 0x2003, 3130}, {0x2004, 0x2004, 3131}, {0x2005, 0x2005, 3132},
    {0x3004, 0x3004, 3159}, {0x3007, 0x3007, 3135}, {0x3008, 0x3008, 3136}, {0x300A, 0x300A, 3128},
    {0x300B, 0x300B, 3137}, {0x300C, 0x300C, 3138}, {0x3009, 0x3009, 3133}, {0x3018, 0x3018, 3134},
    {0x300D, 0x300D, 3139}, {0x300E, 0x300E, 3140}, {0x300F, 0x300F, 3141}, {0x3010, 0x3010, 3142},
    {0x3011, 0x3011, 3143}, {0x3012, 0x3012, 3144}, {0x3013, 0x3013, 3145}, {0x3014, 0x3014, 3146},
    {0x3015, 0x3015, 3148}, {0x3017, 0x3017, 3149}, {0x33E7, 0x33E7, 3150}, {0x4000, 0x5FFF, 3125},
    {0x2000, 0x3FFF, 3124}, {0x0000, 0xFFFF, 1110},
};
static_assert(sizeof kAddonAnswers / sizeof kAddonAnswers[0] == 34);

struct StatusAnswer {
    WORD status, answer;
};
const StatusAnswer kHostAnswers[] = {
    {0, 0x0000},    {13, 0x33E6},   {3154, 0x2006}, {3155, 0x3000}, {3156, 0x3001}, {3157, 0x3002},
    {3158, 0x3003}, {3159, 0x3004}, {3124, 0x3006}, {3127, 0x2001}, {3129, 0x2002}, {3130, 0x2003},
    {3131, 0x2004}, {3132, 0x2005}, {3135, 0x3007}, {3136, 0x3008}, {3128, 0x300A}, {3137, 0x300B},
    {3138, 0x300C}, {3133, 0x3009}, {3134, 0x3018}, {3139, 0x300D}, {3140, 0x300E}, {3141, 0x300F},
    {3142, 0x3010}, {3143, 0x3011}, {3144, 0x3012}, {3145, 0x3013}, {3146, 0x3014}, {3148, 0x3015},
    {3149, 0x3017}, {3150, 0x33E7},
};
static_assert(sizeof kHostAnswers / sizeof kHostAnswers[0] == 32);  // and "anything else"
}  // namespace

WORD AddonAnswerToError(WORD answer) {
    for (const AnswerRange& r : kAddonAnswers)
        if (answer >= r.first && answer <= r.last) return r.error;
    return 1110;
}

WORD HostAnswerOfStatus(WORD status) {
    for (const StatusAnswer& s : kHostAnswers)
        if (s.status == status) return s.answer;
    return 0x1000;
}

WORD CheckAddonVersion(WORD answer) {
    // 0x0203 gives 0, 0x0109 gives 3130, and both 0x0200 and 0x0300 give 3129.
    BYTE high = static_cast<BYTE>(answer >> 8), low = static_cast<BYTE>(answer);
    if (high < 2) return 3130;
    return high == 2 && low >= 1 && low <= 3 ? 0 : 3129;
}
