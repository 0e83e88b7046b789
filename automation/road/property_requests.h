// The property requests: requests that read or change the caller's context,
// find documents, report the last error or write a number. Each has a handler
// that is installed on the spare command id for the time of one request, so
// that it runs through the same action machinery as every command.
#pragma once

#include "automation/road/request_table.h"
#include "platform/types.h"

struct DocumentRecord;

// Makes the request's handler the spare id's handler: 3150 without one,
// 3126 while another property request runs.
WORD InstallPropertyHandler(WORD code, WORD* command);
// Puts the spare id's handler back after a property request.
void UninstallPropertyHandler(WORD command, const RequestTableEntry* entry);
// The spare id while no property request runs, kPropertyCommand while one does.
WORD PropertyCommandId();

// The open document whose name or path the text names (case ignored), null
// when none; 3111 when no working buffer can be had.
WORD FindDocumentByName(const char* text, DocumentRecord** found);
