/*
 * Turns part codes and ids into item names and item names back into ids. Both directions reach the
 * document only through the registered ItemNameModel; until one is registered, reading a name
 * fails and no text resolves. The model speaks ANSI and the names here are UTF-16, so text is
 * converted on each way in and out. BuildItemName and ParseItemName share the "~" mark and the
 * length limits, so a change to either in one must be matched in the other. ScanItemName works on
 * text alone and cuts an item out of a longer display name.
 */
#include "ole/item_names.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "platform/kernel/codepage.h"

namespace {

constexpr char kSource[] = "ITEMNAME";
const ItemNameModel* g_model = nullptr;
PLEXA_SERVICE_TABLE(ItemNameModel, g_model);

constexpr char16_t kDrawing[] = u"Drawing\\";
constexpr char16_t kMaster[] = u"Master\\";
constexpr char16_t kStencil[] = u"Stencil\\";
constexpr char16_t kStyles[] = u"Styles\\";
constexpr char16_t kSelection[] = u"SELECTION";
constexpr char16_t kAllStyles[] = u"ALL STYLES";
// Far more than any document nests: a walk up the groups that goes on is a
// damaged chain.
constexpr int kMostGroupLevels = 1000;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

bool Widen(const char* ansi, std::u16string* out) {
    out->clear();
    const int n = static_cast<int>(std::strlen(ansi));
    // Empty text is answered here because the conversion returns 0 for it, which would be taken
    // for a failure below.
    if (n == 0) return true;
    out->resize(static_cast<size_t>(n));
    const int got = MultiByteToWideChar(CP_ACP, 0, ansi, n, reinterpret_cast<LPWSTR>(out->data()), n);
    if (got <= 0) return false;
    out->resize(static_cast<size_t>(got));
    return true;
}

bool Narrow(const std::u16string& wide, std::string* out) {
    out->clear();
    if (wide.empty()) return true;
    const int n = static_cast<int>(wide.size());
    // Two bytes are allowed for each UTF-16 unit; a conversion that needs more returns 0 and
    // counts as a failure.
    out->resize(static_cast<size_t>(n) * 2);
    const int got = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), n, out->data(),
                                        static_cast<int>(out->size()), nullptr, nullptr);
    if (got <= 0) return false;
    out->resize(static_cast<size_t>(got));
    return true;
}

// One name read into its buffer, as wide text.
ErrorCode PartName(DocumentRecord* d, WORD code, WORD index, std::u16string* out) {
    char buffer[kItemComponentChars] = {};
    if (!g_model) return Fail(kErrItemNameTooLong, __LINE__);
    if (ErrorCode e = g_model->PartName(d, code, index, buffer, sizeof buffer)) return e;
    return Widen(buffer, out) ? 0 : Fail(1, __LINE__);
}

ErrorCode ShapeName(DocumentRecord* d, WORD code, WORD index, WORD shape, int style, std::u16string* out) {
    char buffer[kItemComponentChars] = {};
    if (!g_model) return Fail(kErrItemNameTooLong, __LINE__);
    if (ErrorCode e = g_model->ShapeName(d, code, index, shape, style, buffer, sizeof buffer)) return e;
    return Widen(buffer, out) ? 0 : Fail(1, __LINE__);
}

// The groups from the outermost down to group, each followed by "\", the
// innermost marked "~".
ErrorCode BuildGroupPath(DocumentRecord* d, WORD code, WORD index, WORD group, std::u16string* out) {
    out->clear();
    // The walk goes from the inside out and puts each name in front. For Inner within Outer the
    // path is first "~Inner\", then "Outer\~Inner\".
    bool innermost = true;
    for (int level = 0; group != 0; ++level) {
        // kItemNone here comes from ParentGroup and means the parent could not be read; a path
        // missing its outer groups would name something else, so the build fails.
        if (group == kItemNone || level == kMostGroupLevels) return Fail(kErrItemNameTooLong, __LINE__);
        std::u16string name;
        if (ErrorCode e = ShapeName(d, code, index, group, 2, &name)) return e;
        *out = name + u"\\" + *out;
        if (innermost) *out = u"~" + *out;
        innermost = false;
        if (out->size() >= kItemGroupPathChars) return Fail(kErrItemNameTooLong, __LINE__);
        group = g_model->ParentGroup(d, code, index, group);
    }
    return 0;
}

WORD Resolve(DocumentRecord* d, const std::u16string& text, WORD code, WORD index, WORD scope) {
    std::string ansi;
    // Text that cannot be converted gives the same answer as text that matches nothing.
    if (!g_model || !Narrow(text, &ansi)) return kItemNone;
    return g_model->Resolve(d, ansi.c_str(), code, index, scope);
}

// Decimal digits up to the first other character, 16-bit; false when there
// are none.
bool ReadNumber(const std::u16string& s, WORD* out) {
    if (s.empty() || s[0] < u'0' || s[0] > u'9') return false;
    DWORD v = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') break;
        // The value wraps at 16 bits instead of failing: "65537" reads as 1.
        v = (v * 10 + (c - u'0')) & 0xFFFF;
    }
    *out = static_cast<WORD>(v);
    return true;
}

// The next token of an old-form name: the text up to end (or the end of
// the name); at moves past the end character.
std::u16string Token(const std::u16string& s, size_t* at, char16_t end) {
    // Without the end character the rest of the name is the token and the position becomes the
    // name's length, so a further call gives an empty token.
    const size_t stop = s.find(end, *at);
    std::u16string t = s.substr(*at, stop == std::u16string::npos ? std::u16string::npos : stop - *at);
    *at = stop == std::u16string::npos ? s.size() : stop + 1;
    return t;
}

// For "+Page 3|Sheet 0" the "+" gives the page part, "Page" is dropped, 3 becomes the index,
// "Sheet" is dropped and 0 becomes the group. The numbers are taken as written, with no look into
// the document, and the item stays kItemNone.
ErrorCode ParseOldForm(const std::u16string& name, ParsedItem* out) {
    if (name.size() >= kItemOldFormChars) return Fail(kErrItemName, __LINE__);
    switch (name.empty() ? 0 : name[0]) {
        case u'!': out->part = kItemOldStencil; break;
        case u'+': out->part = kItemPage; break;
        case u'-': out->part = kItemMaster; break;
        default: return Fail(kErrItemName, __LINE__);
    }
    size_t at = 1;
    Token(name, &at, u' ');
    if (!ReadNumber(Token(name, &at, u'|'), &out->index)) return Fail(kErrItemName, __LINE__);
    Token(name, &at, u' ');
    // The group may be missing, unlike the index: the name is still accepted and the group stays
    // kItemNone.
    WORD group = kItemNone;
    if (ReadNumber(Token(name, &at, u' '), &group)) out->group = group;
    out->oldForm = true;
    return 0;
}

}  // namespace

// Only the pointer is kept, so the table must live as long as names are built or parsed.
void RegisterItemNameModel(const ItemNameModel* model) { g_model = model; }

// Puts together prefix, part name, group path and last component. Shape Sheet.4 on the top level
// of Page-1 gives "Drawing\", then "Drawing\~Page-1\", then "Drawing\~Page-1\Sheet.4". After an
// error the output is empty.
ErrorCode BuildItemName(DocumentRecord* d, WORD code, WORD index, WORD group, const WORD* selection, size_t count,
                        WORD shape, std::u16string* out) {
    out->clear();
    std::u16string name = code == kItemMaster    ? kMaster
                          : code == kItemStencil ? kStencil
                          : code == kItemStyles  ? kStyles
                                                 : kDrawing;
    const bool inPart = code != kItemStencil && code != kItemStyles;
    if (code == kItemPage || code == kItemMaster) {
        std::u16string part;
        if (ErrorCode e = PartName(d, code, index, &part)) return e;
        // The "~" marks the innermost container. It stands on the page or master when no group
        // follows; otherwise BuildGroupPath puts it on the last group, so ParseItemName can tell
        // where the path ends.
        name += (group == 0 || group == kItemNone ? u"~" : u"") + part + u"\\";
    }
    if (inPart && group != 0 && group != kItemNone) {
        std::u16string path;
        if (ErrorCode e = BuildGroupPath(d, code, index, group, &path)) return e;
        name += path;
    }
    std::u16string tail;
    // A count of 0 matches neither selection case and falls through to the shape, even when a
    // selection pointer is given.
    if (selection && count == 1) {
        if (ErrorCode e = ShapeName(d, code, index, selection[0], 1, &tail)) return e;
    } else if (selection && count > 1) {
        tail = kSelection;
    } else if (shape != kItemNone) {
        if (ErrorCode e = ShapeName(d, code, index, shape, 1, &tail)) return e;
    } else if (code == kItemStyles) {
        tail = kAllStyles;
    }
    if (tail.size() >= kItemComponentChars) return Fail(kErrItemNameTooLong, __LINE__);
    // Up to here the name ends in "\", so without a last component that character is dropped:
    // "Drawing\~Page-1\" becomes "Drawing\~Page-1".
    if (tail.empty())
        name.pop_back();
    else
        name += tail;
    *out = std::move(name);
    return 0;
}

// Works from left to right, each component resolved within what the ones before it found. In
// "Drawing\Page-1\Outer\~Inner\X" the page is found first, Outer on its top level, Inner in Outer,
// and X in Inner. On failure the output is back at its defaults, so no half-read item is left.
ErrorCode ParseItemName(DocumentRecord* d, const std::u16string& name, ParsedItem* out) {
    *out = ParsedItem{};
    const size_t first = name.find(u'\\');
    if (first == std::u16string::npos) {
        const ErrorCode e = ParseOldForm(name, out);
        if (e) *out = ParsedItem{};
        return e;
    }
    const std::u16string head = name.substr(0, first + 1);
    size_t at = first + 1;
    if (head == kStencil) {
        out->part = kItemStencil;
        out->index = kItemStencilIndex;
        const std::u16string rest = name.substr(at);
        // With "SELECTION" in the text no single master is meant, so the item stays kItemNone and
        // the name is still accepted.
        if (rest.find(kSelection) == std::u16string::npos) {
            if (rest.size() >= kItemComponentChars) return *out = ParsedItem{}, Fail(kErrItemName, __LINE__);
            out->item = Resolve(d, rest, kItemStencil, kItemStencilIndex, kItemNone);
        }
        return 0;
    }
    out->part = head == kDrawing ? kItemPage : kItemMaster;

    // The next component, up to the next "\" (or the end); at moves past it.
    bool bad = false;
    // An empty component, or one of 35 characters or more, only sets bad; the caller has to test
    // it after each call, before using the text.
    auto component = [&](std::u16string* c) {
        const size_t stop = name.find(u'\\', at);
        *c = name.substr(at, stop == std::u16string::npos ? std::u16string::npos : stop - at);
        at = stop == std::u16string::npos ? name.size() : stop + 1;
        if (c->empty() || c->size() >= kItemComponentChars) bad = true;
    };
    auto fail = [&](int line) {
        *out = ParsedItem{};
        return Fail(kErrItemName, static_cast<SHORT>(line));
    };

    // A "~" here says the page or master itself is the innermost container, so the group is 0.
    // Left at kItemNone, the group tells the code below that a group path must follow.
    if (at < name.size() && name[at] == u'~') {
        out->group = 0;
        if (++at == name.size()) return fail(__LINE__);
    }
    std::u16string part;
    component(&part);
    if (bad) return fail(__LINE__);
    out->index = out->part == kItemPage ? Resolve(d, part, kItemPageList, 0, kItemNone)
                                        : Resolve(d, part, kItemStencil, kItemStencilIndex, kItemNone);
    if (out->index == kItemNone) return fail(__LINE__);
    if (at >= name.size()) {
        // "Drawing\~Page-1" is complete, but "Drawing\~Page-1\" promises a component that is not
        // there, and "Drawing\Page-1" has no "~" at all; both of those are refused.
        if (out->group == 0 && name.back() != u'\\') return 0;  // the page or master itself
        return fail(__LINE__);
    }

    if (out->group == kItemNone) {
        // The group path: each group within the one before, the last marked "~".
        WORD scope = 0;
        for (;;) {
            if (at >= name.size()) return fail(__LINE__);  // no group marked
            const bool marked = name[at] == u'~';
            if (marked) ++at;
            std::u16string g;
            component(&g);
            if (bad) return fail(__LINE__);
            // The scope starts at 0, so the first group must lie on the top level; each group
            // found is then the scope of the next.
            scope = Resolve(d, g, out->part, out->index, scope);
            if (scope == kItemNone) return fail(__LINE__);
            if (marked) break;
        }
        out->group = scope;
    }
    if (at < name.size()) {
        const std::u16string tail = name.substr(at);
        if (tail.size() >= kItemComponentChars) return fail(__LINE__);
        // The item stays kItemNone both for "SELECTION" and for text that matches nothing, and the
        // result is 0 in both cases.
        if (tail != kSelection) out->item = Resolve(d, tail, out->part, out->index, out->group);
    }
    return 0;
}

bool IsItemNameDelimiter(char16_t c) { return c == u'/' || c == u':' || c == u'!' || c == u'['; }

// With room to spare, "\Drawing\~Page-1!X" skips one character, copies the 15 of "Drawing\~Page-1"
// and returns 16, the place of the "!". A "\" is skipped only at the start; later ones belong to
// the item.
size_t ScanItemName(const char16_t* displayName, char16_t* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return 0;
    buffer[0] = 0;
    if (!displayName) return 0;
    size_t at = 0, copied = 0;
    // Skipped characters use up this limit too: with a capacity of 4, "\ABC" gives "AB" and
    // returns 3.
    const size_t most = capacity - 1;
    while (at < most && displayName[at] && (displayName[at] == u'\\' || IsItemNameDelimiter(displayName[at]))) ++at;
    while (at < most && displayName[at] && !IsItemNameDelimiter(displayName[at])) buffer[copied++] = displayName[at++];
    buffer[copied] = 0;
    return at;
}
