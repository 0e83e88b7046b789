/*
 * Drives the shape database through its COM interfaces and turns its objects into plain records
 * and back. A caller gets the class factory, creates a ShapeData bound to a shape, then reads all
 * its extended data or adds single values to an Entities collection. Reading walks applications
 * and their values by index from 1, and the group code of a value decides which typed property is
 * used in both directions. Texts change between UTF-16 and code page 1252 on the way. Interface
 * pointers are held by a small guard, so that early exits release them too.
 */
#include "shapedb/shape_data_client.h"

#include "platform/kernel/codepage.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

namespace {

// The first call measures, the second converts. The length is passed explicitly, so no terminator
// is counted and embedded zeros survive. A null BSTR has length 0 and gives an empty string.
std::string Ansi(BSTR text) {
    UINT n = SysStringLen(text);
    if (n == 0) return {};
    int size = WideCharToMultiByte(1252, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(1252, 0, text, static_cast<int>(n), out.data(), size, nullptr, nullptr);
    return out;
}

BSTR Wide(const std::string& text) {
    // MultiByteToWideChar fails on a length of 0, so the empty text is made directly, as an empty
    // BSTR and not a null one.
    if (text.empty()) return SysAllocStringLen(u"", 0);
    int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Takes over the reference to d and releases it whether or not the interface is found, so a
// getter's result can be passed straight in. A null d gives null.
template <class T>
T* As(IDispatch* d, REFIID iid) {
    T* t = nullptr;
    if (d) d->QueryInterface(iid, reinterpret_cast<void**>(&t));
    if (d) d->Release();
    return t;
}

// Owns one reference and releases it at the end of the scope. Don't copy it: both copies would
// release the same reference.
template <class T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p) p->Release();
    }
};

// The ranges have gaps: 1013 is a point, 1014 to 1019 are not.
bool IsPoint(LONG g) { return (g >= 1010 && g <= 1013) || (g >= 1020 && g <= 1023) || (g >= 1030 && g <= 1033); }

}  // namespace

HRESULT GetShapeDataFactory(IClassFactory** factory) {
    return CoGetClassObject(CLSID_CShapeData, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                            reinterpret_cast<void**>(factory));
}

HRESULT CreateShapeData(IClassFactory* factory, IDispatch* shape, ShapeData** out) {
    *out = nullptr;
    if (!factory) return E_POINTER;
    ShapeData* data = nullptr;
    HRESULT hr = factory->CreateInstance(nullptr, IID_ShapeData, reinterpret_cast<void**>(&data));
    // A success code without an object becomes E_FAIL, so S_OK from here means that *out is set.
    if (FAILED(hr) || !data) return FAILED(hr) ? hr : E_FAIL;
    if (shape) {
        data->PutShape(shape);
        // PutShape returns nothing, so the binding is checked by asking for the shape back. That
        // adds a reference, which is released below.
        IDispatch* bound = data->get_Shape();
        if (!bound) {
            data->Release();
            return E_FAIL;
        }
        bound->Release();
    }
    *out = data;
    return S_OK;
}

HRESULT ReadExtendedData(ShapeData* data, std::vector<XDataApplication>* apps) {
    apps->clear();
    if (!data) return E_POINTER;
    Held<EntityApps> list{As<EntityApps>(data->get_EntityApps(), IID_EntityApps)};
    if (!list.p) return E_FAIL;
    // No count is asked for: the loop ends at the first index that yields no application. With two
    // applications, index 3 ends it.
    for (LONG i = 1;; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        Held<EntityApp> app{As<EntityApp>(list.p->get_Item(index), IID_EntityApp)};
        if (!app.p) break;
        XDataApplication read;
        BSTR name = app.p->get_Name();
        read.name = Ansi(name);
        SysFreeString(name);
        Held<Entities> values{As<Entities>(app.p->get_Entities(), IID_Entities)};
        // An application whose values can't be obtained is still listed, with no items.
        LONG count = values.p ? values.p->get_Count() : 0;
        for (LONG j = 1; j <= count; ++j) {
            Held<Entity> e{As<Entity>(values.p->get_Item(j), IID_Entity)};
            if (!e.p) break;
            XDataItem item;
            item.group = e.p->get_Group();
            if (IsPoint(item.group)) {
                item.x = e.p->get_VectorX();
                item.y = e.p->get_VectorY();
                item.z = e.p->get_VectorZ();
            } else if (item.group >= 1040 && item.group <= 1042) {
                item.real = e.p->get_RealValue();
            } else if (item.group == 1070) {
                item.shortValue = e.p->get_ShortValue();
            } else if (item.group == 1071) {
                item.longValue = e.p->get_LongValue();
            } else if (item.group == 1004) {
                BSTR b = e.p->get_BinaryData();
                const BYTE* bytes = reinterpret_cast<const BYTE*>(b);
                // The length is taken in bytes because binary data may be odd: for 5 bytes
                // SysStringLen would say 2 and lose the last one.
                item.bytes.assign(bytes, bytes + SysStringByteLen(b));
                SysFreeString(b);
            } else {
                // No member reads a stored 1001: it stays without text.
                BSTR t = item.group == 1000   ? e.p->get_String()
                         : item.group == 1002 ? e.p->get_Control()
                         : item.group == 1003 ? e.p->get_LayerName()
                         : item.group == 1005 ? e.p->get_Handle()
                                              : nullptr;
                // For a group without a getter t is null, which Ansi turns into an empty text and
                // SysFreeString ignores.
                item.text = Ansi(t);
                SysFreeString(t);
            }
            read.items.push_back(std::move(item));
        }
        apps->push_back(std::move(read));
    }
    return S_OK;
}

bool AddExtendedDataItem(Entities* entities, const XDataItem& item) {
    if (!entities) return false;
    // The value is added to the collection first and filled afterwards.
    Held<Entity> e{As<Entity>(entities->Add(), IID_Entity)};
    if (!e.p) return false;
    const LONG g = item.group;
    auto text = [&](void (Entity::*put)(BSTR)) {
        BSTR b = Wide(item.text);
        (e.p->*put)(b);
        SysFreeString(b);
    };
    if (g == 1000) {
        text(&Entity::put_String);
    } else if (g == 1002) {
        text(&Entity::put_Control);
    } else if (g == 1003) {
        text(&Entity::put_LayerName);
    } else if (g == 1005) {
        text(&Entity::put_Handle);
    } else if (g == 1004) {
        BSTR b = SysAllocStringByteLen(reinterpret_cast<const char*>(item.bytes.data()), static_cast<UINT>(item.bytes.size()));
        e.p->put_BinaryData(b);
        SysFreeString(b);
    } else if (IsPoint(g)) {
        e.p->put_VectorX(item.x);
        e.p->put_VectorY(item.y);
        e.p->put_VectorZ(item.z);
        // The coordinates don't say which point code is meant, so the group is put explicitly,
        // after them. The reals below need the same.
        e.p->put_Group(g);
    } else if (g >= 1040 && g <= 1042) {
        e.p->put_RealValue(item.real);
        e.p->put_Group(g);
    } else if (g == 1070) {
        e.p->put_ShortValue(item.shortValue);
    } else if (g == 1071) {
        e.p->put_LongValue(item.longValue);
    } else {
        // A group that can't be written, such as 1001, must not leave the new empty value behind.
        e.p->Delete();
        return false;
    }
    // The puts return nothing, so reading the group back shows whether the value took the wanted
    // type.
    return e.p->get_Group() == g;
}
