// Written by automation/proxy/tests/typed_interfaces_test.cpp from the
// server's member tables: edit the tables, not this file.
//
// One interface per object type: the member slots in the order of the
// type's member table (slot 3 first), each taking the member's parameters
// and then, for a member with a result, the pointer that receives it.
// Every interface is answered for IID_TypedProxyInterface.
#pragma once

#include "automation/proxy/proxy_types.h"

// Lays out the slots through which clients call the proxies with typed arguments. A call enters a
// slot here, the matching class in typed_slots.cpp packs the arguments and hands them to Forward
// with the slot number, and a typed object result comes back as another of these interfaces.
// Position matters: moving or removing a line shifts the slots below it, also for callers built
// earlier. The shared interface id does not tell the interfaces apart, so a pointer must be used
// as the one that fits its object's type. The names come first because the definitions refer to
// each other.
struct INotAClassProxy;
struct IApplicationProxy;
struct ICellProxy;
struct ICharsProxy;
struct IConnectProxy;
struct IConnectsProxy;
struct IDocumentProxy;
struct IDocumentsProxy;
struct IMasterProxy;
struct IMastersProxy;
struct IPageProxy;
struct IPagesProxy;
struct ISelectionProxy;
struct IShapeProxy;
struct IShapesProxy;
struct IStyleProxy;
struct IStylesProxy;
struct IWindowProxy;
struct IWindowsProxy;
struct ILayerProxy;
struct ILayersProxy;
struct IFontProxy;
struct IFontsProxy;
struct IColorProxy;
struct IColorsProxy;
struct IAddonProxy;
struct IAddonsProxy;
struct IEventProxy;
struct IEventsProxy;
struct IWordDocumentProxy;
struct IWordApplicationProxy;
struct IWordCurValuesProxy;
struct IWordViewToolbarsProxy;
struct IWordBasicProxy;
struct IExcelWorkSheetProxy;
struct IExcelApplicationProxy;
struct IExcelWorkbooksProxy;
struct IExcelWorkbookProxy;
struct IExcelWindowProxy;
struct IExcelDialogProxy;
struct IPowerPointApplicationProxy;
struct IPowerPointDocumentWindowProxy;
struct IPowerPointSlideViewProxy;
struct IPowerPointSlideProxy;
struct IPowerPointSchemeColorsProxy;
struct IPowerPointColorProxy;

// The types without members of their own.
struct INotAClassProxy : TypedProxyInterface {
    // Stands in for the type numbers 1, 2, 6, 7, 23, 24, 35 and 36. It is forwarded as slot 3 with
    // neither arguments nor a result.
    STDMETHOD(NotAClass)() PURE;
};

// ObjectType 3.
struct IApplicationProxy : TypedProxyInterface {
    // Slot 3, the first after the three of IUnknown. The result's interface follows from the
    // member's name, which the writer's list maps to object type 10.
    STDMETHOD(ActiveDocument)(IDocumentProxy** result) PURE;
    STDMETHOD(ActivePage)(IPageProxy** result) PURE;
    STDMETHOD(ActiveWindow)(IWindowProxy** result) PURE;
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Documents)(IDocumentsProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // The get and the put are two separate slots, 9 and 10. The put takes the value and has no
    // result pointer.
    STDMETHOD(OnDataChangeDelay)(LONG* result) PURE;
    STDMETHOD(put_OnDataChangeDelay)(LONG Delay) PURE;
    STDMETHOD(ProcessID)(LONG* result) PURE;
    STDMETHOD(Quit)() PURE;
    STDMETHOD(Redo)() PURE;
    // A LONG result can stand for VT_I4 or for a VT_BOOL widened with its sign. Compare with zero
    // and not with 1, since a widened true arrives as -1.
    STDMETHOD(ScreenUpdating)(LONG* result) PURE;
    STDMETHOD(put_ScreenUpdating)(SHORT OnOrOff) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(Undo)() PURE;
    // Text here, while Version of the document interface is a LONG that can also be put.
    STDMETHOD(Version)(BSTR* result) PURE;
    STDMETHOD(WindowHandle)(SHORT* result) PURE;
    STDMETHOD(Windows)(IWindowsProxy** result) PURE;
    STDMETHOD(Language)(LONG* result) PURE;
    STDMETHOD(IsPlexa16)(LONG* result) PURE;
    STDMETHOD(IsPlexa32)(LONG* result) PURE;
    // WindowHandle gives a SHORT, which has room for 16 bits; this one has room for 32.
    // InstanceHandle and InstanceHandle32 differ in the same way.
    STDMETHOD(WindowHandle32)(LONG* result) PURE;
    STDMETHOD(InstanceHandle)(SHORT* result) PURE;
    STDMETHOD(InstanceHandle32)(LONG* result) PURE;
    // IDispatch** marks a bare object: the type's own entry for this name holds 0, so no proxy
    // type is recorded for the result and no typed interface is promised.
    STDMETHOD(BuiltInMenus)(IDispatch** result) PURE;
    STDMETHOD(BuiltInToolbars)(SHORT fWhichToolbars, IDispatch** result) PURE;
    STDMETHOD(CustomMenus)(IDispatch** result) PURE;
    // IUnknown* is how a parameter of type VT_DISPATCH is written, and the slot packs it with
    // ArgObject. This is a method and not a put, so it has no put_ prefix.
    STDMETHOD(SetCustomMenus)(IUnknown* MenusObject) PURE;
    STDMETHOD(CustomMenusFile)(BSTR* result) PURE;
    STDMETHOD(put_CustomMenusFile)(BSTR FileName) PURE;
    STDMETHOD(ClearCustomMenus)() PURE;
    STDMETHOD(CustomToolbars)(IDispatch** result) PURE;
    STDMETHOD(SetCustomToolbars)(IUnknown* ToolbarsObject) PURE;
    STDMETHOD(CustomToolbarsFile)(BSTR* result) PURE;
    STDMETHOD(put_CustomToolbarsFile)(BSTR FileName) PURE;
    STDMETHOD(ClearCustomToolbars)() PURE;
    // The seven path settings take slots 39 to 52, a get and then its put for each, and pass the
    // paths as one BSTR.
    STDMETHOD(AddonPaths)(BSTR* result) PURE;
    STDMETHOD(put_AddonPaths)(BSTR PathsString) PURE;
    STDMETHOD(DrawingPaths)(BSTR* result) PURE;
    STDMETHOD(put_DrawingPaths)(BSTR PathsString) PURE;
    STDMETHOD(FilterPaths)(BSTR* result) PURE;
    STDMETHOD(put_FilterPaths)(BSTR PathsString) PURE;
    STDMETHOD(HelpPaths)(BSTR* result) PURE;
    STDMETHOD(put_HelpPaths)(BSTR PathsString) PURE;
    STDMETHOD(StartupPaths)(BSTR* result) PURE;
    STDMETHOD(put_StartupPaths)(BSTR PathsString) PURE;
    STDMETHOD(StencilPaths)(BSTR* result) PURE;
    STDMETHOD(put_StencilPaths)(BSTR PathsString) PURE;
    STDMETHOD(TemplatePaths)(BSTR* result) PURE;
    STDMETHOD(put_TemplatePaths)(BSTR PathsString) PURE;
    STDMETHOD(UserName)(BSTR* result) PURE;
    STDMETHOD(put_UserName)(BSTR UserName) PURE;
    STDMETHOD(PromptForSummary)(LONG* result) PURE;
    STDMETHOD(put_PromptForSummary)(SHORT OnOrOff) PURE;
    STDMETHOD(Addons)(IAddonsProxy** result) PURE;
    STDMETHOD(SaveWorkspaceAs)(BSTR FileName) PURE;
    STDMETHOD(DoCmd)(SHORT CommandID) PURE;
    STDMETHOD(ProfileName)(BSTR* result) PURE;
    // An argument comes before the result pointer, so the number goes in first and the text comes
    // out last.
    STDMETHOD(EventInfo)(LONG EventSeqNum, BSTR* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    STDMETHOD(Active)(LONG* result) PURE;
    STDMETHOD(DeferRecalc)(LONG* result) PURE;
    STDMETHOD(put_DeferRecalc)(SHORT OnOrOff) PURE;
    STDMETHOD(AlertResponse)(SHORT* result) PURE;
    STDMETHOD(put_AlertResponse)(SHORT Response) PURE;
    STDMETHOD(ShowProgress)(LONG* result) PURE;
    STDMETHOD(put_ShowProgress)(SHORT OnOrOff) PURE;
};

// ObjectType 4.
struct ICellProxy : TypedProxyInterface {
    // Slot 3 here but slot 6 on the application interface. The same member sits at different
    // positions from type to type, so a pointer used as the wrong interface calls some other
    // member.
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Error)(SHORT* result) PURE;
    STDMETHOD(Formula)(BSTR* result) PURE;
    STDMETHOD(put_Formula)(BSTR Formula) PURE;
    // There is only a put under this name, at slot 8; Formula at slot 6 is the get that gives a
    // formula text.
    STDMETHOD(put_FormulaForce)(BSTR Formula) PURE;
    STDMETHOD(GlueTo)(IUnknown* CellObject) PURE;
    STDMETHOD(GlueToPos)(IUnknown* SheetObject, double xPercent, double yPercent) PURE;
    // The units go in a VARIANT, which can hold a name or a code. In the put below the units stay
    // first and the new value comes last.
    STDMETHOD(Result)(VARIANT UnitsNameOrCode, double* result) PURE;
    STDMETHOD(put_Result)(VARIANT UnitsNameOrCode, double Value) PURE;
    STDMETHOD(put_ResultForce)(VARIANT UnitsNameOrCode, double Value) PURE;
    // The three IU slots take no units argument, only the double itself.
    STDMETHOD(ResultIU)(double* result) PURE;
    STDMETHOD(put_ResultIU)(double Value) PURE;
    STDMETHOD(put_ResultIUForce)(double Value) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(Units)(SHORT* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(LocalName)(BSTR* result) PURE;
    // This put is slot 21 and its get is slot 35. A pair need not be neighbours, and bringing the
    // two together would shift the slots in between.
    STDMETHOD(put_RowName)(BSTR RowName) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Shape)(IShapeProxy** result) PURE;
    // A style object here, type 19, whereas Style of the selection and shape interfaces is a BSTR.
    // The writer's name list counts only where the member table says that the result is an object.
    STDMETHOD(Style)(IStyleProxy** result) PURE;
    STDMETHOD(Section)(SHORT* result) PURE;
    STDMETHOD(Row)(SHORT* result) PURE;
    STDMETHOD(Column)(SHORT* result) PURE;
    STDMETHOD(IsConstant)(LONG* result) PURE;
    STDMETHOD(IsInherited)(LONG* result) PURE;
    // The get takes fRound after the units. The two puts below have no such flag and take the LONG
    // value in that place.
    STDMETHOD(ResultInt)(VARIANT UnitsNameOrCode, SHORT fRound, LONG* result) PURE;
    STDMETHOD(put_ResultInt)(VARIANT UnitsNameOrCode, LONG Value) PURE;
    STDMETHOD(put_ResultIntForce)(VARIANT UnitsNameOrCode, LONG Value) PURE;
    STDMETHOD(ResultStr)(VARIANT UnitsNameOrCode, BSTR* result) PURE;
    // Takes nothing, while Trigger of the event interface needs a context string.
    STDMETHOD(Trigger)() PURE;
    STDMETHOD(RowName)(BSTR* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 5.
struct ICharsProxy : TypedProxyInterface {
    // Describes the field by a formula text, while AddField takes a category and a code. Neither
    // has a result pointer, so the HRESULT is the one answer.
    STDMETHOD(AddCustomField)(BSTR Formula, SHORT Format) PURE;
    STDMETHOD(AddField)(SHORT Category, SHORT Code, SHORT Format) PURE;
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Begin)(LONG* result) PURE;
    STDMETHOD(put_Begin)(LONG IPIndex) PURE;
    STDMETHOD(CharCount)(LONG* result) PURE;
    // CharProps and ParaProps can only be put, one cell at a time. The matching gets have names of
    // their own, CharPropsRow and ParaPropsRow, and take BiasLorR instead of a cell index.
    STDMETHOD(put_CharProps)(SHORT CellIndex, SHORT Value) PURE;
    STDMETHOD(CharPropsRow)(SHORT BiasLorR, SHORT* result) PURE;
    STDMETHOD(Copy)() PURE;
    STDMETHOD(Cut)() PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(End)(LONG* result) PURE;
    STDMETHOD(put_End)(LONG IPIndex) PURE;
    STDMETHOD(FieldCategory)(SHORT* result) PURE;
    STDMETHOD(FieldCode)(SHORT* result) PURE;
    STDMETHOD(FieldFormat)(SHORT* result) PURE;
    STDMETHOD(FieldFormula)(BSTR* result) PURE;
    STDMETHOD(IsField)(SHORT* result) PURE;
    STDMETHOD(put_ParaProps)(SHORT CellIndex, SHORT Value) PURE;
    STDMETHOD(ParaPropsRow)(SHORT BiasLorR, SHORT* result) PURE;
    STDMETHOD(Paste)() PURE;
    STDMETHOD(TabPropsRow)(SHORT BiasLorR, SHORT* result) PURE;
    // The result is a LONG, as for Begin and End, while the run type that goes in is a SHORT.
    STDMETHOD(RunBegin)(SHORT RunType, LONG* result) PURE;
    STDMETHOD(RunEnd)(SHORT RunType, LONG* result) PURE;
    STDMETHOD(Shape)(IShapeProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(Text)(BSTR* result) PURE;
    // The get gives a BSTR but the put takes a VARIANT, so the two sides of a property need not
    // have the same type. On the shape interface put_Text takes a BSTR.
    STDMETHOD(put_Text)(VARIANT StrCharsOrSheet) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 8.
struct IConnectProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    // Sheets come back as shapes: the writer's list maps FromSheet and ToSheet to object type 17,
    // and FromCell and ToCell below to type 4.
    STDMETHOD(FromSheet)(IShapeProxy** result) PURE;
    STDMETHOD(ToSheet)(IShapeProxy** result) PURE;
    STDMETHOD(FromCell)(ICellProxy** result) PURE;
    STDMETHOD(ToCell)(ICellProxy** result) PURE;
    STDMETHOD(FromPart)(SHORT* result) PURE;
    STDMETHOD(ToPart)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
};

// ObjectType 9.
struct IConnectsProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    // Many types have an Item, so its result is looked up by type: for 9 it is 8, the connect
    // interface. The index is a SHORT here; interfaces that also take a name have a VARIANT in its
    // place.
    STDMETHOD(Item)(SHORT Index, IConnectProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(FromSheet)(IShapeProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
};

// ObjectType 10.
struct IDocumentProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(InPlace)(SHORT* result) PURE;
    STDMETHOD(Masters)(IMastersProxy** result) PURE;
    STDMETHOD(Pages)(IPagesProxy** result) PURE;
    STDMETHOD(Styles)(IStylesProxy** result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(Path)(BSTR* result) PURE;
    STDMETHOD(FullName)(BSTR* result) PURE;
    // The position is given in SHORTs here, but in doubles on the master, page and shape
    // interfaces, so a fraction cannot be passed through this slot.
    STDMETHOD(Drop)(IUnknown* ObjectToDrop, SHORT xPos, SHORT yPos, IShapeProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    // A SHORT in both directions, unlike the print settings further down, whose gets give a LONG.
    STDMETHOD(Saved)(SHORT* result) PURE;
    STDMETHOD(put_Saved)(SHORT TrueOrFalse) PURE;
    STDMETHOD(ReadOnly)(SHORT* result) PURE;
    // Save and SaveAs have a SHORT result besides the HRESULT. SaveAsEx, at slot 48, has none.
    STDMETHOD(Save)(SHORT* result) PURE;
    STDMETHOD(SaveAs)(BSTR FileName, SHORT* result) PURE;
    STDMETHOD(Version)(LONG* result) PURE;
    STDMETHOD(put_Version)(LONG Version) PURE;
    STDMETHOD(Title)(BSTR* result) PURE;
    STDMETHOD(put_Title)(BSTR Title) PURE;
    STDMETHOD(Subject)(BSTR* result) PURE;
    STDMETHOD(put_Subject)(BSTR Subject) PURE;
    STDMETHOD(Creator)(BSTR* result) PURE;
    STDMETHOD(put_Creator)(BSTR Creator) PURE;
    STDMETHOD(Keywords)(BSTR* result) PURE;
    STDMETHOD(put_Keywords)(BSTR Keywords) PURE;
    STDMETHOD(Description)(BSTR* result) PURE;
    STDMETHOD(put_Description)(BSTR Description) PURE;
    STDMETHOD(Print)() PURE;
    STDMETHOD(Close)() PURE;
    // Type 10 has its own 0 entries for CustomMenus and CustomToolbars, so both are bare objects
    // here as on the application interface.
    STDMETHOD(CustomMenus)(IDispatch** result) PURE;
    STDMETHOD(SetCustomMenus)(IUnknown* MenusObject) PURE;
    STDMETHOD(CustomMenusFile)(BSTR* result) PURE;
    STDMETHOD(put_CustomMenusFile)(BSTR FileName) PURE;
    STDMETHOD(ClearCustomMenus)() PURE;
    STDMETHOD(CustomToolbars)(IDispatch** result) PURE;
    STDMETHOD(SetCustomToolbars)(IUnknown* ToolbarsObject) PURE;
    STDMETHOD(CustomToolbarsFile)(BSTR* result) PURE;
    STDMETHOD(put_CustomToolbarsFile)(BSTR FileName) PURE;
    STDMETHOD(ClearCustomToolbars)() PURE;
    STDMETHOD(Fonts)(IFontsProxy** result) PURE;
    STDMETHOD(Colors)(IColorsProxy** result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(Template)(BSTR* result) PURE;
    STDMETHOD(SaveAsEx)(BSTR FileName, SHORT SaveFlags) PURE;
    STDMETHOD(SavePreviewMode)(SHORT* result) PURE;
    STDMETHOD(put_SavePreviewMode)(SHORT OnOrOff) PURE;
    // In spite of its name this is no get: the file name goes in and there is no result pointer.
    // SetIcon has an extra Index between the ID and the file name.
    STDMETHOD(GetIcon)(SHORT ID, BSTR FileName) PURE;
    STDMETHOD(SetIcon)(SHORT ID, SHORT Index, BSTR FileName) PURE;
    // The four margins fill slots 53 to 60, get before put, and each takes the units ahead of the
    // value.
    STDMETHOD(LeftMargin)(VARIANT UnitsNameOrCode, double* result) PURE;
    STDMETHOD(put_LeftMargin)(VARIANT UnitsNameOrCode, double Value) PURE;
    STDMETHOD(RightMargin)(VARIANT UnitsNameOrCode, double* result) PURE;
    STDMETHOD(put_RightMargin)(VARIANT UnitsNameOrCode, double Value) PURE;
    STDMETHOD(TopMargin)(VARIANT UnitsNameOrCode, double* result) PURE;
    STDMETHOD(put_TopMargin)(VARIANT UnitsNameOrCode, double Value) PURE;
    STDMETHOD(BottomMargin)(VARIANT UnitsNameOrCode, double* result) PURE;
    STDMETHOD(put_BottomMargin)(VARIANT UnitsNameOrCode, double Value) PURE;
    // The get gives a LONG but the put takes a SHORT, so handing a read value back means narrowing
    // it. 0 and -1 come through the cut to 16 bits unchanged.
    STDMETHOD(PrintLandscape)(LONG* result) PURE;
    STDMETHOD(put_PrintLandscape)(SHORT TrueOrFalse) PURE;
    STDMETHOD(PrintCenteredH)(LONG* result) PURE;
    STDMETHOD(put_PrintCenteredH)(SHORT TrueOrFalse) PURE;
    STDMETHOD(PrintCenteredV)(LONG* result) PURE;
    STDMETHOD(put_PrintCenteredV)(SHORT TrueOrFalse) PURE;
    STDMETHOD(PrintScale)(double* result) PURE;
    STDMETHOD(put_PrintScale)(double Scale) PURE;
    STDMETHOD(PrintFitOnPages)(LONG* result) PURE;
    STDMETHOD(put_PrintFitOnPages)(SHORT TrueOrFalse) PURE;
    STDMETHOD(PrintPagesAcross)(SHORT* result) PURE;
    STDMETHOD(put_PrintPagesAcross)(SHORT PageCount) PURE;
    STDMETHOD(PrintPagesDown)(SHORT* result) PURE;
    STDMETHOD(put_PrintPagesDown)(SHORT PageCount) PURE;
    // The default styles are read and set by name as BSTRs; a style object has to be turned into
    // its Name first.
    STDMETHOD(DefaultStyle)(BSTR* result) PURE;
    STDMETHOD(put_DefaultStyle)(BSTR StyleName) PURE;
    STDMETHOD(DefaultLineStyle)(BSTR* result) PURE;
    STDMETHOD(put_DefaultLineStyle)(BSTR StyleName) PURE;
    STDMETHOD(DefaultFillStyle)(BSTR* result) PURE;
    STDMETHOD(put_DefaultFillStyle)(BSTR StyleName) PURE;
    STDMETHOD(DefaultTextStyle)(BSTR* result) PURE;
    STDMETHOD(put_DefaultTextStyle)(BSTR StyleName) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    // Slot 84, the last of 82 members. The result is a window, type 21, as for the other members
    // that open one.
    STDMETHOD(OpenStencilWindow)(IWindowProxy** result) PURE;
};

// ObjectType 11.
struct IDocumentsProxy : TypedProxyInterface {
    // Add and Open stand before Application here, which makes Application slot 5. Add, Open,
    // OpenEx and Item have entries of their own for type 11 and give object type 10.
    STDMETHOD(Add)(BSTR FileName, IDocumentProxy** result) PURE;
    STDMETHOD(Open)(BSTR FileName, IDocumentProxy** result) PURE;
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Item)(VARIANT NameOrIndex, IDocumentProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(OpenEx)(BSTR FileName, SHORT Flags, IDocumentProxy** result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 12.
struct IMasterProxy : TypedProxyInterface {
    // Document takes slot 3 on this interface, and Application comes only at slot 12.
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Prompt)(BSTR* result) PURE;
    STDMETHOD(put_Prompt)(BSTR PromptString) PURE;
    STDMETHOD(AlignName)(SHORT* result) PURE;
    STDMETHOD(put_AlignName)(SHORT fMasAlignName) PURE;
    STDMETHOD(IconSize)(SHORT* result) PURE;
    STDMETHOD(put_IconSize)(SHORT fMasIconSize) PURE;
    STDMETHOD(IconUpdate)(SHORT* result) PURE;
    STDMETHOD(put_IconUpdate)(SHORT fMasIconUpdate) PURE;
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(put_Name)(BSTR MasterName) PURE;
    STDMETHOD(Shapes)(IShapesProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(OneD)(SHORT* result) PURE;
    STDMETHOD(Delete)() PURE;
    // Needs no argument here, while on the shape interface a flag goes in before the result.
    STDMETHOD(UniqueID)(BSTR* result) PURE;
    STDMETHOD(Layers)(ILayersProxy** result) PURE;
    STDMETHOD(PageSheet)(IShapeProxy** result) PURE;
    STDMETHOD(Drop)(IUnknown* ObjectToDrop, double xPos, double yPos, IShapeProxy** result) PURE;
    STDMETHOD(CenterDrawing)() PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    // The doubles are two corners in the order left, top, right, bottom. DrawRectangle and
    // DrawOval have the same parameters, so calling the wrong one of the three gives no type
    // error.
    STDMETHOD(DrawLine)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawRectangle)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawOval)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    // An array passed by reference is written as SAFEARRAY**: the caller gives the address of its
    // array pointer, and the slot packs it with ArgArray.
    STDMETHOD(DrawSpline)(SAFEARRAY** xyArray, double Tolerance, SHORT Flags, IShapeProxy** result) PURE;
    // The SHORT degree stands where DrawSpline has the double Tolerance, so a call written for one
    // does not carry over to the other.
    STDMETHOD(DrawBezier)(SAFEARRAY** xyArray, SHORT degree, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(DrawPolyline)(SAFEARRAY** xyArray, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(Import)(BSTR FileName, IShapeProxy** result) PURE;
    STDMETHOD(Export)(BSTR FileName) PURE;
    STDMETHOD(InsertFromFile)(BSTR FileName, SHORT Flags, IShapeProxy** result) PURE;
    // The class is given as text in a BSTR, not as a CLSID structure.
    STDMETHOD(InsertObject)(BSTR ClassID, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(OpenDrawWindow)(IWindowProxy** result) PURE;
    STDMETHOD(OpenIconWindow)(IWindowProxy** result) PURE;
    // Open of a master gives a master interface, by the entry for type 12. The same name on the
    // documents interface takes a file name and gives a document.
    STDMETHOD(Open)(IMasterProxy** result) PURE;
    STDMETHOD(Close)() PURE;
};

// ObjectType 13.
struct IMastersProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Item)(VARIANT NameUIDOrIndex, IMasterProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    // Slot 11 here but slot 7 on the pages interface, although both take no argument and give the
    // collection's element type.
    STDMETHOD(Add)(IMasterProxy** result) PURE;
};

// ObjectType 14.
struct IPageProxy : TypedProxyInterface {
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(Background)(LONG* result) PURE;
    STDMETHOD(put_Background)(SHORT TrueOrFalse) PURE;
    STDMETHOD(Paste)() PURE;
    STDMETHOD(PasteSpecial)(SHORT Format) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // Slot 11 here and slot 28 on the master interface, with the same parameters in both.
    STDMETHOD(DrawLine)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawRectangle)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawOval)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(put_Name)(BSTR PageName) PURE;
    STDMETHOD(Shapes)(IShapesProxy** result) PURE;
    STDMETHOD(Drop)(IUnknown* ObjectToDrop, double xPos, double yPos, IShapeProxy** result) PURE;
    STDMETHOD(AddGuide)(SHORT Type, double xPos, double yPos, IShapeProxy** result) PURE;
    // The get gives a page object but the put below takes a page's name, so a page that was read
    // cannot be handed back directly; its Name can.
    STDMETHOD(BackPage)(IPageProxy** result) PURE;
    STDMETHOD(put_BackPage)(BSTR PageName) PURE;
    STDMETHOD(Print)() PURE;
    STDMETHOD(Import)(BSTR FileName, IShapeProxy** result) PURE;
    STDMETHOD(Export)(BSTR FileName) PURE;
    STDMETHOD(Layers)(ILayersProxy** result) PURE;
    STDMETHOD(PageSheet)(IShapeProxy** result) PURE;
    // Needs a flag here, while Delete of a master or a shape takes nothing.
    STDMETHOD(Delete)(SHORT fRenumberPages) PURE;
    STDMETHOD(CenterDrawing)() PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    STDMETHOD(DrawSpline)(SAFEARRAY** xyArray, double Tolerance, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(DrawBezier)(SAFEARRAY** xyArray, SHORT degree, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(DrawPolyline)(SAFEARRAY** xyArray, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(InsertFromFile)(BSTR FileName, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(InsertObject)(BSTR ClassID, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(OpenDrawWindow)(IWindowProxy** result) PURE;
};

// ObjectType 15.
struct IPagesProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Item)(VARIANT NameOrIndex, IPageProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Add)(IPageProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    // The event list is object type 34. An object that has it also has PersistsEvents, as the slot
    // after it.
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 16.
struct ISelectionProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // Found by number only, since the index is a SHORT. Item of the shapes interface gives the
    // same type but takes a VARIANT.
    STDMETHOD(Item)(SHORT Index, IShapeProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Export)(BSTR FileName) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    // Three slots for the container, because a slot has one fixed result type: page, master or
    // shape.
    STDMETHOD(ContainingPage)(IPageProxy** result) PURE;
    STDMETHOD(ContainingMaster)(IMasterProxy** result) PURE;
    STDMETHOD(ContainingShape)(IShapeProxy** result) PURE;
    STDMETHOD(BringForward)() PURE;
    STDMETHOD(BringToFront)() PURE;
    STDMETHOD(SendBackward)() PURE;
    STDMETHOD(SendToBack)() PURE;
    // Slots 17 to 28 hold four groups of three: a get, a put, and a second put ending in KeepFmt
    // that has no get. Styles are passed by name.
    STDMETHOD(Style)(BSTR* result) PURE;
    STDMETHOD(put_Style)(BSTR StyleName) PURE;
    STDMETHOD(put_StyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(LineStyle)(BSTR* result) PURE;
    STDMETHOD(put_LineStyle)(BSTR StyleName) PURE;
    STDMETHOD(put_LineStyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(FillStyle)(BSTR* result) PURE;
    STDMETHOD(put_FillStyle)(BSTR StyleName) PURE;
    STDMETHOD(put_FillStyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(TextStyle)(BSTR* result) PURE;
    STDMETHOD(put_TextStyle)(BSTR StyleName) PURE;
    STDMETHOD(put_TextStyleKeepFmt)(BSTR StyleName) PURE;
    // From here to DeselectAll the slots have neither arguments nor a result and differ only by
    // position. A shifted line among them would run another operation with no type error.
    STDMETHOD(Combine)() PURE;
    STDMETHOD(Fragment)() PURE;
    STDMETHOD(Intersect)() PURE;
    STDMETHOD(Subtract)() PURE;
    // Slot names are not checked against the C++ keywords as parameter names are; this one is
    // valid because the keyword is in lower case.
    STDMETHOD(Union)() PURE;
    STDMETHOD(FlipHorizontal)() PURE;
    STDMETHOD(FlipVertical)() PURE;
    STDMETHOD(ReverseEnds)() PURE;
    STDMETHOD(Rotate90)() PURE;
    STDMETHOD(Copy)() PURE;
    STDMETHOD(Cut)() PURE;
    STDMETHOD(Delete)() PURE;
    STDMETHOD(Duplicate)() PURE;
    // Group is in the writer's name list with type 17, but that list is asked only for object
    // results. The member table gives none here, so there is no pointer. FitCurve below is a like
    // case.
    STDMETHOD(Group)() PURE;
    STDMETHOD(ConvertToGroup)() PURE;
    STDMETHOD(Ungroup)() PURE;
    STDMETHOD(SelectAll)() PURE;
    STDMETHOD(DeselectAll)() PURE;
    STDMETHOD(Select)(IUnknown* SheetObject, SHORT SelectAction) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    STDMETHOD(Trim)() PURE;
    STDMETHOD(Join)() PURE;
    STDMETHOD(FitCurve)(double Tolerance, SHORT Flags) PURE;
};

// ObjectType 17.
struct IShapeProxy : TypedProxyInterface {
    // Eleven methods without arguments come first, which puts Document at slot 14 and Application
    // at slot 16.
    STDMETHOD(Group)() PURE;
    STDMETHOD(BringForward)() PURE;
    STDMETHOD(BringToFront)() PURE;
    STDMETHOD(ConvertToGroup)() PURE;
    STDMETHOD(FlipHorizontal)() PURE;
    STDMETHOD(FlipVertical)() PURE;
    STDMETHOD(ReverseEnds)() PURE;
    STDMETHOD(SendBackward)() PURE;
    STDMETHOD(SendToBack)() PURE;
    STDMETHOD(Rotate90)() PURE;
    STDMETHOD(Ungroup)() PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    // Bare because the entry for type 17 holds 0, so the pointer comes back as IDispatch and not
    // as one of the interfaces here.
    STDMETHOD(Parent)(IDispatch** result) PURE;
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(Master)(IMasterProxy** result) PURE;
    // Type and ObjectType are different members with the same SHORT result at slots 19 and 20, so
    // a swap of the two compiles.
    STDMETHOD(Type)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // Takes the cell's name; CellsSRC below takes its section, row and column instead. Both give
    // the cell interface, type 4.
    STDMETHOD(Cells)(BSTR CellName, ICellProxy** result) PURE;
    STDMETHOD(CellsSRC)(SHORT Section, SHORT Row, SHORT Column, ICellProxy** result) PURE;
    STDMETHOD(Shapes)(IShapesProxy** result) PURE;
    STDMETHOD(Data1)(BSTR* result) PURE;
    STDMETHOD(put_Data1)(BSTR String) PURE;
    STDMETHOD(Data2)(BSTR* result) PURE;
    STDMETHOD(put_Data2)(BSTR String) PURE;
    STDMETHOD(Data3)(BSTR* result) PURE;
    STDMETHOD(put_Data3)(BSTR String) PURE;
    STDMETHOD(Help)(BSTR* result) PURE;
    STDMETHOD(put_Help)(BSTR String) PURE;
    // Has a get only, while Name after it can also be put.
    STDMETHOD(NameID)(BSTR* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(put_Name)(BSTR SheetName) PURE;
    STDMETHOD(Text)(BSTR* result) PURE;
    STDMETHOD(put_Text)(BSTR String) PURE;
    STDMETHOD(CharCount)(LONG* result) PURE;
    STDMETHOD(Characters)(ICharsProxy** result) PURE;
    STDMETHOD(Copy)() PURE;
    STDMETHOD(Cut)() PURE;
    STDMETHOD(Delete)() PURE;
    STDMETHOD(Duplicate)() PURE;
    STDMETHOD(Drop)(IUnknown* ObjectToDrop, double xPos, double yPos, IShapeProxy** result) PURE;
    // Can be put here, while OneD of the master interface can only be read.
    STDMETHOD(OneD)(SHORT* result) PURE;
    STDMETHOD(put_OneD)(SHORT TrueOrFalse) PURE;
    STDMETHOD(GeometryCount)(SHORT* result) PURE;
    STDMETHOD(RowCount)(SHORT Section, SHORT* result) PURE;
    STDMETHOD(AddSection)(SHORT Section, SHORT* result) PURE;
    STDMETHOD(DeleteSection)(SHORT Section) PURE;
    // Three SHORTs in a row, so the compiler cannot notice a swapped section and row. AddNamedRow
    // has the name first after the section, and AddRows adds a count at the end.
    STDMETHOD(AddRow)(SHORT Section, SHORT Row, SHORT RowTag, SHORT* result) PURE;
    STDMETHOD(DeleteRow)(SHORT Section, SHORT Row) PURE;
    STDMETHOD(RowsCellCount)(SHORT Section, SHORT Row, SHORT* result) PURE;
    STDMETHOD(RowType)(SHORT Section, SHORT Row, SHORT* result) PURE;
    STDMETHOD(put_RowType)(SHORT Section, SHORT Row, SHORT RowTag) PURE;
    STDMETHOD(SetCenter)(double xPos, double yPos) PURE;
    STDMETHOD(SetBegin)(double xPos, double yPos) PURE;
    STDMETHOD(SetEnd)(double xPos, double yPos) PURE;
    STDMETHOD(Connects)(IConnectsProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Style)(BSTR* result) PURE;
    STDMETHOD(put_Style)(BSTR StyleName) PURE;
    STDMETHOD(put_StyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(LineStyle)(BSTR* result) PURE;
    STDMETHOD(put_LineStyle)(BSTR StyleName) PURE;
    STDMETHOD(put_LineStyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(FillStyle)(BSTR* result) PURE;
    STDMETHOD(put_FillStyle)(BSTR StyleName) PURE;
    STDMETHOD(put_FillStyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(TextStyle)(BSTR* result) PURE;
    STDMETHOD(put_TextStyle)(BSTR StyleName) PURE;
    STDMETHOD(put_TextStyleKeepFmt)(BSTR StyleName) PURE;
    STDMETHOD(Export)(BSTR FileName) PURE;
    STDMETHOD(AreaIU)(double* result) PURE;
    STDMETHOD(LengthIU)(double* result) PURE;
    // The result is described as VT_UNKNOWN, so it is written as IUnknown** and gets no row among
    // the returned types, which hold only VT_DISPATCH results.
    STDMETHOD(GeomExIf)(SHORT fFill, double LineRes, IUnknown** result) PURE;
    STDMETHOD(UniqueID)(SHORT fUniqueID, BSTR* result) PURE;
    STDMETHOD(ContainingPage)(IPageProxy** result) PURE;
    STDMETHOD(ContainingMaster)(IMasterProxy** result) PURE;
    STDMETHOD(ContainingShape)(IShapeProxy** result) PURE;
    // The four Exists members take the coordinates of what they ask about and then fLocalExists:
    // CellsSRCExists has the three numbers of CellsSRC followed by the flag.
    STDMETHOD(SectionExists)(SHORT Section, SHORT fLocalExists, LONG* result) PURE;
    STDMETHOD(RowExists)(SHORT Section, SHORT Row, SHORT fLocalExists, LONG* result) PURE;
    STDMETHOD(CellExists)(BSTR CellName, SHORT fLocalExists, LONG* result) PURE;
    STDMETHOD(CellsSRCExists)(SHORT Section, SHORT Row, SHORT Column, SHORT fLocalExists, LONG* result) PURE;
    STDMETHOD(LayerCount)(SHORT* result) PURE;
    STDMETHOD(Layer)(SHORT Index, ILayerProxy** result) PURE;
    STDMETHOD(AddNamedRow)(SHORT Section, BSTR RowName, SHORT RowTag, SHORT* result) PURE;
    STDMETHOD(AddRows)(SHORT Section, SHORT Row, SHORT RowTag, SHORT RowCount, SHORT* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    STDMETHOD(DrawLine)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawRectangle)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawOval)(double xLeft, double yTop, double xRight, double yBottom, IShapeProxy** result) PURE;
    STDMETHOD(DrawSpline)(SAFEARRAY** xyArray, double Tolerance, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(DrawBezier)(SAFEARRAY** xyArray, SHORT degree, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(DrawPolyline)(SAFEARRAY** xyArray, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(FitCurve)(double Tolerance, SHORT Flags) PURE;
    STDMETHOD(Import)(BSTR FileName, IShapeProxy** result) PURE;
    STDMETHOD(CenterDrawing)() PURE;
    STDMETHOD(InsertFromFile)(BSTR FileName, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(InsertObject)(BSTR ClassID, SHORT Flags, IShapeProxy** result) PURE;
    STDMETHOD(ClassID)(BSTR* result) PURE;
    STDMETHOD(ForeignType)(SHORT* result) PURE;
    // Bare like Parent, by a 0 entry for type 17.
    STDMETHOD(Object)(IDispatch** result) PURE;
    STDMETHOD(OpenDrawWindow)(IWindowProxy** result) PURE;
    // Slot 105, the end of the longest interface. Its 103 members and the three slots of IUnknown
    // make 106, which kMaxTypedSlots has to cover, or MakeTypedPart gives nullptr for this type.
    STDMETHOD(OpenSheetWindow)(IWindowProxy** result) PURE;
};

// ObjectType 18.
struct IShapesProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // Type 18 maps Item to 17. There is no Add beside it, unlike pages or styles; Drop and the
    // drawing members of the page, master and shape interfaces are what give a shape.
    STDMETHOD(Item)(VARIANT NameUIDOrIndex, IShapeProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(ContainingPage)(IPageProxy** result) PURE;
    STDMETHOD(ContainingMaster)(IMasterProxy** result) PURE;
    STDMETHOD(ContainingShape)(IShapeProxy** result) PURE;
    STDMETHOD(CenterDrawing)() PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 19.
struct IStyleProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(put_Name)(BSTR StyleName) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    // The four BasedOn properties, one general and one each for text, line and fill, pass the
    // other style by name and not as an object.
    STDMETHOD(BasedOn)(BSTR* result) PURE;
    STDMETHOD(put_BasedOn)(BSTR StyleName) PURE;
    STDMETHOD(TextBasedOn)(BSTR* result) PURE;
    STDMETHOD(put_TextBasedOn)(BSTR StyleName) PURE;
    STDMETHOD(LineBasedOn)(BSTR* result) PURE;
    STDMETHOD(put_LineBasedOn)(BSTR StyleName) PURE;
    STDMETHOD(FillBasedOn)(BSTR* result) PURE;
    STDMETHOD(put_FillBasedOn)(BSTR StyleName) PURE;
    STDMETHOD(IncludesText)(LONG* result) PURE;
    STDMETHOD(put_IncludesText)(SHORT TrueOrFalse) PURE;
    STDMETHOD(IncludesLine)(LONG* result) PURE;
    STDMETHOD(put_IncludesLine)(SHORT TrueOrFalse) PURE;
    STDMETHOD(IncludesFill)(LONG* result) PURE;
    STDMETHOD(put_IncludesFill)(SHORT TrueOrFalse) PURE;
    STDMETHOD(Cells)(BSTR CellName, ICellProxy** result) PURE;
    // The member table gives Delete an object result on this type, so a pointer has to be passed.
    // The entry for type 19 holds 0, which keeps it IDispatch**. Delete on the other interfaces
    // has no result.
    STDMETHOD(Delete)(IDispatch** result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 20.
struct IStylesProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Item)(VARIANT NameOrIndex, IStyleProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    // Two names come first, the style's own and the one it is based on. The three flags follow in
    // the order text, line, fill, as the Includes members of the style interface do.
    STDMETHOD(Add)(BSTR StyleName, BSTR BasedOn, SHORT fIncludesText, SHORT fIncludesLine, SHORT fIncludesFill, IStyleProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 21.
struct IWindowProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Activate)() PURE;
    STDMETHOD(Type)(SHORT* result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    // Read as an object but put by name, like BackPage of the page interface.
    STDMETHOD(Page)(IPageProxy** result) PURE;
    STDMETHOD(put_Page)(BSTR PageName) PURE;
    // A double in both directions, at slots 11 and 12.
    STDMETHOD(Zoom)(double* result) PURE;
    STDMETHOD(put_Zoom)(double Zoom) PURE;
    STDMETHOD(Close)() PURE;
    STDMETHOD(SelectAll)() PURE;
    STDMETHOD(DeselectAll)() PURE;
    STDMETHOD(Selection)(ISelectionProxy** result) PURE;
    // The same parameters as Select of the selection interface, but slot 17 here against slot 47
    // there.
    STDMETHOD(Select)(IUnknown* SheetObject, SHORT SelectAction) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Cut)() PURE;
    STDMETHOD(Copy)() PURE;
    STDMETHOD(Paste)() PURE;
    STDMETHOD(Delete)() PURE;
    STDMETHOD(Duplicate)() PURE;
    STDMETHOD(Group)() PURE;
    STDMETHOD(Union)() PURE;
    STDMETHOD(Combine)() PURE;
    STDMETHOD(Fragment)() PURE;
    STDMETHOD(AddToGroup)() PURE;
    STDMETHOD(RemoveFromGroup)() PURE;
    STDMETHOD(SubType)(SHORT* result) PURE;
    STDMETHOD(Intersect)() PURE;
    STDMETHOD(Subtract)() PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
    STDMETHOD(WindowHandle)(SHORT* result) PURE;
    STDMETHOD(WindowHandle32)(LONG* result) PURE;
    STDMETHOD(Trim)() PURE;
    STDMETHOD(Join)() PURE;
};

// ObjectType 22.
struct IWindowsProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // Index is a SHORT, so a window can be asked for by number only, not by name.
    STDMETHOD(Item)(SHORT Index, IWindowProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Arrange)() PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 25.
struct ILayerProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    // A layer has a slot for a page, 5, and one for a master, 6, since each slot has its own
    // result type.
    STDMETHOD(Page)(IPageProxy** result) PURE;
    STDMETHOD(Master)(IMasterProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Row)(SHORT* result) PURE;
    // Takes an existing sheet and gives nothing back, while Add of the layers interface takes a
    // name and gives a layer. Both are slot 9, so mixing up the two interfaces would call one for
    // the other.
    STDMETHOD(Add)(IUnknown* SheetObject, SHORT fPresMems) PURE;
    STDMETHOD(Remove)(IUnknown* SheetObject, SHORT fPresMems) PURE;
    STDMETHOD(Delete)(SHORT fDeleteShapes) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(put_Name)(BSTR LayerName) PURE;
    // One coordinate is enough here, where CellsSRC of a shape needs three. Both names are mapped
    // to the cell type, 4.
    STDMETHOD(CellsC)(SHORT Column, ICellProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 26.
struct ILayersProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Page)(IPageProxy** result) PURE;
    STDMETHOD(Master)(IMasterProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    STDMETHOD(Item)(VARIANT NameOrIndex, ILayerProxy** result) PURE;
    // The result comes from the entry for type 26, which maps both Item and Add to 25.
    STDMETHOD(Add)(BSTR LayerName, ILayerProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(PersistsEvents)(LONG* result) PURE;
};

// ObjectType 27.
struct IFontProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    // Read as a SHORT, while ItemFromID of the fonts interface takes a LONG; widening loses
    // nothing. This interface has no puts.
    STDMETHOD(ID)(SHORT* result) PURE;
    STDMETHOD(Attributes)(SHORT* result) PURE;
    STDMETHOD(CharSet)(SHORT* result) PURE;
    STDMETHOD(PitchAndFamily)(SHORT* result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
};

// ObjectType 28.
struct IFontsProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    // Item takes a name or an index, ItemFromID below an id. Both have an entry for type 28 and
    // give the font interface, 27.
    STDMETHOD(Item)(VARIANT NameOrIndex, IFontProxy** result) PURE;
    STDMETHOD(ItemFromID)(LONG ObjectID, IFontProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
};

// ObjectType 29.
struct IColorProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    // The three parts are separate SHORT properties at slots 6 to 11, get before put.
    // PaletteEntry, at 14 and 15, is a LONG instead.
    STDMETHOD(Red)(SHORT* result) PURE;
    STDMETHOD(put_Red)(SHORT RGBVal) PURE;
    STDMETHOD(Green)(SHORT* result) PURE;
    STDMETHOD(put_Green)(SHORT RGBVal) PURE;
    STDMETHOD(Blue)(SHORT* result) PURE;
    STDMETHOD(put_Blue)(SHORT RGBVal) PURE;
    STDMETHOD(Flags)(SHORT* result) PURE;
    STDMETHOD(put_Flags)(SHORT fColorFlags) PURE;
    STDMETHOD(PaletteEntry)(LONG* result) PURE;
    STDMETHOD(put_PaletteEntry)(LONG ColPalEntry) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
};

// ObjectType 30.
struct IColorsProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(Document)(IDocumentProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    // The index is a SHORT, unlike the VARIANT of the fonts interface, and the result is type 29.
    STDMETHOD(Item)(SHORT Index, IColorProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Stat)(SHORT* result) PURE;
};

// ObjectType 31.
struct IAddonProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Name)(BSTR* result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    STDMETHOD(Enabled)(LONG* result) PURE;
    // The arguments go in as one string, and there is no result pointer to bring anything back.
    STDMETHOD(Run)(BSTR ArgString) PURE;
};

// ObjectType 32.
struct IAddonsProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Item)(VARIANT NameOrIndex, IAddonProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    // Takes a file name and gives an add-on, type 31, by the entry for type 32. The interface has
    // no EventList and no Document.
    STDMETHOD(Add)(BSTR FileName, IAddonProxy** result) PURE;
};

// ObjectType 33.
struct IEventProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(EventList)(IEventsProxy** result) PURE;
    STDMETHOD(Index)(SHORT* result) PURE;
    // A SHORT code and not an event object, although the property has the same name as the type.
    STDMETHOD(Event)(SHORT* result) PURE;
    STDMETHOD(put_Event)(SHORT Event) PURE;
    STDMETHOD(Action)(SHORT* result) PURE;
    STDMETHOD(put_Action)(SHORT Action) PURE;
    STDMETHOD(Target)(BSTR* result) PURE;
    STDMETHOD(put_Target)(BSTR Target) PURE;
    STDMETHOD(TargetArgs)(BSTR* result) PURE;
    STDMETHOD(put_TargetArgs)(BSTR TargetArgs) PURE;
    STDMETHOD(Trigger)(BSTR ContextString) PURE;
    STDMETHOD(Delete)() PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    // A LONG, which fits ItemFromID of the events interface without a conversion.
    STDMETHOD(ID)(LONG* result) PURE;
    STDMETHOD(Enabled)(LONG* result) PURE;
    STDMETHOD(put_Enabled)(SHORT TrueOrFalse) PURE;
    // Can only be read, while Persistent below also has a put.
    STDMETHOD(Persistable)(LONG* result) PURE;
    STDMETHOD(Persistent)(LONG* result) PURE;
    STDMETHOD(put_Persistent)(SHORT OnOrOff) PURE;
};

// ObjectType 34.
struct IEventsProxy : TypedProxyInterface {
    STDMETHOD(Application)(IApplicationProxy** result) PURE;
    STDMETHOD(ObjectType)(SHORT* result) PURE;
    STDMETHOD(Item)(SHORT Index, IEventProxy** result) PURE;
    STDMETHOD(Count)(SHORT* result) PURE;
    // The four arguments are the ones the event interface offers as properties of the same names,
    // so each can also be put later on the returned event.
    STDMETHOD(Add)(SHORT Event, SHORT Action, BSTR Target, BSTR TargetArgs, IEventProxy** result) PURE;
    // Takes a sink in a VARIANT and its IID as text, where Add takes an action and a target. The
    // result type comes from the name list, 33, and not from an entry for type 34 as with Add.
    STDMETHOD(AddAdvise)(SHORT Event, VARIANT SinkIUnkOrIDisp, BSTR IIDSink, BSTR TargetArgs, IEventProxy** result) PURE;
    STDMETHOD(ItemFromID)(LONG ObjectID, IEventProxy** result) PURE;
};

// ObjectType 37.
struct IWordDocumentProxy : TypedProxyInterface {
    // From here on the members come from the foreign list in the test and not from a member table.
    // That list names the returned type itself: Application gives type 38 here, not the server's
    // application.
    STDMETHOD(Application)(IWordApplicationProxy** result) PURE;
};

// ObjectType 38.
struct IWordApplicationProxy : TypedProxyInterface {
    // The one way on from this type; the commands are on the interface it returns, type 41.
    STDMETHOD(WordBasic)(IWordBasicProxy** result) PURE;
};

// ObjectType 39.
struct IWordCurValuesProxy : TypedProxyInterface {
    // A step between CurValues of type 41, which gives this interface, and the toolbar settings of
    // type 40.
    STDMETHOD(ViewToolbars)(IWordViewToolbarsProxy** result) PURE;
};

// ObjectType 40.
struct IWordViewToolbarsProxy : TypedProxyInterface {
    // The three settings are VT_I2 and so SHORTs. The same names on type 43 are VT_BOOL and come
    // back as LONGs, so the two need different variables.
    STDMETHOD(ColorButtons)(SHORT* result) PURE;
    STDMETHOD(LargeButtons)(SHORT* result) PURE;
    STDMETHOD(ToolTips)(SHORT* result) PURE;
};

// ObjectType 41.
struct IWordBasicProxy : TypedProxyInterface {
    // Six VARIANTs of the same type, so their order is not checked by the compiler. A C++ caller
    // has to pass each one, also for a setting it does not want to give.
    STDMETHOD(ViewZoom)(VARIANT BestFit, VARIANT TwoPages, VARIANT FullPage, VARIANT NumColumns, VARIANT NumRows, VARIANT ZoomPercent) PURE;
    STDMETHOD(ViewZoomPageWidth)() PURE;
    STDMETHOD(ViewZoomWholePage)() PURE;
    STDMETHOD(FileNewDefault)() PURE;
    STDMETHOD(FileSave)() PURE;
    STDMETHOD(FilePrintDefault)() PURE;
    STDMETHOD(FilePrintPreview)(VARIANT On) PURE;
    // Typed slot 10, while the member's description counts it as 8: foreign members are counted
    // from 1, typed slots from 3.
    STDMETHOD(CurValues)(IWordCurValuesProxy** result) PURE;
};

// ObjectType 42.
struct IExcelWorkSheetProxy : TypedProxyInterface {
    STDMETHOD(Application)(IExcelApplicationProxy** result) PURE;
    // Typed as a workbook, 45, since the foreign list names its type, while Parent of a shape
    // stays a bare object.
    STDMETHOD(Parent)(IExcelWorkbookProxy** result) PURE;
    STDMETHOD(PrintPreview)() PURE;
    STDMETHOD(PrintOut)() PURE;
};

// ObjectType 43.
struct IExcelApplicationProxy : TypedProxyInterface {
    // Gives type 46, whose one member is a put of the zoom, and not the server's window interface.
    STDMETHOD(ActiveWindow)(IExcelWindowProxy** result) PURE;
    STDMETHOD(WorkBooks)(IExcelWorkbooksProxy** result) PURE;
    // A get with an argument: the SHORT picks the dialog, and the result is type 47.
    STDMETHOD(Dialogs)(SHORT Item, IExcelDialogProxy** result) PURE;
    STDMETHOD(ColorButtons)(LONG* result) PURE;
    STDMETHOD(LargeButtons)(LONG* result) PURE;
    // Called by name, as its dispatch id is -1; the two settings above it have the ids 365 and
    // 364.
    STDMETHOD(ToolTips)(LONG* result) PURE;
};

// ObjectType 44.
struct IExcelWorkbooksProxy : TypedProxyInterface {
    // Belongs to the collection, type 44. The single workbook that it returns, type 45, has
    // PrintOut and Save but no Add.
    STDMETHOD(Add)(IExcelWorkbookProxy** result) PURE;
};

// ObjectType 45.
struct IExcelWorkbookProxy : TypedProxyInterface {
    // The dispatch id, 905, is the same as on type 42, but the slot is 3 here and 6 there.
    STDMETHOD(PrintOut)() PURE;
    STDMETHOD(Save)() PURE;
};

// ObjectType 46.
struct IExcelWindowProxy : TypedProxyInterface {
    // A put without a get, so the zoom can be set through this interface but not read. The value
    // is described as VT_R8.
    STDMETHOD(put_Zoom)(double Zoom) PURE;
};

// ObjectType 47.
struct IExcelDialogProxy : TypedProxyInterface {
    // Called by name, since its dispatch id is -1. The object comes from Dialogs of type 43.
    STDMETHOD(Show)() PURE;
};

// ObjectType 48.
struct IPowerPointApplicationProxy : TypedProxyInterface {
    // The start of a chain in which each interface gives the next, from type 48 to 53: window,
    // view, slide, scheme colors and at last a color.
    STDMETHOD(ActiveWindow)(IPowerPointDocumentWindowProxy** result) PURE;
};

// ObjectType 49.
struct IPowerPointDocumentWindowProxy : TypedProxyInterface {
    STDMETHOD(View)(IPowerPointSlideViewProxy** result) PURE;
};

// ObjectType 50.
struct IPowerPointSlideViewProxy : TypedProxyInterface {
    STDMETHOD(Slide)(IPowerPointSlideProxy** result) PURE;
    // The get and the put have one dispatch id and differ in their flags, 2 and 4, so they need a
    // slot each, 4 and 5.
    STDMETHOD(Scale)(LONG* result) PURE;
    STDMETHOD(put_Scale)(LONG ScalePercent) PURE;
};

// ObjectType 51.
struct IPowerPointSlideProxy : TypedProxyInterface {
    STDMETHOD(SchemeColors)(IPowerPointSchemeColorsProxy** result) PURE;
};

// ObjectType 52.
struct IPowerPointSchemeColorsProxy : TypedProxyInterface {
    // The plain LONG hides that the parameter is described as 0x8003, VT_I4 with bit 15 set, so
    // the argument is passed by name. The member is called by name too, as its id is -1.
    STDMETHOD(Item)(LONG SchemeColor, IPowerPointColorProxy** result) PURE;
};

// ObjectType 53.
struct IPowerPointColorProxy : TypedProxyInterface {
    // Dispatch id 0 is DISPID_VALUE, the object's default member. The color comes as one LONG, not
    // as three SHORTs as on the server's color interface.
    STDMETHOD(ColorRGB)(LONG* result) PURE;
};
