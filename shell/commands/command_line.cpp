/*
 * Turns the program's arguments into one command line and reads such lines back. BuildCommandLine
 * quotes file names and leaves switches bare, so that SplitCommandLine can tell them apart again.
 * The start-up scan, the request parser, the usage and unknown-switch checks and the hand-off
 * check all work on the tokens of that one splitter, so a change to its rules reaches all of them.
 */
#include "shell/commands/command_line.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>

namespace {

constexpr size_t kMaxHandOffName = MAX_PATH - 1;  // any path the host takes

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A switch: "-" or "/" and a word without "/" or "\" up to the next blank.
bool SwitchAt(const char* p, size_t* length) {
    // The length counts the sign: "/p" gives 2. A second slash, a backslash or a quote rules a
    // switch out, so "/home/a.vsd" is read as a name, and a lone "-" is no switch either.
    if (*p != '-' && *p != '/') return false;
    size_t n = 1;
    while (p[n] && !IsBlank(p[n])) {
        if (p[n] == '/' || p[n] == '\\' || p[n] == '"') return false;
        ++n;
    }
    if (n == 1) return false;
    *length = n;
    return true;
}

bool IsSwitchArgument(const char* a) {
    size_t n = 0;
    return SwitchAt(a, &n) && a[n] == 0;
}

}  // namespace

std::vector<CommandLineToken> SplitCommandLine(const char* line) {
    // Each token carries the offset just past its end in the line, which later code uses to look
    // at the original text. The line a b.vsd /p gives the plain name "a b.vsd" with end 7 and the
    // switch "p" with end 10.
    std::vector<CommandLineToken> tokens;
    if (!line) return tokens;
    const char* p = line;
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        size_t n = 0;
        if (*p == '"') {
            const char* close = std::strchr(p + 1, '"');
            // A quote that is never closed ends the scan; the tokens found before it are kept.
            if (!close) break;
            tokens.push_back({CommandLineToken::QuotedName, std::string(p + 1, close), size_t(close + 1 - line)});
            p = close + 1;
        } else if (SwitchAt(p, &n)) {
            tokens.push_back({CommandLineToken::Switch, std::string(p + 1, n - 1), size_t(p + n - line)});
            p += n;
        } else {
            // A name runs across blanks to a quote or to a switch after a blank.
            const char* q = p;
            // Marks the end of the last non-blank character, so blanks inside a name are kept and
            // those after it are dropped.
            const char* last = p;
            while (*q && *q != '"') {
                if (IsBlank(*q)) {
                    const char* r = q;
                    while (IsBlank(*r)) ++r;
                    size_t m = 0;
                    // Looks past the whole run of blanks before deciding: the name ends if the
                    // line, a quote or a switch follows, and otherwise goes on through the blanks.
                    // A "-" inside a word, as in "a-b", never ends it.
                    if (!*r || *r == '"' || SwitchAt(r, &m)) break;
                    q = r;
                    continue;
                }
                last = ++q;
            }
            tokens.push_back({CommandLineToken::PlainName, std::string(p, last), size_t(last - line)});
            p = q;
        }
    }
    return tokens;
}

bool BuildCommandLine(int argc, const char* const* argv, const std::string& cwd, std::string* out,
                      std::string* refused, std::vector<std::string>* switchFiles) {
    out->clear();
    if (switchFiles) switchFiles->clear();
    const auto inCwd = [&cwd](const char* name) { return cwd + (cwd.empty() || cwd.back() != '/' ? "/" : "") + name; };
    bool names = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // After the first "--" every argument is a name, even one that looks like a switch.
        if (!names && std::strcmp(a, "--") == 0) {
            names = true;
            continue;
        }
        std::string piece;
        if (!names && IsSwitchArgument(a)) {
            piece = a;
            struct stat st {};
            // An argument read as a switch may also be the name of a file in the working
            // directory; it is reported here but still passed on as a switch.
            if (switchFiles && stat(inCwd(a).c_str(), &st) == 0) switchFiles->push_back(a);
        } else {
            // The splitter knows no escape for a quote inside a quoted name, so such an argument
            // cannot be carried and the whole build fails.
            if (std::strchr(a, '"')) {
                if (refused) *refused = a;
                return false;
            }
            // An empty argument names no file: it stays empty.
            std::string path = !*a || a[0] == '/' ? std::string(a) : inCwd(a);
            piece = "\"" + path + "\"";
        }
        if (!out->empty()) *out += ' ';
        *out += piece;
    }
    return true;
}

StartupSwitches ScanStartupSwitchWords(const char* line) {
    StartupSwitches s;
    bool e = false;
    bool followsE = false;
    static const struct {
        const char* name;
        DWORD bit;
    } kBits[] = {{"r", kSwitchRegister}, {"s", kSwitchSilent}, {"noreg", kSwitchNoReg}, {"u", kSwitchUnattended}};
    const auto tokens = SplitCommandLine(line);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const CommandLineToken& t = tokens[i];
        if (t.kind != CommandLineToken::Switch) continue;
        const char* w = t.text.c_str();
        if (strcasecmp(w, "embedding") == 0) {
            e = true;
            // Any later token counts, a switch as well as a name; with a repeated switch the last
            // one decides.
            followsE = i + 1 < tokens.size();
        } else if (strcasecmp(w, "automation") == 0) {
            s.automation = true;
        } else {
            for (const auto& b : kBits)
                if (strcasecmp(w, b.name) == 0) s.bits |= b.bit;
        }
    }
    // Decided after the loop so that "automation" wins wherever it stands in the line.
    if (e && !s.automation) {
        s.embedding = true;
        s.fileFollowsEmbedding = followsE;
    }
    return s;
}

bool HasSwitchWord(const char* line, const char* word) {
    for (const CommandLineToken& t : SplitCommandLine(line))
        if (t.kind == CommandLineToken::Switch && strcasecmp(t.text.c_str(), word) == 0) return true;
    return false;
}

bool HasNoSplashSwitch(const char* line) { return HasSwitchWord(line, "s") || HasSwitchWord(line, "u"); }

CommandLineRequest ParseCommandLine(const char* line) {
    CommandLineRequest r;
    const auto tokens = SplitCommandLine(line);
    const char* p = line ? line : "";
    while (IsBlank(*p)) ++p;
    // Tested on the text and not on the tokens, so a line holding only an unclosed quote is not
    // empty.
    r.empty = *p == 0;
    bool plainTaken = false;
    for (const CommandLineToken& t : tokens) {
        switch (t.kind) {
        case CommandLineToken::QuotedName:
            // A quoted name takes the place of the file found so far, which moves to the left
            // names.
            if (!r.file.empty()) r.leftNames.push_back(r.file);
            r.file = t.text;
            break;
        case CommandLineToken::PlainName:
            // A plain name is taken only if it is the first one and no file is set. Both a.vsd
            // "b.vsd" and "b.vsd" a.vsd therefore open b.vsd and leave a.vsd.
            if (!plainTaken && r.file.empty()) r.file = t.text;
            else r.leftNames.push_back(t.text);
            plainTaken = true;
            break;
        case CommandLineToken::Switch: {
            const char* w = t.text.c_str();
            if (strcasecmp(w, "p") == 0) r.printAndQuit = true;
            else if (strcasecmp(w, "d") == 0) r.actions.push_back({CommandLineRequest::TraceViewer, 0});
            else if (strcasecmp(w, "v") == 0) r.actions.push_back({CommandLineRequest::TraceViewerLeft, 0});
            else if (w[0] >= '1' && w[0] <= '4' && w[1] == 0)
                r.actions.push_back({CommandLineRequest::OpenRecent, w[0] - '0'});
            break;  // "nologo", "nonew" and anything else: ignored
        }
        }
    }
    return r;
}

bool AsksForUsage(const char* line) {
    for (const CommandLineToken& t : SplitCommandLine(line)) {
        if (t.kind != CommandLineToken::Switch) continue;
        const char* w = t.text.c_str();
        if (std::strcmp(w, "?") == 0 || strcasecmp(w, "-help") == 0 || strcasecmp(w, "help") == 0 ||
            strcasecmp(w, "h") == 0)
            return true;
    }
    return false;
}

std::string FirstUnknownSwitch(const char* line) {
    // A switch newly handled by the parsers must be added here too, or it is reported as unknown.
    // The help words are not in the list, so AsksForUsage has to be asked first if they are to be
    // accepted.
    static const char* const kKnown[] = {"p",    "d",         "v",          "r", "s", "noreg", "u",
                                         "nologo", "nonew", "embedding", "automation", "1", "2", "3", "4"};
    const char* text = line ? line : "";
    for (const CommandLineToken& t : SplitCommandLine(line)) {
        if (t.kind != CommandLineToken::Switch) continue;
        bool known = false;
        for (const char* k : kKnown) known = known || strcasecmp(t.text.c_str(), k) == 0;
        if (known) continue;
        // The switch as written: its "/" or "-" and its word.
        const size_t start = t.end >= t.text.size() + 1 ? t.end - t.text.size() - 1 : 0;
        // In "a /zz" the switch ends at 5 and its word has 2 characters, so it starts at 5 - 2 - 1
        // = 2 and "/zz" is returned.
        return std::string(text + start, t.end - start);
    }
    return {};
}

bool ScanHandOffName(const char* line, std::string* name) {
    const auto tokens = SplitCommandLine(line);
    // Accepts a line only if it is one name and nothing else; a null line has no tokens and is
    // refused here, before the line is read below. On refusal the caller's name is left as it was.
    if (tokens.size() != 1 || tokens[0].kind == CommandLineToken::Switch) return false;
    // A blank after a closing quote is not a lone name.
    if (tokens[0].kind == CommandLineToken::QuotedName && line[tokens[0].end] != 0) return false;
    if (tokens[0].text.empty() || tokens[0].text.size() > kMaxHandOffName) return false;
    *name = tokens[0].text;
    return true;
}
