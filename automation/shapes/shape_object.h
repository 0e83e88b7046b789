// The Shape object: one sheet of a document as Automation sees it, a shape
// on a page or in a master, a group, a foreign object, a guide, or the page's
// or master's own sheet (shape id 0). It never changes the drawing itself:
// its members read the cell store, or send requests through the object's
// own session, whose target selection holds exactly this shape from the
// object's construction on, so that every command it sends acts on this
// shape alone. The members on sections, rows, cells, geometry and position
// are in shape_sheet_members.
#pragma once

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "automation/base/request_codes.h"
#include "platform/oleaut/typeinfo.h"

constexpr DWORD kObjectTypeShape = 17;
constexpr IID IID_PlexaShape = {0x000D070C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kShapeTable;  // 103 members in slot order

// Shape types of the shape-info record (request 1030).
constexpr WORD kShapeTypeSheet = 1;
constexpr WORD kShapeTypeGroup = 2;
constexpr WORD kShapeTypeShape = 3;
constexpr WORD kShapeTypeForeign = 4;
constexpr WORD kShapeTypeGuide = 5;

// Errors of the members.
constexpr WORD kErrAutoBadTarget = 1204;

// The request record of the shape-info request: the reference at 6, the type
// at 28, the foreign kind at 30, the sheet's header at 32, the name at 44.
constexpr WORD kShapeInfoRecordSize = 76;
constexpr size_t kShapeInfoType = 28;
constexpr size_t kShapeInfoForeign = 30;
constexpr size_t kShapeInfoHeader = 32;
constexpr size_t kShapeInfoName = 44;

class ShapeObject final : public DocumentContentObject {
public:
    // Opens the session and selects the shape in its target; a failure
    // closes the session (the factory then answers 1212).
    ShapeObject(const ObjectReference& reference, IUnknown* outer);

    bool IsSameReference(const ObjectReference& reference) const { return SameReference(reference_, reference); }
    const ObjectReference& Reference() const { return reference_; }
    // The sheet of the cell store that the reference names (0 the page's or
    // master's own sheet).
    WORD SheetId() const;

    void DocumentClosing(DWORD document) override;
    bool AcceptsEventCode(WORD code) override;

    // Request 735 on the reference with clear 1 and action 2 (the page's or
    // master's own sheet: request 712): the session's target selection holds
    // this shape again.
    WORD Reselect();
    // Request 1030 on the reference into the 76-byte record: the error.
    WORD ReadShapeInfo(BYTE* record);
    // The shape type (foreign: the foreign kind of a foreign object); 0 and
    // the error raised on failure.
    WORD GetType(bool foreign);
    // One-dimensional (request 435 read); false and the error raised on failure.
    bool IsOneD();
    // The reference's copy with the select words set, sent as a request
    // whose record holds it at the offset.
    WORD SendWithReference(WORD code, WORD kind, BYTE* record, WORD size, size_t at);

    // The members aimed at this shape: checked (a page's or master's sheet or
    // a group only, else 1204), the session aimed at it, then after the
    // member the shape selected again.
    WORD TargetThisShape(bool check);
    IDispatch* AfterAimed(IDispatch* made);

    IDispatch* ImportFile(const OLECHAR* fileName) override;
    IDispatch* DropObject(IUnknown* object, double x, double y) override;
    IDispatch* DrawLine(double xLeft, double yTop, double xRight, double yBottom) override;
    IDispatch* DrawRectangle(double xLeft, double yTop, double xRight, double yBottom) override;
    IDispatch* DrawOval(double xLeft, double yTop, double xRight, double yBottom) override;
    IDispatch* DrawSpline(SAFEARRAY* xyArray, double tolerance, SHORT flags) override;
    IDispatch* DrawBezier(SAFEARRAY* xyArray, SHORT degree, SHORT flags) override;
    IDispatch* DrawPolyline(SAFEARRAY* xyArray, SHORT flags) override;
    IDispatch* InsertContent(const OLECHAR* classId, const OLECHAR* fileName, SHORT flags) override;
    IDispatch* OpenDrawWindow() override;

private:
    ObjectReference reference_;
};

// The factory: the live Shape of the same reference is reused; with an outer
// unknown only IUnknown may be asked for. 1212 when it cannot be made.
WORD CreateShapeObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
// Fills the Shape's slot of the model's factory table.
void InstallShapeObjectFactories();
