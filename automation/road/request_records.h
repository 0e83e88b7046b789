// The records of the request road: the header an add-on or an Automation
// object sends with a request, the object reference inside request records,
// the status codes of the road and the helpers between store block types and
// Automation kinds. The header never leaves the process: its buffer pointer
// is native, packed after the 6-byte head.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"

// Operand kinds (the header's low nibble).
constexpr WORD kKindRead = 1;
constexpr WORD kKindWrite = 2;
constexpr WORD kKindRun = 4;
constexpr WORD kKindOwnCommand = 8;
constexpr WORD kKindAny = 15;  // size queries only

// Buffer modes.
constexpr BYTE kBufferInline = 0;   // the record follows the 6-byte head
constexpr BYTE kBufferPointer = 1;  // the record is at the pointer

// A request code with this bit is a direct command id.
constexpr WORD kDirectCommandBit = 0x8000;

#pragma pack(push, 1)
struct RequestHeader {
    WORD code;
    BYTE kind;  // low nibble
    BYTE mode;
    WORD size;   // the record's size in bytes, 0 without record
    BYTE* buffer;  // mode 1
};
#pragma pack(pop)
static_assert(offsetof(RequestHeader, size) == 4);
static_assert(offsetof(RequestHeader, buffer) == 6);
static_assert(sizeof(RequestHeader) == 6 + sizeof(void*));
constexpr size_t kRequestHeadSize = 6;  // what mode 0 and a size query read

// Offsets of an object reference inside a request record.
constexpr size_t kRefDocument = 6;   // u32
constexpr size_t kRefKind = 10;      // u16: 1 document sheet, 2 master, 3 page
constexpr size_t kRefIndex = 12;     // u16, 0xFFFF none
constexpr size_t kRefSubIndex = 14;  // u16, the shape index in the property requests
constexpr size_t kRefShape = 16;     // u16 shape id, 0 none
constexpr size_t kRefClear = 18;
constexpr size_t kRefAction = 20;
constexpr size_t kRecordSession = 2;  // u32, written by the host when the row asks

// Container kinds.
constexpr WORD kContainerNone = 0;
constexpr WORD kContainerDocument = 1;
constexpr WORD kContainerMaster = 2;
constexpr WORD kContainerPage = 3;

// Status codes of the road (texts: string 25000 + code).
constexpr WORD kErrReqNoTarget = 3119;
constexpr WORD kErrReqProgram = 3124;
constexpr WORD kErrReqIllegalCall = 3126;
constexpr WORD kErrReqUnknownSession = 3127;
constexpr WORD kErrReqUnknown = 3139;
constexpr WORD kErrReqKind = 3140;
constexpr WORD kErrReqBufferMode = 3141;
constexpr WORD kErrReqBufferSize = 3142;
constexpr WORD kErrReqBadPacket = 3143;
constexpr WORD kErrReqDocument = 3144;
constexpr WORD kErrReqContainer = 3145;
constexpr WORD kErrReqContainerIndex = 3146;
constexpr WORD kErrReqSheet = 3148;
constexpr WORD kErrReqSelectionAction = 3149;
constexpr WORD kErrReqNotImplemented = 3150;
constexpr WORD kErrReqYes = 3158;  // answered 0x3003
constexpr WORD kErrReqDisabled = 3159;
constexpr WORD kErrReqNoLastError = 3200;
constexpr WORD kErrReqNoneKept = 1110;

void InitObjectRef(BYTE* record, DWORD document, WORD kind, WORD index);
void InitShapeObjectRef(BYTE* record, DWORD document, WORD kind, WORD index, WORD shapeId);
WORD NormalizeObjectIndex(WORD kind, WORD index);
WORD DenormalizeObjectIndex(WORD kind, WORD index);
bool KindFromBlockType(WORD sheetType, WORD* kind);
WORD BlockTypeFromKind(WORD kind, WORD* sheetType);
bool KindFromContainerType(WORD containerType, WORD* kind);
WORD ContainerTypeFromKind(WORD kind, WORD* containerType);
bool ShapeTypeFromBlockType(WORD shapeType, WORD* value);

// Fields of records, read and written in place (records are packed).
inline WORD RecordWord(const BYTE* p) {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}
inline DWORD RecordDword(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void PutRecordWord(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }
inline void PutRecordDword(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
