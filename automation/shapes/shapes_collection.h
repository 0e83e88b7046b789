// The Shapes collection: the shapes directly in one page, master or group,
// counted and handed out by position (request 738), by name (request 1002;
// the page's sheet by its default name) and by unique id, braced ("{…}",
// the container's own shapes) or after an asterisk ("*{…}", inside groups
// too). Its session stays aimed at the container, so that centering the
// drawing acts there.
#pragma once

#include "automation/base/document_content_object.h"
#include "platform/oleaut/typeinfo.h"

extern const InterfaceTable kShapesTable;  // 12 members in slot order
constexpr IID IID_PlexaShapes = {0x000D070D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kObjectTypeShapes = 18;

class ShapesObject final : public DocumentContentObject {
public:
    // reference: kind 2 or 3, the sub-index the group (0 or 0xFFFF the top level).
    ShapesObject(IUnknown* outer, const ObjectReference& reference);

    // Document, kind and index equal, and the groups (0 and 0xFFFF both the top level).
    bool IsSameReference(const ObjectReference& reference) const;
    void DocumentClosing(DWORD document) override;
    const ObjectReference& Reference() const { return reference_; }

    // The shape id an Item argument names: a position, a name or a unique id.
    WORD ResolveItem(const VARIANT* item, WORD* shapeId);
    WORD FindByUniqueId(const OLECHAR* text, bool deep, WORD* shapeId);

private:
    ObjectReference reference_;
};

// What the containers' members of Shapes and Selection answer: the Page
// (kind 3) or Master (2) of the reference when it is of that kind, else
// nothing and no error; and the Shape of the group (completed by request
// 734 on the object's session), or of the page's or master's own sheet
// when the group is 0 or 0xFFFF.
WORD MakeContainingPart(const ObjectReference& reference, WORD kind, IDispatch** out);
WORD MakeContainingShape(AutomationObject* o, ObjectReference reference, WORD group, IDispatch** out);

// A live Shapes of the same container is handed out again; 1212 when none
// can be made (also for a reference of kind 1 or without kind).
WORD CreateShapesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
