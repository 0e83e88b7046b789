// The census of the commands, beside the census of the tables: with the
// program started as a user starts it (a drawing open in its window), every
// item of the built-in menus, toolbars and accelerator tables runs a command
// that is there and that its caption names, an item ending in "..." runs a
// dialog command, the dialogs, tools and stencil commands stand where a
// user looks for them; and every command the program's code issues is
// registered or waits, in the one list, on a subsystem still to come.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "addonhost/addon_manager.h"
#include "app/startup/message_loop.h"
#include "app/startup/waiting_services.h"
#include "app/tests/scripted_drawing.h"
#include "app/tests/started_drawing.h"
#include "shell/commands/command_table.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/tests/layout_faults.h"
#include "platform/user/windows/activation.h"
#include "platform/user/dialogs/dialogs.h"
#include "controlbars/bar_records.h"
#include "platform/kernel/memory.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/paths.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/window.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/menus.h"
#include "shell/actions/action_error.h"
#include "shell/commands/window_kind_commands.h"
#include "shell/menus/menu_services.h"
#include "uiobjects/bar_set_table.h"
#include "uiobjects/ui_sources.h"
#include "uiobjects/ui_builds.h"

namespace {

namespace fs = std::filesystem;

// The dialog commands (a dialog, then the command that applies it: 0 when
// the dialog command does the work itself).
struct DialogCommand {
    WORD dialog;
    WORD body;
};
constexpr DialogCommand kDialogCommands[] = {
    {1049, 1315}, {1230, 1229}, {1082, 1349}, {1072, 1331}, {1083, 1350}, {1351, 1350}, {1032, 1403},
    {1245, 1247}, {1031, 1303}, {1030, 1302}, {1027, 1301}, {1091, 1344}, {1077, 1344}, {1079, 1346},
    {1080, 1347}, {1076, 1340}, {1343, 1340}, {1078, 1345}, {1081, 1348}, {1010, 1290}, {1026, 1300},
    {1084, 1352}, {1064, 1320}, {1114, 1383}, {1111, 1382}, {1110, 1381}, {1116, 1384}, {1007, 1287},
    {1005, 1285}, {1006, 1286}, {1009, 1289}, {1070, 1329}, {1067, 1326}, {1065, 1324}, {1334, 1324},
    {1066, 1325}, {1333, 1325}, {1068, 1327}, {1073, 1332}, {1071, 1330}, {1038, 1310}, {1069, 1328},
    {1425, 1426}, {1063, 1322}, {1118, 1119}, {1335, 1336}, {1446, 1447}, {1103, 1377}, {1104, 1378},
    {1500, 1501}, {1270, 0},    {1484, 0},
    // Commands whose own handler shows the dialog.
    {1001, 0}, {1002, 0}, {1442, 0}, {1011, 0}, {1043, 0}, {1179, 0}, {1100, 0}, {1109, 0}, {1318, 0},
    {1479, 0}, {1448, 0}, {1536, 0}, {1292, 0},
    // The delivered add-ons' commands, whose add-on asks for its file.
    {1521, 0},
};
// The tools, each a button of the drawing window's bar.
constexpr WORD kTools[] = {1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1311, 1271, 1424, 1449, 1451};
// The docked stencil's shortcut menu: Activate, Float, Switch Sides, Close.
constexpr WORD kDockedStencilItems[] = {1458, 1274, 1342, 1452};
constexpr WORD kDockedStencilSet = 21;
// Built commands a user looks for in the menus.
constexpr WORD kLookedFor[] = {1490, 1512, 1513, 1514, 1515, 1516, 1106, 1105, 1362, 1090, 1023, 1024};

// The window kind whose edit commands a set's items run: stencil 4,
// Formgrid 5, icon editor 6, drawing view 7; 0 none.
WORD KindOfSet(WORD set) {
    switch (set) {
    case 3: case 14: case 20: case 21: return 4;
    case 4: case 15: return 5;
    case 5: return 6;
    case 2: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 18: return 7;
    default: return 0;
    }
}

std::string Name(WORD id) {
    char n[kActionNameSize] = {};
    ActionName(nullptr, id, n);
    return n;
}

// The words of a caption or name: letters and digits, lower case, a plural's
// "s" dropped; the shortcut after the backspace, "&" and "..." left out.
std::set<std::string> Words(std::string text) {
    text = text.substr(0, text.find('\b'));
    std::set<std::string> out;
    std::string w;
    auto flush = [&] {
        if (w.size() > 3 && w.back() == 's') w.pop_back();
        if (!w.empty()) out.insert(w);
        w.clear();
    };
    for (char c : text) {
        if (c == '&') continue;
        if (std::isalnum(static_cast<unsigned char>(c))) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else flush();
    }
    flush();
    return out;
}
bool ShareAWord(const std::string& caption, const std::string& name) {
    const std::set<std::string> a = Words(caption), b = Words(name);
    return std::any_of(a.begin(), a.end(), [&](const std::string& w) { return b.count(w) != 0; });
}

bool Waiting(WORD id) {
    size_t n = 0;
    const WaitingCommand* w = WaitingCommands(&n);
    return std::any_of(w, w + n, [id](const WaitingCommand& c) { return c.id == id; });
}

// What is wrong with an id that an item or key of the set runs ("" none).
std::string Fault(WORD set, WORD id) {
    if (Waiting(id)) return "";
    // An add-on's item shows only when its add-on is installed.
    if (!IsCommandAvailable(id)) return "";
    if (!IsCommandRegistered(id)) return "no handler";
    const CommandHandler h = GetCommandHandler(id);
    if (h == GetCommandHandler(kCmdUnimplemented)) return "the unimplemented command's handler";
    if (const WORD kind = KindOfSet(set); kind) {
        const WORD chosen = EditCommandForWindowKind(id, kind);
        if (chosen == kCmdUnimplemented) return "nothing for the window kind " + std::to_string(kind);
    }
    return "";
}

struct Item {
    WORD set;
    WORD id;
    std::string caption;  // empty for a bar item or a key
};

class CommandCensus : public started_drawing::StartedDrawing {
protected:
    // The program as installed: the delivered add-ons in the program
    // folder's add-on folder serve their commands.
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        HostPathToWin((std::filesystem::path(PLEXA_PROGRAM_DIR) / "add-ons").c_str(), &addons_);
        saved_ = rsvd_appcb.AddonsPath ? rsvd_appcb.AddonsPath : "";
        ASSERT_EQ(SetAppString(APPCB_OFFSET(AddonsPath), addons_.c_str()), 0);
        ScanAddonFolders(rsvd_appcb.AddonsPath, 0, true);
        ClearCommandAvailability();
        ApplyMenuChanges();
    }
    void TearDown() override {
        SetAppString(APPCB_OFFSET(AddonsPath), saved_.c_str());
        StartedDrawing::TearDown();
        ClearCommandAvailability();
    }
    std::string addons_;
    std::string saved_;  // the setting as it was, written back at the end

    // Every item of every built menu set, its popups' states set as when
    // they open on the drawing window.
    std::vector<Item> MenuItems() {
        std::vector<Item> out;
        for (WORD set = 1; set <= 21; ++set) {
            int windowMenu = 0;
            LONG stamp = 0;
            const HMENU menu = BuildMenuFromUIObject(set, window, &windowMenu, &stamp);
            if (!menu) continue;
            Walk(set, menu, &out);
            DestroyMenu(menu);
        }
        return out;
    }
    void Walk(WORD set, HMENU menu, std::vector<Item>* out) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (const HMENU sub = GetSubMenu(menu, i)) {
                // Opened as the user opens it, the handlers set their items.
                UpdateMenuStates(window, sub);
                Walk(set, sub, out);
                continue;
            }
            const UINT id = GetMenuItemID(menu, i);
            if (id == 0 || id == 0xFFFFFFFFu) continue;  // a separator
            char text[128] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            out->push_back({set, static_cast<WORD>(id), text});
        }
    }
    std::vector<Item> BarItems() {
        std::vector<Item> out;
        const BarSetServices* bars = UIBarSetServices();
        for (WORD mode = 1; mode <= 8; ++mode)
            for (int row = 0; row < bars->GetToolbarCount(mode); ++row) {
                WORD stamp = 0;
                const HGLOBAL h = bars->GetToolbarDescription(mode, row, &stamp);
                const auto* d = h ? static_cast<const BarItemDescription*>(GlobalLock(h)) : nullptr;
                for (; d && d->kind; ++d)
                    if (d->command) out.push_back({mode, d->command, {}});
                if (h) GlobalUnlock(h);
            }
        return out;
    }
    std::vector<Item> Keys() {
        std::vector<Item> out;
        for (WORD set = 1; set <= 21; ++set) {
            LONG stamp = 0;
            const HACCEL table = BuildAccelTableFromUIObject(set, window, &stamp);
            if (!table) continue;
            std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableA(table, nullptr, 0)));
            CopyAcceleratorTableA(table, keys.data(), static_cast<int>(keys.size()));
            for (const ACCEL& k : keys) out.push_back({set, k.cmd, {}});
            DestroyAcceleratorTable(table);
        }
        return out;
    }
};

// The walk of every set, bar and table takes about 0.1 s in the sanitized
// build, well within the second it is allowed.
TEST_F(CommandCensus, EveryItemRunsTheCommandItsCaptionNames) {
    const std::vector<Item> menus = MenuItems(), bars = BarItems(), keys = Keys();
    std::set<WORD> dialogs, bodies;
    for (const DialogCommand& d : kDialogCommands) {
        dialogs.insert(d.dialog);
        if (d.body) bodies.insert(d.body);
    }
    for (const Item& i : menus) {
        SCOPED_TRACE("menu set " + std::to_string(i.set) + ": " + std::to_string(i.id) + " \"" + i.caption + "\"");
        EXPECT_EQ(Fault(i.set, i.id), "");
        std::string caption = i.caption.substr(0, i.caption.find('\b'));
        EXPECT_FALSE(Words(caption).empty()) << "a blank item";
        // The recent files show their names, the window list its windows.
        const bool listed = (i.id >= 1012 && i.id <= 1015) || (i.id >= 1363 && i.id <= 1376) || i.id >= 2000;
        const WORD kind = KindOfSet(i.set);
        const WORD chosen = kind ? EditCommandForWindowKind(i.id, kind) : 0;
        if (!listed)
            EXPECT_TRUE(ShareAWord(caption, Name(i.id)) || (chosen && ShareAWord(caption, Name(chosen))))
                << "its action is \"" << Name(i.id) << "\"";
        const bool dots = caption.size() >= 3 && caption.compare(caption.size() - 3, 3, "...") == 0;
        if (dots) EXPECT_TRUE(dialogs.count(i.id)) << "a dialog's item runs no dialog command";
        EXPECT_FALSE(bodies.count(i.id)) << "the body a dialog applies, run without its dialog";
    }
    for (const std::vector<Item>* list : {&bars, &keys})
        for (const Item& i : *list) {
            SCOPED_TRACE((list == &bars ? "bar of mode " : "keys of set ") + std::to_string(i.set) + ": " + std::to_string(i.id));
            EXPECT_EQ(Fault(i.set, i.id), "");
            EXPECT_NE(Name(i.id), "???") << "no tip";
            // A bar's list or button hands its record to the body; a key has none.
            if (list == &keys) EXPECT_FALSE(bodies.count(i.id)) << "the body a dialog applies, run without its dialog";
        }
    // Delete and Edit > Clear clear; Ctrl+D duplicates.
    auto keyOf = [&](WORD set, WORD id) {
        return std::any_of(keys.begin(), keys.end(), [&](const Item& k) { return k.set == set && k.id == id; });
    };
    EXPECT_TRUE(keyOf(2, 1023) && keyOf(3, 1023) && keyOf(2, 1024));

    // Where a user looks: every dialog command, built or waiting, in a
    // menu; every tool a button of the drawing window's bar; the docked
    // stencil's menu as it is given.
    auto inMenus = [&](WORD id) {
        return std::any_of(menus.begin(), menus.end(), [id](const Item& i) { return i.id == id; });
    };
    // Run Add-on's dialog closes the add-on list that 1090's item becomes.
    // A dialog whose body waits on a subsystem to come joins the menus with
    // it; Unprotect Document is the Protect item of a protected document.
    for (const DialogCommand& d : kDialogCommands)
        if (d.dialog != 1484 && d.dialog != 1351 && !(d.body && Waiting(d.body)))
            EXPECT_TRUE(inMenus(d.dialog)) << d.dialog << " " << Name(d.dialog);
    // With add-ons found, Run Add-on's item is the list of them (each item
    // one of 1090's ids).
    const auto inMenusAsList = [&](WORD id) {
        return std::any_of(menus.begin(), menus.end(), [id](const Item& i) { return NormalizeCommandId(i.id) == id; });
    };
    for (WORD id : kLookedFor) EXPECT_TRUE(inMenus(id) || inMenusAsList(id)) << id << " " << Name(id);
    for (WORD tool : kTools)
        EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [tool](const Item& i) { return i.set == 2 && i.id == tool; }))
            << tool << " " << Name(tool);
    std::vector<WORD> docked;
    for (const Item& i : menus)
        if (i.set == kDockedStencilSet) docked.push_back(i.id);
    EXPECT_EQ(docked, std::vector<WORD>(std::begin(kDockedStencilItems), std::end(kDockedStencilItems)));
}

// The ids the code issues: the second word of CallCommandHandler and of the
// program's own entry points, read from the sources, each constant
// resolved by its definitions (every value a name has anywhere).
struct IssuedId {
    WORD id;
    std::string where;
};
// The names and four-digit numbers of a text: a constant kName (a "k" and a
// capital) or a number from 1000 to 1999 standing alone, in order.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
std::vector<std::string> Tokens(const std::string& a) {
    std::vector<std::string> out;
    for (size_t i = 0; i < a.size();) {
        if (!WordChar(a[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < a.size() && WordChar(a[j])) ++j;
        const std::string w = a.substr(i, j - i);
        const bool constant = w.size() > 1 && w[0] == 'k' && std::isupper(static_cast<unsigned char>(w[1]));
        const bool number = w.size() == 4 && w[0] == '1' && std::all_of(w.begin(), w.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (constant || number) out.push_back(w);
        i = j;
    }
    return out;
}
// The definitions "kName = 1ddd" of a line.
void Definitions(const std::string& l, std::multimap<std::string, WORD>* values) {
    for (size_t at = l.find('='); at != std::string::npos; at = l.find('=', at + 1)) {
        if (at + 1 < l.size() && l[at + 1] == '=') {
            ++at;
            continue;
        }
        size_t e = at;
        while (e > 0 && l[e - 1] == ' ') --e;
        size_t b = e;
        while (b > 0 && WordChar(l[b - 1])) --b;
        size_t v = at + 1;
        while (v < l.size() && l[v] == ' ') ++v;
        size_t ve = v;
        while (ve < l.size() && std::isdigit(static_cast<unsigned char>(l[ve]))) ++ve;
        const std::string name = l.substr(b, e - b), value = l.substr(v, ve - v);
        if (name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1])) &&
            value.size() == 4 && value[0] == '1' && (ve == l.size() || !WordChar(l[ve])))
            values->emplace(name, static_cast<WORD>(std::stoi(value)));
    }
}
std::vector<IssuedId> IssuedIds() {
    const std::map<std::string, size_t> argument = {
        {"CallCommandHandler", 1}, {"RunCommand", 1},           {"RunCommandUnreported", 1},
        {"RunCommandOnTarget", 2}, {"RunCommandWithText", 1},   {"RunCommandWithinUnit", 0},
        {"ExecuteMenuCommand", 1}, {"ExecuteToolbarCommand", 0}, {"ExecuteViewCommand", 0},
        {"SelectCurrentCommand", 0}};
    std::multimap<std::string, WORD> values;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(PLEXA_SOURCE_DIR)) {
        const std::string path = e.path().string();
        const std::string relative = path.substr(std::string(PLEXA_SOURCE_DIR).size());
        if (relative.find("/build") == 0 || relative.find("/.") == 0 || relative.find("/tests/") != std::string::npos ||
            relative.find("/bench/") != std::string::npos || relative.find("/fuzz/") != std::string::npos ||
            relative.find("/tools/") == 0)
            continue;
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        files.emplace_back(relative, text.str());
        std::istringstream lines(files.back().second);
        for (std::string l; std::getline(lines, l);)
            if (l.find("constexpr") != std::string::npos) Definitions(l, &values);
    }
    std::vector<IssuedId> out;
    for (const auto& [relative, s] : files) {
        for (const auto& [function, n] : argument)
        for (size_t found = s.find(function + "("); found != std::string::npos; found = s.find(function + "(", found + 1)) {
            if (found > 0 && (std::isalnum(static_cast<unsigned char>(s[found - 1])) || s[found - 1] == '_')) continue;
            // The arguments up to the closing parenthesis, split at the top level.
            size_t at = found + function.size() + 1;
            const size_t line = static_cast<size_t>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n')) + 1;
            std::vector<std::string> args(1);
            for (int depth = 0; at < s.size(); ++at) {
                const char c = s[at];
                if (c == '(' || c == '[' || c == '{') ++depth;
                if (c == ')' || c == ']' || c == '}') {
                    if (depth == 0 && c == ')') break;
                    --depth;
                }
                if (c == ',' && depth == 0) args.emplace_back();
                else args.back() += c;
            }
            if (n >= args.size()) continue;  // a declaration
            const std::string& a = args[n];
            for (const std::string& name : Tokens(a)) {
                const std::string where = relative + ":" + std::to_string(line);
                if (std::isdigit(static_cast<unsigned char>(name[0]))) {
                    out.push_back({static_cast<WORD>(std::stoi(name)), where});
                    continue;
                }
                const auto range = values.equal_range(name);
                for (auto v = range.first; v != range.second; ++v) out.push_back({v->second, where});
            }
        }
    }
    return out;
}

TEST_F(CommandCensus, EveryIssuedCommandIsRegisteredOrWaitsOnASubsystemToCome) {
    const std::vector<IssuedId> issued = IssuedIds();
    EXPECT_GT(issued.size(), 100u) << "the scan found the calls";
    std::set<WORD> reported;
    for (const IssuedId& i : issued)
        if (!IsCommandRegistered(i.id) && !Waiting(i.id) && reported.insert(i.id).second)
            ADD_FAILURE() << i.id << " (" << Name(i.id) << ") issued at " << i.where << ": no handler, not waiting";
    // The list names only subsystems still to come, and no command a
    // subsystem registered.
    const std::set<std::string> toCome(std::begin(kWaitedSubsystems), std::end(kWaitedSubsystems));
    size_t count = 0;
    const WaitingCommand* w = WaitingCommands(&count);
    for (size_t k = 0; k < count; ++k) {
        EXPECT_TRUE(toCome.count(w[k].waitsOn)) << w[k].id << " waits on " << w[k].waitsOn;
        EXPECT_FALSE(IsCommandRegistered(w[k].id)) << w[k].id << " " << w[k].name << " is registered: remove its row";
    }
}

// Every menu of the frame opened by its keys and every item chosen once by
// its mnemonics, each dialog an item opens laid out whole (every control
// inside it, visible, clear of the others but a group box around what it
// holds) and then cancelled by Escape: no item is blank, none ends in an
// internal error, and the program lives on. The print preview's menus are
// walked the same way from inside the preview.
class MenusByKeys : public started_drawing::ScriptedDrawing {
protected:
    // Every item chosen once turns settings the program keeps (the rulers,
    // the grid, the bars): the settings folder is put back as it was for
    // the programs started after this one in the process.
    void SetUp() override {
        fs::remove_all(kept_);
        if (fs::exists(settings_)) fs::copy(settings_, kept_, fs::copy_options::recursive);
        ScriptedDrawing::SetUp();
        scriptWindow = script;
        dialogsSeen.clear();
    }
    void TearDown() override {
        ScriptedDrawing::TearDown();
        if (!fs::exists(kept_)) return;
        fs::remove_all(settings_);
        fs::copy(kept_, settings_, fs::copy_options::recursive);
        fs::remove_all(kept_);
    }
    const fs::path settings_ = fs::path(TestRootDir()) / "windir", kept_ = fs::path(TestRootDir()) / "windir-kept";
    // The program's own loop: its filters, then the window. A dialog's
    // item gets its Escape once the menu has handed on its command, so that
    // the key waits for the dialog the command opens; the dialog's layout
    // is checked before it, from inside the dialog's loop.
    static inline bool escapeOnCommand = false;
    static inline HWND scriptWindow = 0;
    static inline std::set<std::string> dialogsSeen;
    static void CheckOpenDialog(HWND) {
        const HWND d = GetActiveWindow();
        char name[32] = {}, title[128] = {};
        GetClassNameA(d, name, sizeof name);
        const std::string kind = name;
        if (!d || !IsWindowVisible(d) || (kind != kDialogClassName && kind != kFormatterDialogClass)) return;
        GetWindowTextA(d, title, sizeof title);
        dialogsSeen.insert(title);
        for (const std::string& f : layout_faults::LayoutFaults(d, true)) ADD_FAILURE() << "\"" << title << "\": " << f;
    }
    static void PumpAsTheProgram() {
        MSG m{};
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (escapeOnCommand && m.message == WM_COMMAND && m.hwnd == App().frameWindow) {
                escapeOnCommand = false;
                scripted_owner::QueueScript(scriptWindow, "", CheckOpenDialog);
                Press(VK_ESCAPE, 0x01);
            }
            if (!FilterMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        escapeOnCommand = false;
    }
    static void Press(UINT vk, UINT scan) {
        InjectKey(vk, scan, true, false, 1);
        InjectKey(vk, scan, false, false, 1);
    }
    // F10 enters the menu bar, then the letters (and Enter, kEnter) pick
    // menu, sub-menu and item.
    static constexpr char kEnter = '\r', kEscape = '\x1b';
    static void Keys(const std::string& letters, bool escape = false) {
        Press(VK_F10, 0x44);
        for (char c : letters) {
            if (c == kEnter) Press(VK_RETURN, 0x1C);
            else if (c == kEscape) Press(VK_ESCAPE, 0x01);
            else InjectText(std::string(1, c).c_str());
        }
        if (escape) Press(VK_ESCAPE, 0x01), Press(VK_ESCAPE, 0x01);
        PumpAsTheProgram();
    }
    static char Mnemonic(HMENU menu, int position) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        for (const char* p = text; *p && p[1]; ++p) {
            if (*p != '&') continue;
            if (p[1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
            ++p;
        }
        return 0;
    }
    static bool Separator(HMENU menu, int i) {
        const UINT id = GetMenuItemID(menu, i);
        return !GetSubMenu(menu, i) && (id == 0 || id == 0xFFFFFFFFu);
    }
    // The keys that reach item i of an open popup: its letter, or, when
    // other items share it, the letter until the selection (which starts on
    // the first item) comes to it, then Enter. Empty when it has none.
    static std::string KeysTo(HMENU menu, int i) {
        const char c = Mnemonic(menu, i);
        if (!c) return "";
        std::vector<int> matches;
        int current = -1;
        for (int j = 0; j < GetMenuItemCount(menu); ++j) {
            if (Separator(menu, j)) continue;
            if (current < 0) current = j;
            if (Mnemonic(menu, j) == c) matches.push_back(j);
        }
        if (matches.size() == 1) return std::string(1, c);
        std::string keys;
        do {
            const auto next = std::find_if(matches.begin(), matches.end(), [&](int m) { return m > current; });
            current = next == matches.end() ? matches.front() : *next;
            keys += c;
        } while (current != i && keys.size() <= matches.size());
        return keys + kEnter;
    }
    struct Path {
        std::string letters;
        WORD id;
        std::string caption;
    };
    // The items of the shown menu bar's popup m, opened once (and left by
    // Escape) so that their handlers have set them.
    std::vector<Path> ItemsOf(int m) {
        const HMENU bar = GetMenu(App().frameWindow);
        std::vector<Path> out;
        char title[64] = {};
        // A maximised child's system menu stands first, as a picture.
        if (GetMenuStringA(bar, static_cast<UINT>(m), title, sizeof title, MF_BYPOSITION) <= 0) return out;
        const std::string open = KeysTo(bar, m);
        EXPECT_FALSE(open.empty()) << "menu \"" << title << "\" has no mnemonic";
        if (open.empty()) return out;
        Keys(open, true);
        auto add = [&](HMENU menu, const std::string& prefix, auto&& self) -> void {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                if (Separator(menu, i)) continue;
                char text[128] = {};
                GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                EXPECT_FALSE(Words(text).empty()) << "a blank item in menu " << prefix;
                const std::string keys = KeysTo(menu, i);
                const bool grayed = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
                EXPECT_TRUE(!keys.empty() || grayed) << "\"" << text << "\": no mnemonic";
                if (keys.empty()) continue;
                // A grayed item cannot be chosen: its letter leaves the menu open.
                if (const HMENU sub = GetSubMenu(menu, i)) self(sub, prefix + keys, self);
                else if (!grayed) out.push_back({prefix + keys, static_cast<WORD>(GetMenuItemID(menu, i)), text});
            }
        };
        if (const HMENU popup = GetSubMenu(bar, m)) {
            UpdateMenuStates(window, popup);
            add(popup, open, add);
        }
        return out;
    }
    // Back to the drawing window's menus, or the preview's, by the keys.
    void Restore(WORD set) {
        for (int k = 0; k < 4 && App().menuSet != set; ++k) {
            if (App().menuSet == 7) Keys("fc");            // File > Close Preview
            else if (set == 7 && App().menuSet == 2) Keys("fv");  // File > Print Preview
            else {
                InjectKey(VK_CONTROL, 0x1D, true, false, 1);  // Ctrl+F4 closes the child shown
                Press(VK_F4, 0x3E);
                InjectKey(VK_CONTROL, 0x1D, false, false, 1);
                PumpAsTheProgram();
            }
        }
        ASSERT_EQ(App().menuSet, set) << "the frame did not come back to its menus";
    }
    // Every item of every menu of the set, each chosen once.
    void WalkSet(WORD set, const std::set<WORD>& skip) {
        ASSERT_EQ(App().menuSet, set);
        const int menus = GetMenuItemCount(GetMenu(App().frameWindow));
        for (int m = 0; m < menus; ++m) {
            for (const Path& p : ItemsOf(m)) {
                if (skip.count(p.id) || (p.id >= 1363 && p.id <= 1376) || (p.id >= 1012 && p.id <= 1015)) continue;
                SCOPED_TRACE("set " + std::to_string(set) + ": \"" + p.caption + "\" (" + p.letters + ", " +
                             std::to_string(p.id) + ")");
                // A dialog's item: Escape cancels the dialog.
                const std::string caption = p.caption.substr(0, p.caption.find('\b'));
                escapeOnCommand = caption.size() > 3 && caption.compare(caption.size() - 3, 3, "...") == 0;
                ::testing::internal::CaptureStderr();
                Keys(p.letters);
                const std::string shown = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(shown.find("internal error"), std::string::npos) << shown;
                EXPECT_EQ(shown.find("(65535)"), std::string::npos) << shown;
                if (!shown.empty()) std::printf("%s: %s\n", p.caption.c_str(), shown.c_str());
                ASSERT_TRUE(IsWindow(App().frameWindow));
                Restore(set);
                if (HasFatalFailure()) return;
            }
        }
    }
};

TEST_F(MenusByKeys, EveryMenuOpensAndEveryItemIsChosenWithoutAnInternalError) {
    // Exit and Close end what the walk works in; Print Preview changes the
    // menus (walked below).
    WalkSet(2, {1016, 1003, 1490});
    if (HasFatalFailure()) return;
    Keys("fv");
    ASSERT_EQ(App().menuSet, 7) << "File > Print Preview showed no preview";
    WalkSet(7, {1016, 1490});
    if (HasFatalFailure()) return;
    Keys("fc");
    EXPECT_EQ(App().menuSet, 2) << "Close Preview left the preview on";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_GT(dialogsSeen.size(), 30u) << "the walk's dialogs were not checked";
}

}  // namespace
