// The base of the Automation objects that stand for one page or master of a
// document, or for something of one (Page, Master, the layer objects): the
// reference of that page or master, the session aimed at it, and what these
// objects share: the name and position, the shapes, the layers, the own
// sheet, guides, and the way back from the reference to a Page or Master.
// It also holds the member callbacks that Page and Master share.
#pragma once

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "platform/oleaut/typeinfo.h"


// Name fields of page and master records: 31 characters and the terminator.
constexpr int kPartNameField = 32;

class PageMasterObjectBase : public DocumentContentObject {
public:
    // The reference must name a document, a kind and an index, and the
    // session must be aimed at it; else the session is closed and the
    // object cannot be published.
    PageMasterObjectBase(const ObjectReference& reference, IUnknown* outer, const InterfaceTable* table,
                         const IID* iid, DWORD objectType);
    ~PageMasterObjectBase() override;

    // Retires the object and clears its reference when its document closes.
    void DocumentClosing(DWORD document) override;

    // The reference (document, kind, index; sub-index and shape id 0).
    virtual void CopyRef(ObjectReference* out);
    virtual bool IsSameObject(const ObjectReference& reference);
    // Request 1020: the name; null with the error raised.
    virtual BSTR GetName();
    // Request 713: the 1-based position among the document's pages or masters.
    virtual SHORT GetIndex();
    virtual IDispatch* GetShapes();
    // Types 1 (vertical), 2 and 3; anything else is 1211 and sends nothing.
    virtual IDispatch* AddGuide(SHORT type, double x, double y);
    // The Page (kind 3) or Master (kind 2) of the reference when its kind is
    // the one asked; else null without error.
    virtual IDispatch* GetContaining(WORD kind);
    virtual IDispatch* GetLayers();
    virtual IDispatch* GetPageSheet();
    const ObjectReference* RefPtr() const { return &reference_; }

    // Aims the session at the page or master again (shape 0xFFFF).
    WORD AimAtReference();
    // False once the document closed or the page or master went: the
    // session then has no target of this object's, and a request sent
    // through it would act wherever a session without target acts.
    bool IsAlive();

protected:
    // The object's target was cleared by its own member (Page.Delete,
    // Master.Close): it acts nowhere any more.
    void LoseTarget() { targetLost_ = true; }
    // 1201 raised (and true) once the reference was cleared.
    bool RefusedWithoutReference();
    ObjectReference reference_;

private:
    bool targetLost_ = false;
};

// Publishes a new Page or Master object (null: out of memory); the first
// object of its page or master keeps only its list's lasting entries.
WORD PublishPartObject(PageMasterObjectBase* made, DWORD objectType, REFIID iid, void** out);
// The object of a reference through the Page or Master factory, for IDispatch.
WORD MakePartDispatch(const ObjectReference& reference, IDispatch** out);

// The member callbacks Page and Master share (the object is a
// PageMasterObjectBase; for Document any DocumentContentObject, so that the
// collections use it too).
namespace page_master_members {
HRESULT Document(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Name(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Index(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Shapes(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Layers(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT PageSheet(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT DrawLine(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT DrawRectangle(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT DrawOval(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT DrawSpline(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT DrawBezier(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT DrawPolyline(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Drop(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Import(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT Export(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT InsertFromFile(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT InsertObject(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
HRESULT OpenDrawWindow(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);
// Center Drawing when enabled (nothing and no error when not); 1201 once
// the object is no longer alive.
HRESULT CenterDrawing(void* object, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* info);

// The parameter lists of the shared members.
extern const MemberParam kBox[4];        // xLeft, yTop, xRight, yBottom
extern const MemberParam kSpline[3];     // xyArray, Tolerance, Flags
extern const MemberParam kBezier[3];     // xyArray, degree, Flags
extern const MemberParam kPolyline[2];   // xyArray, Flags
extern const MemberParam kDropParams[3];  // ObjectToDrop, xPos, yPos
extern const MemberParam kFileName[1];
extern const MemberParam kFromFile[2];   // FileName, Flags
extern const MemberParam kClassId[2];    // ClassID, Flags
}  // namespace page_master_members
