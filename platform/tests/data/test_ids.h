// Ids shared by the resource test and its script.
#ifndef TEST_IDS_H
#define TEST_IDS_H

#define IDS_HELLO 1
#define IDS_SECOND_BLOCK 17
#define IDR_NUMBERS 100
#define IDR_UNITS 110
#define IDT_UNITS 1020
#define IDB_TINY (IDR_NUMBERS + 1)

#endif
