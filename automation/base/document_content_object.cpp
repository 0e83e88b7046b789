#include "automation/base/document_content_object.h"

#include <cstring>
#include <new>

#include "automation/base/member_results.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/text/text_helpers.h"
#include "document/document_table.h"
#include "document/documents/document_block_types.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/kernel/handles.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/document_windows.h"

namespace {

constexpr WORD kHostExecute = 0x5008;
constexpr WORD kHostRequestSize = 0x5006;


// The file record of Import and Export.
constexpr WORD kFileRecordSize = 619;
constexpr size_t kFileName = 2;
constexpr int kFileNameMax = 265;  // with the terminator
constexpr size_t kFileFlagA = 267, kFileFlagB = 271;
constexpr size_t kFileShape = 615;

constexpr WORD kDropSize = 158;
constexpr size_t kDropData = 2, kDropX = 12, kDropY = 20, kDropShape = 150;

constexpr WORD kLineSize = 150;
constexpr size_t kLineKind = 116;
constexpr WORD kLineKindValue = 139;
constexpr size_t kLineShape = 2;
constexpr WORD kBoxSize = 116;
constexpr size_t kBoxShape = 114;
constexpr size_t kCoordinateEntry = 28;

// The point-array record.
constexpr size_t kPointsHead = 18;
constexpr size_t kPointsTolerance = 2, kPointsFlags = 10, kPointsDegree = 12, kPointsShape = 14, kPointsCount = 16;

// The insert record.
constexpr WORD kInsertSize = 562;
constexpr size_t kInsertClass = 2, kInsertFile = 18, kInsertFileMax = 530;
constexpr size_t kInsertMode = 548, kInsertShape = 552, kInsertAsIcon = 558;

constexpr WORD kWindowRecordSize = 6;
constexpr size_t kWindowAnswer = 2;
constexpr WORD kCloseRecordSize = 8;
constexpr WORD kCloseMode = 3;

// Property requests: read (1), set (15) and run (4); an entry with the
// "given" words marks the field to write with 0x200.
constexpr WORD kKindProperty = 15;
constexpr WORD kFieldGiven = 0x200;
constexpr WORD kBufferLimit = 65535;

const PropertyFieldEntry kPropertyFields[kPropertyFieldCount] = {
    {0, 464, 154, 2, 4},      {0, 464, 154, 42, 2},     {1, 480, 316, 4, 32},     {1, 480, 316, 38, 4},
    {1, 480, 316, 50, 2},     {1, 480, 316, 54, 2},     {1, 480, 316, 58, 256},   {0, 409, 1257, 6, 4},
    {0, 409, 1257, 279, 265}, {0, 409, 1257, 544, 265}, {0, 409, 1257, 809, 64},  {0, 409, 1257, 873, 64},
    {0, 409, 1257, 937, 64},  {0, 409, 1257, 1001, 64}, {0, 409, 1257, 1065, 192},
};

void PutDouble(BYTE* p, double v) { std::memcpy(p, &v, sizeof v); }

// The rows of the Members section of the sheet: how many shapes it holds.
WORD CountMembers(BlockRef* store, WORD sheet) {
    SheetCursor cursor;
    InitSheetCursor(&cursor, store, 0);
    const WORD n = SeekSheetCell(&cursor, sheet, kSectionMembers, kNoRow, kNoCell) == 0 ? CountRows(&cursor) : 0;
    ReleaseSheetCursor(&cursor);
    return n;
}

}  // namespace

bool IsFullyQualifiedName(const char* name) {
    if (!name) return false;
    if (name[0] == '\\') return true;
    const char c = name[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && name[1] == ':';
}

const PropertyFieldEntry& PropertyFieldAt(int index) { return kPropertyFields[index]; }

DocumentContentObject::DocumentContentObject(IUnknown* outer, const InterfaceTable* table, const IID* iid,
                                             DWORD objectType)
    : AutomationObject(outer, table, iid, objectType) {}

DocumentContentObject::~DocumentContentObject() = default;

void DocumentContentObject::EndMember(WORD error) { EndWith(this, error); }

WORD DocumentContentObject::ReadTarget(TargetRecord* record) {
    *record = TargetRecord{};
    return SendRequest(kReqTarget, kKindRead, record, sizeof *record);
}

IDispatch* DocumentContentObject::MadeShape(WORD shapeId) {
    TargetRecord target;
    if (WORD e = ReadTarget(&target)) {
        RaiseError(e);
        return nullptr;
    }
    ObjectReference shape = target.target;
    shape.size = 0;
    shape.session = 0;
    shape.subIndex = shape.shapeId;  // the group the shape went into
    shape.shapeId = shapeId;
    shape.selectClear = shape.selectAction = 0;
    IDispatch* made = nullptr;
    RaiseError(MakeModelDispatch(ModelFactories().MakeShape, shape, &made));
    return made;
}

void DocumentContentObject::DocumentClosing(DWORD document) {
    TargetRecord target;
    const DWORD aimed = ReadTarget(&target) == 0 && target.target.document ? target.target.document : targetDocument_;
    if (!document || (aimed != document && targetDocument_ != document)) return;
    BYTE clear[8] = {};
    SendRequest(kReqClearTarget, kKindRun, clear, sizeof clear);
    ClearEventList();
    UnlinkHolder();
    SetStateFlags(GetStateFlags() | kObjectDocumentClosed);
    targetDocument_ = 0;
}

IDispatch* DocumentContentObject::GetDocument(DWORD flag) {
    IDispatch* document = nullptr;
    WORD e = 0;
    TargetRecord target;
    if (IsRetired() && flag == 0)
        e = kErrAutoException;
    else if (!(e = ReadTarget(&target)))
        e = MakeModelDispatch(ModelFactories().MakeDocument, DocumentReference(target.target.document), &document);
    EndMember(e);
    return document;
}

// Import (407) and Export (408): the file record; the import's shape.
WORD DocumentContentObject::FileRecordRequest(WORD request, const OLECHAR* fileName, IDispatch** shape) {
    BYTE record[kFileRecordSize] = {};
    char* name = reinterpret_cast<char*>(record + kFileName);
    if (fileName) WideToAnsiBuf(fileName, name, kFileNameMax);
    if (!IsFullyQualifiedName(name)) return kErrAutoNotFullPath;
    // A name cut to fit would name another file.
    if (fileName && std::char_traits<OLECHAR>::length(fileName) >= static_cast<size_t>(kFileNameMax))
        return kErrAutoBadParameter;
    PutRecordDword(record + kFileFlagA, 1);
    PutRecordDword(record + kFileFlagB, 1);
    if (WORD e = SendRequest(request, kKindRun, record, sizeof record)) return e;
    if (shape) *shape = MadeShape(RecordWord(record + kFileShape));
    return 0;
}

IDispatch* DocumentContentObject::ImportFile(const OLECHAR* fileName) {
    IDispatch* shape = nullptr;
    EndMember(FileRecordRequest(kReqImport, fileName, &shape));
    return shape;
}

void DocumentContentObject::ExportFile(const OLECHAR* fileName) { EndMember(FileRecordRequest(kReqExport, fileName, nullptr)); }

IDataObject* DroppedData(IUnknown* object) {
    IDataObject* data = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data)
        return nullptr;
    // One of ours drops the data object it holds, not its tear-off.
    IUnknown* link = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) && link) {
        AutomationObject* own = static_cast<ObjectLinkInterface*>(link)->GetObject();
        IUnknown* held = own ? own->GetDataObject() : nullptr;
        IDataObject* heldData = nullptr;
        if (held && SUCCEEDED(held->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&heldData))) && heldData) {
            data->Release();
            data = heldData;
        }
        link->Release();
    }
    return data;
}

IDispatch* DocumentContentObject::DropObject(IUnknown* object, double x, double y) {
    IDispatch* shape = nullptr;
    WORD e = 0;
    IDataObject* data = DroppedData(object);
    if (!data) {
        EndMember(kErrAutoBadSource);
        return nullptr;
    }
    TargetRecord target;
    BlockRef* store = nullptr;
    if (!(e = ReadTarget(&target)) && !(store = GetTargetStore(0))) e = kErrAutoException;
    if (!e) {
        const WORD sheet = target.target.shapeId == 0xFFFF ? WORD{0} : target.target.shapeId;
        const WORD before = CountMembers(store, sheet);
        BYTE record[kDropSize] = {};
        const DWORD handle = AddressToHandle32(data);
        PutRecordDword(record + kDropData, handle);
        PutDouble(record + kDropX, x);
        PutDouble(record + kDropY, y);
        e = handle ? SendRequest(kReqDrop, kKindRun, record, sizeof record) : WORD{kErrAutoNoMemory};
        if (handle) ReleaseHandle32(handle);
        if (!e && CountMembers(store, sheet) != before + 1) e = kErrAutoNoObjectReturned;
        if (!e) shape = MadeShape(RecordWord(record + kDropShape));
    }
    data->Release();
    EndMember(e);
    return shape;
}

BYTE* DocumentContentObject::PreparePropertyRequest(WORD code, WORD kind, WORD minimumSize) {
    if (kind & 0x0F00) return nullptr;
    BYTE query[kRequestHeadSize + 2] = {};
    PutRecordWord(query, code);
    query[2] = static_cast<BYTE>(kind);
    query[3] = kBufferInline;
    PutRecordWord(query + 4, 2);
    if (CallHost(kHostRequestSize, GetSessionId(), query) != 0) return nullptr;
    const WORD answered = RecordWord(query + kRequestHeadSize);
    if (answered == 0xFFFF) return nullptr;
    const WORD size = answered > minimumSize ? answered : minimumSize;
    if (size + kRequestHeadSize >= kBufferLimit) return nullptr;
    const size_t needed = size + kRequestHeadSize;
    if (requestSize_ < needed) {
        requestBuffer_.reset(new (std::nothrow) BYTE[needed]);
        requestSize_ = requestBuffer_ ? needed : 0;
        if (!requestBuffer_) return nullptr;
    }
    BYTE* request = requestBuffer_.get();
    std::memset(request, 0, needed);
    PutRecordWord(request, code);
    request[2] = static_cast<BYTE>(kind);
    request[3] = kBufferInline;
    PutRecordWord(request + 4, size);
    return request;
}

void DocumentContentObject::GetPropertyField(int index, void* buffer, DWORD size) {
    WORD e = kErrAutoRoad;
    if (index >= 0 && index < kPropertyFieldCount && buffer && kPropertyFields[index].size <= size) {
        const PropertyFieldEntry& f = kPropertyFields[index];
        if (BYTE* request = PreparePropertyRequest(f.request, kKindRead, f.dataSize)) {
            e = CallHost(kHostExecute, GetSessionId(), request);
            if (!e) std::memcpy(buffer, request + kRequestHeadSize + f.offset, f.size);
        }
    }
    if (e && buffer) std::memset(buffer, 0, size);
    EndMember(e);
}

void DocumentContentObject::SetPropertyField(int index, const void* value, DWORD size) {
    // A bad index, size or value is refused as the read refuses it.
    if (index < 0 || index >= kPropertyFieldCount || !value || kPropertyFields[index].size != size) {
        EndMember(kErrAutoRoad);
        return;
    }
    const PropertyFieldEntry& f = kPropertyFields[index];
    BYTE* request = PreparePropertyRequest(f.request, kKindProperty, f.dataSize);
    if (!request) {
        EndMember(kErrAutoRoad);
        return;
    }
    BYTE* data = request + kRequestHeadSize;
    WORD e = 0;
    if (f.flags & 1) {
        PutRecordWord(data + f.offset - 2, kFieldGiven);
    } else {
        request[2] = kKindRead;  // the other fields keep their values
        e = CallHost(kHostExecute, GetSessionId(), request);
    }
    if (!e) {
        std::memcpy(data + f.offset, value, f.size);
        request[2] = kKindRun;
        e = CallHost(kHostExecute, GetSessionId(), request);
    }
    EndMember(e);
}

IDispatch* DocumentContentObject::DrawLine(double xLeft, double yTop, double xRight, double yBottom) {
    BYTE record[kLineSize] = {};
    PutDouble(record + 4, xLeft);
    PutDouble(record + 4 + kCoordinateEntry, yTop);
    PutDouble(record + 4 + 2 * kCoordinateEntry, xRight);
    PutDouble(record + 4 + 3 * kCoordinateEntry, yBottom);
    PutRecordWord(record + kLineKind, kLineKindValue);
    IDispatch* shape = nullptr;
    const WORD e = SendRequest(kReqLine, kKindRun, record, sizeof record);
    if (!e) shape = MadeShape(RecordWord(record + kLineShape));
    EndMember(e);
    return shape;
}

// The corners in the order the commands take them: smaller x, larger y,
// larger x, smaller y.
IDispatch* DocumentContentObject::DrawBox(WORD request, double xLeft, double yTop, double xRight, double yBottom) {
    BYTE record[kBoxSize] = {};
    PutDouble(record + 2, xLeft < xRight ? xLeft : xRight);
    PutDouble(record + 2 + kCoordinateEntry, yTop > yBottom ? yTop : yBottom);
    PutDouble(record + 2 + 2 * kCoordinateEntry, xLeft < xRight ? xRight : xLeft);
    PutDouble(record + 2 + 3 * kCoordinateEntry, yTop > yBottom ? yBottom : yTop);
    IDispatch* shape = nullptr;
    const WORD e = SendRequest(request, kKindRun, record, sizeof record);
    if (!e) shape = MadeShape(RecordWord(record + kBoxShape));
    EndMember(e);
    return shape;
}

IDispatch* DocumentContentObject::DrawRectangle(double xLeft, double yTop, double xRight, double yBottom) {
    return DrawBox(kReqRectangle, xLeft, yTop, xRight, yBottom);
}
IDispatch* DocumentContentObject::DrawOval(double xLeft, double yTop, double xRight, double yBottom) {
    return DrawBox(kReqOval, xLeft, yTop, xRight, yBottom);
}

IDispatch* DocumentContentObject::DrawPoints(WORD request, SAFEARRAY* xyArray, double tolerance, WORD degree,
                                             WORD flags) {
    LONG lower = 0, upper = -1;
    if (!xyArray || SafeArrayGetDim(xyArray) != 1 || SafeArrayGetElemsize(xyArray) != sizeof(double) ||
        FAILED(SafeArrayGetLBound(xyArray, 1, &lower)) || FAILED(SafeArrayGetUBound(xyArray, 1, &upper))) {
        EndMember(kErrAutoBadParameter);
        return nullptr;
    }
    const long long n = static_cast<long long>(upper) - lower + 1;
    const long long size = n < 0 ? -1 : 8 * n + static_cast<long long>(kPointsHead);
    if (size < 0 || size >= 65536) {
        EndMember(kErrAutoBadParameter);
        return nullptr;
    }
    BYTE* record = new (std::nothrow) BYTE[static_cast<size_t>(size)]();
    if (!record) {
        EndMember(kErrAutoNoMemory);
        return nullptr;
    }
    PutRecordWord(record, static_cast<WORD>(size));
    PutDouble(record + kPointsTolerance, tolerance);
    PutRecordWord(record + kPointsFlags, flags);
    PutRecordWord(record + kPointsDegree, degree);
    PutRecordWord(record + kPointsShape, 0xFFFF);
    PutRecordWord(record + kPointsCount, static_cast<WORD>(n / 2));
    WORD e = 0;
    void* values = nullptr;
    if (FAILED(SafeArrayAccessData(xyArray, &values))) {
        e = kErrAutoException;
    } else {
        std::memcpy(record + kPointsHead, values, static_cast<size_t>(8 * n));
        if (FAILED(SafeArrayUnaccessData(xyArray))) e = kErrAutoException;
    }
    IDispatch* shape = nullptr;
    if (!e) e = SendRequest(request, kKindRun, record, static_cast<WORD>(size));
    if (!e) shape = MadeShape(RecordWord(record + kPointsShape));
    delete[] record;
    EndMember(e);
    return shape;
}

IDispatch* DocumentContentObject::DrawSpline(SAFEARRAY* xyArray, double tolerance, SHORT flags) {
    return DrawPoints(kReqSpline, xyArray, tolerance, 0, static_cast<WORD>(flags) & 0x0F);
}
IDispatch* DocumentContentObject::DrawBezier(SAFEARRAY* xyArray, SHORT degree, SHORT flags) {
    return DrawPoints(kReqBezier, xyArray, 0.0, static_cast<WORD>(degree), static_cast<WORD>(flags) & 0x08);
}
IDispatch* DocumentContentObject::DrawPolyline(SAFEARRAY* xyArray, SHORT flags) {
    return DrawPoints(kReqPolyline, xyArray, 0.0, 0, static_cast<WORD>(flags) & 0x08);
}

IDispatch* DocumentContentObject::InsertContent(const OLECHAR* classId, const OLECHAR* fileName, SHORT flags) {
    const bool byClass = classId && *classId, byFile = fileName && *fileName;
    const WORD f = static_cast<WORD>(flags);
    BYTE record[kInsertSize] = {};
    WORD e = 0;
    if (byClass == byFile) {
        e = kErrAutoBadParameter;
    } else if (byClass) {
        CLSID clsid;
        if (FAILED(CLSIDFromString(classId, &clsid)) || ((f & 0x10) && (f & 0x1000))) {
            e = kErrAutoBadParameter;
        } else {
            std::memcpy(record + kInsertClass, &clsid, sizeof clsid);
            PutRecordDword(record + kInsertMode, (f & 0x10) | 2);
            PutRecordDword(record + kInsertAsIcon, (f & 0x1000) ? 1 : 0);
        }
    } else {
        const size_t bytes = (std::char_traits<OLECHAR>::length(fileName) + 1) * sizeof(OLECHAR);
        if (bytes > kInsertFileMax) {
            e = kErrAutoBadParameter;
        } else {
            std::memcpy(record + kInsertFile, fileName, bytes);
            PutRecordDword(record + kInsertMode, (f & 0x18) | 4);
        }
    }
    IDispatch* shape = nullptr;
    if (!e) e = SendRequest(kReqInsertObject, kKindRun, record, sizeof record);
    if (!e) shape = MadeShape(static_cast<WORD>(RecordDword(record + kInsertShape)));
    EndMember(e);
    return shape;
}

IDispatch* DocumentContentObject::OpenWindowByRequest(WORD code) {
    BYTE record[kWindowRecordSize] = {};
    IDispatch* window = nullptr;
    WORD e = SendRequest(code, kKindRun, record, sizeof record);
    const DWORD handle = RecordDword(record + kWindowAnswer);
    if (!e && !handle) e = kErrAutoException;
    if (!e) e = MakeWindowDispatch(static_cast<HWND>(handle), &window);
    EndMember(e);
    return window;
}

IDispatch* DocumentContentObject::OpenDrawWindow() {
    TargetRecord target;
    WORD e = ReadTarget(&target);
    WORD sheetType = 0;
    if (!e) {
        switch (target.target.kind) {
        case kContainerDocument: sheetType = 26; break;
        case kContainerMaster: sheetType = kMasterType; break;
        case kContainerPage: sheetType = kPageType; break;
        default: e = kErrAutoBadKind; break;
        }
    }
    DocumentRecord* document = e ? nullptr : DocumentOfRef(target.target.document);
    if (!e && !document) e = kErrReqDocument;
    HWND made = 0;
    if (!e && (OpenViewWindow(document, 1, false, sheetType, target.target.index, target.target.shapeId, nullptr,
                              kShowNormal, &made) != 0 ||
               !made))
        e = kErrAutoException;
    IDispatch* window = nullptr;
    if (!e && (e = MakeWindowDispatch(made, &window))) {
        BYTE close[kCloseRecordSize] = {};
        PutRecordWord(close + 2, kCloseMode);
        SendRequest(kReqCloseWindow, kKindRun, close, sizeof close);
    }
    EndMember(e);
    return window;
}

WORD DocumentContentObject::SetTarget(const TargetRecord& record) {
    SetStateFlags(0);
    TargetRecord sent = record;
    const WORD e = SendRequest(kReqTarget, kKindRun, &sent, sizeof sent);
    if (!e) targetDocument_ = record.target.document;
    return e;
}

BlockRef* DocumentContentObject::GetTargetStore(DWORD flag) {
    if ((GetStateFlags() & kObjectDocumentClosed) && flag == 0) return nullptr;
    const AutomationHostServices* host = AutomationHost();
    RequestContext* context =
        host && host->FindSessionContext ? FindRequestContext(host->FindSessionContext(GetSessionId())) : nullptr;
    if (!context) return nullptr;
    RequestTarget target;
    if (context->target.object)
        target = context->target;
    else if (!flag || !ContextTarget(context, &target))
        return nullptr;
    return target.object ? ObjectOfHandle(target.object) : nullptr;
}
