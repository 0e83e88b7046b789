/*
 * Holds the request table, which is built at compile time from three lists with one flag value
 * each and a fourth with flags per row, then sorted by code. FindRequestEntry searches it, and
 * callers read from a row's flags which kinds it accepts, whether it takes a record and which
 * alternate may replace its command. Flags hold the alternate as a position in kAlternates, which
 * AlternateCommand turns back into a command. The table is constant, so returned row pointers stay
 * valid.
 */
#include "automation/road/request_table.h"

#include <algorithm>
#include <array>

namespace {
// Flags store positions in this list, and kNoAlternate (0x25, 37) equals its length. A 38th entry
// would get position 37 and be taken for no alternate, so kNoAlternate and the 25 digits in the
// literal flags must change with the length.
constexpr std::array<WORD, 37> kAlternates = {
    1281, 1283, 1290, 1285, 1286, 1287, 1288, 1289, 1300, 1301, 1303, 1403, 1325, 1324, 1327, 1326, 1328, 1322, 1329,
    1331, 1330, 1332, 1315, 1349, 1344, 1345, 1340, 1348, 1350, 1377, 1378, 1380, 1383, 1384, 1310, 1360, 1352};

struct Row {
    WORD code, command;
};

// Flags of a row running a command of its own with an alternate for kinds other than 2 and 8.
consteval DWORD WithAlternate(WORD kinds, WORD alternate) {
    // For request 401, kinds 0xC and alternate 1283 at position 1 give 0xC000 | 0x010 | 3 =
    // 0xC013: kinds 4 and 8, implemented, with a buffer.
    for (size_t i = 0; i < kAlternates.size(); ++i)
        if (kAlternates[i] == alternate) return (DWORD{kinds} << 12) | (DWORD(i) << 4) | 3;
    // Reaching a throw in a consteval function is a compile error, so a mistyped alternate stops
    // the build.
    throw "no such alternate";
}

// Implemented, with a buffer, any kind.
constexpr Row kBuffered[] = {
    {2, 1028}, {3, 1018}, {4, 1019}, {5, 1017}, {11, 1012}, {12, 1013}, {13, 1014}, {14, 1015}, {21, 1045},
    {22, 1046}, {23, 1061}, {24, 1050}, {25, 1055}, {26, 1058}, {27, 1057}, {28, 1062}, {29, 1051}, {30, 1054},
    {31, 1059}, {32, 1047}, {33, 1048}, {34, 1056}, {35, 1052}, {36, 1060}, {40, 1075}, {41, 1074}, {50, 1106},
    {51, 1102}, {52, 1101}, {53, 1105}, {60, 1115}, {61, 1112}, {62, 1113}, {63, 1108}, {64, 1107}, {65, 1142},
    {66, 1253}, {70, 1162}, {71, 1154}, {72, 1150}, {75, 1170}, {76, 1213}, {80, 1033}, {81, 1034}, {82, 1035},
    {83, 1036}, {84, 1037}, {85, 1039}, {86, 1040}, {87, 1041}, {88, 1042}, {90, 1044}, {100, 1362}, {101, 1086},
    {102, 1087}, {103, 1088}, {104, 1089}, {110, 1124}, {111, 1125}, {120, 120}, {121, 121}, {122, 122},
    {123, 123}, {124, 124}, {125, 125}, {130, 1092}, {131, 1093}, {132, 1094}, {133, 1095}, {134, 1096},
    {135, 1097}, {137, 1100}, {140, 1202}, {141, 1163}, {142, 1453}, {143, 1454}, {144, 1534}, {145, 1533},
    {146, 1152}, {147, 1156}, {148, 1160}, {149, 1164}, {150, 1168}, {151, 1172}, {152, 1151}, {153, 1155},
    {155, 1163}, {156, 1167}, {157, 1171}, {158, 1153}, {159, 1157}, {160, 1161}, {161, 1165}, {162, 1169},
    {163, 1173}, {239, 1535}, {240, 1539}, {241, 1540}, {291, 1244}, {292, 1246}, {304, 1186}, {305, 1187},
    {306, 1488}, {307, 1188}, {308, 1189}, {310, 1263}, {311, 1264}, {312, 1265}, {313, 1266}, {314, 1267},
    {315, 1268}, {320, 1472}, {321, 1473}, {322, 1474}, {323, 1475}, {330, 1174}, {351, 1455}, {352, 1456},
    {354, 1477}, {356, 1537}, {461, 1079}, {610, 1484}};
// Implemented, with a buffer, kinds 1 and 4.
constexpr Row kReadOrRun[] = {
    {210, 1470}, {211, 1471}, {220, 1211}, {221, 1210}, {230, 1120}, {231, 1121}, {232, 1122}, {233, 1123},
    {234, 1126}, {235, 1127}, {236, 1180}, {237, 1182}, {238, 1183}, {242, 1128}, {243, 1129}, {244, 1130},
    {245, 1137}, {246, 1138}, {250, 1400}, {260, 1117}, {261, 1139}, {262, 1140}, {263, 1141}, {264, 1250},
    {265, 1251}, {266, 1252}, {267, 1254}, {268, 1255}, {269, 1256}, {270, 1257}, {271, 1258}, {272, 1259},
    {273, 1260}, {274, 1261}, {275, 1262}, {280, 1143}, {281, 1144}, {282, 1145}, {290, 1240}, {300, 1204},
    {301, 1206}, {302, 1208}, {303, 1209}, {324, 1476}, {340, 1099}, {350, 1447}, {353, 1457}, {355, 1319},
    {438, 1323}, {439, 1320}};
// Implemented, no buffer, any kind.
constexpr Row kUnbuffered[] = {{1, 1029},   {10, 1004},  {20, 1053},  {73, 1166}, {74, 1158},
                               {154, 1159}, {600, 1064}, {620, 1110}, {621, 1111}};

struct FlaggedRow {
    WORD code, command;
    DWORD flags;
};
// A literal reads from the left as kinds mask, two digits of alternate, flag bits. 0xD253 takes
// kinds 1, 4 and 8 without an alternate; 0x525F takes kinds 1 and 4 and sets all four flag bits;
// 0x025B has mask 0, which accepts any kind.
constexpr FlaggedRow kFlagged[] = {
    {200, 1361, 0xD253}, {201, 1003, 0xD253}, {202, 1016, 0xD253},
    // Not implemented but for kind 8.
    {404, 1011, 0xF252}, {422, 1030, 0xF252}, {467, 1080, 0xF252},
    {400, 1001, WithAlternate(0xC, 1281)}, {401, 1002, WithAlternate(0xC, 1283)},
    {402, 1442, WithAlternate(0xC, 1283)}, {403, 1010, WithAlternate(0xC, 1290)},
    {405, 1005, WithAlternate(0xC, 1285)}, {406, 1006, WithAlternate(0xC, 1286)},
    {407, 1007, WithAlternate(0xE, 1287)}, {408, 1008, WithAlternate(0xE, 1288)},
    {409, 1009, WithAlternate(0xD, 1289)}, {420, 1026, WithAlternate(0xF, 1300)},
    {421, 1027, WithAlternate(0xC, 1301)}, {423, 1031, WithAlternate(0xE, 1303)},
    {424, 1032, WithAlternate(0xF, 1403)}, {430, 1070, WithAlternate(0xF, 1329)},
    {431, 1066, WithAlternate(0xF, 1325)}, {432, 1065, WithAlternate(0xF, 1324)},
    {433, 1068, WithAlternate(0xF, 1327)}, {434, 1072, WithAlternate(0xF, 1331)},
    {435, 1071, WithAlternate(0xF, 1330)}, {436, 1073, WithAlternate(0xF, 1332)},
    {437, 1063, WithAlternate(0xF, 1322)}, {440, 1069, WithAlternate(0xF, 1328)},
    {441, 1067, WithAlternate(0xF, 1326)}, {450, 1049, WithAlternate(0xF, 1315)},
    {460, 1082, WithAlternate(0xF, 1349)}, {462, 1077, WithAlternate(0xF, 1344)},
    {463, 1078, WithAlternate(0xF, 1345)}, {464, 1076, WithAlternate(0xF, 1340)},
    {465, 1081, WithAlternate(0xF, 1348)}, {466, 1083, WithAlternate(0xF, 1350)},
    {468, 1084, WithAlternate(0xF, 1352)}, {480, 1103, WithAlternate(0xF, 1377)},
    {481, 1104, WithAlternate(0xF, 1378)}, {490, 1109, WithAlternate(0xF, 1380)},
    {491, 1114, WithAlternate(0xF, 1383)}, {492, 1116, WithAlternate(0xF, 1384)},
    {500, 1038, WithAlternate(0xF, 1310)}, {510, 1085, WithAlternate(0xF, 1360)},
    // Property requests.
    {293, kPropertyCommand, 0x025B}, {702, kPropertyCommand, 0x5257}, {712, kPropertyCommand, 0x525F},
    {713, kPropertyCommand, 0x525F}, {734, kPropertyCommand, 0x525F}, {735, kPropertyCommand, 0x525F},
    {736, kPropertyCommand, 0x525F}, {738, kPropertyCommand, 0x525F}, {750, kPropertyCommand, 0x525F},
    {751, kPropertyCommand, 0x525F}, {1001, kPropertyCommand, 0x525F}, {1002, kPropertyCommand, 0x525F},
    {1010, kPropertyCommand, 0x525F}, {1020, kPropertyCommand, 0x525F}, {1030, kPropertyCommand, 0x525F},
    {1031, kPropertyCommand, 0x525F}, {737, kPropertyCommand, 0x525B}, {739, kPropertyCommand, 0x525B},
    {760, kPropertyCommand, 0x525B}, {1040, kPropertyCommand, 0x025F}, {1000, kPropertyCommand, 0x0257},
    {1050, kPropertyCommand, 0x0257}};

constexpr size_t kRows = std::size(kBuffered) + std::size(kReadOrRun) + std::size(kUnbuffered) + std::size(kFlagged);

consteval std::array<RequestTableEntry, kRows> BuildTable() {
    std::array<RequestTableEntry, kRows> t{};
    size_t n = 0;
    // 0x0253 is mask 0, no alternate, implemented with a buffer. 0x5253 narrows the kinds to 1 and
    // 4, and 0x0251 drops the buffer bit.
    for (const Row& r : kBuffered) t[n++] = {r.code, r.command, 0x0253};
    for (const Row& r : kReadOrRun) t[n++] = {r.code, r.command, 0x5253};
    for (const Row& r : kUnbuffered) t[n++] = {r.code, r.command, 0x0251};
    for (const FlaggedRow& r : kFlagged) t[n++] = {r.code, r.command, r.flags};
    // The lists are not in code order when joined (210 follows 610), and the binary search in
    // FindRequestEntry needs them ascending.
    std::sort(t.begin(), t.end(), [](const RequestTableEntry& a, const RequestTableEntry& b) { return a.code < b.code; });
    return t;
}
constexpr std::array<RequestTableEntry, kRows> kTable = BuildTable();

// Comparing neighbours is enough because the table is sorted. With a duplicate code the search
// would reach just one of the two rows.
consteval bool CodesAreUnique() {
    for (size_t i = 1; i < kTable.size(); ++i)
        if (kTable[i - 1].code == kTable[i].code) return false;
    return true;
}
// Adding or removing a row in one of the lists means changing this number too.
static_assert(kRows == 247);
static_assert(CodesAreUnique());
}  // namespace

const RequestTableEntry* FindRequestEntry(WORD code) {
    auto it = std::lower_bound(kTable.begin(), kTable.end(), code,
                               [](const RequestTableEntry& e, WORD c) { return e.code < c; });
    // The search stops at the first code not below the one asked for: 6 stops at the row of 10,
    // and the equality test turns that into null. Codes above 1050 stop at the end.
    return it != kTable.end() && it->code == code ? &*it : nullptr;
}

// The bound also covers kNoAlternate, which is the list's length and so answers 0.
WORD AlternateCommand(WORD index) { return index < kAlternates.size() ? kAlternates[index] : 0; }

const RequestTableEntry* RequestTableRows(int* count) {
    *count = static_cast<int>(kTable.size());
    return kTable.data();
}
