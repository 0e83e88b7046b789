// The menu template of a menu set: popups for the menus that hold items, an
// entry per item in UTF-16, and custom command ids for the items that carry
// texts beyond their caption, so that the set can find the item again from
// the id.
#include <cstring>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/user/menus/menus.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_children.h"

namespace {

// One counter for all sets, so templates of different sets get different serials until the 16 bits
// wrap. The first template gets 1.
WORD g_menuTemplateSerial = 0;

// Collects the template in a growing buffer, as its size is known only at the end. The item number
// runs on from menu to menu; GetMenuTemplate takes differences of it for the counts per menu.
struct TemplateWriter {
    std::vector<BYTE> bytes;
    bool context = false;
    int number = 0;   // item numbers over the whole set
    int menu = 0;     // position of the menu in its collection

    // Low byte first, whatever the machine's own order: 0x43EF goes out as EF 43.
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    // Ends with a zero word even for an absent text, since each entry must carry a string for the
    // next one to be found.
    void Text(const UIText& text) {
        if (text.present()) {
            const std::string& s = text.str();
            const int n = static_cast<int>(s.size());
            std::vector<WCHAR> wide(static_cast<size_t>(n) + 1);
            // An empty text skips the call, which fails on a length of 0. One UTF-16 unit for each
            // source byte is room enough.
            const int made = n ? MultiByteToWideChar(CP_ACP, 0, s.data(), n, wide.data(), n) : 0;
            for (int i = 0; i < made; ++i) Word(static_cast<WORD>(wide[static_cast<size_t>(i)]));
        }
        Word(0);
    }

    // The entries of one level of items.
    void Items(IVParentCollection* items) {
        const LONG count = items->Count();
        for (LONG i = 0; i < count; ++i) {
            IUnknown* unknown = nullptr;
            if (FAILED(items->ItemAt(i, IID_IUnknown, reinterpret_cast<void**>(&unknown))) || !unknown) continue;
            CVMenuItem* item = MenuItemOf(unknown);
            // The entry at the last position closes its level with MF_END.
            if (item) Item(item, i + 1 == count);
            unknown->Release();
        }
    }

    // An item takes its number before its sub-items do: A, B holding C, then D are 0, 1, 2 and 3.
    // FindNumbered counts in the same order, so the two must change together.
    void Item(CVMenuItem* item, bool last) {
        const bool sub = item->Hierarchical();
        const WORD cmd = item->CommandNumber();
        WORD flags = last ? MF_END : 0;
        const int own = number++;
        static const UIText kEmpty;
        // Command 0 gets an empty text whatever its caption; a plain entry with id 0 and no text
        // is a separator.
        const UIText& caption = cmd != 0 ? item->Text(kItemCaption) : kEmpty;
        if (sub) {
            // A popup entry has no id word in the template format, so the text follows the flags
            // at once.
            Word(static_cast<WORD>(flags | MF_POPUP));
            Text(caption);
            if (IVParentCollection* subItems = item->SubItems()) {
                Items(subItems);
                subItems->Release();
            }
            return;
        }
        Word(flags);
        // Only items the lookup can reach get an id of their own: numbers up
        // to 600 in the first 20 menus; the others keep their command.
        WORD id = cmd;
        // Item number 7 gets 0x4000 | 1007 = 0x43EF in a menu bar and 0x63EF in a shortcut menu.
        // The highest low part, 1600, stays clear of the marker bits.
        if (item->HasExtendedData() && own <= kCustomItemNumberMax && menu < kMenuCountsMax)
            id = static_cast<WORD>((context ? kCustomContextMenu : kCustomMenuBar) | (1000 + own));
        Word(id);
        Text(caption);
    }
};

// The item of number n in the items, counting from first; null when the
// walk ends before it.
CVMenuItem* FindNumbered(IVParentCollection* items, int n, int* running) {
    const LONG count = items->Count();
    for (LONG i = 0; i < count; ++i) {
        IUnknown* unknown = nullptr;
        if (FAILED(items->ItemAt(i, IID_IUnknown, reinterpret_cast<void**>(&unknown))) || !unknown) continue;
        CVMenuItem* item = MenuItemOf(unknown);
        unknown->Release();  // the collection keeps it
        if (!item) continue;
        // The running number is that of the item at hand, so it is compared before it moves on to
        // the sub-items.
        if (*running == n) return item;
        ++*running;
        if (item->Hierarchical()) {
            if (IVParentCollection* sub = item->SubItems()) {
                CVMenuItem* found = FindNumbered(sub, n, running);
                sub->Release();
                if (found) return found;
            }
        }
        if (*running > n) return nullptr;
    }
    return nullptr;
}

}  // namespace

// The set keeps the block; the caller must not free it. S_OK also comes back with a null handle,
// when there are no popups or no memory, so callers test the handle and not the result.
STDMETHODIMP CVMenuSet::GetMenuTemplate(HGLOBAL* handle, SHORT* windowMenu, WORD* serial) {
    if (template_) {
        if (handle) *handle = template_;
        if (windowMenu) *windowMenu = windowMenu_;
        if (serial) *serial = serial_;
        return S_OK;
    }
    if (handle) *handle = 0;
    if (windowMenu) *windowMenu = -1;
    if (serial) *serial = 0;
    IVParentCollection* menus = Menus();
    if (!menus) return S_OK;
    TemplateWriter w;
    w.context = IsContextMenuSet(static_cast<SHORT>(childId_));
    // The header of a standard menu template: version 0, and 0 extra bytes before the first entry.
    w.Word(0);
    w.Word(0);
    size_t lastPopup = 0;
    int popups = 0;
    SHORT windowPopup = -1;
    std::memset(itemCounts_, 0, sizeof itemCounts_);
    const LONG count = menus->Count();
    for (LONG m = 0; m < count; ++m) {
        IUnknown* unknown = nullptr;
        if (FAILED(menus->ItemAt(m, IID_IUnknown, reinterpret_cast<void**>(&unknown))) || !unknown) continue;
        CVMenu* menu = MenuOf(unknown);
        IVParentCollection* items = menu ? menu->Items() : nullptr;
        const int before = w.number;
        // A menu without items gets no popup, so popup positions and collection positions can
        // differ. With 3, 0 and 2 items the third menu is popup 1, while its count sits at index
        // 2.
        if (items && items->Count() > 0) {
            lastPopup = w.bytes.size();
            w.Word(MF_POPUP);
            w.Text(menu->Caption());
            w.menu = static_cast<int>(m);
            w.Items(items);
            if (menu->WindowMenuMark() != -1) windowPopup = static_cast<SHORT>(popups);
            ++popups;
        }
        // The difference includes items nested in sub-menus, as they take numbers too.
        if (m < kMenuCountsMax) itemCounts_[m] = static_cast<WORD>(w.number - before);
        if (items) items->Release();
        unknown->Release();
    }
    menus->Release();
    if (popups == 0) return S_OK;
    // Which popup is the last is known only after the loop, so its flags are patched here. MF_END
    // lies in the low byte, which is the first one written.
    w.bytes[lastPopup] |= MF_END;
    HGLOBAL block = GlobalAlloc(GHND, w.bytes.size());
    BYTE* data = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!data) {
        if (block) GlobalFree(block);
        // No template means no ids were given out, so the counts must not lead a lookup anywhere.
        std::memset(itemCounts_, 0, sizeof itemCounts_);
        return S_OK;
    }
    std::memcpy(data, w.bytes.data(), w.bytes.size());
    GlobalUnlock(block);
    template_ = block;
    windowMenu_ = windowPopup;
    serial_ = ++g_menuTemplateSerial;
    if (handle) *handle = template_;
    if (windowMenu) *windowMenu = windowMenu_;
    if (serial) *serial = serial_;
    return S_OK;
}

STDMETHODIMP CVMenuSet::FindItemByCommand(WORD id, VMenuItem** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Splits the id into marker bits and number: 0x43EF gives 1007, which is item 7. An id without
    // a marker is an ordinary command and is refused.
    const int low = id & 0x1FFF;
    if (!(id & 0xE000) || low < 1000 || low > 1600) return E_UNEXPECTED;
    const int n = low - 1000;
    int sum = 0, m = -1;
    // Finds the menu whose range of numbers holds n. With counts 5 and 3 and n = 7, the sum 5 is
    // too small and 8 is enough, so it is menu 1.
    for (int i = 0; i < kMenuCountsMax; ++i) {
        sum += itemCounts_[i];
        if (sum > n) {
            m = i;
            break;
        }
    }
    if (m < 0) return E_UNEXPECTED;
    IVParentCollection* menus = Menus();
    if (!menus) return E_UNEXPECTED;
    IUnknown* unknown = nullptr;
    HRESULT hr = menus->ItemAt(m, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    menus->Release();
    if (FAILED(hr) || !unknown) return E_UNEXPECTED;
    CVMenu* menu = MenuOf(unknown);
    IVParentCollection* items = menu ? menu->Items() : nullptr;
    unknown->Release();
    if (!items) return E_UNEXPECTED;
    // The number of the menu's first item: 8 - 3 = 5 in the case above.
    int running = sum - itemCounts_[m];
    CVMenuItem* item = FindNumbered(items, n, &running);
    items->Release();
    if (!item) return E_UNEXPECTED;
    return item->ControllingUnknown()->QueryInterface(IID_VMenuItem, reinterpret_cast<void**>(out));
}

