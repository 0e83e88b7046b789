// The open documents, their pages and masters and the shapes of a sheet as
// the requests address them: by position as well as by id, with the checks
// that give each request its status.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct BlockRef;
struct DocumentRecord;

// The open documents in list order, skipping those being destroyed.
DocumentRecord* FirstAutomationDocument();
DocumentRecord* NextAutomationDocument(DocumentRecord* document);
// 1-based; 0 when the document is not open.
int DocumentPosition(DocumentRecord* document);

WORD ValidateDocument(DocumentRecord* document);               // 3144
WORD ValidateContainer(DocumentRecord* document, WORD kind);  // 3144, 3145
// The page (kind 3), master (2) or the document's style sheet (1) whose id
// is the index, opened; 3146 when there is none. Release with ReleaseSheet.
WORD OpenRefSheet(DocumentRecord* document, WORD kind, WORD index, BlockRef** sheet);
void ReleaseSheet(BlockRef** sheet);
WORD ValidateSheet(DocumentRecord* document, WORD kind, WORD index);
// The shape's index in its sheet; 3148 when the id names no shape there.
WORD ValidateShape(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, WORD* shapeIndex);

// A shape's position among the blocks of its sheet (-1 none), and the id
// at a position (0xFFFF none).
int ShapePositionIn(BlockRef* sheet, WORD shapeId);
WORD ShapeIdAtPosition(BlockRef* sheet, int position);
// The shapes directly in a container of the sheet, in stacking order: its
// own top level (group 0 or 0xFFFF) or a group's members.
std::vector<WORD> ContainerMembers(BlockRef* sheet, WORD group);

// Pages (kind 3) and masters (kind 2) in their order.
int CountContainerItems(DocumentRecord* document, WORD kind);
// 0xFFFF beyond the end.
WORD ItemIdAt(DocumentRecord* document, WORD kind, int position);
// A page's or master's id from its logical index and back (the block
// order the document's own services open them by); 0xFFFF when none, and
// the value itself for a document whose lists are not in a store.
WORD ItemIdOfIndex(DocumentRecord* document, WORD kind, WORD index);
WORD ItemIndexOfId(DocumentRecord* document, WORD kind, WORD id);
// 0-based; -1 when no item has the id.
int ItemPosition(DocumentRecord* document, WORD kind, WORD id);

// A host path in Windows form (a Linux path is on the default drive).
std::string WindowsPathOf(const char* path);

// The document's file name (with its path when asked) in Windows form, the
// stream name of an embedded document, or the default name of a document
// without a file (unnamed set); 3142 when it does not fit, 3144 without
// document.
WORD DocumentNameText(DocumentRecord* document, bool fullPath, char* buffer, int size, bool* unnamed);
