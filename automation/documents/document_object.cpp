/*
 * Answers the Automation members of a document. A table ties member names and dispatch ids to
 * small handlers, which read the document's record or store directly, send a request record over
 * the object's session, or pass the work to an AutomationDocument method. Failures are raised on
 * the object, while the result often holds a neutral value set beforehand. The object keeps the
 * document's reference, not a pointer, and looks the record up again at each use, so a closed
 * document is noticed. GetDocumentObject reuses a live object or makes and publishes a new one,
 * and the constructor aims its session at the document.
 */
#include "automation/documents/document_object.h"

#include <cstring>
#include <iterator>
#include <new>

#include "automation/application/automation_session.h"
#include "automation/base/request_codes.h"
#include "automation/documents/documents_collection.h"
#include "automation/events/events.h"
#include "automation/base/member_results.h"
#include "automation/base/object_types.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/files/file_services.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "document/open/document_icons.h"
#include "document/printers/print_setup.h"
#include "document/store/file_store.h"
#include "formula/events/event_cells.h"
#include "model/structure/change_notices.h"
#include "ole/objects/document_object.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/typed_handles.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "text/units.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

constexpr WORD kStatusCancelled = 13;

// FileCommandParams.
constexpr WORD kFileParamsSize = 588;
// Byte offsets into the 588-byte record. The path takes bytes 2 to 266 (2 + 265 = 267), and the
// fields after it are dwords written with PutRecordDword.
constexpr size_t kParamsPath = 2;
constexpr int kPathField = 265;
constexpr size_t kParamsReadOnly = 540, kParamsWorkspace = 544, kParamsVersion = 576, kParamsNoRecent = 580;

// The document-names record (1010).
constexpr WORD kNamesSize = 303;
// The text starts at byte 38 and is kPathField long, and 38 + 265 = 303 is the whole record. These
// three numbers have to change together.
constexpr size_t kNamesDocument = 8, kNamesFullPath = 12, kNamesUnsaved = 24, kNamesText = 38;

constexpr WORD kPrintSize = 383;
// The print setup is copied in whole at byte 293, which leaves 383 - 293 = 90 bytes for it.
// PrintSetupRecord must not grow past that.
constexpr size_t kPrintRange = 2, kPrintFirst = 6, kPrintLast = 8, kPrintCopies = 10, kPrintSetup = 293;

constexpr WORD kDropSize = 30;
// Data, x and y go out with the request; the word at kDropMaster comes back and names the master
// that DropMaster wraps.
constexpr size_t kDropData = 2, kDropX = 10, kDropY = 14, kDropMaster = 18;


constexpr WORD kPrinterSettingsType = 27;
constexpr WORD kEventAllTextCode = 0x8002;
constexpr WORD kNoticePageSetup = 0x84C;

// The void pointer is first taken back as an AutomationObject and then cast down. A direct cast to
// AutomationDocument would skip any base offset the compiler has to adjust for.
AutomationDocument* Self(void* o) { return static_cast<AutomationDocument*>(static_cast<AutomationObject*>(o)); }

// A request, the deferred actions after it, its failure raised.
WORD Request(AutomationObject* o, WORD code, WORD kind, BYTE* record, WORD size) {
    // The status is kept while the deferred actions run, so these run after a failed request too.
    // RaiseError then gets it even when it is 0, and the caller gets it to decide whether the
    // reply fields may be read.
    const WORD e = o->SendRequest(code, kind, record, size);
    RunDeferredActions();
    o->RaiseError(e);
    return e;
}

// The document-names record of the document (1010, kind 4).
bool ReadNames(AutomationDocument* d, bool fullPath, BYTE (&record)[kNamesSize]) {
    // The parameter is a reference to an array of exactly kNamesSize bytes, so sizeof here is 303
    // and not the size of a pointer. On false the record holds no usable reply.
    std::memset(record, 0, sizeof record);
    PutRecordDword(record + kNamesDocument, d->DocumentRef());
    PutRecordDword(record + kNamesFullPath, fullPath ? 1 : 0);
    return Request(d, kReqDocumentNames, kKindRun, record, sizeof record) == 0;
}

// By Automation convention an omitted optional argument arrives as VT_ERROR. That, an empty
// variant and a null pointer all mean that no units were named, and the callers then use their
// default unit.
bool HasUnits(const VARIANT* units) { return units && units->vt != VT_ERROR && units->vt != VT_EMPTY; }

// The argument count and the exception record are unnamed, so a handler cannot test them. It
// relies on the parameter list in its table entry, and args[0] is the first parameter listed
// there.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

// ---- Common members ----

MEMBER(GetObjectType) {
    (void)args;
    (void)object;
    return ResultI2(result, kObjectTypeDocument);
}
MEMBER(GetIndex) {
    (void)args;
    AutomationDocument* d = Self(object);
    // Zero goes in first and stays there when the document is gone or the request fails, which
    // keeps it apart from real positions, as these start at 1.
    ResultI2(result, 0);
    if (!d->CheckAlive()) return S_OK;
    BYTE record[10] = {};
    PutRecordDword(record + 6, d->DocumentRef());
    // The reply counts from 0 and clients count from 1, so a reply of 0 is reported as index 1.
    if (Request(d, kReqDocumentPosition, kKindRead, record, sizeof record) == 0)
        ResultI2(result, RecordWord(record + 2) + 1);
    return S_OK;
}

// ---- Collections ----

HRESULT Collection(AutomationDocument* d, ReferenceFactory factory, VARIANT* result) {
    // Pending actions run before the collection is made. If the factory fails, its error is raised
    // and the client is given the pointer as it stands, which is null unless the factory set it.
    RunDeferredActions();
    IDispatch* made = nullptr;
    d->RaiseError(MakeModelDispatch(factory, DocumentReference(d->DocumentRef()), &made));
    return ResultDispatch(result, made);
}
MEMBER(GetMasters) { (void)args; return Collection(Self(object), ModelFactories().MakeMasters, result); }
MEMBER(GetPages) { (void)args; return Collection(Self(object), ModelFactories().MakePages, result); }
MEMBER(GetStyles) { (void)args; return Collection(Self(object), ModelFactories().MakeStyles, result); }
MEMBER(GetFonts) { (void)args; return Collection(Self(object), ModelFactories().MakeFonts, result); }
MEMBER(GetColors) { (void)args; return Collection(Self(object), ModelFactories().MakeColors, result); }

// ---- Names and state ----

HRESULT NameOf(void* object, VARIANT* result, bool fullPath) {
    AutomationDocument* d = Self(object);
    // The result is set to no text before anything can fail, so the early return below leaves it
    // defined.
    ResultText(d, result, nullptr);
    BYTE record[kNamesSize];
    if (!d->CheckAlive() || !ReadNames(d, fullPath, record)) return S_OK;
    return ResultField(d, result, record + kNamesText, kPathField);
}
MEMBER(GetName) { (void)args; return NameOf(object, result, false); }
MEMBER(GetFullName) { (void)args; return NameOf(object, result, true); }

MEMBER(GetSaved) {
    (void)args;
    AutomationDocument* d = Self(object);
    ResultTrueFalse(result, false);
    BYTE record[kNamesSize];
    // A zero in the unsaved field means saved. A dead document or a failed request leaves the
    // answer at false, so false alone does not prove that there are changes.
    if (d->CheckAlive() && ReadNames(d, false, record))
        ResultTrueFalse(result, RecordDword(record + kNamesUnsaved) == 0);
    return S_OK;
}
MEMBER(PutSaved) {
    (void)result;
    AutomationDocument* d = Self(object);
    // This makes the same test as CheckAlive but does not run the deferred actions, as the member
    // changes one field of the record and sends no request.
    if (d->IsRetired() || !d->Document()) {
        d->RaiseError(kErrAutoException);
        return S_OK;
    }
    // The flag is the reverse of the property: -1 or any other non-zero value clears dirty, and 0
    // sets it to 1.
    d->Document()->dirty = args[0].iVal != 0 ? 0 : 1;
    return S_OK;
}
MEMBER(GetReadOnly) {
    (void)args;
    AutomationDocument* d = Self(object);
    ResultTrueFalse(result, false);
    BYTE record[kNamesSize];
    // The names request serves only as a check here, since nothing is read from its reply. The
    // answer itself comes from the document's store.
    if (d->CheckAlive() && ReadNames(d, false, record)) ResultTrueFalse(result, IsStoreReadOnly(d->GetDocumentStore()));
    return S_OK;
}
MEMBER(GetInPlace) {
    (void)args;
    (void)object;
    // In-place state belongs to the application, so the document is not consulted and a closed one
    // gets the same answer.
    return ResultTrueFalse(result, App().inPlace);
}

// ---- Saving, printing, closing ----

MEMBER(Save) {
    (void)args;
    // The member answers 0 whether the save worked or not. A client learns of a failure from the
    // error that the method raises.
    Self(object)->Save();
    return ResultI2(result, 0);
}
MEMBER(SaveAs) {
    Self(object)->SaveAsEx(args[0].bstrVal, 0);
    return ResultI2(result, 0);
}
MEMBER(SaveAsEx) {
    (void)result;
    Self(object)->SaveAsEx(args[0].bstrVal, args[1].iVal);
    return S_OK;
}
MEMBER(Close) {
    (void)args;
    (void)result;
    Self(object)->Close();
    return S_OK;
}

MEMBER(Print) {
    (void)args;
    (void)result;
    AutomationDocument* d = Self(object);
    if (!d->CheckAlive()) return S_OK;
    BYTE record[kPrintSize] = {};
    // Pages in the request count from 0, so five pages print as 0 to 4. With no pages the last
    // page stays 0, because 0 - 1 cut to a word would be 65535.
    const DWORD pages = GetPageCount(d->Document());
    PutRecordDword(record + kPrintRange, 1);
    PutRecordWord(record + kPrintFirst, 0);
    PutRecordWord(record + kPrintLast, static_cast<WORD>(pages ? pages - 1 : 0));
    PutRecordWord(record + kPrintCopies, 1);
    PrintSetupRecord setup;
    // The request carries its own copy of the document's setup, so without one there is nothing to
    // send and the error ends the call here.
    if (WORD e = GetPrintSetup(d->Document(), &setup)) return EndWith(d, e);
    std::memcpy(record + kPrintSetup, &setup, sizeof setup);
    Request(d, kReqPrint, kKindRun, record, sizeof record);
    return S_OK;
}

// ---- Version ----

MEMBER(GetVersion) {
    (void)args;
    AutomationDocument* d = Self(object);
    // The store lookup does not look at the retired state, so that is tested first. A retired
    // object must not reach the store even while its document is still open.
    BlockRef* store = d->IsRetired() ? nullptr : d->GetDocumentStore();
    if (!store) return EndWith(d, kErrAutoException);
    RunDeferredActions();
    return ResultI4(result, static_cast<LONG>(GetSaveVersion(store)));
}
MEMBER(PutVersion) {
    (void)result;
    AutomationDocument* d = Self(object);
    // Just the high word of the asked version counts: 0x30000 and 0x30003 both give 3 and are
    // stored as 0x30003. The cast to DWORD keeps the shift unsigned, so a negative number becomes
    // a large one and is refused along with 5, 1 or 0.
    const DWORD asked = static_cast<DWORD>(args[0].lVal) >> 16;
    const DWORD version = asked == 4 ? 0x40000 : asked == 3 ? 0x30003 : asked == 2 ? 0x20000 : 0;
    // The number is checked before the document, so a bad version on a closed document reports the
    // bad version.
    if (!version) return EndWith(d, kErrAutoBadVersion);
    BlockRef* store = d->IsRetired() ? nullptr : d->GetDocumentStore();
    if (!store) return EndWith(d, kErrAutoException);
    const WORD e = SetSaveVersion(store, version);
    return EndWith(d, e);
}

// ---- Document text fields ----

HRESULT GetTextField(void* object, VARIANT* result, int field) {
    AutomationDocument* d = Self(object);
    const PropertyFieldEntry& f = PropertyFieldAt(field);
    // The buffer is zeroed because the outcome of GetPropertyField is not looked at: a read that
    // writes nothing gives empty text. A field listed with more than 265 bytes would overrun this
    // buffer and the one in PutTextField.
    BYTE buffer[265] = {};
    d->GetPropertyField(field, buffer, f.size);
    return ResultField(d, result, buffer, f.size);
}
// Text too long for its field is shortened here, unlike in SaveAsEx, SetIcon, the custom file
// names and the style names, which refuse it with kErrAutoTextTooLong.
HRESULT PutTextField(void* object, VARIANT* args, int field) {
    AutomationDocument* d = Self(object);
    const PropertyFieldEntry& f = PropertyFieldAt(field);
    char buffer[265];
    AnsiFieldCut(args[0].bstrVal, buffer, f.size);  // longer text is cut to fit
    d->SetPropertyField(field, buffer, f.size);
    return S_OK;
}
// One line makes the getter and the setter for a field, so both use the same field number. Path
// and Template take the getter-only form below and have no put entry in the table.
#define TEXT_FIELD(Name, field)                                                     \
    MEMBER(Get##Name) { (void)args; return GetTextField(object, result, field); }   \
    MEMBER(Put##Name) { (void)result; return PutTextField(object, args, field); }
#define READ_ONLY_FIELD(Name, field) \
    MEMBER(Get##Name) { (void)args; return GetTextField(object, result, field); }
READ_ONLY_FIELD(Path, kFieldDocumentPath)
READ_ONLY_FIELD(Template, kFieldDocumentTemplate)
#undef READ_ONLY_FIELD
TEXT_FIELD(Title, kFieldDocumentTitle)
TEXT_FIELD(Subject, kFieldDocumentSubject)
TEXT_FIELD(Creator, kFieldDocumentCreator)
TEXT_FIELD(Keywords, kFieldDocumentKeywords)
TEXT_FIELD(Description, kFieldDocumentDescription)
#undef TEXT_FIELD

MEMBER(GetSavePreviewMode) {
    (void)args;
    AutomationDocument* d = Self(object);
    BYTE value[4] = {};
    d->GetPropertyField(kFieldDocumentPreviewMode, value, sizeof value);
    return ResultTrueFalse(result, RecordDword(value) != 0);
}
MEMBER(PutSavePreviewMode) {
    (void)result;
    BYTE value[4];
    // The short is sign-extended before it is stored, so -1 becomes 0xFFFFFFFF. The getter tests
    // just for non-zero, so any such value reads back as true.
    PutRecordDword(value, static_cast<DWORD>(static_cast<LONG>(args[0].iVal)));
    Self(object)->SetPropertyField(kFieldDocumentPreviewMode, value, sizeof value);
    return S_OK;
}

// ---- Icons ----

MEMBER(GetIcon) {
    (void)args;
    (void)result;
    return EndWith(Self(object), kErrAutoException);
}
MEMBER(SetIcon) {
    (void)result;
    AutomationDocument* d = Self(object);
    const SHORT id = args[0].iVal;
    // The checks run in the order id, document, path, and the first that fails decides which error
    // the client sees.
    if (id != 1 && id != 2) return EndWith(d, kErrAutoBadParameter);
    BlockRef* store = d->IsRetired() ? nullptr : d->GetDocumentStore();
    if (!store) return EndWith(d, kErrAutoException);
    char path[264];
    // The file name is the third argument and the icon index the second, while SetDocumentIcon
    // takes them the other way round.
    if (!AnsiFieldFits(args[2].bstrVal, path, sizeof path)) return EndWith(d, kErrAutoTextTooLong);
    const ErrorCode e = SetDocumentIcon(store, id, path, args[1].iVal);
    return EndWith(d, static_cast<WORD>(e));
}

// ---- Print setup ----

enum class SetupField { Left, Right, Top, Bottom, CenterH, CenterV, Scale, Fit, Across, Down };

// The default case stands for Bottom, so a field that is not a margin would silently reach the
// bottom margin. Call this with the first four fields only.
UnitValue* MarginOf(PrintSetupRecord& r, SetupField f) {
    switch (f) {
    case SetupField::Left: return &r.left;
    case SetupField::Right: return &r.right;
    case SetupField::Top: return &r.top;
    default: return &r.bottom;
    }
}
// Down is the default case here, so a margin or Scale passed by mistake would end up as pagesDown.
WORD* WordOf(PrintSetupRecord& r, SetupField f) {
    switch (f) {
    case SetupField::CenterH: return &r.centerHorizontally;
    case SetupField::CenterV: return &r.centerVertically;
    case SetupField::Fit: return &r.fitToPages;
    case SetupField::Across: return &r.pagesAcross;
    default: return &r.pagesDown;
    }
}

HRESULT GetMargin(void* object, VARIANT* args, VARIANT* result, SetupField f) {
    PrintSetupRecord r;
    ResultR8(result, 0);
    // args[0] holds the optional units. GetPrintSetupIn has already converted all four margins to
    // them when it returns true, so the value needs no further work.
    if (!Self(object)->GetPrintSetupIn(&args[0], &r)) return S_OK;
    double v;
    std::memcpy(&v, &MarginOf(r, f)->value, sizeof v);
    return ResultR8(result, v);
}
HRESULT PutMargin(void* object, VARIANT* args, SetupField f) {
    // Two records go along: a non-zero field in the mask says that the field is to be set, and the
    // other record holds what to set. That way a margin of 0 can be asked for and is not mistaken
    // for a field left alone.
    PrintSetupRecord mask{}, values{};
    const double one = 1.0, value = args[1].dblVal;
    std::memcpy(&MarginOf(mask, f)->value, &one, sizeof one);
    std::memcpy(&MarginOf(values, f)->value, &value, sizeof value);
    Self(object)->SetPrintSetupFields(mask, values, &args[0]);
    return S_OK;
}
// With flag set the word is given as a boolean, otherwise as a number. The choice must agree with
// the result type in the table, VT_BOOL or VT_I2.
HRESULT GetSetupWord(void* object, VARIANT* result, SetupField f, bool flag) {
    PrintSetupRecord r;
    flag ? ResultBool(result, false) : ResultI2(result, 0);
    if (!Self(object)->GetPrintSetupIn(nullptr, &r)) return S_OK;
    const WORD v = *WordOf(r, f);
    return flag ? ResultBool(result, v != 0) : ResultI2(result, v);
}
HRESULT PutSetupWord(void* object, VARIANT* args, SetupField f) {
    // The word is stored as the client gave it, so -1 is kept as 0xFFFF. The flag form of
    // GetSetupWord reads any non-zero word as true.
    PrintSetupRecord mask{}, values{};
    *WordOf(mask, f) = 1;
    *WordOf(values, f) = static_cast<WORD>(args[0].iVal);
    Self(object)->SetPrintSetupFields(mask, values, nullptr);
    return S_OK;
}

#define MARGIN(Name, f)                                                                 \
    MEMBER(Get##Name) { return GetMargin(object, args, result, SetupField::f); }        \
    MEMBER(Put##Name) { (void)result; return PutMargin(object, args, SetupField::f); }
MARGIN(LeftMargin, Left)
MARGIN(RightMargin, Right)
MARGIN(TopMargin, Top)
MARGIN(BottomMargin, Bottom)
#undef MARGIN
#define SETUP_WORD(Name, f, flag)                                                              \
    MEMBER(Get##Name) { (void)args; return GetSetupWord(object, result, SetupField::f, flag); } \
    MEMBER(Put##Name) { (void)result; return PutSetupWord(object, args, SetupField::f); }
SETUP_WORD(PrintCenteredH, CenterH, true)
SETUP_WORD(PrintCenteredV, CenterV, true)
SETUP_WORD(PrintFitOnPages, Fit, true)
SETUP_WORD(PrintPagesAcross, Across, false)
SETUP_WORD(PrintPagesDown, Down, false)
#undef SETUP_WORD

MEMBER(GetPrintScale) {
    (void)args;
    PrintSetupRecord r;
    ResultR8(result, 0);
    // GetPrintSetupIn has turned the zoom into a fraction by now, so a stored 75 is answered as
    // 0.75. PutPrintScale takes the same form, and SetPrintSetupFields multiplies it back.
    if (!Self(object)->GetPrintSetupIn(nullptr, &r)) return S_OK;
    double v;
    std::memcpy(&v, &r.zoom.value, sizeof v);
    return ResultR8(result, v);
}
MEMBER(PutPrintScale) {
    (void)result;
    PrintSetupRecord mask{}, values{};
    const double one = 1.0, value = args[0].dblVal;
    std::memcpy(&mask.zoom.value, &one, sizeof one);
    std::memcpy(&values.zoom.value, &value, sizeof value);
    Self(object)->SetPrintSetupFields(mask, values, nullptr);
    return S_OK;
}

MEMBER(GetPrintLandscape) {
    (void)args;
    return ResultBool(result, Self(object)->GetPrintLandscape());
}
MEMBER(PutPrintLandscape) {
    (void)result;
    Self(object)->SetPrintLandscape(args[0].iVal != 0);
    return S_OK;
}

// ---- Default styles ----

MEMBER(GetDefaultStyle) { (void)args; Self(object)->GetDefaultStyleName(2, result); return S_OK; }
MEMBER(PutDefaultStyle) { (void)result; Self(object)->SetDefaultStyleByName(7, args[0].bstrVal); return S_OK; }
// The selector is a set of bits, 1 for line, 2 for fill and 4 for text, read the same way by the
// getter and the setter.
#define DEFAULT_STYLE(Name, selector)                                                                    \
    MEMBER(Get##Name) { (void)args; Self(object)->GetDefaultStyleName(selector, result); return S_OK; } \
    MEMBER(Put##Name) { (void)result; Self(object)->SetDefaultStyleByName(selector, args[0].bstrVal); return S_OK; }
DEFAULT_STYLE(DefaultLineStyle, 1)
DEFAULT_STYLE(DefaultFillStyle, 2)
DEFAULT_STYLE(DefaultTextStyle, 4)
#undef DEFAULT_STYLE

// ---- Custom menus and toolbars ----

DocumentRecordObject* RecordObject(AutomationDocument* d) {
    // Null can mean a closed document or a record without an object, and the callers treat both
    // alike. None of them releases the pointer.
    return d->Document() ? DocumentObjectOfRecord(d->Document()) : nullptr;
}

HRESULT GetCustom(void* object, VARIANT* result, bool menus) {
    AutomationDocument* d = Self(object);
    ResultDispatch(result, nullptr);
    if (!d->CheckAlive()) return S_OK;
    RunDeferredActions();
    DocumentRecordObject* record = RecordObject(d);
    // The interface comes back with a reference of its own, which is released once QueryInterface
    // has been tried. If it has no IDispatch, the client gets a null object and no error is
    // raised.
    IUnknown* ui = record ? (menus ? record->GetCustomMenus() : record->GetCustomToolbars(1)) : nullptr;
    if (!ui) return S_OK;
    IDispatch* dispatch = nullptr;
    ui->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    ui->Release();
    return ResultDispatch(result, dispatch);
}

WORD SetCustomFile(DocumentRecordObject* record, bool menus, const char* name) {
    return menus ? record->SetCustomMenusFile(name) : record->SetCustomToolbarsFile(name);
}

HRESULT SetCustom(void* object, VARIANT* args, bool menus) {
    AutomationDocument* d = Self(object);
    if (!d->CheckAlive()) return S_OK;
    DocumentRecordObject* record = RecordObject(d);
    if (!record) return EndWith(d, kErrAutoException);
    // The custom file setting is reset before the client's object is looked at. A null object
    // therefore ends the call at this point with status 0, and one without IVUIRoot is refused
    // when the earlier setting is already gone.
    if (WORD e = SetCustomFile(record, menus, "")) return EndWith(d, e);
    IDispatch* given = args[0].pdispVal;
    if (!given) return EndWith(d, 0);
    IVUIRoot* root = nullptr;
    if (FAILED(given->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&root))) || !root)
        return EndWith(d, kErrAutoException);
    // The callback is in place before the record object takes the client's object. Root is a
    // second reference to that same object, needed for this call alone.
    root->SetChangeCallback(&ApplyMenuChanges);
    root->Release();
    const WORD e = menus ? record->SetCustomMenus(given) : record->SetCustomToolbars(given);
    VUIObject* ui = nullptr;
    // The refresh runs only after the record object has accepted the object. One that offers no
    // VUIObject interface is still accepted and is simply not refreshed.
    if (!e && SUCCEEDED(given->QueryInterface(IID_VUIObject, reinterpret_cast<void**>(&ui))) && ui) {
        ui->UpdateUI();
        ui->Release();
    }
    return EndWith(d, e);
}

HRESULT GetCustomFile(void* object, VARIANT* result, bool menus) {
    AutomationDocument* d = Self(object);
    ResultText(d, result, nullptr);
    if (!d->CheckAlive()) return S_OK;
    DocumentRecordObject* record = RecordObject(d);
    // The array is one byte longer than the length passed on and starts as zeros, so a name that
    // fills all 265 bytes still ends in a zero.
    char name[kPathField + 1] = {};
    const WORD e = !record ? kErrAutoException
                   : menus ? record->GetCustomMenusFile(name, kPathField)
                           : record->GetCustomToolbarsFile(name, kPathField);
    RunDeferredActions();
    if (e) return EndWith(d, e);
    // An empty name is passed on as null, the same no-text value that the result was given at the
    // start.
    return ResultText(d, result, name[0] ? name : nullptr);
}

HRESULT PutCustomFile(void* object, VARIANT* args, bool menus) {
    AutomationDocument* d = Self(object);
    if (!d->CheckAlive()) return S_OK;
    DocumentRecordObject* record = RecordObject(d);
    char name[kPathField];
    if (!record) return EndWith(d, kErrAutoException);
    // The name has to fit the 265-byte array whole. A cut path would name another file, so a
    // longer one is refused and the setting stays as it was.
    if (!AnsiFieldFits(args[0].bstrVal, name, sizeof name)) return EndWith(d, kErrAutoTextTooLong);
    return EndWith(d, SetCustomFile(record, menus, name));
}

HRESULT ClearCustom(void* object, bool menus) {
    AutomationDocument* d = Self(object);
    if (!d->CheckAlive()) return S_OK;
    DocumentRecordObject* record = RecordObject(d);
    return EndWith(d, record ? SetCustomFile(record, menus, "") : WORD{kErrAutoException});
}

MEMBER(GetCustomMenus) { (void)args; return GetCustom(object, result, true); }
MEMBER(SetCustomMenus) { (void)result; return SetCustom(object, args, true); }
MEMBER(GetCustomMenusFile) { (void)args; return GetCustomFile(object, result, true); }
MEMBER(PutCustomMenusFile) { (void)result; return PutCustomFile(object, args, true); }
MEMBER(ClearCustomMenus) { (void)args; (void)result; return ClearCustom(object, true); }
MEMBER(GetCustomToolbars) { (void)args; return GetCustom(object, result, false); }
MEMBER(SetCustomToolbars) { (void)result; return SetCustom(object, args, false); }
MEMBER(GetCustomToolbarsFile) { (void)args; return GetCustomFile(object, result, false); }
MEMBER(PutCustomToolbarsFile) { (void)result; return PutCustomFile(object, args, false); }
MEMBER(ClearCustomToolbars) { (void)args; (void)result; return ClearCustom(object, false); }

// ---- Content ----

MEMBER(Drop) {
    // The client's object is passed on as a plain IUnknown, since DropMaster looks for its data
    // interface itself.
    IUnknown* dropped = args[0].pdispVal;
    return ResultDispatch(result, Self(object)->DropMaster(dropped, args[1].iVal, args[2].iVal));
}
MEMBER(OpenStencilWindow) {
    (void)args;
    return ResultDispatch(result, Self(object)->OpenWindowByRequest(kReqStencilWindow));
}

#undef MEMBER

// Methods and property reads share one flag pair because some Automation clients cannot tell them
// apart and ask with both bits set. Save therefore answers when called as a property too.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;

// The order in these lists is the order in which handlers index args. Moving a parameter here
// means changing the handler as well.
const MemberParam kObjectToDrop[] = {{"ObjectToDrop", VT_DISPATCH, PARAMFLAG_FIN},
                                     {"xPos", VT_I2, PARAMFLAG_FIN},
                                     {"yPos", VT_I2, PARAMFLAG_FIN}};
const MemberParam kTrueOrFalse[] = {{"TrueOrFalse", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kSaveAsEx[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}, {"SaveFlags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kVersion[] = {{"Version", VT_I4, PARAMFLAG_FIN}};
const MemberParam kTitle[] = {{"Title", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kSubject[] = {{"Subject", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kCreator[] = {{"Creator", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kKeywords[] = {{"Keywords", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kDescription[] = {{"Description", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kMenusObject[] = {{"MenusObject", VT_DISPATCH, PARAMFLAG_FIN}};
const MemberParam kToolbarsObject[] = {{"ToolbarsObject", VT_DISPATCH, PARAMFLAG_FIN}};
const MemberParam kOnOrOff[] = {{"OnOrOff", VT_I2, PARAMFLAG_FIN}};
const MemberParam kGetIcon[] = {{"ID", VT_I2, PARAMFLAG_FIN}, {"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kSetIcon[] = {
    {"ID", VT_I2, PARAMFLAG_FIN}, {"Index", VT_I2, PARAMFLAG_FIN}, {"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kUnits[] = {{"UnitsNameOrCode", VT_VARIANT, PARAMFLAG_FIN | PARAMFLAG_FOPT}};
// The optional units stand before the required value, so the value is at args[1] even when no
// units are given. PutMargin depends on this.
const MemberParam kUnitsValue[] = {{"UnitsNameOrCode", VT_VARIANT, PARAMFLAG_FIN | PARAMFLAG_FOPT},
                                   {"Value", VT_R8, PARAMFLAG_FIN}};
const MemberParam kScale[] = {{"Scale", VT_R8, PARAMFLAG_FIN}};
const MemberParam kPageCount[] = {{"PageCount", VT_I2, PARAMFLAG_FIN}};
const MemberParam kStyleName[] = {{"StyleName", VT_BSTR, PARAMFLAG_FIN}};

// These fill two fields of an entry at once, the parameter list and its count. ALL takes the count
// from the array, so a parameter added to a list is counted without a change to the table.
#define NONE nullptr, 0
#define ONE(p) p, 1
#define ALL(p) p, static_cast<WORD>(std::size(p))

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Stat", 2, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 3, kGet, NONE, VT_I2, &GetObjectType},
    {"Index", 4, kGet, NONE, VT_I2, &GetIndex},
    {"Masters", 6, kGet, NONE, VT_DISPATCH, &GetMasters},
    {"Name", 0, kGet, NONE, VT_BSTR, &GetName},
    {"Path", 20, kGet, NONE, VT_BSTR, &GetPath},
    {"FullName", 21, kGet, NONE, VT_BSTR, &GetFullName},
    {"Pages", 7, kGet, NONE, VT_DISPATCH, &GetPages},
    {"Styles", 8, kGet, NONE, VT_DISPATCH, &GetStyles},
    {"Drop", 9, kGet, ALL(kObjectToDrop), VT_DISPATCH, &Drop},
    {"Saved", 10, kGet, NONE, VT_I2, &GetSaved},
    {"Saved", 10, kPut, ONE(kTrueOrFalse), VT_VOID, &PutSaved},
    {"ReadOnly", 11, kGet, NONE, VT_I2, &GetReadOnly},
    {"InPlace", 5, kGet, NONE, VT_I2, &GetInPlace},
    {"Save", 12, kGet, NONE, VT_I2, &Save},
    {"SaveAs", 13, kGet, ONE(kFileName), VT_I2, &SaveAs},
    {"Version", 14, kGet, NONE, VT_I4, &GetVersion},
    {"Version", 14, kPut, ONE(kVersion), VT_VOID, &PutVersion},
    {"Title", 15, kGet, NONE, VT_BSTR, &GetTitle},
    {"Title", 15, kPut, ONE(kTitle), VT_VOID, &PutTitle},
    {"Subject", 16, kGet, NONE, VT_BSTR, &GetSubject},
    {"Subject", 16, kPut, ONE(kSubject), VT_VOID, &PutSubject},
    {"Creator", 17, kGet, NONE, VT_BSTR, &GetCreator},
    {"Creator", 17, kPut, ONE(kCreator), VT_VOID, &PutCreator},
    {"Keywords", 18, kGet, NONE, VT_BSTR, &GetKeywords},
    {"Keywords", 18, kPut, ONE(kKeywords), VT_VOID, &PutKeywords},
    {"Description", 19, kGet, NONE, VT_BSTR, &GetDescription},
    {"Description", 19, kPut, ONE(kDescription), VT_VOID, &PutDescription},
    {"Print", 22, kGet, NONE, VT_VOID, &Print},
    {"Close", 23, kGet, NONE, VT_VOID, &Close},
    {"CustomMenus", 24, kGet, NONE, VT_DISPATCH, &GetCustomMenus},
    {"SetCustomMenus", 25, kGet, ONE(kMenusObject), VT_VOID, &SetCustomMenus},
    {"CustomMenusFile", 26, kGet, NONE, VT_BSTR, &GetCustomMenusFile},
    {"CustomMenusFile", 26, kPut, ONE(kFileName), VT_VOID, &PutCustomMenusFile},
    {"ClearCustomMenus", 27, kGet, NONE, VT_VOID, &ClearCustomMenus},
    {"CustomToolbars", 28, kGet, NONE, VT_DISPATCH, &GetCustomToolbars},
    {"SetCustomToolbars", 29, kGet, ONE(kToolbarsObject), VT_VOID, &SetCustomToolbars},
    {"CustomToolbarsFile", 30, kGet, NONE, VT_BSTR, &GetCustomToolbarsFile},
    {"CustomToolbarsFile", 30, kPut, ONE(kFileName), VT_VOID, &PutCustomToolbarsFile},
    {"ClearCustomToolbars", 31, kGet, NONE, VT_VOID, &ClearCustomToolbars},
    {"Fonts", 32, kGet, NONE, VT_DISPATCH, &GetFonts},
    {"Colors", 33, kGet, NONE, VT_DISPATCH, &GetColors},
    {"EventList", 34, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"Template", 35, kGet, NONE, VT_BSTR, &GetTemplate},
    {"SaveAsEx", 36, kGet, ALL(kSaveAsEx), VT_VOID, &SaveAsEx},
    {"SavePreviewMode", 37, kGet, NONE, VT_I2, &GetSavePreviewMode},
    {"SavePreviewMode", 37, kPut, ONE(kOnOrOff), VT_VOID, &PutSavePreviewMode},
    {"GetIcon", 38, kGet, ALL(kGetIcon), VT_VOID, &GetIcon},
    {"SetIcon", 39, kGet, ALL(kSetIcon), VT_VOID, &SetIcon},
    {"LeftMargin", 40, kGet, ONE(kUnits), VT_R8, &GetLeftMargin},
    {"LeftMargin", 40, kPut, ALL(kUnitsValue), VT_VOID, &PutLeftMargin},
    {"RightMargin", 41, kGet, ONE(kUnits), VT_R8, &GetRightMargin},
    {"RightMargin", 41, kPut, ALL(kUnitsValue), VT_VOID, &PutRightMargin},
    {"TopMargin", 42, kGet, ONE(kUnits), VT_R8, &GetTopMargin},
    {"TopMargin", 42, kPut, ALL(kUnitsValue), VT_VOID, &PutTopMargin},
    {"BottomMargin", 43, kGet, ONE(kUnits), VT_R8, &GetBottomMargin},
    {"BottomMargin", 43, kPut, ALL(kUnitsValue), VT_VOID, &PutBottomMargin},
    {"PrintLandscape", 44, kGet, NONE, VT_BOOL, &GetPrintLandscape},
    {"PrintLandscape", 44, kPut, ONE(kTrueOrFalse), VT_VOID, &PutPrintLandscape},
    {"PrintCenteredH", 45, kGet, NONE, VT_BOOL, &GetPrintCenteredH},
    {"PrintCenteredH", 45, kPut, ONE(kTrueOrFalse), VT_VOID, &PutPrintCenteredH},
    {"PrintCenteredV", 46, kGet, NONE, VT_BOOL, &GetPrintCenteredV},
    {"PrintCenteredV", 46, kPut, ONE(kTrueOrFalse), VT_VOID, &PutPrintCenteredV},
    {"PrintScale", 47, kGet, NONE, VT_R8, &GetPrintScale},
    {"PrintScale", 47, kPut, ONE(kScale), VT_VOID, &PutPrintScale},
    {"PrintFitOnPages", 48, kGet, NONE, VT_BOOL, &GetPrintFitOnPages},
    {"PrintFitOnPages", 48, kPut, ONE(kTrueOrFalse), VT_VOID, &PutPrintFitOnPages},
    {"PrintPagesAcross", 49, kGet, NONE, VT_I2, &GetPrintPagesAcross},
    {"PrintPagesAcross", 49, kPut, ONE(kPageCount), VT_VOID, &PutPrintPagesAcross},
    {"PrintPagesDown", 50, kGet, NONE, VT_I2, &GetPrintPagesDown},
    {"PrintPagesDown", 50, kPut, ONE(kPageCount), VT_VOID, &PutPrintPagesDown},
    {"DefaultStyle", 51, kGet, NONE, VT_BSTR, &GetDefaultStyle},
    {"DefaultStyle", 51, kPut, ONE(kStyleName), VT_VOID, &PutDefaultStyle},
    {"DefaultLineStyle", 52, kGet, NONE, VT_BSTR, &GetDefaultLineStyle},
    {"DefaultLineStyle", 52, kPut, ONE(kStyleName), VT_VOID, &PutDefaultLineStyle},
    {"DefaultFillStyle", 53, kGet, NONE, VT_BSTR, &GetDefaultFillStyle},
    {"DefaultFillStyle", 53, kPut, ONE(kStyleName), VT_VOID, &PutDefaultFillStyle},
    {"DefaultTextStyle", 54, kGet, NONE, VT_BSTR, &GetDefaultTextStyle},
    {"DefaultTextStyle", 54, kPut, ONE(kStyleName), VT_VOID, &PutDefaultTextStyle},
    {"PersistsEvents", 55, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"OpenStencilWindow", 56, kGet, NONE, VT_DISPATCH, &OpenStencilWindow},
};
// The entries follow the interface slots, so 82 of them from slot 7 end at slot 7 + 81 = 88. A
// property that can be read and written takes two entries with the same id. The count catches a
// lost or extra line, but not two that were swapped.
static_assert(std::size(kMembers) == 82);

#undef NONE
#undef ONE
#undef ALL

// Sink entries and entries that cannot outlive a run go when the first
// Document object of a document is made.
void PurgeRunEntries(AutomationObject* o) {
    // The walk goes from the last entry to the first, because deleting one moves those behind it.
    // Going up would skip the entry that slid into the freed position.
    for (int position = CountEventEntries(o, 0) - 1; position >= 0; --position) {
        DWORD id = 0;
        EventEntryFields f;
        // An entry that cannot be found or read is left alone, and the walk goes on with the next.
        if (!FindEventEntry(o, 0xFFFFFFFFu, position, &id) || GetEventEntry(o, id, &f) != 0) continue;
        // The mask drops the top bit of a 16-bit action, so 0x8002 counts as 2 just as 2 itself
        // does. An entry also goes when the highest bit of its id is set, whatever its action.
        if ((f.action & 0x7FFF) == 2 || (f.id & 0x80000000u)) DeleteEventEntry(o, id);
    }
}

// ReuseLiveObject calls this with the key it was given, the address of a DWORD reference. The cast
// is unchecked, so it must be used with objects of the Document type only.
bool SameDocument(AutomationObject* o, const void* key) {
    return static_cast<AutomationDocument*>(o)->IsSameDocument(*static_cast<const DWORD*>(key));
}

}  // namespace

const InterfaceTable kDocumentTable = MemberTable(&IID_PlexaDocument, "IPlexaDocument", kMembers);

// An objectType of 1 becomes kObjectTypeDocument and any other is passed on unchanged. A reference
// that names no open document is stored as 0, and such an object gets neither an event scope nor a
// target. GetDocumentObject finds this out by asking for Document().
AutomationDocument::AutomationDocument(IUnknown* outer, DWORD document, DWORD objectType,
                                       const InterfaceTable* table, const IID* iid)
    : DocumentContentObject(outer, table, iid, objectType == 1 ? kObjectTypeDocument : objectType),
      document_(DocumentOfRef(document) ? document : 0) {
    if (document_) {
        EventScope scope;
        scope.document = Document();
        SetEventScope(this, scope);
        AimAtDocument();
    }
}

AutomationDocument::~AutomationDocument() = default;

// The first page becomes the session's target; a document without pages
// (a stencil) is aimed at its masters.
void AutomationDocument::AimAtDocument() {
    // Without a session there is no target to set, and the object can still serve the members that
    // send no request.
    if (GetSessionId() == kNoSession) return;
    BYTE first[26] = {};
    PutRecordWord(first + 6, 0);
    PutRecordDword(first + 14, DocumentRef());
    PutRecordWord(first + 18, kContainerPage);
    PutRecordWord(first + 20, 0xFFFF);
    TargetRecord target;
    target.target.document = DocumentRef();
    target.target.subIndex = 0xFFFF;
    target.target.shapeId = 0xFFFF;
    // The word at byte 20 goes out as 0xFFFF and, on success, comes back as the index of the page
    // to aim at.
    if (SendRequest(kReqItemPosition, kKindRun, first, sizeof first) == 0) {
        target.target.kind = kContainerPage;
        target.target.index = RecordWord(first + 20);
    } else {
        // Any failure of the position request leads here, not just a document without pages. The
        // index 0xFFFF then names no particular master.
        target.target.kind = kContainerMaster;
        target.target.index = 0xFFFF;
    }
    // A session that could not be aimed is closed, since requests such as Save act on the
    // session's target and would otherwise reach something else.
    if (SetTarget(target) != 0) CloseSession();
}

// A code passes when it has a bit from both masks of one pair, or is one of the few exact codes at
// the end. 0x8040 passes the first pair by 0x8000 and 0x0040, and 0x4100 passes the second. 0x8080
// fails, because 0x0080 needs 0x2000 beside it, and 0x0040 alone fails because it has no high bit.
bool AutomationDocument::AcceptsEventCode(WORD code) {
    if ((code & 0xE000) && (code & 0x067E)) return true;
    if ((code & 0xC000) && (code & 0x0100)) return true;
    if ((code & 0x2000) && (code & 0x0880)) return true;
    return (code >= 1 && code <= 4) || code == 0x0321 || code == 0x0385;
}

// Notices about other documents, or with a zero reference, are ignored. The base class works
// first, while the reference still stands, and it is cleared only if the closed flag is set
// afterwards. From then on Document() gives null and CheckAlive fails.
void AutomationDocument::DocumentClosing(DWORD document) {
    if (!document || document != DocumentRef()) return;
    DocumentContentObject::DocumentClosing(document);
    if (GetStateFlags() & kObjectDocumentClosed) document_ = 0;
}

// The reference is looked up on each call and the pointer is not kept, since the record can go
// away between two calls from a client.
DocumentRecord* AutomationDocument::Document() const { return document_ ? DocumentOfRef(document_) : nullptr; }
// An equal reference is not enough, the document must still be open. An object left over from a
// closed document is therefore not reused.
bool AutomationDocument::IsSameDocument(DWORD document) const {
    return document && document == document_ && Document();
}
DWORD AutomationDocument::DocumentRef() const { return document_; }
// Null means that the document is closed. The retired state is not tested here, so callers that
// have not gone through CheckAlive must do that themselves.
BlockRef* AutomationDocument::GetDocumentStore() const {
    DocumentRecord* d = Document();
    return d ? d->root : nullptr;
}

// A false answer has already run the deferred actions and raised kErrAutoException, so the caller
// just returns and must not raise a second error. When true, nothing else was done.
bool AutomationDocument::CheckAlive() {
    if (!IsRetired() && Document()) return true;
    RunDeferredActions();
    RaiseError(kErrAutoException);
    return false;
}

void AutomationDocument::Save() {
    // Pending actions run before the check, so if one of them closes the document, the check still
    // sees it.
    RunDeferredActions();
    if (!CheckAlive()) return;  // a closed document's session would save another
    // The record has the same layout as in SaveAsEx but stays all zeros, so no path, version or
    // flag goes with the request.
    BYTE record[kFileParamsSize] = {};
    RaiseError(SendRequest(kReqSave, kKindRun, record, sizeof record));
}

void AutomationDocument::Close() {
    if (!CheckAlive()) return;  // a closed document's session would close another
    BYTE record[8] = {};
    // The status is kept in a local while the deferred actions run, as these may change the state
    // of the object once its document has closed.
    const WORD e = SendRequest(kReqClose, kKindRun, record, sizeof record);
    RunDeferredActions();
    // A cancelled close raises no error. A client that needs to know has to check whether the
    // document is still there.
    if (e != kStatusCancelled) RaiseError(e);
}

void AutomationDocument::SaveAsEx(BSTR fileName, SHORT flags) {
    BYTE record[kFileParamsSize] = {};
    char* path = reinterpret_cast<char*>(record + kParamsPath);
    // The name is written straight into the record and made absolute there. A name that does not
    // fit is not resolved, and its error comes before that of a closed document.
    WORD e = AnsiFieldFits(fileName, path, kPathField) ? static_cast<WORD>(MakePathAbsolute(path))
                                                       : kErrAutoTextTooLong;
    BlockRef* store = e ? nullptr : IsRetired() ? nullptr : GetDocumentStore();
    if (!e && !store) e = kErrAutoException;
    if (!e) {
        // The store's own version goes along, so saving under a new name keeps the format last set
        // through the Version property.
        PutRecordDword(record + kParamsVersion, GetSaveVersion(store));
        PutRecordDword(record + kParamsNoRecent, 1);
        // The two flag bits are independent: 3 sets both fields, 0 (as from SaveAs) sets neither,
        // and higher bits are ignored.
        if (flags & 1) PutRecordDword(record + kParamsReadOnly, 1);
        if (flags & 2) PutRecordDword(record + kParamsWorkspace, 1);
        e = SendRequest(kReqSaveAs, kKindRun, record, sizeof record);
    }
    RunDeferredActions();
    RaiseError(e);
}

// Reads the setup and rewrites it for the client: margins in the asked unit and the zoom as a
// fraction. Use *out only when the answer is true, since after a failure it may be untouched or
// half filled.
bool AutomationDocument::GetPrintSetupIn(const VARIANT* units, PrintSetupRecord* out) {
    if (!CheckAlive()) return false;
    BYTE unit = 32;
    // A null pointer or an omitted argument keeps unit 32. A unit that cannot be understood stops
    // the call before the setup is read.
    WORD e = HasUnits(units) ? UnitFromVariant(units, &unit) : WORD{0};
    if (!e) e = GetPrintSetup(Document(), out);
    RunDeferredActions();
    if (e) {
        RaiseError(e);
        return false;
    }
    for (UnitValue* m : {&out->left, &out->right, &out->top, &out->bottom}) {
        double v;
        std::memcpy(&v, &m->value, sizeof v);
        // Each margin carries its own unit, so it goes from that to base units and then to the
        // asked one. The new unit is stored beside the value, which keeps the pair consistent.
        v = ConvertFromBaseUnits(ConvertToBaseUnits(v, m->unit), unit, 14, 0);
        std::memcpy(&m->value, &v, sizeof v);
        m->unit = unit;
    }
    // A zoom not yet marked 33 is divided by 100, so 75 becomes 0.75. The mark is set with it, so
    // the same value is not divided twice.
    if (out->zoom.unit != 33) {
        double v;
        std::memcpy(&v, &out->zoom.value, sizeof v);
        v /= 100;
        std::memcpy(&out->zoom.value, &v, sizeof v);
        out->zoom.unit = 33;
    }
    return true;
}

// Changes the fields chosen by the mask and keeps the rest. The current setup is read into r, the
// chosen fields are laid over it, and the whole record is written back in one call.
void AutomationDocument::SetPrintSetupFields(const PrintSetupRecord& mask, const PrintSetupRecord& values,
                                             const VARIANT* units) {
    if (!CheckAlive()) return;
    PrintSetupRecord r;
    BYTE unit = 32;
    WORD e = HasUnits(units) ? UnitFromVariant(units, &unit) : WORD{0};
    if (!e) e = GetPrintSetup(Document(), &r);
    // This is asked of the mask and not of the values, so a value of 0 is still written when its
    // mask field is set.
    auto given = [](const UnitValue& v) {
        double d;
        std::memcpy(&d, &v.value, sizeof d);
        return d != 0;
    };
    // Pointers to members let one loop pick the same field from the mask, the values and the
    // current setup.
    UnitValue PrintSetupRecord::*margins[] = {&PrintSetupRecord::left, &PrintSetupRecord::right,
                                                     &PrintSetupRecord::top, &PrintSetupRecord::bottom};
    if (!e) {
        for (auto m : margins) {
            if (!given(mask.*m)) continue;
            UnitValue& to = r.*m;
            std::memcpy(&to.value, &(values.*m).value, sizeof to.value);
            // The client's number is stored as given, with its unit beside it. No conversion is
            // needed, as GetPrintSetupIn converts from whatever unit is stored.
            to.unit = unit;
        }
        // The reverse of the step in GetPrintSetupIn: a client's 0.75 is stored as 75 with unit
        // 32, which the reader divides by 100 again.
        if (given(mask.zoom)) {
            double v;
            std::memcpy(&v, &values.zoom.value, sizeof v);
            v *= 100;
            std::memcpy(&r.zoom.value, &v, sizeof v);
            r.zoom.unit = 32;
        }
        WORD PrintSetupRecord::*words[] = {&PrintSetupRecord::centerHorizontally,
                                                 &PrintSetupRecord::centerVertically, &PrintSetupRecord::fitToPages,
                                                 &PrintSetupRecord::pagesAcross, &PrintSetupRecord::pagesDown};
        for (auto w : words)
            if (mask.*w) r.*w = values.*w;
        e = GetDocumentStore() ? static_cast<WORD>(SetPrintSetup(Document(), &r)) : WORD{kErrAutoException};
    }
    if (!e) {
        // Events, the flush and the dirty mark follow only a setup that was written, so a failed
        // call leaves the document's saved state alone.
        FireSheetEvents(kEventAllTextCode, GetDocumentStore(), nullptr, 0, false, nullptr);
        FlushAllChangesChecked();
        MarkDocumentDirty(Document());
    }
    RunDeferredActions();
    RaiseError(e);
}

bool AutomationDocument::GetPrintLandscape() {
    BlockRef* store = IsRetired() ? nullptr : GetDocumentStore();
    BlockRef* block = nullptr;
    WORD e = store ? OpenBlockByType(store, &block, kPrinterSettingsType, 0) : WORD{kErrAutoException};
    bool landscape = false;
    // An open that reports success may still give no block, no address or a short block. The copy
    // below reads a full DEVMODEA, so all three are ruled out first.
    if (!e && (!block || !block->address || block->size < sizeof(DEVMODEA))) e = kErrAutoRoad;
    if (!e) {
        DEVMODEA mode;
        std::memcpy(&mode, block->address, sizeof mode);
        // A DEVMODE field counts only when its bit in dmFields is set. Without DM_ORIENTATION the
        // orientation is not looked at and the answer is false, as for portrait.
        landscape = (mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE;
    }
    // The block is released on the error paths too, whenever the open returned one, including a
    // block that was too small.
    if (block) ReleaseBlock(&block, nullptr, 0);
    RunDeferredActions();
    RaiseError(e);
    return landscape;
}

void AutomationDocument::SetPrintLandscape(bool landscape) {
    BlockRef* store = IsRetired() ? nullptr : GetDocumentStore();
    BlockRef* block = nullptr;
    WORD e = store ? OpenBlockByType(store, &block, kPrinterSettingsType, 0) : WORD{kErrAutoException};
    if (!e && (!block || !block->address || block->size < sizeof(DEVMODEA))) e = kErrAutoRoad;
    if (!e) {
        DEVMODEA mode;
        std::memcpy(&mode, block->address, sizeof mode);
        const SHORT orientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        // If the block already states this orientation, nothing is written, no events fire and the
        // document does not become dirty. An equal value without its DM_ORIENTATION bit does not
        // count as stated, so it is written again with the bit.
        if (!((mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == orientation)) {
            mode.dmOrientation = orientation;
            mode.dmFields |= DM_ORIENTATION;
            // The mode was changed in a local copy, so it goes back into the block before the new
            // page setup is applied from it.
            std::memcpy(block->address, &mode, sizeof mode);
            e = static_cast<WORD>(ApplyPageSetup(&mode, store, nullptr));
            if (!e) {
                // Others hear of the change, and the document is marked dirty, only after the page
                // setup was applied.
                NotifyChange(kNoticePageSetup, store, 0, 0, 0);
                FireSheetEvents(kEventAllTextCode, store, nullptr, 0, false, nullptr);
                FlushAllChangesChecked();
                MarkDocumentDirty(Document());
            }
        }
    }
    if (block) ReleaseBlock(&block, nullptr, 0);
    RunDeferredActions();
    RaiseError(e);
}

void AutomationDocument::GetDefaultStyleName(WORD selector, VARIANT* result) {
    ResultText(this, result, nullptr);
    if (!CheckAlive()) return;
    // 0xFFFF stands for no style, and a kind that GetDefaultStyles does not fill keeps it.
    WORD text = 0xFFFF, line = 0xFFFF, fill = 0xFFFF;
    GetDefaultStyles(Document(), &text, &line, &fill);
    // One style is picked even if several bits are set, with line before fill and fill before
    // text. The members here pass a single bit.
    const WORD style = (selector & 1) ? line : (selector & 2) ? fill : (selector & 4) ? text : WORD{0xFFFF};
    BYTE record[76] = {};
    InitShapeObjectRef(record + 6, DocumentRef(), kContainerDocument, 0xFFFF, style);
    // The name takes 32 bytes from byte 44 of the reply, and 44 + 32 = 76 is the whole record.
    if (Request(this, kReqShapeInfo, kKindRun, record, sizeof record) == 0)
        ResultField(this, result, record + 44, 32);
}

// Looks the style up by name and makes it the default for the kinds in the selector. With selector
// 1 the id goes in for line, while fill and text get 0xFFFF and so stay as they are; with 7 all
// three get the id.
void AutomationDocument::SetDefaultStyleByName(WORD selector, BSTR name) {
    if (!CheckAlive()) return;
    char text[32];
    if (!AnsiFieldFits(name, text, sizeof text)) {
        RunDeferredActions();
        RaiseError(kErrAutoTextTooLong);
        return;
    }
    BYTE find[32] = {};
    // The record has room for a 32-bit value only, so the address of the name travels as a handle.
    // The text must stay in place until the request has returned, and the handle is released right
    // after that.
    const DWORD handle = AddressToTypedHandle32(text, AddressKind::CallerText);
    PutRecordDword(find + 6, handle);
    PutRecordDword(find + 16, DocumentRef());
    PutRecordWord(find + 20, kContainerDocument);
    PutRecordWord(find + 22, 0xFFFF);
    PutRecordWord(find + 24, 0xFFFF);
    PutRecordWord(find + 26, 0xFFFF);
    WORD e = handle ? SendRequest(kReqShapeByName, kKindRun, find, sizeof find) : WORD{kErrAutoNoMemory};
    if (handle) ReleaseHandle32(handle);
    const WORD id = RecordWord(find + 26);
    // The id field went out as 0xFFFF, so a request that reports success but leaves it unchanged
    // has found no style and counts as a failure.
    if (!e && id == 0xFFFF) e = kErrAutoRoad;
    if (!e && !GetDocumentStore()) e = kErrAutoException;
    // The Set Style command runs in each drawing window through its Window
    // object; with no Window objects the defaults are set directly, as when
    // no drawing window takes the request, the kinds not chosen kept.
    if (!e)
        SetDefaultStyles(Document(), (selector & 4) ? id : WORD{0xFFFF}, (selector & 1) ? id : WORD{0xFFFF},
                         (selector & 2) ? id : WORD{0xFFFF});
    RunDeferredActions();
    RaiseError(e);
}

IDispatch* AutomationDocument::DropMaster(IUnknown* object, SHORT x, SHORT y) {
    if (!CheckAlive()) return nullptr;
    // The data object comes with a reference that is released near the end. Any new return put
    // between the two must release it as well.
    IDataObject* data = DroppedData(object);
    if (!data) {
        RunDeferredActions();
        RaiseError(kErrAutoBadSource);
        return nullptr;
    }
    BYTE record[kDropSize] = {};
    const DWORD handle = AddressToHandle32(data);
    PutRecordDword(record + kDropData, handle);
    // The coordinates pass through WORD so that the sign does not spread: -1 is sent as
    // 0x0000FFFF, not 0xFFFFFFFF.
    PutRecordDword(record + kDropX, static_cast<DWORD>(static_cast<WORD>(x)));
    PutRecordDword(record + kDropY, static_cast<DWORD>(static_cast<WORD>(y)));
    // No handle means that nothing is sent and kErrAutoNoMemory is raised. Otherwise the handle is
    // released once the request returns, whether that worked or not.
    WORD e = handle ? SendRequest(kReqDropOnStencil, kKindRun, record, sizeof record) : WORD{kErrAutoNoMemory};
    if (handle) ReleaseHandle32(handle);
    // This stays null unless the drop succeeded and the master named in the reply could be
    // wrapped, so the caller gets null together with the raised error.
    IDispatch* master = nullptr;
    if (!e)
        e = MakeModelDispatch(ModelFactories().MakeMaster,
                              PartReference(DocumentRef(), kContainerMaster, RecordWord(record + kDropMaster)), &master);
    data->Release();
    RunDeferredActions();
    RaiseError(e);
    return master;
}

WORD GetDocumentObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    if (!GetLiveObjectList()) return kErrAutoCannotCreate;
    // A local copy, because its address is the key that SameDocument reads during the search.
    const DWORD document = reference.document;
    WORD error = 0;
    // True means that the matter is settled, with either a reused object in *out or an error. Only
    // false goes on to make a new object.
    if (ReuseLiveObject(kObjectTypeDocument, outer, &SameDocument, &document, iid, out, &error)) return error;
    // Whether another Document object (of any controlling unknown) stands for it.
    bool first = true;
    // The search comes before the new object is made, so it cannot take that one for an earlier
    // object.
    AutomationObject* head = FirstLiveAutomationObject();
    for (AutomationObject* o = head ? head->FindObject(kObjectTypeDocument, false, nullptr) : nullptr; o && first;
         o = o->FindNextObject(kObjectTypeDocument, false, nullptr))
        if (static_cast<AutomationDocument*>(o)->IsSameDocument(document)) first = false;
    auto* made = new (std::nothrow) AutomationDocument(outer, document);
    // The constructor cannot report failure, so an object without a document is recognised here.
    // The AddRef and Release pair ends it through its own reference count instead of a direct
    // delete.
    if (made && !made->Document()) {  // no open document of that reference
        made->AddRef();
        made->Release();
        return kErrAutoCannotCreate;
    }
    // Only the first object for a document purges. Doing it for a later one would remove entries
    // that clients have added since through the objects already there.
    if (made && first) PurgeRunEntries(made);
    // The pointer may be null here, since new does not throw, and it is passed on unchecked for
    // PublishNewObject to turn into a status.
    return PublishNewObject(made, iid, out);
}

// Other code makes Document and Documents objects through these two pointers, so this has to run
// before the first of them is asked for.
void InstallDocumentObjectFactories() {
    ModelFactories().MakeDocument = &GetDocumentObject;
    ModelFactories().MakeDocuments = &GetDocumentsObject;
}
