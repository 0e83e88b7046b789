// The attributes of a CAD drawing converted onto shapes: a block's two
// ATTDEFs become property rows of its master's shape (a tag with a blank by
// its label), the ATTRIBs after its insert the values of the instance's
// rows, as string literals. The shapes are sheets kept here behind the
// program's typed proxies, which call them as they call the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addons/cadcnv/convert/converter.h"
#include "automation/proxy/proxy_object.h"
#include "platform/oleaut/bstr.h"

// The proxies here are not inside the main library.
BSTR ProxyServerLibraryPath() { return nullptr; }

namespace {

// Keeps only the low byte of each wide character, which undoes Wide for the values 0 to 255 that
// these tests use.
std::string Ansi(const OLECHAR* w, UINT n) {
    std::string s;
    for (UINT i = 0; i < n; ++i) s.push_back(static_cast<char>(w[i]));
    return s;
}
// Widens through unsigned char, so the byte 0xE9 becomes U+00E9; a signed char would extend to
// 0xFFE9. The BSTR belongs to whoever receives it: Put stores it in a VARIANT, and VariantClear
// frees it from there.
BSTR Wide(const std::string& s) {
    std::u16string w;
    for (unsigned char ch : s) w.push_back(ch);
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

// Type codes count from 1. The names are compared as text, not as pointers. An unknown name gives
// nullptr, and FakeObject::Invoke then answers DISP_E_MEMBERNOTFOUND to every call.
const ProxyTypeRecord* TypeNamed(const char16_t* name) {
    for (DWORD t = 1; t <= kProxyTypeCount; ++t)
        if (const ProxyTypeRecord* r = FindProxyType(t); r && std::u16string(r->name) == name) return r;
    return nullptr;
}

// An object of the model kept here: its members by name, as the proxies
// invoke them by their DISPIDs; arguments in declared order.
class FakeObject : public IDispatch {
public:
    explicit FakeObject(const char16_t* type) : type_(TypeNamed(type)) {}
    virtual ~FakeObject() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        // The comma expression clears *out before the error is returned, as COM asks of a refused
        // interface.
        if (riid != IID_IUnknown && riid != IID_IDispatch) return *out = nullptr, E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied first because refs_ is gone once the object has deleted itself.
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Finds the member by DISPID in the method table of the proxied type and hands its name to
    // Call. A derived fake can so compare plain names, while the proxies' real DISPIDs and flags
    // are still exercised.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        const METHODDATA* m = nullptr;
        for (UINT i = 0; type_ && i < type_->members->cMembers; ++i) {
            const METHODDATA& d = type_->members->pmethdata[i];
            // The getter and the setter of a property share one DISPID, so the flags must match
            // too.
            if (d.dispid == id && (d.wFlags & flags)) m = &d;
        }
        if (!m) return DISP_E_MEMBERNOTFOUND;
        std::vector<VARIANT*> args;
        // DISPPARAMS holds the arguments last first. Walking it backwards makes args[0] the first
        // declared one, which the Call overrides rely on.
        for (UINT i = params->cArgs; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
        VARIANT value;
        VariantInit(&value);
        std::u16string name(m->szName);
        HRESULT hr = Call(std::string(name.begin(), name.end()), (flags & DISPATCH_PROPERTYPUT) != 0, args, &value);
        // Brings the value to the type the method table declares: a LONG from Put becomes a SHORT
        // where the member returns VT_I2. Objects are left as they are, and a vtReturn of 0 means
        // there is nothing to convert.
        if (SUCCEEDED(hr) && result && m->vtReturn && value.vt != m->vtReturn && value.vt != VT_DISPATCH)
            hr = VariantChangeType(&value, &value, 0, m->vtReturn);
        // Either the caller takes over the value with its string or object reference, or it is
        // cleared here so that neither leaks.
        if (result) *result = value;
        else VariantClear(&value);
        return hr;
    }

protected:
    virtual HRESULT Call(const std::string& member, bool put, const std::vector<VARIANT*>& args, VARIANT* out) = 0;
    // Reads bstrVal without looking at vt, so the argument must be a string. A null BSTR has
    // length 0 and gives an empty text.
    static std::string Text(const VARIANT* v) { return Ansi(v->bstrVal, SysStringLen(v->bstrVal)); }
    // Converts instead of reading iVal, so the index may arrive in another integer type.
    static SHORT Short(const VARIANT* v) {
        VARIANT s;
        VariantInit(&s);
        VariantChangeType(&s, v, 0, VT_I2);
        return s.iVal;
    }
    static HRESULT Put(VARIANT* out, LONG n) {
        out->vt = VT_I4;
        out->lVal = n;
        return S_OK;
    }
    static HRESULT Put(VARIANT* out, const std::string& s) {
        out->vt = VT_BSTR;
        out->bstrVal = Wide(s);
        return S_OK;
    }

private:
    const ProxyTypeRecord* type_;
    ULONG refs_ = 1;
};

// Keeps a pointer to a string inside a PropertyRow, so a formula put through the proxy lands
// directly in the test's vector. Adding a row can move that vector's elements; fetch cells again
// afterwards.
class FakeCell final : public FakeObject {
public:
    FakeCell(std::string* formula, std::string name) : FakeObject(u"Cell"), formula_(formula), name_(std::move(name)) {}

private:
    HRESULT Call(const std::string& member, bool put, const std::vector<VARIANT*>& args, VARIANT* out) override {
        if (member == "Formula" && put) return *formula_ = Text(args[0]), S_OK;
        if (member == "Formula") return Put(out, *formula_);
        if (member == "Name") return Put(out, name_);
        return E_NOTIMPL;
    }
    std::string* formula_;
    std::string name_;
};

struct PropertyRow {
    std::string name;  // empty for a row without one
    // Indexed by the column given to CellsSRC. The checks below find the value in 0, the prompt in
    // 1 and the label in 2, each with the quotes of a string literal.
    std::string cells[3];
};

// A shape's sheet: its property rows and the members the conversion uses.
class FakeSheet final : public FakeObject {
public:
    explicit FakeSheet(std::vector<PropertyRow>* rows) : FakeObject(u"Shape"), rows_(rows) {}

private:
    // Answers the members listed here and E_NOTIMPL for others, so a conversion that starts to use
    // another member needs a branch here.
    HRESULT Call(const std::string& member, bool, const std::vector<VARIANT*>& args, VARIANT* out) override {
        if (member == "Type") return Put(out, 3);
        if (member == "NameID") return Put(out, std::string("Sheet.7"));
        if (member == "RowCount") return Put(out, static_cast<LONG>(rows_->size()));
        if (member == "CellExists") return Put(out, Named(Text(args[0])) >= 0 ? 1 : 0);
        if (member == "Cells") {
            const int row = Named(Text(args[0]));
            return row < 0 ? E_FAIL : Cell(row, 0, out);
        }
        if (member == "CellsSRC") {
            const SHORT row = Short(args[1]);
            // Section 243 is the one section this sheet has. The row is checked before it is used
            // as an index into the vector.
            if (Short(args[0]) != 243 || row < 0 || row >= static_cast<SHORT>(rows_->size())) return E_FAIL;
            return Cell(row, Short(args[2]), out);
        }
        if (member == "AddNamedRow" || member == "AddRow") {
            // A new row goes to the end whatever position was asked for, and its index is the
            // answer. AddRow leaves the name empty.
            rows_->push_back({member == "AddNamedRow" ? Text(args[1]) : std::string(), {}});
            return Put(out, static_cast<LONG>(rows_->size() - 1));
        }
        return E_NOTIMPL;
    }
    // "Prop.PART" finds the row named PART, with case respected. Rows without a name are skipped,
    // so they can be reached by index only.
    int Named(const std::string& cell) const {
        for (size_t i = 0; i < rows_->size(); ++i)
            if (!(*rows_)[i].name.empty() && cell == "Prop." + (*rows_)[i].name) return static_cast<int>(i);
        return -1;
    }
    // The row must exist and the column be 0 to 2. The new cell starts with one reference, which
    // passes to the VARIANT.
    HRESULT Cell(int row, int column, VARIANT* out) {
        PropertyRow& r = (*rows_)[static_cast<size_t>(row)];
        out->vt = VT_DISPATCH;
        // A row without a name gets one from its position, counted from 1: index 1 answers
        // "Prop.Row_2".
        out->pdispVal = new FakeCell(&r.cells[column], "Prop." + (r.name.empty() ? "Row_" + std::to_string(row + 1) : r.name));
        return S_OK;
    }
    std::vector<PropertyRow>* rows_;
};

// Puts a sheet behind a typed Shape proxy, so the converter's calls go through Invoke above. The
// sheet keeps only the pointer to rows, which must outlive the proxy; the caller releases the
// proxy.
IShapeProxy* SheetProxy(std::vector<PropertyRow>* rows) {
    IShapeProxy* shape = nullptr;
    const ProxyTypeRecord* type = TypeNamed(u"Shape");
    EXPECT_NE(type, nullptr);
    EXPECT_EQ(CreateProxy(new FakeSheet(rows), static_cast<LONG>(type->typeCode + 1), reinterpret_cast<void**>(&shape),
                          IID_TypedProxyInterface, nullptr),
              S_OK);
    return shape;
}

// A DXF pair is two lines, the group code and then its value.
void Pair(std::string* dxf, int code, const std::string& value) { *dxf += std::to_string(code) + "\n" + value + "\n"; }

// The block VALVE holds two ATTDEFs and a LINE; the INSERT of it has two ATTRIBs, a SEQEND and a
// LINE behind it. In the attributes, code 1 is the text, 2 the tag and 3 the prompt; 66 on the
// INSERT announces that attributes follow.
std::string Drawing() {
    std::string d;
    for (auto [c, v] : std::vector<std::pair<int, std::string>>{
             {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
             {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "VALVE"}, {70, "2"}, {10, "0"}, {20, "0"},
             {0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "1"}, {40, "0.25"}, {1, "P-0"}, {3, "Part number"}, {2, "PART"},
             {70, "0"}, {0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "2"}, {40, "0.25"}, {1, "nobody"}, {3, "Maker"},
             {2, "MAKER NAME"}, {70, "0"}, {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "1"},
             {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"},
             {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "VALVE"}, {10, "2"}, {20, "2"},
             {0, "ATTRIB"}, {8, "0"}, {10, "2"}, {20, "3"}, {40, "0.25"}, {1, "A \"quoted\" part"}, {2, "PART"},
             {70, "0"}, {0, "ATTRIB"}, {8, "0"}, {10, "2"}, {20, "4"}, {40, "0.25"}, {1, "Acme"}, {2, "MAKER NAME"},
             {70, "0"}, {0, "SEQEND"}, {8, "0"}, {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
             {0, "ENDSEC"}, {0, "EOF"}})
        Pair(&d, c, v);
    return d;
}

TEST(CadAttributes, AttdefsBecomeRowsAndAttribsTheirValues) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "cad_attributes_test.dxf";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is opened for reading.
    std::ofstream(file) << Drawing();
    ConverterContext c;
    c.drawing = DXE_OpenDrawing(file.c_str());
    ASSERT_NE(c.drawing, 0);
    DrawingTransform transform;
    // The context only borrows this local; the pointer is taken out again before
    // FreeConverterContext runs.
    c.transform = &transform;
    // Counted with the drawing already open, and compared below while it still is, so only grips
    // taken in between can make a difference.
    const int gripsBefore = DXE_GripCount();

    // The block: the ATTDEF that starts it and the one after it wait, the
    // line's walk ends at the block's end; inside a block no text is made.
    std::vector<PropertyRow> masterRows;
    IShapeProxy* master = SheetProxy(&masterRows);
    c.depth = 1;
    DXEGRIP block = DXE_OpenBlock(c.drawing, 0);
    DXEGRIP e = DXE_GetNextEntity(block);
    while (e && DXE_GetEntityType(e) != kDxfBlockEnd) {
        // Takes the following entity as an argument and answers the one to go on with, which may
        // lie further on. The current entity goes by address, so what is released next is whatever
        // e holds after the call.
        DXEGRIP next = ReadExtendedData(&c, &e, DXE_GetNextEntity(block), block, nullptr, nullptr);
        DXE_ReleaseGrip(e);
        e = next;
    }
    // The loop stops on the block's end with that grip still held.
    DXE_ReleaseGrip(e);
    EXPECT_EQ(c.attributeList.size(), 2u);
    ShapeData* none = nullptr;
    // The waiting definitions become rows of the master here, and the list must be empty
    // afterwards, or they would turn up again at the next shape.
    FinishBlockData(&c, &none, master);
    EXPECT_TRUE(c.attributeList.empty());
    // An assertion, because the lines below index both rows.
    ASSERT_EQ(masterRows.size(), 2u);
    EXPECT_EQ(masterRows[0].name, "PART");
    EXPECT_EQ(masterRows[0].cells[0], "\"P-0\"");
    EXPECT_EQ(masterRows[0].cells[1], "\"Part number\"");
    EXPECT_EQ(masterRows[1].name, "");  // "MAKER NAME" cannot name a row: its label does
    EXPECT_EQ(masterRows[1].cells[2], "\"MAKER NAME\"");
    EXPECT_EQ(masterRows[1].cells[1], "\"Maker\"");
    master->Release();
    DXE_ReleaseGrip(block);

    // The insert: its ATTRIBs set the values of the instance's rows, and
    // the walk goes on with the line after the sequence end.
    std::vector<PropertyRow> instanceRows = masterRows;
    IShapeProxy* instance = SheetProxy(&instanceRows);
    c.depth = 0;
    DXEGRIP section = DXE_OpenEntitySection(c.drawing);
    e = DXE_GetNextEntity(section);
    ASSERT_EQ(DXE_GetEntityType(e), kDxfInsert);
    // The entity passed as next is the first ATTRIB. Both ATTRIBs and the SEQEND are used up
    // inside the call, so the answer is the LINE.
    DXEGRIP next = ReadExtendedData(&c, &e, DXE_GetNextEntity(section), section, instance, nullptr);
    EXPECT_EQ(DXE_GetEntityType(next), kDxfLine);
    // Inside a string literal of a formula a quote is written twice.
    EXPECT_EQ(instanceRows[0].cells[0], "\"A \"\"quoted\"\" part\"");
    // This row has no name, so the tag can only have been matched with the label in column 2.
    EXPECT_EQ(instanceRows[1].cells[0], "\"Acme\"");
    EXPECT_TRUE(c.attributeList.empty());
    DXE_ReleaseGrip(next);
    DXE_ReleaseGrip(e);
    DXE_ReleaseGrip(section);
    instance->Release();
    EXPECT_EQ(DXE_GripCount(), gripsBefore);
    c.transform = nullptr;
    FreeConverterContext(&c);
    std::filesystem::remove(file);
}

}  // namespace
