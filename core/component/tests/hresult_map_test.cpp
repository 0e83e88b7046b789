#include "core/component/hresult_map.h"

#include <gtest/gtest.h>

namespace {

TEST(HresultMap, TableCases) {
    struct Case {
        DWORD hr;
        ErrorCode code;
    };
    const Case cases[] = {
        {0x00000000, 0},    {0x00000001, 0},    {0x00030200, 0},    {0x00040101, 0},    {0x000401E2, 0},
        {0x00040001, 1413}, {0x00040180, 1422}, {0x00040181, 1410}, {0x00040130, 3400},  // unlisted success
        {0x80004005, 3400}, {0x8000FFFF, 3400}, {0x80070057, 3400}, {0x80004001, 3416}, {0x80004002, 3416},
        {0x800300FE, 3416}, {0x80030002, 1502}, {0x80030003, 1502}, {0x80030005, 1417}, {0x80030070, 1431},
        {0x80030020, 1430}, {0x80030100, 1430}, {0x80030105, 1405}, {0x80030001, 3413}, {0x80030107, 3413},
        {0x80030007, 3400},  // a value in a named range that has no name
        {0x80020002, 3400}, {0x80028017, 3400}, {0x800401EF, 3400}, {0x800401FF, 3400}, {0x80020011, 3414},
        {0x80028CA3, 3415}, {0x80010007, 1404}, {0x8001000C, 1416}, {0x8001FFFF, 3403}, {0x8004006D, 1406},
        {0x80040064, 3405}, {0x80040154, 1400}, {0x800401F5, 1401}, {0x800401F9, 1401}, {0x800401FA, 1403},
        {0x800401FE, 3401}, {0x8007000E, 1416}, {0x80070005, 1417}, {0x12345678, 3400}, {0xFFFFFFFF, 3400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HresultToError(static_cast<HRESULT>(c.hr)), c.code) << std::hex << c.hr;
    }
}

TEST(HresultMap, ErrorToHresultLosesTheDetail) {
    EXPECT_EQ(HresultFromError(0), S_OK);
    EXPECT_EQ(HresultFromError(0x10000), S_OK);  // only the low 16 bits count
    for (DWORD code : {1u, 1416u, 3416u}) EXPECT_EQ(HresultFromError(code), E_FAIL);
    EXPECT_EQ(HresultToError(HresultFromError(1502)), 3400);
}

}  // namespace
