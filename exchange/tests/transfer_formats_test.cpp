// The format in which another program's data object is taken, by the
// target's paste list, and the import mode of the format chosen.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "exchange/transfer_formats.h"
#include "platform/com/data_object.h"
#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"
#include "render/pictures.h"
#include "shell/documents/transfer_formats.h"

namespace {

// The class that the importer takes for a static object. kOther differs from it in the first field
// only, so a comparison that skipped that field would fail the cases below.
constexpr CLSID kStatic = {0x00030021, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kOther = {0x00021A11, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Offers the formats of the slots; an object descriptor when given; the
// icon's picture when asked for the icon aspect and it has one.
class Offer final : public UnknownImpl<DataObjectBase, IID_IDataObject> {
public:
    // A descriptor also adds its slot to the offered set, so that QueryGetData agrees with what
    // GetData can deliver.
    Offer(std::set<int> slots, const CLSID* descriptorClass = nullptr, DWORD aspect = DVASPECT_CONTENT, bool icon = false)
        : slots_(std::move(slots)), aspect_(aspect), icon_(icon) {
        if (descriptorClass) {
            descriptor_ = *descriptorClass;
            slots_.insert(kSlotObjectDescriptor);
            hasDescriptor_ = true;
        }
    }
    // Only the format number is compared; aspect and medium are ignored, so these cases do not
    // test the medium asked for.
    STDMETHODIMP QueryGetData(FORMATETC* f) override { return Has(f->cfFormat) ? S_OK : DV_E_FORMATETC; }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        *m = STGMEDIUM{};
        // Only the descriptor and the icon's picture carry data. Other offered formats fail in
        // GetData, which is enough because choosing a format reads no other data.
        if (hasDescriptor_ && f->cfFormat == Format(kSlotObjectDescriptor)) {
            OBJECTDESCRIPTOR d{};
            d.cbSize = sizeof d;
            d.clsid = descriptor_;
            d.dwDrawAspect = aspect_;
            m->tymed = TYMED_HGLOBAL;
            m->hGlobal = GlobalAlloc(GMEM_MOVEABLE, sizeof d);
            std::memcpy(GlobalLock(m->hGlobal), &d, sizeof d);
            GlobalUnlock(m->hGlobal);
            return S_OK;
        }
        if (icon_ && f->cfFormat == Format(kSlotMetafilePicture) && f->dwAspect == DVASPECT_ICON) {
            m->tymed = TYMED_MFPICT;
            // A zeroed METAFILEPICT will do, since GetImportMode passes the handle on without
            // looking inside.
            m->hMetaFilePict = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    // Slots turn into format numbers through the registered block, so RegisterTransferFormats must
    // have run before an Offer is asked anything.
    static WORD Format(int slot) { return GetTransferFormats()->slots[slot]; }

private:
    bool Has(WORD format) const {
        for (int s : slots_)
            if (Format(s) == format) return true;
        return false;
    }
    std::set<int> slots_;
    CLSID descriptor_{};
    bool hasDescriptor_ = false;
    DWORD aspect_;
    bool icon_;
};

class OfferedFormats : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        // An ASSERT, because without the registered formats the slots have no numbers and the
        // checks after it would mean nothing.
        ASSERT_EQ(RegisterTransferFormats(), 0);
    }
    void TearDown() override { FreeTransferFormats(); }
};

// For most offers the set's paste list decides, walked from its start; native data of the static
// class is settled before that list is built.
TEST_F(OfferedFormats, TheFirstOfferedEntryOfTheSetsListThatMayBeTakenWins) {
    struct Case {
        const char* what;
        std::set<int> slots;
        const CLSID* descriptor;
        WORD set;
        ErrorCode error;
        WORD format;
    };
    // Embed Source alone satisfies the embedded-object entry, which the walk reaches first, hence
    // kFormatEmbeddedObject in that row. Link Source would pass the importer's link test, so its
    // refusal rests on the list and its flags; with a DIB beside it the walk goes on and gives 22.
    const Case cases[] = {
        {"natives first", {kSlotAnsiText, kSlotShapes, kSlotDib}, nullptr, kTargetDrawing, 0, kFormatShapes},
        {"static object giving Embed Source", {kSlotShapes, kSlotEmbedSource}, &kStatic, kTargetDrawing, 0,
         kFormatEmbedSource},
        {"static object without it: its picture", {kSlotShapes}, &kStatic, kTargetDrawing, 0, kFormatMetafilePicture},
        {"another class keeps its native format", {kSlotShapes, kSlotEmbedSource}, &kOther, kTargetDrawing, 0,
         kFormatShapes},
        {"an object OLE can embed is entry 10", {kSlotEmbedSource, kSlotMetafilePicture}, nullptr, kTargetDrawing, 0,
         kFormatEmbeddedObject},
        {"pictures and text in list order", {kSlotDib, kSlotAnsiText, kSlotMetafilePicture}, nullptr, kTargetDrawing,
         0, kFormatMetafilePicture},
        {"Link Source alone", {kSlotLinkSource}, nullptr, kTargetDrawing, kErrNoAcceptableFormat, 0},
        {"Link Source is passed over", {kSlotLinkSource, kSlotDib}, nullptr, kTargetDrawing, 0, 22},
        {"text being edited: its own list", {kSlotDib, kSlotOemText, kSlotAnsiText}, nullptr, kTargetText, 0,
         kFormatAnsiText},
        {"text being edited takes no picture", {kSlotDib, kSlotMetafilePicture}, nullptr, kTargetText,
         kErrNoAcceptableFormat, 0},
        {"nothing known", {kSlotEnhancedMetafile}, nullptr, kTargetDrawing, kErrNoAcceptableFormat, 0},
    };
    for (const Case& c : cases) {
        auto* data = new Offer(c.slots, c.descriptor);
        // None of the cases expects this start value, so a success that forgot to write the format
        // would fail the comparison. After an error the format is not compared.
        WORD format = 0xEEEE;
        EXPECT_EQ(ChooseOfferedFormat(data, c.set, &format), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(format, c.format) << c.what;
        }
        data->Release();
    }
}

TEST_F(OfferedFormats, AnEmbeddingAsksForTheIconOnlyWhenItsDescriptorShowsOne) {
    struct Case {
        const char* what;
        WORD format;
        const CLSID* descriptor;
        DWORD aspect;
        bool icon;
        WORD mode;
    };
    // The first row passes the whole path: an embedding, a descriptor with icon aspect and a
    // picture for the icon. The rows after it break one link of that path or use a format decided
    // before the descriptor is read, as the bitmap is in spite of its icon aspect.
    const Case cases[] = {
        {"icon aspect with its picture", kFormatEmbeddedObject, &kOther, DVASPECT_ICON, true, kImportIcon},
        {"no picture of the icon", kFormatEmbedSource, &kOther, DVASPECT_ICON, false, kImportPlain},
        {"content aspect", kFormatEmbeddedObject, &kOther, DVASPECT_CONTENT, true, kImportPlain},
        {"no descriptor", kFormatEmbeddedObject, nullptr, 0, true, kImportPlain},
        {"native", kFormatMasters, nullptr, 0, false, kImportNative},
        {"link", kFormatLinkSource, nullptr, 0, false, kImportLink},
        {"link descriptor", kFormatLinkSourceDescriptor, nullptr, 0, false, kImportLink},
        {"bitmap", 22, &kOther, DVASPECT_ICON, true, kImportPlain},
    };
    for (const Case& c : cases) {
        // The offer always has Embed Source, whatever the row's format: GetImportMode goes by the
        // format passed to it, not by the formats offered.
        auto* data = new Offer({kSlotEmbedSource}, c.descriptor, c.aspect, c.icon);
        HGLOBAL icon = 0;
        EXPECT_EQ(GetImportMode(data, c.format, &icon), c.mode) << c.what;
        // A handle comes back exactly in icon mode. It then belongs to the caller, so the test
        // frees it and the data object does not.
        EXPECT_EQ(icon != 0, c.mode == kImportIcon) << c.what;
        if (icon) GlobalFree(icon);
        // Without an icon slot the descriptor is not read.
        EXPECT_EQ(GetImportMode(data, c.format, nullptr), c.mode == kImportIcon ? kImportPlain : c.mode) << c.what;
        data->Release();
    }
}

}  // namespace
