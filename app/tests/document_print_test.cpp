// A drawing printed by a document object's container: the first page's
// number, the pages asked for, and the container's callback asked before
// each page.
#include "ole/document_print.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/tests/started_drawing.h"
#include "document/documents/document_record.h"
#include "platform/tests/counting_object.h"

namespace {

// Answers go-on for the pages before stopAt (0: every page), recording the
// page numbers it was told.
class Callback : public CountingObject<IContinueCallback, IID_IContinueCallback> {
public:
    STDMETHODIMP FContinue() override { return S_OK; }
    STDMETHODIMP FContinuePrinting(LONG, LONG page, LPOLESTR) override {
        told.push_back(page);
        return stopAt && static_cast<LONG>(told.size()) >= stopAt ? S_FALSE : S_OK;
    }
    std::vector<LONG> told;
    LONG stopAt = 0;
};

class DocumentPrint : public started_drawing::StartedDrawing {
protected:
    void TearDown() override {
        SetInitialPageNumber(1);
        StartedDrawing::TearDown();
    }
};

TEST_F(DocumentPrint, PagesAreNumberedFromTheInitialPageAndTheCallbackIsAskedForEach) {
    LONG first = 0, count = 0;
    ASSERT_EQ(SetInitialPageNumber(5), S_OK);
    ASSERT_EQ(GetDocumentPageInfo(doc, &first, &count), S_OK);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(count, static_cast<LONG>(CountForegroundPages(doc))) << "the pages that print: background pages do not";
    ASSERT_GE(count, 1);

    // A whole print: each page asked for, numbered from the first page given.
    Callback go;
    LONG printed = -1, last = -1;
    EXPECT_EQ(PrintDocumentObject(doc, PRINTFLAG_MAYBOTHERUSER, nullptr, nullptr, &go, 3, &printed, &last), S_OK);
    EXPECT_EQ(printed, count);
    EXPECT_EQ(last, count + 2);
    ASSERT_FALSE(go.told.empty());
    EXPECT_EQ(go.told.front(), 2) << "the first page's index with the offset of page 3";
    EXPECT_EQ(go.refs, 1u);

    // The container stops it: nothing is reported printed.
    Callback stop;
    stop.stopAt = 1;
    EXPECT_NE(PrintDocumentObject(doc, 0, nullptr, nullptr, &stop, 1, &printed, &last), S_OK);
    EXPECT_EQ(printed, 0);

    // A page set beyond the last page, or of another size, prints nothing.
    PAGESET set{sizeof(PAGESET), TRUE, TRUE, 1, {{count + 1, count + 1}}};
    PAGESET* pages = &set;
    EXPECT_EQ(PrintDocumentObject(doc, 0, nullptr, &pages, nullptr, 1, &printed, &last), E_UNEXPECTED);
    set.cbStruct = 16;
    set.rgPages[0] = {1, 1};
    EXPECT_EQ(PrintDocumentObject(doc, 0, nullptr, &pages, nullptr, 1, &printed, &last), E_UNEXPECTED);
    EXPECT_EQ(FirstPageOffset(), 4) << "the initial page number stays what was set";

    // Recomposing without printing answers at once.
    EXPECT_EQ(PrintDocumentObject(doc, PRINTFLAG_DONTACTUALLYPRINT | PRINTFLAG_RECOMPOSETODEVICE, nullptr, nullptr,
                                  nullptr, 1, &printed, &last),
              S_OK);
    EXPECT_EQ(printed, 0);
}

}  // namespace
