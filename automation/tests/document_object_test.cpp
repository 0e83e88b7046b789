// The Document object and the Documents collection on a small document made
// in the store, their requests answered by a fake host: the session aimed at
// the first page (a stencil's at its masters), the members refused once the
// document closed, versions, text fields, print setup, and the collection's
// items, opening flags and read-only retry.
#include "automation/tests/document_object_fixture.h"

namespace {

using namespace doc_objects;

// Follows the page id from one request to the next: the default answer puts 4 into the record of
// 713 at offset 20, and the aiming request 750 must carry that 4 at offset 22, with 3 before it
// and the document's reference at offset 16.
TEST_F(DocumentObjects, AimedAtTheFirstPageAndReusedForTheSameDocument) {
    IDispatch* d = Document();
    ASSERT_NE(d, nullptr);
    // These point into sent_, so they are read out before Document() runs again and may add
    // requests.
    auto aims = SentOf(750);
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(aims[0]->kind, kKindRun);
    EXPECT_EQ(RecordDword(aims[0]->record.data() + 16), ref_);
    EXPECT_EQ(RecordWord(aims[0]->record.data() + 20), 3);
    EXPECT_EQ(RecordWord(aims[0]->record.data() + 22), 4);
    EXPECT_EQ(Document(), d);  // the live one
    VARIANT r;
    Call(d, "ObjectType", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.iVal, 10);
}

TEST_F(DocumentObjects, AStencilWithoutPagesIsAimedAtItsMasters) {
    // Set before Document(), because the aiming happens while the object is fetched. Error 3146
    // for the first page must not fail the fetch; the aim changes to 2 with 0xFFFF in the place of
    // the page id.
    answer_ = [](WORD code, WORD, BYTE*, WORD) -> WORD { return code == 713 ? WORD{3146} : WORD{0}; };
    IDispatch* d = Document();
    ASSERT_NE(d, nullptr);
    auto aims = SentOf(750);
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(RecordWord(aims[0]->record.data() + 20), 2);
    EXPECT_EQ(RecordWord(aims[0]->record.data() + 22), 0xFFFF);
}

// The closing is told to the object directly, while the document itself stays open in the fixture.
// So a refusal comes from the object's own state and not from a document that is gone.
TEST_F(DocumentObjects, AfterItsDocumentClosedTheMembersActNowhere) {
    IDispatch* d = Document();
    ASSERT_NE(d, nullptr);
    // 10 is the number the ObjectType member reports for a Document.
    AutomationObject* o = FirstLiveAutomationObject()->FindObject(10, false, nullptr);
    ASSERT_NE(o, nullptr);
    o->DocumentClosing(ref_);
    EXPECT_NE(o->GetStateFlags() & kObjectDocumentClosed, 0);
    // Drops the requests made while the object was fetched, so the checks below see what the
    // refused members sent.
    sent_.clear();
    for (const char* member : {"Close", "Save", "Index", "Name", "Saved", "Print", "Version"})
        EXPECT_EQ(ErrorOf(d, member), kErrAutoException) << member;
    EXPECT_EQ(ErrorOf(d, "SaveAs", DISPATCH_METHOD, {Str("Z:\\tmp\\x.pxd")}), kErrAutoException);
    // An error alone is not enough: the members must stop before they ask the host, so no Close
    // (201) or other command may have gone out.
    EXPECT_TRUE(SentOf(201).empty());
    EXPECT_TRUE(SentOf(10).empty());
    EXPECT_TRUE(SentOf(405).empty());
    // A new object for the same reference is not the retired one.
    IDispatch* again = nullptr;
    // The retired object is still held by held_, so its address cannot be given to a new one and
    // comparing the pointers is meaningful. This reference is outside held_ and is released here.
    GetDocumentObject(DocumentReference(ref_), IID_IDispatch, nullptr, reinterpret_cast<void**>(&again));
    EXPECT_NE(again, d);
    if (again) again->Release();
}

TEST_F(DocumentObjects, CloseCancelledByTheUserIsNoError) {
    IDispatch* d = Document();
    // The host answers 201 with 13, the code of a cancelled command, and Close must turn it into
    // success. The request has still gone out once, with a record of 8 bytes.
    answer_ = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 713) PutRecordWord(record + 20, 4);
        return code == 201 ? WORD{13} : WORD{0};
    };
    EXPECT_EQ(ErrorOf(d, "Close"), 0);
    ASSERT_EQ(SentOf(201).size(), 1u);
    EXPECT_EQ(SentOf(201)[0]->record.size(), 8u);
}

// Putting 0x40001 reads back as 0x40000: the low word given is dropped. 0x50000 is refused and
// leaves the stored version as it was.
TEST_F(DocumentObjects, VersionKeepsTheHighWordOfKnownVersions) {
    IDispatch* d = Document();
    EXPECT_EQ(ErrorOf(d, "Version", DISPATCH_PROPERTYPUT, {I4(0x40001)}), 0);
    VARIANT r;
    Call(d, "Version", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.lVal, 0x40000);
    EXPECT_EQ(ErrorOf(d, "Version", DISPATCH_PROPERTYPUT, {I4(0x50000)}), kErrAutoBadVersion);
    Call(d, "Version", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.lVal, 0x40000);
    EXPECT_EQ(ErrorOf(d, "Version", DISPATCH_PROPERTYPUT, {I4(0x30000)}), 0);
    Call(d, "Version", DISPATCH_PROPERTYGET, {}, &r);
    // The low word read is not 0 for each version: 0x30000 put in comes back as 0x30003.
    EXPECT_EQ(r.lVal, 0x30003);
}

TEST_F(DocumentObjects, TitleKeepsWhatFitsItsField) {
    IDispatch* d = Document();
    // The host's copy of the text fields, one record of 1257 bytes that a read copies out and
    // another kind of request replaces whole.
    std::vector<BYTE> stored(1257);
    answer_ = [&](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
        if (code == 713) PutRecordWord(record + 20, 4);
        // The size is checked before the copies below, which move 1257 bytes whatever the record
        // holds.
        if (code != 409 || size < 1257) return 0;
        if (kind == kKindRead)
            std::memcpy(record, stored.data(), 1257);
        else
            std::memcpy(stored.data(), record, 1257);
        return 0;
    };
    const std::string longTitle(70, 't');
    EXPECT_EQ(ErrorOf(d, "Title", DISPATCH_PROPERTYPUT, {Str(longTitle.c_str())}), 0);
    VARIANT r;
    Call(d, "Title", DISPATCH_PROPERTYGET, {}, &r);
    // 70 characters were put and 63 come back: a title that is too long is cut without an error.
    EXPECT_EQ(TextOf(r), std::string(63, 't'));
    VariantClear(&r);
    // An empty field reads as a zero-length string.
    Call(d, "Subject", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.vt, VT_BSTR);
    // A null BSTR also has length 0, so the pointer is checked apart from the length.
    EXPECT_NE(r.bstrVal, nullptr);
    EXPECT_EQ(SysStringLen(r.bstrVal), 0u);
    VariantClear(&r);
}

TEST_F(DocumentObjects, MarginsKeepTheirUnitAndConvertOnRead) {
    IDispatch* d = Document();
    // The unit comes first and the value second. 2 CM are read back as 2 in CM and as 2 / 2.54,
    // about 0.787, in IN.
    EXPECT_EQ(ErrorOf(d, "LeftMargin", DISPATCH_PROPERTYPUT, {Str("CM"), R8(2)}), 0);
    VARIANT r;
    Call(d, "LeftMargin", DISPATCH_PROPERTYGET, {Str("CM")}, &r);
    EXPECT_NEAR(r.dblVal, 2, 1e-9);
    Call(d, "LeftMargin", DISPATCH_PROPERTYGET, {Str("IN")}, &r);
    EXPECT_NEAR(r.dblVal, 2 / 2.54, 1e-9);
    PrintSetupRecord stored;
    ASSERT_EQ(GetPrintSetup(doc_, &stored), 0);
    BYTE cm = 0;
    // Without a variant the call succeeds and gives the default unit; the next call overwrites cm
    // with the code of "CM".
    ASSERT_EQ(UnitFromVariant(nullptr, &cm), 0);  // 32 without a unit
    VARIANT name = Str("CM");
    ASSERT_EQ(UnitFromVariant(&name, &cm), 0);
    VariantClear(&name);
    // The unit of the put is what is stored; reading the margin in IN did not change it.
    EXPECT_EQ(stored.left.unit, cm);
    EXPECT_EQ(ErrorOf(d, "LeftMargin", DISPATCH_PROPERTYGET, {Str("XYZ")}), kErrAutoBadUnit);
}

TEST_F(DocumentObjects, PrintScaleIsAFractionStoredInPercent) {
    IDispatch* d = Document();
    VARIANT r;
    Call(d, "PrintScale", DISPATCH_PROPERTYGET, {}, &r);
    // A document whose scale was not put yet reads as 1, full size.
    EXPECT_NEAR(r.dblVal, 1, 1e-12);
    EXPECT_EQ(ErrorOf(d, "PrintScale", DISPATCH_PROPERTYPUT, {R8(0.5)}), 0);
    PrintSetupRecord stored;
    ASSERT_EQ(GetPrintSetup(doc_, &stored), 0);
    double zoom;
    // Copied by bytes, so the test needs no double at that place in the record. The 0.5 put above
    // is stored as 50, and the get divides by 100 again.
    std::memcpy(&zoom, &stored.zoom.value, sizeof zoom);
    EXPECT_NEAR(zoom, 50, 1e-12);
    EXPECT_EQ(stored.zoom.unit, 32);
    Call(d, "PrintScale", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_NEAR(r.dblVal, 0.5, 1e-12);
}

// The device mode is placed in the store by hand, without a printer. The put must change it and
// apply the page setup; a second put of the same value must do neither.
TEST_F(DocumentObjects, PrintLandscapeWritesTheDeviceModeOnce) {
    IDispatch* d = Document();
    BlockRef* part = nullptr;
    ASSERT_EQ(OpenOrCreatePrintPart(doc_->root, &part, kPrinterModeType, 0), 0);
    // The block must have its full size before the structure is copied to its address.
    ASSERT_EQ(ResizeBlock(part, sizeof(DEVMODEA)), 0);
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    std::memcpy(part->address, &mode, sizeof mode);
    ReleaseBlock(&part, nullptr, 0);

    VARIANT r;
    Call(d, "PrintLandscape", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.boolVal, VARIANT_FALSE);  // no orientation field set
    g_pageReads = 0;
    EXPECT_EQ(ErrorOf(d, "PrintLandscape", DISPATCH_PROPERTYPUT, {I2(1)}), 0);
    // How many reads one put needs is not fixed here; it must be more than none, and the second
    // put must add none.
    const int applied = g_pageReads;
    EXPECT_GT(applied, 0);
    EXPECT_EQ(ErrorOf(d, "PrintLandscape", DISPATCH_PROPERTYPUT, {I2(1)}), 0);
    EXPECT_EQ(g_pageReads, applied);  // the second put changed nothing
    Call(d, "PrintLandscape", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    // Read from the store and not through the object, to see both the value and its bit in
    // dmFields: dmOrientation counts only when DM_ORIENTATION is set.
    ASSERT_EQ(OpenBlockByType(doc_->root, &part, kPrinterModeType, 0), 0);
    std::memcpy(&mode, part->address, sizeof mode);
    ReleaseBlock(&part, nullptr, 0);
    EXPECT_TRUE(mode.dmFields & DM_ORIENTATION);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(DocumentObjects, DefaultStylesByName) {
    IDispatch* d = Document();
    SetDefaultStyles(doc_, 3, 1, 2);  // text, line, fill
    answer_ = [](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 713) PutRecordWord(record + 20, 4);
        // The id comes at offset 22 and the name goes back as text at offset 44: id 2 gives "Style
        // 2".
        if (code == 1030) {  // the style's name by its id
            const std::string name = "Style " + std::to_string(RecordWord(record + 22));
            std::memcpy(record + 44, name.c_str(), name.size() + 1);
        }
        if (code == 1002) {
            const char* name =
                static_cast<const char*>(TypedHandle32ToAddress(RecordDword(record + 6), AddressKind::CallerText));
            if (std::string(name) != "Thick") return kErrAutoNameNotFound;
            PutRecordWord(record + 26, 9);
        }
        return 0;
    };
    VARIANT r;
    Call(d, "DefaultStyle", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(TextOf(r), "Style 2");  // the fill style's
    VariantClear(&r);
    EXPECT_EQ(ErrorOf(d, "DefaultLineStyle", DISPATCH_PROPERTYPUT, {Str("Unknown")}), kErrAutoNameNotFound);
    // A name of 32 characters is refused for its length, with another error than an unknown name.
    EXPECT_EQ(ErrorOf(d, "DefaultLineStyle", DISPATCH_PROPERTYPUT, {Str(std::string(32, 'n').c_str())}),
              kErrAutoTextTooLong);
    WORD text = 0, line = 0, fill = 0;
    GetDefaultStyles(doc_, &text, &line, &fill);
    EXPECT_EQ(line, 1);  // unchanged
    // One put by name sets all three: "Thick" is answered with id 9, which text, line and fill
    // then hold.
    EXPECT_EQ(ErrorOf(d, "DefaultStyle", DISPATCH_PROPERTYPUT, {Str("Thick")}), 0);
    GetDefaultStyles(doc_, &text, &line, &fill);
    EXPECT_EQ(text, 9);
    EXPECT_EQ(line, 9);
    EXPECT_EQ(fill, 9);
    Call(d, "DefaultStyle", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(TextOf(r), "Style 9");
    VariantClear(&r);
}

// A null object is refused before request 291 goes out. The icon calls that follow show two
// refusals: one with the general exception, one as a bad parameter for its first argument, 3.
TEST_F(DocumentObjects, DropNeedsAnObjectWithData) {
    IDispatch* d = Document();
    VARIANT none;
    VariantInit(&none);
    none.vt = VT_DISPATCH;
    none.pdispVal = nullptr;
    EXPECT_EQ(ErrorOf(d, "Drop", DISPATCH_METHOD, {none, I2(1), I2(1)}), kErrAutoBadSource);
    EXPECT_TRUE(SentOf(291).empty());
    EXPECT_EQ(ErrorOf(d, "GetIcon", DISPATCH_METHOD, {I2(1), Str("Z:\\a.ico")}), kErrAutoException);
    EXPECT_EQ(ErrorOf(d, "SetIcon", DISPATCH_METHOD, {I2(3), I2(0), Str("Z:\\a.ico")}), kErrAutoBadParameter);
}

// ---- Documents ----

class DocumentsCollection : public DocumentObjects {
protected:
    // As with Document(), the reference goes into held_ for TearDown, also when the same
    // collection comes back.
    IDispatch* Documents() {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetDocumentsObject(IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        if (d) held_.push_back(d);
        return d;
    }
    // The list holds one document: position 0 is it, beyond it 3144.
    void AnswerList() {
        // The fake list counts from 0 while Item counts from 1, so Item(1) asks for position 0. A
        // read of 702 gives the count 1. A name that is not found is answered with reference 0,
        // not with an error.
        answer_ = [this](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
            if (code == 713) PutRecordWord(record + 20, 4);
            if (code == 702 && kind == kKindRun) {
                if (RecordWord(record + 2) != 0) return 3144;
                PutRecordDword(record + 6, ref_);
            }
            if (code == 702 && kind == kKindRead) PutRecordWord(record + 2, 1);
            if (code == 1000) {
                const char* name = static_cast<const char*>(
                    TypedHandle32ToAddress(RecordDword(record + 2), AddressKind::CallerText));
                PutRecordDword(record + 8, name && std::string(name) == "drawing1.pxd" ? ref_ : 0);
            }
            return 0;
        };
    }
};

TEST_F(DocumentsCollection, ItemByPositionAndByName) {
    AnswerList();
    IDispatch* docs = Documents();
    EXPECT_EQ(Documents(), docs);
    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_ERROR;
    // 0 and -1 are refused by the collection; 2 becomes position 1 and the host's 3144 comes
    // through. Fractions are rounded: 0.7 gives 1 and finds the document, 1.7 gives 2 and does
    // not. The string "1" is taken as a name, which the host does not know.
    struct Case {
        VARIANT index;
        WORD error;
    } cases[] = {
        {I2(1), 0},       {I2(0), kErrAutoBadDocumentIndex}, {I2(-1), kErrAutoBadDocumentIndex},
        {I2(2), 3144},    {Str("1"), kErrAutoBadDocumentIndex}, {Str(""), kErrAutoBadDocumentIndex},
        {R8(0.7), 0},     {Str("drawing1.pxd"), 0},          {R8(1.7), 3144},
    };
    for (Case& c : cases) {
        VARIANT r;
        WORD code = 0;
        // The call clears c.index, so a case can be used once; after it only its type is printed.
        Call(docs, "Item", DISPATCH_METHOD, {c.index}, &r, &code);
        EXPECT_EQ(code ? code - 1000 : 0, c.error) << c.index.vt;
        if (!c.error) {
            ASSERT_EQ(r.vt, VT_DISPATCH);
            // The item is the same live object that the reference gives, not a second one.
            EXPECT_EQ(r.pdispVal, Document());
        }
        VariantClear(&r);
    }
    VARIANT r;
    Call(docs, "Count", DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r.iVal, 1);
}

TEST_F(DocumentsCollection, OpenExFlagsAndTheReadOnlyRetry) {
    IDispatch* docs = Documents();
    std::vector<FileCommandParams> opens;
    answer_ = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 713) PutRecordWord(record + 20, 4);
        if (code != 401) return 0;
        FileCommandParams p;
        std::memcpy(&p, record, sizeof p);
        opens.push_back(p);
        // The first try asks for writing and is refused with 110, which makes OpenEx try again
        // with readOnly set; that one is given a document.
        if (!p.readOnly) return 110;  // cannot be opened for writing
        p.document = AddressToHandle32(doc_);
        std::memcpy(record, &p, sizeof p);
        return 0;
    };
    VARIANT r;
    WORD code = 0;
    Call(docs, "OpenEx", DISPATCH_METHOD, {Str("Z:\\tmp\\plan.pxd"), I2(8)}, &r, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(opens.size(), 2u);
    // Flag 8 reaches the request as noRecent, and the same path goes into both tries.
    EXPECT_EQ(opens[0].readOnly, 0u);
    EXPECT_EQ(opens[0].noRecent, 1u);
    EXPECT_EQ(opens[1].readOnly, 1u);
    EXPECT_STREQ(opens[1].path, "Z:\\tmp\\plan.pxd");
    ASSERT_EQ(r.vt, VT_DISPATCH);
    EXPECT_EQ(r.pdispVal, Document());
    VariantClear(&r);

    opens.clear();
    // 4 | 1 sets asCopy and dock together.
    Call(docs, "OpenEx", DISPATCH_METHOD, {Str("Z:\\tmp\\plan.pxd"), I2(4 | 1)}, &r, &code);
    ASSERT_EQ(opens.size(), 1u);  // read-only asked: no retry
    EXPECT_EQ(opens[0].asCopy, 1u);
    EXPECT_EQ(opens[0].dock, 1u);
    VariantClear(&r);
}

TEST_F(DocumentsCollection, AddFromATemplateOrNone) {
    IDispatch* docs = Documents();
    std::vector<NewDocumentParams> news;
    answer_ = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 713) PutRecordWord(record + 20, 4);
        if (code != 400) return 0;
        NewDocumentParams p;
        std::memcpy(&p, record, sizeof p);
        // Recorded before the refusal, so a failed Add is counted too.
        news.push_back(p);
        if (std::string(p.templateName) == "space.pxw") return 520;
        p.document = AddressToHandle32(doc_);
        std::memcpy(record, &p, sizeof p);
        return 0;
    };
    VARIANT r;
    WORD code = 0;
    Call(docs, "Add", DISPATCH_METHOD, {Str("")}, &r, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(news.size(), 1u);
    // An empty template name is no error: the request goes out with file kind 1.
    EXPECT_EQ(WORD{news[0].fileKind}, 1);
    EXPECT_EQ(r.pdispVal, Document());
    VariantClear(&r);
    Call(docs, "Add", DISPATCH_METHOD, {Str("space.pxw")}, &r, &code);
    // The host's 520 reaches the client as 1520, and the result must hold no object.
    EXPECT_EQ(code, 520 + 1000);
    EXPECT_EQ(r.vt == VT_DISPATCH ? r.pdispVal : nullptr, nullptr);
    VariantClear(&r);
}

}  // namespace
