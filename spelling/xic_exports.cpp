// The spelling library's nine exports. Each locks the caller's blocks for the
// length of the call, fills their request fields, does the work through the
// process's sessions and word lists, and answers a small result code.
#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "spelling/dictionary_search.h"
#include "spelling/spell_sessions.h"
#include "spelling/xic_api.h"

namespace {
// Main block.
constexpr size_t kMainRequest = 0;
constexpr size_t kMainLanguage = 8;
constexpr size_t kMainDialect = 20;
constexpr size_t kMainField24 = 24;
// The text fields lie back to back: the folder fills 28 to 156, the file name 157 to 551, and the
// status follows at 552. SetText's width limit keeps a long path out of the next field.
constexpr size_t kMainFolder = 28, kMainFolderSize = 129;
constexpr size_t kMainFileName = 157, kMainFileNameSize = 395;
constexpr size_t kMainOpenStatus = 552;
constexpr size_t kMainField640 = 640;
constexpr size_t kMainOption1 = 804, kMainOption2 = 806;
constexpr size_t kMainCount = 810;
constexpr size_t kMainAlternatives = 814;
constexpr size_t kMainCallerValue = 1168;
constexpr size_t kMainSession = 1172;  // unused by the request fields

// Personal block.
constexpr size_t kPdRequest = 0;
// Packed the same way: 4 + 65 = 69, 69 + 129 = 198, and after the two mode bytes 200 + 65 = 265,
// 265 + 129 = 394 and 394 + 130 = 524.
constexpr size_t kPdOpenName = 4, kPdNameSize = 65;
constexpr size_t kPdOpenFolder = 69, kPdFolderSize = 129;
constexpr size_t kPdOpenMode = 198;
constexpr size_t kPdCloseMode = 199;
constexpr size_t kPdCloseName = 200;
constexpr size_t kPdCloseFolder = 265;
constexpr size_t kPdOpenFolder2 = 394, kPdFolder2Size = 130;
constexpr size_t kPdField524 = 524;
constexpr size_t kPdWord = 528, kPdWordKept = 65;
constexpr size_t kPdField600 = 600;
constexpr size_t kPdList = 604;  // unused by the request fields

// Values for the personal block's request byte. They are only recorded: unlike the main block's
// request, no export reads them back.
constexpr BYTE kPdAdd = 1, kPdOpen = 10, kPdSave = 11, kPdRelease = 13, kPdDiscard = 14, kPdInit = 15,
               kPdTerminate = 16;

// The session number ends exactly at the block's size, 1172 + 4 = 1176, so the main block has no
// room for a field after it.
static_assert(kMainSession + 4 <= kXicMainBlockSize && kPdList + 4 <= kXicPersonalBlockSize);
static_assert(kMainAlternatives + kXicAlternativesSize <= kMainCallerValue);

// A caller's block locked for one call; a block smaller than its size is refused.
class Locked {
public:
    // A null handle or a refused lock leaves p_ null. The object has to be tested before anything
    // else is called on it, as the accessors do not check.
    Locked(HGLOBAL h, size_t size) : h_(h) {
        if (h) p_ = static_cast<BYTE*>(GlobalLockAtLeast(h, size));
    }
    ~Locked() {
        // Only a lock that succeeded is undone, which keeps the block's lock count balanced on
        // every return path.
        if (p_) GlobalUnlock(h_);
    }
    // A copy would unlock the block a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    explicit operator bool() const { return p_ != nullptr; }
    BYTE* operator+(size_t offset) const { return p_ + offset; }
    DWORD Dword(size_t offset) const {
        DWORD v;
        std::memcpy(&v, p_ + offset, 4);
        return v;
    }
    void SetDword(size_t offset, DWORD v) { std::memcpy(p_ + offset, &v, 4); }
    void SetWord(size_t offset, WORD v) { std::memcpy(p_ + offset, &v, 2); }
    // Keeps at most width - 1 bytes and ends them with a NUL, so a width of 65 holds 64. Bytes
    // after the NUL keep their old value.
    void SetText(size_t offset, size_t width, const char* text) {
        size_t n = std::strlen(text);
        if (n > width - 1) n = width - 1;
        std::memcpy(p_ + offset, text, n);
        p_[offset + n] = 0;
    }

private:
    HGLOBAL h_;
    BYTE* p_ = nullptr;
};

struct LanguageCode {
    WORD primary;
    BYTE code;
};
// Keyed by the primary language, the low 10 bits of a language id: 1031 is 0x0407, so 7 leads to
// code 6.
const LanguageCode kLanguageCodes[] = {{5, 1},   {6, 10}, {7, 6},   {9, 16}, {10, 8}, {11, 14}, {12, 5}, {14, 4},
                                       {16, 9},  {17, 33}, {19, 11}, {20, 13}, {22, 12}, {25, 2}, {29, 7}};

BYTE EngineLanguage(DWORD language) {
    for (const LanguageCode& l : kLanguageCodes)
        if (l.primary == (language & 0x3FF)) return l.code;
    // A language outside the table gets 0, which does not stop the init.
    return 0;
}

// Only English (9) is divided. Bits 10 to 15 hold the sublanguage: 3081 is 0x0C09, giving 3 and so
// 64, while 4105 is 0x1009, giving 4 and so 128.
DWORD Dialect(DWORD language) {
    if ((language & 0x3FF) != 9) return 128;
    DWORD sub = (language >> 10) & 0x3F;
    return sub == 2 || sub == 3 || sub == 5 || sub == 6 ? 64 : 128;
}

// The number is zeroed after the close so that later calls with this block are refused instead of
// reaching for an ended session.
void CloseBlockSession(Locked& main, HGLOBAL h) {
    CloseSpellSession(main.Dword(kMainSession), h);
    main.SetDword(kMainSession, 0);
}
}  // namespace

PLEXA_MODULE_EXPORT DWORD XICBuffSize() { return kXicMainBlockSize; }
PLEXA_MODULE_EXPORT DWORD XICPDBuffSize() { return kXicPersonalBlockSize; }

PLEXA_MODULE_EXPORT WORD XICInit(HGLOBAL mainBlock, LPCSTR folder, LPCSTR fileName, DWORD language,
                                 DWORD callerValue) {
    if (!mainBlock || !folder || !fileName) return kXicFailed;
    Locked main(mainBlock, kXicMainBlockSize);
    if (!main) return kXicFailed;
    // A block opened before and never ended keeps no session behind it.
    CloseBlockSession(main, mainBlock);
    // Has to come after the close above, since it wipes the old session's number. It also leaves
    // that field 0 for the failure returns below.
    std::memset(main + 0, 0, kXicMainBlockSize);
    main.SetDword(kMainRequest, 1);
    main.SetDword(kMainField640, 1);
    main.SetDword(kMainCallerValue, callerValue);
    *(main + kMainLanguage) = EngineLanguage(language);
    main.SetDword(kMainDialect, Dialect(language));
    main.SetDword(kMainField24, 128);
    main.SetText(kMainFolder, kMainFolderSize, folder);
    main.SetText(kMainFileName, kMainFileNameSize, fileName);

    DictionaryPair pair;
    DictionarySearch found = FindDictionaryPair(folder, fileName, language, &pair);
    DWORD session = 0;
    // A pair that was found but cannot be opened is reported as unreadable, not as missing.
    if (found == DictionarySearch::Found && OpenSpellSession(pair, mainBlock, &session) != SessionOpen::Opened)
        found = DictionarySearch::Unreadable;
    if (found != DictionarySearch::Found) {
        main.SetWord(kMainOpenStatus, found == DictionarySearch::NoPair ? 1 : 4);
        return found == DictionarySearch::NoPair ? kXicNoDictionary : kXicBadDictionary;
    }
    main.SetDword(kMainSession, session);
    return kXicOk;
}

PLEXA_MODULE_EXPORT WORD XICSpell(HGLOBAL mainBlock, LPSTR word, DWORD mode, LPSTR alternatives, DWORD size,
                                  DWORD* count) {
    if (!mainBlock) return kXicFailed;
    Locked main(mainBlock, kXicMainBlockSize);
    if (!main) return kXicFailed;
    // The mode is first turned into a request stored in the block, and the second switch acts on
    // the stored value. An unknown mode therefore repeats the last request; straight after XICInit
    // that is 1, which fails.
    switch (mode) {
        case kXicVerify: main.SetDword(kMainRequest, 3); break;
        case kXicSuggest: main.SetDword(kMainRequest, 100); main.SetWord(kMainOption1, 0); main.SetWord(kMainOption2, 0); break;
        case kXicSuggestMore: main.SetDword(kMainRequest, 101); main.SetWord(kMainOption1, 0); main.SetWord(kMainOption2, 0); break;
        case kXicSuggestWithOption: main.SetDword(kMainRequest, 100); main.SetWord(kMainOption1, 1); break;
        case kXicEndSession: main.SetDword(kMainRequest, 2); break;
        default: break;  // the request stays as it was
    }
    DWORD session = main.Dword(kMainSession);
    // Covers a block whose init failed or whose session has ended. The request has been recorded
    // by then.
    if (!IsSpellSession(session)) return kXicFailed;
    std::string packed;
    WORD found = 0;
    bool more = false;
    switch (main.Dword(kMainRequest)) {
        case 2:
            CloseBlockSession(main, mainBlock);
            return kXicOk;
        case 3:
            // A null word is checked as an empty one, which is accepted.
            switch (CheckSessionWord(session, word ? word : "")) {
                case WordCheck::Accepted: return kXicOk;
                case WordCheck::NotFound: return kXicNotFound;
                case WordCheck::Failed: return kXicFailed;
            }
            return kXicFailed;
        case 100:
            if (!FirstSuggestions(session, word ? word : "", kXicAlternativesSize, &packed, &found, &more))
                return kXicFailed;
            break;
        case 101:
            // Takes no word: it goes on with the alternatives of the session's last suggest
            // request.
            if (!NextSuggestions(session, kXicAlternativesSize, &packed, &found, &more)) return kXicFailed;
            break;
        default:
            return kXicFailed;
    }
    // Cleared first so that a short answer does not leave words of a longer one behind it. The
    // copy relies on the packed words staying within the 240 bytes asked for.
    std::memset(main + kMainAlternatives, 0, kXicAlternativesSize);
    std::memcpy(main + kMainAlternatives, packed.data(), packed.size());
    main.SetWord(kMainCount, found);
    // A size of 500 copies 240 bytes, 10 copies 10, and 0 copies nothing.
    DWORD n = size < kXicAlternativesSize ? size : kXicAlternativesSize;
    if (alternatives && n > 0) {
        std::memcpy(alternatives, main + kMainAlternatives, n);
        // May cut the last word short, but the caller's buffer always ends in a NUL.
        alternatives[n - 1] = 0;
    }
    // Tells the words found, so with a short buffer it can exceed the words that arrived there.
    if (count) *count = found;
    return more ? kXicMoreAlternatives : kXicOk;
}

PLEXA_MODULE_EXPORT WORD XICPDInit(HGLOBAL personalBlock) {
    if (!personalBlock) return kXicFailed;
    Locked pd(personalBlock, kXicPersonalBlockSize);
    if (!pd) return kXicFailed;
    // Leaves the list number 0, so adding to this block fails until a list is opened through it.
    std::memset(pd + 0, 0, kXicPersonalBlockSize);
    *(pd + kPdRequest) = kPdInit;
    return kXicOk;
}

PLEXA_MODULE_EXPORT WORD XICPDOpen(LPCSTR fileName, LPCSTR folder, HGLOBAL mainBlock, HGLOBAL personalBlock,
                                   DWORD exists) {
    if (!fileName || !folder || !mainBlock || !personalBlock) return kXicFailed;
    Locked main(mainBlock, kXicMainBlockSize);
    Locked pd(personalBlock, kXicPersonalBlockSize);
    if (!main || !pd) return kXicFailed;
    // With the list number at 0, a failure further down leaves a block that add and close refuse.
    std::memset(pd + 0, 0, kXicPersonalBlockSize);
    *(pd + kPdRequest) = kPdOpen;
    pd.SetText(kPdOpenName, kPdNameSize, fileName);
    pd.SetText(kPdOpenFolder, kPdFolderSize, folder);
    *(pd + kPdOpenMode) = exists ? 2 : 3;
    pd.SetText(kPdOpenFolder2, kPdFolder2Size, folder);
    pd.SetWord(kPdField524, 20);
    std::string host;
    // Folder and name are joined as a Windows path and then converted, because OpenWordList takes
    // a host path.
    if (WinPathToHost(WinPathIn(folder, fileName).c_str(), &host) != ERROR_SUCCESS) return kXicFailed;
    DWORD list = 0;
    // The list is tied to the main block's session: XICSpell accepts its words there, and ending
    // that session closes it.
    if (!OpenWordList(main.Dword(kMainSession), host, exists != 0, &list)) return kXicFailed;
    pd.SetDword(kPdList, list);
    return kXicOk;
}

PLEXA_MODULE_EXPORT WORD XICPDAdd(LPCSTR word, HGLOBAL mainBlock, HGLOBAL personalBlock) {
    if (!word || !mainBlock || !personalBlock) return kXicFailed;
    Locked main(mainBlock, kXicMainBlockSize);
    Locked pd(personalBlock, kXicPersonalBlockSize);
    if (!main || !pd) return kXicFailed;
    *(pd + kPdRequest) = kPdAdd;
    pd.SetText(kPdWord, kPdWordKept + 1, word);
    pd.SetWord(kPdField600, 0);
    // The list gets the copy in the block, not the caller's string, so a word over 65 bytes is
    // added cut to 65.
    return AddListWord(pd.Dword(kPdList), reinterpret_cast<const char*>(pd + kPdWord)) ? kXicOk : kXicFailed;
}

PLEXA_MODULE_EXPORT WORD XICPDClose(LPCSTR fileName, LPCSTR folder, HGLOBAL mainBlock, HGLOBAL personalBlock,
                                    DWORD save) {
    if (!fileName || !folder || !mainBlock || !personalBlock) return kXicFailed;
    Locked main(mainBlock, kXicMainBlockSize);
    Locked pd(personalBlock, kXicPersonalBlockSize);
    if (!main || !pd) return kXicFailed;
    *(pd + kPdRequest) = save ? kPdSave : kPdDiscard;
    *(pd + kPdCloseMode) = save ? 3 : 6;
    pd.SetText(kPdCloseName, kPdNameSize, fileName);
    pd.SetText(kPdCloseFolder, kPdFolderSize, folder);
    DWORD list = pd.Dword(kPdList);
    // Decided before the close below, so closing a block whose list is already gone reports a
    // failure.
    WORD result = IsWordList(list) ? kXicOk : kXicFailed;
    // The list is written to the name and folder passed here, not to those given at the open.
    if (result == kXicOk && save && !SaveWordList(list, WinPathIn(folder, fileName))) result = kXicFailed;
    // The release that follows always runs.
    *(pd + kPdRequest) = kPdRelease;
    // Runs after a failed save too, so the caller cannot try again with the same list.
    CloseWordList(list);
    pd.SetDword(kPdList, 0);
    return result;
}

PLEXA_MODULE_EXPORT WORD XICPDTerminate(HGLOBAL mainBlock, HGLOBAL personalBlock) {
    if (!mainBlock || !personalBlock) return kXicFailed;
    Locked main(mainBlock, kXicMainBlockSize);
    Locked pd(personalBlock, kXicPersonalBlockSize);
    if (!main || !pd) return kXicFailed;
    *(pd + kPdRequest) = kPdTerminate;
    CloseWordList(pd.Dword(kPdList));
    pd.SetDword(kPdList, 0);
    // Closes the session's remaining lists, including those opened through other personal blocks.
    // The session itself stays open for XICSpell.
    CloseWordListsOf(main.Dword(kMainSession));
    return kXicOk;
}

namespace {
const PlexaExport kExports[] = {
    PLEXA_EXPORT(1, XICBuffSize), PLEXA_EXPORT(2, XICPDBuffSize), PLEXA_EXPORT(3, XICInit),
    PLEXA_EXPORT(4, XICSpell),    PLEXA_EXPORT(5, XICPDInit),     PLEXA_EXPORT(6, XICPDOpen),
    PLEXA_EXPORT(7, XICPDAdd),    PLEXA_EXPORT(8, XICPDClose),    PLEXA_EXPORT(9, XICPDTerminate),
};
// The count comes from the table's size, so an export added to kExports is included without
// further change.
const PlexaModuleRecord kModule = {"plxspl32", kExports, sizeof kExports / sizeof kExports[0]};
}  // namespace

PLEXA_MODULE_TABLE(kModule)
