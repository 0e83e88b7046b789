// A stream of element records replayed through the dispatch into the running
// program: the shapes, cells, text, picture and layer of one page.
#include <memory>

#include "addons/flowconv/elements/element_state.h"
#include "addons/flowconv/elements/tests/recording_drawing.h"
#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/converter_fixture.h"

namespace flowconv_test {
namespace {

using element_test::Element;
using ElementReplay = StartedConverter;

IShapeProxy* ShapeNumber(DrawingContext* c, SHORT i) {
    IShapeProxy* shape = nullptr;
    VariantArg at = VariantArg::Short(i);
    if (!c->shapes.get() || FAILED(c->shapes->Item(at.get(), &shape))) return nullptr;
    return shape;
}

double Cell(IShapeProxy* shape, const char* name) {
    double v = -1;
    GetCellResult(shape, name, &v);
    return v;
}

TEST_F(ElementReplay, AStreamBecomesAPageOfShapes) {
    std::unique_ptr<ElementDrawing> drawing(NewContextElementDrawing(context));
    ASSERT_EQ(CreateElementState(drawing.get(), nullptr), 0);
    ElementState& s = *ActiveElementState();
    const ElementStreamStart start{1024, 8192};
    ASSERT_EQ(StartElementStream(s, reinterpret_cast<const BYTE*>(&start), sizeof start), 0);
    auto feed = [&](const Element& e) {
        const std::vector<BYTE> b = e.Bytes();
        return HandleElement(s, b.data(), b.size());
    };
    ASSERT_EQ(feed(Element(0x001)), 0);
    feed(Element(0x10D).I16(5).Text("Arial"));
    ASSERT_EQ(feed(Element(0x003).I16(4).Text("Plan")), 0);
    feed(Element(0x206).Xy(0, 0).Xy(1000, 1000));
    ASSERT_EQ(feed(Element(0x208)), 0);
    EXPECT_EQ(context->unitsPerInch(), 200);
    ASSERT_EQ(feed(Element(0x004)), 0);
    // Each primitive's shape, taken as the context's current shape once it is made.
    std::vector<IShapeProxy*> made;
    auto draw = [&](const Element& e) {
        const int error = feed(e);
        IShapeProxy* shape = context->CurrentShape();
        if (shape) shape->AddRef();
        made.push_back(shape);
        return error;
    };
    feed(Element(0x522).I16(0).U8(255).U8(255).U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(0));
    EXPECT_EQ(draw(Element(0x401).Xy(0, 0).Xy(500, 500)), 0);
    feed(Element(0x516).I16(1));
    feed(Element(0x517).I16(2));
    EXPECT_EQ(draw(Element(0x407).Xy(100, 100).Xy(400, 100).Xy(250, 300)), 0);
    feed(Element(0x512).I16(1).I16(1).Zeros(4).F64(0).F64(0));
    feed(Element(0x404).Xy(100, 800).I16(0).I16(2).Text("AB"));
    EXPECT_EQ(draw(Element(0x406).I16(1).I16(2).Text("CD")), 0);
    EXPECT_EQ(draw(Element(0x411).Xy(500, 500).Xy(600, 500).Xy(500, 550)), 0);
    EXPECT_EQ(draw(Element(0x409).Xy(100, 100).Xy(300, 200).Xy(100, 200).I16(2).I16(2).I16(24).Zeros(2)
                       .U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).Zeros(2).U8(0).U8(0).U8(255).U8(9).U8(9).U8(9).Zeros(2)),
              0);
    feed(Element(0x601).I16(0).I16(0).I16(-50).Zeros(2).I16(1).I16(4).Text("Pipe"));
    EXPECT_EQ(s.errorCount, 0) << std::hex << s.errors[0].element << " " << std::dec << s.errors[0].code;

    SHORT count = 0;
    context->ShapeCount(&count);
    // The shapes directly on the page: the body's rectangle, the line,
    // polygon, text and ellipse, and the cell array's picture.
    EXPECT_EQ(count, 6);
    for (IShapeProxy* shape : made) ASSERT_NE(shape, nullptr);
    IShapeProxy* line = made[0];
    IShapeProxy* polygon = made[1];
    IShapeProxy* text = made[2];
    IShapeProxy* ellipse = made[3];
    IShapeProxy* picture = made[4];
    EXPECT_NEAR(ShapeWidth(line), 2.5, 1e-6);
    EXPECT_EQ(Cell(line, "LinePattern"), 1);
    EXPECT_NEAR(ShapeWidth(polygon), 1.5, 1e-6);
    EXPECT_EQ(Cell(polygon, "FillPattern"), 1);
    EXPECT_EQ(Cell(polygon, "FillForegnd"), NearestPaletteIndex(0x0000FF));
    std::string characters;
    GetTextMember(text, &IShapeProxy::Text, &characters);
    EXPECT_EQ(characters, "ABCD");
    EXPECT_EQ(Cell(text, "LinePattern"), 0);
    EXPECT_NEAR(ShapeWidth(text), 4.5, 1e-6);  // from the anchor to the picture's border
    EXPECT_NEAR(ShapeWidth(ellipse), 1.0, 1e-6);
    EXPECT_NEAR(ShapeHeight(ellipse), 0.5, 1e-6);
    EXPECT_EQ(Cell(ellipse, "FillForegnd"), NearestPaletteIndex(0x0000FF));
    EXPECT_NEAR(Cell(picture, "Width"), 1.0, 1e-6);
    EXPECT_NEAR(Cell(picture, "Height"), 0.5, 1e-6);
    for (IShapeProxy* shape : made) shape->Release();
    // The layer escape's layer, active while it is open.
    ILayersProxy* layers = nullptr;
    ASSERT_EQ(context->page->Layers(&layers), S_OK);
    SHORT layerCount = 0;
    layers->Count(&layerCount);
    EXPECT_EQ(layerCount, 1);
    layers->Release();
    IShapeProxy* sheet = nullptr;
    ASSERT_EQ(context->page->PageSheet(&sheet), S_OK);
    EXPECT_EQ(FormulaOf(sheet, 241, 0, 6), "1");
    feed(Element(0x601).I16(0).I16(0).I16(-51).Zeros(2).I16(0).I16(0));
    EXPECT_EQ(FormulaOf(sheet, 241, 0, 6), "0");
    sheet->Release();
    EXPECT_EQ(feed(Element(0x005)), 0);
    EXPECT_EQ(EndElementStream(s), 0);
    EXPECT_EQ(context->State(), kContextConnected);
    FreeElementState();
}

}  // namespace
}  // namespace flowconv_test
