/*
 * Turns a block of 20-byte descriptions into a chain of placed items and takes such a chain apart
 * again. LayOutBarRow works in passes: measure, leave out items until the rest fits, share the
 * remaining width, then append the records from left to right. The caller owns the returned block
 * and ends it with FreeBarChain. Text widths and custom commands come through callbacks in the
 * inputs, which may be null.
 */
#include "controlbars/bar_row.h"

#include <cstring>
#include <vector>

#include "platform/kernel/memory.h"

// Compares whole values, not bits: 6 would match the button mask but is no kind, and the end mark
// 0 is refused too.
bool IsBarItemKind(SHORT kind) {
    switch (kind) {
        case kBarPushButton: case kBarLatchButton: case kBarPaletteButton: case kBarPaletteTakeover:
        case kBarSubButton: case kBarLatchSubButton: case kBarCycleButton: case kBarTextButton: case kBarEdit:
        case kBarCombo: case kBarDropList: case kBarTextField: case kBarDrawnTextField: case kBarSwatch:
        case kBarStaticText: case kBarPane: case kBarPlaceholder:
            return true;
        default:
            return false;
    }
}

namespace {

bool IsButtonKind(SHORT k) { return (k >= kBarPushButton && k <= kBarPaletteTakeover) || k == kBarCycleButton; }
bool IsSubButton(SHORT k) { return k == kBarSubButton || k == kBarLatchSubButton; }
bool IsSizedKind(SHORT k) {
    return k == kBarEdit || k == kBarCombo || k == kBarDropList || k == kBarTextField || k == kBarDrawnTextField ||
           k == kBarSwatch || k == kBarPane;
}
// Both limits share one word: 0x051E means at least 5 and at most 30 characters.
int MinChars(const BarItemDescription& d) { return d.sizes >> 8; }
int MaxChars(const BarItemDescription& d) { return d.sizes & 0xFF; }

constexpr int kTextRoom = 33;  // 32 characters and the NUL

struct Planned {
    BarItemDescription d;
    int width = 0;
    int extra = 0;  // stretch it may take
    char text[kTextRoom] = {};
};

// A slack flag counts the same 7 pixels as a plain one; its share of the spare width comes on top
// later. Flags 5 give 14.
int SpacingWidth(WORD flags) {
    int n = 0;
    for (WORD bit : {kSpaceBeforeSlack, kSpaceAfterSlack, kSpaceBefore, kSpaceAfter}) n += (flags & bit) ? kSpacing : 0;
    return n;
}
int SlackSlots(WORD flags) { return ((flags & kSpaceBeforeSlack) ? 1 : 0) + ((flags & kSpaceAfterSlack) ? 1 : 0); }

size_t RecordLength(size_t room) {
    if (room < sizeof(BarItem{}.text)) room = sizeof(BarItem{}.text);
    // Rounded up to a multiple of 8 so that the next record stays aligned: 45 bytes become 48.
    return (kBarItemHeader + room + 7) & ~size_t{7};
}

// Appends a record of the length to the chain; null when it cannot grow.
BarItem* Append(HGLOBAL* chain, size_t* used, size_t length) {
    // Growing may move the block, so item pointers from earlier calls are dead afterwards. The
    // block must come in unlocked and is left locked for the caller to unlock. When growth fails
    // the old block still stands and the caller has to free it.
    HGLOBAL grown = *chain ? GlobalReAlloc(*chain, *used + length, GMEM_MOVEABLE | GMEM_ZEROINIT)
                           : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
    if (!grown) return nullptr;
    *chain = grown;
    auto* base = static_cast<BYTE*>(GlobalLock(grown));
    auto* item = reinterpret_cast<BarItem*>(base + *used);
    std::memset(item, 0, length);
    item->length = static_cast<WORD>(length);
    *used += length;
    return item;
}

}  // namespace

HGLOBAL LayOutBarRow(const BYTE* bytes, size_t size, const RowLayoutInputs& in) {
    // The descriptions within the block, up to the end record.
    std::vector<Planned> all;
    // A last piece shorter than a description is not read, so a block without an end record stops
    // at its size.
    for (size_t at = 0; bytes && at + sizeof(BarItemDescription) <= size; at += sizeof(BarItemDescription)) {
        Planned p;
        std::memcpy(&p.d, bytes + at, sizeof p.d);
        if (p.d.kind == 0) break;
        if (!IsBarItemKind(p.d.kind)) continue;
        const SHORT k = p.d.kind;
        if (IsButtonKind(k))
            p.width = in.buttonWidth - 1;
        else if (k == kBarTextButton || k == kBarStaticText) {
            // Without the callback the text stays empty and measures 0. The NUL is forced because
            // strlen runs on the text later.
            const int w = in.measureText ? in.measureText(in.context, k, p.d.glyph, p.text, kTextRoom) : 0;
            p.text[kTextRoom - 1] = 0;
            p.width = w + (k == kBarTextButton ? 30 : 0);
        } else if (IsSizedKind(k)) {
            p.width = MinChars(p.d) * in.averageCharWidth - (k == kBarSwatch ? 1 : 0);
            // With 5 to 30 characters and an average width of 6, the item starts at 30 pixels and
            // may take 150 more.
            if (MaxChars(p.d) > MinChars(p.d)) p.extra = (MaxChars(p.d) - MinChars(p.d)) * in.averageCharWidth;
        }
        all.push_back(p);
    }

    // Fitting: leave out the highest priority values, one value at a time.
    const int width = in.right - in.left;
    // Items with a priority above the threshold are left out. With priorities 0, 5 and 9 it falls
    // from 32767 to 9, which still keeps the three, then to 5, which drops the 9. At 0 the
    // remaining items stay even if too wide, and share goes false because fixed was not summed
    // again for them.
    int threshold = 32767;
    bool share = true;
    long fixed = 0;
    for (;;) {
        fixed = 0;
        for (const Planned& p : all)
            if (!IsSubButton(p.d.kind) && p.d.priority <= threshold) fixed += p.width + SpacingWidth(p.d.spacing);
        if (fixed <= width) break;
        int next = 0;
        for (const Planned& p : all)
            if (p.d.priority > 0 && p.d.priority < threshold && p.d.priority > next) next = p.d.priority;
        threshold = next;
        if (next == 0) {
            share = false;
            break;
        }
    }
    auto kept = [&](const Planned& p) { return p.d.priority <= threshold; };

    // Slack and stretch.
    long left = share ? width - fixed : 0;
    if (left < 0) left = 0;
    int stretchers = 0, slots = 0;
    bool palette = false;  // a sub-button goes with the palette button before it
    std::vector<bool> in_row(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const Planned& p = all[i];
        if (IsSubButton(p.d.kind)) {
            // The flag holds across a run of sub-buttons, whose own priorities do not count.
            in_row[i] = palette;
            continue;
        }
        in_row[i] = kept(p);
        palette = in_row[i] && (p.d.kind == kBarPaletteButton || p.d.kind == kBarPaletteTakeover);
        if (!in_row[i]) continue;
        stretchers += p.extra > 0;
        slots += SlackSlots(p.d.spacing);
    }
    std::vector<int> stretch(all.size());
    if (share) {
        for (size_t i = 0; i < all.size(); ++i) {
            if (!in_row[i] || IsSubButton(all[i].d.kind) || all[i].extra <= 0) continue;
            // Dividing by the number still to come hands on what a capped item could not take:
            // with 100 left and extras of 30 and 200, the first takes 30 and the second 70.
            long take = left / stretchers--;
            if (take > all[i].extra) take = all[i].extra;
            stretch[i] = static_cast<int>(take);
            left -= take;
        }
    }
    // Hands out what stretching left, one slot per call: 20 over 3 slots gives 6, 7 and 7, with
    // nothing lost to rounding.
    auto slack = [&]() -> long {
        if (!share || slots <= 0) return 0;
        const long s = left / slots--;
        left -= s;
        return s;
    };

    // Building.
    HGLOBAL chain = 0;
    size_t used = 0;
    long x = in.left;
    LONG paletteLeft = 0, paletteRight = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!in_row[i]) continue;
        const Planned& p = all[i];
        const SHORT k = p.d.kind;
        size_t room = 0;
        if (k == kBarTextButton || k == kBarStaticText) room = std::strlen(p.text) + 1;
        // Reserved at the maximum, since a record cannot grow once another follows it.
        if (k == kBarTextField || k == kBarDrawnTextField || k == kBarPane) room = MaxChars(p.d) + 1;
        BarItem* item = Append(&chain, &used, RecordLength(room));
        if (!item) {
            if (chain) GlobalFree(chain);  // unlocked: every item before was let go
            return 0;
        }
        item->kind = k;
        item->itemId = p.d.itemId;
        item->command = p.d.command;
        item->statusId = p.d.statusId;
        item->icon = p.d.icon;
        item->textRoom = static_cast<WORD>(room);
        if (IsButtonKind(k) || IsSubButton(k)) {
            item->glyph = static_cast<SHORT>(p.d.glyph);
            item->group = p.d.sizes;
        }
        if (IsSubButton(k)) {
            // Sub-buttons take no width in the row; they carry the rectangle of their palette
            // button.
            item->left = paletteLeft;
            item->right = paletteRight;
        } else {
            if (p.d.spacing & kSpaceBefore) x += kSpacing;
            if (p.d.spacing & kSpaceBeforeSlack) x += kSpacing + slack();
            item->left = static_cast<LONG>(x);
            // The next item starts on this one's right edge: with a buttonWidth of 24 and no
            // spacing, two buttons from 0 lie at 0 to 22 and 22 to 44.
            item->right = static_cast<LONG>(x + p.width + stretch[i] - (IsButtonKind(k) ? 1 : 0));
            x = item->right;
            if (p.d.spacing & kSpaceAfter) x += kSpacing;
            if (p.d.spacing & kSpaceAfterSlack) x += kSpacing + slack();
            if (k == kBarPaletteButton || k == kBarPaletteTakeover) {
                paletteLeft = item->left;
                paletteRight = item->right;
            }
        }
        // 9392 is 0x2000 + 1200 and qualifies; 1200 alone does not.
        if (p.d.command >= 0x2000 && (p.d.command & 0x1FFF) >= 1000 && (p.d.command & 0x1FFF) <= 1600 &&
            in.customCommand)
            item->customCommand = in.customCommand(in.context, p.d.command);
        DWORD state = 0;
        if (k == kBarPlaceholder) state |= kItemHidden;
        if (k == kBarTextButton) state |= kItemFramed;
        if (k == kBarStaticText) state |= kItemTextLeft;
        if (k == kBarTextField || k == kBarDrawnTextField) state |= kItemFramed | (in.look == 3 ? kItemTextLeft : 0);
        if (k == kBarPane) {
            if (p.d.glyph & kPaneFramed) state |= kItemFramed;
            if (p.d.glyph & kPaneLeft) state |= kItemTextLeft;
            if (p.d.glyph & kPaneRight) state |= kItemTextRight;
        }
        // Puts the colour index into bits 8 to 15, where ItemColourIndex reads it.
        if (k == kBarSwatch) state |= static_cast<DWORD>(p.d.glyph & 0xFF) << 8;
        item->state = state;
        if (k == kBarTextButton || k == kBarStaticText) std::memcpy(item->text, p.text, room);
        // Unlocked before the next Append, which has to be free to move the block.
        GlobalUnlock(chain);
    }
    // The zeroed record has kind 0 and ends the chain. Walkers depend on it, as no count is kept;
    // a row without items consists of it alone.
    BarItem* end = Append(&chain, &used, RecordLength(0));
    if (!end) {
        if (chain) GlobalFree(chain);
        return 0;
    }
    GlobalUnlock(chain);
    return chain;
}

// Takes the address of the locked block. Null stands both for no chain and for one with just the
// end record.
BarItem* FirstChainItem(void* chain) {
    auto* item = static_cast<BarItem*>(chain);
    return item && item->kind != 0 ? item : nullptr;
}

void FreeBarChain(HGLOBAL chain, void (*destroy)(HWND), void (*release)(void*)) {
    if (!chain) return;
    if (auto* base = static_cast<BarItem*>(GlobalLock(chain))) {
        for (BarItem* item = FirstChainItem(base); item && item->kind; item = NextInChain(item)) {
            // For a palette button this is the palette window, whose destroy handler gives back
            // the references its cells hold.
            if (item->control && destroy) destroy(item->control);
            if (item->customCommand && release) release(item->customCommand);
        }
        GlobalUnlock(chain);
    }
    GlobalFree(chain);
}
