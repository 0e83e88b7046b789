/*
 * Builds two service tables, one for document commands and one for page views, and registers them
 * together with the texts of the action rows. Each table is made once by a function during static
 * initialisation, so the functions that fill them must not depend on start-up steps having run.
 */
#include "automation/application/application_object.h"
#include "app/startup/windows/menu_seams.h"

#include "app/startup/drawing/drawing_window_seams.h"

#include <iterator>

#include "document/commands/commands_services.h"
#include "drawwin/commands/shape_actions.h"
#include "document/commands/page_navigation.h"
#include "formula/recalc/cell_text.h"
#include "ole/document_in_place.h"
#include "ole/document_server.h"
#include "ole/own_clipboard.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/menus/menu_services.h"
#include "text/units.h"

namespace {

constexpr WORD kFirstPageItem = 4000;
constexpr WORD kLastPageItem = 4299;

void ReplacePageItems(HMENU menu, WORD position, const PageMenuItem* items, int count) {
    // One slot for each id of the range, both ends included: 4299 - 4000 + 1 = 300. The clamps
    // below keep the loop inside the array, so a count of 350 gives 300 items and a negative one
    // gives none, though the replace call still runs.
    GeneratedMenuItem generated[kLastPageItem - kFirstPageItem + 1];
    if (count < 0) count = 0;
    if (count > static_cast<int>(std::size(generated))) count = static_cast<int>(std::size(generated));
    for (int i = 0; i < count; ++i) generated[i] = {items[i].id, items[i].text, items[i].checked};
    ReplaceItemsBefore(menu, position, kFirstPageItem, kLastPageItem, generated, count);
}

DocumentCommandServices MakeDocumentCommandMenus() {
    // Zeroed first, so an entry not assigned below is null.
    DocumentCommandServices s{};
    s.SetItemText = SetItemTextOfState;
    s.IsNoPromptOnClose = IsNoPromptOnClose;  // Automation's flag
    // A closing document's copy stays on the clipboard, unlinked.
    s.RenderClipboardData = [](DocumentRecord* document) { ReleaseOwnClipboardData(document); };
    // The drawings served to containers.
    s.IsServingEmbedding = IsServingEmbedding;
    s.IsEditingInPlace = IsServingInPlace;
    s.ContainerLacksData = ContainerLacksData;
    s.GetContainerName = GetContainerDocName;
    return s;
}
const DocumentCommandServices kDocumentCommandMenus = MakeDocumentCommandMenus();

PageViewServices MakePageViewMenus() {
    PageViewServices s{};
    s.ReplacePageItems = ReplacePageItems;
    s.IsEmbeddedNotOpen = IsEmbeddedNotOpen;
    FillDrawingPageViews(&s);
    return s;
}
const PageViewServices kPageViewMenus = MakePageViewMenus();

}  // namespace

void InstallMenuSeams() {
    RegisterDocumentCommandServices(&kDocumentCommandMenus);
    RegisterPageViewServices(&kPageViewMenus);
    InstallActionRowTexts();
}
