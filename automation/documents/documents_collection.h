// The Documents collection: the open documents as the program's list has
// them (it keeps no list of its own), found by position or name, and the
// road by which a client opens and creates documents; each as its Document
// object.
#pragma once

#include "automation/base/automation_object.h"
#include "platform/oleaut/typeinfo.h"

extern const InterfaceTable kDocumentsTable;  // 9 members in slot order
constexpr IID IID_PlexaDocuments = {0x000D0706, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr WORD kErrAutoBadDocumentIndex = 1206;

// OpenEx flags.
constexpr SHORT kOpenCopy = 1;
constexpr SHORT kOpenReadOnlyFlag = 2;
constexpr SHORT kOpenIntoWindow = 4;
constexpr SHORT kOpenNoRecent = 8;

class AutomationDocuments final : public AutomationObject {
public:
    explicit AutomationDocuments(IUnknown* outer);
    bool AcceptsEventCode(WORD code) override;

    IDispatch* Item(const VARIANT* nameOrIndex);
    SHORT Count();
    IDispatch* Add(BSTR fileName);
    IDispatch* OpenEx(BSTR fileName, SHORT flags);
};

// The live Documents object of the controlling unknown, else a new one;
// 1212 when it cannot be made.
WORD GetDocumentsObject(REFIID iid, IUnknown* outer, void** out);
