// The proxies' typed interfaces and member descriptions are written from the
// server's member tables (and the foreign types' members, given here); the
// checked-in typed_interfaces.h and typed_slots.cpp must be what that
// writing gives. When a member table changes, the test writes the new files
// into the build folder and says where to copy them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automation/base/object_types.h"
#include "automation/events/event_objects.h"
#include "automation/proxy/proxy_types.h"

namespace {

// Builds the text of the proxies' header and slot table from the member tables and compares it
// with the checked-in copies. ProxyTypeSpecs makes one TypeSpec per object type, with members in
// slot order and returned types filled in, and adds the foreign applications' types. WriteHeader
// and WriteSlots print that same list, so the declaration order and the slot numbers given to
// Forward come from the same positions. What cannot be matched is gathered in a list that fails
// the first test. The second test reads the compiled table back and holds its names against the
// slot order.
struct ParamSpec {
    std::string name;
    VARTYPE vt;
};

// One member as both writers need it. A property with a get and a put is two entries of the same
// name, told apart by flags.
struct MemberSpec {
    std::string name;
    DISPID dispid;
    WORD flags;
    std::vector<ParamSpec> params;
    VARTYPE result;  // VT_EMPTY for none
    // The slot in the member's own table, kept when InSlotOrder moves the member. The typed slot
    // is the position in TypeSpec::members plus 3, so the two numbers can differ.
    UINT iMeth;
    DWORD returned = 0;  // the object type a DISPATCH result gives, 0 for a bare object
};

// objectType counts from 1, and the list of specs holds type t at index t - 1.
struct TypeSpec {
    DWORD objectType;
    std::string name;  // empty: no type of its own
    std::vector<MemberSpec> members;
};

// What an object a member returns is, by member name, for every type; then
// the types where the name gives another type or none.
const std::map<std::string, DWORD> kReturnedByName = {
    {"Application", 3},   {"ActiveDocument", 10},    {"ActivePage", 14},       {"ActiveWindow", 21},
    {"Documents", 11},    {"Windows", 22},           {"Addons", 32},           {"EventList", 34},
    {"Masters", 13},      {"Pages", 15},             {"Styles", 20},           {"Fonts", 28},
    {"Colors", 30},       {"Shapes", 18},            {"Cells", 4},             {"CellsSRC", 4},
    {"CellsC", 4},        {"Characters", 5},         {"Connects", 9},          {"Document", 10},
    {"Shape", 17},        {"Master", 12},            {"Style", 19},            {"Layers", 26},
    {"Layer", 25},        {"Selection", 16},         {"Page", 14},             {"ContainingPage", 14},
    {"ContainingMaster", 12}, {"ContainingShape", 17}, {"PageSheet", 17},      {"FromSheet", 17},
    {"ToSheet", 17},      {"FromCell", 4},           {"ToCell", 4},            {"Drop", 17},
    {"DrawLine", 17},     {"DrawRectangle", 17},     {"DrawOval", 17},         {"DrawSpline", 17},
    {"DrawBezier", 17},   {"DrawPolyline", 17},      {"FitCurve", 17},         {"Import", 17},
    {"InsertFromFile", 17}, {"InsertObject", 17}, {"AddGuide", 17}, {"BackPage", 14},    {"Group", 17},            {"OpenDrawWindow", 21},
    {"OpenSheetWindow", 21}, {"OpenIconWindow", 21}, {"OpenStencilWindow", 21}, {"AddAdvise", 33},
};
struct TypedName {
    DWORD objectType;
    const char* member;
    DWORD returned;  // 0: the bare object
};
// These entries win over kReturnedByName. Item gives 10 for type 11 but 14 for type 15. A 0 counts
// as an answer too: the member gets IDispatch** and is not reported as unresolved.
const TypedName kReturnedByType[] = {
    {3, "Item", 0},    {8, "Item", 0},    {9, "Item", 8},    {11, "Item", 10}, {11, "Add", 10},  {11, "Open", 10},
    {11, "OpenEx", 10}, {12, "Open", 12}, {13, "Item", 12},  {13, "Add", 12},  {15, "Item", 14}, {15, "Add", 14},
    {16, "Item", 17},  {18, "Item", 17},  {20, "Item", 19},  {20, "Add", 19},  {22, "Item", 21}, {26, "Item", 25},
    {26, "Add", 25},   {28, "Item", 27},  {28, "ItemFromID", 27}, {30, "Item", 29}, {32, "Item", 31}, {32, "Add", 31},
    {34, "Item", 33},  {34, "Add", 33},   {34, "ItemFromID", 33}, {17, "Parent", 0}, {17, "Object", 0},
    // The user-interface objects and what a deleted style leaves have no proxy type.
    {3, "BuiltInMenus", 0}, {3, "BuiltInToolbars", 0}, {3, "CustomMenus", 0}, {3, "CustomToolbars", 0},
    {10, "CustomMenus", 0}, {10, "CustomToolbars", 0}, {19, "Delete", 0},
};

// 1 method, 2 get, 3 either, 4 put (by value or by reference).
WORD FlagsOf(WORD invokeKind) {
    // 4, 8 and 12 all become 4, while 1, 2 and 3 pass unchanged. EntryName and SlotName compare
    // with exactly 4, so a put by reference has to be folded into it here.
    return invokeKind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF) ? DISPATCH_PROPERTYPUT : invokeKind;
}

// Each type's slots in the order the proxies' clients call them: ", "
// between names; "X put" is the put entry of X.
struct SlotOrder {
    DWORD objectType;
    const char* names;
};
// Clients call by position, so moving a name in this list moves the slot that the member is called
// through.
const SlotOrder kSlotOrder[] = {
#include "automation/proxy/tests/data/slot_order.inc"
};

// "Zoom, Zoom put" has 14 characters: the first name ends at 4, the next search starts at 6 and
// runs to 14, and at becomes 16, which ends the loop. An empty string still gives one empty name,
// because at may equal the size.
std::vector<std::string> SplitNames(const char* names) {
    std::vector<std::string> out;
    std::string s = names;
    for (size_t at = 0; at <= s.size();) {
        // For the last name find gives npos, which min cuts down to the length of the string.
        const size_t end = std::min(s.find(", ", at), s.size());
        out.push_back(s.substr(at, end - at));
        at = end + 2;
    }
    return out;
}
// The same form as in the slot order list; SlotOrderOfEveryType rebuilds it from the compiled
// table.
std::string EntryName(const MemberSpec& m) { return m.flags == DISPATCH_PROPERTYPUT ? m.name + " put" : m.name; }

// The server's members in the proxies' slot order; what matches no member,
// and a member left over, go to the problems.
std::vector<MemberSpec> InSlotOrder(const TypeSpec& t, std::vector<std::string>* problems) {
    const SlotOrder* order = nullptr;
    for (const SlotOrder& o : kSlotOrder)
        if (o.objectType == t.objectType) order = &o;
    // Without an order the members come back in table order, so the writers can still run; the
    // reported problem fails the test.
    if (!order) {
        problems->push_back(t.name + ": no slot order");
        return t.members;
    }
    std::vector<MemberSpec> out;
    std::vector<bool> used(t.members.size());
    for (const std::string& name : SplitNames(order->names)) {
        // Taking the first unused match lets a name that is listed twice take two members of that
        // name, in table order.
        size_t k = 0;
        while (k < t.members.size() && (used[k] || EntryName(t.members[k]) != name)) ++k;
        // An unknown name takes no slot, so the members after it move up by one. The problem
        // reported here keeps such a result from passing.
        if (k == t.members.size()) {
            problems->push_back(t.name + "." + name + ": no such member");
            continue;
        }
        used[k] = true;
        out.push_back(t.members[k]);
    }
    // A member the order leaves out is reported but not added to the result, so it would have no
    // proxy slot at all.
    for (size_t k = 0; k < t.members.size(); ++k)
        if (!used[k]) problems->push_back(t.name + "." + EntryName(t.members[k]) + ": no slot");
    return out;
}

// The object types 1 to 53: the server's from their member tables, the
// foreign applications' as the proxies call them.
std::vector<TypeSpec> ProxyTypeSpecs(std::vector<std::string>* unresolved) {
    // Filled from 1 to kProxyTypeCount without gaps, so that type t sits at index t - 1. The
    // foreign loop and TypeOfResult index by that rule. A number without type information stays
    // nameless unless the foreign list fills it.
    std::vector<TypeSpec> types;
    for (DWORD t = 1; t <= kProxyTypeCount; ++t) {
        TypeSpec spec{t, "", {}};
        const InterfaceTable* table = nullptr;
        // The two event types get their tables, and below their names, directly and not from
        // FindObjectType.
        if (t == kTypeEvent) table = &kEventTable;
        else if (t == kTypeEvents) table = &kEventsTable;
        else if (const ObjectTypeInfo* info = FindObjectType(t)) table = info->table;
        if (const ObjectTypeInfo* info = FindObjectType(t)) spec.name = info->name;
        if (t == kTypeEvent) spec.name = "Event";
        if (t == kTypeEvents) spec.name = "Events";
        if (table) {
            for (UINT k = 0; k < table->memberCount; ++k) {
                const MemberEntry& e = table->members[k];
                // VT_VOID becomes VT_EMPTY, the mark for a member without a result pointer. The
                // slot is counted in table order, before any reordering: the entry at index 2 gets
                // kFirstMemberSlot + 2.
                MemberSpec m{e.name, e.dispid, FlagsOf(e.invokeKind), {}, e.returnType == VT_VOID ? VT_EMPTY : e.returnType,
                             kFirstMemberSlot + k};
                for (WORD p = 0; p < e.paramCount; ++p) m.params.push_back({e.params[p].name, e.params[p].vt});
                // Only object results are looked up. Group stands in the name list with 17, yet
                // gets no returned type where its table gives it no object result. The type's own
                // entry is tried before the name list.
                if (m.result == VT_DISPATCH) {
                    bool found = false;
                    for (const TypedName& n : kReturnedByType)
                        if (n.objectType == t && m.name == n.member) m.returned = n.returned, found = true;
                    if (!found) {
                        const auto it = kReturnedByName.find(m.name);
                        if (it != kReturnedByName.end()) m.returned = it->second, found = true;
                    }
                    // It is found that decides, not returned: Parent of type 17 is settled as 0
                    // and is no problem, while a name in neither list is reported as type and
                    // member.
                    if (!found && unresolved) unresolved->push_back(spec.name + "." + m.name);
                }
                spec.members.push_back(std::move(m));
            }
            // A null list does more than silence the reports: the members then also stay in table
            // order.
            if (unresolved) spec.members = InSlotOrder(spec, unresolved);
        }
        types.push_back(std::move(spec));
    }
    // The foreign applications' objects: members by dispatch id (or by name
    // where the id is -1), slots counted from 1.
    struct Foreign {
        DWORD type;
        const char* typeName;
        const char* member;
        WORD flags;
        DISPID dispid;
        std::vector<ParamSpec> params;
        VARTYPE result;
        DWORD returned;
    };
    // 0x8003 is VT_I4, 3, with bit 15 set. TypeOfParam and ArgOfParam mask with 0x7FFF and see 3,
    // so the slot takes a LONG, while VtText writes the full 0x8003 into the parameter's
    // description.
    const VARTYPE kNamedI4 = 0x8003;  // bit 15: passed by name
    // The order of a type's rows sets both its typed slots and its counted slots. The last number
    // is the returned object type; the name lists above are not asked here, so Application of type
    // 37 gives 38 and not 3.
    const std::vector<Foreign> foreign = {
        {37, "WordDocument", "Application", 2, 1, {}, VT_DISPATCH, 38},
        {38, "WordApplication", "WordBasic", 2, 1, {}, VT_DISPATCH, 41},
        {39, "WordCurValues", "ViewToolbars", 2, 323, {}, VT_DISPATCH, 40},
        {40, "WordViewToolbars", "ColorButtons", 2, 3, {}, VT_I2, 0},
        {40, "WordViewToolbars", "LargeButtons", 2, 4, {}, VT_I2, 0},
        {40, "WordViewToolbars", "ToolTips", 2, 5, {}, VT_I2, 0},
        {41, "WordBasic", "ViewZoom", 1, 577,
         {{"BestFit", VT_VARIANT}, {"TwoPages", VT_VARIANT}, {"FullPage", VT_VARIANT}, {"NumColumns", VT_VARIANT},
          {"NumRows", VT_VARIANT}, {"ZoomPercent", VT_VARIANT}},
         VT_EMPTY, 0},
        {41, "WordBasic", "ViewZoomPageWidth", 1, 304, {}, VT_EMPTY, 0},
        {41, "WordBasic", "ViewZoomWholePage", 1, 303, {}, VT_EMPTY, 0},
        {41, "WordBasic", "FileNewDefault", 1, 301, {}, VT_EMPTY, 0},
        {41, "WordBasic", "FileSave", 1, 83, {}, VT_EMPTY, 0},
        {41, "WordBasic", "FilePrintDefault", 1, 302, {}, VT_EMPTY, 0},
        {41, "WordBasic", "FilePrintPreview", 1, 32932, {{"On", VT_VARIANT}}, VT_EMPTY, 0},
        {41, "WordBasic", "CurValues", 2, 65537, {}, VT_DISPATCH, 39},
        {42, "ExcelWorkSheet", "Application", 2, 148, {}, VT_DISPATCH, 43},
        {42, "ExcelWorkSheet", "Parent", 2, 150, {}, VT_DISPATCH, 45},
        {42, "ExcelWorkSheet", "PrintPreview", 1, 281, {}, VT_EMPTY, 0},
        {42, "ExcelWorkSheet", "PrintOut", 1, 905, {}, VT_EMPTY, 0},
        {43, "ExcelApplication", "ActiveWindow", 2, 759, {}, VT_DISPATCH, 46},
        {43, "ExcelApplication", "WorkBooks", 2, 572, {}, VT_DISPATCH, 44},
        {43, "ExcelApplication", "Dialogs", 2, 761, {{"Item", VT_I2}}, VT_DISPATCH, 47},
        {43, "ExcelApplication", "ColorButtons", 2, 365, {}, VT_BOOL, 0},
        {43, "ExcelApplication", "LargeButtons", 2, 364, {}, VT_BOOL, 0},
        {43, "ExcelApplication", "ToolTips", 2, -1, {}, VT_BOOL, 0},
        {44, "ExcelWorkbooks", "Add", 1, 181, {}, VT_DISPATCH, 45},
        {45, "ExcelWorkbook", "PrintOut", 1, 905, {}, VT_EMPTY, 0},
        {45, "ExcelWorkbook", "Save", 1, 283, {}, VT_EMPTY, 0},
        {46, "ExcelWindow", "Zoom", 4, 663, {{"Zoom", VT_R8}}, VT_EMPTY, 0},
        {47, "ExcelDialog", "Show", 1, -1, {}, VT_EMPTY, 0},
        {48, "PowerPointApplication", "ActiveWindow", 2, 1610809350, {}, VT_DISPATCH, 49},
        {49, "PowerPointDocumentWindow", "View", 2, 1610809345, {}, VT_DISPATCH, 50},
        {50, "PowerPointSlideView", "Slide", 2, 1610874880, {}, VT_DISPATCH, 51},
        {50, "PowerPointSlideView", "Scale", 2, 1610809346, {}, VT_I4, 0},
        {50, "PowerPointSlideView", "Scale", 4, 1610809346, {{"ScalePercent", VT_I4}}, VT_EMPTY, 0},
        {51, "PowerPointSlide", "SchemeColors", 2, 1610809352, {}, VT_DISPATCH, 52},
        {52, "PowerPointSchemeColors", "Item", 1, -1, {{"SchemeColor", kNamedI4}}, VT_DISPATCH, 53},
        {53, "PowerPointColor", "ColorRGB", 2, 0, {}, VT_I4, 0},
    };
    for (const Foreign& f : foreign) {
        // Writes into the entry made above for this number, so the type must lie within 1 to
        // kProxyTypeCount.
        TypeSpec& spec = types[f.type - 1];
        spec.name = f.typeName;
        // Counted before the push: the get of Scale is the second member of type 50 and gets 2,
        // its put gets 3. Their typed slots are 4 and 5.
        const UINT slot = static_cast<UINT>(spec.members.size()) + 1;
        spec.members.push_back({f.member, f.dispid, f.flags, f.params, f.result, slot, f.returned});
    }
    return types;
}

// Bit 15 is dropped before the choice. Each kind here has its partner in ArgOfParam, so a new
// parameter kind needs a case in both.
const char* TypeOfParam(VARTYPE vt) {
    switch (vt & 0x7FFF) {
        case VT_I2: return "SHORT";
        case VT_I4: return "LONG";
        case VT_R8: return "double";
        case VT_BSTR: return "BSTR";
        case VT_DISPATCH: return "IUnknown*";
        case VT_BOOL: return "VARIANT_BOOL";
        case VT_VARIANT: return "VARIANT";
        // An array by reference carries VT_ARRAY and VT_BYREF beside its element type, so one case
        // cannot match them all: 0x6005, an array of doubles, ends here and gives SAFEARRAY**.
        default: return (vt & VT_ARRAY) && (vt & VT_BYREF) ? "SAFEARRAY**" : nullptr;
    }
}
// Names the helper that packs the parameter into a ProxyArg in the written slot. Arrays are taken
// by the default.
const char* ArgOfParam(VARTYPE vt) {
    switch (vt & 0x7FFF) {
        case VT_I2: return "ArgI2";
        case VT_I4: return "ArgI4";
        case VT_R8: return "ArgR8";
        case VT_BSTR: return "ArgBstr";
        case VT_DISPATCH: return "ArgObject";
        case VT_BOOL: return "ArgBool";
        case VT_VARIANT: return "ArgValue";
        default: return "ArgArray";
    }
}
// Type 8, named Connect, gives IConnectProxy. Nameless types share one interface, which is why the
// writers keep a set of the names already done.
std::string InterfaceName(const TypeSpec& t) { return t.name.empty() ? "INotAClassProxy" : "I" + t.name + "Proxy"; }
std::string TypeOfResult(const MemberSpec& m, const std::vector<TypeSpec>& types) {
    switch (m.result) {
        case VT_I2: return "SHORT*";
        case VT_I4: return "LONG*";
        case VT_R8: return "double*";
        case VT_BSTR: return "BSTR*";
        case VT_BOOL: return "LONG*";  // widened with its sign: true is -1
        case VT_VARIANT: return "VARIANT*";
        case VT_UNKNOWN: return "IUnknown**";
        // returned counts from 1, hence the minus 1: Item of type 9 has 8, types[7] is Connect,
        // and the result is IConnectProxy**. This needs the complete list of types.
        case VT_DISPATCH: return m.returned ? InterfaceName(types[m.returned - 1]) + "**" : "IDispatch**";
        default: return "void*";  // stores nothing
    }
}
// Gets and methods by their names, puts as put_ and the name.
std::string SlotName(const MemberSpec& m) { return m.flags == DISPATCH_PROPERTYPUT ? "put_" + m.name : m.name; }
// Signature itself names the receiving pointer result; the other words are C++ keywords. A
// parameter called default is written as default_ in the signature and the argument list, while
// its description keeps the plain name.
std::string ParamName(const std::string& name) {
    static const std::set<std::string> kReserved = {"result", "default", "delete", "new", "class", "union", "this"};
    return kReserved.count(name) ? name + "_" : name;
}
// The name goes between the quotes as it is, so it must hold no quote or backslash.
std::string WideName(const std::string& name) { return "u\"" + name + "\""; }
std::string VtText(VARTYPE vt) {
    std::ostringstream s;
    s << "0x" << std::hex << vt;
    return s.str();
}

// Used for the interface and for the class that overrides it, so their parameter lists agree. Item
// of Connects gives (SHORT Index, IConnectProxy** result); a member with neither parameters nor
// result gives ().
std::string Signature(const MemberSpec& m, const std::vector<TypeSpec>& types) {
    std::string s = "(";
    for (size_t i = 0; i < m.params.size(); ++i) {
        if (i) s += ", ";
        s += std::string(TypeOfParam(m.params[i].vt)) + " " + ParamName(m.params[i].name);
    }
    if (m.result != VT_EMPTY) s += std::string(m.params.empty() ? "" : ", ") + TypeOfResult(m, types) + " result";
    return s + ")";
}

// Both written files start with this text, so a change here makes both checked-in files differ.
const char kBanner[] =
    "// Written by automation/proxy/tests/typed_interfaces_test.cpp from the\n"
    "// server's member tables: edit the tables, not this file.\n";

std::string WriteHeader(const std::vector<TypeSpec>& types) {
    std::ostringstream h;
    h << kBanner
      << "//\n// One interface per object type: the member slots in the order of the\n"
         "// type's member table (slot 3 first), each taking the member's parameters\n"
         "// and then, for a member with a result, the pointer that receives it.\n"
         "// Every interface is answered for IID_TypedProxyInterface.\n"
         "#pragma once\n\n#include \"automation/proxy/proxy_types.h\"\n\n";
    // All names are declared before an interface is defined, because the interfaces refer to each
    // other: the application returns a document and the document returns an application.
    std::set<std::string> done;
    for (const TypeSpec& t : types)
        if (done.insert(InterfaceName(t)).second) h << "struct " << InterfaceName(t) << ";\n";
    // The set serves the second pass too; left full, it would make that pass skip every interface.
    done.clear();
    for (const TypeSpec& t : types) {
        if (!done.insert(InterfaceName(t)).second) continue;
        h << "\n";
        if (t.name.empty()) h << "// The types without members of their own.\n";
        else h << "// ObjectType " << t.objectType << ".\n";
        h << "struct " << InterfaceName(t) << " : TypedProxyInterface {\n";
        if (t.name.empty()) h << "    STDMETHOD(NotAClass)() PURE;\n";
        // The order of these lines is the order of the virtual functions and so decides each
        // member's slot.
        for (const MemberSpec& m : t.members) h << "    STDMETHOD(" << SlotName(m) << ")" << Signature(m, types) << " PURE;\n";
        h << "};\n";
    }
    return h.str();
}

// Prints the descriptions, then the table that points at them, then the slot classes, then the two
// functions that use both. Each part needs the ones before it.
std::string WriteSlots(const std::vector<TypeSpec>& types) {
    std::ostringstream c;
    c << kBanner
      << "//\n// The proxies' object-type table: each type's member descriptions, the\n"
         "// types of the objects its members return, and the typed part whose slots\n"
         "// hand their arguments to the part's forwarder.\n"
         "#include \"automation/proxy/typed_interfaces.h\"\n\n#include <new>\n\nnamespace {\n\n"
         "const METHODDATA kNotAClassMembers[] = {{u\"NotAClass\", nullptr, DISPID_UNKNOWN, 0, CC_STDCALL, 0, "
         "DISPATCH_METHOD, VT_EMPTY}};\n"
         "const INTERFACEDATA kNotAClass = {kNotAClassMembers, 1};\n"
         "const ReturnedTypeEntry kNoReturnedTypes[] = {{0, 0, 0}};\n";
    for (const TypeSpec& t : types) {
        if (t.name.empty()) continue;
        const std::string id = t.name;
        c << "\n// " << t.name << "\n";
        for (size_t k = 0; k < t.members.size(); ++k) {
            const MemberSpec& m = t.members[k];
            // C++ has no empty arrays, so a member without parameters gets none and its
            // description says nullptr. The k in the array's name ties it to its row below.
            if (m.params.empty()) continue;
            c << "const PARAMDATA k" << id << "Params" << k << "[] = {";
            for (size_t i = 0; i < m.params.size(); ++i)
                c << (i ? ", " : "") << "{" << WideName(m.params[i].name) << ", " << VtText(m.params[i].vt) << "}";
            c << "};\n";
        }
        c << "const METHODDATA k" << id << "Members[] = {\n";
        for (size_t k = 0; k < t.members.size(); ++k) {
            const MemberSpec& m = t.members[k];
            // The fields follow METHODDATA: name, parameters, dispatch id, slot, calling
            // convention, parameter count, flags, result type. The slot is iMeth, not k.
            c << "    {" << WideName(m.name) << ", "
              << (m.params.empty() ? std::string("nullptr") : "k" + id + "Params" + std::to_string(k)) << ", " << m.dispid
              << ", " << m.iMeth << ", CC_STDCALL, " << m.params.size() << ", " << m.flags << ", " << VtText(m.result)
              << "},\n";
        }
        c << "};\n";
        c << "const INTERFACEDATA k" << id << " = {k" << id << "Members, " << t.members.size() << "};\n";
        c << "const ReturnedTypeEntry k" << id << "Returned[] = {";
        bool any = false;
        for (const MemberSpec& m : t.members)
            if (m.result == VT_DISPATCH && m.returned) c << (any ? ", " : "") << "{" << m.iMeth << ", 0, " << m.returned << "}", any = true;
        // When no member returns a typed object, one zero row keeps the array from being empty,
        // and the type's record counts it as 1 row.
        if (!any) c << "{0, 0, 0}";
        c << "};\n";
    }
    c << "\nconst ProxyTypeRecord kTypes[] = {\n";
    // Nameless types get a record as well, since the written FindProxyType picks kTypes[objectType
    // - 1]. The static_assert checks the number of records, not their order.
    for (const TypeSpec& t : types) {
        const DWORD index = t.objectType - 1;
        // Printed as 1 for these three names and 0 for the rest, even for others that have Item,
        // such as Shapes.
        const bool collection = t.name == "Documents" || t.name == "Masters" || t.name == "Pages";
        if (t.name.empty()) {
            c << "    {" << index << ", 0, &kNotAClass, kNoReturnedTypes, 1, u\"\"},\n";
            continue;
        }
        size_t count = 0;
        // The same test as for the rows of the Returned array, so that count and array agree.
        for (const MemberSpec& m : t.members) count += m.result == VT_DISPATCH && m.returned;
        c << "    {" << index << ", " << collection << ", &k" << t.name << ", k" << t.name << "Returned, "
          << (count ? count : 1) << ", " << WideName(t.name) << "},\n";
    }
    c << "};\nstatic_assert(sizeof(kTypes) / sizeof(kTypes[0]) == kProxyTypeCount);\n";

    std::set<std::string> done;
    for (const TypeSpec& t : types) {
        const std::string iface = InterfaceName(t);
        if (!done.insert(iface).second) continue;
        const std::string cls = (t.name.empty() ? std::string("NotAClass") : t.name) + "Slots";
        c << "\nclass " << cls << " final : public TypedSlots<" << iface << "> {\npublic:\n    using TypedSlots::TypedSlots;\n";
        if (t.name.empty()) c << "    STDMETHODIMP NotAClass() override { return Forward(3, nullptr, nullptr); }\n";
        for (size_t k = 0; k < t.members.size(); ++k) {
            const MemberSpec& m = t.members[k];
            c << "    STDMETHODIMP " << SlotName(m) << Signature(m, types) << " override {\n";
            if (!m.params.empty()) {
                c << "        const ProxyArg args[] = {";
                for (size_t i = 0; i < m.params.size(); ++i)
                    c << (i ? ", " : "") << ArgOfParam(m.params[i].vt) << "(" << ParamName(m.params[i].name) << ")";
                c << "};\n";
            }
            // k is the position that also set the declaration order in the header. Slots 0 to 2
            // belong to IUnknown, so the first member is 3.
            c << "        return Forward(" << k + 3 << ", " << (m.params.empty() ? "nullptr" : "args") << ", "
              << (m.result == VT_EMPTY ? "nullptr" : "result") << ");\n    }\n";
        }
        c << "};\n";
    }
    // The written MakeTypedPart gives nullptr for a part without a type or with too many slots:
    // 103 members need 106. typeCode counts from 0, so 1 is added to match the cases, which use
    // object types.
    c << "\n}  // namespace\n\n"
         "const ProxyTypeRecord* FindProxyType(DWORD objectType) {\n"
         "    return objectType >= 1 && objectType <= kProxyTypeCount ? &kTypes[objectType - 1] : nullptr;\n}\n\n"
         "TypedProxyInterface* MakeTypedPart(const TypedPart& fields) {\n"
         "    if (!fields.type || fields.type->members->cMembers + 3 > kMaxTypedSlots) return nullptr;\n"
         "    switch (fields.type->typeCode + 1) {\n";
    for (const TypeSpec& t : types)
        if (!t.name.empty())
            c << "        case " << t.objectType << ": return new (std::nothrow) " << t.name << "Slots(fields);\n";
    // Nameless types have no case and reach the default, which gives them the shared class.
    c << "        default: return new (std::nothrow) NotAClassSlots(fields);\n    }\n}\n";
    return c.str();
}

// Binary mode leaves line ends alone, so the files are compared byte for byte. A file that cannot
// be opened reads as empty and so counts as different.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The two written files against the checked-in ones.
TEST(TypedInterfaces, CheckedInFilesAreWrittenFromTheMemberTables) {
    std::vector<std::string> unresolved;
    const std::vector<TypeSpec> types = ProxyTypeSpecs(&unresolved);
    // EXPECT lets the test go on, so new files are still written while a member is unresolved.
    EXPECT_TRUE(unresolved.empty()) << "members without slot or returned type: " << ::testing::PrintToString(unresolved);
    const std::string source = std::string(PLEXA_TEST_DATA) + "/../../proxy/";
    const std::pair<const char*, std::string> files[] = {{"typed_interfaces.h", WriteHeader(types)},
                                                         {"typed_slots.cpp", WriteSlots(types)}};
    for (const auto& [name, text] : files) {
        if (ReadFile(source + name) == text) continue;
        const std::string written = std::string(PLEXA_BUILD_DIR) + "/" + name;
        // The stream is a temporary that closes at the end of the statement, before the message
        // names the file. The loop then goes on to the other file.
        std::ofstream(written, std::ios::binary) << text;
        ADD_FAILURE() << name << " differs from the member tables: copy " << written << " to automation/proxy/";
    }
}

// Works on the table as compiled, so it notices a changed slot order even when typed_slots.cpp was
// not copied. Only the types in kSlotOrder are looked at.
TEST(TypedInterfaces, SlotOrderOfEveryType) {
    for (const SlotOrder& g : kSlotOrder) {
        const ProxyTypeRecord* type = FindProxyType(g.objectType);
        // ASSERT and not EXPECT, because type is dereferenced next.
        ASSERT_NE(type, nullptr);
        std::string names;
        for (UINT k = 0; k < type->members->cMembers; ++k) {
            const METHODDATA& m = type->members->pmethdata[k];
            if (k) names += ", ";
            for (const OLECHAR* p = m.szName; *p; ++p) names += static_cast<char>(*p);
            if (m.wFlags == DISPATCH_PROPERTYPUT) names += " put";
        }
        EXPECT_EQ(names, g.names) << "ObjectType " << g.objectType;
    }
}

}  // namespace
