// The request road: a request code looked up in the request table, turned
// into one of the program's commands and run as an action with the request's
// record as its operand, so that enabling, undo and refresh work as for a
// menu command. Records come from add-ons: every size is checked before a
// byte is read.
#pragma once

#include "automation/road/request_records.h"
#include "automation/road/request_table.h"
#include "platform/types.h"

// The command a request runs (alternates for kinds other than 2 and 8 when asked).
WORD FindRequest(const RequestHeader& header, bool useAlternates, WORD* command, const RequestTableEntry** entry);
// The callbacks the add-on host sends on, with the caller's request context.
WORD ExecuteRequest(DWORD context, void* header);
WORD CheckRequest(DWORD context, void* header);  // 3158 when enabled
WORD RequestSize(DWORD context, void* header);
bool IsRequestPermittedBelowFull(const void* header);
// Request 1050 of kind 1 with its body (the record without the header).
WORD ExecutePropertyRequest(DWORD context, const BYTE* body, WORD size);
