// The Style object and the Styles collection of a document. A style is a
// sheet of the document's own (kind 1, its index as shape id); the Style
// reads and changes its name, its three bases and what it includes through
// the Define Style command's record (request 439) on the style its session
// targets, and hands out the cells of its style sections only. The Styles
// counts the document's styles, finds them by position and name and adds
// new ones.
#pragma once

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "automation/base/request_codes.h"
#include "platform/oleaut/typeinfo.h"

constexpr DWORD kObjectTypeStyle = 19;
constexpr DWORD kObjectTypeStyles = 20;
constexpr IID IID_PlexaStyle = {0x000D070E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaStyles = {0x000D070F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kStyleTable;   // 25 members
extern const InterfaceTable kStylesTable;  // 9 members

constexpr WORD kErrAutoNoIndex = 1208;

// The styles' reference of a document: kind 1, no index, no shape.
ObjectReference StylesReference(DWORD document);

class StyleObject final : public DocumentContentObject {
public:
    // Selects the style in the session's target; a failure closes the session.
    StyleObject(const ObjectReference& reference, IUnknown* outer);
    bool IsSameReference(const ObjectReference& reference) const { return SameReference(reference_, reference); }
    const ObjectReference& Reference() const { return reference_; }
    WORD StyleIndex() const { return reference_.shapeId; }
    void DocumentClosing(DWORD document) override;
    bool AcceptsEventCode(WORD code) override { return (code & 0x6000) && (code & 0x0004); }

private:
    ObjectReference reference_;
};

class StylesObject final : public DocumentContentObject {
public:
    StylesObject(DWORD document, IUnknown* outer);
    DWORD Document() const { return document_; }
    void DocumentClosing(DWORD document) override;
    bool AcceptsEventCode(WORD code) override { return (code & 0xE000) && (code & 0x0004); }

private:
    DWORD document_;
};

// Lookup of a style by name in the document (request 1002): its index, or
// the error (1308 when no style has the name).
WORD FindStyleByName(AutomationObject* asking, DWORD document, const char* name, WORD* index);

WORD CreateStyleObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
// The reference's document.
WORD CreateStylesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
// Fills the Style and Styles slots of the model's factory table.
void InstallStyleObjectFactories();
