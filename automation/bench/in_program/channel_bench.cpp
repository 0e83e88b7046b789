// `Cell.ResultIU` read from another process over the Automation channel:
// a second process (forked) runs the started program headless with the
// sample drawing open and serves the Cell of the first shape's Width as an
// active object; this process reaches it by GetActiveObject and calls
// ResultIU through the proxy, one connection, the handle kept, the id
// looked up once. Each value read must be the Width the sheet holds.
//
// Beside it, the same round trip over D-Bus: a GDBus service in another
// process answers a property Get of a double, on a private bus this
// benchmark starts with dbus-daemon, and a GDBus client calls
// org.freedesktop.DBus.Properties.Get on it. The channel's figure must be
// at least 10,000 calls a second and at least twice the D-Bus one.
//
// Run: build/bench/bench/automation_bench_channel_bench
#include <benchmark/benchmark.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/bench/started_program.h"
#include "automation/base/model_objects.h"
#include "automation/road/document_walks.h"
#include "automation/road/request_context.h"
#include "automation/shapes/cell_object.h"
#include "core/base/errors.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/ipc/automation_channel_server.h"
#include "platform/oleaut/active_object.h"
#include "sheet/sheet_cursor.h"

extern char** environ;

namespace {

constexpr BYTE kSingleRows = 1;
// The class the serving process registers its Cell under.
constexpr CLSID kBenchCell = {0x5B7E1C2D, 0x3A4F, 0x4B6C, {0x9D, 0x8E, 0x7F, 0x60, 0x51, 0x42, 0x33, 0x24}};

// The serving process: the Cell of the first shape's Width as the active
// object, served until its client goes. Writes the Width and the run-time
// folder to `report`, or nothing when it cannot serve.
[[noreturn]] void ServeCell(int report) {
    StartedProgram program;
    IDispatch* cell = nullptr;
    double width = 0;
    bool ok = program.Start("channel_read.pxd");
    if (ok) {
        InstallCellObjectFactories();
        const WORD page = ItemIdAt(program.doc, 3, 0);
        BlockRef* sheet = nullptr;
        ok = page != 0xFFFF && OpenRefSheet(program.doc, 3, page, &sheet) == 0;
        WORD shape = 0xFFFF;
        if (ok) {
            shape = ShapeIdAtPosition(sheet, 0);
            SheetCursor c{};
            InitSheetCursor(&c, sheet, 0);
            bool found = false;
            if (shape != 0xFFFF && SeekSheet(&c, shape) == 0)
                width = ReadCellNumber(&c, kSingleRows, kTransformRow, kCellWidth, &found);
            ReleaseSheetCursor(&c);
            ReleaseSheet(&sheet);
            ok = found;
        }
        ClearErrorTrace();
        ObjectReference r = PartReference(DocumentRefOf(program.doc), 3, page);
        r.shapeId = shape;
        ok = ok && MakeCellDispatch(r, kSingleRows, kTransformRow, kCellWidth, &cell) == 0;
    }
    DWORD cookie = 0;
    // The program's start-up started the channel with its frame: frames are
    // served from the message loop, as the program serves them.
    ok = ok && SUCCEEDED(RegisterActiveObject(cell, kBenchCell, ACTIVEOBJECT_STRONG, &cookie)) &&
         AutomationChannelIsListening();
    if (ok) {
        const std::string line = std::to_string(width) + "\n" + std::getenv("XDG_RUNTIME_DIR") + "\n";
        [[maybe_unused]] ssize_t n = write(report, line.data(), line.size());
    }
    close(report);
    if (ok) {
        // Served until the client's connection has come and gone.
        bool seen = false;
        MSG m{};
        while ((!seen || AutomationChannelConnections() > 0) && getppid() != 1 && GetMessageA(&m, 0, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
            seen = seen || AutomationChannelConnections() > 0;
        }
        RevokeActiveObject(cookie, nullptr);
        AutomationChannelStop();
    }
    if (cell) cell->Release();
    _exit(0);
}

void BM_ResultIUOverTheChannel(benchmark::State& state) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t server = fork();
    if (server == 0) {
        close(pipeFds[0]);
        ServeCell(pipeFds[1]);
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    const size_t cut = report.find('\n');
    if (cut == std::string::npos) {
        state.SkipWithError("the serving process did not start");
        waitpid(server, nullptr, 0);
        return;
    }
    const double width = std::stod(report.substr(0, cut));
    const std::string runtime = report.substr(cut + 1, report.find('\n', cut + 1) - cut - 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    IUnknown* unknown = nullptr;
    IDispatch* cell = nullptr;
    if (SUCCEEDED(GetActiveObject(kBenchCell, nullptr, &unknown))) {
        unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&cell));
        unknown->Release();
    }
    if (!cell) {
        state.SkipWithError("no Cell over the channel");
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return;
    }
    std::u16string name = u"ResultIU";
    LPOLESTR names[] = {name.data()};
    DISPID id = -1;
    cell->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    DISPPARAMS none{};
    VARIANT result;
    EXCEPINFO info{};
    bool right = true;
    auto call = [&] {
        VariantInit(&result);
        const HRESULT hr = cell->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
        right = right && hr == S_OK && result.vt == VT_R8 && std::fabs(result.dblVal - width) < 1e-6;
    };
    call();
    for (auto _ : state) {
        call();
        benchmark::DoNotOptimize(result);
    }
    if (!right) state.SkipWithError("ResultIU over the channel is not the shape's Width");
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    cell->Release();  // the connection goes with the last proxy; the server ends
    waitpid(server, nullptr, 0);
}
BENCHMARK(BM_ResultIUOverTheChannel)->UseRealTime();

// ---- The same round trip over D-Bus ----

constexpr char kBusName[] = "org.example.CellBench";
constexpr char kObjectPath[] = "/cell";
constexpr char kInterface[] = "org.example.Cell";
constexpr double kDbusValue = 2.5;
constexpr char kServeSwitch[] = "--serve-property";

const char kIntrospection[] =
    "<node><interface name='org.example.Cell'><property name='ResultIU' type='d' access='read'/></interface></node>";

GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                      gpointer) {
    return std::strcmp(property, "ResultIU") == 0 ? g_variant_new_double(kDbusValue) : nullptr;
}

GDBusConnection* ConnectToBus(const std::string& address, std::string* why = nullptr) {
    GError* error = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error && why) *why = error->message;
    if (error) g_error_free(error);
    return c;
}

// The service process: the property on the bus until it is killed; "1"
// written to `ready` once it serves.
[[noreturn]] void ServeProperty(const std::string& address, int ready) {
    std::string why;
    GDBusConnection* c = ConnectToBus(address, &why);
    if (!c) std::fprintf(stderr, "the service's connection: %s\n", why.c_str());
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {nullptr, &GetProperty, nullptr, {}};
    bool ok = c && node &&
              g_dbus_connection_register_object(c, kObjectPath, node->interfaces[0], &vtable, nullptr, nullptr,
                                                nullptr) != 0;
    if (ok) {
        GVariant* reply = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", kBusName, 4u), G_VARIANT_TYPE("(u)"),
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        ok = reply != nullptr;
        if (reply) g_variant_unref(reply);
    }
    [[maybe_unused]] ssize_t n = write(ready, ok ? "1" : "0", 1);
    close(ready);
    if (ok) g_main_loop_run(g_main_loop_new(nullptr, FALSE));
    _exit(0);
}

// A private bus: dbus-daemon with a configuration of its own, its address read from it.
struct PrivateBus {
    pid_t daemon = -1;
    std::string address, folder;
    bool Start() {
        char tmpl[] = "/tmp/plexa-dbus-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        folder = tmpl;
        const std::string config = folder + "/bus.conf";
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder
                              << "</listen><auth>EXTERNAL</auth><policy context='default'>"
                                 "<allow send_destination='*' eavesdrop='true'/><allow eavesdrop='true'/>"
                                 "<allow own='*'/></policy></busconfig>\n";
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string configArg = "--config-file=" + config;
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArg.c_str()),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
        const int rc = posix_spawnp(&daemon, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            daemon = -1;
            return false;
        }
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') address.push_back(c);
        close(out[0]);
        return !address.empty();
    }
    void Stop() {
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
        }
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

void BM_PropertyGetOverDBus(benchmark::State& state) {
    PrivateBus bus;
    if (!bus.Start()) {
        state.SkipWithError("dbus-daemon did not start");
        bus.Stop();
        return;
    }
    int ready[2];
    if (pipe(ready) != 0) {
        bus.Stop();
        return;
    }

    // The service is this program again, started fresh (GLib's threads do
    // not survive a fork), its answer on its standard output.
    pid_t service = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    char* argv[] = {const_cast<char*>("channel_bench"), const_cast<char*>(kServeSwitch),
                    const_cast<char*>(bus.address.c_str()), nullptr};
    const int spawned = posix_spawn(&service, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (spawned != 0) service = -1;
    char answer = '0';
    [[maybe_unused]] ssize_t n = read(ready[0], &answer, 1);
    close(ready[0]);
    GDBusConnection* c = answer == '1' ? ConnectToBus(bus.address) : nullptr;
    bool right = c != nullptr;
    std::string failure = answer != '1' ? "the D-Bus service did not start on " + bus.address
                                        : c ? "the D-Bus service did not answer" : "no connection to the bus";
    auto call = [&] {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(c, kBusName, kObjectPath, "org.freedesktop.DBus.Properties", "Get",
                                                      g_variant_new("(ss)", kInterface, "ResultIU"),
                                                      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                      &error);
        if (!reply) {
            if (error) failure += std::string(": ") + error->message;
            if (error) g_error_free(error);
            right = false;
            return;
        }
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        right = right && value && g_variant_get_double(value) == kDbusValue;
        if (value) g_variant_unref(value);
        g_variant_unref(reply);
    };
    if (right) call();
    if (!right) state.SkipWithError(failure.c_str());
    for (auto _ : state) {
        if (!right) break;
        call();
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (c) g_object_unref(c);
    if (service > 0) {
        kill(service, SIGTERM);
        waitpid(service, nullptr, 0);
    }
    bus.Stop();
}
BENCHMARK(BM_PropertyGetOverDBus)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kServeSwitch) == 0) ServeProperty(argv[2], 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
