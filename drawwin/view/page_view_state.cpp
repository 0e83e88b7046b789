#include "drawwin/view/page_view_state.h"

#include <map>
#include <utility>

#include "core/store/block_ref.h"
#include "document/documents/document_block_types.h"
#include "shell/windows/program_windows.h"

namespace {

struct KeptView {
    double x = 0, y = 0, zoom = -1.0;
};

// Pages by their store and id: the reference a view holds is its own, the
// page is the same for every window on it.
using PageKey = std::pair<const BlockRef*, WORD>;

std::map<PageKey, KeptView>& Kept() {
    static std::map<PageKey, KeptView> kept;
    return kept;
}

bool IsPageSheet(const BlockRef* page, WORD sheetId) { return page && page->type == kPageType && sheetId == 0; }

}  // namespace

void GetPageViewState(BlockRef* page, WORD sheetId, double* centreX, double* centreY, double* zoom) {
    KeptView v;
    if (IsPageSheet(page, sheetId)) {
        auto it = Kept().find({page->root, page->id});
        if (it != Kept().end()) v = it->second;
    }
    if (IsInPlaceMode()) v.zoom = -1.0;
    if (centreX) *centreX = v.x;
    if (centreY) *centreY = v.y;
    if (zoom) *zoom = v.zoom;
}

void SetPageViewState(BlockRef* page, WORD sheetId, double centreX, double centreY, double zoom) {
    if (!IsPageSheet(page, sheetId)) return;
    Kept()[{page->root, page->id}] = {centreX, centreY, IsInPlaceMode() ? -1.0 : zoom};
}
