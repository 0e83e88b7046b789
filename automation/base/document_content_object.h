// The base of every Automation object that stands for something inside a
// document (the Document and its parts, pages, masters, shapes, selections,
// cells, styles and the objects reached from them). Beside the object base
// it keeps a request buffer that property requests reuse, retires the object
// when its document closes, reads and writes single fields of property
// records, aims the object's session at a place in a document, and holds
// the members that make content there: drop, draw, import, insert, and the
// windows they open.
#pragma once

#include <memory>

#include "automation/base/automation_object.h"
#include "automation/base/model_objects.h"
#include "platform/oleaut/safearray.h"

struct BlockRef;

// The state flag of an object whose document closed.
constexpr WORD kObjectDocumentClosed = 0x0008;

constexpr WORD kErrAutoException = 1201;
constexpr WORD kErrAutoNoObjectReturned = 1202;
constexpr WORD kErrAutoBadSource = 1203;
constexpr WORD kErrAutoNotFullPath = 1215;
constexpr WORD kErrAutoBadKind = 3145;
constexpr WORD kErrAutoRoad = 3200;

// The record of request 750, the session's target: written (kind 4) or read
// (kind 1; the sub-index then reads 0xFFFF, the shape is the group new
// shapes go into, 0xFFFF none).
#pragma pack(push, 1)
struct TargetRecord {
    WORD size = 0;
    DWORD session = 0;
    DWORD hasWindow = 0;  // read: 1 when the session has a target window
    ObjectReference target;
};
#pragma pack(pop)
static_assert(sizeof(TargetRecord) == 32);
static_assert(offsetof(TargetRecord, target) + offsetof(ObjectReference, document) == 16);
static_assert(offsetof(TargetRecord, target) + offsetof(ObjectReference, shapeId) == 26);

// One field of a property record that a member reads or writes alone.
enum PropertyField : int {
    kFieldPageBackground = 0,
    kFieldPageBackPage = 1,
    kFieldMasterName = 2,
    kFieldMasterIconUpdate = 3,
    kFieldMasterIconSize = 4,
    kFieldMasterAlignName = 5,
    kFieldMasterPrompt = 6,
    kFieldDocumentPreviewMode = 7,
    kFieldDocumentTemplate = 8,
    kFieldDocumentPath = 9,
    kFieldDocumentTitle = 10,
    kFieldDocumentSubject = 11,
    kFieldDocumentCreator = 12,
    kFieldDocumentKeywords = 13,
    kFieldDocumentDescription = 14,
};
struct PropertyFieldEntry {
    WORD flags;  // 1: each field carries a "given" word just before it
    WORD request;
    WORD dataSize;
    WORD offset;  // from the start of the request's data
    WORD size;
};
constexpr int kPropertyFieldCount = 15;
const PropertyFieldEntry& PropertyFieldAt(int index);  // index 0..14

class DocumentContentObject : public AutomationObject {
public:
    DocumentContentObject(IUnknown* outer, const InterfaceTable* table, const IID* iid, DWORD objectType);
    ~DocumentContentObject() override;

    // Retires the object when the closing document (its reference in the
    // notice) is the one its session targets.
    void DocumentClosing(DWORD document) override;

    // The object's Document (flag 0: 1201 once the object is deleted or its
    // document closed); null on failure, the error raised.
    virtual IDispatch* GetDocument(DWORD flag);
    // Insert Picture of a fully qualified file (a leading backslash, or a
    // drive letter and colon; else 1215): the shape it made.
    virtual IDispatch* ImportFile(const OLECHAR* fileName);
    virtual void ExportFile(const OLECHAR* fileName);
    // Drops the data of the object (its data object when it is one of ours)
    // at x, y in the target; 1202 unless exactly one shape was added.
    virtual IDispatch* DropObject(IUnknown* object, double x, double y);
    // One field of a property record: the buffer gets its bytes (zeroed on
    // failure); 3200 for a bad index, buffer or size.
    virtual void GetPropertyField(int index, void* buffer, DWORD size);
    // The value must be the field's size exactly (else 3200); the other
    // fields keep their values.
    virtual void SetPropertyField(int index, const void* value, DWORD size);
    virtual IDispatch* DrawLine(double xLeft, double yTop, double xRight, double yBottom);
    virtual IDispatch* DrawRectangle(double xLeft, double yTop, double xRight, double yBottom);
    virtual IDispatch* DrawOval(double xLeft, double yTop, double xRight, double yBottom);
    // Point arrays: one dimension of doubles, x and y alternating.
    virtual IDispatch* DrawSpline(SAFEARRAY* xyArray, double tolerance, SHORT flags);
    virtual IDispatch* DrawBezier(SAFEARRAY* xyArray, SHORT degree, SHORT flags);
    virtual IDispatch* DrawPolyline(SAFEARRAY* xyArray, SHORT flags);
    // Insert Object of a class (class id) or of a file (file name): exactly one given.
    virtual IDispatch* InsertContent(const OLECHAR* classId, const OLECHAR* fileName, SHORT flags);
    // A command that opens a window, answered as the Window object.
    virtual IDispatch* OpenWindowByRequest(WORD code);
    // A new drawing window on the target's page or master.
    virtual IDispatch* OpenDrawWindow();
    // Aims the session (clears the state flags first): the request's error.
    virtual WORD SetTarget(const TargetRecord& record);
    // The page or master sheet, or the container, that the session's target
    // selection lies on (flag: fall back to the target window's selection);
    // null when there is none, or once the document closed and flag is 0.
    virtual BlockRef* GetTargetStore(DWORD flag);
    // The request buffer as an inline request of the code and kind with at
    // least the data size, its data zeroed; null when it cannot be had.
    virtual BYTE* PreparePropertyRequest(WORD code, WORD kind, WORD minimumSize);

    // Reads the session's target (request 750, kind 1): the error.
    WORD ReadTarget(TargetRecord* record);
    // The Shape object of a shape the target's group received (the target
    // read again); null with the error raised.
    IDispatch* MadeShape(WORD shapeId);
    // A failure raised and the deferred actions run: every member's end.
    void EndMember(WORD error);
    bool IsRetired() { return (GetStateFlags() & (kObjectDeleted | kObjectDocumentClosed)) != 0; }

private:
    IDispatch* DrawBox(WORD request, double xLeft, double yTop, double xRight, double yBottom);
    IDispatch* DrawPoints(WORD request, SAFEARRAY* xyArray, double tolerance, WORD degree, WORD flags);
    WORD FileRecordRequest(WORD request, const OLECHAR* fileName, IDispatch** shape);

    std::unique_ptr<BYTE[]> requestBuffer_;  // grows, never shrinks
    size_t requestSize_ = 0;
    DWORD targetDocument_ = 0;         // the document of the last target set
};

// The data a drop takes from the object: the data object one of ours holds,
// else the object's own IDataObject; referenced, null when it has none.
IDataObject* DroppedData(IUnknown* object);

// Whether the text is a fully qualified path: a leading backslash, or a
// drive letter and a colon.
bool IsFullyQualifiedName(const char* name);
