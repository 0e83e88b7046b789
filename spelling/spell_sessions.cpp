/*
 * Keeps spelling sessions and personal word lists in two process-wide tables and gives callers
 * only handles. A list stores its session's handle, not a pointer, and belongs to that session
 * until either is closed. A word check asks the session's lists first, then the remembered
 * answers, then Hunspell, converting the word if the dictionary's encoding needs it. Suggestions
 * are all computed at once, kept in the session and handed out in batches that fit the caller's
 * buffer.
 */
#include "spelling/spell_sessions.h"

#include <hunspell/hunspell.hxx>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/kernel/replacing_file.h"
#include "spelling/dictionary_encoding.h"
#include "spelling/local_table.h"
#include "spelling/word_list.h"

namespace {
// Longest word handed to the engine; longer ones are not words of any dictionary.
constexpr size_t kLongestWord = 255;
// Dictionary answers kept per session; the store starts afresh when full.
constexpr size_t kRememberedWords = 8192;

struct SpellSession {
    std::unique_ptr<Hunspell> hun;
    HGLOBAL block = 0;
    DictionaryEncoding encoding;
    std::string word;  // the word checked last: its room serves the next
    // The dictionary's answer for each word already asked, by the word as it
    // came: a page repeats its words, and the dictionary never changes while
    // the session lasts (the personal lists are asked before it).
    std::unordered_map<std::string, bool> answers;
    std::vector<std::string> pending;  // suggestions not handed out yet
    size_t next = 0;
};

struct PersonalList {
    DWORD session = 0;
    // The file's own lines stay apart from the words added since, so that saving can write the
    // former back and append the latter.
    std::vector<std::string> lines;
    std::vector<std::string> added;
    std::unordered_set<std::string> lowered;  // every word, lower case
};

LocalTable<SpellSession>& Sessions() {
    static LocalTable<SpellSession> t;
    return t;
}
LocalTable<PersonalList>& Lists() {
    static LocalTable<PersonalList> t;
    return t;
}

// Packs from s.next onward and leaves next at the first word not handed out. With limit 10,
// "house" takes 6 of the 9 usable bytes, "mouse" would make 12, so the batch ends with more set
// and the next call begins at "mouse". limit must be at least 1, because limit - 1 is unsigned.
bool Pack(SpellSession& s, size_t limit, std::string* packed, WORD* count, bool* more) {
    packed->clear();
    *count = 0;
    while (s.next < s.pending.size()) {
        const std::string& w = s.pending[s.next];
        if (packed->size() + w.size() + 1 > limit - 1) {
            // Without this skip an oversized word at the front would give empty batches with more
            // set for ever. One met after other words ends the batch and is dropped by the next
            // call, which may then return a count of 0.
            if (*count == 0) {  // a word that can never fit is passed over
                ++s.next;
                continue;
            }
            break;
        }
        packed->append(w);
        packed->push_back('\0');
        ++*count;
        ++s.next;
    }
    *more = s.next < s.pending.size();
    return true;
}
}  // namespace

SessionOpen OpenSpellSession(const DictionaryPair& pair, HGLOBAL block, DWORD* handle) {
    *handle = 0;
    auto s = std::make_unique<SpellSession>();
    s->hun = std::make_unique<Hunspell>(pair.aff.c_str(), pair.dic.c_str());
    // Returning here frees the engine with s; no handle has been given out yet.
    if (!s->encoding.Open(s->hun->get_dict_encoding().c_str())) return SessionOpen::Unreadable;
    s->block = block;
    *handle = Sessions().Add(std::move(s));
    // Add returns 0 when the table has no slot left, and this too is reported as Unreadable.
    return *handle ? SessionOpen::Opened : SessionOpen::Unreadable;
}

void CloseSpellSession(DWORD handle, HGLOBAL block) {
    SpellSession* s = Sessions().Find(handle);
    // A handle copied into another block does not match the stored one, so it cannot close the
    // owner's session.
    if (!s || s->block != block) return;
    // Closes the lists along with the session; words added to them and not saved are lost.
    CloseWordListsOf(handle);
    Sessions().Remove(handle);
}

bool IsSpellSession(DWORD handle) { return Sessions().Find(handle) != nullptr; }

WordCheck CheckSessionWord(DWORD session, const char* word) {
    SpellSession* s = Sessions().Find(session);
    if (!s) return WordCheck::Failed;
    // Looks at no more than 256 bytes: a result of 256 already proves the word too long, wherever
    // its NUL is.
    const size_t size = strnlen(word, kLongestWord + 1);
    if (size == 0) return WordCheck::Accepted;
    if (size > kLongestWord) return WordCheck::NotFound;
    // The first pass spares the lower-case copy when the session has no list words. The lists come
    // before the remembered answers, so a word refused earlier is accepted as soon as it is added,
    // and the dictionary's own answer applies again once the list is closed.
    if (Lists().Any([&](const PersonalList& l) { return l.session == session && !l.lowered.empty(); })) {
        const std::string lower = LowerCase1252(word);
        // Case is ignored here: "Paris" in a list also accepts "paris" and "PARIS".
        if (Lists().Any([&](const PersonalList& l) { return l.session == session && l.lowered.count(lower); }))
            return WordCheck::Accepted;
    }
    s->word.assign(word, size);
    if (auto known = s->answers.find(s->word); known != s->answers.end())
        return known->second ? WordCheck::Accepted : WordCheck::NotFound;
    bool accepted = false;
    // Most words need no conversion: they go to the engine as they came.
    if (s->encoding.KeepsAsItIs(s->word)) {
        accepted = s->hun->spell(s->word);
    } else {
        std::optional<std::string> w = s->encoding.ToDictionary(s->word);
        accepted = w && s->hun->spell(*w);  // without w, a character the dictionary cannot hold
    }
    if (s->answers.size() >= kRememberedWords) s->answers.clear();
    // The key is the word with its case as typed, so "House" and "house" are remembered apart, as
    // the engine may judge them differently.
    s->answers.emplace(s->word, accepted);
    return accepted ? WordCheck::Accepted : WordCheck::NotFound;
}

bool FirstSuggestions(DWORD session, const std::string& word, size_t limit, std::string* packed, WORD* count,
                      bool* more) {
    SpellSession* s = Sessions().Find(session);
    if (!s) return false;
    // A new request discards what is left of the previous one; word checks in between do not
    // disturb the pending words.
    s->pending.clear();
    s->next = 0;
    // A word that is too long or has no form in the dictionary's encoding gives zero suggestions,
    // yet the call still succeeds. Suggestions that have no 1252 form are left out below.
    std::optional<std::string> w = word.size() <= kLongestWord ? s->encoding.ToDictionary(word) : std::nullopt;
    if (w && !w->empty())
        for (const std::string& suggested : s->hun->suggest(*w))
            if (std::optional<std::string> back = s->encoding.FromDictionary(suggested); back && !back->empty())
                s->pending.push_back(std::move(*back));
    return Pack(*s, limit, packed, count, more);
}

bool NextSuggestions(DWORD session, size_t limit, std::string* packed, WORD* count, bool* more) {
    SpellSession* s = Sessions().Find(session);
    if (!s) return false;
    return Pack(*s, limit, packed, count, more);
}

bool OpenWordList(DWORD session, const std::string& hostPath, bool exists, DWORD* handle) {
    *handle = 0;
    if (!Sessions().Find(session)) return false;
    auto l = std::make_unique<PersonalList>();
    l->session = session;
    if (exists) {
        std::ifstream in(hostPath, std::ios::binary);
        // A file said to exist but not opened fails the call, rather than giving an empty list
        // that a later save would write over it.
        if (!in) return false;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WordList parsed = ParseWordList(bytes.data(), bytes.size());
        l->lines = std::move(parsed.lines);
        for (const std::string& w : parsed.words) l->lowered.insert(LowerCase1252(w));
    }
    *handle = Lists().Add(std::move(l));
    return *handle != 0;
}

bool AddListWord(DWORD list, const std::string& word) {
    PersonalList* l = Lists().Find(list);
    std::string w = WordOfLine(word);
    // A line end inside the word would make it two entries in the saved file.
    if (!l || w.empty() || w.find_first_of("\r\n") != std::string::npos) return false;
    // A word already present in any case is not stored again, but still counts as success: adding
    // "Paris" after "paris" changes nothing.
    if (l->lowered.insert(LowerCase1252(w)).second) l->added.push_back(w);
    return true;
}

bool SaveWordList(DWORD list, const std::string& winPath) {
    PersonalList* l = Lists().Find(list);
    if (!l) return false;
    // Builds the whole file each time from lines and added, neither of which changes here, so
    // saving twice does not append the new words twice.
    std::string bytes = WordListFileBytes(l->lines, l->added);
    ReplacingFile f;
    if (!f.Open(winPath.c_str()) || !f.Write(bytes.data(), bytes.size()) || !f.Commit()) return false;
    return true;
}

// Does not save: added words are kept only if SaveWordList ran before.
void CloseWordList(DWORD list) { Lists().Remove(list); }

void CloseWordListsOf(DWORD session) {
    Lists().RemoveIf([&](const PersonalList& l) { return l.session == session; });
}

bool IsWordList(DWORD handle) { return Lists().Find(handle) != nullptr; }
