// The Automation events joined to the code that reports what happens: the
// documents, windows, pages, styles, shapes, merges, geometry, masters and
// the shape model fire through them; the modal state and the in-place
// services of the embedding layer.
#pragma once

#include "platform/types.h"

// Fills the tables that nothing else fills (start-up, with the modules).
void InstallAutomationEventSeams();
// Fills the event slots of the tables the modules registered (after their
// command tables are made).
void JoinAutomationEventSlots();

// The event slots of the tables the start-up files make.
struct BlockRef;
struct DocumentRecord;
struct MergeServices;
void FillMergeEventSlots(MergeServices* services);
void FireDocumentEventSlot(DocumentRecord* document, WORD code);
void FireWindowEventSlot(HWND window, WORD code);
void FireStyleEventSlot(DocumentRecord* document, WORD style, DWORD event);
void FirePageEventSlot(BlockRef* sheet, WORD event);
