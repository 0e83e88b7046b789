// The module's type library, as member tables: each member's callback calls
// the interface's vtable slot on the object Invoke was called on.
#include "platform/oleaut/bstr.h"
#include "shapedb/module.h"
#include "shapedb/shape_database.h"

namespace {

// Offsets follow the row's position in its table, and a get and put pair share the offset of the
// pair's first row. In kShapeDataMembers, Inherit fills rows 2 and 3 with kBase + 2, so PutShape
// in row 4 has kBase + 4. Clients may keep a DISPID once they have looked it up, so an existing
// member's offset has to stay put.
constexpr DISPID kBase = 0x60020000;
// Rows that share a name and an id are told apart by this flag alone; it separates reading Inherit
// from setting it.
constexpr WORD kGet = INVOKE_PROPERTYGET, kPut = INVOKE_PROPERTYPUT, kFunc = INVOKE_FUNC;

// The result setters of the callbacks.
#define RESULT_SETTER(Name, Type, type, field) \
    HRESULT Name(VARIANT* r, Type v) {           \
        r->vt = type;                            \
        r->field = v;                            \
        return S_OK;                             \
    }
// The setters store the value as it is, with no AddRef and no string copy, so whatever reference
// or BSTR the getter returned passes to the caller inside the VARIANT. A null object or string
// still gives S_OK, with vt set and a null field. r is written unchecked, so a callback that uses
// a setter needs a result VARIANT.
RESULT_SETTER(Dispatch, IDispatch*, VT_DISPATCH, pdispVal)
RESULT_SETTER(Unknown, IUnknown*, VT_UNKNOWN, punkVal)
RESULT_SETTER(Text, BSTR, VT_BSTR, bstrVal)
RESULT_SETTER(Long, LONG, VT_I4, lVal)
RESULT_SETTER(Short, SHORT, VT_I2, iVal)
RESULT_SETTER(Real, double, VT_R8, dblVal)
RESULT_SETTER(Bool, VARIANT_BOOL, VT_BOOL, boolVal)

// A callback over the interface I: the body sees `self`, `args` and `result`.
#define CALL(I, body) \
    [](void* o, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*) -> HRESULT { \
        I* self = static_cast<I*>(static_cast<IDispatch*>(o));                   \
        (void)args;                                                               \
        (void)result;                                                             \
        body;                                                                     \
        return S_OK;                                                              \
    }

const MemberParam kShapeParam[] = {{"lpShape", VT_DISPATCH, PARAMFLAG_FIN}};
// The type declared here has to match the VARIANT field the callback reads, since CALL does not
// check args[0].vt: VT_BOOL goes with boolVal, VT_BSTR with bstrVal, VT_I4 with lVal.
const MemberParam kBoolParam[] = {{"bInherit", VT_BOOL, PARAMFLAG_FIN}};
const MemberParam kTagParam[] = {{"bstrTag", VT_BSTR, PARAMFLAG_FIN}};
// VT_VARIANT passes the whole argument on, so get_Item itself decides which kinds of index it
// takes.
const MemberParam kIndexParam[] = {{"varIndex", VT_VARIANT, PARAMFLAG_FIN}};
// Unlike kIndexParam, this fixes the index to a 32-bit integer, read as lVal.
const MemberParam kLongIndexParam[] = {{"lIndex", VT_I4, PARAMFLAG_FIN}};
const MemberParam kTextParam[] = {{"bstrValue", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kLongParam[] = {{"lValue", VT_I4, PARAMFLAG_FIN}};
const MemberParam kShortParam[] = {{"sValue", VT_I2, PARAMFLAG_FIN}};
const MemberParam kRealParam[] = {{"dValue", VT_R8, PARAMFLAG_FIN}};
// Expands to two initializers, the parameter array and its length. The length is a literal 1, so a
// member with two parameters needs its count written out.
#define ONE(p) p, 1
#define NONE nullptr, 0

// Rows with a return in the body pass on a setter's result; the VT_VOID rows fall through to the
// S_OK at the end of CALL and leave result alone. An error raised inside a member therefore does
// not show in the callback's HRESULT: CVCOMObject::VInvoke finds it in the EXCEPINFO that
// SetVcomError filled.
const MemberEntry kShapeDataMembers[] = {
    {"Attributes", kBase + 0, kGet, NONE, VT_DISPATCH, CALL(ShapeData, return Dispatch(result, self->get_Attributes()))},
    {"EntityApps", kBase + 1, kGet, NONE, VT_DISPATCH, CALL(ShapeData, return Dispatch(result, self->get_EntityApps()))},
    {"Inherit", kBase + 2, kGet, NONE, VT_BOOL, CALL(ShapeData, return Bool(result, self->get_Inherit()))},
    {"Inherit", kBase + 2, kPut, ONE(kBoolParam), VT_VOID, CALL(ShapeData, self->put_Inherit(args[0].boolVal))},
    {"PutShape", kBase + 4, kFunc, ONE(kShapeParam), VT_VOID, CALL(ShapeData, self->PutShape(args[0].pdispVal))},
    {"Shape", kBase + 5, kGet, NONE, VT_DISPATCH, CALL(ShapeData, return Dispatch(result, self->get_Shape()))},
    {"BeginTransaction", kBase + 6, kFunc, NONE, VT_VOID, CALL(ShapeData, self->BeginTransaction())},
    {"EndTransaction", kBase + 7, kFunc, NONE, VT_VOID, CALL(ShapeData, self->EndTransaction())},
};

// DISPID_VALUE makes Item the default member, so a script can index the collection without naming
// it, and DISPID_NEWENUM is the id that For Each asks for. They stand in rows 2 and 3, whose kBase
// offsets stay unused.
const MemberEntry kAttributesMembers[] = {
    {"Add", kBase + 0, kFunc, ONE(kTagParam), VT_DISPATCH, CALL(Attributes, return Dispatch(result, self->Add(args[0].bstrVal)))},
    {"Count", kBase + 1, kGet, NONE, VT_I4, CALL(Attributes, return Long(result, self->get_Count()))},
    {"Item", DISPID_VALUE, kGet, ONE(kIndexParam), VT_DISPATCH, CALL(Attributes, return Dispatch(result, self->get_Item(args[0])))},
    {"NewEnum", DISPID_NEWENUM, kGet, NONE, VT_UNKNOWN, CALL(Attributes, return Unknown(result, self->get_NewEnum()))},
};

// The put row comes first in these pairs, which does not affect the id: both Value rows have kBase
// + 2. Name has no put row, so it cannot be assigned through Invoke.
const MemberEntry kAttributeMembers[] = {
    {"Delete", kBase + 0, kFunc, NONE, VT_VOID, CALL(Attribute, self->Delete())},
    {"Name", DISPID_VALUE, kGet, NONE, VT_BSTR, CALL(Attribute, return Text(result, self->get_Name()))},
    {"Value", kBase + 2, kPut, ONE(kTextParam), VT_VOID, CALL(Attribute, self->put_Value(args[0].bstrVal))},
    {"Value", kBase + 2, kGet, NONE, VT_BSTR, CALL(Attribute, return Text(result, self->get_Value()))},
    {"DefaultValue", kBase + 4, kPut, ONE(kTextParam), VT_VOID, CALL(Attribute, self->put_DefaultValue(args[0].bstrVal))},
    {"DefaultValue", kBase + 4, kGet, NONE, VT_BSTR, CALL(Attribute, return Text(result, self->get_DefaultValue()))},
    {"Prompt", kBase + 6, kPut, ONE(kTextParam), VT_VOID, CALL(Attribute, self->put_Prompt(args[0].bstrVal))},
    {"Prompt", kBase + 6, kGet, NONE, VT_BSTR, CALL(Attribute, return Text(result, self->get_Prompt()))},
};

// Names, ids and types equal those of kAttributesMembers, but the callbacks cast to EntityApps. A
// row copied with the wrong interface in CALL would still compile if that interface has the
// method, and would then call through the wrong vtable.
const MemberEntry kEntityAppsMembers[] = {
    {"Add", kBase + 0, kFunc, ONE(kTagParam), VT_DISPATCH, CALL(EntityApps, return Dispatch(result, self->Add(args[0].bstrVal)))},
    {"Count", kBase + 1, kGet, NONE, VT_I4, CALL(EntityApps, return Long(result, self->get_Count()))},
    {"Item", DISPID_VALUE, kGet, ONE(kIndexParam), VT_DISPATCH, CALL(EntityApps, return Dispatch(result, self->get_Item(args[0])))},
    {"NewEnum", DISPID_NEWENUM, kGet, NONE, VT_UNKNOWN, CALL(EntityApps, return Unknown(result, self->get_NewEnum()))},
};

// Name stands in row 1 under DISPID_VALUE, which is why Entities follows at kBase + 2 and kBase +
// 1 is unused.
const MemberEntry kEntityAppMembers[] = {
    {"Delete", kBase + 0, kFunc, NONE, VT_VOID, CALL(EntityApp, self->Delete())},
    {"Name", DISPID_VALUE, kGet, NONE, VT_BSTR, CALL(EntityApp, return Text(result, self->get_Name()))},
    {"Entities", kBase + 2, kGet, NONE, VT_DISPATCH, CALL(EntityApp, return Dispatch(result, self->get_Entities()))},
};

// Add takes no argument here, and Item takes a VT_I4, so an entity is reached by number and not by
// a name.
const MemberEntry kEntitiesMembers[] = {
    {"Add", kBase + 0, kFunc, NONE, VT_DISPATCH, CALL(Entities, return Dispatch(result, self->Add()))},
    {"Count", kBase + 1, kGet, NONE, VT_I4, CALL(Entities, return Long(result, self->get_Count()))},
    {"Item", DISPID_VALUE, kGet, ONE(kLongIndexParam), VT_DISPATCH, CALL(Entities, return Dispatch(result, self->get_Item(args[0].lVal)))},
    {"Name", kBase + 3, kGet, NONE, VT_BSTR, CALL(Entities, return Text(result, self->get_Name()))},
    {"NewEnum", DISPID_NEWENUM, kGet, NONE, VT_UNKNOWN, CALL(Entities, return Unknown(result, self->get_NewEnum()))},
};

// The four real properties list their gets in rows 16 to 19 and their puts in rows 20 to 23, and
// each put reuses its get's id; LongValue therefore follows at kBase + 24. Name, Index and
// BinaryLength have no put row and are read-only. BinaryData travels as a BSTR, like the text
// properties.
const MemberEntry kEntityMembers[] = {
    {"Delete", kBase + 0, kFunc, NONE, VT_VOID, CALL(Entity, self->Delete())},
    {"Name", kBase + 1, kGet, NONE, VT_BSTR, CALL(Entity, return Text(result, self->get_Name()))},
    {"Index", kBase + 2, kGet, NONE, VT_I4, CALL(Entity, return Long(result, self->get_Index()))},
    {"Group", kBase + 3, kGet, NONE, VT_I4, CALL(Entity, return Long(result, self->get_Group()))},
    {"Group", kBase + 3, kPut, ONE(kLongParam), VT_VOID, CALL(Entity, self->put_Group(args[0].lVal))},
    {"String", kBase + 5, kGet, NONE, VT_BSTR, CALL(Entity, return Text(result, self->get_String()))},
    {"String", kBase + 5, kPut, ONE(kTextParam), VT_VOID, CALL(Entity, self->put_String(args[0].bstrVal))},
    {"Control", kBase + 7, kGet, NONE, VT_BSTR, CALL(Entity, return Text(result, self->get_Control()))},
    {"Control", kBase + 7, kPut, ONE(kTextParam), VT_VOID, CALL(Entity, self->put_Control(args[0].bstrVal))},
    {"LayerName", kBase + 9, kGet, NONE, VT_BSTR, CALL(Entity, return Text(result, self->get_LayerName()))},
    {"LayerName", kBase + 9, kPut, ONE(kTextParam), VT_VOID, CALL(Entity, self->put_LayerName(args[0].bstrVal))},
    {"BinaryData", kBase + 11, kGet, NONE, VT_BSTR, CALL(Entity, return Text(result, self->get_BinaryData()))},
    {"BinaryData", kBase + 11, kPut, ONE(kTextParam), VT_VOID, CALL(Entity, self->put_BinaryData(args[0].bstrVal))},
    {"BinaryLength", kBase + 13, kGet, NONE, VT_I4, CALL(Entity, return Long(result, self->get_BinaryLength()))},
    {"Handle", kBase + 14, kGet, NONE, VT_BSTR, CALL(Entity, return Text(result, self->get_Handle()))},
    {"Handle", kBase + 14, kPut, ONE(kTextParam), VT_VOID, CALL(Entity, self->put_Handle(args[0].bstrVal))},
    {"VectorX", kBase + 16, kGet, NONE, VT_R8, CALL(Entity, return Real(result, self->get_VectorX()))},
    {"VectorY", kBase + 17, kGet, NONE, VT_R8, CALL(Entity, return Real(result, self->get_VectorY()))},
    {"VectorZ", kBase + 18, kGet, NONE, VT_R8, CALL(Entity, return Real(result, self->get_VectorZ()))},
    {"RealValue", kBase + 19, kGet, NONE, VT_R8, CALL(Entity, return Real(result, self->get_RealValue()))},
    {"VectorX", kBase + 16, kPut, ONE(kRealParam), VT_VOID, CALL(Entity, self->put_VectorX(args[0].dblVal))},
    {"VectorY", kBase + 17, kPut, ONE(kRealParam), VT_VOID, CALL(Entity, self->put_VectorY(args[0].dblVal))},
    {"VectorZ", kBase + 18, kPut, ONE(kRealParam), VT_VOID, CALL(Entity, self->put_VectorZ(args[0].dblVal))},
    {"RealValue", kBase + 19, kPut, ONE(kRealParam), VT_VOID, CALL(Entity, self->put_RealValue(args[0].dblVal))},
    {"LongValue", kBase + 24, kGet, NONE, VT_I4, CALL(Entity, return Long(result, self->get_LongValue()))},
    {"LongValue", kBase + 24, kPut, ONE(kLongParam), VT_VOID, CALL(Entity, self->put_LongValue(args[0].lVal))},
    {"ShortValue", kBase + 26, kGet, NONE, VT_I2, CALL(Entity, return Short(result, self->get_ShortValue()))},
    {"ShortValue", kBase + 26, kPut, ONE(kShortParam), VT_VOID, CALL(Entity, self->put_ShortValue(args[0].iVal))},
};

// The IID has to name the interface that the callbacks of the same member array cast to. An IID is
// also the key by which CVCOMObject::LoadOwnTypeInfo asks a type library for a class's default
// interface.
const InterfaceTable kShapeDataTable = MemberTable(&IID_ShapeData, "ShapeData", kShapeDataMembers);
const InterfaceTable kAttributesTable = MemberTable(&IID_Attributes, "Attributes", kAttributesMembers);
const InterfaceTable kAttributeTable = MemberTable(&IID_Attribute, "Attribute", kAttributeMembers);
const InterfaceTable kEntityAppsTable = MemberTable(&IID_EntityApps, "EntityApps", kEntityAppsMembers);
const InterfaceTable kEntityAppTable = MemberTable(&IID_EntityApp, "EntityApp", kEntityAppMembers);
const InterfaceTable kEntitiesTable = MemberTable(&IID_Entities, "Entities", kEntitiesMembers);
const InterfaceTable kEntityTable = MemberTable(&IID_Entity, "Entity", kEntityMembers);
// A new interface needs an entry here besides its own table, and a higher count in
// kShapeDatabaseLibrary.
const InterfaceTable* const kInterfaces[] = {&kShapeDataTable,  &kAttributesTable, &kAttributeTable, &kEntityAppsTable,
                                             &kEntityAppTable, &kEntitiesTable,   &kEntityTable};
// The 7 is the number of entries in kInterfaces and is not computed from it, so the two have to
// change together: a higher count would reach past the array, a lower one would leave out the last
// interfaces.
const TypeLibTable kShapeDatabaseLibrary = {&LIBID_ShapeDatabase, "ShapeDatabase", kInterfaces, 7, 1, 0};

}  // namespace

// The pointer leads to static data, so the caller has nothing to free.
const TypeLibTable* ShapeDatabaseTypeLibrary() { return &kShapeDatabaseLibrary; }
