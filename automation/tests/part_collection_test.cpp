// The part-collection base on a small document: items by position and by
// name through requests 713 and 1001, a master's braced unique id tried
// before its name, counts, and a collection refused once its document closed.
#include "automation/documents/part_collection.h"

#include "automation/tests/document_object_fixture.h"

namespace {

using namespace doc_objects;

// Asks collections of a document's pages and masters for items and checks the id or error that
// comes back. Each test sets answer_ to play the host, makes a collection of some part kind (2 for
// masters, 3 for pages) and calls ResolveItemIndex with a number or a text. Numbers go out as
// request 713 and texts as 1001. made_ holds a reference to each collection until TearDown.
class PartCollections : public DocumentObjects {
protected:
    DocumentPartCollection* Make(WORD kind) {
        auto* c = new DocumentPartCollection(nullptr, ref_, kind, 1, &kDocumentTable, &IID_PlexaDocument);
        c->AddRef();
        made_.push_back(c);
        return c;
    }
    void TearDown() override {
        // Released before the base fixture ends, since the collections refer to its document.
        for (DocumentPartCollection* c : made_) c->Release();
        DocumentObjects::TearDown();
    }
    std::vector<DocumentPartCollection*> made_;
};

TEST_F(PartCollections, ItemsByPositionAndByName) {
    answer_ = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        if (code == 713 && kind == kKindRun) {
            // The host counts from 0 while clients count from 1: item 2 arrives as position 1 and
            // gets id 11, and item 3 arrives as 2 and is refused.
            const WORD position = RecordWord(record + 6);
            if (position > 1) return 3146;
            PutRecordWord(record + 20, static_cast<WORD>(10 + position));
        }
        // The same request as a read gives the number of parts, in the word that otherwise carries
        // the position.
        if (code == 713 && kind == kKindRead) PutRecordWord(record + 6, 2);
        if (code == 1001) {
            const char* name =
                static_cast<const char*>(TypedHandle32ToAddress(RecordDword(record + 6), AddressKind::CallerText));
            if (!name || std::string(name) != "{Plan}") return kErrAutoNameNotFound;
            PutRecordWord(record + 22, 11);
        }
        return 0;
    };
    DocumentPartCollection* pages = Make(3);
    ASSERT_TRUE(pages->IsUsable());
    struct Case {
        VARIANT item;
        WORD error, id;
    } cases[] = {
        {I2(1), 0, 10},
        {I2(2), 0, 11},
        {I2(3), 3146, 0xFFFF},
        {I2(0), kErrAutoBadContainerIndex, 0xFFFF},
        {I2(-1), kErrAutoBadContainerIndex, 0xFFFF},
        {Str("{Plan}"), 0, 11},  // braces on a page are part of its name
        {Str("Other"), kErrAutoNameNotFound, 0xFFFF},
    };
    for (Case& c : cases) {
        // Starts at 0 so that the 0xFFFF expected on failure must have been written by the call.
        WORD id = 0;
        EXPECT_EQ(pages->ResolveItemIndex(&c.item, &id), c.error);
        EXPECT_EQ(id, c.id);
        VariantClear(&c.item);
    }
    EXPECT_EQ(pages->GetCount(), 2);
    EXPECT_EQ(pages->GetPartKind(), 3);
    EXPECT_TRUE(pages->IsSameCollection(ref_, 3));
    EXPECT_FALSE(pages->IsSameCollection(ref_, 2));
}

TEST_F(PartCollections, AMastersTextInBracesIsTriedAsAUniqueIdFirst) {
    std::vector<std::string> names;
    answer_ = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 713) PutRecordWord(record + 20, 4);
        if (code == 1001)
            names.push_back(
                static_cast<const char*>(TypedHandle32ToAddress(RecordDword(record + 6), AddressKind::CallerText)));
        return code == 1001 ? kErrAutoNameNotFound : WORD{0};
    };
    DocumentPartCollection* masters = Make(2);
    WORD id = 0;
    VARIANT malformed = Str("{not a guid}");
    EXPECT_EQ(masters->ResolveItemIndex(&malformed, &id), kErrAutoNameNotFound);  // looked up as a name
    VariantClear(&malformed);
    // Well formed, so it is tried as an id; when no master has it, the same text goes on to the
    // name lookup.
    VARIANT unknown = Str("{00021A20-0000-0000-C000-000000000046}");
    EXPECT_EQ(masters->ResolveItemIndex(&unknown, &id), kErrAutoNameNotFound);  // no such master, then no name
    VariantClear(&unknown);
    // One lookup for each text, braces included, shows that a failed id does not end the search.
    EXPECT_EQ(names, (std::vector<std::string>{"{not a guid}", "{00021A20-0000-0000-C000-000000000046}"}));
    // Asked directly, a malformed id is an error of its own. ResolveItemIndex does not report it
    // but falls back to the name.
    EXPECT_EQ(masters->FindByUniqueId("{bad}", &id), kErrAutoBadContainerIndex);
}

TEST_F(PartCollections, ABadKindOrAClosedDocumentRefuses) {
    // Construction succeeds even with a kind that is not valid, so IsUsable has to be asked before
    // the collection is used.
    EXPECT_FALSE(Make(4)->IsUsable());
    DocumentPartCollection* pages = Make(3);
    pages->DocumentClosing(ref_);
    WORD id = 0;
    VARIANT one = I2(1);
    EXPECT_EQ(pages->ResolveItemIndex(&one, &id), kErrAutoException);
    EXPECT_EQ(pages->GetCount(), 0);
    // GetCount can return only a number, and its 0 looks like an empty collection; the pending
    // error tells the two apart.
    EXPECT_EQ(pages->GetPendingError(), kErrAutoException);
}

}  // namespace
