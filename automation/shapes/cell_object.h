// The Cell object: one formula cell of a shape's, a page's, a master's or a
// style's sheet. Its members read and write the cell's formula and its
// result in chosen units through the cell commands (requests 210 and 211),
// name and rename its row (355), glue its shape through it (314, 307, 305),
// and read its units, name, error and text straight from the sheet. A cell
// of a Char, Para or Tabs row first makes that row's text the session's
// text selection, so that the command reaches the row's run.
#pragma once

#include "automation/base/document_content_object.h"
#include "automation/base/reference_store.h"
#include "platform/oleaut/typeinfo.h"
#include "sheet/cell_ref.h"

struct BlockRef;
struct DocumentRecord;

extern const InterfaceTable kCellTable;  // 35 members in slot order
constexpr IID IID_PlexaCell = {0x000D0701, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kObjectTypeCell = 4;
constexpr WORD kCellEventCode = 0x2800;

class CellObject final : public DocumentContentObject {
public:
    CellObject(IUnknown* outer, const ObjectReference& reference, BYTE section, WORD row, BYTE column);

    bool IsSameCell(const ObjectReference& reference, BYTE section, WORD row, BYTE column) const;
    bool AcceptsEventCode(WORD code) override;
    void DocumentClosing(DWORD info) override;

    const ObjectReference& Reference() const { return reference_; }
    // The cell with the sheet id that direct reads of the store use.
    const CellRef& Cell() const { return cell_; }
    // RowName set follows the row to where the rename put it.
    void MoveToRow(WORD row) { cell_.row = row; }
    // The session's selection becomes exactly this cell's shape again.
    WORD Reselect();
    // The open document the reference names; null once it closed.
    DocumentRecord* OwnDocument();
    // The page, master or style list that holds the sheet, opened (release
    // with ReleaseSheet); 1201 without one.
    WORD OpenStore(BlockRef** store);

private:
    ObjectReference reference_;
    CellRef cell_{};
};


// A live Cell of the same cell is handed out again (with an outer unknown
// only IUnknown may be asked for); 1212 when none can be made.
WORD CreateCellObject(const ObjectReference& reference, WORD section, WORD row, WORD column, REFIID iid,
                      IUnknown* outer, void** out);

// The Cell, Shapes and Selection slots of the factory table.
void InstallCellObjectFactories();
