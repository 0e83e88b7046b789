// Writes the stencil the Automation acceptance test drops from, with the
// program's own writers: "Box", a box of 1 by 0.5 inches drawn as the
// rectangle tool draws it, and "Connector", a one-dimensional shape with
// walking glue as the program's connector masters have (an end glued to a
// whole shape follows it).
//
//   plexa_test_stencil <path of the stencil to write>
#include <cstdio>

#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "automation/base/model_objects.h"
#include "automation/road/request_context.h"
#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/document_sheet_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "document/open/document_roots.h"
#include "formula/recalc/store_formula.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"
#include "tools/common/drawing_shapes.h"

namespace {

// Builds a new stencil document in the started program, adds two masters to its master list, and
// saves it by calling SaveAs through the document's Automation interface. Each stage runs only if
// the one before it succeeded, with the outcome carried in one flag. The masters must be complete
// before the save, and the program must be running before any document is made.
constexpr BYTE kUnitNumber = 32;

// The glue row with GlueType 2 (walking glue) on the shape.
bool GiveWalkingGlue(SheetCursor* c, WORD shape) {
    WORD position = kGlueInfoRow, entry = 0xFFFF;
    const WORD type = LocateRowBlock(nullptr, kSectionSingleRows, kGlueInfoRow, &position, &entry);
    if (SeekSheet(c, shape) != 0) return false;
    // The insert runs only when the seek finds no glue row, so a shape that already has one keeps
    // it and gets no second.
    if (SeekSheetCell(c, shape, kSectionSingleRows, kGlueInfoRow, kNoCell) != 0 &&
        InsertRows(c, kSectionSingleRows, type, position, entry, nullptr, nullptr) != 0)
        return false;
    // A failed seek is an ordinary outcome above, so its trace is cleared before the cell is
    // written.
    ClearErrorTrace();
    return SetCellValue(c, kSectionSingleRows, kGlueInfoRow, kCellGlueType, kUnitNumber, kGlueTypeWalking, nullptr) == 0;
}

// The helpers report success as 0, folded here into one flag. Once the block exists, every path
// reaches both releases; the only early return is when no block was made.
bool AddMaster(DocumentRecord* stencil, const char* name, bool oneD) {
    BlockRef* m = nullptr;
    if (CreateBlock(stencil->masterList, &m, kMasterType, kNoId, 0xFFFE)) return false;
    InitMasterRecord(reinterpret_cast<MasterRecord*>(m->address), 2, kIconNormal, 1);
    bool ok = StampMaster(m) == 0 && CreateNewPageSheet(m) == 0;
    SheetCursor c;
    InitSheetCursor(&c, m, 0);
    WORD made = 0;
    if (ok && oneD) ok = CreateOneDShape(&c, 0, 0, &made, nullptr) == 0 && GiveWalkingGlue(&c, made);
    if (ok && !oneD) AddLabelledBox(&c, 0, 0.5, 0.25, 1, 0.5, "", 0.1, 1);
    ReleaseSheetCursor(&c);
    ok = ok && StoreSheetName(stencil->masterList, m->id, name, nullptr) == 0;
    if (ok && !oneD) ok = UpdateMasterIcon(m) == 0;
    // The reference is held until here because the naming and icon steps still use the block.
    ReleaseBlock(&m, nullptr, 0);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plexa_test_stencil <stencil path>\n");
        return 2;
    }
    StartedProgram program;
    if (!program.Start("stencil_maker.pxd")) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    BlockRef* root = nullptr;
    DocumentRecord* stencil = nullptr;
    bool ok = NewEmptyDocumentOfKind(2, &root) == 0 && CreateDocumentObject(&root, 0, 0, true, &stencil) == 0;
    if (ok) {
        stencil->Opened(true);
        // The list is tested first because AddMaster uses it unchecked. A failed "Box" means
        // "Connector" is not attempted.
        ok = stencil->masterList && AddMaster(stencil, "Box", false) && AddMaster(stencil, "Connector", true);
    }
    // Saved as a client saves it: its Document's SaveAs.
    IDispatch* document = nullptr;
    ok = ok && EnsureAutomationSession(false, kActiveKeep) == 0 &&
         MakeModelDispatch(ModelFactories().MakeDocument, DocumentReference(DocumentRefOf(stencil)), &document) == 0;
    if (ok) {
        std::u16string name = u"SaveAs";
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        VARIANT path, result;
        VariantInit(&path);
        VariantInit(&result);
        path.vt = VT_BSTR;
        path.bstrVal = AnsiToBstrCopy(argv[1]);
        DISPPARAMS params{&path, nullptr, 1, 0};
        EXCEPINFO info{};
        // The name lookup must come first, since it fills the id that Invoke uses. Only S_OK
        // counts as saved: another success code, such as S_FALSE, gives exit code 1.
        ok = SUCCEEDED(document->GetIDsOfNames(GUID_NULL, names, 1, 0, &id)) &&
             document->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, nullptr) == S_OK;
        // The caller still owns the argument after Invoke, so the path string is freed here.
        VariantClear(&path);
        document->Release();
    }
    if (!ok) std::fprintf(stderr, "the stencil was not written\n");
    program.Stop();
    // Exit codes: 0 when saved, 1 when a step failed, 2 for a wrong argument count.
    return ok ? 0 : 1;
}
