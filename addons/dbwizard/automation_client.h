// The add-on's thin client over the program's object model, reached in
// process through the proxy module's typed proxies: one wrapper per object
// type, each holding one interface, one method per member it calls. A
// method answers 1 on success and 0 on failure (an empty wrapper, a text
// that does not convert, a refused member, a missing object); an object a
// member yields goes to the wrapper the caller names, which keeps what it
// held on failure. Destroying a wrapper releases nothing: holders Release.
#pragma once

#include <string>

#include "automation/proxy/event_sink.h"
#include "automation/proxy/typed_interfaces.h"

template <class I>
class ClientBase {
public:
    using Interface = I;
    ClientBase() = default;
    // The reference is given back when the client goes.
    ~ClientBase() { Release(); }
    ClientBase(const ClientBase&) = delete;
    ClientBase& operator=(const ClientBase&) = delete;
    int Release() {
        if (held_) held_->Release();
        held_ = nullptr;
        return 1;
    }
    // Takes the interface over without adding a reference.
    int Attach(I* object) {
        if (!object) return 0;
        if (held_) held_->Release();
        held_ = object;
        return 1;
    }
    I* Get() const { return held_; }
    bool empty() const { return held_ == nullptr; }

protected:
    I* held_ = nullptr;
};

class ApplicationClient;
class DocumentsClient;
class DocumentClient;
class PagesClient;
class PageClient;
class MastersClient;
class MasterClient;
class ShapesClient;
class ShapeClient;
class CellClient;
class SelectionClient;
class WindowsClient;
class WindowClient;
class EventsClient;
class EventClient;

// Texts cross as code page 1252; at most 8,191 characters go out, and a
// text coming back must fit the caller's capacity (characters, not counting
// the terminator).
constexpr size_t kClientTextLimit = 8191;

class ApplicationClient : public ClientBase<IApplicationProxy> {
public:
    // The running program's Application (nothing is started).
    int Connect();
    int ActiveDocument(DocumentClient* out);
    int ActivePage(PageClient* out);
    int ActiveWindow(WindowClient* out);
    int Documents(DocumentsClient* out);
    int Windows(WindowsClient* out);
    int ScreenUpdating(SHORT on);
    int DeferRecalc(SHORT on);
    int WindowHandle(SHORT* out);
    int WindowHandle32(LONG* out);
    int InstanceHandle32(LONG* out);
    int AddonPaths(std::string* out, size_t capacity);
    int DrawingPaths(std::string* out, size_t capacity);
    int StencilPaths(std::string* out, size_t capacity);
    int TemplatePaths(std::string* out, size_t capacity);
};

class DocumentsClient : public ClientBase<IDocumentsProxy> {
public:
    int Add(const char* fileName, DocumentClient* out);
    int Open(const char* fileName, DocumentClient* out);
    int OpenEx(const char* fileName, SHORT flags, DocumentClient* out);
    int Item(SHORT index, DocumentClient* out);
    int Item(const char* name, DocumentClient* out);
    int Count(SHORT* out);
};

class DocumentClient : public ClientBase<IDocumentProxy> {
public:
    int Masters(MastersClient* out);
    int Pages(PagesClient* out);
    int FullName(std::string* out, size_t capacity);
    // A copy of a master (of another document) among this document's
    // masters, under its name.
    int DropMaster(MasterClient& master, SHORT x, SHORT y, MasterClient* out);
    int Index(SHORT* out);
    int Saved(SHORT saved);
    int ReadOnly(SHORT* out);
    int Close();
    int EventList(EventsClient* out);
};

class PagesClient : public ClientBase<IPagesProxy> {
public:
    int Item(SHORT index, PageClient* out);
    int Item(const char* name, PageClient* out);
    int Count(SHORT* out);
    int Add(PageClient* out);
};

class PageClient : public ClientBase<IPageProxy> {
public:
    int Document(DocumentClient* out);
    int Index(SHORT* out);
    int Name(std::string* out, size_t capacity);
    int Shapes(ShapesClient* out);
    int Drop(IUnknown* object, double x, double y, ShapeClient* out);
};

class MastersClient : public ClientBase<IMastersProxy> {
public:
    int Item(SHORT index, MasterClient* out);
    int Item(const char* name, MasterClient* out);
    int Count(SHORT* out);
};

class MasterClient : public ClientBase<IMasterProxy> {
public:
    int Name(std::string* out, size_t capacity);
    int Shapes(ShapesClient* out);
    int Delete();
};

class ShapesClient : public ClientBase<IShapesProxy> {
public:
    int Item(SHORT index, ShapeClient* out);
    int Item(const char* name, ShapeClient* out);
    int Count(SHORT* out);
};

class ShapeClient : public ClientBase<IShapeProxy> {
public:
    int Document(DocumentClient* out);
    int Master(MasterClient* out);
    int ContainingPage(PageClient* out);
    int Cells(const char* name, CellClient* out);
    int CellsSRC(SHORT section, SHORT row, SHORT column, CellClient* out);
    int Name(std::string* out, size_t capacity);
    int Delete();
    int RowCount(SHORT section, SHORT* out);
    // The new section's index, or -1.
    SHORT AddSection(SHORT section);
    int DeleteSection(SHORT section);
    int AddRow(SHORT section, SHORT row, SHORT tag, SHORT* out);
    int DeleteRow(SHORT section, SHORT row);
    int AddNamedRow(SHORT section, const char* name, SHORT tag, SHORT* out);
    int SectionExists(SHORT section, SHORT local, LONG* out);
    int CellExists(const char* name, SHORT local, LONG* out);
};

class CellClient : public ClientBase<ICellProxy> {
public:
    int Formula(std::string* out, size_t capacity);
    int FormulaForce(const char* formula);
    int Result(SHORT units, double* out);
    int PutResult(SHORT units, double value);
    int ResultForce(SHORT units, double value);
    int ResultIU(double* out);
    int ResultIUForce(double value);
    int ResultInt(SHORT units, SHORT round, LONG* out);
    int PutResultInt(SHORT units, LONG value);
    int Units(SHORT* out);
    int Name(std::string* out, size_t capacity);
    int LocalName(std::string* out, size_t capacity);
    int RowName(std::string* out, size_t capacity);
    int Section(SHORT* out);
    int Row(SHORT* out);
    int Shape(ShapeClient* out);
};

class SelectionClient : public ClientBase<ISelectionProxy> {
public:
    int Item(SHORT index, ShapeClient* out);
    int Count(SHORT* out);
    int Document(DocumentClient* out);
    int ContainingPage(PageClient* out);
};

class WindowsClient : public ClientBase<IWindowsProxy> {
public:
    int Item(SHORT index, WindowClient* out);
    int Count(SHORT* out);
};

class WindowClient : public ClientBase<IWindowProxy> {
public:
    int Activate();
    int Type(SHORT* out);
    int SubType(SHORT* out);
    int Document(DocumentClient* out);
    int Selection(SelectionClient* out);
    int DeselectAll();
};

class EventsClient : public ClientBase<IEventsProxy> {
public:
    int Item(SHORT index, EventClient* out);
    int Count(SHORT* out);
    int Add(SHORT event, SHORT action, const char* target, const char* arguments, EventClient* out);
};

class EventClient : public ClientBase<IEventProxy> {
public:
    int Action(SHORT* out);
    int Target(std::string* out, size_t capacity);
    int TargetArgs(std::string* out, size_t capacity);
    int Enabled(SHORT on);
    int Delete();
};

class EventHelperClient : public ClientBase<AdviseHelperInterface> {
public:
    // The event's identifier, or -1.
    LONG AddAdvise(IUnknown* source, SHORT eventCode, EventCallback handler);
    // Removes every event the helper added, then releases it.
    int Release();
};

// 0 neither asked, 2 the running program's Application, 3 a new one, 4 the
// entry object refused the version, 5 no running program, 6 no entry object.
int ConnectApplication(bool running, bool startNew, IApplicationProxy** out);
// Whether the program's Automation is above 4.0.
int HostSupportsEvents(IUnknown* application);
AdviseHelperInterface* MakeEventHelper();

// The conversions (exposed for their tests).
BSTR ClientTextToBstr(const char* text);
int ClientBstrToText(BSTR value, std::string* out, size_t capacity);
