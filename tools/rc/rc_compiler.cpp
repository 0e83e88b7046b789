#include "tools/rc/rc_compiler.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace rc {

namespace {

constexpr uint16_t kTypeCursor = 1;
constexpr uint16_t kTypeBitmap = 2;
constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;
constexpr uint16_t kTypeRcData = 10;
constexpr uint16_t kTypeGroupCursor = 12;
constexpr uint16_t kTypeGroupIcon = 14;
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxMacroDepth = 32;

// The characters of 0x80-0x9F in code page 1252; 0 where the page has none.
constexpr uint16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool CodePointTo1252(uint32_t cp, char& out) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out = static_cast<char>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] && k1252High[i] == cp) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    return false;
}

// The window, dialog and control style names that dialog markup uses, as
// the window manager numbers them.
struct StyleName {
    const char* name;
    uint32_t value;
};
constexpr StyleName kStyleNames[] = {
    {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000},     {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},   {"WS_VISIBLE", 0x10000000},   {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},    {"WS_BORDER", 0x00800000},    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},    {"WS_HSCROLL", 0x00100000},   {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000},     {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_TOOLWINDOW", 0x00000080},
    {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_3DLOOK", 0x04},
    {"DS_CENTER", 0x800}, {"DS_CONTROL", 0x400},
    {"SS_LEFT", 0x00}, {"SS_CENTER", 0x01}, {"SS_RIGHT", 0x02}, {"SS_ICON", 0x03}, {"SS_BLACKRECT", 0x04},
    {"SS_GRAYRECT", 0x05}, {"SS_WHITERECT", 0x06}, {"SS_BLACKFRAME", 0x07}, {"SS_GRAYFRAME", 0x08},
    {"SS_WHITEFRAME", 0x09}, {"SS_SIMPLE", 0x0B}, {"SS_LEFTNOWORDWRAP", 0x0C}, {"SS_BITMAP", 0x0E},
    {"SS_ETCHEDHORZ", 0x10}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_SUNKEN", 0x1000},
    {"BS_PUSHBUTTON", 0x00}, {"BS_DEFPUSHBUTTON", 0x01}, {"BS_CHECKBOX", 0x02}, {"BS_AUTOCHECKBOX", 0x03},
    {"BS_RADIOBUTTON", 0x04}, {"BS_3STATE", 0x05}, {"BS_AUTO3STATE", 0x06}, {"BS_GROUPBOX", 0x07},
    {"BS_OWNERDRAW", 0x0B}, {"BS_AUTORADIOBUTTON", 0x09}, {"BS_LEFTTEXT", 0x20},
    {"ES_LEFT", 0x00}, {"ES_CENTER", 0x01}, {"ES_RIGHT", 0x02}, {"ES_MULTILINE", 0x04},
    {"ES_UPPERCASE", 0x08}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"LBS_NOTIFY", 0x01}, {"LBS_SORT", 0x02}, {"LBS_NOREDRAW", 0x04}, {"LBS_MULTIPLESEL", 0x08},
    {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_STANDARD", 0x00A00003},
    {"CBS_SIMPLE", 0x01}, {"CBS_DROPDOWN", 0x02}, {"CBS_DROPDOWNLIST", 0x03}, {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800},
    {"SBS_HORZ", 0x00}, {"SBS_VERT", 0x01},
};

bool FindStyleName(const std::string& name, uint32_t& value) {
    for (const StyleName& n : kStyleNames)
        if (name == n.name) {
            value = n.value;
            return true;
        }
    return false;
}

// Code page 1252 bytes as UTF-16 code units, NUL-terminated, little-endian.
void PutWide(std::vector<uint8_t>& out, const std::string& bytes) {
    for (unsigned char c : bytes) {
        uint16_t u = c >= 0x80 && c < 0xA0 ? k1252High[c - 0x80] : c;
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

bool ReadFile(const std::string& path, std::string& out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i], b = suffix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void PutWord(std::vector<uint8_t>& v, uint32_t w) {
    v.push_back(static_cast<uint8_t>(w));
    v.push_back(static_cast<uint8_t>(w >> 8));
}
void PutDword(std::vector<uint8_t>& v, uint32_t d) {
    PutWord(v, d & 0xFFFF);
    PutWord(v, d >> 16);
}
uint32_t GetWord(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8);
}
uint32_t GetDword(const std::string& s, size_t at) { return GetWord(s, at) | (GetWord(s, at + 2) << 16); }

enum class Tok { End, Ident, Number, String, Bytes, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier or punctuation; for strings the raw text
    std::string bytes;  // strings and byte lists: the bytes
    int64_t value = 0;
    bool isLong = false;
    std::string file;
    int line = 0;
};

struct Source {
    std::string text;
    size_t pos = 0;
    std::string file;
    int line = 1;
    bool directivesOnly = false;
    bool atLineStart = true;
    size_t condDepth = 0;  // conditional depth when the file was entered
};

struct Cond {
    bool active;
    bool parentActive;
    bool elseSeen;
};

class Lexer {
public:
    Lexer(const Options& options, Result& result) : options_(options), result_(result) {}

    bool PushText(std::string text, const std::string& file) {
        if (sources_.size() >= kMaxIncludeDepth) return Fail("#include nested too deeply");
        auto s = std::make_unique<Source>();
        s->text = std::move(text);
        s->file = file;
        s->directivesOnly = EndsWithNoCase(file, ".h") || EndsWithNoCase(file, ".hpp") || EndsWithNoCase(file, ".c");
        s->condDepth = conds_.size();
        sources_.push_back(std::move(s));
        return true;
    }

    // The next token after directives and macro expansion; false on error.
    bool Next(Token& t) {
        for (;;) {
            if (!pending_.empty()) {
                t = pending_.front().first;
                int depth = pending_.front().second;
                pending_.pop_front();
                if (t.kind == Tok::Ident && macros_.count(t.text)) {
                    if (!Expand(t, depth + 1)) return false;
                    continue;
                }
                return true;
            }
            if (!RawNext(t)) return false;
            if (t.kind == Tok::Ident && macros_.count(t.text)) {
                if (!Expand(t, 1)) return false;
                continue;
            }
            return true;
        }
    }

    std::string Where() const {
        if (sources_.empty()) return lastWhere_;
        return sources_.back()->file + ":" + std::to_string(sources_.back()->line);
    }

    bool Fail(const std::string& msg) {
        if (result_.error.empty()) result_.error = Where() + ": " + msg;
        return false;
    }

    // A file named in the script: beside the current file, then the -I folders.
    bool FindFile(const std::string& name, std::string& out) const {
        if (!name.empty() && name[0] == '/') {
            out = name;
            return FileExists(out);
        }
        std::string base = sources_.empty() ? lastDir_ : DirOf(sources_.back()->file);
        out = base + "/" + name;
        if (FileExists(out)) return true;
        for (const std::string& d : options_.includeDirs) {
            out = d + "/" + name;
            if (FileExists(out)) return true;
        }
        return false;
    }

private:
    bool Expand(const Token& use, int depth) {
        if (depth > kMaxMacroDepth) return Fail("macro " + use.text + " expands without end");
        const std::vector<Token>& body = macros_[use.text];
        for (auto it = body.rbegin(); it != body.rend(); ++it) {
            Token copy = *it;
            copy.file = use.file;
            copy.line = use.line;
            pending_.emplace_front(copy, depth);
        }
        return true;
    }

    bool Active() const { return conds_.empty() || conds_.back().active; }

    // Skips blanks and comments; with stopAtNewline, stops at a newline.
    bool SkipBlank(Source& s, bool stopAtNewline) {
        while (s.pos < s.text.size()) {
            char c = s.text[s.pos];
            if (c == '\n') {
                if (stopAtNewline) return true;
                ++s.line;
                ++s.pos;
                s.atLineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++s.pos;
            } else if (c == '\\' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '\n' && stopAtNewline) {
                s.pos += 2;  // a directive continued on the next line
                ++s.line;
            } else if (c == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '/') {
                while (s.pos < s.text.size() && s.text[s.pos] != '\n') ++s.pos;
            } else if (c == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '*') {
                size_t end = s.text.find("*/", s.pos + 2);
                if (end == std::string::npos) return Fail("unterminated comment");
                for (size_t i = s.pos; i < end; ++i)
                    if (s.text[i] == '\n') ++s.line;
                s.pos = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    void SkipLine(Source& s) {
        while (s.pos < s.text.size() && s.text[s.pos] != '\n') ++s.pos;
    }

    static bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // One token from s; End at the end of the text (or of the line).
    bool LexOne(Source& s, Token& t, bool stopAtNewline) {
        t = Token{};
        if (!SkipBlank(s, stopAtNewline)) return false;
        t.file = s.file;
        t.line = s.line;
        if (s.pos >= s.text.size() || (stopAtNewline && s.text[s.pos] == '\n')) {
            t.kind = Tok::End;
            return true;
        }
        const std::string& x = s.text;
        char c = x[s.pos];
        if (IsIdentStart(c)) {
            size_t b = s.pos;
            while (s.pos < x.size() && IsIdentChar(x[s.pos])) ++s.pos;
            t.kind = Tok::Ident;
            t.text = x.substr(b, s.pos - b);
            if (t.text == "L" && s.pos < x.size() && x[s.pos] == '"') return Fail("wide strings are not supported");
            return true;
        }
        if (c >= '0' && c <= '9') return LexNumber(s, t);
        if (c == '"') return LexString(s, t);
        if (c == '\'') return LexBytes(s, t);
        if (std::string("{},()|&+-*/~").find(c) != std::string::npos) {
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            ++s.pos;
            return true;
        }
        if (c == '#') return Fail("misplaced '#'");
        return Fail(std::string("unexpected character '") + c + "'");
    }

    bool LexNumber(Source& s, Token& t) {
        const std::string& x = s.text;
        uint64_t v = 0;
        bool hex = x[s.pos] == '0' && s.pos + 1 < x.size() && (x[s.pos + 1] == 'x' || x[s.pos + 1] == 'X');
        if (hex) {
            s.pos += 2;
            if (s.pos >= x.size() || HexValue(x[s.pos]) < 0) return Fail("bad hexadecimal number");
            while (s.pos < x.size() && HexValue(x[s.pos]) >= 0) {
                v = v * 16 + static_cast<uint64_t>(HexValue(x[s.pos++]));
                if (v > 0xFFFFFFFFull) return Fail("number too large");
            }
        } else {
            while (s.pos < x.size() && x[s.pos] >= '0' && x[s.pos] <= '9') {
                v = v * 10 + static_cast<uint64_t>(x[s.pos++] - '0');
                if (v > 0xFFFFFFFFull) return Fail("number too large");
            }
        }
        while (s.pos < x.size() && (x[s.pos] == 'l' || x[s.pos] == 'L' || x[s.pos] == 'u' || x[s.pos] == 'U')) {
            if (x[s.pos] == 'l' || x[s.pos] == 'L') t.isLong = true;
            ++s.pos;
        }
        if (s.pos < x.size() && IsIdentChar(x[s.pos])) return Fail("bad number");
        t.kind = Tok::Number;
        t.value = static_cast<int64_t>(v);
        return true;
    }

    bool LexString(Source& s, Token& t) {
        const std::string& x = s.text;
        ++s.pos;
        std::string segment;  // UTF-8 text waiting for conversion
        auto flush = [&]() {
            std::string converted;
            if (!Utf8To1252(segment, converted)) return Fail("a character in this string is not in code page 1252");
            t.bytes += converted;
            segment.clear();
            return true;
        };
        for (;;) {
            if (s.pos >= x.size() || x[s.pos] == '\n') return Fail("unterminated string");
            char c = x[s.pos++];
            if (c == '"') {
                if (s.pos < x.size() && x[s.pos] == '"') {
                    segment += '"';
                    t.text += '"';
                    ++s.pos;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                segment += c;
                t.text += c;
                continue;
            }
            if (s.pos >= x.size()) return Fail("unterminated string");
            char e = x[s.pos++];
            t.text += '\\';
            t.text += e;
            int byte = -1;
            switch (e) {
                case 'n': byte = '\n'; break;
                case 't': byte = '\t'; break;
                case 'r': byte = '\r'; break;
                case 'a': byte = '\a'; break;
                case 'b': byte = '\b'; break;
                case 'f': byte = '\f'; break;
                case 'v': byte = '\v'; break;
                case '\\': byte = '\\'; break;
                case '"': byte = '"'; break;
                case '\'': byte = '\''; break;
                case '?': byte = '?'; break;
                case 'x': {
                    int v = 0, n = 0;
                    while (n < 2 && s.pos < x.size() && HexValue(x[s.pos]) >= 0) {
                        v = v * 16 + HexValue(x[s.pos++]);
                        ++n;
                    }
                    if (n == 0) return Fail("\\x needs hexadecimal digits");
                    byte = v;
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0', n = 1;
                        while (n < 3 && s.pos < x.size() && x[s.pos] >= '0' && x[s.pos] <= '7') {
                            v = v * 8 + (x[s.pos++] - '0');
                            ++n;
                        }
                        if (v > 255) return Fail("octal escape above 255");
                        byte = v;
                    } else {
                        return Fail(std::string("unknown escape \\") + e);
                    }
            }
            if (!flush()) return false;
            t.bytes += static_cast<char>(byte);
        }
        if (!flush()) return false;
        t.kind = Tok::String;
        return true;
    }

    bool LexBytes(Source& s, Token& t) {
        const std::string& x = s.text;
        ++s.pos;
        for (;;) {
            if (s.pos >= x.size() || x[s.pos] == '\n') return Fail("unterminated byte list");
            char c = x[s.pos];
            if (c == '\'') {
                ++s.pos;
                break;
            }
            if (c == ' ' || c == '\t') {
                ++s.pos;
                continue;
            }
            if (s.pos + 1 >= x.size() || HexValue(c) < 0 || HexValue(x[s.pos + 1]) < 0)
                return Fail("a byte list holds pairs of hexadecimal digits");
            t.bytes += static_cast<char>(HexValue(c) * 16 + HexValue(x[s.pos + 1]));
            s.pos += 2;
        }
        t.kind = Tok::Bytes;
        return true;
    }

    // The rest of a directive's line as tokens.
    bool LineTokens(Source& s, std::vector<Token>& out) {
        for (;;) {
            Token t;
            if (!LexOne(s, t, true)) return false;
            if (t.kind == Tok::End) return true;
            out.push_back(t);
        }
    }

    bool Directive(Source& s) {
        ++s.pos;  // '#'
        while (s.pos < s.text.size() && (s.text[s.pos] == ' ' || s.text[s.pos] == '\t')) ++s.pos;
        size_t b = s.pos;
        while (s.pos < s.text.size() && IsIdentChar(s.text[s.pos])) ++s.pos;
        std::string name = s.text.substr(b, s.pos - b);
        bool active = Active();
        if (name == "ifdef" || name == "ifndef") {
            std::vector<Token> args;
            if (!LineTokens(s, args)) return false;
            if (args.size() != 1 || args[0].kind != Tok::Ident) return Fail("#" + name + " needs one name");
            bool defined = macros_.count(args[0].text) != 0;
            conds_.push_back({active && (name == "ifdef" ? defined : !defined), active, false});
            return true;
        }
        if (name == "else") {
            if (conds_.size() <= s.condDepth) return Fail("#else without #if");
            Cond& c = conds_.back();
            if (c.elseSeen) return Fail("second #else");
            c.elseSeen = true;
            c.active = c.parentActive && !c.active;
            SkipLine(s);
            return true;
        }
        if (name == "endif") {
            if (conds_.size() <= s.condDepth) return Fail("#endif without #if");
            conds_.pop_back();
            SkipLine(s);
            return true;
        }
        if (!active) {
            SkipLine(s);
            return true;
        }
        if (name == "define") {
            std::vector<Token> args;
            size_t at = s.pos;
            if (!LineTokens(s, args)) return false;
            if (args.empty() || args[0].kind != Tok::Ident) return Fail("#define needs a name");
            // NAME( with no blank between is a function-like macro.
            size_t after = s.text.find(args[0].text, at) + args[0].text.size();
            if (after < s.text.size() && s.text[after] == '(') return Fail("function-like macros are not supported");
            macros_[args[0].text] = std::vector<Token>(args.begin() + 1, args.end());
            return true;
        }
        if (name == "undef") {
            std::vector<Token> args;
            if (!LineTokens(s, args)) return false;
            if (args.size() != 1 || args[0].kind != Tok::Ident) return Fail("#undef needs one name");
            macros_.erase(args[0].text);
            return true;
        }
        if (name == "pragma") {
            SkipLine(s);
            return true;
        }
        if (name == "include") {
            std::vector<Token> args;
            if (!LineTokens(s, args)) return false;
            if (args.size() != 1 || args[0].kind != Tok::String) return Fail("#include needs a file name in quotes");
            std::string path;
            if (!FindFile(args[0].text, path)) return Fail("cannot find include file " + args[0].text);
            std::string text;
            if (!ReadFile(path, text)) return Fail("cannot read " + path);
            result_.depends.push_back(path);
            return PushText(std::move(text), path);
        }
        return Fail("unsupported directive #" + name);
    }

    bool RawNext(Token& t) {
        for (;;) {
            if (sources_.empty()) {
                t = Token{};
                return true;
            }
            Source& s = *sources_.back();
            if (!SkipBlank(s, false)) return false;
            if (s.pos >= s.text.size()) {
                if (conds_.size() != s.condDepth) return Fail("#if without #endif");
                lastWhere_ = s.file + ":" + std::to_string(s.line);
                lastDir_ = DirOf(s.file);
                sources_.pop_back();
                continue;
            }
            if (s.atLineStart && s.text[s.pos] == '#') {
                if (!Directive(s)) return false;
                continue;
            }
            if (!Active() || s.directivesOnly) {
                SkipLine(s);
                continue;
            }
            s.atLineStart = false;
            return LexOne(s, t, false);
        }
    }

    const Options& options_;
    Result& result_;
    std::vector<std::unique_ptr<Source>> sources_;
    std::vector<Cond> conds_;
    std::map<std::string, std::vector<Token>> macros_;
    std::deque<std::pair<Token, int>> pending_;
    std::string lastWhere_;
    std::string lastDir_ = ".";
};

bool IsMemoryFlag(const std::string& s) {
    static const char* kFlags[] = {"DISCARDABLE", "MOVEABLE", "FIXED",  "PURE",     "IMPURE",
                                   "PRELOAD",     "LOADONCALL", "SHARED", "NONSHARED"};
    for (const char* f : kFlags)
        if (s == f) return true;
    return false;
}

class Parser {
public:
    Parser(Lexer& lex, Result& result) : lex_(lex), result_(result) {}

    bool Run() {
        for (;;) {
            Token t;
            if (!Peek(t)) return false;
            if (t.kind == Tok::End) break;
            if (t.kind == Tok::Ident && t.text == "STRINGTABLE") {
                Take();
                if (!StringTable()) return false;
            } else if (!Statement()) {
                return false;
            }
        }
        return Finish();
    }

private:
    bool Peek(Token& t) {
        if (!hasLook_) {
            if (!lex_.Next(look_)) return false;
            hasLook_ = true;
        }
        t = look_;
        return true;
    }
    Token Take() {
        hasLook_ = false;
        return look_;
    }
    bool Fail(const Token& at, const std::string& msg) {
        if (result_.error.empty())
            result_.error = (at.file.empty() ? lex_.Where() : at.file + ":" + std::to_string(at.line)) + ": " + msg;
        return false;
    }
    bool IsPunct(const Token& t, char c) { return t.kind == Tok::Punct && t.text.size() == 1 && t.text[0] == c; }

    bool Open() {
        Token t;
        if (!Peek(t)) return false;
        if (IsPunct(t, '{') || (t.kind == Tok::Ident && t.text == "BEGIN")) {
            Take();
            return true;
        }
        return Fail(t, "expected '{' or BEGIN");
    }
    bool IsClose(const Token& t) { return IsPunct(t, '}') || (t.kind == Tok::Ident && t.text == "END"); }

    // The next token of a block's body, peeked into t: Item, or Closed (the
    // close taken), or Failed (reported; `unclosed` at the end of the input).
    enum class Body { Item, Closed, Failed };
    Body NextInBody(Token& t, const char* unclosed) {
        if (!Peek(t)) return Body::Failed;
        if (IsClose(t)) {
            Take();
            return Body::Closed;
        }
        if (t.kind == Tok::End) {
            Fail(t, unclosed);
            return Body::Failed;
        }
        return Body::Item;
    }

    void SkipFlags() {
        Token t;
        while (Peek(t) && t.kind == Tok::Ident && IsMemoryFlag(t.text)) Take();
    }

    // Integer expressions.
    bool Primary(int64_t& v, bool& isLong) {
        Token t;
        if (!Peek(t)) return false;
        if (t.kind == Tok::Number) {
            Take();
            v = t.value;
            isLong = isLong || t.isLong;
            return true;
        }
        if (IsPunct(t, '(')) {
            Take();
            if (!Expr(v, isLong)) return false;
            if (!Peek(t)) return false;
            if (!IsPunct(t, ')')) return Fail(t, "expected ')'");
            Take();
            return true;
        }
        uint32_t style = 0;
        if (t.kind == Tok::Ident && FindStyleName(t.text, style)) {
            Take();
            v = style;
            isLong = true;
            return true;
        }
        if (t.kind == Tok::End) return Fail(t, "unexpected end of script");
        return Fail(t, "expected a number, found '" + (t.kind == Tok::Ident ? t.text : t.text) + "'");
    }
    bool Unary(int64_t& v, bool& isLong) {
        Token t;
        if (!Peek(t)) return false;
        if (IsPunct(t, '-') || IsPunct(t, '~') || IsPunct(t, '+')) {
            Take();
            if (!Unary(v, isLong)) return false;
            if (t.text[0] == '-') v = -v;
            else if (t.text[0] == '~') v = ~v;
            return true;
        }
        return Primary(v, isLong);
    }
    template <typename Next, typename Apply>
    bool Binary(int64_t& v, bool& isLong, const char* ops, Next next, Apply apply) {
        if (!(this->*next)(v, isLong)) return false;
        for (;;) {
            Token t;
            if (!Peek(t)) return false;
            if (t.kind != Tok::Punct || std::string(ops).find(t.text[0]) == std::string::npos) return true;
            Take();
            int64_t r = 0;
            if (!(this->*next)(r, isLong)) return false;
            if (!apply(t, v, r)) return false;  // kept in 64 bits; the range is checked where used
        }
    }
    bool Mul(int64_t& v, bool& isLong) {
        return Binary(v, isLong, "*/", &Parser::Unary, [&](const Token& t, int64_t& a, int64_t b) {
            if (t.text[0] == '*') {
                a *= b;
                return true;
            }
            if (b == 0) return Fail(t, "division by zero");
            a /= b;
            return true;
        });
    }
    bool Sum(int64_t& v, bool& isLong) {
        return Binary(v, isLong, "+-", &Parser::Mul, [](const Token& t, int64_t& a, int64_t b) {
            a = t.text[0] == '+' ? a + b : a - b;
            return true;
        });
    }
    bool And(int64_t& v, bool& isLong) {
        return Binary(v, isLong, "&", &Parser::Sum, [](const Token&, int64_t& a, int64_t b) {
            a &= b;
            return true;
        });
    }
    bool Expr(int64_t& v, bool& isLong) {
        return Binary(v, isLong, "|", &Parser::And, [](const Token&, int64_t& a, int64_t b) {
            a |= b;
            return true;
        });
    }
    bool Id(uint16_t& id, const char* what) {
        Token at;
        if (!Peek(at)) return false;
        int64_t v = 0;
        bool isLong = false;
        if (!Expr(v, isLong)) return false;
        if (v < 0 || v > 0xFFFF) return Fail(at, std::string(what) + " must be 0 to 65535");
        id = static_cast<uint16_t>(v);
        return true;
    }

    bool StringTable() {
        SkipFlags();
        if (!Open()) return false;
        for (;;) {
            Token t;
            Body b = NextInBody(t, "STRINGTABLE not closed");
            if (b != Body::Item) return b == Body::Closed;
            uint16_t id = 0;
            if (!Id(id, "a string id")) return false;
            if (!Peek(t)) return false;
            if (IsPunct(t, ',')) {
                Take();
                if (!Peek(t)) return false;
            }
            if (t.kind != Tok::String) return Fail(t, "expected the string's text");
            std::string text;
            while (Peek(t) && t.kind == Tok::String) text += Take().bytes;
            if (!result_.error.empty()) return false;
            if (text.size() > 0xFFFF) return Fail(t, "string too long");
            if (strings_.count(id)) return Fail(t, "string " + std::to_string(id) + " defined twice");
            strings_[id] = text;
        }
    }

    bool Items(std::vector<uint8_t>& data) {
        for (;;) {
            Token t;
            Body b = NextInBody(t, "data not closed");
            if (b != Body::Item) return b == Body::Closed;
            if (IsPunct(t, ',')) {
                Take();
                continue;
            }
            if (t.kind == Tok::String || t.kind == Tok::Bytes) {
                Take();
                data.insert(data.end(), t.bytes.begin(), t.bytes.end());
                continue;
            }
            int64_t v = 0;
            bool isLong = false;
            if (!Expr(v, isLong)) return false;
            if (isLong) {
                if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) return Fail(t, "value does not fit in a DWORD");
                PutDword(data, static_cast<uint32_t>(v));
            } else {
                if (v < INT16_MIN || v > static_cast<int64_t>(UINT16_MAX))
                    return Fail(t, "value does not fit in a WORD (write L for a DWORD)");
                PutWord(data, static_cast<uint32_t>(v) & 0xFFFF);
            }
        }
    }

    bool FileName(std::string& path, Token& at) {
        if (!Peek(at)) return false;
        if (at.kind != Tok::String) return Fail(at, "expected a file name in quotes");
        Take();
        std::string name;
        for (size_t i = 0; i < at.text.size(); ++i) {
            if (at.text[i] == '\\') {
                if (i + 1 < at.text.size() && at.text[i + 1] == '\\') ++i;
                name += '/';
            } else {
                name += at.text[i];
            }
        }
        if (!lex_.FindFile(name, path)) return Fail(at, "cannot find file " + name);
        result_.depends.push_back(path);
        return true;
    }

    bool ReadData(std::string& bytes) {
        std::string path;
        Token at;
        if (!FileName(path, at)) return false;
        if (!ReadFile(path, bytes)) return Fail(at, "cannot read " + path);
        return true;
    }

    bool AddResource(Resource r, const Token& at) {
        for (const Resource& o : result_.resources)
            if (o.typeIsId == r.typeIsId && o.typeId == r.typeId && o.typeName == r.typeName &&
                o.nameIsId == r.nameIsId && o.nameId == r.nameId && o.name == r.name)
                return Fail(at, "resource " + (r.nameIsId ? std::to_string(r.nameId) : r.name) + " defined twice");
        result_.resources.push_back(std::move(r));
        return true;
    }

    bool Statement() {
        Token at;
        if (!Peek(at)) return false;
        Resource r;
        if (at.kind == Tok::Ident) {
            Take();
            r.nameIsId = false;
            r.name = Upper(at.text);
        } else if (!Id(r.nameId, "a resource id")) {
            return false;
        }
        Token type;
        if (!Peek(type)) return false;
        enum { Data, Bitmap, Icon, Cursor } kind = Data;
        if (type.kind == Tok::Ident) {
            Take();
            if (type.text == "RCDATA") r.typeId = kTypeRcData;
            else if (type.text == "BITMAP") kind = Bitmap;
            else if (type.text == "ICON") kind = Icon;
            else if (type.text == "CURSOR") kind = Cursor;
            else if (type.text == "DIALOG") return Dialog(std::move(r), at);
            else return Fail(type, "unknown resource type " + type.text);
        } else {
            if (!Id(r.typeId, "a resource type")) return false;
            if (r.typeId == 0) return Fail(type, "resource type 0 is not allowed");
        }
        SkipFlags();
        if (kind == Data) {
            Token t;
            if (!Peek(t)) return false;
            if (t.kind == Tok::String) {
                std::string bytes;
                if (!ReadData(bytes)) return false;
                r.data.assign(bytes.begin(), bytes.end());
            } else {
                if (!Open() || !Items(r.data)) return false;
            }
            return AddResource(std::move(r), at);
        }
        std::string bytes;
        Token fileAt;
        if (!Peek(fileAt)) return false;
        if (kind == Bitmap && fileAt.kind != Tok::String) {
            // Written in place: the bitmap's header, colour table and bits.
            if (!Open() || !Items(r.data)) return false;
            if (r.data.size() < 40 || GetDword(std::string(r.data.begin(), r.data.begin() + 4), 0) != 40u)
                return Fail(fileAt, "a bitmap written in place begins with its 40-byte header");
            r.typeId = kTypeBitmap;
            return AddResource(std::move(r), at);
        }
        if (!ReadData(bytes)) return false;
        if (kind == Bitmap) {
            if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return Fail(fileAt, "not a bitmap file");
            r.typeId = kTypeBitmap;
            r.data.assign(bytes.begin() + 14, bytes.end());
            return AddResource(std::move(r), at);
        }
        return IconGroup(r, bytes, kind == Cursor, at, fileAt);
    }

    // A comma, when one follows.
    bool SkipComma() {
        Token t;
        if (!Peek(t)) return false;
        if (IsPunct(t, ',')) Take();
        return true;
    }
    bool Value(int64_t& v, int64_t lo, int64_t hi, const char* what) {
        Token at;
        if (!Peek(at)) return false;
        bool isLong = false;
        if (!Expr(v, isLong)) return false;
        if (v < lo || v > hi) return Fail(at, std::string(what) + " out of range");
        return SkipComma();
    }
    bool Coordinates(int64_t (&box)[4]) {
        for (int64_t& c : box)
            if (!Value(c, INT16_MIN, INT16_MAX, "a dialog coordinate")) return false;
        return true;
    }
    bool Dword(uint32_t& out, const char* what) {
        int64_t v = 0;
        if (!Value(v, INT32_MIN, UINT32_MAX, what)) return false;
        out = static_cast<uint32_t>(v);
        return true;
    }
    // A style: terms joined by |, each added to the style, or with NOT
    // before it taken away. A dialog's STYLE replaces the default (replace),
    // a control's style adds to its own.
    bool Style(uint32_t& style, bool replace) {
        uint32_t acc = replace ? 0 : style;
        Token t;
        for (;;) {
            if (!Peek(t)) return false;
            bool negate = t.kind == Tok::Ident && t.text == "NOT";
            if (negate) Take();
            int64_t v = 0;
            bool isLong = false;
            if (!(negate ? Unary(v, isLong) : And(v, isLong))) return false;
            if (negate) acc &= ~static_cast<uint32_t>(v);
            else acc |= static_cast<uint32_t>(v);
            if (!Peek(t)) return false;
            if (!IsPunct(t, '|')) break;
            Take();
        }
        style = acc;
        return SkipComma();
    }
    // A class or menu name: a number (stored as 0xFFFF and the number) or a
    // text.
    bool NameOrOrdinal(std::vector<uint8_t>& out) {
        Token t;
        if (!Peek(t)) return false;
        if (t.kind == Tok::String) {
            std::string text;
            while (Peek(t) && t.kind == Tok::String) text += Take().bytes;
            PutWide(out, text);
            return SkipComma();
        }
        uint16_t id = 0;
        if (!Id(id, "a class or menu number")) return false;
        PutWord(out, 0xFFFF);
        PutWord(out, id);
        return SkipComma();
    }
    bool Text(std::string& text) {
        Token t;
        if (!Peek(t)) return false;
        if (t.kind != Tok::String) return Fail(t, "expected a text in quotes");
        while (Peek(t) && t.kind == Tok::String) text += Take().bytes;
        return SkipComma();
    }

    struct ControlKind {
        const char* keyword;
        uint16_t atom;       // predefined class: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box
        uint32_t style;      // given besides WS_CHILD | WS_VISIBLE
        bool hasText;
    };
    static const ControlKind* FindControlKind(const std::string& keyword) {
        static const ControlKind kKinds[] = {
            {"LTEXT", 0x82, 0x00 | 0x00020000, true},         {"CTEXT", 0x82, 0x01 | 0x00020000, true},
            {"RTEXT", 0x82, 0x02 | 0x00020000, true},         {"ICON", 0x82, 0x03, true},
            {"PUSHBUTTON", 0x80, 0x00 | 0x00010000, true},    {"DEFPUSHBUTTON", 0x80, 0x01 | 0x00010000, true},
            {"CHECKBOX", 0x80, 0x02 | 0x00010000, true},      {"AUTOCHECKBOX", 0x80, 0x03 | 0x00010000, true},
            {"RADIOBUTTON", 0x80, 0x04, true},                {"AUTORADIOBUTTON", 0x80, 0x09, true},
            {"GROUPBOX", 0x80, 0x07, true},                   {"EDITTEXT", 0x81, 0x00800000 | 0x00010000, false},
            {"LISTBOX", 0x83, 0x00800000 | 0x01, false},      {"COMBOBOX", 0x85, 0x01 | 0x00010000, false},
        };
        for (const ControlKind& k : kKinds)
            if (keyword == k.keyword) return &k;
        return nullptr;
    }
    static bool PredefinedClass(const std::string& name, uint16_t& atom) {
        static const std::pair<const char*, uint16_t> kClasses[] = {
            {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
        std::string upper = Upper(name);
        for (auto& [n, a] : kClasses)
            if (upper == n) {
                atom = a;
                return true;
            }
        return false;
    }

    // One control of a dialog's body, appended to items (aligned to a DWORD).
    bool DialogControl(const Token& keyword, std::vector<uint8_t>& items) {
        constexpr uint32_t kChildVisible = 0x40000000 | 0x10000000;
        std::string text;
        bool textIsIcon = false;
        uint16_t iconId = 0;
        int64_t id = 0;
        uint32_t style = kChildVisible, exStyle = 0;
        int64_t box[4] = {};
        std::vector<uint8_t> cls;
        Token t;
        if (keyword.text == "CONTROL") {
            if (!Text(text) || !Value(id, INT16_MIN, UINT16_MAX, "a control id")) return false;
            if (!Peek(t)) return false;
            uint16_t atom = 0;
            if (t.kind == Tok::String && PredefinedClass(t.bytes, atom)) {
                Take();
                PutWord(cls, 0xFFFF);
                PutWord(cls, atom);
                if (!SkipComma()) return false;
            } else if (!NameOrOrdinal(cls)) {
                return false;
            }
            if (!Style(style, false) || !Coordinates(box)) return false;
        } else {
            const ControlKind* kind = FindControlKind(keyword.text);
            if (!kind) return Fail(keyword, "unknown dialog control " + keyword.text);
            if (kind->hasText) {
                if (!Peek(t)) return false;
                if (keyword.text == "ICON" && t.kind != Tok::String) {
                    if (!Id(iconId, "an icon id") || !SkipComma()) return false;
                    textIsIcon = true;
                } else if (!Text(text)) {
                    return false;
                }
            }
            if (!Value(id, INT16_MIN, UINT16_MAX, "a control id")) return false;
            style = kChildVisible | kind->style;
            PutWord(cls, 0xFFFF);
            PutWord(cls, kind->atom);
            int coordinates = keyword.text == "ICON" ? 2 : 4;
            for (int i = 0; i < coordinates; ++i)
                if (!Value(box[i], INT16_MIN, INT16_MAX, "a dialog coordinate")) return false;
            if (!Peek(t)) return false;
            if (coordinates == 2 && t.kind != Tok::Ident && !IsClose(t) && t.kind != Tok::End) {
                if (!Value(box[2], INT16_MIN, INT16_MAX, "a dialog coordinate") ||
                    !Value(box[3], INT16_MIN, INT16_MAX, "a dialog coordinate"))
                    return false;
            }
            if (!Peek(t)) return false;
            if (StartsControlStyle(t) && !Style(style, false)) return false;
        }
        if (!Peek(t)) return false;
        if (StartsControlStyle(t) && !Dword(exStyle, "an extended style")) return false;
        while (items.size() % 4) items.push_back(0);
        PutDword(items, style);
        PutDword(items, exStyle);
        for (int64_t c : box) PutWord(items, static_cast<uint32_t>(c) & 0xFFFF);
        PutWord(items, static_cast<uint32_t>(id) & 0xFFFF);
        items.insert(items.end(), cls.begin(), cls.end());
        if (textIsIcon) {
            PutWord(items, 0xFFFF);
            PutWord(items, iconId);
        } else {
            PutWide(items, text);
        }
        PutWord(items, 0);  // no creation data
        return true;
    }
    // Whether the token begins a style expression (and is not the next control).
    bool StartsControlStyle(const Token& t) {
        if (IsClose(t) || t.kind == Tok::End || t.kind == Tok::String) return false;
        if (t.kind == Tok::Ident) {
            uint32_t v;
            return t.text == "NOT" || FindStyleName(t.text, v);
        }
        return t.kind == Tok::Number || IsPunct(t, '(') || IsPunct(t, '~') || IsPunct(t, '-');
    }

    // name DIALOG [flags] x, y, cx, cy, then STYLE, EXSTYLE, CAPTION, FONT,
    // CLASS and MENU in any order, then the controls between BEGIN and END;
    // stored as a dialog template (resource type 5).
    bool Dialog(Resource r, const Token& at) {
        SkipFlags();
        int64_t box[4] = {};
        if (!Coordinates(box)) return false;
        constexpr uint32_t kDefaultStyle = 0x80000000 | 0x00800000 | 0x00080000;  // popup, border, system menu
        uint32_t style = kDefaultStyle, exStyle = 0;
        bool haveFont = false, haveCaption = false;
        int64_t pointSize = 0;
        std::string caption, face;
        std::vector<uint8_t> menu, cls;
        Token t;
        for (;;) {
            if (!Peek(t)) return false;
            if (t.kind != Tok::Ident || t.text == "BEGIN") break;
            Take();
            if (t.text == "STYLE") {
                if (!Style(style, true)) return false;
            } else if (t.text == "EXSTYLE") {
                if (!Dword(exStyle, "an extended style")) return false;
            } else if (t.text == "CAPTION") {
                if (!Text(caption)) return false;
                haveCaption = true;
            } else if (t.text == "FONT") {
                if (!Value(pointSize, 0, 0xFFFF, "a point size") || !Text(face)) return false;
                haveFont = true;
            } else if (t.text == "CLASS") {
                if (!NameOrOrdinal(cls)) return false;
            } else if (t.text == "MENU") {
                Token m;
                if (!Peek(m)) return false;
                if (m.kind == Tok::Ident) {
                    Take();
                    PutWide(menu, Upper(m.text));
                } else if (!NameOrOrdinal(menu)) {
                    return false;
                }
            } else {
                return Fail(t, "unknown dialog option " + t.text);
            }
        }
        if (haveCaption) style |= 0x00C00000;  // WS_CAPTION
        if (haveFont) style |= 0x40;           // DS_SETFONT
        if (!Open()) return false;
        std::vector<uint8_t> items;
        uint32_t count = 0;
        for (;;) {
            Body b = NextInBody(t, "DIALOG not closed");
            if (b == Body::Failed) return false;
            if (b == Body::Closed) break;
            if (t.kind != Tok::Ident) return Fail(t, "expected a dialog control");
            Take();
            if (!DialogControl(t, items)) return false;
            if (++count > 0xFFFF) return Fail(t, "too many dialog controls");
        }
        std::vector<uint8_t>& d = r.data;
        PutDword(d, style);
        PutDword(d, exStyle);
        PutWord(d, count);
        for (int64_t c : box) PutWord(d, static_cast<uint32_t>(c) & 0xFFFF);
        if (menu.empty()) PutWord(d, 0);
        else d.insert(d.end(), menu.begin(), menu.end());
        if (cls.empty()) PutWord(d, 0);
        else d.insert(d.end(), cls.begin(), cls.end());
        PutWide(d, caption);
        if (haveFont) {
            PutWord(d, static_cast<uint32_t>(pointSize));
            PutWide(d, face);
        }
        // Each control starts on a DWORD boundary of the template: the items
        // were aligned from their own start, which is aligned here.
        if (count) {
            while (d.size() % 4) d.push_back(0);
            d.insert(d.end(), items.begin(), items.end());
        }
        r.typeId = kTypeDialog;
        return AddResource(std::move(r), at);
    }

    // An .ico or .cur file becomes one image resource per image and a group
    // directory naming them.
    bool IconGroup(Resource group, const std::string& file, bool cursor, const Token& at, const Token& fileAt) {
        const char* what = cursor ? "not a cursor file" : "not an icon file";
        if (file.size() < 6 || GetWord(file, 0) != 0 || GetWord(file, 2) != (cursor ? 2u : 1u))
            return Fail(fileAt, what);
        uint32_t count = GetWord(file, 4);
        if (count == 0 || file.size() < 6 + 16ull * count) return Fail(fileAt, what);
        group.typeId = cursor ? kTypeGroupCursor : kTypeGroupIcon;
        PutWord(group.data, 0);
        PutWord(group.data, cursor ? 2 : 1);
        PutWord(group.data, count);
        for (uint32_t i = 0; i < count; ++i) {
            size_t e = 6 + 16 * i;
            uint32_t size = GetDword(file, e + 8);
            uint32_t offset = GetDword(file, e + 12);
            if (offset > file.size() || size > file.size() - offset || size == 0) return Fail(fileAt, what);
            std::string image = file.substr(offset, size);
            uint32_t planes = GetWord(file, e + 4), bits = GetWord(file, e + 6);
            // Planes and bit count from the image's own header when it has one.
            bool hasHeader = image.size() >= 16 && GetDword(image, 0) == 40;
            if (cursor || planes == 0 || bits == 0) {
                if (hasHeader) {
                    planes = GetWord(image, 12);
                    bits = GetWord(image, 14);
                } else if (cursor) {
                    planes = 1;
                    bits = 1;
                }
            }
            if (nextImageId_ > 0xFFFF) return Fail(fileAt, "too many icon and cursor images");
            uint16_t id = static_cast<uint16_t>(nextImageId_++);
            Resource img;
            img.typeId = cursor ? kTypeCursor : kTypeIcon;
            img.nameId = id;
            uint8_t w = static_cast<uint8_t>(file[e]), h = static_cast<uint8_t>(file[e + 1]);
            if (cursor) {
                PutWord(img.data, GetWord(file, e + 4));  // hot spot x
                PutWord(img.data, GetWord(file, e + 6));  // hot spot y
                PutWord(group.data, w ? w : 256);
                PutWord(group.data, 2u * (h ? h : 256));
                PutWord(group.data, planes);
                PutWord(group.data, bits);
                PutDword(group.data, size + 4);
            } else {
                group.data.push_back(w);
                group.data.push_back(h);
                group.data.push_back(static_cast<uint8_t>(file[e + 2]));
                group.data.push_back(static_cast<uint8_t>(file[e + 3]));
                PutWord(group.data, planes);
                PutWord(group.data, bits);
                PutDword(group.data, size);
            }
            PutWord(group.data, id);
            img.data.insert(img.data.end(), image.begin(), image.end());
            if (!AddResource(std::move(img), at)) return false;
        }
        return AddResource(std::move(group), at);
    }

    // String tables become blocks of 16 counted strings.
    bool Finish() {
        std::map<uint32_t, std::vector<const std::string*>> blocks;
        for (auto& [id, text] : strings_) {
            auto& b = blocks[(id >> 4) + 1u];
            b.resize(16, nullptr);
            b[id & 15] = &text;
        }
        Token none;
        for (auto& [block, entries] : blocks) {
            Resource r;
            r.typeId = kTypeString;
            r.nameId = static_cast<uint16_t>(block);
            for (const std::string* s : entries) {
                PutWord(r.data, s ? static_cast<uint32_t>(s->size()) : 0u);
                if (s) r.data.insert(r.data.end(), s->begin(), s->end());
            }
            if (!AddResource(std::move(r), none)) return false;
        }
        std::stable_sort(result_.resources.begin(), result_.resources.end(), [](const Resource& a, const Resource& b) {
            if (a.typeIsId != b.typeIsId) return a.typeIsId;
            if (a.typeIsId ? a.typeId != b.typeId : a.typeName != b.typeName)
                return a.typeIsId ? a.typeId < b.typeId : a.typeName < b.typeName;
            if (a.nameIsId != b.nameIsId) return a.nameIsId;
            return a.nameIsId ? a.nameId < b.nameId : a.name < b.name;
        });
        return true;
    }

    Lexer& lex_;
    Result& result_;
    Token look_;
    bool hasLook_ = false;
    std::map<uint16_t, std::string> strings_;
    uint32_t nextImageId_ = 1;
};

std::string CString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
            c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

}  // namespace

bool Utf8To1252(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            return false;
        }
        if (i + n > in.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n]) return false;  // over-long form
        char b;
        if (!CodePointTo1252(cp, b)) return false;
        out += b;
        i += n;
    }
    return true;
}

bool CompileText(std::string_view text, const std::string& fileName, const Options& options, Result& result) {
    result = Result{};
    result.depends.push_back(fileName);
    Lexer lex(options, result);
    if (!lex.PushText(std::string(text), fileName)) return false;
    Parser parser(lex, result);
    if (!parser.Run()) {
        if (result.error.empty()) result.error = fileName + ": error";
        result.resources.clear();
        return false;
    }
    return true;
}

bool CompileFile(const std::string& path, const Options& options, Result& result) {
    std::string text;
    if (!ReadFile(path, text)) {
        result = Result{};
        result.error = path + ": cannot read the script";
        return false;
    }
    return CompileText(text, path, options, result);
}

std::string WriteSource(const Result& result, const std::string& module, bool exportDirectory,
                        const std::string& scriptName) {
    std::ostringstream o;
    o << "// Resources of " << (module.empty() ? "the executable" : module) << ", compiled by plexa_rc from "
      << scriptName << ". Do not edit.\n";
    o << "#include \"platform/kernel/modules.h\"\n#include \"platform/kernel/resources.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < result.resources.size(); ++i) {
        const Resource& r = result.resources[i];
        // A version resource is kept in a section of its own too, where a
        // reader of the module file finds it without loading the module.
        o << "alignas(8) const BYTE kData" << i << "[]";
        if (r.typeIsId && r.typeId == 16) o << " __attribute__((used, section(\".plexa_version\")))";
        o << " = {";
        if (r.data.empty()) o << "0";
        for (size_t k = 0; k < r.data.size(); ++k) {
            if (k % 16 == 0) o << "\n   ";
            o << ' ' << static_cast<unsigned>(r.data[k]) << ',';
        }
        o << "};\n";
    }
    o << "\nconst PlexaResource kEntries[] = {\n";
    for (size_t i = 0; i < result.resources.size(); ++i) {
        const Resource& r = result.resources[i];
        o << "    {" << (r.typeIsId ? "nullptr" : CString(r.typeName)) << ", " << r.typeId << ", "
          << (r.nameIsId ? "nullptr" : CString(r.name)) << ", " << r.nameId << ", kResourceLanguage, kData" << i
          << ", " << r.data.size() << "},\n";
    }
    if (result.resources.empty()) o << "    {nullptr, 0, nullptr, 0, 0, nullptr, 0},\n";
    o << "};\n\nconst PlexaResourceDirectory kDirectory = {" << (module.empty() ? "nullptr" : CString(module))
      << ", kEntries, "
      << result.resources.size() << "};\n\n";
    if (exportDirectory) {
        o << "}  // namespace\n\nPLEXA_MODULE_EXPORT const PlexaResourceDirectory* PlexaModuleResources() { "
             "return &kDirectory; }\n";
    } else {
        o << "const PlexaResourceRegistration kRegistration(&kDirectory);\n\n}  // namespace\n";
    }
    return o.str();
}

}  // namespace rc
