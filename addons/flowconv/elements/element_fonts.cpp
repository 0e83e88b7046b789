// Font names of the stream's font list read into classes and a face, and
// matched against the drawing's fonts.
#include <algorithm>
#include <cctype>

#include "addons/flowconv/elements/element_state.h"

namespace {

// Turns a font name from the stream into a face plus family, weight, width and posture numbers,
// then finds the drawing font nearest to it. ParseElementFontName cuts table keywords out of the
// name and keeps the rest, or the bracketed part, as the face. MatchElementFont adds penalties per
// drawing font, with NameScore grading the likeness of names.
struct FontKeyword {
    const char* keyword;
    SHORT kind;  // 1 family, 2 weight, 3 width, 4 posture
    SHORT value;
};

// Entries are tried in this order and a match is cut from the name, so ULTRA-LIGHT is taken whole
// before LIGHT is looked for, and SANSERIF: before the SERIF: inside it.
constexpr FontKeyword kKeywords[] = {
    {"MODERN:", 1, 1}, {"INSCRIPT:", 1, 2}, {"BLACK:", 1, 3}, {"ROMAN:", 1, 4}, {"SWISS:", 1, 5},
    {"SCRIPT:", 1, 6}, {"ORNAMENTAL:", 1, 7}, {"SYMBOL:", 1, 8}, {"HERSHEY:", 1, 9}, {"MONOSPACE:", 1, 1},
    {"SANSERIF:", 1, 5}, {"SANS:", 1, 5}, {"SERIF:", 1, 4}, {"DECORATIVE:", 1, 7}, {"DECOR:", 1, 7},
    {"ORNAM:", 1, 7},
    {"ULTRA-LIGHT", 2, 1}, {"EXTRA-LIGHT", 2, 2}, {"SEMI-LIGHT", 2, 4}, {"LIGHT", 2, 3}, {"MEDIUM", 2, 5},
    {"SEMI-BOLD", 2, 6}, {"EXTRA-BOLD", 2, 8}, {"ULTRA-BOLD", 2, 9}, {"BOLD", 2, 7}, {"ULTRALIGHT", 2, 1},
    {"EXTRALIGHT", 2, 2}, {"SEMILIGHT", 2, 4}, {"SEMIBOLD", 2, 6}, {"EXTRABOLD", 2, 8}, {"ULTRABOLD", 2, 9},
    {"THIN", 2, 1}, {"DEMI-BOLD", 2, 6}, {"DEMIBOLD", 2, 6}, {"DEMI", 2, 6}, {"HEAVY", 2, 8}, {"BLACK", 2, 8},
    {"ULTRA-CONDENSED", 3, 1}, {"EXTRA-CONDENSED", 3, 2}, {"CONDENSED", 3, 3}, {"SEMI-CONDENSED", 3, 4},
    {"MEDIUM-EXPANSION", 3, 5}, {"SEMI-EXPANDED", 3, 6}, {"EXPANDED", 3, 7}, {"EXTRA-EXPANDED", 3, 8},
    {"ULTRA-EXPANDED", 3, 9}, {"ULTRACONDENSED", 3, 1}, {"EXTRACONDENSED", 3, 2}, {"SEMICONDENSED", 3, 4},
    {"MEDIUMEXPANSION", 3, 5}, {"SEMIEXPANDED", 3, 6}, {"EXTRAEXPANDED", 3, 8}, {"ULTRAEXPANDED", 3, 9},
    {"UPRIGHT", 4, 1}, {"ITALIC", 4, 2}, {"OBLIQUE", 4, 2},
};
static_assert(std::size(kKeywords) == 56);

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string StripVowels(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }),
               text.end());
    return text;
}

// An empty string is found in every string, so an empty name counts as contained and scores 1.
bool EitherContains(const std::string& a, const std::string& b) {
    return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

int NameScore(const std::string& first, const std::string& second) {
    const std::string a = Upper(first.substr(0, 63)), b = Upper(second.substr(0, 63));
    if (a == b) return 0;
    if (EitherContains(a, b)) return 1;
    // Without vowels HELVETICA and HELVTCA both become HLVTC, which scores 2.
    if (EitherContains(StripVowels(a), StripVowels(b))) return 2;
    if (!a.empty() && !b.empty() && a[0] == b[0]) return 3;
    return 4;
}

}  // namespace

ElementFontEntry ParseElementFontName(const std::string& given) {
    ElementFontEntry font;
    std::string name = given.substr(0, 64);
    bool bracketed = false;
    const size_t open = name.find('[');
    if (open != std::string::npos) {
        const size_t close = name.find(']', open + 1);
        if (close != std::string::npos) {
            // The face is copied before keywords are cut, so ROMAN:[Bold Face] keeps the face
            // "Bold Face" while still setting family 4 and weight 7.
            font.face = name.substr(open + 1, close - open - 1);
            bracketed = true;
        }
    }
    for (const FontKeyword& k : kKeywords) {
        // Upper keeps the length, so a position found in the copy holds in the name; the copy is
        // remade because the name shrinks.
        const size_t at = Upper(name).find(k.keyword);
        if (at == std::string::npos) continue;
        name.erase(at, std::strlen(k.keyword));
        SHORT* field = k.kind == 1 ? &font.family : k.kind == 2 ? &font.weight : k.kind == 3 ? &font.width : &font.posture;
        *field = k.value;
    }
    if (!bracketed) font.face = name;
    font.face = Trimmed(font.face);
    if (font.family == 9 && font.face.empty()) font.face = "SIMPLEX_ROMAN";
    return font;
}

// Returns an index, and 0 for an empty list too, so the caller must rule that out. Names add at
// most 400, less than the 5000 for family, which is less than the 10000 for character set.
int MatchElementFont(const ElementFontEntry& font, const std::vector<DrawingFontEntry>& fonts, SHORT charSet) {
    int best = 0;
    long bestScore = -1;
    for (size_t i = 0; i < fonts.size(); ++i) {
        const DrawingFontEntry& f = fonts[i];
        long score = 0;
        if (charSet != f.charSet) score += 10000;
        if (font.family == 0 || f.family == 0 || font.family != f.family) score += 5000;
        score += 100L * NameScore(font.face, f.name);
        // The strict comparison leaves the earlier font in place on a tie.
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
            if (score == 0) break;
        }
    }
    return best;
}
