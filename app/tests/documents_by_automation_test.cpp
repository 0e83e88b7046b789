// A client of the program started for Automation works on a drawing through
// the model's objects, as another program would: it opens the drawing by
// Documents.Open, draws a rectangle on its first page, sets the rectangle's
// width by formula and reads it back, draws an oval and a line, changes a
// file property, saves and closes it, opens it again and finds the shapes,
// the width and the property as it left them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "app/tests/dispatch_call.h"
#include "app/tests/started_drawing.h"
#include "automation/base/automation_object.h"
#include "automation/base/document_content_object.h"
#include "automation/road/document_walks.h"
#include "automation/road/request_context.h"
#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "document/documents/document_record.h"
#include "ole/objects/document_object.h"
#include "platform/com/hresult.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/safearray.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/help/class_object_exports.h"
#include "tests/support/test_env.h"

namespace {

VARIANT Text(const std::string& text) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = AnsiToBstrCopy(text.c_str());
    return x;
}
VARIANT R8(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}
VARIANT I2(SHORT v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I2;
    x.iVal = v;
    return x;
}
std::string TextOf(const VARIANT& v) {
    char text[300] = {};
    if (v.vt == VT_BSTR && v.bstrVal) WideToAnsiBuf(v.bstrVal, text, sizeof text);
    return text;
}

// The x and y values of the points, as a client hands a point array.
VARIANT Points(const std::vector<double>& values) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; a && i < static_cast<LONG>(values.size()); ++i) SafeArrayPutElement(a, &i, &values[i]);
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_ARRAY | VT_R8;
    x.parray = a;
    return x;
}

// The boxes on the first page of the open drawing.
std::vector<WORD> BoxesOfOpenDrawing() {
    DocumentRecord* d = FirstDocument();
    if (!d || !d->firstWindow) return {};
    DrawingViewRecord* view = GetDrawingView(d->firstWindow->window);
    return view ? started_drawing::ShapesOfKindIn(view, 5) : std::vector<WORD>{};
}

// A call whose arguments are freed after it.
HRESULT Call(IDispatch* on, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result,
             WORD* wCode = nullptr) {
    const HRESULT hr = CallMember(on, name, flags, args, result, wCode);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
}

class DocumentsByAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        ASSERT_EQ(InitInstance("/Automation", 1), 0);
        path = (fs::path(TestRootDir()) / "by_automation.pxd").string();
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(DllGetClassObject(CLSID_PlexaApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app)), S_OK);
        factory->Release();
        VARIANT r;
        ASSERT_EQ(Call(app, "Documents", DISPATCH_PROPERTYGET, {}, &r), S_OK);
        ASSERT_EQ(r.vt, VT_DISPATCH);
        documents = r.pdispVal;
        ASSERT_NE(documents, nullptr);
    }
    void TearDown() override {
        if (documents) documents->Release();
        if (app) app->Release();
        ExitInstance();
        rsvd_appcb.FirstDocument = nullptr;
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }
    // The Document a Documents member answered; null (the test failed) otherwise.
    IDispatch* Open() {
        VARIANT r;
        WORD wCode = 0;
        EXPECT_EQ(Call(documents, "Open", DISPATCH_METHOD, {Text(path)}, &r, &wCode), S_OK) << wCode - 1000;
        RunDeferredActions();
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
    SHORT Count() { return CountOf(documents); }
    static SHORT CountOf(IDispatch* collection) {
        VARIANT r;
        WORD code = 0;
        EXPECT_EQ(Call(collection, "Count", DISPATCH_PROPERTYGET, {}, &r, &code), S_OK) << code - 1000;
        return r.iVal;
    }
    static IDispatch* Member(IDispatch* on, const char* name, std::vector<VARIANT> args = {}) {
        VARIANT r;
        WORD code = 0;
        EXPECT_EQ(Call(on, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args), &r, &code), S_OK)
            << name << " " << code - 1000;
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
    static SHORT IndexOf(IDispatch* page) {
        VARIANT r;
        EXPECT_EQ(Call(page, "Index", DISPATCH_PROPERTYGET, {}, &r), S_OK);
        return r.iVal;
    }
    std::string path;
    IDispatch* app = nullptr;
    IDispatch* documents = nullptr;
};

TEST_F(DocumentsByAutomation, ADrawingOpenedChangedSavedClosedAndOpenedAgainKeepsTheChange) {
    ASSERT_EQ(Count(), 0);
    IDispatch* document = Open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Count(), 1);

    VARIANT r;
    ASSERT_EQ(Call(document, "Name", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(TextOf(r), "by_automation.pxd");
    VariantClear(&r);
    // The collection hands out the same object for the same document.
    ASSERT_EQ(Call(documents, "Item", DISPATCH_METHOD, {I2(1)}, &r), S_OK);
    EXPECT_EQ(r.pdispVal, document);
    VariantClear(&r);

    // A rectangle drawn on the first page, its width set by formula, and an
    // oval and a line beside it, all through the page's own members.
    const size_t boxes = BoxesOfOpenDrawing().size();
    ASSERT_EQ(Call(document, "Pages", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    IDispatch* pages = r.pdispVal;
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(Call(pages, "Item", DISPATCH_PROPERTYGET, {I2(1)}, &r), S_OK);
    IDispatch* page = r.pdispVal;
    ASSERT_NE(page, nullptr);
    pages->Release();
    WORD code = 0;
    ASSERT_EQ(Call(page, "DrawRectangle", DISPATCH_METHOD, {R8(2), R8(1), R8(1), R8(3)}, &r, &code), S_OK)
        << code - 1000;
    IDispatch* rectangle = r.pdispVal;
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(BoxesOfOpenDrawing().size(), boxes + 1);
    ASSERT_EQ(Call(rectangle, "Name", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    const std::string name = TextOf(r);
    VariantClear(&r);
    ASSERT_EQ(Call(rectangle, "Cells", DISPATCH_PROPERTYGET, {Text("Width")}, &r), S_OK);
    IDispatch* width = r.pdispVal;
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(Call(width, "Formula", DISPATCH_PROPERTYPUT, {Text("2.5 in")}, &r, &code), S_OK) << code - 1000;
    ASSERT_EQ(Call(width, "Formula", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(TextOf(r), "2.5\"");
    VariantClear(&r);
    ASSERT_EQ(Call(width, "ResultIU", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_DOUBLE_EQ(r.dblVal, 2.5);
    width->Release();
    rectangle->Release();
    ASSERT_EQ(Call(page, "DrawOval", DISPATCH_METHOD, {R8(4), R8(1), R8(5), R8(2)}, &r, &code), S_OK) << code - 1000;
    VariantClear(&r);
    ASSERT_EQ(Call(page, "DrawLine", DISPATCH_METHOD, {R8(0.5), R8(3), R8(2), R8(3.5)}, &r, &code), S_OK)
        << code - 1000;
    VariantClear(&r);
    page->Release();
    EXPECT_EQ(BoxesOfOpenDrawing().size(), boxes + 2);

    WORD wCode = 0;
    EXPECT_EQ(Call(document, "Title", DISPATCH_PROPERTYPUT, {Text("Plan of the week")}, &r, &wCode), S_OK)
        << wCode;
    EXPECT_EQ(Call(document, "Save", DISPATCH_METHOD, {}, &r, &wCode), S_OK) << wCode;
    ASSERT_EQ(Call(document, "Saved", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.iVal, -1);
    EXPECT_EQ(Call(document, "Close", DISPATCH_METHOD, {}, &r, &wCode), S_OK) << wCode;
    RunDeferredActions();
    EXPECT_EQ(Count(), 0);
    // The closed drawing's object is told so and acts nowhere.
    ASSERT_EQ(Call(document, "Stat", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.iVal & 0x8, 0x8);
    EXPECT_EQ(Call(document, "Save", DISPATCH_METHOD, {}, &r, &wCode), DISP_E_EXCEPTION);
    EXPECT_EQ(wCode, 1201 + 1000);
    document->Release();

    IDispatch* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(BoxesOfOpenDrawing().size(), boxes + 2) << "the rectangle and the oval were not saved";
    // The rectangle kept the width its formula gave it.
    ASSERT_EQ(Call(again, "Pages", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    pages = r.pdispVal;
    ASSERT_EQ(Call(pages, "Item", DISPATCH_PROPERTYGET, {I2(1)}, &r), S_OK);
    page = r.pdispVal;
    pages->Release();
    ASSERT_EQ(Call(page, "Shapes", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    IDispatch* shapes = r.pdispVal;
    page->Release();
    ASSERT_EQ(Call(shapes, "Item", DISPATCH_PROPERTYGET, {Text(name)}, &r, &code), S_OK) << code - 1000;
    rectangle = r.pdispVal;
    shapes->Release();
    ASSERT_EQ(Call(rectangle, "Cells", DISPATCH_PROPERTYGET, {Text("Width")}, &r), S_OK);
    width = r.pdispVal;
    rectangle->Release();
    ASSERT_EQ(Call(width, "Formula", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(TextOf(r), "2.5\"");
    VariantClear(&r);
    width->Release();
    ASSERT_EQ(Call(again, "Title", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(TextOf(r), "Plan of the week");
    VariantClear(&r);
    EXPECT_EQ(Call(again, "Close", DISPATCH_METHOD, {}, &r, &wCode), S_OK) << wCode;
    again->Release();
}

// Pages are counted whatever the collection's session is aimed at, a page
// added through Pages.Add is the one the command made, and a polyline drawn
// on it from a point array is a shape of that page, as are a Bezier curve
// and a spline drawn on the drawing's first page.
TEST_F(DocumentsByAutomation, PagesAreCountedAddedAndDrawnOnWithAPolyline) {
    IDispatch* document = Open();
    ASSERT_NE(document, nullptr);
    DocumentRecord* record = FirstDocument();
    ASSERT_NE(record, nullptr);
    // The page list's pages; the list holds other children too.
    auto pageCount = [&] { return static_cast<SHORT>(CountForegroundPages(record) + CountBackgroundPages(record)); };
    const SHORT before = pageCount();
    ASSERT_GE(before, 1);
    IDispatch* pages = Member(document, "Pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(CountOf(pages), before);
    IDispatch* masters = Member(document, "Masters");
    ASSERT_NE(masters, nullptr);
    const SHORT masterCount = CountOf(masters);
    EXPECT_GE(masterCount, 0);

    IDispatch* added = Member(pages, "Add");
    ASSERT_NE(added, nullptr);
    RunDeferredActions();
    EXPECT_EQ(pageCount(), before + 1);
    EXPECT_EQ(CountOf(pages), before + 1);  // the session is on the new page now
    EXPECT_EQ(IndexOf(added), before + 1);
    IDispatch* last = Member(pages, "Item", {I2(static_cast<SHORT>(before + 1))});
    EXPECT_EQ(last, added);
    if (last) last->Release();
    EXPECT_EQ(CountOf(masters), masterCount);

    IDispatch* shapes = Member(added, "Shapes");
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(CountOf(shapes), 0);
    IDispatch* line = Member(added, "DrawPolyline", {Points({1, 1, 2, 3, 3, 1, 4, 2}), I2(0)});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(CountOf(shapes), 1);
    line->Release();
    shapes->Release();
    added->Release();
    // The drawing's own first page takes the curves too.
    IDispatch* first = Member(pages, "Item", {I2(1)});
    ASSERT_NE(first, nullptr);
    shapes = Member(first, "Shapes");
    ASSERT_NE(shapes, nullptr);
    const SHORT onFirst = CountOf(shapes);
    IDispatch* curve = Member(first, "DrawBezier", {Points({1, 1, 2, 3, 3, 3, 4, 1}), I2(3), I2(0)});
    EXPECT_NE(curve, nullptr);
    if (curve) curve->Release();
    curve = Member(first, "DrawSpline", {Points({1, 4, 2, 5, 3, 4, 4, 5}), R8(0.05), I2(0)});
    EXPECT_NE(curve, nullptr);
    if (curve) curve->Release();
    EXPECT_EQ(CountOf(shapes), onFirst + 2);
    shapes->Release();
    first->Release();
    masters->Release();
    pages->Release();
    VARIANT r;
    WORD wCode = 0;
    EXPECT_EQ(Call(document, "Saved", DISPATCH_PROPERTYPUT, {I2(-1)}, &r, &wCode), S_OK) << wCode;
    EXPECT_EQ(Call(document, "Close", DISPATCH_METHOD, {}, &r, &wCode), S_OK) << wCode;
    RunDeferredActions();
    document->Release();
}

}  // namespace

// A line whose ends are glued to two boxes: the Shape object the page's
// Shapes makes for it by name (through the model's factory, which selects the
// line on the object's session) answers its two connections, each from the
// line to one of the boxes.
TEST_F(DocumentsByAutomation, AConnectorGluedBetweenTwoBoxesAnswersItsConnections) {
    IDispatch* document = Open();
    ASSERT_NE(document, nullptr);
    IDispatch* pages = Member(document, "Pages");
    ASSERT_NE(pages, nullptr);
    IDispatch* page = Member(pages, "Item", {I2(1)});
    pages->Release();
    ASSERT_NE(page, nullptr);
    auto nameOf = [](IDispatch* shape) {
        VARIANT r;
        EXPECT_EQ(Call(shape, "Name", DISPATCH_PROPERTYGET, {}, &r), S_OK);
        const std::string name = TextOf(r);
        VariantClear(&r);
        return name;
    };
    IDispatch* left = Member(page, "DrawRectangle", {R8(1), R8(2), R8(2), R8(1)});
    IDispatch* right = Member(page, "DrawRectangle", {R8(4), R8(2), R8(5), R8(1)});
    IDispatch* line = Member(page, "DrawLine", {R8(2), R8(1.5), R8(4), R8(1.5)});
    ASSERT_TRUE(left && right && line);
    const std::string leftName = nameOf(left), rightName = nameOf(right), lineName = nameOf(line);
    VARIANT r;
    WORD code = 0;
    for (auto [cell, box, x] : {std::tuple{"BeginX", left, 1.0}, std::tuple{"EndX", right, 0.0}}) {
        IDispatch* end = Member(line, "Cells", {Text(cell)});
        ASSERT_NE(end, nullptr);
        VARIANT target;
        VariantInit(&target);
        target.vt = VT_DISPATCH;
        target.pdispVal = box;
        box->AddRef();
        EXPECT_EQ(Call(end, "GlueToPos", DISPATCH_METHOD, {target, R8(x), R8(0.5)}, &r, &code), S_OK) << code - 1000;
        end->Release();
    }
    left->Release();
    right->Release();
    line->Release();  // the line's object goes: the one below is made anew

    IDispatch* shapes = Member(page, "Shapes");
    ASSERT_NE(shapes, nullptr);
    IDispatch* connector = Member(shapes, "Item", {Text(lineName)});
    shapes->Release();
    ASSERT_NE(connector, nullptr);
    IDispatch* connects = Member(connector, "Connects");
    ASSERT_NE(connects, nullptr);
    EXPECT_EQ(CountOf(connects), 2);
    std::vector<std::string> to;
    for (SHORT i = 1; i <= 2; ++i) {
        IDispatch* connect = Member(connects, "Item", {I2(i)});
        ASSERT_NE(connect, nullptr);
        IDispatch* from = Member(connect, "FromSheet");
        IDispatch* toSheet = Member(connect, "ToSheet");
        ASSERT_TRUE(from && toSheet);
        EXPECT_EQ(nameOf(from), lineName);
        to.push_back(nameOf(toSheet));
        from->Release();
        toSheet->Release();
        connect->Release();
    }
    std::sort(to.begin(), to.end());
    std::vector<std::string> boxes{leftName, rightName};
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(to, boxes);
    connects->Release();
    connector->Release();
    page->Release();
    EXPECT_EQ(Call(document, "Saved", DISPATCH_PROPERTYPUT, {I2(-1)}, &r, &code), S_OK) << code;
    EXPECT_EQ(Call(document, "Close", DISPATCH_METHOD, {}, &r, &code), S_OK) << code;
    RunDeferredActions();
    document->Release();
}

// A master of a stencil dropped on a page by Page.Drop is an instance of that
// master where the client put it, as a drag from the stencil's window makes
// (a line centred there); the Master object hands out the same data for a
// second drop. Cell.GlueTo from the line's ends to the boxes' PinX glues
// them to the boxes as wholes once the line has walking glue.
TEST_F(DocumentsByAutomation, AMasterDroppedIsAnInstanceWhereItWasPutAndGluesToWholeShapes) {
    namespace fs = std::filesystem;
    IDispatch* document = Open();
    ASSERT_NE(document, nullptr);
    const std::string stencilPath = (fs::path(TestRootDir()) / "dropped_from.pxs").string();
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "basic.pxs", stencilPath, fs::copy_options::overwrite_existing);
    VARIANT r;
    WORD code = 0;
    ASSERT_EQ(Call(documents, "Open", DISPATCH_METHOD, {Text(stencilPath)}, &r, &code), S_OK) << code - 1000;
    IDispatch* stencil = r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    ASSERT_NE(stencil, nullptr);
    IDispatch* masters = Member(stencil, "Masters");
    ASSERT_NE(masters, nullptr);
    IDispatch* rectangle = Member(masters, "Item", {Text("Rectangle")});
    IDispatch* line = Member(masters, "Item", {Text("Line")});
    masters->Release();
    ASSERT_TRUE(rectangle && line);
    IDispatch* pages = Member(document, "Pages");
    IDispatch* page = Member(pages, "Item", {I2(1)});
    pages->Release();
    ASSERT_NE(page, nullptr);
    IDispatch* shapes = Member(page, "Shapes");
    const SHORT before = CountOf(shapes);

    auto number = [](IDispatch* shape, const char* cell) {
        IDispatch* c = Member(shape, "Cells", {Text(cell)});
        VARIANT v;
        EXPECT_EQ(Call(c, "ResultIU", DISPATCH_PROPERTYGET, {}, &v), S_OK) << cell;
        c->Release();
        return v.dblVal;
    };
    auto masterName = [](IDispatch* shape) {
        IDispatch* master = Member(shape, "Master");
        if (!master) return std::string("(no master)");
        VARIANT v;
        EXPECT_EQ(Call(master, "Name", DISPATCH_PROPERTYGET, {}, &v), S_OK);
        master->Release();
        const std::string name = TextOf(v);
        VariantClear(&v);
        return name;
    };
    auto drop = [&](IDispatch* master, double x, double y) {
        VARIANT object;
        VariantInit(&object);
        object.vt = VT_DISPATCH;
        object.pdispVal = master;
        master->AddRef();
        VARIANT made;
        WORD wCode = 0;
        EXPECT_EQ(Call(page, "Drop", DISPATCH_METHOD, {object, R8(x), R8(y)}, &made, &wCode), S_OK)
            << wCode - 1000;
        RunDeferredActions();
        return made.vt == VT_DISPATCH ? made.pdispVal : nullptr;
    };
    IDispatch* left = drop(rectangle, 2, 5);
    IDispatch* right = drop(rectangle, 6, 5);
    IDispatch* dropped = drop(line, 4, 3);
    ASSERT_TRUE(left && right && dropped);
    EXPECT_EQ(CountOf(shapes), before + 3);
    for (auto [shape, x, master] : {std::tuple{left, 2.0, "Rectangle"}, std::tuple{right, 6.0, "Rectangle"}}) {
        EXPECT_EQ(masterName(shape), master);
        EXPECT_DOUBLE_EQ(number(shape, "PinX"), x);
        EXPECT_DOUBLE_EQ(number(shape, "PinY"), 5.0);
        EXPECT_DOUBLE_EQ(number(shape, "Width"), 1.5) << "the master's own size";
    }
    EXPECT_EQ(masterName(dropped), "Line");
    EXPECT_DOUBLE_EQ((number(dropped, "BeginX") + number(dropped, "EndX")) / 2, 4.0);
    EXPECT_DOUBLE_EQ(number(dropped, "BeginY"), 3.0);

    // An end glued to a box's PinX holds on the box as a whole: only a line
    // with walking glue can, as a connector has it.
    auto glueTo = [](IDispatch* line, const char* end, IDispatch* box) {
        IDispatch* from = Member(line, "Cells", {Text(end)});
        VARIANT pin;
        VariantInit(&pin);
        pin.vt = VT_DISPATCH;
        pin.pdispVal = Member(box, "Cells", {Text("PinX")});
        VARIANT none;
        WORD wCode = 0;
        Call(from, "GlueTo", DISPATCH_METHOD, {pin}, &none, &wCode);
        from->Release();
        return static_cast<WORD>(wCode ? wCode - 1000 : 0);
    };
    EXPECT_EQ(glueTo(dropped, "BeginX", left), 1203) << "a line without walking glue";
    IDispatch* glueType = Member(dropped, "Cells", {Text("GlueType")});
    ASSERT_NE(glueType, nullptr);
    EXPECT_EQ(Call(glueType, "Formula", DISPATCH_PROPERTYPUT, {Text("2")}, &r, &code), S_OK) << code - 1000;
    glueType->Release();
    EXPECT_EQ(glueTo(dropped, "BeginX", left), 0);
    EXPECT_EQ(glueTo(dropped, "EndX", right), 0);
    IDispatch* connects = Member(dropped, "Connects");
    ASSERT_NE(connects, nullptr);
    ASSERT_EQ(CountOf(connects), 2);
    for (SHORT i = 1; i <= 2; ++i) {
        IDispatch* connect = Member(connects, "Item", {I2(i)});
        IDispatch* to = Member(connect, "ToSheet");
        VARIANT name, part;
        EXPECT_EQ(Call(to, "Name", DISPATCH_PROPERTYGET, {}, &name), S_OK);
        EXPECT_EQ(Call(connect, "ToPart", DISPATCH_PROPERTYGET, {}, &part), S_OK);
        VARIANT expected;
        EXPECT_EQ(Call(i == 1 ? left : right, "Name", DISPATCH_PROPERTYGET, {}, &expected), S_OK);
        EXPECT_EQ(TextOf(name), TextOf(expected));
        EXPECT_EQ(part.iVal, 3) << "the whole shape";
        VariantClear(&name);
        VariantClear(&expected);
        to->Release();
        connect->Release();
    }
    connects->Release();
    // Glued to the whole box, the end follows it.
    IDispatch* pinX = Member(left, "Cells", {Text("PinX")});
    EXPECT_EQ(Call(pinX, "Formula", DISPATCH_PROPERTYPUT, {Text("1 in")}, &r, &code), S_OK) << code - 1000;
    pinX->Release();
    RunDeferredActions();
    EXPECT_LT(number(dropped, "BeginX"), 2.0) << "the begin stayed where the box was";
    for (IDispatch* d : {left, right, dropped, shapes, page, rectangle, line}) d->Release();

    EXPECT_EQ(Call(stencil, "Close", DISPATCH_METHOD, {}, &r, &code), S_OK) << code;
    stencil->Release();
    EXPECT_EQ(Call(document, "Saved", DISPATCH_PROPERTYPUT, {I2(-1)}, &r, &code), S_OK) << code;
    EXPECT_EQ(Call(document, "Close", DISPATCH_METHOD, {}, &r, &code), S_OK) << code;
    RunDeferredActions();
    document->Release();
}

// The document object of an open drawing, asked for IDispatch (as a client
// that bound the drawing's moniker asks it), answers the Automation Document
// of that drawing, made inside it: one identity with the document object.
TEST_F(DocumentsByAutomation, ADocumentObjectAnswersItsAutomationDocument) {
    IDispatch* opened = Open();
    ASSERT_NE(opened, nullptr);
    IUnknown* object = DocumentObjectOfRecord(FirstDocument());
    ASSERT_NE(object, nullptr);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    ASSERT_NE(dispatch, nullptr);
    VARIANT r;
    ASSERT_EQ(Call(dispatch, "Name", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(TextOf(r), "by_automation.pxd");
    VariantClear(&r);
    IUnknown* identity = nullptr;
    IUnknown* own = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&own)), S_OK);
    EXPECT_EQ(identity, own) << "the Document answers for the document object";
    identity->Release();
    own->Release();
    IDispatch* again = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, dispatch) << "made once";
    again->Release();
    dispatch->Release();
    WORD wCode = 0;
    EXPECT_EQ(Call(opened, "Close", DISPATCH_METHOD, {}, &r, &wCode), S_OK) << wCode;
    RunDeferredActions();
    opened->Release();
}
