// The shape model's answers to the documents (which sit below it): a new
// page's sheet with its first cells, sheet and master names, change notices,
// a sheet's members, rows and page size. Registered by the program at
// start-up and by the tools that build documents.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/document_services.h"

// A page's sheet (sheet 0 of the page's store) with the cells of a new page:
// letter size, the shadow offset, one inch to the inch.
ErrorCode CreateNewPageSheet(BlockRef* page);
// The size cells of the page's sheet, read with inheritance.
ErrorCode ReadPageSizeCells(BlockRef* page, PageSizeCells* out);

const DocumentSheetServices* ModelDocumentSheetServices();
// The program's additions from the shape model: an instance's master link
// broken, a sheet's name-list entry removed, and the font ids of a sheet's
// Character rows and its members' (read with inheritance).
void FillDocumentSheetLinks(DocumentSheetServices* services);
void InstallDocumentSheetServices();
