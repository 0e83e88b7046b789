// Members of the running program that the converters call on a new drawing
// with no stencil window of its own: masters made and opened, the page's
// layers, User and Prop rows of the page sheet added with row tag 0; and the
// shapes as a converter selects and groups them, before the window draws.
#include "addons/flowconv/tests/converter_fixture.h"
#include "platform/oleaut/bstr.h"

namespace flowconv_test {
namespace {

using ProgramMembers = StartedConverter;

TEST_F(ProgramMembers, MastersLayersAndPageRowsOfANewDrawing) {
    OpenPage();
    SHORT before = 0;
    context->masters->Count(&before);
    IMasterProxy* master = nullptr;
    ASSERT_EQ(context->masters->Add(&master), S_OK);
    ASSERT_NE(master, nullptr);
    SHORT after = 0;
    context->masters->Count(&after);
    EXPECT_EQ(after, before + 1);
    IMasterProxy* copy = nullptr;
    EXPECT_EQ(master->Open(&copy), S_OK);
    ASSERT_NE(copy, nullptr);
    IShapeProxy* box = nullptr;
    EXPECT_EQ(copy->DrawRectangle(0, 0, 1, 1, &box), S_OK);
    if (box) box->Release();
    EXPECT_EQ(copy->Close(), S_OK);
    copy->Release();
    master->Release();

    ILayersProxy* layers = nullptr;
    ASSERT_EQ(context->page->Layers(&layers), S_OK);
    ASSERT_NE(layers, nullptr);
    ILayerProxy* layer = nullptr;
    BSTR name = SysAllocString(u"Walls");
    EXPECT_EQ(layers->Add(name, &layer), S_OK);
    SysFreeString(name);
    if (layer) layer->Release();
    SHORT count = 0;
    layers->Count(&count);
    EXPECT_EQ(count, 1);
    layers->Release();

    IShapeProxy* sheet = nullptr;
    ASSERT_EQ(context->page->PageSheet(&sheet), S_OK);
    SHORT row = -1;
    BSTR origin = SysAllocString(u"OriginX");
    EXPECT_EQ(sheet->AddNamedRow(242, origin, 0, &row), S_OK);
    SysFreeString(origin);
    EXPECT_EQ(sheet->AddRow(243, -2, 0, &row), S_OK);
    ICellProxy* cell = nullptr;
    BSTR cellName = SysAllocString(u"User.OriginX");
    EXPECT_EQ(sheet->Cells(cellName, &cell), S_OK);
    SysFreeString(cellName);
    if (cell) cell->Release();
    sheet->Release();
}

SHORT CountOf(IShapesProxy* shapes) {
    SHORT n = -1;
    shapes->Count(&n);
    shapes->Release();
    return n;
}

SHORT SelectedCount(IWindowProxy* window) {
    ISelectionProxy* selection = nullptr;
    SHORT n = -1;
    if (SUCCEEDED(window->Selection(&selection)) && selection) {
        selection->Count(&n);
        selection->Release();
    }
    return n;
}

TEST_F(ProgramMembers, ShapesAreSelectedAndGroupedBeforeTheWindowDraws) {
    OpenPage();
    IShapeProxy* a = nullptr;
    IShapeProxy* b = nullptr;
    ASSERT_EQ(context->page->DrawRectangle(1, 1, 2, 2, &a), S_OK);
    ASSERT_EQ(context->page->DrawRectangle(3, 3, 4, 4, &b), S_OK);
    IWindowProxy* window = context->window.get();
    ASSERT_EQ(window->SelectAll(), S_OK);
    EXPECT_EQ(SelectedCount(window), 2);
    // Select adds to what is selected on the page.
    ASSERT_EQ(window->DeselectAll(), S_OK);
    ASSERT_EQ(window->Select(a, 2), S_OK);
    ASSERT_EQ(window->Select(b, 2), S_OK);
    EXPECT_EQ(SelectedCount(window), 2);
    ASSERT_EQ(window->Group(), S_OK);
    // The page holds the group alone; the group its two members.
    IShapesProxy* shapes = nullptr;
    ASSERT_EQ(context->page->Shapes(&shapes), S_OK);
    VARIANT first;
    VariantInit(&first);
    first.vt = VT_I2;
    first.iVal = 1;
    IShapeProxy* group = nullptr;
    EXPECT_EQ(shapes->Item(first, &group), S_OK);
    EXPECT_EQ(CountOf(shapes), 1);
    ASSERT_NE(group, nullptr);
    SHORT type = 0;
    group->Type(&type);
    EXPECT_EQ(type, 2);
    IShapesProxy* members = nullptr;
    ASSERT_EQ(group->Shapes(&members), S_OK);
    EXPECT_EQ(CountOf(members), 2);
    group->Release();
    a->Release();
    b->Release();
}

}  // namespace
}  // namespace flowconv_test
