#include "document/documents/document_block_types.h"

#include "core/component/block_objects.h"
#include "core/component/class_table.h"
#include "core/component/hresult_map.h"
#include "core/docinfo/summary_info.h"
#include "document/documents/master_record.h"

namespace {

constexpr BYTE kC = kKindContainer;
constexpr BYTE kO = kKindOrderedContainer;
constexpr BYTE kP = kKindPackedList;
constexpr BYTE kA = kKindArray;
constexpr BYTE kG = kKindGlobal10;

// Sizes not fixed by the file format are this program's own: texts keep a
// 2-byte fixed part before their characters; containers start with the
// directory sizes given here.
const TypeDescriptor kList[kDocumentBlockTypeCount + 1] = {
    {10, 0, 1, kA, 0, nullptr, nullptr},  // bytes: a text of the text pool
    {11, 0, 2, kA, 0, nullptr, nullptr},  // array of u16 ids
    {15, 0, 1, kA, 0, nullptr, nullptr},
    {16, 0, 1, kA, 0, nullptr, nullptr},
    {17, 0, 1, kA, 0, nullptr, nullptr},
    {18, 0, 1, kA, 0, nullptr, nullptr},
    {kDocumentRootType, kDocumentRootFixedBytes, 13, kC, 0, nullptr, &CLSID_AssocDocument},  // its summary object
    {kPageType, 8, 4, kC, 0, nullptr, nullptr},         // word 0 background page, word 1 order mark
    {kColourTableType, 4, 4, kA, 0, nullptr, nullptr},  // u16 0x0300, u16 count, 4-byte colours
    {23, 4, 64, kP, 0, nullptr, nullptr},               // reserved text arrays
    {kFontTableType, 4, 4, kC, 0, nullptr, nullptr},
    {25, 0, 1, kA, 0, nullptr, nullptr},
    {kStyleListType, 4, 4, kO, 0, nullptr, nullptr},
    {27, 0, 0, kG, kTypeGlobalMemory, nullptr, nullptr},  // printer device mode
    {28, 0, 0, kG, kTypeGlobalMemory, nullptr, nullptr},  // printer names
    {kMasterListType, 4, 4, kO, 0, nullptr, nullptr},
    {kMasterType, kMasterRecordBytes, 4, kC, 0, nullptr, nullptr},  // MasterRecord
    {32, 4, 64, kP, 0, nullptr, nullptr},  // the info block: its texts 55 to 59 are its children
    {33, 0, 2, kA, 0, nullptr, nullptr},
    {kPasswordTextType, 2, 1, kA, 0, nullptr, nullptr},
    {35, 0, 1, kA, 0, nullptr, nullptr},
    {37, 2, 1, kA, 0, nullptr, nullptr},
    {38, 0, 1, kA, 0, nullptr, nullptr},  // print setup record
    {kPageListType, 4, 4, kO, 0, nullptr, nullptr},
    {41, 4, 64, kP, 0, nullptr, nullptr},  // stored window list: the client size it was written at, its entries
    {42, 122, 1, kA, 0, nullptr, nullptr},  // a window list entry: its window, the document path behind it
    {43, 0, 1, kA, 0, nullptr, nullptr},
    {55, 2, 1, kA, 0, nullptr, nullptr},
    {56, 2, 1, kA, 0, nullptr, nullptr},
    {57, 2, 1, kA, 0, nullptr, nullptr},
    {58, 2, 1, kA, 0, nullptr, nullptr},
    {59, 2, 1, kA, 0, nullptr, nullptr},
    {60, 10, 1, kA, 0, nullptr, nullptr},  // a transfer's header: its format, content kind, part, index, text shape
    {kUsageListType, 0, 4, kC, 0, nullptr, nullptr},
    {kUsageRecordType, 23, 2, kC, 0, nullptr, nullptr},
    {65, 2, 1, kA, 0, nullptr, nullptr},
    {kObjectGuidType, 16, 1, kA, 0, nullptr, nullptr},
    {67, 6, 1, kA, 0, nullptr, nullptr},   // a transfer's stamp: cut or copied, and when
    {259, 0, 1, kA, 0, nullptr, nullptr},
    {kSpareBlockType, 0, 1, kA, 0, nullptr, nullptr},
    {261, 2, 48, kA, 0, nullptr, nullptr},  // render cache lists: a u16 header, 48-byte entries
    {262, 0, 1, kA, 0, nullptr, nullptr},
    {268, 0, 1, kA, 0, nullptr, nullptr},
    {kSheetTableType, 54, 54, kA, 0, nullptr, nullptr},
    {271, 0, 1, kA, 0, nullptr, nullptr},
    {272, 0, 1, kA, 0, nullptr, nullptr},
    {273, 0, 1, kA, 0, nullptr, nullptr},
    {kTextPoolType, 0, 4, kC, 0, nullptr, nullptr},
    {284, 0, 1, kA, 0, nullptr, nullptr},
    {336, 0, 1, kA, 0, nullptr, nullptr},
    {337, 0, 1, kA, 0, nullptr, nullptr},
    {350, 0, 1, kA, 0, nullptr, nullptr},
    {355, 0, 1, kA, 0, nullptr, nullptr},
    {356, 0, 1, kA, 0, nullptr, nullptr},
    {357, 0, 1, kA, 0, nullptr, nullptr},
    {358, 0, 1, kA, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const TypeDescriptor* DocumentBlockTypeList() { return kList; }
ErrorCode RegisterDocumentClasses() {
    // Naming the records links their classes into every program that
    // registers the document types; the class table then finds them.
    const ClassInfoRecord* const classes[] = {AssocDocument::ClassInfo(), SummaryInfo::ClassInfo(),
                                              CDMInternalObject::ClassInfo()};
    for (const ClassInfoRecord* r : classes)
        if (!FindClassInfoByClsid(*r->classId)) return ReportError(kErrOleNotImplemented, nullptr, 2004);
    return 0;
}

ErrorCode RegisterDocumentBlockTypes() {
    if (ErrorCode e = RegisterDocumentClasses()) return e;
    return RegisterBlockTypes(kList, kDocumentBlockTypeCount);
}
