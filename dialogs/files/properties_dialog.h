// The Properties dialog (1009): the summary texts of a document and its
// preview choice edited in a DocumentPropertiesRecord, which command 1289
// fills from the document and writes back.
#pragma once

#include "core/base/errors.h"
#include "core/docinfo/summary_info.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdPropertiesDialog = 1009, kCmdApplyDocumentProperties = 1289;
constexpr int kPropFileName = 10, kPropTemplate = 11, kPropFolder = 12, kPropTitle = 13, kPropSubject = 14,
              kPropCreator = 15, kPropKeywords = 16, kPropDescription = 17, kPropPreview = 18;

struct DocumentPropertiesState {
    DocumentPropertiesRecord record;
    HFONT font;
    bool changed;
};

// The record's flag that the preview choice does not apply (a u32 after
// the preview byte's word).
bool PreviewUnavailable(const DocumentPropertiesRecord& record);
void SetPreviewUnavailable(DocumentPropertiesRecord* record, bool unavailable);

// The launcher of 1009 (phases 1 and 8).
WORD RunDocumentPropertiesDialog(ActionContext* context, WORD applyWith, DocumentPropertiesRecord* record);
WORD PropertiesDialogCommand(ActionContext* context, void* parameter);
INT_PTR DocumentPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void InitDocumentPropertiesDialog(HWND dialog, DocumentPropertiesState* state);
void ReadDocumentPropertiesDialog(HWND dialog, DocumentPropertiesState* state);
