// Written by automation/proxy/tests/typed_interfaces_test.cpp from the
// server's member tables: edit the tables, not this file.
//
// The proxies' object-type table: each type's member descriptions, the
// types of the objects its members return, and the typed part whose slots
// hand their arguments to the part's forwarder.
#include "automation/proxy/typed_interfaces.h"

#include <new>

namespace {

// Description shared by the type numbers that have no class of their own. It holds one member
// rather than none because C++ has no zero-length arrays. DISPID_UNKNOWN and VT_EMPTY say that
// there is no ID to invoke and no result to expect, and the null parameter array goes with an
// argument count of 0. The slot that belongs to it is NotAClassSlots::NotAClass.
const METHODDATA kNotAClassMembers[] = {{u"NotAClass", nullptr, DISPID_UNKNOWN, 0, CC_STDCALL, 0, DISPATCH_METHOD, VT_EMPTY}};
// The second field is the number of entries in the member array. INTERFACEDATA has no other record
// of where the array ends, so a count that is too high lets a reader run past it and one that is
// too low hides members. MakeTypedPart also relies on it: 1 member plus the 3 IUnknown methods
// makes 4 slots to hold against kMaxTypedSlots.
const INTERFACEDATA kNotAClass = {kNotAClassMembers, 1};
// Returned-type table for types whose members return no typed object. A normal entry pairs a
// member's method index with the object type of its result. Object type 0 is one that
// FindProxyType answers with a null pointer. The entry is still counted as 1 in kTypes, so code
// that walks the table will meet it.
const ReturnedTypeEntry kNoReturnedTypes[] = {{0, 0, 0}};

// Application
const PARAMDATA kApplicationParams7[] = {{u"Delay", 0x3}};
// The number in an array's name is the position of its member in the type's member table: this one
// belongs to entry 12 of kApplicationMembers, the ScreenUpdating write. Numbers are skipped where
// a member has no parameters. The second field is a VARTYPE: 0x2 is VT_I2, 0x3 VT_I4, 0x5 VT_R8,
// 0x8 VT_BSTR, 0x9 VT_DISPATCH and 0xc VT_VARIANT. The slot method must wrap the argument with the
// Arg helper for that type.
const PARAMDATA kApplicationParams12[] = {{u"OnOrOff", 0x2}};
const PARAMDATA kApplicationParams25[] = {{u"fWhichToolbars", 0x2}};
// Object arguments are described as VT_DISPATCH, while the slot methods declare them as IUnknown*
// and wrap them with ArgObject. A caller can therefore pass any COM interface pointer without a
// cast, although the description still asks for an object that supports IDispatch.
const PARAMDATA kApplicationParams27[] = {{u"MenusObject", 0x9}};
const PARAMDATA kApplicationParams29[] = {{u"FileName", 0x8}};
const PARAMDATA kApplicationParams32[] = {{u"ToolbarsObject", 0x9}};
const PARAMDATA kApplicationParams34[] = {{u"FileName", 0x8}};
// The path properties come as read and write pairs, so their arrays carry every second number: the
// AddonPaths read is entry 36 and its write entry 37, then DrawingPaths is 38 and 39. The contents
// are the same each time, but separate arrays keep the number in the name tied to one member.
const PARAMDATA kApplicationParams37[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams39[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams41[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams43[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams45[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams47[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams49[] = {{u"PathsString", 0x8}};
const PARAMDATA kApplicationParams51[] = {{u"UserName", 0x8}};
const PARAMDATA kApplicationParams53[] = {{u"OnOrOff", 0x2}};
const PARAMDATA kApplicationParams55[] = {{u"FileName", 0x8}};
const PARAMDATA kApplicationParams56[] = {{u"CommandID", 0x2}};
// This and kApplicationParams7 are the VT_I4 arguments of the type, so EventInfo wraps its number
// with ArgI4. Using ArgI2 would cut it to 16 bits: 40000 would arrive as -25536.
const PARAMDATA kApplicationParams58[] = {{u"EventSeqNum", 0x3}};
const PARAMDATA kApplicationParams63[] = {{u"OnOrOff", 0x2}};
const PARAMDATA kApplicationParams65[] = {{u"Response", 0x2}};
const PARAMDATA kApplicationParams67[] = {{u"OnOrOff", 0x2}};
// Columns in METHODDATA's order: name, parameter array, dispatch ID, method index, calling
// convention, argument count, invoke flags, return VARTYPE. Flags of 3 are DISPATCH_METHOD |
// DISPATCH_PROPERTYGET, so the member answers to a call or a read; 4 is DISPATCH_PROPERTYPUT. A
// property's read and write share name and ID but need an entry each: OnDataChangeDelay has ID 6
// twice, with method indexes 24 and 25. Position matters too, because position plus three is the
// slot number that ApplicationSlots passes to Forward.
const METHODDATA kApplicationMembers[] = {
    {u"ActiveDocument", nullptr, 0, 8, CC_STDCALL, 0, 3, 0x9},
    {u"ActivePage", nullptr, 1, 9, CC_STDCALL, 0, 3, 0x9},
    {u"ActiveWindow", nullptr, 2, 10, CC_STDCALL, 0, 3, 0x9},
    {u"Application", nullptr, 3, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Documents", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 5, 14, CC_STDCALL, 0, 3, 0x2},
    {u"OnDataChangeDelay", nullptr, 6, 24, CC_STDCALL, 0, 3, 0x3},
    {u"OnDataChangeDelay", kApplicationParams7, 6, 25, CC_STDCALL, 1, 4, 0x0},
    {u"ProcessID", nullptr, 7, 20, CC_STDCALL, 0, 3, 0x3},
    {u"Quit", nullptr, 9, 17, CC_STDCALL, 0, 3, 0x0},
    {u"Redo", nullptr, 10, 15, CC_STDCALL, 0, 3, 0x0},
    {u"ScreenUpdating", nullptr, 11, 22, CC_STDCALL, 0, 3, 0xb},
    {u"ScreenUpdating", kApplicationParams12, 11, 23, CC_STDCALL, 1, 4, 0x0},
    {u"Stat", nullptr, 12, 13, CC_STDCALL, 0, 3, 0x2},
    {u"Undo", nullptr, 13, 16, CC_STDCALL, 0, 3, 0x0},
    {u"Version", nullptr, 14, 19, CC_STDCALL, 0, 3, 0x8},
    {u"WindowHandle", nullptr, 15, 18, CC_STDCALL, 0, 3, 0x2},
    {u"Windows", nullptr, 16, 12, CC_STDCALL, 0, 3, 0x9},
    {u"Language", nullptr, 8, 21, CC_STDCALL, 0, 3, 0x3},
    {u"IsPlexa16", nullptr, 17, 26, CC_STDCALL, 0, 3, 0xb},
    {u"IsPlexa32", nullptr, 18, 27, CC_STDCALL, 0, 3, 0xb},
    {u"WindowHandle32", nullptr, 19, 28, CC_STDCALL, 0, 3, 0x3},
    {u"InstanceHandle", nullptr, 20, 29, CC_STDCALL, 0, 3, 0x2},
    {u"InstanceHandle32", nullptr, 21, 30, CC_STDCALL, 0, 3, 0x3},
    {u"BuiltInMenus", nullptr, 22, 31, CC_STDCALL, 0, 3, 0x9},
    {u"BuiltInToolbars", kApplicationParams25, 23, 32, CC_STDCALL, 1, 3, 0x9},
    {u"CustomMenus", nullptr, 24, 33, CC_STDCALL, 0, 3, 0x9},
    {u"SetCustomMenus", kApplicationParams27, 25, 34, CC_STDCALL, 1, 3, 0x0},
    {u"CustomMenusFile", nullptr, 26, 35, CC_STDCALL, 0, 3, 0x8},
    {u"CustomMenusFile", kApplicationParams29, 26, 36, CC_STDCALL, 1, 4, 0x0},
    {u"ClearCustomMenus", nullptr, 27, 37, CC_STDCALL, 0, 3, 0x0},
    {u"CustomToolbars", nullptr, 28, 38, CC_STDCALL, 0, 3, 0x9},
    {u"SetCustomToolbars", kApplicationParams32, 29, 39, CC_STDCALL, 1, 3, 0x0},
    {u"CustomToolbarsFile", nullptr, 30, 40, CC_STDCALL, 0, 3, 0x8},
    {u"CustomToolbarsFile", kApplicationParams34, 30, 41, CC_STDCALL, 1, 4, 0x0},
    {u"ClearCustomToolbars", nullptr, 31, 42, CC_STDCALL, 0, 3, 0x0},
    {u"AddonPaths", nullptr, 32, 43, CC_STDCALL, 0, 3, 0x8},
    {u"AddonPaths", kApplicationParams37, 32, 44, CC_STDCALL, 1, 4, 0x0},
    {u"DrawingPaths", nullptr, 33, 45, CC_STDCALL, 0, 3, 0x8},
    {u"DrawingPaths", kApplicationParams39, 33, 46, CC_STDCALL, 1, 4, 0x0},
    {u"FilterPaths", nullptr, 34, 47, CC_STDCALL, 0, 3, 0x8},
    {u"FilterPaths", kApplicationParams41, 34, 48, CC_STDCALL, 1, 4, 0x0},
    {u"HelpPaths", nullptr, 35, 49, CC_STDCALL, 0, 3, 0x8},
    {u"HelpPaths", kApplicationParams43, 35, 50, CC_STDCALL, 1, 4, 0x0},
    {u"StartupPaths", nullptr, 36, 51, CC_STDCALL, 0, 3, 0x8},
    {u"StartupPaths", kApplicationParams45, 36, 52, CC_STDCALL, 1, 4, 0x0},
    {u"StencilPaths", nullptr, 37, 53, CC_STDCALL, 0, 3, 0x8},
    {u"StencilPaths", kApplicationParams47, 37, 54, CC_STDCALL, 1, 4, 0x0},
    {u"TemplatePaths", nullptr, 38, 55, CC_STDCALL, 0, 3, 0x8},
    {u"TemplatePaths", kApplicationParams49, 38, 56, CC_STDCALL, 1, 4, 0x0},
    {u"UserName", nullptr, 39, 57, CC_STDCALL, 0, 3, 0x8},
    {u"UserName", kApplicationParams51, 39, 58, CC_STDCALL, 1, 4, 0x0},
    {u"PromptForSummary", nullptr, 40, 59, CC_STDCALL, 0, 3, 0xb},
    {u"PromptForSummary", kApplicationParams53, 40, 60, CC_STDCALL, 1, 4, 0x0},
    {u"Addons", nullptr, 41, 61, CC_STDCALL, 0, 3, 0x9},
    {u"SaveWorkspaceAs", kApplicationParams55, 42, 62, CC_STDCALL, 1, 3, 0x0},
    {u"DoCmd", kApplicationParams56, 43, 63, CC_STDCALL, 1, 3, 0x0},
    {u"ProfileName", nullptr, 44, 64, CC_STDCALL, 0, 3, 0x8},
    {u"EventInfo", kApplicationParams58, 45, 65, CC_STDCALL, 1, 3, 0x8},
    {u"EventList", nullptr, 46, 66, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 47, 67, CC_STDCALL, 0, 3, 0xb},
    {u"Active", nullptr, 48, 68, CC_STDCALL, 0, 3, 0xb},
    {u"DeferRecalc", nullptr, 49, 69, CC_STDCALL, 0, 3, 0xb},
    {u"DeferRecalc", kApplicationParams63, 49, 70, CC_STDCALL, 1, 4, 0x0},
    {u"AlertResponse", nullptr, 50, 71, CC_STDCALL, 0, 3, 0x2},
    {u"AlertResponse", kApplicationParams65, 50, 72, CC_STDCALL, 1, 4, 0x0},
    {u"ShowProgress", nullptr, 51, 73, CC_STDCALL, 0, 3, 0xb},
    {u"ShowProgress", kApplicationParams67, 51, 74, CC_STDCALL, 1, 4, 0x0},
};
// The 68 entries fill slots 3 to 70. Their method indexes run from 7 to 74 without a gap, but in
// another order than the entries, so position, dispatch ID and method index must be kept apart:
// ActiveDocument is entry 0, has ID 0 and method index 8, and sits in slot 3.
const INTERFACEDATA kApplication = {kApplicationMembers, 68};
// The first field is the method index, the fourth column of the member table, and the third is an
// object type counted from 1. {8, 0, 10} says that ActiveDocument returns type 10, which
// FindProxyType finds at kTypes[9], Document. BuiltInMenus, BuiltInToolbars, CustomMenus and
// CustomToolbars return VT_DISPATCH as well but have no entry, and their slots give out a plain
// IDispatch.
const ReturnedTypeEntry kApplicationReturned[] = {{8, 0, 10}, {9, 0, 14}, {10, 0, 21}, {7, 0, 3}, {11, 0, 11}, {12, 0, 22}, {61, 0, 32}, {66, 0, 34}};

// Cell
const PARAMDATA kCellParams4[] = {{u"Formula", 0x8}};
const PARAMDATA kCellParams5[] = {{u"Formula", 0x8}};
const PARAMDATA kCellParams6[] = {{u"CellObject", 0x9}};
// The order here is the order in which GlueToPos must fill its argument array: the object first,
// then the horizontal and the vertical fraction. Both fractions are VT_R8, so a swap of the two
// would pass every type check.
const PARAMDATA kCellParams7[] = {{u"SheetObject", 0x9}, {u"xPercent", 0x5}, {u"yPercent", 0x5}};
const PARAMDATA kCellParams8[] = {{u"UnitsNameOrCode", 0xc}};
// A write that also takes an argument puts the new value last. Reading Result needs the units
// alone, while writing it needs the units and then the value, which is why the two entries with ID
// 8 have argument counts of 1 and 2.
const PARAMDATA kCellParams9[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x5}};
const PARAMDATA kCellParams10[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x5}};
const PARAMDATA kCellParams12[] = {{u"Value", 0x5}};
const PARAMDATA kCellParams13[] = {{u"Value", 0x5}};
const PARAMDATA kCellParams18[] = {{u"RowName", 0x8}};
const PARAMDATA kCellParams27[] = {{u"UnitsNameOrCode", 0xc}, {u"fRound", 0x2}};
// The second parameter of ResultInt depends on the direction. The read has a VT_I2 rounding flag
// there (kCellParams27) and the write a VT_I4 value. Both entries have ID 24 and two arguments, so
// neither ID nor count tells them apart; the invoke flags, 3 against 4, do.
const PARAMDATA kCellParams28[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x3}};
const PARAMDATA kCellParams29[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x3}};
const PARAMDATA kCellParams30[] = {{u"UnitsNameOrCode", 0xc}};
// A read and its write are not always neighbours: RowName's write is entry 18 and its read entry
// 32, so code that looks for the other half must match on ID and flags, not on the next position.
// The members ending in Force are writes with IDs of their own (5, 9, 10 and 25) and have no read.
// ID 0, DISPID_VALUE, belongs to ResultIU, which makes it the default member.
const METHODDATA kCellMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Error", nullptr, 3, 15, CC_STDCALL, 0, 3, 0x2},
    {u"Formula", nullptr, 4, 10, CC_STDCALL, 0, 3, 0x8},
    {u"Formula", kCellParams4, 4, 11, CC_STDCALL, 1, 4, 0x0},
    {u"FormulaForce", kCellParams5, 5, 12, CC_STDCALL, 1, 4, 0x0},
    {u"GlueTo", kCellParams6, 6, 13, CC_STDCALL, 1, 3, 0x0},
    {u"GlueToPos", kCellParams7, 7, 14, CC_STDCALL, 3, 3, 0x0},
    {u"Result", kCellParams8, 8, 16, CC_STDCALL, 1, 3, 0x5},
    {u"Result", kCellParams9, 8, 17, CC_STDCALL, 2, 4, 0x0},
    {u"ResultForce", kCellParams10, 9, 18, CC_STDCALL, 2, 4, 0x0},
    {u"ResultIU", nullptr, 0, 19, CC_STDCALL, 0, 3, 0x5},
    {u"ResultIU", kCellParams12, 0, 20, CC_STDCALL, 1, 4, 0x0},
    {u"ResultIUForce", kCellParams13, 10, 21, CC_STDCALL, 1, 4, 0x0},
    {u"Stat", nullptr, 11, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Units", nullptr, 12, 22, CC_STDCALL, 0, 3, 0x2},
    {u"Name", nullptr, 13, 23, CC_STDCALL, 0, 3, 0x8},
    {u"LocalName", nullptr, 14, 24, CC_STDCALL, 0, 3, 0x8},
    {u"RowName", kCellParams18, 15, 25, CC_STDCALL, 1, 4, 0x0},
    {u"Document", nullptr, 16, 26, CC_STDCALL, 0, 3, 0x9},
    {u"Shape", nullptr, 17, 27, CC_STDCALL, 0, 3, 0x9},
    {u"Style", nullptr, 18, 28, CC_STDCALL, 0, 3, 0x9},
    {u"Section", nullptr, 19, 29, CC_STDCALL, 0, 3, 0x2},
    {u"Row", nullptr, 20, 30, CC_STDCALL, 0, 3, 0x2},
    {u"Column", nullptr, 21, 31, CC_STDCALL, 0, 3, 0x2},
    {u"IsConstant", nullptr, 22, 32, CC_STDCALL, 0, 3, 0xb},
    {u"IsInherited", nullptr, 23, 33, CC_STDCALL, 0, 3, 0xb},
    {u"ResultInt", kCellParams27, 24, 34, CC_STDCALL, 2, 3, 0x3},
    {u"ResultInt", kCellParams28, 24, 35, CC_STDCALL, 2, 4, 0x0},
    {u"ResultIntForce", kCellParams29, 25, 36, CC_STDCALL, 2, 4, 0x0},
    {u"ResultStr", kCellParams30, 26, 37, CC_STDCALL, 1, 3, 0x8},
    {u"Trigger", nullptr, 27, 38, CC_STDCALL, 0, 3, 0x0},
    {u"RowName", nullptr, 15, 39, CC_STDCALL, 0, 3, 0x8},
    {u"EventList", nullptr, 28, 40, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 29, 41, CC_STDCALL, 0, 3, 0xb},
};
// The 35 entries fill slots 3 to 37. A member inserted in the middle would move each later one by
// a position, and with it the number in its parameter array's name and its slot number in
// CellSlots, so these have to change together.
const INTERFACEDATA kCell = {kCellMembers, 35};
// {40, 0, 34} is EventList, whose result is the type named Events: type 34 is kTypes[33]. The
// member's name and the name of the type it returns need not agree, and it is the number that
// decides.
const ReturnedTypeEntry kCellReturned[] = {{7, 0, 3}, {26, 0, 10}, {27, 0, 17}, {28, 0, 19}, {40, 0, 34}};

// Chars
const PARAMDATA kCharsParams0[] = {{u"Formula", 0x8}, {u"Format", 0x2}};
// AddField takes three VT_I2 values in a row, so the compiler cannot notice if two of them change
// places. The parameter names are what fixes the order: category, code, format.
const PARAMDATA kCharsParams1[] = {{u"Category", 0x2}, {u"Code", 0x2}, {u"Format", 0x2}};
const PARAMDATA kCharsParams4[] = {{u"IPIndex", 0x3}};
// The cell index comes before the value, following the rule that a write's new value is last. Both
// are VT_I2, so the order is a convention that the types do not enforce. kCharsParams18 has the
// same layout for ParaProps.
const PARAMDATA kCharsParams6[] = {{u"CellIndex", 0x2}, {u"Value", 0x2}};
const PARAMDATA kCharsParams7[] = {{u"BiasLorR", 0x2}};
const PARAMDATA kCharsParams12[] = {{u"IPIndex", 0x3}};
const PARAMDATA kCharsParams18[] = {{u"CellIndex", 0x2}, {u"Value", 0x2}};
const PARAMDATA kCharsParams19[] = {{u"BiasLorR", 0x2}};
const PARAMDATA kCharsParams21[] = {{u"BiasLorR", 0x2}};
const PARAMDATA kCharsParams22[] = {{u"RunType", 0x2}};
const PARAMDATA kCharsParams23[] = {{u"RunType", 0x2}};
// Text can be written with a VARIANT but is read back as VT_BSTR. The write therefore needs
// ArgValue in its slot and the read a BSTR*, unlike the string properties whose two halves use the
// same type.
const PARAMDATA kCharsParams27[] = {{u"StrCharsOrSheet", 0xc}};
// CharProps and ParaProps are writes without a read; what can be read is CharPropsRow and
// ParaPropsRow, under other IDs. For CharProps (21, 21) and ParaProps (22, 22) the dispatch ID and
// the method index happen to be equal. Elsewhere in this table they differ, so one must not be
// used in place of the other.
const METHODDATA kCharsMembers[] = {
    {u"AddCustomField", kCharsParams0, 1, 30, CC_STDCALL, 2, 3, 0x0},
    {u"AddField", kCharsParams1, 2, 29, CC_STDCALL, 3, 3, 0x0},
    {u"Application", nullptr, 3, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Begin", nullptr, 4, 13, CC_STDCALL, 0, 3, 0x3},
    {u"Begin", kCharsParams4, 4, 14, CC_STDCALL, 1, 4, 0x0},
    {u"CharCount", nullptr, 5, 17, CC_STDCALL, 0, 3, 0x3},
    {u"CharProps", kCharsParams6, 21, 21, CC_STDCALL, 2, 4, 0x0},
    {u"CharPropsRow", kCharsParams7, 16, 18, CC_STDCALL, 1, 3, 0x2},
    {u"Copy", nullptr, 6, 26, CC_STDCALL, 0, 3, 0x0},
    {u"Cut", nullptr, 7, 27, CC_STDCALL, 0, 3, 0x0},
    {u"ObjectType", nullptr, 8, 10, CC_STDCALL, 0, 3, 0x2},
    {u"End", nullptr, 9, 15, CC_STDCALL, 0, 3, 0x3},
    {u"End", kCharsParams12, 9, 16, CC_STDCALL, 1, 4, 0x0},
    {u"FieldCategory", nullptr, 10, 31, CC_STDCALL, 0, 3, 0x2},
    {u"FieldCode", nullptr, 11, 32, CC_STDCALL, 0, 3, 0x2},
    {u"FieldFormat", nullptr, 12, 33, CC_STDCALL, 0, 3, 0x2},
    {u"FieldFormula", nullptr, 13, 34, CC_STDCALL, 0, 3, 0x8},
    {u"IsField", nullptr, 14, 23, CC_STDCALL, 0, 3, 0x2},
    {u"ParaProps", kCharsParams18, 22, 22, CC_STDCALL, 2, 4, 0x0},
    {u"ParaPropsRow", kCharsParams19, 17, 19, CC_STDCALL, 1, 3, 0x2},
    {u"Paste", nullptr, 15, 28, CC_STDCALL, 0, 3, 0x0},
    {u"TabPropsRow", kCharsParams21, 18, 20, CC_STDCALL, 1, 3, 0x2},
    {u"RunBegin", kCharsParams22, 19, 24, CC_STDCALL, 1, 3, 0x3},
    {u"RunEnd", kCharsParams23, 20, 25, CC_STDCALL, 1, 3, 0x3},
    {u"Shape", nullptr, 23, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 24, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Text", nullptr, 0, 11, CC_STDCALL, 0, 3, 0x8},
    {u"Text", kCharsParams27, 0, 12, CC_STDCALL, 1, 4, 0x0},
    {u"Document", nullptr, 25, 35, CC_STDCALL, 0, 3, 0x9},
    {u"EventList", nullptr, 26, 36, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 27, 37, CC_STDCALL, 0, 3, 0xb},
};
// The 31 entries fill slots 3 to 33, and the method indexes run from 7 to 37.
const INTERFACEDATA kChars = {kCharsMembers, 31};
// The first fields are method indexes, which here lie far from the positions: Document is entry 28
// and sits in slot 31, but its index is 35, so its entry is {35, 0, 10}.
const ReturnedTypeEntry kCharsReturned[] = {{7, 0, 3}, {8, 0, 17}, {35, 0, 10}, {36, 0, 34}};

// Connect
const METHODDATA kConnectMembers[] = {
    {u"Application", nullptr, 6, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 7, 8, CC_STDCALL, 0, 3, 0x2},
    {u"FromSheet", nullptr, 0, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ToSheet", nullptr, 1, 11, CC_STDCALL, 0, 3, 0x9},
    {u"FromCell", nullptr, 2, 12, CC_STDCALL, 0, 3, 0x9},
    {u"ToCell", nullptr, 3, 13, CC_STDCALL, 0, 3, 0x9},
    {u"FromPart", nullptr, 4, 14, CC_STDCALL, 0, 3, 0x2},
    {u"ToPart", nullptr, 5, 15, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 8, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Index", nullptr, 9, 16, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 10, 17, CC_STDCALL, 0, 3, 0x9},
};
// The member table has no parameter arrays at all, since its 11 members are plain reads. ID 0 is
// FromSheet, which makes that the default member, and Application has ID 6 here though many other
// tables give it a low one.
const INTERFACEDATA kConnect = {kConnectMembers, 11};
// FromSheet and ToSheet (indexes 10 and 11) both return type 17, Shape, and FromCell and ToCell
// (12 and 13) return type 4, Cell. FromPart and ToPart have no entry because they return VT_I2
// numbers, not objects.
const ReturnedTypeEntry kConnectReturned[] = {{7, 0, 3}, {10, 0, 17}, {11, 0, 17}, {12, 0, 4}, {13, 0, 4}, {17, 0, 10}};

// Connects
const PARAMDATA kConnectsParams1[] = {{u"Index", 0x2}};
// Item has ID 0, DISPID_VALUE, so automation clients that use default members can index the
// collection directly. Its parameter is VT_I2, so an element is chosen by number; collections such
// as Documents or Styles describe theirs as VT_VARIANT instead.
const METHODDATA kConnectsMembers[] = {
    {u"Application", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x9},
    {u"Item", kConnectsParams1, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"FromSheet", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x2},
};
const INTERFACEDATA kConnects = {kConnectsMembers, 7};
// The order of the entries follows the member table, which starts with Application (index 11), and
// not the method index. A lookup has to compare the first field of each entry rather than count on
// sorted input.
const ReturnedTypeEntry kConnectsReturned[] = {{11, 0, 3}, {7, 0, 8}, {9, 0, 17}, {12, 0, 10}};

// Document
const PARAMDATA kDocumentParams10[] = {{u"ObjectToDrop", 0x9}, {u"xPos", 0x2}, {u"yPos", 0x2}};
const PARAMDATA kDocumentParams13[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kDocumentParams16[] = {{u"FileName", 0x8}};
// Version is VT_I4 in both directions, unlike the VT_I2 flags and counts around it, so its slots
// use LONG and ArgI4.
const PARAMDATA kDocumentParams18[] = {{u"Version", 0x3}};
const PARAMDATA kDocumentParams20[] = {{u"Title", 0x8}};
const PARAMDATA kDocumentParams22[] = {{u"Subject", 0x8}};
const PARAMDATA kDocumentParams24[] = {{u"Creator", 0x8}};
const PARAMDATA kDocumentParams26[] = {{u"Keywords", 0x8}};
const PARAMDATA kDocumentParams28[] = {{u"Description", 0x8}};
const PARAMDATA kDocumentParams32[] = {{u"MenusObject", 0x9}};
const PARAMDATA kDocumentParams34[] = {{u"FileName", 0x8}};
const PARAMDATA kDocumentParams37[] = {{u"ToolbarsObject", 0x9}};
const PARAMDATA kDocumentParams39[] = {{u"FileName", 0x8}};
// The file name comes first and the flags second. kDocumentParams16 for SaveAs has the name alone,
// so the two calls are separate members with separate IDs, 13 and 36, and not one member with an
// optional argument.
const PARAMDATA kDocumentParams45[] = {{u"FileName", 0x8}, {u"SaveFlags", 0x2}};
const PARAMDATA kDocumentParams47[] = {{u"OnOrOff", 0x2}};
const PARAMDATA kDocumentParams48[] = {{u"ID", 0x2}, {u"FileName", 0x8}};
// Two VT_I2 numbers stand before the file name, so SetIcon's argument array starts with two ArgI2
// values. GetIcon (kDocumentParams48) has one number before the name.
const PARAMDATA kDocumentParams49[] = {{u"ID", 0x2}, {u"Index", 0x2}, {u"FileName", 0x8}};
const PARAMDATA kDocumentParams50[] = {{u"UnitsNameOrCode", 0xc}};
// The margin properties follow the pattern of Cell's Result: units alone for a read, units and
// then a VT_R8 value for a write. Arrays 50 to 57 repeat it for the left, right, top and bottom
// margins, in that order.
const PARAMDATA kDocumentParams51[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x5}};
const PARAMDATA kDocumentParams52[] = {{u"UnitsNameOrCode", 0xc}};
const PARAMDATA kDocumentParams53[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x5}};
const PARAMDATA kDocumentParams54[] = {{u"UnitsNameOrCode", 0xc}};
const PARAMDATA kDocumentParams55[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x5}};
const PARAMDATA kDocumentParams56[] = {{u"UnitsNameOrCode", 0xc}};
const PARAMDATA kDocumentParams57[] = {{u"UnitsNameOrCode", 0xc}, {u"Value", 0x5}};
const PARAMDATA kDocumentParams59[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kDocumentParams61[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kDocumentParams63[] = {{u"TrueOrFalse", 0x2}};
// The scale is VT_R8 and may have a fraction, while the page counts below it are VT_I2 and take
// whole numbers.
const PARAMDATA kDocumentParams65[] = {{u"Scale", 0x5}};
const PARAMDATA kDocumentParams67[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kDocumentParams69[] = {{u"PageCount", 0x2}};
const PARAMDATA kDocumentParams71[] = {{u"PageCount", 0x2}};
const PARAMDATA kDocumentParams73[] = {{u"StyleName", 0x8}};
const PARAMDATA kDocumentParams75[] = {{u"StyleName", 0x8}};
const PARAMDATA kDocumentParams77[] = {{u"StyleName", 0x8}};
const PARAMDATA kDocumentParams79[] = {{u"StyleName", 0x8}};
// Save and SaveAs return a VT_I2 result, while SaveAsEx returns nothing (0x0), so a caller of
// SaveAsEx has the HRESULT alone to go by. The members with flag 4 repeat the ID of the read just
// above them: Saved is entries 12 and 13, both with ID 10.
const METHODDATA kDocumentMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"InPlace", nullptr, 5, 21, CC_STDCALL, 0, 3, 0x2},
    {u"Masters", nullptr, 6, 11, CC_STDCALL, 0, 3, 0x9},
    {u"Pages", nullptr, 7, 15, CC_STDCALL, 0, 3, 0x9},
    {u"Styles", nullptr, 8, 16, CC_STDCALL, 0, 3, 0x9},
    {u"Name", nullptr, 0, 12, CC_STDCALL, 0, 3, 0x8},
    {u"Path", nullptr, 20, 13, CC_STDCALL, 0, 3, 0x8},
    {u"FullName", nullptr, 21, 14, CC_STDCALL, 0, 3, 0x8},
    {u"Drop", kDocumentParams10, 9, 17, CC_STDCALL, 3, 3, 0x9},
    {u"Index", nullptr, 4, 10, CC_STDCALL, 0, 3, 0x2},
    {u"Saved", nullptr, 10, 18, CC_STDCALL, 0, 3, 0x2},
    {u"Saved", kDocumentParams13, 10, 19, CC_STDCALL, 1, 4, 0x0},
    {u"ReadOnly", nullptr, 11, 20, CC_STDCALL, 0, 3, 0x2},
    {u"Save", nullptr, 12, 22, CC_STDCALL, 0, 3, 0x2},
    {u"SaveAs", kDocumentParams16, 13, 23, CC_STDCALL, 1, 3, 0x2},
    {u"Version", nullptr, 14, 24, CC_STDCALL, 0, 3, 0x3},
    {u"Version", kDocumentParams18, 14, 25, CC_STDCALL, 1, 4, 0x0},
    {u"Title", nullptr, 15, 26, CC_STDCALL, 0, 3, 0x8},
    {u"Title", kDocumentParams20, 15, 27, CC_STDCALL, 1, 4, 0x0},
    {u"Subject", nullptr, 16, 28, CC_STDCALL, 0, 3, 0x8},
    {u"Subject", kDocumentParams22, 16, 29, CC_STDCALL, 1, 4, 0x0},
    {u"Creator", nullptr, 17, 30, CC_STDCALL, 0, 3, 0x8},
    {u"Creator", kDocumentParams24, 17, 31, CC_STDCALL, 1, 4, 0x0},
    {u"Keywords", nullptr, 18, 32, CC_STDCALL, 0, 3, 0x8},
    {u"Keywords", kDocumentParams26, 18, 33, CC_STDCALL, 1, 4, 0x0},
    {u"Description", nullptr, 19, 34, CC_STDCALL, 0, 3, 0x8},
    {u"Description", kDocumentParams28, 19, 35, CC_STDCALL, 1, 4, 0x0},
    {u"Print", nullptr, 22, 36, CC_STDCALL, 0, 3, 0x0},
    {u"Close", nullptr, 23, 37, CC_STDCALL, 0, 3, 0x0},
    {u"CustomMenus", nullptr, 24, 38, CC_STDCALL, 0, 3, 0x9},
    {u"SetCustomMenus", kDocumentParams32, 25, 39, CC_STDCALL, 1, 3, 0x0},
    {u"CustomMenusFile", nullptr, 26, 40, CC_STDCALL, 0, 3, 0x8},
    {u"CustomMenusFile", kDocumentParams34, 26, 41, CC_STDCALL, 1, 4, 0x0},
    {u"ClearCustomMenus", nullptr, 27, 42, CC_STDCALL, 0, 3, 0x0},
    {u"CustomToolbars", nullptr, 28, 43, CC_STDCALL, 0, 3, 0x9},
    {u"SetCustomToolbars", kDocumentParams37, 29, 44, CC_STDCALL, 1, 3, 0x0},
    {u"CustomToolbarsFile", nullptr, 30, 45, CC_STDCALL, 0, 3, 0x8},
    {u"CustomToolbarsFile", kDocumentParams39, 30, 46, CC_STDCALL, 1, 4, 0x0},
    {u"ClearCustomToolbars", nullptr, 31, 47, CC_STDCALL, 0, 3, 0x0},
    {u"Fonts", nullptr, 32, 48, CC_STDCALL, 0, 3, 0x9},
    {u"Colors", nullptr, 33, 49, CC_STDCALL, 0, 3, 0x9},
    {u"EventList", nullptr, 34, 50, CC_STDCALL, 0, 3, 0x9},
    {u"Template", nullptr, 35, 51, CC_STDCALL, 0, 3, 0x8},
    {u"SaveAsEx", kDocumentParams45, 36, 52, CC_STDCALL, 2, 3, 0x0},
    {u"SavePreviewMode", nullptr, 37, 53, CC_STDCALL, 0, 3, 0x2},
    {u"SavePreviewMode", kDocumentParams47, 37, 54, CC_STDCALL, 1, 4, 0x0},
    {u"GetIcon", kDocumentParams48, 38, 55, CC_STDCALL, 2, 3, 0x0},
    {u"SetIcon", kDocumentParams49, 39, 56, CC_STDCALL, 3, 3, 0x0},
    {u"LeftMargin", kDocumentParams50, 40, 57, CC_STDCALL, 1, 3, 0x5},
    {u"LeftMargin", kDocumentParams51, 40, 58, CC_STDCALL, 2, 4, 0x0},
    {u"RightMargin", kDocumentParams52, 41, 59, CC_STDCALL, 1, 3, 0x5},
    {u"RightMargin", kDocumentParams53, 41, 60, CC_STDCALL, 2, 4, 0x0},
    {u"TopMargin", kDocumentParams54, 42, 61, CC_STDCALL, 1, 3, 0x5},
    {u"TopMargin", kDocumentParams55, 42, 62, CC_STDCALL, 2, 4, 0x0},
    {u"BottomMargin", kDocumentParams56, 43, 63, CC_STDCALL, 1, 3, 0x5},
    {u"BottomMargin", kDocumentParams57, 43, 64, CC_STDCALL, 2, 4, 0x0},
    {u"PrintLandscape", nullptr, 44, 65, CC_STDCALL, 0, 3, 0xb},
    {u"PrintLandscape", kDocumentParams59, 44, 66, CC_STDCALL, 1, 4, 0x0},
    {u"PrintCenteredH", nullptr, 45, 67, CC_STDCALL, 0, 3, 0xb},
    {u"PrintCenteredH", kDocumentParams61, 45, 68, CC_STDCALL, 1, 4, 0x0},
    {u"PrintCenteredV", nullptr, 46, 69, CC_STDCALL, 0, 3, 0xb},
    {u"PrintCenteredV", kDocumentParams63, 46, 70, CC_STDCALL, 1, 4, 0x0},
    {u"PrintScale", nullptr, 47, 71, CC_STDCALL, 0, 3, 0x5},
    {u"PrintScale", kDocumentParams65, 47, 72, CC_STDCALL, 1, 4, 0x0},
    {u"PrintFitOnPages", nullptr, 48, 73, CC_STDCALL, 0, 3, 0xb},
    {u"PrintFitOnPages", kDocumentParams67, 48, 74, CC_STDCALL, 1, 4, 0x0},
    {u"PrintPagesAcross", nullptr, 49, 75, CC_STDCALL, 0, 3, 0x2},
    {u"PrintPagesAcross", kDocumentParams69, 49, 76, CC_STDCALL, 1, 4, 0x0},
    {u"PrintPagesDown", nullptr, 50, 77, CC_STDCALL, 0, 3, 0x2},
    {u"PrintPagesDown", kDocumentParams71, 50, 78, CC_STDCALL, 1, 4, 0x0},
    {u"DefaultStyle", nullptr, 51, 79, CC_STDCALL, 0, 3, 0x8},
    {u"DefaultStyle", kDocumentParams73, 51, 80, CC_STDCALL, 1, 4, 0x0},
    {u"DefaultLineStyle", nullptr, 52, 81, CC_STDCALL, 0, 3, 0x8},
    {u"DefaultLineStyle", kDocumentParams75, 52, 82, CC_STDCALL, 1, 4, 0x0},
    {u"DefaultFillStyle", nullptr, 53, 83, CC_STDCALL, 0, 3, 0x8},
    {u"DefaultFillStyle", kDocumentParams77, 53, 84, CC_STDCALL, 1, 4, 0x0},
    {u"DefaultTextStyle", nullptr, 54, 85, CC_STDCALL, 0, 3, 0x8},
    {u"DefaultTextStyle", kDocumentParams79, 54, 86, CC_STDCALL, 1, 4, 0x0},
    {u"PersistsEvents", nullptr, 55, 87, CC_STDCALL, 0, 3, 0xb},
    {u"OpenStencilWindow", nullptr, 56, 88, CC_STDCALL, 0, 3, 0x9},
};
// The 82 entries take slots 3 to 84 and method indexes 7 to 88. After Shape this is the longest
// table of the file.
const INTERFACEDATA kDocument = {kDocumentMembers, 82};
// CustomMenus and CustomToolbars return VT_DISPATCH but are left out, so their slots are declared
// with IDispatch** and not with a proxy type. The last entry, {88, 0, 21}, makes OpenStencilWindow
// return a Window.
const ReturnedTypeEntry kDocumentReturned[] = {{7, 0, 3}, {11, 0, 13}, {15, 0, 15}, {16, 0, 20}, {17, 0, 17}, {48, 0, 28}, {49, 0, 30}, {50, 0, 34}, {88, 0, 21}};

// Documents
const PARAMDATA kDocumentsParams0[] = {{u"FileName", 0x8}};
const PARAMDATA kDocumentsParams1[] = {{u"FileName", 0x8}};
const PARAMDATA kDocumentsParams4[] = {{u"NameOrIndex", 0xc}};
// OpenEx takes the VT_I2 flags after the name. Open takes just the name, under its own ID, 5
// against 6.
const PARAMDATA kDocumentsParams6[] = {{u"FileName", 0x8}, {u"Flags", 0x2}};
// Item shows that the three numberings are independent: it is entry 4 and so slot 7, its dispatch
// ID is 0 and its method index is 7. That slot and index agree here is chance; Add is slot 3 with
// index 11.
const METHODDATA kDocumentsMembers[] = {
    {u"Add", kDocumentsParams0, 4, 11, CC_STDCALL, 1, 3, 0x9},
    {u"Open", kDocumentsParams1, 5, 12, CC_STDCALL, 1, 3, 0x9},
    {u"Application", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kDocumentsParams4, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"OpenEx", kDocumentsParams6, 6, 13, CC_STDCALL, 2, 3, 0x9},
    {u"EventList", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 8, 15, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kDocuments = {kDocumentsMembers, 9};
// Four members return the same type, Document: Add, Open, Item and OpenEx, with indexes 11, 12, 7
// and 13. An entry is still needed for each, because the table is keyed by member.
const ReturnedTypeEntry kDocumentsReturned[] = {{11, 0, 10}, {12, 0, 10}, {10, 0, 3}, {7, 0, 10}, {13, 0, 10}, {14, 0, 34}};

// Master
const PARAMDATA kMasterParams2[] = {{u"PromptString", 0x8}};
const PARAMDATA kMasterParams4[] = {{u"fMasAlignName", 0x2}};
// The three icon and alignment properties take VT_I2 codes. The range of the codes is not part of
// the description, so nothing at this level turns down an unknown one.
const PARAMDATA kMasterParams6[] = {{u"fMasIconSize", 0x2}};
const PARAMDATA kMasterParams8[] = {{u"fMasIconUpdate", 0x2}};
const PARAMDATA kMasterParams13[] = {{u"MasterName", 0x8}};
// The drop position is a pair of VT_R8 values, as it is for Page and Shape. Document's Drop
// describes the same two parameters as VT_I2, so the argument code cannot be copied from one type
// to the other.
const PARAMDATA kMasterParams21[] = {{u"ObjectToDrop", 0x9}, {u"xPos", 0x5}, {u"yPos", 0x5}};
const PARAMDATA kMasterParams25[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kMasterParams26[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kMasterParams27[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
// 0x6005 is VT_BYREF (0x4000) plus VT_ARRAY (0x2000) plus VT_R8 (0x5): a reference to a SAFEARRAY
// of doubles. The slot methods take a SAFEARRAY** and wrap it with ArgArray; passing the array
// pointer itself would be one level of indirection short.
const PARAMDATA kMasterParams28[] = {{u"xyArray", 0x6005}, {u"Tolerance", 0x5}, {u"Flags", 0x2}};
// DrawBezier differs from DrawSpline in the middle parameter: a VT_I2 degree in place of the VT_R8
// tolerance. DrawPolyline, next, has no middle parameter, so its count is 2 and not 3.
const PARAMDATA kMasterParams29[] = {{u"xyArray", 0x6005}, {u"degree", 0x2}, {u"Flags", 0x2}};
const PARAMDATA kMasterParams30[] = {{u"xyArray", 0x6005}, {u"Flags", 0x2}};
const PARAMDATA kMasterParams31[] = {{u"FileName", 0x8}};
const PARAMDATA kMasterParams32[] = {{u"FileName", 0x8}};
const PARAMDATA kMasterParams33[] = {{u"FileName", 0x8}, {u"Flags", 0x2}};
const PARAMDATA kMasterParams34[] = {{u"ClassID", 0x8}, {u"Flags", 0x2}};
// The order of entries has little to do with the IDs: the first is Document with ID 2, and Name,
// the default member with ID 0, is entry 12. Delete takes no argument here, while Page and Layer
// give theirs a flag and Style's returns an object, so the Delete slots of the classes are not
// interchangeable.
const METHODDATA kMasterMembers[] = {
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Prompt", nullptr, 6, 14, CC_STDCALL, 0, 3, 0x8},
    {u"Prompt", kMasterParams2, 6, 15, CC_STDCALL, 1, 4, 0x0},
    {u"AlignName", nullptr, 7, 16, CC_STDCALL, 0, 3, 0x2},
    {u"AlignName", kMasterParams4, 7, 17, CC_STDCALL, 1, 4, 0x0},
    {u"IconSize", nullptr, 8, 18, CC_STDCALL, 0, 3, 0x2},
    {u"IconSize", kMasterParams6, 8, 19, CC_STDCALL, 1, 4, 0x0},
    {u"IconUpdate", nullptr, 9, 20, CC_STDCALL, 0, 3, 0x2},
    {u"IconUpdate", kMasterParams8, 9, 21, CC_STDCALL, 1, 4, 0x0},
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 4, 10, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 5, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Name", nullptr, 0, 12, CC_STDCALL, 0, 3, 0x8},
    {u"Name", kMasterParams13, 0, 13, CC_STDCALL, 1, 4, 0x0},
    {u"Shapes", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x9},
    {u"Index", nullptr, 10, 22, CC_STDCALL, 0, 3, 0x2},
    {u"OneD", nullptr, 11, 23, CC_STDCALL, 0, 3, 0x2},
    {u"Delete", nullptr, 12, 24, CC_STDCALL, 0, 3, 0x0},
    {u"UniqueID", nullptr, 13, 25, CC_STDCALL, 0, 3, 0x8},
    {u"Layers", nullptr, 14, 26, CC_STDCALL, 0, 3, 0x9},
    {u"PageSheet", nullptr, 15, 27, CC_STDCALL, 0, 3, 0x9},
    {u"Drop", kMasterParams21, 16, 28, CC_STDCALL, 3, 3, 0x9},
    {u"CenterDrawing", nullptr, 17, 29, CC_STDCALL, 0, 3, 0x0},
    {u"EventList", nullptr, 18, 30, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 19, 31, CC_STDCALL, 0, 3, 0xb},
    {u"DrawLine", kMasterParams25, 20, 32, CC_STDCALL, 4, 3, 0x9},
    {u"DrawRectangle", kMasterParams26, 21, 33, CC_STDCALL, 4, 3, 0x9},
    {u"DrawOval", kMasterParams27, 22, 34, CC_STDCALL, 4, 3, 0x9},
    {u"DrawSpline", kMasterParams28, 23, 35, CC_STDCALL, 3, 3, 0x9},
    {u"DrawBezier", kMasterParams29, 24, 36, CC_STDCALL, 3, 3, 0x9},
    {u"DrawPolyline", kMasterParams30, 25, 37, CC_STDCALL, 2, 3, 0x9},
    {u"Import", kMasterParams31, 26, 38, CC_STDCALL, 1, 3, 0x9},
    {u"Export", kMasterParams32, 27, 39, CC_STDCALL, 1, 3, 0x0},
    {u"InsertFromFile", kMasterParams33, 28, 40, CC_STDCALL, 2, 3, 0x9},
    {u"InsertObject", kMasterParams34, 29, 41, CC_STDCALL, 2, 3, 0x9},
    {u"OpenDrawWindow", nullptr, 30, 42, CC_STDCALL, 0, 3, 0x9},
    {u"OpenIconWindow", nullptr, 31, 43, CC_STDCALL, 0, 3, 0x9},
    {u"Open", nullptr, 32, 44, CC_STDCALL, 0, 3, 0x9},
    {u"Close", nullptr, 33, 45, CC_STDCALL, 0, 3, 0x0},
};
// The 39 entries take slots 3 to 41. The count includes both halves of the five read and write
// properties: Prompt, AlignName, IconSize, IconUpdate and Name.
const INTERFACEDATA kMaster = {kMasterMembers, 39};
// Besides the drawing and insert calls, which return type 17, Shape, PageSheet (index 27) does so
// too. Open (index 44) returns type 12, a Master again, and the two window calls return type 21,
// Window.
const ReturnedTypeEntry kMasterReturned[] = {{8, 0, 10}, {7, 0, 3}, {9, 0, 18}, {26, 0, 26}, {27, 0, 17}, {28, 0, 17}, {30, 0, 34}, {32, 0, 17}, {33, 0, 17}, {34, 0, 17}, {35, 0, 17}, {36, 0, 17}, {37, 0, 17}, {38, 0, 17}, {40, 0, 17}, {41, 0, 17}, {42, 0, 21}, {43, 0, 21}, {44, 0, 12}};

// Masters
const PARAMDATA kMastersParams2[] = {{u"NameUIDOrIndex", 0xc}};
// Add has no parameters, unlike the Add of Documents, which takes a file name, and that of Styles,
// which takes five values. Item accepts a VT_VARIANT, so one slot serves lookup by text or by
// number.
const METHODDATA kMastersMembers[] = {
    {u"Application", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kMastersParams2, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x2},
    {u"EventList", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 7, 14, CC_STDCALL, 0, 3, 0xb},
    {u"Add", nullptr, 8, 15, CC_STDCALL, 0, 3, 0x9},
};
const INTERFACEDATA kMasters = {kMastersMembers, 9};
// Item and Add, with indexes 7 and 15, both give type 12. 12 is the object type and counts from 1;
// the Master row in kTypes carries code 11.
const ReturnedTypeEntry kMastersReturned[] = {{10, 0, 3}, {7, 0, 12}, {11, 0, 10}, {13, 0, 34}, {15, 0, 12}};

// Page
const PARAMDATA kPageParams4[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kPageParams6[] = {{u"Format", 0x2}};
const PARAMDATA kPageParams8[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kPageParams9[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kPageParams10[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kPageParams13[] = {{u"PageName", 0x8}};
const PARAMDATA kPageParams15[] = {{u"ObjectToDrop", 0x9}, {u"xPos", 0x5}, {u"yPos", 0x5}};
// The guide's type code stands before the position, so the array mixes one VT_I2 with two VT_R8
// values. AddGuide in PageSlots has to wrap them in that order.
const PARAMDATA kPageParams16[] = {{u"Type", 0x2}, {u"xPos", 0x5}, {u"yPos", 0x5}};
const PARAMDATA kPageParams18[] = {{u"PageName", 0x8}};
const PARAMDATA kPageParams20[] = {{u"FileName", 0x8}};
const PARAMDATA kPageParams21[] = {{u"FileName", 0x8}};
// Deleting a page needs a VT_I2 argument that says whether the pages are renumbered. The
// description has no default, so a typed caller has to decide.
const PARAMDATA kPageParams24[] = {{u"fRenumberPages", 0x2}};
const PARAMDATA kPageParams28[] = {{u"xyArray", 0x6005}, {u"Tolerance", 0x5}, {u"Flags", 0x2}};
const PARAMDATA kPageParams29[] = {{u"xyArray", 0x6005}, {u"degree", 0x2}, {u"Flags", 0x2}};
const PARAMDATA kPageParams30[] = {{u"xyArray", 0x6005}, {u"Flags", 0x2}};
const PARAMDATA kPageParams31[] = {{u"FileName", 0x8}, {u"Flags", 0x2}};
const PARAMDATA kPageParams32[] = {{u"ClassID", 0x8}, {u"Flags", 0x2}};
// BackPage changes its type with the direction: the read returns an object (0x9) and the write
// takes a VT_BSTR page name (kPageParams18). A page that was read cannot be handed straight to the
// write; its name is what is needed.
const METHODDATA kPageMembers[] = {
    {u"Document", nullptr, 13, 22, CC_STDCALL, 0, 3, 0x9},
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Background", nullptr, 11, 19, CC_STDCALL, 0, 3, 0xb},
    {u"Background", kPageParams4, 11, 20, CC_STDCALL, 1, 4, 0x0},
    {u"Paste", nullptr, 10, 18, CC_STDCALL, 0, 3, 0x0},
    {u"PasteSpecial", kPageParams6, 16, 26, CC_STDCALL, 1, 3, 0x0},
    {u"ObjectType", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"DrawLine", kPageParams8, 6, 14, CC_STDCALL, 4, 3, 0x9},
    {u"DrawRectangle", kPageParams9, 7, 15, CC_STDCALL, 4, 3, 0x9},
    {u"DrawOval", kPageParams10, 8, 16, CC_STDCALL, 4, 3, 0x9},
    {u"Index", nullptr, 4, 12, CC_STDCALL, 0, 3, 0x2},
    {u"Name", nullptr, 0, 10, CC_STDCALL, 0, 3, 0x8},
    {u"Name", kPageParams13, 0, 11, CC_STDCALL, 1, 4, 0x0},
    {u"Shapes", nullptr, 5, 13, CC_STDCALL, 0, 3, 0x9},
    {u"Drop", kPageParams15, 9, 17, CC_STDCALL, 3, 3, 0x9},
    {u"AddGuide", kPageParams16, 12, 21, CC_STDCALL, 3, 3, 0x9},
    {u"BackPage", nullptr, 14, 23, CC_STDCALL, 0, 3, 0x9},
    {u"BackPage", kPageParams18, 14, 24, CC_STDCALL, 1, 4, 0x0},
    {u"Print", nullptr, 15, 25, CC_STDCALL, 0, 3, 0x0},
    {u"Import", kPageParams20, 17, 27, CC_STDCALL, 1, 3, 0x9},
    {u"Export", kPageParams21, 18, 28, CC_STDCALL, 1, 3, 0x0},
    {u"Layers", nullptr, 19, 29, CC_STDCALL, 0, 3, 0x9},
    {u"PageSheet", nullptr, 20, 30, CC_STDCALL, 0, 3, 0x9},
    {u"Delete", kPageParams24, 21, 31, CC_STDCALL, 1, 3, 0x0},
    {u"CenterDrawing", nullptr, 22, 32, CC_STDCALL, 0, 3, 0x0},
    {u"EventList", nullptr, 23, 33, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 24, 34, CC_STDCALL, 0, 3, 0xb},
    {u"DrawSpline", kPageParams28, 25, 35, CC_STDCALL, 3, 3, 0x9},
    {u"DrawBezier", kPageParams29, 26, 36, CC_STDCALL, 3, 3, 0x9},
    {u"DrawPolyline", kPageParams30, 27, 37, CC_STDCALL, 2, 3, 0x9},
    {u"InsertFromFile", kPageParams31, 28, 38, CC_STDCALL, 2, 3, 0x9},
    {u"InsertObject", kPageParams32, 29, 39, CC_STDCALL, 2, 3, 0x9},
    {u"OpenDrawWindow", nullptr, 30, 40, CC_STDCALL, 0, 3, 0x9},
};
// The 34 entries take slots 3 to 36, with method indexes from 7 to 40.
const INTERFACEDATA kPage = {kPageMembers, 34};
// {23, 0, 14} is the read of BackPage, which returns another Page. The write has index 24 and no
// entry, since a write gives nothing back.
const ReturnedTypeEntry kPageReturned[] = {{22, 0, 10}, {7, 0, 3}, {14, 0, 17}, {15, 0, 17}, {16, 0, 17}, {13, 0, 18}, {17, 0, 17}, {21, 0, 17}, {23, 0, 14}, {27, 0, 17}, {29, 0, 26}, {30, 0, 17}, {33, 0, 34}, {35, 0, 17}, {36, 0, 17}, {37, 0, 17}, {38, 0, 17}, {39, 0, 17}, {40, 0, 21}};

// Pages
const PARAMDATA kPagesParams2[] = {{u"NameOrIndex", 0xc}};
// PersistsEvents returns 0xb, VT_BOOL, and EventList an object. The two stand side by side in many
// of the tables, but their IDs and indexes differ from table to table, 7 and 8 with 14 and 15 in
// this one.
const METHODDATA kPagesMembers[] = {
    {u"Application", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kPagesParams2, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Add", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x2},
    {u"EventList", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 8, 15, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kPages = {kPagesMembers, 9};
// Item (index 7) and Add (index 11) both return type 14, Page. Without the entry for Add, a new
// page would have no typed description to go with the IPageProxy that its slot promises.
const ReturnedTypeEntry kPagesReturned[] = {{10, 0, 3}, {7, 0, 14}, {11, 0, 14}, {12, 0, 10}, {14, 0, 34}};

// Selection
const PARAMDATA kSelectionParams3[] = {{u"Index", 0x2}};
const PARAMDATA kSelectionParams5[] = {{u"FileName", 0x8}};
const PARAMDATA kSelectionParams15[] = {{u"StyleName", 0x8}};
// StyleKeepFmt takes the same style name as Style. What sets the two writes apart is the ID, 15
// against 14, and the slot number, not the argument.
const PARAMDATA kSelectionParams16[] = {{u"StyleName", 0x8}};
const PARAMDATA kSelectionParams18[] = {{u"StyleName", 0x8}};
const PARAMDATA kSelectionParams19[] = {{u"StyleName", 0x8}};
const PARAMDATA kSelectionParams21[] = {{u"StyleName", 0x8}};
const PARAMDATA kSelectionParams22[] = {{u"StyleName", 0x8}};
const PARAMDATA kSelectionParams24[] = {{u"StyleName", 0x8}};
const PARAMDATA kSelectionParams25[] = {{u"StyleName", 0x8}};
// Select takes an object and then a VT_I2 action. kWindowParams14 has the same pair, so
// SelectionSlots and WindowSlots build identical arguments for different slots.
const PARAMDATA kSelectionParams44[] = {{u"SheetObject", 0x9}, {u"SelectAction", 0x2}};
const PARAMDATA kSelectionParams49[] = {{u"Tolerance", 0x5}, {u"Flags", 0x2}};
// Style, LineStyle, FillStyle and TextStyle come in groups of three: a read, a write with the same
// ID, and a KeepFmt write with the next ID. For Style that is 14, 14 and 15. They hold VT_BSTR
// names here, unlike Cell's Style, which is an object. Most of the other members are commands
// without arguments or result.
const METHODDATA kSelectionMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kSelectionParams3, 0, 10, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Export", kSelectionParams5, 5, 12, CC_STDCALL, 1, 3, 0x0},
    {u"Document", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingPage", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingMaster", nullptr, 8, 15, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingShape", nullptr, 9, 16, CC_STDCALL, 0, 3, 0x9},
    {u"BringForward", nullptr, 10, 17, CC_STDCALL, 0, 3, 0x0},
    {u"BringToFront", nullptr, 11, 18, CC_STDCALL, 0, 3, 0x0},
    {u"SendBackward", nullptr, 12, 19, CC_STDCALL, 0, 3, 0x0},
    {u"SendToBack", nullptr, 13, 20, CC_STDCALL, 0, 3, 0x0},
    {u"Style", nullptr, 14, 21, CC_STDCALL, 0, 3, 0x8},
    {u"Style", kSelectionParams15, 14, 22, CC_STDCALL, 1, 4, 0x0},
    {u"StyleKeepFmt", kSelectionParams16, 15, 23, CC_STDCALL, 1, 4, 0x0},
    {u"LineStyle", nullptr, 16, 24, CC_STDCALL, 0, 3, 0x8},
    {u"LineStyle", kSelectionParams18, 16, 25, CC_STDCALL, 1, 4, 0x0},
    {u"LineStyleKeepFmt", kSelectionParams19, 17, 26, CC_STDCALL, 1, 4, 0x0},
    {u"FillStyle", nullptr, 18, 27, CC_STDCALL, 0, 3, 0x8},
    {u"FillStyle", kSelectionParams21, 18, 28, CC_STDCALL, 1, 4, 0x0},
    {u"FillStyleKeepFmt", kSelectionParams22, 19, 29, CC_STDCALL, 1, 4, 0x0},
    {u"TextStyle", nullptr, 20, 30, CC_STDCALL, 0, 3, 0x8},
    {u"TextStyle", kSelectionParams24, 20, 31, CC_STDCALL, 1, 4, 0x0},
    {u"TextStyleKeepFmt", kSelectionParams25, 21, 32, CC_STDCALL, 1, 4, 0x0},
    {u"Combine", nullptr, 22, 33, CC_STDCALL, 0, 3, 0x0},
    {u"Fragment", nullptr, 23, 34, CC_STDCALL, 0, 3, 0x0},
    {u"Intersect", nullptr, 24, 35, CC_STDCALL, 0, 3, 0x0},
    {u"Subtract", nullptr, 25, 36, CC_STDCALL, 0, 3, 0x0},
    {u"Union", nullptr, 26, 37, CC_STDCALL, 0, 3, 0x0},
    {u"FlipHorizontal", nullptr, 27, 38, CC_STDCALL, 0, 3, 0x0},
    {u"FlipVertical", nullptr, 28, 39, CC_STDCALL, 0, 3, 0x0},
    {u"ReverseEnds", nullptr, 29, 40, CC_STDCALL, 0, 3, 0x0},
    {u"Rotate90", nullptr, 30, 41, CC_STDCALL, 0, 3, 0x0},
    {u"Copy", nullptr, 31, 42, CC_STDCALL, 0, 3, 0x0},
    {u"Cut", nullptr, 32, 43, CC_STDCALL, 0, 3, 0x0},
    {u"Delete", nullptr, 33, 44, CC_STDCALL, 0, 3, 0x0},
    {u"Duplicate", nullptr, 34, 45, CC_STDCALL, 0, 3, 0x0},
    {u"Group", nullptr, 35, 46, CC_STDCALL, 0, 3, 0x0},
    {u"ConvertToGroup", nullptr, 36, 47, CC_STDCALL, 0, 3, 0x0},
    {u"Ungroup", nullptr, 37, 48, CC_STDCALL, 0, 3, 0x0},
    {u"SelectAll", nullptr, 38, 49, CC_STDCALL, 0, 3, 0x0},
    {u"DeselectAll", nullptr, 39, 50, CC_STDCALL, 0, 3, 0x0},
    {u"Select", kSelectionParams44, 40, 51, CC_STDCALL, 2, 3, 0x0},
    {u"EventList", nullptr, 41, 52, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 42, 53, CC_STDCALL, 0, 3, 0xb},
    {u"Trim", nullptr, 43, 54, CC_STDCALL, 0, 3, 0x0},
    {u"Join", nullptr, 44, 55, CC_STDCALL, 0, 3, 0x0},
    {u"FitCurve", kSelectionParams49, 45, 56, CC_STDCALL, 2, 3, 0x0},
};
// The 50 entries take slots 3 to 52 and method indexes 7 to 56, and in this table the two run in
// step: the index is the slot plus four. That does not hold for tables such as Document or Shape.
const INTERFACEDATA kSelection = {kSelectionMembers, 50};
// Four of the entries name the surroundings of the selection: Document, ContainingPage,
// ContainingMaster and ContainingShape give types 10, 14, 12 and 17. Item also gives 17, so its
// result and ContainingShape's share a proxy type.
const ReturnedTypeEntry kSelectionReturned[] = {{7, 0, 3}, {10, 0, 17}, {13, 0, 10}, {14, 0, 14}, {15, 0, 12}, {16, 0, 17}, {52, 0, 34}};

// Shape
const PARAMDATA kShapeParams18[] = {{u"CellName", 0x8}};
// Section, row and column are three VT_I2 numbers, in that order. The arrays further down that
// take a section and a row keep the same order and add what they need behind it.
const PARAMDATA kShapeParams19[] = {{u"Section", 0x2}, {u"Row", 0x2}, {u"Column", 0x2}};
const PARAMDATA kShapeParams22[] = {{u"String", 0x8}};
const PARAMDATA kShapeParams24[] = {{u"String", 0x8}};
const PARAMDATA kShapeParams26[] = {{u"String", 0x8}};
const PARAMDATA kShapeParams28[] = {{u"String", 0x8}};
const PARAMDATA kShapeParams31[] = {{u"SheetName", 0x8}};
const PARAMDATA kShapeParams33[] = {{u"String", 0x8}};
const PARAMDATA kShapeParams40[] = {{u"ObjectToDrop", 0x9}, {u"xPos", 0x5}, {u"yPos", 0x5}};
const PARAMDATA kShapeParams42[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kShapeParams44[] = {{u"Section", 0x2}};
const PARAMDATA kShapeParams45[] = {{u"Section", 0x2}};
const PARAMDATA kShapeParams46[] = {{u"Section", 0x2}};
const PARAMDATA kShapeParams47[] = {{u"Section", 0x2}, {u"Row", 0x2}, {u"RowTag", 0x2}};
const PARAMDATA kShapeParams48[] = {{u"Section", 0x2}, {u"Row", 0x2}};
const PARAMDATA kShapeParams49[] = {{u"Section", 0x2}, {u"Row", 0x2}};
const PARAMDATA kShapeParams50[] = {{u"Section", 0x2}, {u"Row", 0x2}};
// RowType's write has the section and row of its read plus the new tag at the end, so the read has
// two arguments and the write three, both under ID 30.
const PARAMDATA kShapeParams51[] = {{u"Section", 0x2}, {u"Row", 0x2}, {u"RowTag", 0x2}};
const PARAMDATA kShapeParams52[] = {{u"xPos", 0x5}, {u"yPos", 0x5}};
const PARAMDATA kShapeParams53[] = {{u"xPos", 0x5}, {u"yPos", 0x5}};
const PARAMDATA kShapeParams54[] = {{u"xPos", 0x5}, {u"yPos", 0x5}};
const PARAMDATA kShapeParams58[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams59[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams61[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams62[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams64[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams65[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams67[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams68[] = {{u"StyleName", 0x8}};
const PARAMDATA kShapeParams69[] = {{u"FileName", 0x8}};
const PARAMDATA kShapeParams72[] = {{u"fFill", 0x2}, {u"LineRes", 0x5}};
const PARAMDATA kShapeParams73[] = {{u"fUniqueID", 0x2}};
const PARAMDATA kShapeParams77[] = {{u"Section", 0x2}, {u"fLocalExists", 0x2}};
const PARAMDATA kShapeParams78[] = {{u"Section", 0x2}, {u"Row", 0x2}, {u"fLocalExists", 0x2}};
const PARAMDATA kShapeParams79[] = {{u"CellName", 0x8}, {u"fLocalExists", 0x2}};
// This is the address of kShapeParams19 with a VT_I2 flag added as a fourth value. The other
// Exists calls also end with fLocalExists, whatever form of address stands before it.
const PARAMDATA kShapeParams80[] = {{u"Section", 0x2}, {u"Row", 0x2}, {u"Column", 0x2}, {u"fLocalExists", 0x2}};
const PARAMDATA kShapeParams82[] = {{u"Index", 0x2}};
// The name takes the place that the row number has in kShapeParams47, between two VT_I2 values.
// AddNamedRow must therefore pass a BSTR second, where AddRow passes a number.
const PARAMDATA kShapeParams83[] = {{u"Section", 0x2}, {u"RowName", 0x8}, {u"RowTag", 0x2}};
// AddRows extends AddRow's three values with a row count at the end and returns a VT_I2 like it.
const PARAMDATA kShapeParams84[] = {{u"Section", 0x2}, {u"Row", 0x2}, {u"RowTag", 0x2}, {u"RowCount", 0x2}};
const PARAMDATA kShapeParams87[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kShapeParams88[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kShapeParams89[] = {{u"xLeft", 0x5}, {u"yTop", 0x5}, {u"xRight", 0x5}, {u"yBottom", 0x5}};
const PARAMDATA kShapeParams90[] = {{u"xyArray", 0x6005}, {u"Tolerance", 0x5}, {u"Flags", 0x2}};
const PARAMDATA kShapeParams91[] = {{u"xyArray", 0x6005}, {u"degree", 0x2}, {u"Flags", 0x2}};
const PARAMDATA kShapeParams92[] = {{u"xyArray", 0x6005}, {u"Flags", 0x2}};
const PARAMDATA kShapeParams93[] = {{u"Tolerance", 0x5}, {u"Flags", 0x2}};
const PARAMDATA kShapeParams94[] = {{u"FileName", 0x8}};
const PARAMDATA kShapeParams96[] = {{u"FileName", 0x8}, {u"Flags", 0x2}};
const PARAMDATA kShapeParams97[] = {{u"ClassID", 0x8}, {u"Flags", 0x2}};
// The table begins with arrangement commands whose IDs are 45 and up, while Name with ID 0 is
// entry 30. The style members are grouped by property here but by kind in the method index: the
// four reads are 51 to 54, the four writes 55 to 58 and the four KeepFmt writes 59 to 62. A style
// write thus has index 55 although its read, just above it, has 51.
const METHODDATA kShapeMembers[] = {
    {u"Group", nullptr, 45, 65, CC_STDCALL, 0, 3, 0x0},
    {u"BringForward", nullptr, 46, 66, CC_STDCALL, 0, 3, 0x0},
    {u"BringToFront", nullptr, 47, 67, CC_STDCALL, 0, 3, 0x0},
    {u"ConvertToGroup", nullptr, 48, 68, CC_STDCALL, 0, 3, 0x0},
    {u"FlipHorizontal", nullptr, 49, 69, CC_STDCALL, 0, 3, 0x0},
    {u"FlipVertical", nullptr, 50, 70, CC_STDCALL, 0, 3, 0x0},
    {u"ReverseEnds", nullptr, 51, 71, CC_STDCALL, 0, 3, 0x0},
    {u"SendBackward", nullptr, 52, 72, CC_STDCALL, 0, 3, 0x0},
    {u"SendToBack", nullptr, 53, 73, CC_STDCALL, 0, 3, 0x0},
    {u"Rotate90", nullptr, 54, 74, CC_STDCALL, 0, 3, 0x0},
    {u"Ungroup", nullptr, 55, 75, CC_STDCALL, 0, 3, 0x0},
    {u"Document", nullptr, 44, 63, CC_STDCALL, 0, 3, 0x9},
    {u"Parent", nullptr, 56, 64, CC_STDCALL, 0, 3, 0x9},
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 2, 10, CC_STDCALL, 0, 3, 0x2},
    {u"Master", nullptr, 21, 34, CC_STDCALL, 0, 3, 0x9},
    {u"Type", nullptr, 20, 33, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 3, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Cells", kShapeParams18, 13, 8, CC_STDCALL, 1, 3, 0x9},
    {u"CellsSRC", kShapeParams19, 14, 9, CC_STDCALL, 3, 3, 0x9},
    {u"Shapes", nullptr, 5, 27, CC_STDCALL, 0, 3, 0x9},
    {u"Data1", nullptr, 15, 12, CC_STDCALL, 0, 3, 0x8},
    {u"Data1", kShapeParams22, 15, 13, CC_STDCALL, 1, 4, 0x0},
    {u"Data2", nullptr, 16, 14, CC_STDCALL, 0, 3, 0x8},
    {u"Data2", kShapeParams24, 16, 15, CC_STDCALL, 1, 4, 0x0},
    {u"Data3", nullptr, 17, 16, CC_STDCALL, 0, 3, 0x8},
    {u"Data3", kShapeParams26, 17, 17, CC_STDCALL, 1, 4, 0x0},
    {u"Help", nullptr, 18, 18, CC_STDCALL, 0, 3, 0x8},
    {u"Help", kShapeParams28, 18, 19, CC_STDCALL, 1, 4, 0x0},
    {u"NameID", nullptr, 4, 24, CC_STDCALL, 0, 3, 0x8},
    {u"Name", nullptr, 0, 25, CC_STDCALL, 0, 3, 0x8},
    {u"Name", kShapeParams31, 0, 26, CC_STDCALL, 1, 4, 0x0},
    {u"Text", nullptr, 6, 28, CC_STDCALL, 0, 3, 0x8},
    {u"Text", kShapeParams33, 6, 29, CC_STDCALL, 1, 4, 0x0},
    {u"CharCount", nullptr, 7, 30, CC_STDCALL, 0, 3, 0x3},
    {u"Characters", nullptr, 8, 31, CC_STDCALL, 0, 3, 0x9},
    {u"Copy", nullptr, 9, 20, CC_STDCALL, 0, 3, 0x0},
    {u"Cut", nullptr, 10, 21, CC_STDCALL, 0, 3, 0x0},
    {u"Delete", nullptr, 11, 22, CC_STDCALL, 0, 3, 0x0},
    {u"Duplicate", nullptr, 12, 23, CC_STDCALL, 0, 3, 0x0},
    {u"Drop", kShapeParams40, 19, 32, CC_STDCALL, 3, 3, 0x9},
    {u"OneD", nullptr, 22, 35, CC_STDCALL, 0, 3, 0x2},
    {u"OneD", kShapeParams42, 22, 36, CC_STDCALL, 1, 4, 0x0},
    {u"GeometryCount", nullptr, 23, 37, CC_STDCALL, 0, 3, 0x2},
    {u"RowCount", kShapeParams44, 24, 38, CC_STDCALL, 1, 3, 0x2},
    {u"AddSection", kShapeParams45, 25, 39, CC_STDCALL, 1, 3, 0x2},
    {u"DeleteSection", kShapeParams46, 26, 40, CC_STDCALL, 1, 3, 0x0},
    {u"AddRow", kShapeParams47, 27, 41, CC_STDCALL, 3, 3, 0x2},
    {u"DeleteRow", kShapeParams48, 28, 42, CC_STDCALL, 2, 3, 0x0},
    {u"RowsCellCount", kShapeParams49, 29, 43, CC_STDCALL, 2, 3, 0x2},
    {u"RowType", kShapeParams50, 30, 44, CC_STDCALL, 2, 3, 0x2},
    {u"RowType", kShapeParams51, 30, 45, CC_STDCALL, 3, 4, 0x0},
    {u"SetCenter", kShapeParams52, 31, 46, CC_STDCALL, 2, 3, 0x0},
    {u"SetBegin", kShapeParams53, 32, 47, CC_STDCALL, 2, 3, 0x0},
    {u"SetEnd", kShapeParams54, 33, 48, CC_STDCALL, 2, 3, 0x0},
    {u"Connects", nullptr, 34, 49, CC_STDCALL, 0, 3, 0x9},
    {u"Index", nullptr, 35, 50, CC_STDCALL, 0, 3, 0x2},
    {u"Style", nullptr, 36, 51, CC_STDCALL, 0, 3, 0x8},
    {u"Style", kShapeParams58, 36, 55, CC_STDCALL, 1, 4, 0x0},
    {u"StyleKeepFmt", kShapeParams59, 40, 59, CC_STDCALL, 1, 4, 0x0},
    {u"LineStyle", nullptr, 37, 52, CC_STDCALL, 0, 3, 0x8},
    {u"LineStyle", kShapeParams61, 37, 56, CC_STDCALL, 1, 4, 0x0},
    {u"LineStyleKeepFmt", kShapeParams62, 41, 60, CC_STDCALL, 1, 4, 0x0},
    {u"FillStyle", nullptr, 38, 53, CC_STDCALL, 0, 3, 0x8},
    {u"FillStyle", kShapeParams64, 38, 57, CC_STDCALL, 1, 4, 0x0},
    {u"FillStyleKeepFmt", kShapeParams65, 42, 61, CC_STDCALL, 1, 4, 0x0},
    {u"TextStyle", nullptr, 39, 54, CC_STDCALL, 0, 3, 0x8},
    {u"TextStyle", kShapeParams67, 39, 58, CC_STDCALL, 1, 4, 0x0},
    {u"TextStyleKeepFmt", kShapeParams68, 43, 62, CC_STDCALL, 1, 4, 0x0},
    {u"Export", kShapeParams69, 57, 76, CC_STDCALL, 1, 3, 0x0},
    {u"AreaIU", nullptr, 58, 77, CC_STDCALL, 0, 3, 0x5},
    {u"LengthIU", nullptr, 59, 78, CC_STDCALL, 0, 3, 0x5},
    {u"GeomExIf", kShapeParams72, 60, 79, CC_STDCALL, 2, 3, 0xd},
    {u"UniqueID", kShapeParams73, 61, 80, CC_STDCALL, 1, 3, 0x8},
    {u"ContainingPage", nullptr, 62, 81, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingMaster", nullptr, 63, 82, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingShape", nullptr, 64, 83, CC_STDCALL, 0, 3, 0x9},
    {u"SectionExists", kShapeParams77, 65, 84, CC_STDCALL, 2, 3, 0xb},
    {u"RowExists", kShapeParams78, 66, 85, CC_STDCALL, 3, 3, 0xb},
    {u"CellExists", kShapeParams79, 67, 86, CC_STDCALL, 2, 3, 0xb},
    {u"CellsSRCExists", kShapeParams80, 68, 87, CC_STDCALL, 4, 3, 0xb},
    {u"LayerCount", nullptr, 69, 88, CC_STDCALL, 0, 3, 0x2},
    {u"Layer", kShapeParams82, 70, 89, CC_STDCALL, 1, 3, 0x9},
    {u"AddNamedRow", kShapeParams83, 71, 90, CC_STDCALL, 3, 3, 0x2},
    {u"AddRows", kShapeParams84, 72, 91, CC_STDCALL, 4, 3, 0x2},
    {u"EventList", nullptr, 73, 92, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 74, 93, CC_STDCALL, 0, 3, 0xb},
    {u"DrawLine", kShapeParams87, 75, 94, CC_STDCALL, 4, 3, 0x9},
    {u"DrawRectangle", kShapeParams88, 76, 95, CC_STDCALL, 4, 3, 0x9},
    {u"DrawOval", kShapeParams89, 77, 96, CC_STDCALL, 4, 3, 0x9},
    {u"DrawSpline", kShapeParams90, 78, 97, CC_STDCALL, 3, 3, 0x9},
    {u"DrawBezier", kShapeParams91, 79, 98, CC_STDCALL, 3, 3, 0x9},
    {u"DrawPolyline", kShapeParams92, 80, 99, CC_STDCALL, 2, 3, 0x9},
    {u"FitCurve", kShapeParams93, 81, 100, CC_STDCALL, 2, 3, 0x0},
    {u"Import", kShapeParams94, 82, 101, CC_STDCALL, 1, 3, 0x9},
    {u"CenterDrawing", nullptr, 83, 102, CC_STDCALL, 0, 3, 0x0},
    {u"InsertFromFile", kShapeParams96, 84, 103, CC_STDCALL, 2, 3, 0x9},
    {u"InsertObject", kShapeParams97, 85, 104, CC_STDCALL, 2, 3, 0x9},
    {u"ClassID", nullptr, 86, 105, CC_STDCALL, 0, 3, 0x8},
    {u"ForeignType", nullptr, 87, 106, CC_STDCALL, 0, 3, 0x2},
    {u"Object", nullptr, 88, 107, CC_STDCALL, 0, 3, 0x9},
    {u"OpenDrawWindow", nullptr, 89, 108, CC_STDCALL, 0, 3, 0x9},
    {u"OpenSheetWindow", nullptr, 90, 109, CC_STDCALL, 0, 3, 0x9},
};
// With 103 members this is the largest type. It needs 106 slots, so kMaxTypedSlots must be at
// least 106 or MakeTypedPart would refuse to build a Shape. The last slot number is 105, since
// counting starts at 0.
const INTERFACEDATA kShape = {kShapeMembers, 103};
// Parent (index 64) and Object (107) return VT_DISPATCH and GeomExIf (79) returns VT_UNKNOWN, but
// none of them is listed, so they come back as plain interfaces. Cells and CellsSRC, at 8 and 9,
// both give type 4, and Characters at 31 gives type 5, whose name is Chars.
const ReturnedTypeEntry kShapeReturned[] = {{63, 0, 10}, {7, 0, 3}, {34, 0, 12}, {8, 0, 4}, {9, 0, 4}, {27, 0, 18}, {31, 0, 5}, {32, 0, 17}, {49, 0, 9}, {81, 0, 14}, {82, 0, 12}, {83, 0, 17}, {89, 0, 25}, {92, 0, 34}, {94, 0, 17}, {95, 0, 17}, {96, 0, 17}, {97, 0, 17}, {98, 0, 17}, {99, 0, 17}, {101, 0, 17}, {103, 0, 17}, {104, 0, 17}, {108, 0, 21}, {109, 0, 21}};

// Shapes
const PARAMDATA kShapesParams2[] = {{u"NameUIDOrIndex", 0xc}};
// Item takes one VT_VARIANT, so a name, an ID string or a number reaches the server through the
// same entry. CenterDrawing is the one member here that returns nothing.
const METHODDATA kShapesMembers[] = {
    {u"Application", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kShapesParams2, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingPage", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingMaster", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x9},
    {u"ContainingShape", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x9},
    {u"CenterDrawing", nullptr, 8, 15, CC_STDCALL, 0, 3, 0x0},
    {u"Stat", nullptr, 9, 16, CC_STDCALL, 0, 3, 0x2},
    {u"EventList", nullptr, 10, 17, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 11, 18, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kShapes = {kShapesMembers, 12};
// ContainingShape (index 14) returns type 17, the same type as the elements that Item gives out.
// Type 18, Shapes, is the collection itself and does not appear as a result here.
const ReturnedTypeEntry kShapesReturned[] = {{10, 0, 3}, {7, 0, 17}, {11, 0, 10}, {12, 0, 14}, {13, 0, 12}, {14, 0, 17}, {17, 0, 34}};

// Style
const PARAMDATA kStyleParams4[] = {{u"StyleName", 0x8}};
const PARAMDATA kStyleParams8[] = {{u"StyleName", 0x8}};
const PARAMDATA kStyleParams10[] = {{u"StyleName", 0x8}};
const PARAMDATA kStyleParams12[] = {{u"StyleName", 0x8}};
const PARAMDATA kStyleParams14[] = {{u"StyleName", 0x8}};
const PARAMDATA kStyleParams16[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kStyleParams18[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kStyleParams20[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kStyleParams21[] = {{u"CellName", 0x8}};
// Delete is described with a VT_DISPATCH result (0x9), where the Delete of the other types has
// 0x0. StyleSlots::Delete therefore needs an out pointer. The Includes properties are read as
// VT_BOOL and written as VT_I2.
const METHODDATA kStyleMembers[] = {
    {u"Application", nullptr, 2, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 3, 8, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 1, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Name", nullptr, 0, 10, CC_STDCALL, 0, 3, 0x8},
    {u"Name", kStyleParams4, 0, 11, CC_STDCALL, 1, 4, 0x0},
    {u"Index", nullptr, 4, 12, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 5, 13, CC_STDCALL, 0, 3, 0x9},
    {u"BasedOn", nullptr, 6, 14, CC_STDCALL, 0, 3, 0x8},
    {u"BasedOn", kStyleParams8, 6, 15, CC_STDCALL, 1, 4, 0x0},
    {u"TextBasedOn", nullptr, 7, 16, CC_STDCALL, 0, 3, 0x8},
    {u"TextBasedOn", kStyleParams10, 7, 17, CC_STDCALL, 1, 4, 0x0},
    {u"LineBasedOn", nullptr, 8, 18, CC_STDCALL, 0, 3, 0x8},
    {u"LineBasedOn", kStyleParams12, 8, 19, CC_STDCALL, 1, 4, 0x0},
    {u"FillBasedOn", nullptr, 9, 20, CC_STDCALL, 0, 3, 0x8},
    {u"FillBasedOn", kStyleParams14, 9, 21, CC_STDCALL, 1, 4, 0x0},
    {u"IncludesText", nullptr, 10, 22, CC_STDCALL, 0, 3, 0xb},
    {u"IncludesText", kStyleParams16, 10, 23, CC_STDCALL, 1, 4, 0x0},
    {u"IncludesLine", nullptr, 11, 24, CC_STDCALL, 0, 3, 0xb},
    {u"IncludesLine", kStyleParams18, 11, 25, CC_STDCALL, 1, 4, 0x0},
    {u"IncludesFill", nullptr, 12, 26, CC_STDCALL, 0, 3, 0xb},
    {u"IncludesFill", kStyleParams20, 12, 27, CC_STDCALL, 1, 4, 0x0},
    {u"Cells", kStyleParams21, 13, 28, CC_STDCALL, 1, 3, 0x9},
    {u"Delete", nullptr, 14, 29, CC_STDCALL, 0, 3, 0x9},
    {u"EventList", nullptr, 15, 30, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 16, 31, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kStyle = {kStyleMembers, 25};
// Delete (index 29) returns an object but has no entry, so its slot uses IDispatch**. The BasedOn
// properties are style names in VT_BSTR, not Style objects, and need no entry either.
const ReturnedTypeEntry kStyleReturned[] = {{7, 0, 3}, {13, 0, 10}, {28, 0, 4}, {30, 0, 34}};

// Styles
const PARAMDATA kStylesParams2[] = {{u"NameOrIndex", 0xc}};
// Five parameters: the new name, the name of the style it is based on, and three VT_I2 flags for
// text, line and fill. The flags are alike in type, so their order must be taken from the names.
const PARAMDATA kStylesParams5[] = {{u"StyleName", 0x8}, {u"BasedOn", 0x8}, {u"fIncludesText", 0x2}, {u"fIncludesLine", 0x2}, {u"fIncludesFill", 0x2}};
const METHODDATA kStylesMembers[] = {
    {u"Application", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kStylesParams2, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x9},
    {u"Add", kStylesParams5, 5, 12, CC_STDCALL, 5, 3, 0x9},
    {u"Stat", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x2},
    {u"EventList", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 8, 15, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kStyles = {kStylesMembers, 9};
// Item and Add both return type 19, Style, and Document returns type 10. EventList closes the list
// with type 34.
const ReturnedTypeEntry kStylesReturned[] = {{10, 0, 3}, {7, 0, 19}, {11, 0, 10}, {12, 0, 19}, {14, 0, 34}};

// Window
const PARAMDATA kWindowParams7[] = {{u"PageName", 0x8}};
const PARAMDATA kWindowParams9[] = {{u"Zoom", 0x5}};
const PARAMDATA kWindowParams14[] = {{u"SheetObject", 0x9}, {u"SelectAction", 0x2}};
// Application has ID 0 here, so it is the default member of a window; in the other tables that
// have an Application member, ID 0 belongs to something else. Page behaves like Page's BackPage:
// the read gives an object and the write takes a VT_BSTR name.
const METHODDATA kWindowMembers[] = {
    {u"Application", nullptr, 0, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Stat", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Activate", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x0},
    {u"Type", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Document", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x9},
    {u"Page", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x9},
    {u"Page", kWindowParams7, 6, 14, CC_STDCALL, 1, 4, 0x0},
    {u"Zoom", nullptr, 7, 15, CC_STDCALL, 0, 3, 0x5},
    {u"Zoom", kWindowParams9, 7, 16, CC_STDCALL, 1, 4, 0x0},
    {u"Close", nullptr, 8, 17, CC_STDCALL, 0, 3, 0x0},
    {u"SelectAll", nullptr, 9, 18, CC_STDCALL, 0, 3, 0x0},
    {u"DeselectAll", nullptr, 10, 19, CC_STDCALL, 0, 3, 0x0},
    {u"Selection", nullptr, 11, 20, CC_STDCALL, 0, 3, 0x9},
    {u"Select", kWindowParams14, 12, 21, CC_STDCALL, 2, 3, 0x0},
    {u"Index", nullptr, 13, 22, CC_STDCALL, 0, 3, 0x2},
    {u"Cut", nullptr, 14, 23, CC_STDCALL, 0, 3, 0x0},
    {u"Copy", nullptr, 15, 24, CC_STDCALL, 0, 3, 0x0},
    {u"Paste", nullptr, 16, 25, CC_STDCALL, 0, 3, 0x0},
    {u"Delete", nullptr, 17, 26, CC_STDCALL, 0, 3, 0x0},
    {u"Duplicate", nullptr, 18, 27, CC_STDCALL, 0, 3, 0x0},
    {u"Group", nullptr, 19, 28, CC_STDCALL, 0, 3, 0x0},
    {u"Union", nullptr, 20, 29, CC_STDCALL, 0, 3, 0x0},
    {u"Combine", nullptr, 21, 30, CC_STDCALL, 0, 3, 0x0},
    {u"Fragment", nullptr, 22, 31, CC_STDCALL, 0, 3, 0x0},
    {u"AddToGroup", nullptr, 23, 32, CC_STDCALL, 0, 3, 0x0},
    {u"RemoveFromGroup", nullptr, 24, 33, CC_STDCALL, 0, 3, 0x0},
    {u"SubType", nullptr, 25, 34, CC_STDCALL, 0, 3, 0x2},
    {u"Intersect", nullptr, 26, 35, CC_STDCALL, 0, 3, 0x0},
    {u"Subtract", nullptr, 27, 36, CC_STDCALL, 0, 3, 0x0},
    {u"EventList", nullptr, 28, 37, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 29, 38, CC_STDCALL, 0, 3, 0xb},
    {u"WindowHandle", nullptr, 30, 39, CC_STDCALL, 0, 3, 0x2},
    {u"WindowHandle32", nullptr, 31, 40, CC_STDCALL, 0, 3, 0x3},
    {u"Trim", nullptr, 32, 41, CC_STDCALL, 0, 3, 0x0},
    {u"Join", nullptr, 33, 42, CC_STDCALL, 0, 3, 0x0},
};
// The 36 entries take slots 3 to 38, and as in Selection the method index stays four above the
// slot, from 7 to 42.
const INTERFACEDATA kWindow = {kWindowMembers, 36};
// Selection (index 20) returns type 16 and Page (index 13) type 14. The write of Page has index 14
// and no entry.
const ReturnedTypeEntry kWindowReturned[] = {{7, 0, 3}, {12, 0, 10}, {13, 0, 14}, {20, 0, 16}, {37, 0, 34}};

// Windows
const PARAMDATA kWindowsParams2[] = {{u"Index", 0x2}};
// Item's parameter is a VT_I2 number, so a window is picked by position and not by name. Arrange
// takes nothing and returns nothing.
const METHODDATA kWindowsMembers[] = {
    {u"Application", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kWindowsParams2, 0, 7, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 1, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Arrange", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x0},
    {u"EventList", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 6, 13, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kWindows = {kWindowsMembers, 7};
// The shortest table among the collections that have an EventList: Application, the Window
// returned by Item, and Events.
const ReturnedTypeEntry kWindowsReturned[] = {{10, 0, 3}, {7, 0, 21}, {12, 0, 34}};

// Layer
const PARAMDATA kLayerParams6[] = {{u"SheetObject", 0x9}, {u"fPresMems", 0x2}};
// Remove has the same two parameters as Add, the object and a VT_I2 flag. The two calls differ by
// ID, 7 and 8, and by slot, 9 and 10.
const PARAMDATA kLayerParams7[] = {{u"SheetObject", 0x9}, {u"fPresMems", 0x2}};
const PARAMDATA kLayerParams8[] = {{u"fDeleteShapes", 0x2}};
const PARAMDATA kLayerParams10[] = {{u"LayerName", 0x8}};
const PARAMDATA kLayerParams11[] = {{u"Column", 0x2}};
// A layer has both a Page and a Master member, each described as returning an object. CellsC takes
// just a column number and returns a cell, where Shape's CellsSRC needs section, row and column.
const METHODDATA kLayerMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Page", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x9},
    {u"Master", nullptr, 4, 10, CC_STDCALL, 0, 3, 0x9},
    {u"Index", nullptr, 5, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Row", nullptr, 6, 12, CC_STDCALL, 0, 3, 0x2},
    {u"Add", kLayerParams6, 7, 13, CC_STDCALL, 2, 3, 0x0},
    {u"Remove", kLayerParams7, 8, 14, CC_STDCALL, 2, 3, 0x0},
    {u"Delete", kLayerParams8, 9, 15, CC_STDCALL, 1, 3, 0x0},
    {u"Name", nullptr, 0, 16, CC_STDCALL, 0, 3, 0x8},
    {u"Name", kLayerParams10, 0, 17, CC_STDCALL, 1, 4, 0x0},
    {u"CellsC", kLayerParams11, 10, 18, CC_STDCALL, 1, 3, 0x9},
    {u"ObjectType", nullptr, 11, 19, CC_STDCALL, 0, 3, 0x2},
    {u"Stat", nullptr, 12, 20, CC_STDCALL, 0, 3, 0x2},
    {u"EventList", nullptr, 13, 21, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 14, 22, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kLayer = {kLayerMembers, 16};
// {18, 0, 4} is CellsC returning a Cell. Page and Master, at 9 and 10, give types 14 and 12.
const ReturnedTypeEntry kLayerReturned[] = {{7, 0, 3}, {8, 0, 10}, {9, 0, 14}, {10, 0, 12}, {18, 0, 4}, {21, 0, 34}};

// Layers
const PARAMDATA kLayersParams5[] = {{u"NameOrIndex", 0xc}};
const PARAMDATA kLayersParams6[] = {{u"LayerName", 0x8}};
// Item is entry 5 and not near the top as in other collections, although its ID is still 0. Add
// takes the layer's name and returns the new layer.
const METHODDATA kLayersMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Page", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x9},
    {u"Master", nullptr, 4, 10, CC_STDCALL, 0, 3, 0x9},
    {u"Count", nullptr, 5, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kLayersParams5, 0, 12, CC_STDCALL, 1, 3, 0x9},
    {u"Add", kLayersParams6, 6, 13, CC_STDCALL, 1, 3, 0x9},
    {u"ObjectType", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x2},
    {u"Stat", nullptr, 8, 15, CC_STDCALL, 0, 3, 0x2},
    {u"EventList", nullptr, 9, 16, CC_STDCALL, 0, 3, 0x9},
    {u"PersistsEvents", nullptr, 10, 17, CC_STDCALL, 0, 3, 0xb},
};
const INTERFACEDATA kLayers = {kLayersMembers, 11};
// Item and Add (indexes 12 and 13) return type 25, a single Layer. The collection's own type
// number is 26.
const ReturnedTypeEntry kLayersReturned[] = {{7, 0, 3}, {8, 0, 10}, {9, 0, 14}, {10, 0, 12}, {12, 0, 25}, {13, 0, 25}, {16, 0, 34}};

// Font
const METHODDATA kFontMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Index", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Name", nullptr, 0, 10, CC_STDCALL, 0, 3, 0x8},
    {u"ID", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Attributes", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x2},
    {u"CharSet", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x2},
    {u"PitchAndFamily", nullptr, 7, 14, CC_STDCALL, 0, 3, 0x2},
    {u"ObjectType", nullptr, 8, 15, CC_STDCALL, 0, 3, 0x2},
    {u"Stat", nullptr, 9, 16, CC_STDCALL, 0, 3, 0x2},
};
// Ten reads without parameters or writes, so the table needs no parameter array, and Name with ID
// 0 is the default member.
const INTERFACEDATA kFont = {kFontMembers, 10};
// Application and Document are the two members that return objects; the rest of the type is
// numbers and a name.
const ReturnedTypeEntry kFontReturned[] = {{7, 0, 3}, {8, 0, 10}};

// Fonts
const PARAMDATA kFontsParams3[] = {{u"NameOrIndex", 0xc}};
// ItemFromID takes a VT_I4, while Item takes a VT_VARIANT. They are separate members, IDs 4 and 0,
// so a number given to Item is not treated as an object ID by the description.
const PARAMDATA kFontsParams4[] = {{u"ObjectID", 0x3}};
const METHODDATA kFontsMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Count", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kFontsParams3, 0, 10, CC_STDCALL, 1, 3, 0x9},
    {u"ItemFromID", kFontsParams4, 4, 11, CC_STDCALL, 1, 3, 0x9},
    {u"ObjectType", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x2},
    {u"Stat", nullptr, 6, 13, CC_STDCALL, 0, 3, 0x2},
};
const INTERFACEDATA kFonts = {kFontsMembers, 7};
// Both ways of finding a font, Item at 10 and ItemFromID at 11, return type 27, whose row in
// kTypes has code 26.
const ReturnedTypeEntry kFontsReturned[] = {{7, 0, 3}, {8, 0, 10}, {10, 0, 27}, {11, 0, 27}};

// Color
const PARAMDATA kColorParams4[] = {{u"RGBVal", 0x2}};
// The three components are separate VT_I2 properties, so changing a colour by component takes
// three calls. PaletteEntry below is a single VT_I4.
const PARAMDATA kColorParams6[] = {{u"RGBVal", 0x2}};
const PARAMDATA kColorParams8[] = {{u"RGBVal", 0x2}};
const PARAMDATA kColorParams10[] = {{u"fColorFlags", 0x2}};
const PARAMDATA kColorParams12[] = {{u"ColPalEntry", 0x3}};
// PaletteEntry has ID 0 and is the default member, and both of its halves are VT_I4, while the
// component and flag properties are VT_I2 both ways. ObjectType and Stat come last, after the read
// and write pairs.
const METHODDATA kColorMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Index", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Red", nullptr, 4, 10, CC_STDCALL, 0, 3, 0x2},
    {u"Red", kColorParams4, 4, 11, CC_STDCALL, 1, 4, 0x0},
    {u"Green", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x2},
    {u"Green", kColorParams6, 5, 13, CC_STDCALL, 1, 4, 0x0},
    {u"Blue", nullptr, 6, 14, CC_STDCALL, 0, 3, 0x2},
    {u"Blue", kColorParams8, 6, 15, CC_STDCALL, 1, 4, 0x0},
    {u"Flags", nullptr, 7, 16, CC_STDCALL, 0, 3, 0x2},
    {u"Flags", kColorParams10, 7, 17, CC_STDCALL, 1, 4, 0x0},
    {u"PaletteEntry", nullptr, 0, 18, CC_STDCALL, 0, 3, 0x3},
    {u"PaletteEntry", kColorParams12, 0, 19, CC_STDCALL, 1, 4, 0x0},
    {u"ObjectType", nullptr, 8, 20, CC_STDCALL, 0, 3, 0x2},
    {u"Stat", nullptr, 9, 21, CC_STDCALL, 0, 3, 0x2},
};
const INTERFACEDATA kColor = {kColorMembers, 15};
const ReturnedTypeEntry kColorReturned[] = {{7, 0, 3}, {8, 0, 10}};

// Colors
const PARAMDATA kColorsParams3[] = {{u"Index", 0x2}};
const METHODDATA kColorsMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"Document", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x9},
    {u"Count", nullptr, 3, 9, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kColorsParams3, 0, 10, CC_STDCALL, 1, 3, 0x9},
    {u"ObjectType", nullptr, 4, 11, CC_STDCALL, 0, 3, 0x2},
    {u"Stat", nullptr, 5, 12, CC_STDCALL, 0, 3, 0x2},
};
// Six members, slots 3 to 8. There is no Add, so the collection can be read but not extended
// through this table.
const INTERFACEDATA kColors = {kColorsMembers, 6};
// Item (index 10) returns type 29, a single Color; 30 is the collection.
const ReturnedTypeEntry kColorsReturned[] = {{7, 0, 3}, {8, 0, 10}, {10, 0, 29}};

// Addon
const PARAMDATA kAddonParams5[] = {{u"ArgString", 0x8}};
const METHODDATA kAddonMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Name", nullptr, 0, 9, CC_STDCALL, 0, 3, 0x8},
    {u"Index", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x2},
    {u"Enabled", nullptr, 4, 11, CC_STDCALL, 0, 3, 0xb},
    {u"Run", kAddonParams5, 5, 12, CC_STDCALL, 1, 3, 0x0},
};
// Six members, of which Run is the one with an argument, a VT_BSTR, and it returns nothing.
const INTERFACEDATA kAddon = {kAddonMembers, 6};
// Application is the single member that returns an object. The list therefore has one entry with
// real contents, unlike the tables whose one entry is {0, 0, 0}, and both kinds have a count of 1
// in kTypes.
const ReturnedTypeEntry kAddonReturned[] = {{7, 0, 3}};

// Addons
const PARAMDATA kAddonsParams2[] = {{u"NameOrIndex", 0xc}};
const PARAMDATA kAddonsParams4[] = {{u"FileName", 0x8}};
// Here Application starts at index 7 and Item has index 9, so the first field of each
// returned-type entry has to be looked up in this table and not carried over from another
// collection.
const METHODDATA kAddonsMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 3, 0x9},
    {u"ObjectType", nullptr, 2, 8, CC_STDCALL, 0, 3, 0x2},
    {u"Item", kAddonsParams2, 0, 9, CC_STDCALL, 1, 3, 0x9},
    {u"Count", nullptr, 3, 10, CC_STDCALL, 0, 3, 0x2},
    {u"Add", kAddonsParams4, 4, 11, CC_STDCALL, 1, 3, 0x9},
};
const INTERFACEDATA kAddons = {kAddonsMembers, 5};
// Item and Add both give type 31, Addon. 32 is the collection's own number, the one that
// Application's Addons member points to.
const ReturnedTypeEntry kAddonsReturned[] = {{7, 0, 3}, {9, 0, 31}, {11, 0, 31}};

// Event
const PARAMDATA kEventParams4[] = {{u"Event", 0x2}};
// Event, Action, Target and TargetArgs are read and write properties with the argument types that
// Events' Add takes: two VT_I2 codes and two strings. kEventsParams4 lists them in the same order.
const PARAMDATA kEventParams6[] = {{u"Action", 0x2}};
const PARAMDATA kEventParams8[] = {{u"Target", 0x8}};
const PARAMDATA kEventParams10[] = {{u"TargetArgs", 0x8}};
const PARAMDATA kEventParams11[] = {{u"ContextString", 0x8}};
const PARAMDATA kEventParams16[] = {{u"TrueOrFalse", 0x2}};
const PARAMDATA kEventParams19[] = {{u"OnOrOff", 0x2}};
// From this table to the last one, reads have flag 2, DISPATCH_PROPERTYGET, and calls flag 1,
// DISPATCH_METHOD, where the tables above use 3 for both. A client that invokes one of these reads
// as a method does not match its flags. Enabled and Persistent are read as VT_BOOL and written as
// VT_I2; Persistable can only be read.
const METHODDATA kEventMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 2, 0x9},
    {u"EventList", nullptr, 2, 8, CC_STDCALL, 0, 2, 0x9},
    {u"Index", nullptr, 3, 9, CC_STDCALL, 0, 2, 0x2},
    {u"Event", nullptr, 0, 10, CC_STDCALL, 0, 2, 0x2},
    {u"Event", kEventParams4, 0, 11, CC_STDCALL, 1, 4, 0x0},
    {u"Action", nullptr, 4, 12, CC_STDCALL, 0, 2, 0x2},
    {u"Action", kEventParams6, 4, 13, CC_STDCALL, 1, 4, 0x0},
    {u"Target", nullptr, 5, 14, CC_STDCALL, 0, 2, 0x8},
    {u"Target", kEventParams8, 5, 15, CC_STDCALL, 1, 4, 0x0},
    {u"TargetArgs", nullptr, 6, 16, CC_STDCALL, 0, 2, 0x8},
    {u"TargetArgs", kEventParams10, 6, 17, CC_STDCALL, 1, 4, 0x0},
    {u"Trigger", kEventParams11, 7, 18, CC_STDCALL, 1, 1, 0x0},
    {u"Delete", nullptr, 8, 19, CC_STDCALL, 0, 1, 0x0},
    {u"ObjectType", nullptr, 9, 20, CC_STDCALL, 0, 2, 0x2},
    {u"ID", nullptr, 10, 21, CC_STDCALL, 0, 2, 0x3},
    {u"Enabled", nullptr, 11, 22, CC_STDCALL, 0, 2, 0xb},
    {u"Enabled", kEventParams16, 11, 23, CC_STDCALL, 1, 4, 0x0},
    {u"Persistable", nullptr, 12, 24, CC_STDCALL, 0, 2, 0xb},
    {u"Persistent", nullptr, 13, 25, CC_STDCALL, 0, 2, 0xb},
    {u"Persistent", kEventParams19, 13, 26, CC_STDCALL, 1, 4, 0x0},
};
const INTERFACEDATA kEvent = {kEventMembers, 20};
// EventList (index 8) leads from an event back to its collection, type 34.
const ReturnedTypeEntry kEventReturned[] = {{7, 0, 3}, {8, 0, 34}};

// Events
const PARAMDATA kEventsParams2[] = {{u"Index", 0x2}};
const PARAMDATA kEventsParams4[] = {{u"Event", 0x2}, {u"Action", 0x2}, {u"Target", 0x8}, {u"TargetArgs", 0x8}};
// The sink is a VT_VARIANT, so it can carry either kind of interface pointer, and the string after
// it names the interface. Add puts a VT_I2 action and a string target in these two places, so the
// calls are alike in count but not in types.
const PARAMDATA kEventsParams5[] = {{u"Event", 0x2}, {u"SinkIUnkOrIDisp", 0xc}, {u"IIDSink", 0x8}, {u"TargetArgs", 0x8}};
const PARAMDATA kEventsParams6[] = {{u"ObjectID", 0x3}};
// Item and ItemFromID are reads with an argument (flag 2), while Add and AddAdvise are calls (flag
// 1), though all four return an object. Item's parameter is VT_I2 and ItemFromID's VT_I4.
const METHODDATA kEventsMembers[] = {
    {u"Application", nullptr, 1, 7, CC_STDCALL, 0, 2, 0x9},
    {u"ObjectType", nullptr, 2, 8, CC_STDCALL, 0, 2, 0x2},
    {u"Item", kEventsParams2, 0, 9, CC_STDCALL, 1, 2, 0x9},
    {u"Count", nullptr, 3, 10, CC_STDCALL, 0, 2, 0x2},
    {u"Add", kEventsParams4, 4, 11, CC_STDCALL, 4, 1, 0x9},
    {u"AddAdvise", kEventsParams5, 5, 12, CC_STDCALL, 4, 1, 0x9},
    {u"ItemFromID", kEventsParams6, 6, 13, CC_STDCALL, 1, 2, 0x9},
};
const INTERFACEDATA kEvents = {kEventsMembers, 7};
// Item, Add, AddAdvise and ItemFromID (indexes 9, 11, 12 and 13) all return type 33, Event.
const ReturnedTypeEntry kEventsReturned[] = {{7, 0, 3}, {9, 0, 33}, {11, 0, 33}, {12, 0, 33}, {13, 0, 33}};

// WordDocument
const METHODDATA kWordDocumentMembers[] = {
    {u"Application", nullptr, 1, 1, CC_STDCALL, 0, 2, 0x9},
};
// From here on the method indexes start at 1 instead of 7. They still serve as keys into the
// returned-type table of the same type, and the slot is still position plus three, so a one-member
// type uses slot 3 with index 1.
const INTERFACEDATA kWordDocument = {kWordDocumentMembers, 1};
// Type 38 is WordApplication, not the Application of the tables above, which is type 3. The two
// are separate rows with separate slot classes, although the member is called Application in both
// cases.
const ReturnedTypeEntry kWordDocumentReturned[] = {{1, 0, 38}};

// WordApplication
const METHODDATA kWordApplicationMembers[] = {
    {u"WordBasic", nullptr, 1, 1, CC_STDCALL, 0, 2, 0x9},
};
// The chain that starts at WordDocument passes through here: Application gives type 38, WordBasic
// gives 41, its CurValues gives 39 and ViewToolbars gives 40.
const INTERFACEDATA kWordApplication = {kWordApplicationMembers, 1};
// {1, 0, 41} sends WordBasic to kTypes[40]. Object types count from 1 and the codes in kTypes from
// 0, so the row itself shows 40.
const ReturnedTypeEntry kWordApplicationReturned[] = {{1, 0, 41}};

// WordCurValues
const METHODDATA kWordCurValuesMembers[] = {
    {u"ViewToolbars", nullptr, 323, 1, CC_STDCALL, 0, 2, 0x9},
};
// The dispatch ID 323 is unrelated to the position: the member is entry 0 with method index 1.
// Nothing requires the IDs of a table to be small or consecutive.
const INTERFACEDATA kWordCurValues = {kWordCurValuesMembers, 1};
// Type 40 is WordViewToolbars, whose row has code 39.
const ReturnedTypeEntry kWordCurValuesReturned[] = {{1, 0, 40}};

// WordViewToolbars
const METHODDATA kWordViewToolbarsMembers[] = {
    {u"ColorButtons", nullptr, 3, 1, CC_STDCALL, 0, 2, 0x2},
    {u"LargeButtons", nullptr, 4, 2, CC_STDCALL, 0, 2, 0x2},
    {u"ToolTips", nullptr, 5, 3, CC_STDCALL, 0, 2, 0x2},
};
// Three reads with IDs 3 to 5, indexes 1 to 3 and slots 3 to 5. They are VT_I2, while the
// ExcelApplication members of the same names are VT_BOOL, so the slot types differ.
const INTERFACEDATA kWordViewToolbars = {kWordViewToolbarsMembers, 3};
// The members return numbers, so the table has the one entry with object type 0. Method index 0
// does not occur in this type, so the entry matches no member.
const ReturnedTypeEntry kWordViewToolbarsReturned[] = {{0, 0, 0}};

// WordBasic
const PARAMDATA kWordBasicParams0[] = {{u"BestFit", 0xc}, {u"TwoPages", 0xc}, {u"FullPage", 0xc}, {u"NumColumns", 0xc}, {u"NumRows", 0xc}, {u"ZoomPercent", 0xc}};
// A single VT_VARIANT argument. FilePrintPreview is a call with flag 1, not a property write, in
// spite of taking an on or off value.
const PARAMDATA kWordBasicParams6[] = {{u"On", 0xc}};
// The IDs need the full 32 bits of a DISPID. Cut to 16 bits, 65537 for CurValues would become 1,
// and 32932 for FilePrintPreview would become -32604. ViewZoom has six VT_VARIANT parameters, the
// most of any member in this file.
const METHODDATA kWordBasicMembers[] = {
    {u"ViewZoom", kWordBasicParams0, 577, 1, CC_STDCALL, 6, 1, 0x0},
    {u"ViewZoomPageWidth", nullptr, 304, 2, CC_STDCALL, 0, 1, 0x0},
    {u"ViewZoomWholePage", nullptr, 303, 3, CC_STDCALL, 0, 1, 0x0},
    {u"FileNewDefault", nullptr, 301, 4, CC_STDCALL, 0, 1, 0x0},
    {u"FileSave", nullptr, 83, 5, CC_STDCALL, 0, 1, 0x0},
    {u"FilePrintDefault", nullptr, 302, 6, CC_STDCALL, 0, 1, 0x0},
    {u"FilePrintPreview", kWordBasicParams6, 32932, 7, CC_STDCALL, 1, 1, 0x0},
    {u"CurValues", nullptr, 65537, 8, CC_STDCALL, 0, 2, 0x9},
};
// Eight entries, slots 3 to 10. CurValues is the last and the one read; the seven before it are
// commands that return nothing.
const INTERFACEDATA kWordBasic = {kWordBasicMembers, 8};
// CurValues is entry 7 but has method index 8, and the index is what stands here. It leads to type
// 39, WordCurValues.
const ReturnedTypeEntry kWordBasicReturned[] = {{8, 0, 39}};

// ExcelWorkSheet
const METHODDATA kExcelWorkSheetMembers[] = {
    {u"Application", nullptr, 148, 1, CC_STDCALL, 0, 2, 0x9},
    {u"Parent", nullptr, 150, 2, CC_STDCALL, 0, 2, 0x9},
    {u"PrintPreview", nullptr, 281, 3, CC_STDCALL, 0, 1, 0x0},
    {u"PrintOut", nullptr, 905, 4, CC_STDCALL, 0, 1, 0x0},
};
// PrintOut has ID 905 here and in kExcelWorkbookMembers as well, but at entry 3 in this table and
// entry 0 in that one, so the slots are 6 and 3.
const INTERFACEDATA kExcelWorkSheet = {kExcelWorkSheetMembers, 4};
// Application returns type 43, ExcelApplication, and Parent type 45, ExcelWorkbook. Giving Parent
// a fixed type lets its slot return IExcelWorkbookProxy**, where Shape's Parent returns an
// IDispatch.
const ReturnedTypeEntry kExcelWorkSheetReturned[] = {{1, 0, 43}, {2, 0, 45}};

// ExcelApplication
const PARAMDATA kExcelApplicationParams2[] = {{u"Item", 0x2}};
// ToolTips has the ID -1, the value of DISPID_UNKNOWN, so the entry gives no usable ID and the
// member has to be identified by its name. Dialogs is a read with an argument, flag 2 and one
// VT_I2 parameter.
const METHODDATA kExcelApplicationMembers[] = {
    {u"ActiveWindow", nullptr, 759, 1, CC_STDCALL, 0, 2, 0x9},
    {u"WorkBooks", nullptr, 572, 2, CC_STDCALL, 0, 2, 0x9},
    {u"Dialogs", kExcelApplicationParams2, 761, 3, CC_STDCALL, 1, 2, 0x9},
    {u"ColorButtons", nullptr, 365, 4, CC_STDCALL, 0, 2, 0xb},
    {u"LargeButtons", nullptr, 364, 5, CC_STDCALL, 0, 2, 0xb},
    {u"ToolTips", nullptr, -1, 6, CC_STDCALL, 0, 2, 0xb},
};
// Six entries, slots 3 to 8, with method indexes 1 to 6, so in this table the slot is the index
// plus two.
const INTERFACEDATA kExcelApplication = {kExcelApplicationMembers, 6};
// ActiveWindow, WorkBooks and Dialogs give types 46, 44 and 47. The collection, 44, and the single
// workbook, 45, are neighbours and easy to mix up.
const ReturnedTypeEntry kExcelApplicationReturned[] = {{1, 0, 46}, {2, 0, 44}, {3, 0, 47}};

// ExcelWorkbooks
const METHODDATA kExcelWorkbooksMembers[] = {
    {u"Add", nullptr, 181, 1, CC_STDCALL, 0, 1, 0x9},
};
// Add is described without parameters and with flag 1, so it is reachable as a call and not as a
// property read.
const INTERFACEDATA kExcelWorkbooks = {kExcelWorkbooksMembers, 1};
// Type 45 is a single ExcelWorkbook, the same type that a sheet's Parent returns.
const ReturnedTypeEntry kExcelWorkbooksReturned[] = {{1, 0, 45}};

// ExcelWorkbook
const METHODDATA kExcelWorkbookMembers[] = {
    {u"PrintOut", nullptr, 905, 1, CC_STDCALL, 0, 1, 0x0},
    {u"Save", nullptr, 283, 2, CC_STDCALL, 0, 1, 0x0},
};
// PrintOut and Save both take no arguments and return nothing, so the slots pass null twice and
// differ in their number alone.
const INTERFACEDATA kExcelWorkbook = {kExcelWorkbookMembers, 2};
const ReturnedTypeEntry kExcelWorkbookReturned[] = {{0, 0, 0}};

// ExcelWindow
const PARAMDATA kExcelWindowParams0[] = {{u"Zoom", 0x5}};
const METHODDATA kExcelWindowMembers[] = {
    {u"Zoom", kExcelWindowParams0, 663, 1, CC_STDCALL, 1, 4, 0x0},
};
// The single member is a write with flag 4. There is no read of Zoom in this description, so a
// typed caller can set the zoom but not ask for it.
const INTERFACEDATA kExcelWindow = {kExcelWindowMembers, 1};
const ReturnedTypeEntry kExcelWindowReturned[] = {{0, 0, 0}};

// ExcelDialog
const METHODDATA kExcelDialogMembers[] = {
    {u"Show", nullptr, -1, 1, CC_STDCALL, 0, 1, 0x0},
};
// Show has ID -1, like ToolTips in kExcelApplicationMembers, so the name is what identifies it. It
// returns nothing, so the user's choice in the dialog is not reported by this entry.
const INTERFACEDATA kExcelDialog = {kExcelDialogMembers, 1};
// Type 47 ends a chain of objects: none of its members returns another one, so the table holds the
// single {0, 0, 0} entry.
const ReturnedTypeEntry kExcelDialogReturned[] = {{0, 0, 0}};

// PowerPointApplication
const METHODDATA kPowerPointApplicationMembers[] = {
    {u"ActiveWindow", nullptr, 1610809350, 1, CC_STDCALL, 0, 2, 0x9},
};
// The member shares its name with one in kApplicationMembers and one in kExcelApplicationMembers,
// but the three lead to different types: 49 here, 21 and 46 there.
const INTERFACEDATA kPowerPointApplication = {kPowerPointApplicationMembers, 1};
// First step of a chain in which each type returns the next: 48 gives 49, then 50, 51, 52 and
// finally 53, PowerPointColor, whose member is a number.
const ReturnedTypeEntry kPowerPointApplicationReturned[] = {{1, 0, 49}};

// PowerPointDocumentWindow
const METHODDATA kPowerPointDocumentWindowMembers[] = {
    {u"View", nullptr, 1610809345, 1, CC_STDCALL, 0, 2, 0x9},
};
// The ID is above one thousand million and still fits a signed 32-bit DISPID, whose limit is
// 2147483647.
const INTERFACEDATA kPowerPointDocumentWindow = {kPowerPointDocumentWindowMembers, 1};
const ReturnedTypeEntry kPowerPointDocumentWindowReturned[] = {{1, 0, 50}};

// PowerPointSlideView
const PARAMDATA kPowerPointSlideViewParams2[] = {{u"ScalePercent", 0x3}};
// Scale's read and write share an ID, as the pairs in the earlier tables do, and have method
// indexes 2 and 3. Both are VT_I4, so no conversion is needed between reading and writing a
// percentage.
const METHODDATA kPowerPointSlideViewMembers[] = {
    {u"Slide", nullptr, 1610874880, 1, CC_STDCALL, 0, 2, 0x9},
    {u"Scale", nullptr, 1610809346, 2, CC_STDCALL, 0, 2, 0x3},
    {u"Scale", kPowerPointSlideViewParams2, 1610809346, 3, CC_STDCALL, 1, 4, 0x0},
};
// Three entries for two properties: slots 3 to 5, where 4 reads Scale and 5 writes it.
const INTERFACEDATA kPowerPointSlideView = {kPowerPointSlideViewMembers, 3};
// Slide (index 1) gives type 51, PowerPointSlide. Scale's entries have no place here, because they
// deal in numbers.
const ReturnedTypeEntry kPowerPointSlideViewReturned[] = {{1, 0, 51}};

// PowerPointSlide
const METHODDATA kPowerPointSlideMembers[] = {
    {u"SchemeColors", nullptr, 1610809352, 1, CC_STDCALL, 0, 2, 0x9},
};
// One read that returns the colour collection. It takes no argument; the choice of a colour comes
// later, in the collection's Item.
const INTERFACEDATA kPowerPointSlide = {kPowerPointSlideMembers, 1};
const ReturnedTypeEntry kPowerPointSlideReturned[] = {{1, 0, 52}};

// PowerPointSchemeColors
const PARAMDATA kPowerPointSchemeColorsParams0[] = {{u"SchemeColor", 0x8003}};
// The ID is -1, DISPID_UNKNOWN, so Item is identified by name. It is a call with flag 1, while
// Events describes its Item as a read with flag 2.
const METHODDATA kPowerPointSchemeColorsMembers[] = {
    {u"Item", kPowerPointSchemeColorsParams0, -1, 1, CC_STDCALL, 1, 1, 0x9},
};
// Item's parameter has type 0x8003, which is VT_I4 (0x3) with the 0x8000 bit set. The slot method
// still takes a LONG and wraps it with ArgI4.
const INTERFACEDATA kPowerPointSchemeColors = {kPowerPointSchemeColorsMembers, 1};
const ReturnedTypeEntry kPowerPointSchemeColorsReturned[] = {{1, 0, 53}};

// PowerPointColor
const METHODDATA kPowerPointColorMembers[] = {
    {u"ColorRGB", nullptr, 0, 1, CC_STDCALL, 0, 2, 0x3},
};
// ColorRGB has ID 0, DISPID_VALUE, so it is the default member, and it returns the colour as one
// VT_I4 number.
const INTERFACEDATA kPowerPointColor = {kPowerPointColorMembers, 1};
const ReturnedTypeEntry kPowerPointColorReturned[] = {{0, 0, 0}};

// A row's position is its object type minus one, and its first field must equal that position.
// FindProxyType picks rows by position while MakeTypedPart picks the slot class by the first
// field, so a mismatch would join one type's description to another type's slots. The fifth field
// is the length of the returned-type table and must be kept in step with it, 8 for Application.
// The kNotAClass rows hold their numbers open; taking one out would renumber every type after it.
const ProxyTypeRecord kTypes[] = {
    {0, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {1, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {2, 0, &kApplication, kApplicationReturned, 8, u"Application"},
    {3, 0, &kCell, kCellReturned, 5, u"Cell"},
    {4, 0, &kChars, kCharsReturned, 4, u"Chars"},
    {5, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {6, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {7, 0, &kConnect, kConnectReturned, 6, u"Connect"},
    {8, 0, &kConnects, kConnectsReturned, 4, u"Connects"},
    {9, 0, &kDocument, kDocumentReturned, 9, u"Document"},
    {10, 1, &kDocuments, kDocumentsReturned, 6, u"Documents"},
    {11, 0, &kMaster, kMasterReturned, 19, u"Master"},
    {12, 1, &kMasters, kMastersReturned, 5, u"Masters"},
    {13, 0, &kPage, kPageReturned, 19, u"Page"},
    {14, 1, &kPages, kPagesReturned, 5, u"Pages"},
    {15, 0, &kSelection, kSelectionReturned, 7, u"Selection"},
    {16, 0, &kShape, kShapeReturned, 25, u"Shape"},
    {17, 0, &kShapes, kShapesReturned, 7, u"Shapes"},
    {18, 0, &kStyle, kStyleReturned, 4, u"Style"},
    {19, 0, &kStyles, kStylesReturned, 5, u"Styles"},
    {20, 0, &kWindow, kWindowReturned, 5, u"Window"},
    {21, 0, &kWindows, kWindowsReturned, 3, u"Windows"},
    {22, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {23, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {24, 0, &kLayer, kLayerReturned, 6, u"Layer"},
    {25, 0, &kLayers, kLayersReturned, 7, u"Layers"},
    {26, 0, &kFont, kFontReturned, 2, u"Font"},
    {27, 0, &kFonts, kFontsReturned, 4, u"Fonts"},
    {28, 0, &kColor, kColorReturned, 2, u"Color"},
    {29, 0, &kColors, kColorsReturned, 3, u"Colors"},
    {30, 0, &kAddon, kAddonReturned, 1, u"Addon"},
    {31, 0, &kAddons, kAddonsReturned, 3, u"Addons"},
    {32, 0, &kEvent, kEventReturned, 2, u"Event"},
    {33, 0, &kEvents, kEventsReturned, 5, u"Events"},
    {34, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {35, 0, &kNotAClass, kNoReturnedTypes, 1, u""},
    {36, 0, &kWordDocument, kWordDocumentReturned, 1, u"WordDocument"},
    {37, 0, &kWordApplication, kWordApplicationReturned, 1, u"WordApplication"},
    {38, 0, &kWordCurValues, kWordCurValuesReturned, 1, u"WordCurValues"},
    {39, 0, &kWordViewToolbars, kWordViewToolbarsReturned, 1, u"WordViewToolbars"},
    {40, 0, &kWordBasic, kWordBasicReturned, 1, u"WordBasic"},
    {41, 0, &kExcelWorkSheet, kExcelWorkSheetReturned, 2, u"ExcelWorkSheet"},
    {42, 0, &kExcelApplication, kExcelApplicationReturned, 3, u"ExcelApplication"},
    {43, 0, &kExcelWorkbooks, kExcelWorkbooksReturned, 1, u"ExcelWorkbooks"},
    {44, 0, &kExcelWorkbook, kExcelWorkbookReturned, 1, u"ExcelWorkbook"},
    {45, 0, &kExcelWindow, kExcelWindowReturned, 1, u"ExcelWindow"},
    {46, 0, &kExcelDialog, kExcelDialogReturned, 1, u"ExcelDialog"},
    {47, 0, &kPowerPointApplication, kPowerPointApplicationReturned, 1, u"PowerPointApplication"},
    {48, 0, &kPowerPointDocumentWindow, kPowerPointDocumentWindowReturned, 1, u"PowerPointDocumentWindow"},
    {49, 0, &kPowerPointSlideView, kPowerPointSlideViewReturned, 1, u"PowerPointSlideView"},
    {50, 0, &kPowerPointSlide, kPowerPointSlideReturned, 1, u"PowerPointSlide"},
    {51, 0, &kPowerPointSchemeColors, kPowerPointSchemeColorsReturned, 1, u"PowerPointSchemeColors"},
    {52, 0, &kPowerPointColor, kPowerPointColorReturned, 1, u"PowerPointColor"},
};
// FindProxyType checks its argument against kProxyTypeCount, so a table shorter than that would be
// read past its end. The 53 rows and the constant therefore have to change together. The check
// covers the number of rows alone: two rows in the wrong order or a wrong returned-type count
// would still compile.
static_assert(sizeof(kTypes) / sizeof(kTypes[0]) == kProxyTypeCount);

// Typed part for the type numbers without a class. MakeTypedPart comes here in its default case,
// so a number such as 6 yields a working object with a full vtable rather than a null pointer.
class NotAClassSlots final : public TypedSlots<INotAClassProxy> {
public:
    using TypedSlots::TypedSlots;
    // Slots count from 0, and QueryInterface, AddRef and Release take 0 to 2, so a type's first
    // member is 3. The null pointers say that there are no arguments and that no result is
    // expected.
    STDMETHODIMP NotAClass() override { return Forward(3, nullptr, nullptr); }
};

// The methods here do no work of their own. Each packs its parameters, in the declared order, into
// a ProxyArg array and passes Forward the slot number, which is the member's position in
// kApplicationMembers plus three. Override makes the compiler compare the signature with
// IApplicationProxy, but it does not look at the number: a wrong one would send these arguments
// under another member's description.
class ApplicationSlots final : public TypedSlots<IApplicationProxy> {
public:
    using TypedSlots::TypedSlots;
    // A plain read passes no arguments and hands on the caller's out pointer. The pointer's type
    // comes from the tables: slot 3 is entry 0 with method index 8, and kApplicationReturned pairs
    // 8 with object type 10, Document.
    STDMETHODIMP ActiveDocument(IDocumentProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ActivePage(IPageProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP ActiveWindow(IWindowProxy** result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Documents(IDocumentsProxy** result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP OnDataChangeDelay(LONG* result) override {
        return Forward(9, nullptr, result);
    }
    // The write half of a property has the prefix put_, and the read keeps the bare name, so the
    // two are distinct methods with slots of their own. A write passes null for the result. The
    // argument array is a local, valid until this method returns, so nothing may hold on to its
    // address after the call.
    STDMETHODIMP put_OnDataChangeDelay(LONG Delay) override {
        const ProxyArg args[] = {ArgI4(Delay)};
        return Forward(10, args, nullptr);
    }
    STDMETHODIMP ProcessID(LONG* result) override {
        return Forward(11, nullptr, result);
    }
    STDMETHODIMP Quit() override {
        return Forward(12, nullptr, nullptr);
    }
    STDMETHODIMP Redo() override {
        return Forward(13, nullptr, nullptr);
    }
    // The table describes the result as VT_BOOL, but the slot returns it through a LONG*. A caller
    // must supply a four-byte LONG, not a two-byte VARIANT_BOOL. The write below takes a SHORT, as
    // its parameter is described as VT_I2.
    STDMETHODIMP ScreenUpdating(LONG* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP put_ScreenUpdating(SHORT OnOrOff) override {
        const ProxyArg args[] = {ArgI2(OnOrOff)};
        return Forward(15, args, nullptr);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP Undo() override {
        return Forward(17, nullptr, nullptr);
    }
    STDMETHODIMP Version(BSTR* result) override {
        return Forward(18, nullptr, result);
    }
    // The result is a 16-bit number. WindowHandle32, in slot 24, returns a LONG and is the one
    // with room for a wider handle. InstanceHandle and InstanceHandle32 are split the same way.
    STDMETHODIMP WindowHandle(SHORT* result) override {
        return Forward(19, nullptr, result);
    }
    STDMETHODIMP Windows(IWindowsProxy** result) override {
        return Forward(20, nullptr, result);
    }
    STDMETHODIMP Language(LONG* result) override {
        return Forward(21, nullptr, result);
    }
    STDMETHODIMP IsPlexa16(LONG* result) override {
        return Forward(22, nullptr, result);
    }
    STDMETHODIMP IsPlexa32(LONG* result) override {
        return Forward(23, nullptr, result);
    }
    STDMETHODIMP WindowHandle32(LONG* result) override {
        return Forward(24, nullptr, result);
    }
    STDMETHODIMP InstanceHandle(SHORT* result) override {
        return Forward(25, nullptr, result);
    }
    STDMETHODIMP InstanceHandle32(LONG* result) override {
        return Forward(26, nullptr, result);
    }
    // The result is a bare IDispatch, because method index 31 has no entry in
    // kApplicationReturned. A caller who needs a more specific interface has to query for it.
    STDMETHODIMP BuiltInMenus(IDispatch** result) override {
        return Forward(27, nullptr, result);
    }
    // A read with an argument fills both places: the array for the argument and the out pointer
    // for the result. The result is declared last and stays out of the array, which matches the
    // argument count of 1 in the table.
    STDMETHODIMP BuiltInToolbars(SHORT fWhichToolbars, IDispatch** result) override {
        const ProxyArg args[] = {ArgI2(fWhichToolbars)};
        return Forward(28, args, result);
    }
    STDMETHODIMP CustomMenus(IDispatch** result) override {
        return Forward(29, nullptr, result);
    }
    // Although it sets something, this member is described as a method and read (flag 3) and not
    // as a property write, so it has no put_ prefix. Forward gets a null result pointer because
    // the return type is 0x0.
    STDMETHODIMP SetCustomMenus(IUnknown* MenusObject) override {
        const ProxyArg args[] = {ArgObject(MenusObject)};
        return Forward(30, args, nullptr);
    }
    STDMETHODIMP CustomMenusFile(BSTR* result) override {
        return Forward(31, nullptr, result);
    }
    STDMETHODIMP put_CustomMenusFile(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(32, args, nullptr);
    }
    STDMETHODIMP ClearCustomMenus() override {
        return Forward(33, nullptr, nullptr);
    }
    STDMETHODIMP CustomToolbars(IDispatch** result) override {
        return Forward(34, nullptr, result);
    }
    STDMETHODIMP SetCustomToolbars(IUnknown* ToolbarsObject) override {
        const ProxyArg args[] = {ArgObject(ToolbarsObject)};
        return Forward(35, args, nullptr);
    }
    STDMETHODIMP CustomToolbarsFile(BSTR* result) override {
        return Forward(36, nullptr, result);
    }
    STDMETHODIMP put_CustomToolbarsFile(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(37, args, nullptr);
    }
    STDMETHODIMP ClearCustomToolbars() override {
        return Forward(38, nullptr, nullptr);
    }
    STDMETHODIMP AddonPaths(BSTR* result) override {
        return Forward(39, nullptr, result);
    }
    STDMETHODIMP put_AddonPaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(40, args, nullptr);
    }
    STDMETHODIMP DrawingPaths(BSTR* result) override {
        return Forward(41, nullptr, result);
    }
    STDMETHODIMP put_DrawingPaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(42, args, nullptr);
    }
    STDMETHODIMP FilterPaths(BSTR* result) override {
        return Forward(43, nullptr, result);
    }
    STDMETHODIMP put_FilterPaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(44, args, nullptr);
    }
    STDMETHODIMP HelpPaths(BSTR* result) override {
        return Forward(45, nullptr, result);
    }
    STDMETHODIMP put_HelpPaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(46, args, nullptr);
    }
    STDMETHODIMP StartupPaths(BSTR* result) override {
        return Forward(47, nullptr, result);
    }
    STDMETHODIMP put_StartupPaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(48, args, nullptr);
    }
    STDMETHODIMP StencilPaths(BSTR* result) override {
        return Forward(49, nullptr, result);
    }
    STDMETHODIMP put_StencilPaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(50, args, nullptr);
    }
    STDMETHODIMP TemplatePaths(BSTR* result) override {
        return Forward(51, nullptr, result);
    }
    STDMETHODIMP put_TemplatePaths(BSTR PathsString) override {
        const ProxyArg args[] = {ArgBstr(PathsString)};
        return Forward(52, args, nullptr);
    }
    STDMETHODIMP UserName(BSTR* result) override {
        return Forward(53, nullptr, result);
    }
    // The parameter has the same name as the read method above. Inside the body it hides that
    // method, so ArgBstr receives the string and not the member function. The same happens in the
    // other classes wherever a write's parameter repeats the property's name.
    STDMETHODIMP put_UserName(BSTR UserName) override {
        const ProxyArg args[] = {ArgBstr(UserName)};
        return Forward(54, args, nullptr);
    }
    STDMETHODIMP PromptForSummary(LONG* result) override {
        return Forward(55, nullptr, result);
    }
    STDMETHODIMP put_PromptForSummary(SHORT OnOrOff) override {
        const ProxyArg args[] = {ArgI2(OnOrOff)};
        return Forward(56, args, nullptr);
    }
    STDMETHODIMP Addons(IAddonsProxy** result) override {
        return Forward(57, nullptr, result);
    }
    // The table gives no return type, so success or failure shows in the HRESULT alone.
    STDMETHODIMP SaveWorkspaceAs(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(58, args, nullptr);
    }
    STDMETHODIMP DoCmd(SHORT CommandID) override {
        const ProxyArg args[] = {ArgI2(CommandID)};
        return Forward(59, args, nullptr);
    }
    STDMETHODIMP ProfileName(BSTR* result) override {
        return Forward(60, nullptr, result);
    }
    // The sequence number goes into the array and the text comes back through result. By the usual
    // COM rule for returned strings, the caller frees the BSTR with SysFreeString.
    STDMETHODIMP EventInfo(LONG EventSeqNum, BSTR* result) override {
        const ProxyArg args[] = {ArgI4(EventSeqNum)};
        return Forward(61, args, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(62, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(63, nullptr, result);
    }
    STDMETHODIMP Active(LONG* result) override {
        return Forward(64, nullptr, result);
    }
    STDMETHODIMP DeferRecalc(LONG* result) override {
        return Forward(65, nullptr, result);
    }
    STDMETHODIMP put_DeferRecalc(SHORT OnOrOff) override {
        const ProxyArg args[] = {ArgI2(OnOrOff)};
        return Forward(66, args, nullptr);
    }
    STDMETHODIMP AlertResponse(SHORT* result) override {
        return Forward(67, nullptr, result);
    }
    STDMETHODIMP put_AlertResponse(SHORT Response) override {
        const ProxyArg args[] = {ArgI2(Response)};
        return Forward(68, args, nullptr);
    }
    STDMETHODIMP ShowProgress(LONG* result) override {
        return Forward(69, nullptr, result);
    }
    STDMETHODIMP put_ShowProgress(SHORT OnOrOff) override {
        const ProxyArg args[] = {ArgI2(OnOrOff)};
        return Forward(70, args, nullptr);
    }
};

// Slots 3 to 37 follow kCellMembers. The members that take units have a VARIANT parameter in
// common, and the name of a method tells which half of a property it is: Result reads through slot
// 11 and put_Result writes through slot 12.
class CellSlots final : public TypedSlots<ICellProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Error(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Formula(BSTR* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP put_Formula(BSTR Formula) override {
        const ProxyArg args[] = {ArgBstr(Formula)};
        return Forward(7, args, nullptr);
    }
    // A write without a matching read: there is no plain FormulaForce method. It takes the same
    // string as put_Formula and reaches the server as a separate member, through slot 8 instead of
    // 7.
    STDMETHODIMP put_FormulaForce(BSTR Formula) override {
        const ProxyArg args[] = {ArgBstr(Formula)};
        return Forward(8, args, nullptr);
    }
    STDMETHODIMP GlueTo(IUnknown* CellObject) override {
        const ProxyArg args[] = {ArgObject(CellObject)};
        return Forward(9, args, nullptr);
    }
    // The array must keep the order of kCellParams7. A swap of the two percentages would compile,
    // because both are doubles.
    STDMETHODIMP GlueToPos(IUnknown* SheetObject, double xPercent, double yPercent) override {
        const ProxyArg args[] = {ArgObject(SheetObject), ArgR8(xPercent), ArgR8(yPercent)};
        return Forward(10, args, nullptr);
    }
    // The VARIANT is passed by value, so this method works with a copy of the structure. By COM's
    // rule for in parameters the caller still owns what it holds, such as a BSTR, and clears it
    // after the call.
    STDMETHODIMP Result(VARIANT UnitsNameOrCode, double* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode)};
        return Forward(11, args, result);
    }
    // The new value stands after the units, as in every write here that takes units. The result
    // pointer is null although the read of the same property has one.
    STDMETHODIMP put_Result(VARIANT UnitsNameOrCode, double Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgR8(Value)};
        return Forward(12, args, nullptr);
    }
    STDMETHODIMP put_ResultForce(VARIANT UnitsNameOrCode, double Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgR8(Value)};
        return Forward(13, args, nullptr);
    }
    STDMETHODIMP ResultIU(double* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP put_ResultIU(double Value) override {
        const ProxyArg args[] = {ArgR8(Value)};
        return Forward(15, args, nullptr);
    }
    STDMETHODIMP put_ResultIUForce(double Value) override {
        const ProxyArg args[] = {ArgR8(Value)};
        return Forward(16, args, nullptr);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP Units(SHORT* result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(19, nullptr, result);
    }
    STDMETHODIMP LocalName(BSTR* result) override {
        return Forward(20, nullptr, result);
    }
    // This write has slot 21, while the matching read is far below in slot 35. The two entries
    // stand apart in kCellMembers as well, and each slot number has to follow its own entry.
    STDMETHODIMP put_RowName(BSTR RowName) override {
        const ProxyArg args[] = {ArgBstr(RowName)};
        return Forward(21, args, nullptr);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(22, nullptr, result);
    }
    STDMETHODIMP Shape(IShapeProxy** result) override {
        return Forward(23, nullptr, result);
    }
    // Style is an object here, type 19. In ShapeSlots and SelectionSlots a method of this name
    // returns a BSTR, so code written for one does not fit the other.
    STDMETHODIMP Style(IStyleProxy** result) override {
        return Forward(24, nullptr, result);
    }
    STDMETHODIMP Section(SHORT* result) override {
        return Forward(25, nullptr, result);
    }
    STDMETHODIMP Row(SHORT* result) override {
        return Forward(26, nullptr, result);
    }
    STDMETHODIMP Column(SHORT* result) override {
        return Forward(27, nullptr, result);
    }
    STDMETHODIMP IsConstant(LONG* result) override {
        return Forward(28, nullptr, result);
    }
    STDMETHODIMP IsInherited(LONG* result) override {
        return Forward(29, nullptr, result);
    }
    // The second argument is a rounding flag of 16 bits. In put_ResultInt the second argument is
    // the 32-bit value itself, hence ArgI2 here and ArgI4 there.
    STDMETHODIMP ResultInt(VARIANT UnitsNameOrCode, SHORT fRound, LONG* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgI2(fRound)};
        return Forward(30, args, result);
    }
    STDMETHODIMP put_ResultInt(VARIANT UnitsNameOrCode, LONG Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgI4(Value)};
        return Forward(31, args, nullptr);
    }
    STDMETHODIMP put_ResultIntForce(VARIANT UnitsNameOrCode, LONG Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgI4(Value)};
        return Forward(32, args, nullptr);
    }
    STDMETHODIMP ResultStr(VARIANT UnitsNameOrCode, BSTR* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode)};
        return Forward(33, args, result);
    }
    STDMETHODIMP Trigger() override {
        return Forward(34, nullptr, nullptr);
    }
    STDMETHODIMP RowName(BSTR* result) override {
        return Forward(35, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(36, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(37, nullptr, result);
    }
};

// Slots 3 to 33 follow kCharsMembers. Positions such as Begin and End are LONG and use ArgI4,
// while property codes and indexes are SHORT and use ArgI2. Mixing these up would not match the
// VARTYPEs in the parameter arrays.
class CharsSlots final : public TypedSlots<ICharsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP AddCustomField(BSTR Formula, SHORT Format) override {
        const ProxyArg args[] = {ArgBstr(Formula), ArgI2(Format)};
        return Forward(3, args, nullptr);
    }
    STDMETHODIMP AddField(SHORT Category, SHORT Code, SHORT Format) override {
        const ProxyArg args[] = {ArgI2(Category), ArgI2(Code), ArgI2(Format)};
        return Forward(4, args, nullptr);
    }
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Begin(LONG* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP put_Begin(LONG IPIndex) override {
        const ProxyArg args[] = {ArgI4(IPIndex)};
        return Forward(7, args, nullptr);
    }
    STDMETHODIMP CharCount(LONG* result) override {
        return Forward(8, nullptr, result);
    }
    // Written as a property with an index: the first argument says which cell and the last one is
    // the new value. There is no method that reads CharProps; CharPropsRow below returns a row
    // number instead.
    STDMETHODIMP put_CharProps(SHORT CellIndex, SHORT Value) override {
        const ProxyArg args[] = {ArgI2(CellIndex), ArgI2(Value)};
        return Forward(9, args, nullptr);
    }
    STDMETHODIMP CharPropsRow(SHORT BiasLorR, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(BiasLorR)};
        return Forward(10, args, result);
    }
    STDMETHODIMP Copy() override {
        return Forward(11, nullptr, nullptr);
    }
    STDMETHODIMP Cut() override {
        return Forward(12, nullptr, nullptr);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(13, nullptr, result);
    }
    STDMETHODIMP End(LONG* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP put_End(LONG IPIndex) override {
        const ProxyArg args[] = {ArgI4(IPIndex)};
        return Forward(15, args, nullptr);
    }
    STDMETHODIMP FieldCategory(SHORT* result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP FieldCode(SHORT* result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP FieldFormat(SHORT* result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP FieldFormula(BSTR* result) override {
        return Forward(19, nullptr, result);
    }
    STDMETHODIMP IsField(SHORT* result) override {
        return Forward(20, nullptr, result);
    }
    STDMETHODIMP put_ParaProps(SHORT CellIndex, SHORT Value) override {
        const ProxyArg args[] = {ArgI2(CellIndex), ArgI2(Value)};
        return Forward(21, args, nullptr);
    }
    STDMETHODIMP ParaPropsRow(SHORT BiasLorR, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(BiasLorR)};
        return Forward(22, args, result);
    }
    STDMETHODIMP Paste() override {
        return Forward(23, nullptr, nullptr);
    }
    STDMETHODIMP TabPropsRow(SHORT BiasLorR, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(BiasLorR)};
        return Forward(24, args, result);
    }
    // The run type goes in as a SHORT and the position comes back as a LONG, so the argument and
    // the result have different widths. RunEnd mirrors this in the next slot.
    STDMETHODIMP RunBegin(SHORT RunType, LONG* result) override {
        const ProxyArg args[] = {ArgI2(RunType)};
        return Forward(25, args, result);
    }
    STDMETHODIMP RunEnd(SHORT RunType, LONG* result) override {
        const ProxyArg args[] = {ArgI2(RunType)};
        return Forward(26, args, result);
    }
    STDMETHODIMP Shape(IShapeProxy** result) override {
        return Forward(27, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(28, nullptr, result);
    }
    STDMETHODIMP Text(BSTR* result) override {
        return Forward(29, nullptr, result);
    }
    // A VARIANT is accepted here while Text returns a BSTR, so what was read can be written back
    // after wrapping it in a VARIANT of type VT_BSTR.
    STDMETHODIMP put_Text(VARIANT StrCharsOrSheet) override {
        const ProxyArg args[] = {ArgValue(StrCharsOrSheet)};
        return Forward(30, args, nullptr);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(31, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(32, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(33, nullptr, result);
    }
};

// Eleven reads in slots 3 to 13, none with arguments, so the class never builds a ProxyArg array.
class ConnectSlots final : public TypedSlots<IConnectProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    // Returns an IShapeProxy, since kConnectReturned gives method index 10 the object type 17. The
    // cell reads further down return ICellProxy in the same way through type 4.
    STDMETHODIMP FromSheet(IShapeProxy** result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP ToSheet(IShapeProxy** result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP FromCell(ICellProxy** result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP ToCell(ICellProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP FromPart(SHORT* result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP ToPart(SHORT* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(11, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(13, nullptr, result);
    }
};

// A collection class: Item with the index as its argument, Count for the limit, and reads that
// lead back to the owner. Slots 3 to 9 follow kConnectsMembers, where Application comes before
// Item.
class ConnectsSlots final : public TypedSlots<IConnectsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    // The index is a SHORT and passed on as it is. Whether the first element is 0 or 1 is not
    // decided here, and a number out of range is turned down, if at all, behind Forward.
    STDMETHODIMP Item(SHORT Index, IConnectProxy** result) override {
        const ProxyArg args[] = {ArgI2(Index)};
        return Forward(4, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP FromSheet(IShapeProxy** result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(9, nullptr, result);
    }
};

// Slots 3 to 84 follow kDocumentMembers. Many of them are pairs of a read and a write with
// neighbouring numbers, such as Saved in 15 and 16, so inserting a member would shift all the
// pairs after it.
class DocumentSlots final : public TypedSlots<IDocumentProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP InPlace(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Masters(IMastersProxy** result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Pages(IPagesProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP Styles(IStylesProxy** result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP Path(BSTR* result) override {
        return Forward(11, nullptr, result);
    }
    STDMETHODIMP FullName(BSTR* result) override {
        return Forward(12, nullptr, result);
    }
    // The position is a pair of SHORTs here, while the Drop methods of Master, Page and Shape take
    // doubles. A C++ caller who passes 1.5 has it converted to 1 before the slot sees it.
    STDMETHODIMP Drop(IUnknown* ObjectToDrop, SHORT xPos, SHORT yPos, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgObject(ObjectToDrop), ArgI2(xPos), ArgI2(yPos)};
        return Forward(13, args, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP Saved(SHORT* result) override {
        return Forward(15, nullptr, result);
    }
    STDMETHODIMP put_Saved(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(16, args, nullptr);
    }
    STDMETHODIMP ReadOnly(SHORT* result) override {
        return Forward(17, nullptr, result);
    }
    // Save returns a SHORT from the server besides the HRESULT. The HRESULT tells how the call
    // went, and the number is the member's own answer; the two are separate.
    STDMETHODIMP Save(SHORT* result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP SaveAs(BSTR FileName, SHORT* result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(19, args, result);
    }
    STDMETHODIMP Version(LONG* result) override {
        return Forward(20, nullptr, result);
    }
    // The parameter hides the read method Version within this body, so ArgI4 wraps the number. The
    // value is a LONG, as kDocumentParams18 says VT_I4.
    STDMETHODIMP put_Version(LONG Version) override {
        const ProxyArg args[] = {ArgI4(Version)};
        return Forward(21, args, nullptr);
    }
    STDMETHODIMP Title(BSTR* result) override {
        return Forward(22, nullptr, result);
    }
    STDMETHODIMP put_Title(BSTR Title) override {
        const ProxyArg args[] = {ArgBstr(Title)};
        return Forward(23, args, nullptr);
    }
    STDMETHODIMP Subject(BSTR* result) override {
        return Forward(24, nullptr, result);
    }
    STDMETHODIMP put_Subject(BSTR Subject) override {
        const ProxyArg args[] = {ArgBstr(Subject)};
        return Forward(25, args, nullptr);
    }
    STDMETHODIMP Creator(BSTR* result) override {
        return Forward(26, nullptr, result);
    }
    STDMETHODIMP put_Creator(BSTR Creator) override {
        const ProxyArg args[] = {ArgBstr(Creator)};
        return Forward(27, args, nullptr);
    }
    STDMETHODIMP Keywords(BSTR* result) override {
        return Forward(28, nullptr, result);
    }
    STDMETHODIMP put_Keywords(BSTR Keywords) override {
        const ProxyArg args[] = {ArgBstr(Keywords)};
        return Forward(29, args, nullptr);
    }
    STDMETHODIMP Description(BSTR* result) override {
        return Forward(30, nullptr, result);
    }
    STDMETHODIMP put_Description(BSTR Description) override {
        const ProxyArg args[] = {ArgBstr(Description)};
        return Forward(31, args, nullptr);
    }
    STDMETHODIMP Print() override {
        return Forward(32, nullptr, nullptr);
    }
    STDMETHODIMP Close() override {
        return Forward(33, nullptr, nullptr);
    }
    STDMETHODIMP CustomMenus(IDispatch** result) override {
        return Forward(34, nullptr, result);
    }
    // The menus go in as an object here, while put_CustomMenusFile takes the name of a file. The
    // two are independent members with slots 35 and 37.
    STDMETHODIMP SetCustomMenus(IUnknown* MenusObject) override {
        const ProxyArg args[] = {ArgObject(MenusObject)};
        return Forward(35, args, nullptr);
    }
    STDMETHODIMP CustomMenusFile(BSTR* result) override {
        return Forward(36, nullptr, result);
    }
    STDMETHODIMP put_CustomMenusFile(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(37, args, nullptr);
    }
    STDMETHODIMP ClearCustomMenus() override {
        return Forward(38, nullptr, nullptr);
    }
    STDMETHODIMP CustomToolbars(IDispatch** result) override {
        return Forward(39, nullptr, result);
    }
    STDMETHODIMP SetCustomToolbars(IUnknown* ToolbarsObject) override {
        const ProxyArg args[] = {ArgObject(ToolbarsObject)};
        return Forward(40, args, nullptr);
    }
    STDMETHODIMP CustomToolbarsFile(BSTR* result) override {
        return Forward(41, nullptr, result);
    }
    STDMETHODIMP put_CustomToolbarsFile(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(42, args, nullptr);
    }
    STDMETHODIMP ClearCustomToolbars() override {
        return Forward(43, nullptr, nullptr);
    }
    STDMETHODIMP Fonts(IFontsProxy** result) override {
        return Forward(44, nullptr, result);
    }
    STDMETHODIMP Colors(IColorsProxy** result) override {
        return Forward(45, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(46, nullptr, result);
    }
    STDMETHODIMP Template(BSTR* result) override {
        return Forward(47, nullptr, result);
    }
    // Unlike SaveAs in slot 19 there is no result pointer: kDocumentMembers gives this member the
    // return type 0x0. A caller who moves from SaveAs to this method loses the SHORT and has to
    // test the HRESULT.
    STDMETHODIMP SaveAsEx(BSTR FileName, SHORT SaveFlags) override {
        const ProxyArg args[] = {ArgBstr(FileName), ArgI2(SaveFlags)};
        return Forward(48, args, nullptr);
    }
    STDMETHODIMP SavePreviewMode(SHORT* result) override {
        return Forward(49, nullptr, result);
    }
    STDMETHODIMP put_SavePreviewMode(SHORT OnOrOff) override {
        const ProxyArg args[] = {ArgI2(OnOrOff)};
        return Forward(50, args, nullptr);
    }
    STDMETHODIMP GetIcon(SHORT ID, BSTR FileName) override {
        const ProxyArg args[] = {ArgI2(ID), ArgBstr(FileName)};
        return Forward(51, args, nullptr);
    }
    // Both numbers come before the name, and both are SHORTs. kDocumentParams49 lists them in this
    // order, and the compiler would not notice if they were exchanged.
    STDMETHODIMP SetIcon(SHORT ID, SHORT Index, BSTR FileName) override {
        const ProxyArg args[] = {ArgI2(ID), ArgI2(Index), ArgBstr(FileName)};
        return Forward(52, args, nullptr);
    }
    STDMETHODIMP LeftMargin(VARIANT UnitsNameOrCode, double* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode)};
        return Forward(53, args, result);
    }
    // Units first, value last, as in Cell's put_Result. The eight margin slots 53 to 60 repeat
    // this read and write pattern, so an error copied from one would show in the others.
    STDMETHODIMP put_LeftMargin(VARIANT UnitsNameOrCode, double Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgR8(Value)};
        return Forward(54, args, nullptr);
    }
    STDMETHODIMP RightMargin(VARIANT UnitsNameOrCode, double* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode)};
        return Forward(55, args, result);
    }
    STDMETHODIMP put_RightMargin(VARIANT UnitsNameOrCode, double Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgR8(Value)};
        return Forward(56, args, nullptr);
    }
    STDMETHODIMP TopMargin(VARIANT UnitsNameOrCode, double* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode)};
        return Forward(57, args, result);
    }
    STDMETHODIMP put_TopMargin(VARIANT UnitsNameOrCode, double Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgR8(Value)};
        return Forward(58, args, nullptr);
    }
    STDMETHODIMP BottomMargin(VARIANT UnitsNameOrCode, double* result) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode)};
        return Forward(59, args, result);
    }
    STDMETHODIMP put_BottomMargin(VARIANT UnitsNameOrCode, double Value) override {
        const ProxyArg args[] = {ArgValue(UnitsNameOrCode), ArgR8(Value)};
        return Forward(60, args, nullptr);
    }
    // Described as VT_BOOL and returned in a LONG, while the write below takes a SHORT. A caller
    // who reads the setting in order to restore it later has to convert it.
    STDMETHODIMP PrintLandscape(LONG* result) override {
        return Forward(61, nullptr, result);
    }
    STDMETHODIMP put_PrintLandscape(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(62, args, nullptr);
    }
    STDMETHODIMP PrintCenteredH(LONG* result) override {
        return Forward(63, nullptr, result);
    }
    STDMETHODIMP put_PrintCenteredH(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(64, args, nullptr);
    }
    STDMETHODIMP PrintCenteredV(LONG* result) override {
        return Forward(65, nullptr, result);
    }
    STDMETHODIMP put_PrintCenteredV(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(66, args, nullptr);
    }
    STDMETHODIMP PrintScale(double* result) override {
        return Forward(67, nullptr, result);
    }
    // The scale is a double in both directions, so a fraction such as 0.75 reaches Forward intact.
    STDMETHODIMP put_PrintScale(double Scale) override {
        const ProxyArg args[] = {ArgR8(Scale)};
        return Forward(68, args, nullptr);
    }
    STDMETHODIMP PrintFitOnPages(LONG* result) override {
        return Forward(69, nullptr, result);
    }
    STDMETHODIMP put_PrintFitOnPages(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(70, args, nullptr);
    }
    STDMETHODIMP PrintPagesAcross(SHORT* result) override {
        return Forward(71, nullptr, result);
    }
    STDMETHODIMP put_PrintPagesAcross(SHORT PageCount) override {
        const ProxyArg args[] = {ArgI2(PageCount)};
        return Forward(72, args, nullptr);
    }
    STDMETHODIMP PrintPagesDown(SHORT* result) override {
        return Forward(73, nullptr, result);
    }
    STDMETHODIMP put_PrintPagesDown(SHORT PageCount) override {
        const ProxyArg args[] = {ArgI2(PageCount)};
        return Forward(74, args, nullptr);
    }
    STDMETHODIMP DefaultStyle(BSTR* result) override {
        return Forward(75, nullptr, result);
    }
    STDMETHODIMP put_DefaultStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(76, args, nullptr);
    }
    STDMETHODIMP DefaultLineStyle(BSTR* result) override {
        return Forward(77, nullptr, result);
    }
    STDMETHODIMP put_DefaultLineStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(78, args, nullptr);
    }
    STDMETHODIMP DefaultFillStyle(BSTR* result) override {
        return Forward(79, nullptr, result);
    }
    STDMETHODIMP put_DefaultFillStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(80, args, nullptr);
    }
    STDMETHODIMP DefaultTextStyle(BSTR* result) override {
        return Forward(81, nullptr, result);
    }
    STDMETHODIMP put_DefaultTextStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(82, args, nullptr);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(83, nullptr, result);
    }
    // Returns a window object of type 21 through the last slot of the class, 84, which is entry 81
    // plus three.
    STDMETHODIMP OpenStencilWindow(IWindowProxy** result) override {
        return Forward(84, nullptr, result);
    }
};

// Slots 3 to 11 follow kDocumentsMembers, where the calls that produce a document come before the
// usual collection reads. Four methods return an IDocumentProxy, by file name or by lookup.
class DocumentsSlots final : public TypedSlots<IDocumentsProxy> {
public:
    using TypedSlots::TypedSlots;
    // The file name is a required BSTR, because the description has no optional parameter.
    STDMETHODIMP Add(BSTR FileName, IDocumentProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(3, args, result);
    }
    STDMETHODIMP Open(BSTR FileName, IDocumentProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(4, args, result);
    }
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    // The VARIANT allows one method to serve lookups by name and by number. The type stored in it
    // travels with the argument, so this code does not need to tell the two apart.
    STDMETHODIMP Item(VARIANT NameOrIndex, IDocumentProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameOrIndex)};
        return Forward(7, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    // Differs from Open by the flags at the end and uses slot 9 instead of 4. It returns a
    // document of the same type.
    STDMETHODIMP OpenEx(BSTR FileName, SHORT Flags, IDocumentProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName), ArgI2(Flags)};
        return Forward(9, args, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(11, nullptr, result);
    }
};

// Slots 3 to 41 follow kMasterMembers. The drawing methods return the new object as IShapeProxy,
// and the coordinate arguments are doubles, in contrast to the SHORT position in Document's Drop.
class MasterSlots final : public TypedSlots<IMasterProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Prompt(BSTR* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP put_Prompt(BSTR PromptString) override {
        const ProxyArg args[] = {ArgBstr(PromptString)};
        return Forward(5, args, nullptr);
    }
    STDMETHODIMP AlignName(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP put_AlignName(SHORT fMasAlignName) override {
        const ProxyArg args[] = {ArgI2(fMasAlignName)};
        return Forward(7, args, nullptr);
    }
    STDMETHODIMP IconSize(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP put_IconSize(SHORT fMasIconSize) override {
        const ProxyArg args[] = {ArgI2(fMasIconSize)};
        return Forward(9, args, nullptr);
    }
    STDMETHODIMP IconUpdate(SHORT* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP put_IconUpdate(SHORT fMasIconUpdate) override {
        const ProxyArg args[] = {ArgI2(fMasIconUpdate)};
        return Forward(11, args, nullptr);
    }
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(13, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(15, nullptr, result);
    }
    STDMETHODIMP put_Name(BSTR MasterName) override {
        const ProxyArg args[] = {ArgBstr(MasterName)};
        return Forward(16, args, nullptr);
    }
    STDMETHODIMP Shapes(IShapesProxy** result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP OneD(SHORT* result) override {
        return Forward(19, nullptr, result);
    }
    STDMETHODIMP Delete() override {
        return Forward(20, nullptr, nullptr);
    }
    STDMETHODIMP UniqueID(BSTR* result) override {
        return Forward(21, nullptr, result);
    }
    STDMETHODIMP Layers(ILayersProxy** result) override {
        return Forward(22, nullptr, result);
    }
    STDMETHODIMP PageSheet(IShapeProxy** result) override {
        return Forward(23, nullptr, result);
    }
    // The object to drop is an input, and the returned IShapeProxy is a separate object, so a
    // caller ends up with two references and releases both by the usual COM rules.
    STDMETHODIMP Drop(IUnknown* ObjectToDrop, double xPos, double yPos, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgObject(ObjectToDrop), ArgR8(xPos), ArgR8(yPos)};
        return Forward(24, args, result);
    }
    STDMETHODIMP CenterDrawing() override {
        return Forward(25, nullptr, nullptr);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(26, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(27, nullptr, result);
    }
    // The four edges keep the order left, top, right, bottom. The line, rectangle and oval methods
    // have identical arguments, so the slot number, 28, 29 or 30, is all that decides which figure
    // is drawn.
    STDMETHODIMP DrawLine(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(28, args, result);
    }
    STDMETHODIMP DrawRectangle(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(29, args, result);
    }
    STDMETHODIMP DrawOval(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(30, args, result);
    }
    // The array is passed as SAFEARRAY**, to match VT_BYREF in the 0x6005 of its description. A
    // caller who holds a SAFEARRAY* passes its address, and that variable has to stay valid during
    // the call.
    STDMETHODIMP DrawSpline(SAFEARRAY** xyArray, double Tolerance, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgR8(Tolerance), ArgI2(Flags)};
        return Forward(31, args, result);
    }
    STDMETHODIMP DrawBezier(SAFEARRAY** xyArray, SHORT degree, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgI2(degree), ArgI2(Flags)};
        return Forward(32, args, result);
    }
    STDMETHODIMP DrawPolyline(SAFEARRAY** xyArray, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgI2(Flags)};
        return Forward(33, args, result);
    }
    STDMETHODIMP Import(BSTR FileName, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(34, args, result);
    }
    STDMETHODIMP Export(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(35, args, nullptr);
    }
    STDMETHODIMP InsertFromFile(BSTR FileName, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName), ArgI2(Flags)};
        return Forward(36, args, result);
    }
    STDMETHODIMP InsertObject(BSTR ClassID, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(ClassID), ArgI2(Flags)};
        return Forward(37, args, result);
    }
    STDMETHODIMP OpenDrawWindow(IWindowProxy** result) override {
        return Forward(38, nullptr, result);
    }
    STDMETHODIMP OpenIconWindow(IWindowProxy** result) override {
        return Forward(39, nullptr, result);
    }
    // Returns an IMasterProxy, the class's own interface, since kMasterReturned pairs method index
    // 44 with type 12. The caller then holds a second master reference next to the one it called.
    STDMETHODIMP Open(IMasterProxy** result) override {
        return Forward(40, nullptr, result);
    }
    STDMETHODIMP Close() override {
        return Forward(41, nullptr, nullptr);
    }
};

// Slots 3 to 11 follow kMastersMembers. The collection can create an element as well as find one,
// and both ways return IMasterProxy.
class MastersSlots final : public TypedSlots<IMastersProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    // The name of the parameter allows for a name, a unique ID or an index. A string can be either
    // of the first two, and telling them apart is left to the code behind Forward.
    STDMETHODIMP Item(VARIANT NameUIDOrIndex, IMasterProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameUIDOrIndex)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(10, nullptr, result);
    }
    // There is nothing to pass, so the array is null and the new master comes back through result.
    STDMETHODIMP Add(IMasterProxy** result) override {
        return Forward(11, nullptr, result);
    }
};

// Slots 3 to 36 follow kPageMembers. Much of the class matches MasterSlots in its signatures but
// not in its numbers: DrawLine is slot 11 here and 28 there, so bodies cannot be copied without
// changing the slot.
class PageSlots final : public TypedSlots<IPageProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Background(LONG* result) override {
        return Forward(6, nullptr, result);
    }
    // The write takes a SHORT and the read above returns a LONG, because the table describes them
    // as VT_I2 and VT_BOOL.
    STDMETHODIMP put_Background(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(7, args, nullptr);
    }
    STDMETHODIMP Paste() override {
        return Forward(8, nullptr, nullptr);
    }
    STDMETHODIMP PasteSpecial(SHORT Format) override {
        const ProxyArg args[] = {ArgI2(Format)};
        return Forward(9, args, nullptr);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP DrawLine(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(11, args, result);
    }
    STDMETHODIMP DrawRectangle(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(12, args, result);
    }
    STDMETHODIMP DrawOval(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(13, args, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(15, nullptr, result);
    }
    STDMETHODIMP put_Name(BSTR PageName) override {
        const ProxyArg args[] = {ArgBstr(PageName)};
        return Forward(16, args, nullptr);
    }
    STDMETHODIMP Shapes(IShapesProxy** result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP Drop(IUnknown* ObjectToDrop, double xPos, double yPos, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgObject(ObjectToDrop), ArgR8(xPos), ArgR8(yPos)};
        return Forward(18, args, result);
    }
    // The type code is first and needs ArgI2; the position after it needs ArgR8 twice. The result
    // is an ordinary IShapeProxy.
    STDMETHODIMP AddGuide(SHORT Type, double xPos, double yPos, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgI2(Type), ArgR8(xPos), ArgR8(yPos)};
        return Forward(19, args, result);
    }
    // The read gives the background page as an object, while put_BackPage takes a name. To copy
    // the setting from one page to another, a caller reads the object, asks it for its Name and
    // passes that string.
    STDMETHODIMP BackPage(IPageProxy** result) override {
        return Forward(20, nullptr, result);
    }
    STDMETHODIMP put_BackPage(BSTR PageName) override {
        const ProxyArg args[] = {ArgBstr(PageName)};
        return Forward(21, args, nullptr);
    }
    STDMETHODIMP Print() override {
        return Forward(22, nullptr, nullptr);
    }
    STDMETHODIMP Import(BSTR FileName, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(23, args, result);
    }
    STDMETHODIMP Export(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(24, args, nullptr);
    }
    STDMETHODIMP Layers(ILayersProxy** result) override {
        return Forward(25, nullptr, result);
    }
    STDMETHODIMP PageSheet(IShapeProxy** result) override {
        return Forward(26, nullptr, result);
    }
    // The flag is a SHORT, and there is no version without it. The Delete methods of Master and
    // Shape take no argument, so a call moved between the types has to be adapted.
    STDMETHODIMP Delete(SHORT fRenumberPages) override {
        const ProxyArg args[] = {ArgI2(fRenumberPages)};
        return Forward(27, args, nullptr);
    }
    STDMETHODIMP CenterDrawing() override {
        return Forward(28, nullptr, nullptr);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(29, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(30, nullptr, result);
    }
    STDMETHODIMP DrawSpline(SAFEARRAY** xyArray, double Tolerance, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgR8(Tolerance), ArgI2(Flags)};
        return Forward(31, args, result);
    }
    STDMETHODIMP DrawBezier(SAFEARRAY** xyArray, SHORT degree, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgI2(degree), ArgI2(Flags)};
        return Forward(32, args, result);
    }
    STDMETHODIMP DrawPolyline(SAFEARRAY** xyArray, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgI2(Flags)};
        return Forward(33, args, result);
    }
    STDMETHODIMP InsertFromFile(BSTR FileName, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName), ArgI2(Flags)};
        return Forward(34, args, result);
    }
    STDMETHODIMP InsertObject(BSTR ClassID, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(ClassID), ArgI2(Flags)};
        return Forward(35, args, result);
    }
    STDMETHODIMP OpenDrawWindow(IWindowProxy** result) override {
        return Forward(36, nullptr, result);
    }
};

// Slots 3 to 11 follow kPagesMembers, whose order puts Application and ObjectType before Item and
// Count. Add stands in the middle, at slot 7.
class PagesSlots final : public TypedSlots<IPagesProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Item(VARIANT NameOrIndex, IPageProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameOrIndex)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    // Add takes neither a name nor a position, so a caller who wants a name sets it afterwards on
    // the returned page through put_Name.
    STDMETHODIMP Add(IPageProxy** result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(11, nullptr, result);
    }
};

// Slots 3 to 52 follow kSelectionMembers. Most methods are commands that pass null for both
// arguments and result, so their slot number is the whole content of the call.
class SelectionSlots final : public TypedSlots<ISelectionProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    // Item takes a SHORT index, not a VARIANT, so the members of a selection are reached by
    // number. It returns a Shape.
    STDMETHODIMP Item(SHORT Index, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgI2(Index)};
        return Forward(6, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Export(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(8, args, nullptr);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP ContainingPage(IPageProxy** result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP ContainingMaster(IMasterProxy** result) override {
        return Forward(11, nullptr, result);
    }
    STDMETHODIMP ContainingShape(IShapeProxy** result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP BringForward() override {
        return Forward(13, nullptr, nullptr);
    }
    STDMETHODIMP BringToFront() override {
        return Forward(14, nullptr, nullptr);
    }
    STDMETHODIMP SendBackward() override {
        return Forward(15, nullptr, nullptr);
    }
    STDMETHODIMP SendToBack() override {
        return Forward(16, nullptr, nullptr);
    }
    STDMETHODIMP Style(BSTR* result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP put_Style(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(18, args, nullptr);
    }
    // Same argument as put_Style, other slot: 19 instead of 18. No read goes with it, so the
    // result shows in Style's read at slot 17.
    STDMETHODIMP put_StyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(19, args, nullptr);
    }
    STDMETHODIMP LineStyle(BSTR* result) override {
        return Forward(20, nullptr, result);
    }
    STDMETHODIMP put_LineStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(21, args, nullptr);
    }
    STDMETHODIMP put_LineStyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(22, args, nullptr);
    }
    STDMETHODIMP FillStyle(BSTR* result) override {
        return Forward(23, nullptr, result);
    }
    STDMETHODIMP put_FillStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(24, args, nullptr);
    }
    STDMETHODIMP put_FillStyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(25, args, nullptr);
    }
    STDMETHODIMP TextStyle(BSTR* result) override {
        return Forward(26, nullptr, result);
    }
    STDMETHODIMP put_TextStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(27, args, nullptr);
    }
    STDMETHODIMP put_TextStyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(28, args, nullptr);
    }
    STDMETHODIMP Combine() override {
        return Forward(29, nullptr, nullptr);
    }
    STDMETHODIMP Fragment() override {
        return Forward(30, nullptr, nullptr);
    }
    STDMETHODIMP Intersect() override {
        return Forward(31, nullptr, nullptr);
    }
    STDMETHODIMP Subtract() override {
        return Forward(32, nullptr, nullptr);
    }
    STDMETHODIMP Union() override {
        return Forward(33, nullptr, nullptr);
    }
    STDMETHODIMP FlipHorizontal() override {
        return Forward(34, nullptr, nullptr);
    }
    STDMETHODIMP FlipVertical() override {
        return Forward(35, nullptr, nullptr);
    }
    STDMETHODIMP ReverseEnds() override {
        return Forward(36, nullptr, nullptr);
    }
    STDMETHODIMP Rotate90() override {
        return Forward(37, nullptr, nullptr);
    }
    STDMETHODIMP Copy() override {
        return Forward(38, nullptr, nullptr);
    }
    STDMETHODIMP Cut() override {
        return Forward(39, nullptr, nullptr);
    }
    STDMETHODIMP Delete() override {
        return Forward(40, nullptr, nullptr);
    }
    STDMETHODIMP Duplicate() override {
        return Forward(41, nullptr, nullptr);
    }
    STDMETHODIMP Group() override {
        return Forward(42, nullptr, nullptr);
    }
    STDMETHODIMP ConvertToGroup() override {
        return Forward(43, nullptr, nullptr);
    }
    STDMETHODIMP Ungroup() override {
        return Forward(44, nullptr, nullptr);
    }
    STDMETHODIMP SelectAll() override {
        return Forward(45, nullptr, nullptr);
    }
    STDMETHODIMP DeselectAll() override {
        return Forward(46, nullptr, nullptr);
    }
    // The object is accepted as IUnknown*, so a caller can pass an IShapeProxy directly through
    // C++'s conversion to a base class. The action code follows as a SHORT.
    STDMETHODIMP Select(IUnknown* SheetObject, SHORT SelectAction) override {
        const ProxyArg args[] = {ArgObject(SheetObject), ArgI2(SelectAction)};
        return Forward(47, args, nullptr);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(48, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(49, nullptr, result);
    }
    STDMETHODIMP Trim() override {
        return Forward(50, nullptr, nullptr);
    }
    STDMETHODIMP Join() override {
        return Forward(51, nullptr, nullptr);
    }
    // The tolerance is a double and the flags a SHORT, in the order of kSelectionParams49. Nothing
    // is returned, unlike the drawing methods that take a tolerance.
    STDMETHODIMP FitCurve(double Tolerance, SHORT Flags) override {
        const ProxyArg args[] = {ArgR8(Tolerance), ArgI2(Flags)};
        return Forward(52, args, nullptr);
    }
};

// The largest slot class, with slots 3 to 105 after the 103 entries of kShapeMembers. It combines
// commands, cell access by name and by number, text and style properties, and the drawing calls
// that Master and Page have too, here at slots 90 to 95.
class ShapeSlots final : public TypedSlots<IShapeProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Group() override {
        return Forward(3, nullptr, nullptr);
    }
    STDMETHODIMP BringForward() override {
        return Forward(4, nullptr, nullptr);
    }
    STDMETHODIMP BringToFront() override {
        return Forward(5, nullptr, nullptr);
    }
    STDMETHODIMP ConvertToGroup() override {
        return Forward(6, nullptr, nullptr);
    }
    STDMETHODIMP FlipHorizontal() override {
        return Forward(7, nullptr, nullptr);
    }
    STDMETHODIMP FlipVertical() override {
        return Forward(8, nullptr, nullptr);
    }
    STDMETHODIMP ReverseEnds() override {
        return Forward(9, nullptr, nullptr);
    }
    STDMETHODIMP SendBackward() override {
        return Forward(10, nullptr, nullptr);
    }
    STDMETHODIMP SendToBack() override {
        return Forward(11, nullptr, nullptr);
    }
    STDMETHODIMP Rotate90() override {
        return Forward(12, nullptr, nullptr);
    }
    STDMETHODIMP Ungroup() override {
        return Forward(13, nullptr, nullptr);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(14, nullptr, result);
    }
    // The result is IDispatch and not a proxy interface, since method index 64 is not listed in
    // kShapeReturned. The caller has to query the object for the interface it wants.
    STDMETHODIMP Parent(IDispatch** result) override {
        return Forward(15, nullptr, result);
    }
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP Master(IMasterProxy** result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP Type(SHORT* result) override {
        return Forward(19, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(20, nullptr, result);
    }
    // Finds a cell by its name. CellsSRC in the next slot finds one by three numbers, and both
    // return an ICellProxy.
    STDMETHODIMP Cells(BSTR CellName, ICellProxy** result) override {
        const ProxyArg args[] = {ArgBstr(CellName)};
        return Forward(21, args, result);
    }
    STDMETHODIMP CellsSRC(SHORT Section, SHORT Row, SHORT Column, ICellProxy** result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row), ArgI2(Column)};
        return Forward(22, args, result);
    }
    STDMETHODIMP Shapes(IShapesProxy** result) override {
        return Forward(23, nullptr, result);
    }
    STDMETHODIMP Data1(BSTR* result) override {
        return Forward(24, nullptr, result);
    }
    STDMETHODIMP put_Data1(BSTR String) override {
        const ProxyArg args[] = {ArgBstr(String)};
        return Forward(25, args, nullptr);
    }
    STDMETHODIMP Data2(BSTR* result) override {
        return Forward(26, nullptr, result);
    }
    STDMETHODIMP put_Data2(BSTR String) override {
        const ProxyArg args[] = {ArgBstr(String)};
        return Forward(27, args, nullptr);
    }
    STDMETHODIMP Data3(BSTR* result) override {
        return Forward(28, nullptr, result);
    }
    STDMETHODIMP put_Data3(BSTR String) override {
        const ProxyArg args[] = {ArgBstr(String)};
        return Forward(29, args, nullptr);
    }
    STDMETHODIMP Help(BSTR* result) override {
        return Forward(30, nullptr, result);
    }
    STDMETHODIMP put_Help(BSTR String) override {
        const ProxyArg args[] = {ArgBstr(String)};
        return Forward(31, args, nullptr);
    }
    STDMETHODIMP NameID(BSTR* result) override {
        return Forward(32, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(33, nullptr, result);
    }
    STDMETHODIMP put_Name(BSTR SheetName) override {
        const ProxyArg args[] = {ArgBstr(SheetName)};
        return Forward(34, args, nullptr);
    }
    STDMETHODIMP Text(BSTR* result) override {
        return Forward(35, nullptr, result);
    }
    STDMETHODIMP put_Text(BSTR String) override {
        const ProxyArg args[] = {ArgBstr(String)};
        return Forward(36, args, nullptr);
    }
    STDMETHODIMP CharCount(LONG* result) override {
        return Forward(37, nullptr, result);
    }
    // The member is called Characters, but its interface is ICharsProxy, after type 5 in kTypes,
    // whose name is Chars.
    STDMETHODIMP Characters(ICharsProxy** result) override {
        return Forward(38, nullptr, result);
    }
    STDMETHODIMP Copy() override {
        return Forward(39, nullptr, nullptr);
    }
    STDMETHODIMP Cut() override {
        return Forward(40, nullptr, nullptr);
    }
    STDMETHODIMP Delete() override {
        return Forward(41, nullptr, nullptr);
    }
    STDMETHODIMP Duplicate() override {
        return Forward(42, nullptr, nullptr);
    }
    STDMETHODIMP Drop(IUnknown* ObjectToDrop, double xPos, double yPos, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgObject(ObjectToDrop), ArgR8(xPos), ArgR8(yPos)};
        return Forward(43, args, result);
    }
    STDMETHODIMP OneD(SHORT* result) override {
        return Forward(44, nullptr, result);
    }
    STDMETHODIMP put_OneD(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(45, args, nullptr);
    }
    STDMETHODIMP GeometryCount(SHORT* result) override {
        return Forward(46, nullptr, result);
    }
    // The count comes back in a SHORT for the section given. GeometryCount just above takes no
    // argument, so it passes null where this one passes an array.
    STDMETHODIMP RowCount(SHORT Section, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section)};
        return Forward(47, args, result);
    }
    STDMETHODIMP AddSection(SHORT Section, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section)};
        return Forward(48, args, result);
    }
    STDMETHODIMP DeleteSection(SHORT Section) override {
        const ProxyArg args[] = {ArgI2(Section)};
        return Forward(49, args, nullptr);
    }
    // Section, row and tag go in and a SHORT comes back. put_RowType below takes the same three
    // arguments but returns nothing, and Forward tells them apart by slot 50 against 54.
    STDMETHODIMP AddRow(SHORT Section, SHORT Row, SHORT RowTag, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row), ArgI2(RowTag)};
        return Forward(50, args, result);
    }
    STDMETHODIMP DeleteRow(SHORT Section, SHORT Row) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row)};
        return Forward(51, args, nullptr);
    }
    STDMETHODIMP RowsCellCount(SHORT Section, SHORT Row, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row)};
        return Forward(52, args, result);
    }
    STDMETHODIMP RowType(SHORT Section, SHORT Row, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row)};
        return Forward(53, args, result);
    }
    // The tag is the new value and so comes last, after the section and row that choose the place.
    // The read in slot 53 stops after those two.
    STDMETHODIMP put_RowType(SHORT Section, SHORT Row, SHORT RowTag) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row), ArgI2(RowTag)};
        return Forward(54, args, nullptr);
    }
    STDMETHODIMP SetCenter(double xPos, double yPos) override {
        const ProxyArg args[] = {ArgR8(xPos), ArgR8(yPos)};
        return Forward(55, args, nullptr);
    }
    STDMETHODIMP SetBegin(double xPos, double yPos) override {
        const ProxyArg args[] = {ArgR8(xPos), ArgR8(yPos)};
        return Forward(56, args, nullptr);
    }
    STDMETHODIMP SetEnd(double xPos, double yPos) override {
        const ProxyArg args[] = {ArgR8(xPos), ArgR8(yPos)};
        return Forward(57, args, nullptr);
    }
    STDMETHODIMP Connects(IConnectsProxy** result) override {
        return Forward(58, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(59, nullptr, result);
    }
    STDMETHODIMP Style(BSTR* result) override {
        return Forward(60, nullptr, result);
    }
    STDMETHODIMP put_Style(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(61, args, nullptr);
    }
    // In this class the three style methods of a property stand together, slots 60 to 62 for
    // Style, although their method indexes 51, 55 and 59 lie apart. The slot follows the position,
    // so the numbers here stay consecutive.
    STDMETHODIMP put_StyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(62, args, nullptr);
    }
    STDMETHODIMP LineStyle(BSTR* result) override {
        return Forward(63, nullptr, result);
    }
    STDMETHODIMP put_LineStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(64, args, nullptr);
    }
    STDMETHODIMP put_LineStyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(65, args, nullptr);
    }
    STDMETHODIMP FillStyle(BSTR* result) override {
        return Forward(66, nullptr, result);
    }
    STDMETHODIMP put_FillStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(67, args, nullptr);
    }
    STDMETHODIMP put_FillStyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(68, args, nullptr);
    }
    STDMETHODIMP TextStyle(BSTR* result) override {
        return Forward(69, nullptr, result);
    }
    STDMETHODIMP put_TextStyle(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(70, args, nullptr);
    }
    STDMETHODIMP put_TextStyleKeepFmt(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(71, args, nullptr);
    }
    STDMETHODIMP Export(BSTR FileName) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(72, args, nullptr);
    }
    STDMETHODIMP AreaIU(double* result) override {
        return Forward(73, nullptr, result);
    }
    STDMETHODIMP LengthIU(double* result) override {
        return Forward(74, nullptr, result);
    }
    // The return type is VT_UNKNOWN, so the result is an IUnknown** and cannot be used for
    // automation calls without a query for another interface.
    STDMETHODIMP GeomExIf(SHORT fFill, double LineRes, IUnknown** result) override {
        const ProxyArg args[] = {ArgI2(fFill), ArgR8(LineRes)};
        return Forward(75, args, result);
    }
    // The argument is a SHORT code and the result a string. Master's UniqueID has the same name
    // but takes no argument.
    STDMETHODIMP UniqueID(SHORT fUniqueID, BSTR* result) override {
        const ProxyArg args[] = {ArgI2(fUniqueID)};
        return Forward(76, args, result);
    }
    STDMETHODIMP ContainingPage(IPageProxy** result) override {
        return Forward(77, nullptr, result);
    }
    STDMETHODIMP ContainingMaster(IMasterProxy** result) override {
        return Forward(78, nullptr, result);
    }
    STDMETHODIMP ContainingShape(IShapeProxy** result) override {
        return Forward(79, nullptr, result);
    }
    // The answer is a yes or no value described as VT_BOOL and returned in a LONG. It comes back
    // through result, so a caller must check the HRESULT first and then the value.
    STDMETHODIMP SectionExists(SHORT Section, SHORT fLocalExists, LONG* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(fLocalExists)};
        return Forward(80, args, result);
    }
    STDMETHODIMP RowExists(SHORT Section, SHORT Row, SHORT fLocalExists, LONG* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row), ArgI2(fLocalExists)};
        return Forward(81, args, result);
    }
    STDMETHODIMP CellExists(BSTR CellName, SHORT fLocalExists, LONG* result) override {
        const ProxyArg args[] = {ArgBstr(CellName), ArgI2(fLocalExists)};
        return Forward(82, args, result);
    }
    // Repeats the address that CellsSRC takes and adds the flag, so a caller can test for a cell
    // with the same three numbers before asking for it.
    STDMETHODIMP CellsSRCExists(SHORT Section, SHORT Row, SHORT Column, SHORT fLocalExists, LONG* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row), ArgI2(Column), ArgI2(fLocalExists)};
        return Forward(83, args, result);
    }
    STDMETHODIMP LayerCount(SHORT* result) override {
        return Forward(84, nullptr, result);
    }
    STDMETHODIMP Layer(SHORT Index, ILayerProxy** result) override {
        const ProxyArg args[] = {ArgI2(Index)};
        return Forward(85, args, result);
    }
    // The row is named by a BSTR in second place. Passing the values in AddRow's order of numbers
    // would not compile, as a SHORT does not convert to a BSTR.
    STDMETHODIMP AddNamedRow(SHORT Section, BSTR RowName, SHORT RowTag, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgBstr(RowName), ArgI2(RowTag)};
        return Forward(86, args, result);
    }
    // The parameter RowCount hides the method of that name in this body, so ArgI2 wraps the number
    // of rows to add.
    STDMETHODIMP AddRows(SHORT Section, SHORT Row, SHORT RowTag, SHORT RowCount, SHORT* result) override {
        const ProxyArg args[] = {ArgI2(Section), ArgI2(Row), ArgI2(RowTag), ArgI2(RowCount)};
        return Forward(87, args, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(88, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(89, nullptr, result);
    }
    STDMETHODIMP DrawLine(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(90, args, result);
    }
    STDMETHODIMP DrawRectangle(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(91, args, result);
    }
    STDMETHODIMP DrawOval(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgR8(xLeft), ArgR8(yTop), ArgR8(xRight), ArgR8(yBottom)};
        return Forward(92, args, result);
    }
    // Same arguments as Master's and Page's DrawSpline, through slot 93. The array goes as a
    // SAFEARRAY** to match the VT_BYREF in its description.
    STDMETHODIMP DrawSpline(SAFEARRAY** xyArray, double Tolerance, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgR8(Tolerance), ArgI2(Flags)};
        return Forward(93, args, result);
    }
    STDMETHODIMP DrawBezier(SAFEARRAY** xyArray, SHORT degree, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgI2(degree), ArgI2(Flags)};
        return Forward(94, args, result);
    }
    STDMETHODIMP DrawPolyline(SAFEARRAY** xyArray, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgArray(xyArray), ArgI2(Flags)};
        return Forward(95, args, result);
    }
    STDMETHODIMP FitCurve(double Tolerance, SHORT Flags) override {
        const ProxyArg args[] = {ArgR8(Tolerance), ArgI2(Flags)};
        return Forward(96, args, nullptr);
    }
    STDMETHODIMP Import(BSTR FileName, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(97, args, result);
    }
    STDMETHODIMP CenterDrawing() override {
        return Forward(98, nullptr, nullptr);
    }
    STDMETHODIMP InsertFromFile(BSTR FileName, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName), ArgI2(Flags)};
        return Forward(99, args, result);
    }
    STDMETHODIMP InsertObject(BSTR ClassID, SHORT Flags, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgBstr(ClassID), ArgI2(Flags)};
        return Forward(100, args, result);
    }
    STDMETHODIMP ClassID(BSTR* result) override {
        return Forward(101, nullptr, result);
    }
    STDMETHODIMP ForeignType(SHORT* result) override {
        return Forward(102, nullptr, result);
    }
    // Like Parent, this returns a plain IDispatch, because its method index, 107, has no entry in
    // kShapeReturned. What lies behind it is not fixed by the tables.
    STDMETHODIMP Object(IDispatch** result) override {
        return Forward(103, nullptr, result);
    }
    STDMETHODIMP OpenDrawWindow(IWindowProxy** result) override {
        return Forward(104, nullptr, result);
    }
    STDMETHODIMP OpenSheetWindow(IWindowProxy** result) override {
        return Forward(105, nullptr, result);
    }
};

// Slots 3 to 14 follow kShapesMembers. The three Containing reads lead outwards to the page,
// master or shape that holds the collection, and Item leads inwards.
class ShapesSlots final : public TypedSlots<IShapesProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Item(VARIANT NameUIDOrIndex, IShapeProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameUIDOrIndex)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP ContainingPage(IPageProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP ContainingMaster(IMasterProxy** result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP ContainingShape(IShapeProxy** result) override {
        return Forward(10, nullptr, result);
    }
    // Acts on the collection as a whole, so there is no argument and no result, in contrast to the
    // reads around it.
    STDMETHODIMP CenterDrawing() override {
        return Forward(11, nullptr, nullptr);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(13, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(14, nullptr, result);
    }
};

// Slots 3 to 27 follow kStyleMembers. The BasedOn properties work with style names and the
// Includes properties with yes or no values, which are read as LONG and written as SHORT.
class StyleSlots final : public TypedSlots<IStyleProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP put_Name(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(7, args, nullptr);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP BasedOn(BSTR* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP put_BasedOn(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(11, args, nullptr);
    }
    STDMETHODIMP TextBasedOn(BSTR* result) override {
        return Forward(12, nullptr, result);
    }
    // Takes the name of another style, not an IStyleProxy. The text, line and fill versions differ
    // from put_BasedOn by slot: 13, 15 and 17 against 11.
    STDMETHODIMP put_TextBasedOn(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(13, args, nullptr);
    }
    STDMETHODIMP LineBasedOn(BSTR* result) override {
        return Forward(14, nullptr, result);
    }
    STDMETHODIMP put_LineBasedOn(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(15, args, nullptr);
    }
    STDMETHODIMP FillBasedOn(BSTR* result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP put_FillBasedOn(BSTR StyleName) override {
        const ProxyArg args[] = {ArgBstr(StyleName)};
        return Forward(17, args, nullptr);
    }
    STDMETHODIMP IncludesText(LONG* result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP put_IncludesText(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(19, args, nullptr);
    }
    STDMETHODIMP IncludesLine(LONG* result) override {
        return Forward(20, nullptr, result);
    }
    STDMETHODIMP put_IncludesLine(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(21, args, nullptr);
    }
    STDMETHODIMP IncludesFill(LONG* result) override {
        return Forward(22, nullptr, result);
    }
    STDMETHODIMP put_IncludesFill(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(23, args, nullptr);
    }
    STDMETHODIMP Cells(BSTR CellName, ICellProxy** result) override {
        const ProxyArg args[] = {ArgBstr(CellName)};
        return Forward(24, args, result);
    }
    // Unlike the Delete methods of the other classes, this one has a result, an IDispatch, because
    // kStyleMembers describes it with 0x9. The caller has to pass a pointer and release what comes
    // back.
    STDMETHODIMP Delete(IDispatch** result) override {
        return Forward(25, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(26, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(27, nullptr, result);
    }
};

// Slots 3 to 11 follow kStylesMembers. Item and Add both return an IStyleProxy, one for an
// existing style and one for a new one.
class StylesSlots final : public TypedSlots<IStylesProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Item(VARIANT NameOrIndex, IStyleProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameOrIndex)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(7, nullptr, result);
    }
    // Five arguments, the longest list in the classes above the WordBasic one. The two strings can
    // be swapped without a compiler error, and so can the three flags, so the order of
    // kStylesParams5 has to be kept by hand.
    STDMETHODIMP Add(BSTR StyleName, BSTR BasedOn, SHORT fIncludesText, SHORT fIncludesLine, SHORT fIncludesFill, IStyleProxy** result) override {
        const ProxyArg args[] = {ArgBstr(StyleName), ArgBstr(BasedOn), ArgI2(fIncludesText), ArgI2(fIncludesLine), ArgI2(fIncludesFill)};
        return Forward(8, args, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(11, nullptr, result);
    }
};

// Slots 3 to 38 follow kWindowMembers. Many commands carry the same names as those in
// SelectionSlots but other numbers: Combine is 26 here and 29 there.
class WindowSlots final : public TypedSlots<IWindowProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Activate() override {
        return Forward(6, nullptr, nullptr);
    }
    STDMETHODIMP Type(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP Page(IPageProxy** result) override {
        return Forward(9, nullptr, result);
    }
    // The page is chosen by name, while the read above returns an IPageProxy. Both belong to ID 6
    // but have slots 9 and 10.
    STDMETHODIMP put_Page(BSTR PageName) override {
        const ProxyArg args[] = {ArgBstr(PageName)};
        return Forward(10, args, nullptr);
    }
    STDMETHODIMP Zoom(double* result) override {
        return Forward(11, nullptr, result);
    }
    // The parameter hides the method Zoom, so ArgR8 gets the number. ExcelWindowSlots has a method
    // of the same signature that uses slot 3.
    STDMETHODIMP put_Zoom(double Zoom) override {
        const ProxyArg args[] = {ArgR8(Zoom)};
        return Forward(12, args, nullptr);
    }
    STDMETHODIMP Close() override {
        return Forward(13, nullptr, nullptr);
    }
    STDMETHODIMP SelectAll() override {
        return Forward(14, nullptr, nullptr);
    }
    STDMETHODIMP DeselectAll() override {
        return Forward(15, nullptr, nullptr);
    }
    STDMETHODIMP Selection(ISelectionProxy** result) override {
        return Forward(16, nullptr, result);
    }
    // Same arguments as Selection's Select, with slot 17 instead of 47.
    STDMETHODIMP Select(IUnknown* SheetObject, SHORT SelectAction) override {
        const ProxyArg args[] = {ArgObject(SheetObject), ArgI2(SelectAction)};
        return Forward(17, args, nullptr);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(18, nullptr, result);
    }
    STDMETHODIMP Cut() override {
        return Forward(19, nullptr, nullptr);
    }
    STDMETHODIMP Copy() override {
        return Forward(20, nullptr, nullptr);
    }
    STDMETHODIMP Paste() override {
        return Forward(21, nullptr, nullptr);
    }
    STDMETHODIMP Delete() override {
        return Forward(22, nullptr, nullptr);
    }
    STDMETHODIMP Duplicate() override {
        return Forward(23, nullptr, nullptr);
    }
    STDMETHODIMP Group() override {
        return Forward(24, nullptr, nullptr);
    }
    STDMETHODIMP Union() override {
        return Forward(25, nullptr, nullptr);
    }
    STDMETHODIMP Combine() override {
        return Forward(26, nullptr, nullptr);
    }
    STDMETHODIMP Fragment() override {
        return Forward(27, nullptr, nullptr);
    }
    STDMETHODIMP AddToGroup() override {
        return Forward(28, nullptr, nullptr);
    }
    STDMETHODIMP RemoveFromGroup() override {
        return Forward(29, nullptr, nullptr);
    }
    STDMETHODIMP SubType(SHORT* result) override {
        return Forward(30, nullptr, result);
    }
    STDMETHODIMP Intersect() override {
        return Forward(31, nullptr, nullptr);
    }
    STDMETHODIMP Subtract() override {
        return Forward(32, nullptr, nullptr);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(33, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(34, nullptr, result);
    }
    // A SHORT, as in ApplicationSlots, with the LONG version right after it in slot 36.
    STDMETHODIMP WindowHandle(SHORT* result) override {
        return Forward(35, nullptr, result);
    }
    STDMETHODIMP WindowHandle32(LONG* result) override {
        return Forward(36, nullptr, result);
    }
    STDMETHODIMP Trim() override {
        return Forward(37, nullptr, nullptr);
    }
    STDMETHODIMP Join() override {
        return Forward(38, nullptr, nullptr);
    }
};

// Slots 3 to 9 follow kWindowsMembers. There is no Document read here, unlike in most of the other
// collection classes.
class WindowsSlots final : public TypedSlots<IWindowsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    // The index is a SHORT, so a window cannot be looked up by its title through this method.
    STDMETHODIMP Item(SHORT Index, IWindowProxy** result) override {
        const ProxyArg args[] = {ArgI2(Index)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Arrange() override {
        return Forward(7, nullptr, nullptr);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(9, nullptr, result);
    }
};

// Slots 3 to 18 follow kLayerMembers. Page and Master are both offered as typed reads, though the
// tables do not say what the one that does not apply returns.
class LayerSlots final : public TypedSlots<ILayerProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Page(IPageProxy** result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Master(IMasterProxy** result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Row(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    // The object goes first and the flag second, the same as in Remove, which differs by its slot,
    // 10 instead of 9. Neither reports anything beyond the HRESULT.
    STDMETHODIMP Add(IUnknown* SheetObject, SHORT fPresMems) override {
        const ProxyArg args[] = {ArgObject(SheetObject), ArgI2(fPresMems)};
        return Forward(9, args, nullptr);
    }
    STDMETHODIMP Remove(IUnknown* SheetObject, SHORT fPresMems) override {
        const ProxyArg args[] = {ArgObject(SheetObject), ArgI2(fPresMems)};
        return Forward(10, args, nullptr);
    }
    // The flag decides whether the shapes go with the layer, and there is no call without it.
    // Compare Page's Delete, whose flag is about numbering.
    STDMETHODIMP Delete(SHORT fDeleteShapes) override {
        const ProxyArg args[] = {ArgI2(fDeleteShapes)};
        return Forward(11, args, nullptr);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP put_Name(BSTR LayerName) override {
        const ProxyArg args[] = {ArgBstr(LayerName)};
        return Forward(13, args, nullptr);
    }
    // One column number is enough here, where a shape needs section, row and column. The result is
    // the same ICellProxy.
    STDMETHODIMP CellsC(SHORT Column, ICellProxy** result) override {
        const ProxyArg args[] = {ArgI2(Column)};
        return Forward(14, args, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(15, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(18, nullptr, result);
    }
};

// Slots 3 to 13 follow kLayersMembers. Item takes a VARIANT and Add a BSTR, so a number can find a
// layer but cannot name a new one.
class LayersSlots final : public TypedSlots<ILayersProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Page(IPageProxy** result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Master(IMasterProxy** result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Item(VARIANT NameOrIndex, ILayerProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameOrIndex)};
        return Forward(8, args, result);
    }
    STDMETHODIMP Add(BSTR LayerName, ILayerProxy** result) override {
        const ProxyArg args[] = {ArgBstr(LayerName)};
        return Forward(9, args, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(11, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP PersistsEvents(LONG* result) override {
        return Forward(13, nullptr, result);
    }
};

// Ten reads in slots 3 to 12. Nothing here takes an argument or changes the font.
class FontSlots final : public TypedSlots<IFontProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP ID(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Attributes(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP CharSet(SHORT* result) override {
        return Forward(9, nullptr, result);
    }
    STDMETHODIMP PitchAndFamily(SHORT* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(11, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(12, nullptr, result);
    }
};

// Slots 3 to 9 follow kFontsMembers. Item and ItemFromID return the same interface but take a
// VARIANT and a LONG.
class FontsSlots final : public TypedSlots<IFontsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Item(VARIANT NameOrIndex, IFontProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameOrIndex)};
        return Forward(6, args, result);
    }
    // Looks up by object ID instead of by name or index, hence its own slot and a LONG wrapped
    // with ArgI4.
    STDMETHODIMP ItemFromID(LONG ObjectID, IFontProxy** result) override {
        const ProxyArg args[] = {ArgI4(ObjectID)};
        return Forward(7, args, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(9, nullptr, result);
    }
};

// Slots 3 to 17 follow kColorMembers: the component reads and writes take turns, so a read has an
// even slot from Red at 6 to PaletteEntry at 14, and its write the odd slot after it.
class ColorSlots final : public TypedSlots<IColorProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Red(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    // The value is a SHORT and is passed on unchanged; no check of its range takes place here. The
    // green and blue writes work the same way through slots 9 and 11.
    STDMETHODIMP put_Red(SHORT RGBVal) override {
        const ProxyArg args[] = {ArgI2(RGBVal)};
        return Forward(7, args, nullptr);
    }
    STDMETHODIMP Green(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP put_Green(SHORT RGBVal) override {
        const ProxyArg args[] = {ArgI2(RGBVal)};
        return Forward(9, args, nullptr);
    }
    STDMETHODIMP Blue(SHORT* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP put_Blue(SHORT RGBVal) override {
        const ProxyArg args[] = {ArgI2(RGBVal)};
        return Forward(11, args, nullptr);
    }
    STDMETHODIMP Flags(SHORT* result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP put_Flags(SHORT fColorFlags) override {
        const ProxyArg args[] = {ArgI2(fColorFlags)};
        return Forward(13, args, nullptr);
    }
    STDMETHODIMP PaletteEntry(LONG* result) override {
        return Forward(14, nullptr, result);
    }
    // Sets the whole entry in one call with a LONG, so it needs ArgI4. Red, green and blue take
    // three calls.
    STDMETHODIMP put_PaletteEntry(LONG ColPalEntry) override {
        const ProxyArg args[] = {ArgI4(ColPalEntry)};
        return Forward(15, args, nullptr);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(17, nullptr, result);
    }
};

// Slots 3 to 8 follow kColorsMembers. The collection has reads alone; a change is made on the
// single IColorProxy that Item returns.
class ColorsSlots final : public TypedSlots<IColorsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Document(IDocumentProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Item(SHORT Index, IColorProxy** result) override {
        const ProxyArg args[] = {ArgI2(Index)};
        return Forward(6, args, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP Stat(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
};

// Slots 3 to 8 follow kAddonMembers, with Run as the one method that sets something going.
class AddonSlots final : public TypedSlots<IAddonProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Name(BSTR* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Enabled(LONG* result) override {
        return Forward(7, nullptr, result);
    }
    // The arguments for the add-on travel as a single string and are not taken apart here.
    STDMETHODIMP Run(BSTR ArgString) override {
        const ProxyArg args[] = {ArgBstr(ArgString)};
        return Forward(8, args, nullptr);
    }
};

// Slots 3 to 7 follow kAddonsMembers. Item finds an add-on by name or number, and Add takes a file
// name and returns the new one.
class AddonsSlots final : public TypedSlots<IAddonsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Item(VARIANT NameOrIndex, IAddonProxy** result) override {
        const ProxyArg args[] = {ArgValue(NameOrIndex)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP Add(BSTR FileName, IAddonProxy** result) override {
        const ProxyArg args[] = {ArgBstr(FileName)};
        return Forward(7, args, result);
    }
};

// Slots 3 to 22 follow kEventMembers. What can be written here, event code, action, target and its
// arguments, is also what EventsSlots::Add takes, so an event can be created complete or changed
// later.
class EventSlots final : public TypedSlots<IEventProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP EventList(IEventsProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Index(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
    STDMETHODIMP Event(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    // The parameter hides the read method Event inside the body. The code is a SHORT in both
    // directions.
    STDMETHODIMP put_Event(SHORT Event) override {
        const ProxyArg args[] = {ArgI2(Event)};
        return Forward(7, args, nullptr);
    }
    STDMETHODIMP Action(SHORT* result) override {
        return Forward(8, nullptr, result);
    }
    STDMETHODIMP put_Action(SHORT Action) override {
        const ProxyArg args[] = {ArgI2(Action)};
        return Forward(9, args, nullptr);
    }
    STDMETHODIMP Target(BSTR* result) override {
        return Forward(10, nullptr, result);
    }
    STDMETHODIMP put_Target(BSTR Target) override {
        const ProxyArg args[] = {ArgBstr(Target)};
        return Forward(11, args, nullptr);
    }
    STDMETHODIMP TargetArgs(BSTR* result) override {
        return Forward(12, nullptr, result);
    }
    STDMETHODIMP put_TargetArgs(BSTR TargetArgs) override {
        const ProxyArg args[] = {ArgBstr(TargetArgs)};
        return Forward(13, args, nullptr);
    }
    // Takes a string, where Cell's Trigger has no argument.
    STDMETHODIMP Trigger(BSTR ContextString) override {
        const ProxyArg args[] = {ArgBstr(ContextString)};
        return Forward(14, args, nullptr);
    }
    STDMETHODIMP Delete() override {
        return Forward(15, nullptr, nullptr);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(16, nullptr, result);
    }
    STDMETHODIMP ID(LONG* result) override {
        return Forward(17, nullptr, result);
    }
    STDMETHODIMP Enabled(LONG* result) override {
        return Forward(18, nullptr, result);
    }
    // Enabled and Persistent are read as LONG and written as SHORT. Persistable has a read alone,
    // so a caller can ask about it but not set it.
    STDMETHODIMP put_Enabled(SHORT TrueOrFalse) override {
        const ProxyArg args[] = {ArgI2(TrueOrFalse)};
        return Forward(19, args, nullptr);
    }
    STDMETHODIMP Persistable(LONG* result) override {
        return Forward(20, nullptr, result);
    }
    STDMETHODIMP Persistent(LONG* result) override {
        return Forward(21, nullptr, result);
    }
    STDMETHODIMP put_Persistent(SHORT OnOrOff) override {
        const ProxyArg args[] = {ArgI2(OnOrOff)};
        return Forward(22, args, nullptr);
    }
};

// Slots 3 to 9 follow kEventsMembers. Four of the seven methods return an IEventProxy: two that
// find an event and two that create one.
class EventsSlots final : public TypedSlots<IEventsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP ObjectType(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP Item(SHORT Index, IEventProxy** result) override {
        const ProxyArg args[] = {ArgI2(Index)};
        return Forward(5, args, result);
    }
    STDMETHODIMP Count(SHORT* result) override {
        return Forward(6, nullptr, result);
    }
    // Two codes and then two strings, in the order of kEventsParams4. Exchanging the two codes or
    // the two strings would still compile.
    STDMETHODIMP Add(SHORT Event, SHORT Action, BSTR Target, BSTR TargetArgs, IEventProxy** result) override {
        const ProxyArg args[] = {ArgI2(Event), ArgI2(Action), ArgBstr(Target), ArgBstr(TargetArgs)};
        return Forward(7, args, result);
    }
    // Takes a sink object in a VARIANT instead of the action and target of Add. The VARIANT lets
    // the caller hand over either an IUnknown or an IDispatch, and the string after it names the
    // interface.
    STDMETHODIMP AddAdvise(SHORT Event, VARIANT SinkIUnkOrIDisp, BSTR IIDSink, BSTR TargetArgs, IEventProxy** result) override {
        const ProxyArg args[] = {ArgI2(Event), ArgValue(SinkIUnkOrIDisp), ArgBstr(IIDSink), ArgBstr(TargetArgs)};
        return Forward(8, args, result);
    }
    // A LONG object ID and not the SHORT position that Item takes, so the two numbers must not be
    // mixed.
    STDMETHODIMP ItemFromID(LONG ObjectID, IEventProxy** result) override {
        const ProxyArg args[] = {ArgI4(ObjectID)};
        return Forward(9, args, result);
    }
};

// One read in slot 3 that returns an IWordApplicationProxy, not the IApplicationProxy that the
// methods of the same name return above.
class WordDocumentSlots final : public TypedSlots<IWordDocumentProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IWordApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

// Leads on to the object that carries the commands, type 41. A caller reaches it from a document
// in two calls, Application and then WordBasic.
class WordApplicationSlots final : public TypedSlots<IWordApplicationProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP WordBasic(IWordBasicProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

// Middle link between WordBasicSlots::CurValues and the toolbar settings.
class WordCurValuesSlots final : public TypedSlots<IWordCurValuesProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP ViewToolbars(IWordViewToolbarsProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

// Three reads in slots 3 to 5. The values are SHORTs here; the ExcelApplicationSlots methods of
// the same names return LONG, since they are described as VT_BOOL.
class WordViewToolbarsSlots final : public TypedSlots<IWordViewToolbarsProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP ColorButtons(SHORT* result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP LargeButtons(SHORT* result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP ToolTips(SHORT* result) override {
        return Forward(5, nullptr, result);
    }
};

// Slots 3 to 10 follow kWordBasicMembers: seven commands and one read. Two commands take
// arguments, all of them VARIANTs.
class WordBasicSlots final : public TypedSlots<IWordBasicProxy> {
public:
    using TypedSlots::TypedSlots;
    // The signature has no default values, so a caller must supply all six. OLE Automation's usual
    // mark for an argument left out is a VARIANT of type VT_ERROR holding DISP_E_PARAMNOTFOUND.
    // The array has to keep the order of kWordBasicParams0, since six equal types give no
    // protection against a swap.
    STDMETHODIMP ViewZoom(VARIANT BestFit, VARIANT TwoPages, VARIANT FullPage, VARIANT NumColumns, VARIANT NumRows, VARIANT ZoomPercent) override {
        const ProxyArg args[] = {ArgValue(BestFit), ArgValue(TwoPages), ArgValue(FullPage), ArgValue(NumColumns), ArgValue(NumRows), ArgValue(ZoomPercent)};
        return Forward(3, args, nullptr);
    }
    STDMETHODIMP ViewZoomPageWidth() override {
        return Forward(4, nullptr, nullptr);
    }
    STDMETHODIMP ViewZoomWholePage() override {
        return Forward(5, nullptr, nullptr);
    }
    STDMETHODIMP FileNewDefault() override {
        return Forward(6, nullptr, nullptr);
    }
    STDMETHODIMP FileSave() override {
        return Forward(7, nullptr, nullptr);
    }
    STDMETHODIMP FilePrintDefault() override {
        return Forward(8, nullptr, nullptr);
    }
    // Switches through a VARIANT argument but is a call and not a property write, hence no put_
    // prefix.
    STDMETHODIMP FilePrintPreview(VARIANT On) override {
        const ProxyArg args[] = {ArgValue(On)};
        return Forward(9, args, nullptr);
    }
    // Returns an object of type 39, from which ViewToolbars leads to the settings themselves.
    STDMETHODIMP CurValues(IWordCurValuesProxy** result) override {
        return Forward(10, nullptr, result);
    }
};

// Slots 3 to 6 follow kExcelWorkSheetMembers: two typed reads that lead outwards and two print
// commands.
class ExcelWorkSheetSlots final : public TypedSlots<IExcelWorkSheetProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Application(IExcelApplicationProxy** result) override {
        return Forward(3, nullptr, result);
    }
    // Typed as a workbook because kExcelWorkSheetReturned pairs method index 2 with type 45. A
    // caller can thus go on to Save or PrintOut without a query.
    STDMETHODIMP Parent(IExcelWorkbookProxy** result) override {
        return Forward(4, nullptr, result);
    }
    STDMETHODIMP PrintPreview() override {
        return Forward(5, nullptr, nullptr);
    }
    STDMETHODIMP PrintOut() override {
        return Forward(6, nullptr, nullptr);
    }
};

// Slots 3 to 8 follow kExcelApplicationMembers. Three reads return objects and three return yes or
// no values in LONGs.
class ExcelApplicationSlots final : public TypedSlots<IExcelApplicationProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP ActiveWindow(IExcelWindowProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP WorkBooks(IExcelWorkbooksProxy** result) override {
        return Forward(4, nullptr, result);
    }
    // A read with an argument: the SHORT picks a dialog, and the returned object has Show to open
    // it.
    STDMETHODIMP Dialogs(SHORT Item, IExcelDialogProxy** result) override {
        const ProxyArg args[] = {ArgI2(Item)};
        return Forward(5, args, result);
    }
    STDMETHODIMP ColorButtons(LONG* result) override {
        return Forward(6, nullptr, result);
    }
    STDMETHODIMP LargeButtons(LONG* result) override {
        return Forward(7, nullptr, result);
    }
    STDMETHODIMP ToolTips(LONG* result) override {
        return Forward(8, nullptr, result);
    }
};

// Add is the one member, so this class can create a workbook but offers no way to list or look up
// the open ones.
class ExcelWorkbooksSlots final : public TypedSlots<IExcelWorkbooksProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Add(IExcelWorkbookProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

// PrintOut is slot 3 and Save slot 4. ExcelWorkSheetSlots::PrintOut uses slot 6, as it is a
// separate method on a separate interface.
class ExcelWorkbookSlots final : public TypedSlots<IExcelWorkbookProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP PrintOut() override {
        return Forward(3, nullptr, nullptr);
    }
    STDMETHODIMP Save() override {
        return Forward(4, nullptr, nullptr);
    }
};

class ExcelWindowSlots final : public TypedSlots<IExcelWindowProxy> {
public:
    using TypedSlots::TypedSlots;
    // The one write has slot 3, as the type has no other members. The value goes as a double, to
    // match the VT_R8 in kExcelWindowParams0.
    STDMETHODIMP put_Zoom(double Zoom) override {
        const ProxyArg args[] = {ArgR8(Zoom)};
        return Forward(3, args, nullptr);
    }
};

// A single command without arguments or result. The dialog to show was already chosen by
// ExcelApplicationSlots::Dialogs.
class ExcelDialogSlots final : public TypedSlots<IExcelDialogProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Show() override {
        return Forward(3, nullptr, nullptr);
    }
};

// Start of the path to a colour: window, view, slide, scheme colours and then one colour, each
// from a class with its own typed result.
class PowerPointApplicationSlots final : public TypedSlots<IPowerPointApplicationProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP ActiveWindow(IPowerPointDocumentWindowProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

// View returns a typed slide view, since type 50 is the one kind of view that the tables describe.
class PowerPointDocumentWindowSlots final : public TypedSlots<IPowerPointDocumentWindowProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP View(IPowerPointSlideViewProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

// Slots 3 to 5 follow kPowerPointSlideViewMembers: on to the slide, and the scale as a read and a
// write.
class PowerPointSlideViewSlots final : public TypedSlots<IPowerPointSlideViewProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP Slide(IPowerPointSlideProxy** result) override {
        return Forward(3, nullptr, result);
    }
    STDMETHODIMP Scale(LONG* result) override {
        return Forward(4, nullptr, result);
    }
    // The scale is a whole number of percent in a LONG, where the Zoom methods of the window
    // classes take a double.
    STDMETHODIMP put_Scale(LONG ScalePercent) override {
        const ProxyArg args[] = {ArgI4(ScalePercent)};
        return Forward(5, args, nullptr);
    }
};

// Passes on to the colour collection of the slide, type 52.
class PowerPointSlideSlots final : public TypedSlots<IPowerPointSlideProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP SchemeColors(IPowerPointSchemeColorsProxy** result) override {
        return Forward(3, nullptr, result);
    }
};

class PowerPointSchemeColorsSlots final : public TypedSlots<IPowerPointSchemeColorsProxy> {
public:
    using TypedSlots::TypedSlots;
    // The parameter is a LONG for the server's VT_I4, in contrast to the SHORT index of the other
    // collections that are read by number. The result is a colour object, not the colour value.
    STDMETHODIMP Item(LONG SchemeColor, IPowerPointColorProxy** result) override {
        const ProxyArg args[] = {ArgI4(SchemeColor)};
        return Forward(3, args, result);
    }
};

// Last class of the chain: ColorRGB gives the value itself as a LONG, so no further object is
// involved.
class PowerPointColorSlots final : public TypedSlots<IPowerPointColorProxy> {
public:
    using TypedSlots::TypedSlots;
    STDMETHODIMP ColorRGB(LONG* result) override {
        return Forward(3, nullptr, result);
    }
};

}  // namespace

// Turns an object type, as it stands in the third field of a returned-type entry, into its
// description. The records are constants of this file: they live as long as the program, and
// callers must neither change nor free them. A result that is not null can still be a row without
// a class, as for types 1, 2, 6 or 7, which point to kNotAClass.
const ProxyTypeRecord* FindProxyType(DWORD objectType) {
    // Object types start at 1 and array positions at 0, so type 10 gives kTypes[9], Document. Type
    // 0 has to be tested for, because with an unsigned DWORD 0 - 1 wraps round to 4294967295. 53
    // is the last valid type, and 54 gives null.
    return objectType >= 1 && objectType <= kProxyTypeCount ? &kTypes[objectType - 1] : nullptr;
}

// Creates the slot object that belongs to the type in fields and returns it through the common
// TypedProxyInterface base. Null means one of three things: no type was given, the type has more
// members than the slot limit allows, or memory ran out. No pointer to the new object is kept
// here, so the caller is the one who holds it.
TypedProxyInterface* MakeTypedPart(const TypedPart& fields) {
    // The null test must come first, as the second half reads through fields.type. The three added
    // to the member count are the IUnknown methods: Shape has 103 members and needs 106 slots.
    if (!fields.type || fields.type->members->cMembers + 3 > kMaxTypedSlots) return nullptr;
    // typeCode counts from 0 and the object types from 1. Adding one makes the case labels the
    // same numbers as in the returned-type tables: code 16 becomes 17, which is Shape in both
    // places.
    switch (fields.type->typeCode + 1) {
        // The nothrow form of new returns null when memory runs out instead of throwing, so a
        // failure leaves this function as a null pointer and no C++ exception crosses into COM
        // callers.
        case 3: return new (std::nothrow) ApplicationSlots(fields);
        case 4: return new (std::nothrow) CellSlots(fields);
        case 5: return new (std::nothrow) CharsSlots(fields);
        // The labels jump from 5 to 8 because types 6 and 7 are kNotAClass rows. They need no case
        // of their own and end in the default below.
        case 8: return new (std::nothrow) ConnectSlots(fields);
        case 9: return new (std::nothrow) ConnectsSlots(fields);
        case 10: return new (std::nothrow) DocumentSlots(fields);
        case 11: return new (std::nothrow) DocumentsSlots(fields);
        case 12: return new (std::nothrow) MasterSlots(fields);
        case 13: return new (std::nothrow) MastersSlots(fields);
        case 14: return new (std::nothrow) PageSlots(fields);
        case 15: return new (std::nothrow) PagesSlots(fields);
        case 16: return new (std::nothrow) SelectionSlots(fields);
        case 17: return new (std::nothrow) ShapeSlots(fields);
        case 18: return new (std::nothrow) ShapesSlots(fields);
        case 19: return new (std::nothrow) StyleSlots(fields);
        case 20: return new (std::nothrow) StylesSlots(fields);
        case 21: return new (std::nothrow) WindowSlots(fields);
        case 22: return new (std::nothrow) WindowsSlots(fields);
        // Another gap: types 23 and 24 have no class either. The labels must not be closed up,
        // since they have to agree with kTypes and with the numbers in the returned-type tables.
        case 25: return new (std::nothrow) LayerSlots(fields);
        case 26: return new (std::nothrow) LayersSlots(fields);
        case 27: return new (std::nothrow) FontSlots(fields);
        case 28: return new (std::nothrow) FontsSlots(fields);
        case 29: return new (std::nothrow) ColorSlots(fields);
        case 30: return new (std::nothrow) ColorsSlots(fields);
        case 31: return new (std::nothrow) AddonSlots(fields);
        case 32: return new (std::nothrow) AddonsSlots(fields);
        case 33: return new (std::nothrow) EventSlots(fields);
        case 34: return new (std::nothrow) EventsSlots(fields);
        // After the last gap, types 35 and 36, the labels run on without a break to 53, the last
        // row of kTypes.
        case 37: return new (std::nothrow) WordDocumentSlots(fields);
        case 38: return new (std::nothrow) WordApplicationSlots(fields);
        case 39: return new (std::nothrow) WordCurValuesSlots(fields);
        case 40: return new (std::nothrow) WordViewToolbarsSlots(fields);
        case 41: return new (std::nothrow) WordBasicSlots(fields);
        case 42: return new (std::nothrow) ExcelWorkSheetSlots(fields);
        case 43: return new (std::nothrow) ExcelApplicationSlots(fields);
        case 44: return new (std::nothrow) ExcelWorkbooksSlots(fields);
        case 45: return new (std::nothrow) ExcelWorkbookSlots(fields);
        case 46: return new (std::nothrow) ExcelWindowSlots(fields);
        case 47: return new (std::nothrow) ExcelDialogSlots(fields);
        case 48: return new (std::nothrow) PowerPointApplicationSlots(fields);
        case 49: return new (std::nothrow) PowerPointDocumentWindowSlots(fields);
        case 50: return new (std::nothrow) PowerPointSlideViewSlots(fields);
        case 51: return new (std::nothrow) PowerPointSlideSlots(fields);
        case 52: return new (std::nothrow) PowerPointSchemeColorsSlots(fields);
        case 53: return new (std::nothrow) PowerPointColorSlots(fields);
        // Takes in types 1 and 2 and the gaps above. A new type that has a row in kTypes but no
        // case here would also land in this line, without any compile error, and its callers would
        // get an object with one slot instead of its members.
        default: return new (std::nothrow) NotAClassSlots(fields);
    }
}
