// Builds the built-in user-interface streams of the executable (custom
// resource type 1010) from their declarative source, through the objects'
// own properties and their own Save.
//
//   plexa_ui_streams <source> <output folder>
//
// writes builtin_<id>.uis, one saved root per stream of the source.
//
// Source lines (a '#' starts a comment; texts in double quotes take \b for
// the backspace before a shortcut and \\ and \" as themselves):
//   stream <id> "<name>" <flavor>        starts a root
//   define <name> "<caption>" [window]   a menu to use in sets, then its items:
//     item <command> "<caption>" [help <context>]   (help defaults to the command)
//     separator
//     sub "<caption>" ... end            an item opening a sub-menu
//   end
//   menuset <id> "<name>"                a menu set: "use <name>" lines, then "end"
//   acceltable <id> "<name>"             a table: "key <command> <key> [ctrl] [shift] [alt]" lines, then "end"
//   bar <name> "<caption>"               a toolbar or status bar to use in sets, then its items:
//     item <type> <id> <specific1> <priority> <spacing> <specific2> <command>   (numbers, 0x for hex)
//   end                                  (every list ends with an item of zeros, added here)
//   toolbarset <id> "<name>"             a toolbar set: "use <bar>" lines, then "end"
//   statusbar <id> "<name>" <bar>        a status bar with the bar's caption and items
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/bars.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_object.h"

namespace {

// Turns a line-based source into trees of user-interface objects and saves one file per stream.
// ReadSource splits the text into numbered lines of words, and main walks them once, each block
// verb moving the shared index past its own lines. The menu and bar verbs only store their lines
// in maps; the set and status bar verbs replay them into the current root, so a definition must
// stand before its first use. A root is saved when the next stream starts or the lines run out.
// Any error ends the process at once, so interfaces are released only on the path that succeeds.
struct Line {
    int number = 0;
    // Holds at least one word in each line that ReadSource returns, which is why later code reads
    // words[0] without a test. An empty quoted text still counts as a word.
    std::vector<std::string> words;  // quoted texts without their quotes, escapes applied
};

// Being noreturn, it lets callers use a pointer or iterator straight after the failed test, as
// FindBar and KeyCode do. It exits with 1, while wrong arguments make main return 2.
[[noreturn]] void Fail(const Line& l, const char* what) {
    std::fprintf(stderr, "line %d: %s\n", l.number, what);
    std::exit(1);
}

std::vector<Line> ReadSource(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    std::vector<Line> lines;
    std::string text;
    // Counts blank and comment lines too, so a reported number matches the line in the source
    // file.
    for (int n = 1; std::getline(in, text); ++n) {
        Line l;
        l.number = n;
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            // The carriage return counts as a blank, so a source with CRLF endings gives the same
            // words even where the stream leaves it in the text.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                // Reached only between words: a '#' inside a quoted text or in the middle of a
                // bare word stays part of that word.
                break;
            } else if (c == '"') {
                std::string w;
                for (++i; i < text.size() && text[i] != '"'; ++i) {
                    // Steps over the backslash and takes the next character at once, so \" does
                    // not close the text. Only b is translated; any other character stands for
                    // itself, so \n gives the letter n.
                    if (text[i] == '\\' && i + 1 < text.size()) {
                        const char e = text[++i];
                        w.push_back(e == 'b' ? '\b' : e);
                    } else {
                        w.push_back(text[i]);
                    }
                }
                // The loop stops either on the closing quote or at the end of the line, and only
                // the latter leaves i at the size. A quoted text therefore cannot run on to the
                // next line.
                if (i >= text.size()) Fail(l, "unterminated text");
                ++i;
                l.words.push_back(w);
            } else {
                size_t j = i;
                while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
                l.words.push_back(text.substr(i, j - i));
                i = j;
            }
        }
        if (!l.words.empty()) lines.push_back(l);
    }
    return lines;
}

// Only failure codes stop the tool; a success code other than S_OK passes.
void Check(HRESULT hr, const Line& l) {
    if (FAILED(hr)) Fail(l, "the objects refused it");
}

// Owns a BSTR for the length of one call. Used as a temporary argument, it lives until the full
// expression ends, so the string is freed only after the setter has returned.
struct Text {
    explicit Text(const std::string& s) : b(AnsiToBstr(s.c_str())) {}
    ~Text() { SysFreeString(b); }
    BSTR b;
};

// Trades the IDispatch for the wanted interface and gives up the caller's reference to it.
// Afterwards the caller owns only the result, must not release d again, and may reuse d for the
// next call. A null d fails like a refused query.
template <class I>
I* As(IDispatch* d, REFIID iid, const Line& l) {
    I* out = nullptr;
    if (!d || FAILED(d->QueryInterface(iid, reinterpret_cast<void**>(&out)))) Fail(l, "no such interface");
    d->Release();
    return out;
}

// A defined menu: its caption, window mark and item lines.
struct MenuDefinition {
    std::string caption;
    bool window = false;
    // A flat list: sub-menus stay in it as their sub and end lines, and AddItems rebuilds the
    // nesting.
    std::vector<Line> items;
};

// Fills the owner's menu from items[at] on and returns the index of the end line that stopped it,
// or the size if none did. The owner may be a menu or an item with a sub-menu, hence the template.
// For the lines item, sub, item, end, end, the outer call meets sub at 1, the inner call starts at
// 2 and returns 3, and the outer call goes on at 4 and returns 4.
template <class Owner>
size_t AddItems(Owner* owner, const std::vector<Line>& items, size_t at, const Line& where) {
    IDispatch* d = nullptr;
    Check(owner->get_MenuItems(&d), where);
    VMenuItems* collection = As<VMenuItems>(d, IID_VMenuItems, where);
    while (at < items.size()) {
        const Line& l = items[at];
        const std::string& verb = l.words[0];
        if (verb == "end") break;
        // The item is added before its verb is examined because a separator is simply a new item
        // on which nothing is set.
        Check(collection->Add(&d), l);
        VMenuItem* item = As<VMenuItem>(d, IID_VMenuItem, l);
        // Moves on before the branches, so that a sub hands its recursive call the line after its
        // own.
        ++at;
        if (verb == "item") {
            if (l.words.size() < 3) Fail(l, "item <command> \"<caption>\"");
            const int cmd = std::atoi(l.words[1].c_str());
            // The help context follows the command unless the line has both the word help and a
            // number after it.
            int help = cmd;
            if (l.words.size() >= 5 && l.words[3] == "help") help = std::atoi(l.words[4].c_str());
            Check(item->put_CmdNum(static_cast<SHORT>(cmd)), l);
            Check(item->put_HelpContextID(static_cast<SHORT>(help)), l);
            Check(item->put_Caption(Text(l.words[2]).b), l);
        } else if (verb == "sub") {
            if (l.words.size() < 2) Fail(l, "sub \"<caption>\"");
            Check(item->put_Caption(Text(l.words[1]).b), l);
            at = AddItems(item, items, at, l);
            if (at >= items.size()) Fail(l, "sub without end");
            ++at;  // its end
            // A sub line has no command number of its own; this constant takes its place.
            Check(item->put_CmdNum(kCmdSubMenu), l);
        } else if (verb != "separator") {
            Fail(l, "item, separator, sub or end expected");
        }
        item->Release();
    }
    collection->Release();
    return at;
}

// A defined toolbar or status bar: its caption and item lines.
struct BarDefinition {
    std::string caption;
    // Kept as read. The verb and word count are checked only in AddBarItems, which reports the
    // item's own line number rather than that of the line using the bar.
    std::vector<Line> items;
};

// Base 0 lets the prefix choose: 0x10 is 16, 10 is ten, and a leading zero means octal, so 010 is
// 8. The cast keeps the low 16 bits, so 0xFFFF becomes -1.
SHORT Number(const std::string& word) { return static_cast<SHORT>(std::strtol(word.c_str(), nullptr, 0)); }

// The bar's items, then the item of zeros that ends every built-in list.
void AddBarItems(VUIListCollection* items, REFIID itemIid, const BarDefinition& bar, const Line& where) {
    // Runs once more than there are lines: three lines give four items, and an empty bar gives
    // one. The extra pass sets nothing on its item and reports errors against the line that uses
    // the bar.
    for (size_t n = 0; n <= bar.items.size(); ++n) {
        const Line& l = n < bar.items.size() ? bar.items[n] : where;
        if (n < bar.items.size() && (l.words[0] != "item" || l.words.size() < 8))
            Fail(l, "item <type> <id> <specific1> <priority> <spacing> <specific2> <command>");
        IDispatch* d = nullptr;
        Check(items->Add(&d), l);
        // Asks for the toolbar or status bar interface by its identifier but holds it as the
        // common VBarItem, so one set of setters serves both kinds.
        VBarItem* item = As<VBarItem>(d, itemIid, l);
        if (n < bar.items.size()) {
            Check(item->put_CntrlType(Number(l.words[1])), l);
            Check(item->put_CntrlID(Number(l.words[2])), l);
            Check(item->put_TypeSpecific1(Number(l.words[3])), l);
            Check(item->put_Priority(Number(l.words[4])), l);
            Check(item->put_Spacing(Number(l.words[5])), l);
            Check(item->put_TypeSpecific2(Number(l.words[6])), l);
            Check(item->put_CmdNum(Number(l.words[7])), l);
            // Takes the command's word again: a bar item line has no help field of its own.
            Check(item->put_HelpContextID(Number(l.words[7])), l);
        }
        item->Release();
    }
}

const BarDefinition& FindBar(const std::map<std::string, BarDefinition>& bars, const std::string& name, const Line& l) {
    auto it = bars.find(name);
    if (it == bars.end()) Fail(l, "no such bar");
    return it->second;
}

// Gives the Windows virtual-key code. Letters and digits equal their ASCII codes, and F1 is 0x6F +
// 1 = 0x70, so F12 is 0x7B. A lone F is caught by the first test as the letter. Names are
// case-sensitive: a lower-case a falls through to the table and is refused.
WORD KeyCode(const std::string& key, const Line& l) {
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) return static_cast<BYTE>(key[0]);
    if (key.size() >= 2 && key[0] == 'F') return static_cast<WORD>(0x6F + std::atoi(key.c_str() + 1));
    static const std::map<std::string, WORD> kNamed = {
        {"BACK", 0x08}, {"TAB", 0x09}, {"RETURN", 0x0D}, {"ESCAPE", 0x1B}, {"SPACE", 0x20}, {"PRIOR", 0x21},
        {"NEXT", 0x22}, {"END", 0x23}, {"HOME", 0x24}, {"LEFT", 0x25}, {"UP", 0x26}, {"RIGHT", 0x27},
        {"DOWN", 0x28}, {"INSERT", 0x2D}, {"DELETE", 0x2E}, {"ADD", 0x6B}, {"SUBTRACT", 0x6D},
    };
    auto it = kNamed.find(key);
    if (it == kNamed.end()) Fail(l, "unknown key");
    return it->second;
}

// The id goes into the file name exactly as written in the source, so id 12 gives builtin_12.uis.
// Streams with the same id would share one file.
void Save(CVUIObject* root, const std::string& folder, const std::string& id) {
    const std::string path = folder + "/builtin_" + id + ".uis";
    if (FAILED(root->SaveToFileA(path.c_str()))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source> <output folder>\n", argv[0]);
        return 2;
    }
    LinkUIObjectClasses();
    LinkBarObjectClasses();
    const std::vector<Line> lines = ReadSource(argv[1]);
    std::map<std::string, MenuDefinition> menus;
    std::map<std::string, BarDefinition> bars;
    // Stays null until the first stream line. Menus and bars may be defined before that, but the
    // verbs that add to a stream refuse a null root.
    CVUIObject* root = nullptr;
    std::string streamId;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const std::string& verb = l.words[0];
        if (verb == "stream") {
            if (l.words.size() < 4) Fail(l, "stream <id> \"<name>\" <flavor>");
            // A stream has no end line; the next one closes it. The save must come before the
            // release, which gives up this code's hold on the root.
            if (root) {
                Save(root, argv[2], streamId);
                root->OwnUnknown()->Release();
            }
            // Only the root is replaced. The menu and bar maps are kept, so later streams can use
            // earlier definitions.
            root = NewUIObject();
            streamId = l.words[1];
            Check(root->put_Name(Text(l.words[2]).b), l);
            Check(root->put_Flavor(static_cast<SHORT>(std::atoi(l.words[3].c_str()))), l);
        } else if (verb == "define") {
            if (l.words.size() < 3) Fail(l, "define <name> \"<caption>\" [window]");
            MenuDefinition& m = menus[l.words[1]];
            m.caption = l.words[2];
            m.window = l.words.size() > 3 && l.words[3] == "window";
            int depth = 0;
            // Advances the outer index, so these lines are not taken for verbs of their own. The
            // break leaves i on the closing end, and the outer loop then steps past it.
            for (++i; i < lines.size(); ++i) {
                const std::string& w = lines[i].words[0];
                // Tests before counting, so only an end outside every sub closes the menu. In sub,
                // item, end, end, the first end is stored and brings the depth back to 0, and the
                // second breaks.
                if (w == "end" && depth == 0) break;
                if (w == "sub") ++depth;
                if (w == "end") --depth;
                m.items.push_back(lines[i]);
            }
            // The closing end was consumed without being stored. This puts one back for AddItems
            // to stop on, numbered as the define line.
            m.items.push_back(Line{l.number, {"end"}});
        } else if (verb == "menuset") {
            if (!root || l.words.size() < 3) Fail(l, "menuset <id> \"<name>\" inside a stream");
            IDispatch* d = nullptr;
            Check(root->get_MenuSets(&d), l);
            VMenuSets* sets = As<VMenuSets>(d, IID_VMenuSets, l);
            // The source chooses the set's id, whereas the menus below are simply added in the
            // order of their use lines.
            Check(sets->AddAtID(std::atoi(l.words[1].c_str()), &d), l);
            sets->Release();
            VMenuSet* set = As<VMenuSet>(d, IID_VMenuSet, l);
            Check(set->put_Caption(Text(l.words[2]).b), l);
            Check(set->get_Menus(&d), l);
            VMenus* collection = As<VMenus>(d, IID_VMenus, l);
            for (++i; i < lines.size() && lines[i].words[0] != "end"; ++i) {
                const Line& u = lines[i];
                if (u.words[0] != "use" || u.words.size() < 2) Fail(u, "use <menu> expected");
                auto it = menus.find(u.words[1]);
                if (it == menus.end()) Fail(u, "no such menu");
                Check(collection->Add(&d), u);
                VMenu* menu = As<VMenu>(d, IID_VMenu, u);
                Check(menu->put_Caption(Text(it->second.caption).b), u);
                // Not the usual true and false pair: a window menu gets 1 and the others -1.
                Check(menu->put_MDIWindowMenu(it->second.window ? 1 : -1), u);
                // Replays the stored lines, so a menu used in several sets is built anew for each.
                // The returned index matters only to the recursive calls.
                AddItems(menu, it->second.items, 0, u);
                menu->Release();
            }
            collection->Release();
            set->Release();
        } else if (verb == "acceltable") {
            if (!root || l.words.size() < 3) Fail(l, "acceltable <id> \"<name>\" inside a stream");
            IDispatch* d = nullptr;
            Check(root->get_AccelTables(&d), l);
            VAccelTables* tables = As<VAccelTables>(d, IID_VAccelTables, l);
            Check(tables->AddAtID(std::atoi(l.words[1].c_str()), &d), l);
            tables->Release();
            VAccelTable* table = As<VAccelTable>(d, IID_VAccelTable, l);
            Check(table->put_TableName(Text(l.words[2]).b), l);
            Check(table->get_AccelItems(&d), l);
            VAccelItems* items = As<VAccelItems>(d, IID_VAccelItems, l);
            for (++i; i < lines.size() && lines[i].words[0] != "end"; ++i) {
                const Line& k = lines[i];
                if (k.words[0] != "key" || k.words.size() < 3) Fail(k, "key <command> <key> [ctrl] [shift] [alt]");
                Check(items->Add(&d), k);
                VAccelItem* item = As<VAccelItem>(d, IID_VAccelItem, k);
                Check(item->put_CmdNum(static_cast<SHORT>(std::atoi(k.words[1].c_str()))), k);
                Check(item->put_Key(static_cast<SHORT>(KeyCode(k.words[2], k))), k);
                // Modifiers start at the fourth word and may come in any order; those not named
                // are left as the new item has them.
                for (size_t m = 3; m < k.words.size(); ++m) {
                    const std::string& mod = k.words[m];
                    // -1 is VARIANT_TRUE, the automation value for true.
                    if (mod == "ctrl") Check(item->put_Control(-1), k);
                    else if (mod == "shift") Check(item->put_Shift(-1), k);
                    else if (mod == "alt") Check(item->put_Alt(-1), k);
                    else Fail(k, "ctrl, shift or alt expected");
                }
                item->Release();
            }
            items->Release();
            table->Release();
        } else if (verb == "bar") {
            if (l.words.size() < 3) Fail(l, "bar <name> \"<caption>\"");
            BarDefinition& b = bars[l.words[1]];
            b.caption = l.words[2];
            // Bars do not nest, so the first end closes the list and no depth count is needed.
            for (++i; i < lines.size() && lines[i].words[0] != "end"; ++i) b.items.push_back(lines[i]);
        } else if (verb == "toolbarset") {
            if (!root || l.words.size() < 3) Fail(l, "toolbarset <id> \"<name>\" inside a stream");
            IDispatch* d = nullptr;
            Check(root->get_ToolbarSets(&d), l);
            VToolbarSets* sets = As<VToolbarSets>(d, IID_VToolbarSets, l);
            Check(sets->AddAtID(std::atoi(l.words[1].c_str()), &d), l);
            sets->Release();
            VToolbarSet* set = As<VToolbarSet>(d, IID_VToolbarSet, l);
            Check(set->put_Caption(Text(l.words[2]).b), l);
            // The children of a toolbar set are toolbars, each with its own item list. A status
            // bar's children, further down, are the items themselves.
            Check(set->get_Children(&d), l);
            VToolbars* toolbars = As<VToolbars>(d, IID_VToolbars, l);
            for (++i; i < lines.size() && lines[i].words[0] != "end"; ++i) {
                const Line& u = lines[i];
                if (u.words[0] != "use" || u.words.size() < 2) Fail(u, "use <bar> expected");
                // Looked up before anything is added, so an unknown name is reported against its
                // use line.
                const BarDefinition& bar = FindBar(bars, u.words[1], u);
                Check(toolbars->Add(&d), u);
                VToolbar* toolbar = As<VToolbar>(d, IID_VToolbar, u);
                Check(toolbar->put_Caption(Text(bar.caption).b), u);
                Check(toolbar->get_ToolbarItems(&d), u);
                VToolbarItems* items = As<VToolbarItems>(d, IID_VToolbarItems, u);
                AddBarItems(items, IID_VToolbarItem, bar, u);
                items->Release();
                toolbar->Release();
            }
            toolbars->Release();
            set->Release();
        } else if (verb == "statusbar") {
            if (!root || l.words.size() < 4) Fail(l, "statusbar <id> \"<name>\" <bar> inside a stream");
            // The bar is named on the line itself, so this verb has no use lines and no end.
            const BarDefinition& bar = FindBar(bars, l.words[3], l);
            IDispatch* d = nullptr;
            Check(root->get_StatusBars(&d), l);
            VStatusBars* list = As<VStatusBars>(d, IID_VStatusBars, l);
            Check(list->AddAtID(std::atoi(l.words[1].c_str()), &d), l);
            list->Release();
            VStatusBar* status = As<VStatusBar>(d, IID_VStatusBar, l);
            Check(status->put_Caption(Text(l.words[2]).b), l);
            Check(status->get_Children(&d), l);
            VStatusBarItems* items = As<VStatusBarItems>(d, IID_VStatusBarItems, l);
            AddBarItems(items, IID_VStatusBarItem, bar, l);
            items->Release();
            status->Release();
        } else {
            // Also catches an end or item line left over outside any block.
            Fail(l, "stream, define, menuset, acceltable, bar, toolbarset or statusbar expected");
        }
    }
    // The last stream has no successor to trigger its save. A source without any stream leaves the
    // root null, writes no file and still succeeds.
    if (root) {
        Save(root, argv[2], streamId);
        root->OwnUnknown()->Release();
    }
    return 0;
}
