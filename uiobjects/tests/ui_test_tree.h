// Building trees of user-interface objects in tests, through the objects'
// own interfaces as a client does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/text_helpers.h"
#include "platform/kernel/memory.h"
#include "platform/oleaut/bstr.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"
#include "uiobjects/ui_stream.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

// Builds trees of user-interface objects for the tests and reads back what they produce, as saved
// bytes or template words. Collections hand out IDispatch pointers, and QueryAs turns each into
// the wanted interface, giving null when the input is null or the query fails. TestTree owns the
// root and two collections until it is destroyed. Its functions return objects with one reference
// that the caller must release, while the tree keeps the object itself. The remaining helpers move
// bytes between vectors, streams, templates and resources.
template <class I>
I* QueryAs(IUnknown* u, REFIID iid) {
    I* out = nullptr;
    if (u) u->QueryInterface(iid, reinterpret_cast<void**>(&out));
    return out;
}


// Owns a BSTR for the length of a call: in put_Caption(Bstr(text).b) the temporary lives until the
// end of the full expression, so the string is freed just after the call returns.
struct Bstr {
    explicit Bstr(const char* text) : b(AnsiToBstr(text)) {}
    ~Bstr() { SysFreeString(b); }
    BSTR b;
};

// Takes over the string and frees it, so the caller must not use b afterwards. A null string gives
// "<null>", which keeps it apart from an empty text.
inline std::string AnsiOf(BSTR b) {
    if (!b) return "<null>";
    char* a = WideToAnsiAlloc(b);
    std::string s = a ? a : "";
    if (a) FreeAnsiText(a);
    SysFreeString(b);
    return s;
}

// A root with its menu sets collection.
struct TestTree {
    CVUIObject* root = NewUIObject();
    VMenuSets* sets = nullptr;
    VAccelTables* tables = nullptr;

    // Fetches both collections once and keeps them, so that AddSet and AddAccel can use them
    // without going through the root again.
    TestTree() {
        IDispatch* d = nullptr;
        EXPECT_EQ(root->get_MenuSets(&d), S_OK);
        sets = QueryAs<VMenuSets>(d, IID_VMenuSets);
        d->Release();
        EXPECT_EQ(root->get_AccelTables(&d), S_OK);
        tables = QueryAs<VAccelTables>(d, IID_VAccelTables);
        d->Release();
    }
    ~TestTree() {
        sets->Release();
        tables->Release();
        // Drops the reference that came with NewUIObject, after the collections are released.
        root->OwnUnknown()->Release();
    }

    VMenuSet* AddSet(LONG id) {
        IDispatch* d = nullptr;
        EXPECT_EQ(sets->AddAtID(id, &d), S_OK);
        VMenuSet* s = QueryAs<VMenuSet>(d, IID_VMenuSet);
        d->Release();
        return s;
    }
    static VMenus* MenusOf(VMenuSet* set) {
        IDispatch* d = nullptr;
        EXPECT_EQ(set->get_Menus(&d), S_OK);
        VMenus* m = QueryAs<VMenus>(d, IID_VMenus);
        d->Release();
        return m;
    }
    // The default mark of -1 leaves the menu unmarked; the template tests pass 1 for the menu that
    // is to be reported as the window menu.
    static VMenu* AddMenu(VMenuSet* set, const char* caption, SHORT mark = -1) {
        VMenus* menus = MenusOf(set);
        IDispatch* d = nullptr;
        EXPECT_EQ(menus->Add(&d), S_OK);
        menus->Release();
        VMenu* m = QueryAs<VMenu>(d, IID_VMenu);
        d->Release();
        m->put_Caption(Bstr(caption).b);
        m->put_MDIWindowMenu(mark);
        return m;
    }
    // Owner is a template parameter because menus and menu items both offer get_MenuItems. Adding
    // to an item turns that item into a sub-menu.
    template <class Owner>
    static VMenuItem* AddItem(Owner* owner, const char* caption, SHORT cmd) {
        IDispatch* d = nullptr;
        EXPECT_EQ(owner->get_MenuItems(&d), S_OK);
        VMenuItems* items = QueryAs<VMenuItems>(d, IID_VMenuItems);
        d->Release();
        EXPECT_EQ(items->Add(&d), S_OK);
        items->Release();
        VMenuItem* item = QueryAs<VMenuItem>(d, IID_VMenuItem);
        d->Release();
        // A null caption is not put at all; together with command 0 this yields a separator.
        if (caption) item->put_Caption(Bstr(caption).b);
        item->put_CmdNum(cmd);
        return item;
    }
    VAccelItem* AddAccel(LONG table, SHORT cmd, SHORT key, BOOL alt, BOOL control, BOOL shift) {
        IDispatch* d = nullptr;
        VAccelTable* t = nullptr;
        // The table is made just when the lookup fails, so several accelerators can go into one
        // table. On both paths d ends up holding the table.
        if (FAILED(tables->get_ItemAtID(table, &d))) {
            EXPECT_EQ(tables->AddAtID(table, &d), S_OK);
        }
        t = QueryAs<VAccelTable>(d, IID_VAccelTable);
        d->Release();
        EXPECT_EQ(t->get_AccelItems(&d), S_OK);
        t->Release();
        VAccelItems* items = QueryAs<VAccelItems>(d, IID_VAccelItems);
        d->Release();
        EXPECT_EQ(items->Add(&d), S_OK);
        items->Release();
        VAccelItem* a = QueryAs<VAccelItem>(d, IID_VAccelItem);
        d->Release();
        a->put_CmdNum(cmd);
        a->put_Key(key);
        a->put_Alt(alt);
        a->put_Control(control);
        a->put_Shift(shift);
        return a;
    }
};

// The bytes a root saves (the tree only, without the zeros after it).
inline std::vector<BYTE> SavedBytes(CVUIObject* root) {
    CVUIStream* s = NewUIStream();
    EXPECT_EQ(s->CreateNew(0), S_OK);
    EXPECT_EQ(root->Save(static_cast<IStream*>(s), FALSE), S_OK);
    // Read before the memory is detached: the block grows in whole steps, so the position after
    // saving, not the block's size, tells how many bytes the tree took.
    const ULONG n = s->Position();
    HGLOBAL block = 0;
    // From here the block belongs to this function: it outlives the stream and is freed below,
    // once its bytes are copied.
    s->DetachGlobal(&block);
    ReleaseUIStream(s);
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
    std::vector<BYTE> bytes(data, data + n);
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

// A stream over a copy of the bytes.
inline CVUIStream* StreamOver(const std::vector<BYTE>& bytes) {
    CVUIStream* s = NewUIStream();
    // An empty input still gets one byte, as a movable block of size 0 could not be locked; the
    // attached length remains 0.
    HGLOBAL block = GlobalAlloc(GHND, bytes.empty() ? 1 : bytes.size());
    BYTE* data = static_cast<BYTE*>(GlobalLock(block));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), data);
    GlobalUnlock(block);
    EXPECT_EQ(s->AttachGlobal(block, static_cast<ULONG>(bytes.size())), S_OK);
    return s;
}

// The words of a menu template, header included.
inline std::vector<WORD> TemplateWords(IUnknown* set, HGLOBAL* handle = nullptr, WORD* serial = nullptr,
                                       SHORT* windowMenu = nullptr) {
    IMenuSetBuild* build = QueryAs<IMenuSetBuild>(set, IID_IMenuSetBuild);
    HGLOBAL h = 0;
    SHORT wm = -1;
    WORD sn = 0;
    // The set keeps the template and returns the same handle until it is invalidated, so the
    // handle is neither freed here nor to be freed by the caller.
    EXPECT_EQ(build->GetMenuTemplate(&h, &wm, &sn), S_OK);
    build->Release();
    if (handle) *handle = h;
    if (serial) *serial = sn;
    if (windowMenu) *windowMenu = wm;
    std::vector<WORD> words;
    // Without a template the result is empty; the outputs above have been written by then.
    if (!h) return words;
    const WORD* data = static_cast<const WORD*>(GlobalLock(h));
    // Copies the whole block, two bytes to a word, which may include words after the end of the
    // template. Tests that compare a full template cut the result first.
    words.assign(data, data + GlobalSize(h) / 2);
    GlobalUnlock(h);
    return words;
}

// A built-in stream as the program's resources hold it (empty when missing).
inline std::vector<BYTE> ResourceBytes(WORD id) {
    HMODULE module = GetModuleHandleA("plexa32");
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kUIResourceType));
    if (!found) return {};
    // Resource memory belongs to the module and needs no unlocking or freeing, so copying the
    // bytes is all that is left to do.
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(data, data + SizeofResource(module, found));
}
