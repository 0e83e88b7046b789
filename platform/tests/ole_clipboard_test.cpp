/*
 * Tests the OLE clipboard against a fake desktop whose text is a plain string. A data object that
 * records each request shows when its formats are rendered, and a counter of living objects shows
 * when the clipboard lets go of it. The tests set, read, flush, replace and clear objects, and
 * then read text that was put on the clipboard without OLE.
 */
#include "platform/com/ole_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/desktop.h"

namespace {

// The fake desktop's clipboard text. The hooks set up by the fixture read and write it, and it is
// cleared before each test.
std::string g_desktopText;

// Makes a movable block that includes the NUL. The block passes to whoever receives the handle,
// and nothing here frees it.
HGLOBAL Block(const std::string& s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
    std::memcpy(GlobalLock(h), s.c_str(), s.size() + 1);
    GlobalUnlock(h);
    return h;
}
// Copies the text out and leaves the block to its owner. A null handle gives "(none)", so a
// missing format shows up as a readable mismatch.
std::string Read(HANDLE h) {
    if (!h) return "(none)";
    std::string s(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    return s;
}

class ListEnum final : public UnknownImpl<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
    explicit ListEnum(std::vector<WORD> f) : formats_(std::move(f)) {}
    STDMETHODIMP Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
        ULONG n = 0;
        // Stops at the count asked for or at the end of the list. With two formats and a count of
        // 3 it fills two, reports 2 and returns S_FALSE.
        for (; n < count && at_ < formats_.size(); ++n)
            out[n] = {formats_[at_++], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // A caller may pass null here if it does not want the number.
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG) override { return E_NOTIMPL; }
    STDMETHODIMP Reset() override { return at_ = 0, S_OK; }
    STDMETHODIMP Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

private:
    std::vector<WORD> formats_;
    size_t at_ = 0;
};

// Offers text and a private format, counting what it was asked for.
class Offer final : public UnknownImpl<DataObjectBase, IID_IDataObject> {
public:
    Offer(WORD own, int* alive) : own_(own), alive_(alive) { ++*alive_; }
    ~Offer() override { --*alive_; }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        *m = STGMEDIUM{};
        // Noted before the format is checked, so refused requests are recorded too.
        asked.push_back(f->cfFormat);
        if (f->cfFormat != CF_TEXT && f->cfFormat != own_) return DV_E_FORMATETC;
        m->tymed = TYMED_HGLOBAL;
        // Every call makes a new block, which the caller has to release.
        m->hGlobal = Block(f->cfFormat == CF_TEXT ? "two boxes" : "native");
        return S_OK;
    }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        *out = new ListEnum({own_, CF_TEXT});
        return S_OK;
    }
    std::vector<WORD> asked;

private:
    WORD own_;
    int* alive_;
};

class OleClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Desktop().GetClipboardText = [](std::string* t) {
            *t = g_desktopText;
            // Empty text is reported as no text at all.
            return !g_desktopText.empty();
        };
        Desktop().SetClipboardText = [](const std::string& t) { g_desktopText = t; };
        g_desktopText.clear();
        // FORMATETC keeps a format as a WORD, so the registered number is narrowed once here.
        own = static_cast<WORD>(RegisterClipboardFormatA("Plexa Ole Clipboard Test"));
    }
    void TearDown() override {
        // The clipboard gives up its object while the hooks are still in place; only then are the
        // desktop services reset.
        OleSetClipboard(nullptr);
        Desktop() = DesktopServices{};
    }
    std::string ClipboardText(UINT format) {
        EXPECT_TRUE(OpenClipboard(0));
        // The text is copied before the clipboard closes, since the handle stays the clipboard's
        // own.
        const std::string s = Read(GetClipboardData(format));
        CloseClipboard();
        return s;
    }
    WORD own = 0;
    int alive = 0;
};

TEST_F(OleClipboardTest, TheObjectIsHeldItsTextGoesOutAtOnceAndTheRestOnDemand) {
    auto* data = new Offer(own, &alive);
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    EXPECT_EQ(data->asked, std::vector<WORD>{CF_TEXT}) << "only the text is rendered when set";
    EXPECT_EQ(g_desktopText, "two boxes");
    EXPECT_EQ(OleIsCurrentClipboard(data), S_OK);
    IDataObject* got = nullptr;
    ASSERT_EQ(OleGetClipboard(&got), S_OK);
    EXPECT_EQ(got, data) << "the reader talks to the object itself";
    got->Release();
    EXPECT_EQ(ClipboardText(own), "native");
    // The second request is the private format, rendered only when the line above read it.
    EXPECT_EQ(data->asked.size(), 2u);
    // Drops the test's own reference, which leaves the one taken by OleSetClipboard.
    data->Release();
    EXPECT_EQ(alive, 1) << "the clipboard holds it";

    // Flushed: the data stays, the object goes.
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(ClipboardText(CF_TEXT), "two boxes");
    // Flushing has to render the private format before it releases the object, or this would read
    // "(none)".
    EXPECT_EQ(ClipboardText(own), "native");
    EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
}

TEST_F(OleClipboardTest, ReplacingOrEmptyingReleasesTheObjectAndPlainTextReadsThroughAWrapper) {
    auto* first = new Offer(own, &alive);
    ASSERT_EQ(OleSetClipboard(first), S_OK);
    // From here the clipboard has the only reference, so setting second must destroy first and
    // bring the count from 2 back to 1.
    first->Release();
    auto* second = new Offer(own, &alive);
    ASSERT_EQ(OleSetClipboard(second), S_OK);
    second->Release();
    EXPECT_EQ(alive, 1) << "the first object released";
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(own));

    // Text put there by other means (the text editor's plain copy): read
    // through a wrapper that copies it out and knows no other format.
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    // The block now belongs to the clipboard and must not be freed here.
    SetClipboardData(CF_TEXT, Block("from elsewhere"));
    CloseClipboard();
    IDataObject* got = nullptr;
    ASSERT_EQ(OleGetClipboard(&got), S_OK);
    ASSERT_NE(got, nullptr);
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC other{own, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The right format in a medium that is not offered. It must fail with DV_E_TYMED, unlike an
    // unknown format.
    FORMATETC storage{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    EXPECT_EQ(got->QueryGetData(&text), S_OK);
    EXPECT_EQ(got->QueryGetData(&other), DV_E_FORMATETC);
    STGMEDIUM m{};
    EXPECT_EQ(got->GetData(&storage, &m), DV_E_TYMED);
    ASSERT_EQ(got->GetData(&text, &m), S_OK);
    EXPECT_EQ(Read(m.hGlobal), "from elsewhere");
    // Frees the copy the wrapper made, after which m can be used for the next call.
    ReleaseStgMedium(&m);
    EXPECT_EQ(got->GetData(&other, &m), DV_E_FORMATETC);
    // The wrapper was never set with OleSetClipboard, so it is not the current object.
    EXPECT_EQ(OleIsCurrentClipboard(got), S_FALSE);
    got->Release();
}

}  // namespace
