#include "app/startup/windows/menu_seams.h"

#include "app/startup/drawing/drawing_window_seams.h"

#include <iterator>

#include "document/commands/commands_services.h"
#include "document/commands/page_navigation.h"
#include "formula/recalc/cell_text.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/menus/menu_services.h"
#include "text/units.h"

namespace {

constexpr WORD kFirstPageItem = 4000;
constexpr WORD kLastPageItem = 4299;
constexpr BYTE kActionMenuCell = 0;
constexpr WORD kShownNumberFormat = 14;

// The Menu cell's text of the shape's Actions row; kErrNoElement past the last row.
ErrorCode ReadActionRowText(BlockRef* store, WORD sheetId, WORD row, char* buffer, int size) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheetId);
    if (!e)
        e = GetCellTextBuffer(&c, kSectionActions, row, kActionMenuCell, kCellValueOrSlot, kShownNumberFormat,
                              kUnitNone, 0, buffer, size);
    ReleaseSheetCursor(&c);
    return e;
}
const MenuTextServices kActionRowTexts = {ReadActionRowText};

void ReplacePageItems(HMENU menu, WORD position, const PageMenuItem* items, int count) {
    GeneratedMenuItem generated[kLastPageItem - kFirstPageItem + 1];
    if (count < 0) count = 0;
    if (count > static_cast<int>(std::size(generated))) count = static_cast<int>(std::size(generated));
    for (int i = 0; i < count; ++i) generated[i] = {items[i].id, items[i].text, items[i].checked};
    ReplaceItemsBefore(menu, position, kFirstPageItem, kLastPageItem, generated, count);
}

DocumentCommandServices MakeDocumentCommandMenus() {
    DocumentCommandServices s{};
    s.SetItemText = SetItemTextOfState;
    return s;
}
const DocumentCommandServices kDocumentCommandMenus = MakeDocumentCommandMenus();

PageViewServices MakePageViewMenus() {
    PageViewServices s{};
    s.ReplacePageItems = ReplacePageItems;
    FillDrawingPageViews(&s);
    return s;
}
const PageViewServices kPageViewMenus = MakePageViewMenus();

}  // namespace

void InstallMenuSeams() {
    RegisterDocumentCommandServices(&kDocumentCommandMenus);
    RegisterPageViewServices(&kPageViewMenus);
    RegisterMenuTextServices(&kActionRowTexts);
}
