/*
 * Creates, orders and names the pages of a document, and renumbers default names after a command
 * has changed the pages. Two counters in the root block, one for foreground and one for background
 * pages, supply the numbers of default names. For renumbering, BuildSheetTable is called first and
 * records every page's name and order; RenumberDefaultPageNames then rewrites the names and saves
 * the old counters in that table, and RestorePageNames puts both back from it. The same table must
 * therefore be kept from one call to the next. A page counts as background when its index is
 * kNoIndex.
 */
#include "document/documents/pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/kernel/strings.h"

namespace {

constexpr SHORT kLine = 13000;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr DWORD kPageBackgroundWord = 0;
constexpr DWORD kPageOrderMarkWord = 2;

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// A block that is missing or too short is left alone without an error, so callers do not learn
// that nothing was written.
void PutWord(BlockRef* r, DWORD offset, WORD value) {
    if (r && r->address && r->size >= offset + 2) std::memcpy(r->address + offset, &value, 2);
}
WORD GetWord(const BlockRef* r, DWORD offset) {
    // 0xFFFF stands for a word that cannot be read, so a block too short for its order mark does
    // not look like one with a clear mark.
    WORD w = 0xFFFF;
    if (r && r->address && r->size >= offset + 2) std::memcpy(&w, r->address + offset, 2);
    return w;
}

// The root block's counter of foreground or background default names.
BlockRef* RootOf(BlockRef* ref) { return DocumentRootOfRef(ref); }
DWORD CounterOffset(bool background) { return background ? kRootBackgroundCounter : kRootForegroundCounter; }

// The text of a default-name string; false when it cannot be loaded.
bool LoadFormat(bool background, char* buffer, int size) {
    return LoadResString(0, background ? kBackgroundNameString : kPageNameString, buffer, size) > 0;
}

ErrorCode StoreName(BlockRef* page, const char* name) {
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->StoreSheetName) return Fail(kErrNoSuchOperation, __LINE__);
    return s->StoreSheetName(page, name);
}

void FormatName(char* buffer, DWORD size, const char* format, int n) {
    // The format is a loaded string and gets exactly one int, so the resource must hold one
    // integer conversion; a long result is cut to size.
    std::snprintf(buffer, size, format, n);
}

// The pointer leads into the block's own bytes, so it has to be fetched again after the block is
// resized.
SheetTableHeader* HeaderOf(BlockRef* table) {
    return table && table->size >= sizeof(SheetTableHeader) ? reinterpret_cast<SheetTableHeader*>(table->address)
                                                            : nullptr;
}
SheetTableEntry* EntriesOf(BlockRef* table) {
    return reinterpret_cast<SheetTableEntry*>(table->address + sizeof(SheetTableHeader));
}
DWORD EntryCount(BlockRef* table) {
    SheetTableHeader* h = HeaderOf(table);
    if (!h) return 0;
    // The stored count is limited to the entries that fit in the block, so a count of 10 in a
    // block with room for 4 gives 4.
    DWORD fit = (table->size - sizeof(SheetTableHeader)) / sizeof(SheetTableEntry);
    return h->count < fit ? h->count : fit;
}

// Null covers both a page that no longer exists and one that fails to open. The caller releases
// the page it gets.
BlockRef* OpenPage(DocumentRecord* doc, WORD id) {
    BlockRef* p = nullptr;
    if (!doc->pageList || OpenBlockById(doc->pageList, &p, id, 0)) return nullptr;
    return p;
}

// A name the user chose is not touched, nor is a selected entry; foregroundOnly leaves the
// background pages out as well.
bool Renamed(const SheetTableEntry& e, bool foregroundOnly) {
    return e.defaultName && !e.selected && !(foregroundOnly && e.order == kBackgroundPage);
}

}  // namespace

bool IsDefaultPageName(const char* name) {
    if (!name) return false;
    // The name is split at its first dash. With a format of "Page-%d", "Page-12" splits into
    // "Page" and "12" and matches; "Page-0" fails on its number, "Page-1234" on its length, and
    // "My-Page-3" because its tail "Page-3" is too long.
    const char* dash = std::strchr(name, '-');
    if (!dash) return false;
    std::string head(name, dash);
    size_t tail = std::strlen(dash + 1);
    if (tail < 1 || tail > 3 || std::atoi(dash + 1) == 0) return false;
    // Both formats are tried, whatever kind of page the name belongs to, and one that cannot be
    // loaded does not stop the other.
    for (bool background : {false, true}) {
        char format[64];
        if (!LoadFormat(background, format, sizeof format)) continue;
        const char* last = std::strrchr(format, '-');
        if (last && head == std::string(format, static_cast<size_t>(last - format))) return true;
    }
    return false;
}

ErrorCode MakeDefaultPageName(BlockRef* page, char* buffer, DWORD size, bool background) {
    if (buffer && size) buffer[0] = 0;
    BlockRef* root = RootOf(page);
    if (!root || !buffer) return Fail(kErrNullRef, __LINE__);
    char format[64];
    if (!LoadFormat(background, format, sizeof format)) return Fail(kErrNoDefaultName, __LINE__);
    // The counter is read but not advanced: at 4 it gives number 5, and gives it again until
    // AssignDefaultPageName stores the name.
    FormatName(buffer, size, format, GetWord(root, CounterOffset(background)) + 1);
    return 0;
}

ErrorCode AssignDefaultPageName(BlockRef* page) {
    BlockRef* root = RootOf(page);
    if (!root) return Fail(kErrNullRef, __LINE__);
    const bool background = page->index == kNoIndex;
    char name[64];
    ErrorCode err = MakeDefaultPageName(page, name, sizeof name, background);
    if (err) return err;
    err = StoreName(page, name);
    if (err) return err;
    // The counter moves on only after the name is stored, so a failed store uses up no number.
    PutWord(root, CounterOffset(background), static_cast<WORD>(GetWord(root, CounterOffset(background)) + 1));
    return 0;
}

ErrorCode SetPageName(BlockRef* page, const char* name) { return StoreName(page, name); }

ErrorCode CreatePage(BlockRef* pageList, WORD index, const char* name, BlockRef** out) {
    if (out) *out = nullptr;
    if (!pageList) return Fail(kErrNullRef, __LINE__);
    if (index == kAppendPage) {
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(pageList, 0, &plain, &ordered, &total);
        // The number of ordered children is the next free position: with pages at 0, 1 and 2 the
        // new one gets 3.
        index = static_cast<WORD>(ordered);
    }
    BlockRef* page = nullptr;
    ErrorCode err = CreateBlock(pageList, &page, kPageType, kNoId, index);
    if (err) return err;
    PutWord(page, kPageBackgroundWord, 0xFFFF);
    const DocumentSheetServices* s = DocumentSheets();
    err = s && s->CreatePageSheet ? s->CreatePageSheet(page) : Fail(kErrNoSuchOperation, __LINE__);
    // Naming needs the page's sheet, so it comes after its creation; a page list that has no
    // document root leaves the page unnamed.
    if (!err && RootOf(page)) {
        if (name && *name) {
            err = SetPageName(page, name);
            if (!err) {
                BlockRef* root = RootOf(page);
                DWORD at = CounterOffset(page->index == kNoIndex);
                // A page with a given name uses up a number too: with the counter at 2, adding
                // "Plan" makes it 3, and the next default name gets 4.
                PutWord(root, at, static_cast<WORD>(GetWord(root, at) + 1));
            }
        } else {
            err = AssignDefaultPageName(page);
        }
    }
    if (err) {
        // A page whose sheet or name failed is removed again, so the list does not keep it half
        // made.
        DeleteBlock(page);
        Release(page);
        return err;
    }
    // With out given, the open reference passes to the caller, who must release it; otherwise it
    // is released here.
    if (out) {
        *out = page;
        return 0;
    }
    Release(page);
    return 0;
}

ErrorCode AddPage(DocumentRecord* document, BlockRef** out, WORD index, const char* name) {
    if (!document || !document->pageList) return Fail(kErrNullRef, __LINE__);
    return CreatePage(document->pageList, index, name, out);
}

ErrorCode CreatePageListWithFirstPage(BlockRef* documentRoot, BlockRef** out) {
    if (out) *out = nullptr;
    BlockRef* list = nullptr;
    ErrorCode err = CreateBlock(documentRoot, &list, kPageListType, kNoId, kNoIndex);
    if (err) return err;
    err = CreatePage(list, kAppendPage, nullptr, nullptr);
    if (err) {
        DeleteBlock(list);
        Release(list);
        return err;
    }
    if (out) *out = list;
    else Release(list);
    return 0;
}

ErrorCode DeletePageBlock(BlockRef* page) { return DeleteBlock(page); }

ErrorCode SetPageOrder(BlockRef* page, WORD index) {
    if (!page) return Fail(kErrNullRef, __LINE__);
    // An index of kBackgroundPage or above leaves the position as it is, but the order mark is
    // still cleared, which makes the page a candidate in GetInitialPageId.
    if (index < kBackgroundPage) {
        ErrorCode err = SetBlockPosition(page, index);
        if (err) return err;
    }
    PutWord(page, kPageOrderMarkWord, 0);
    return 0;
}

ErrorCode MovePage(BlockRef* page, WORD index) {
    // A background page has no place in the order, so it cannot be moved, nor can a page be made a
    // background this way; SetPageBackground does that.
    if (!page || page->index == kNoIndex || index == kBackgroundPage) return Fail(kErrPageNotMovable, __LINE__);
    return SetPageOrder(page, index);
}

ErrorCode SetPageBackground(BlockRef* page, bool background) {
    if (!page) return Fail(kErrNullRef, __LINE__);
    // A page already of the wanted kind is left in place, and no notice is sent.
    if ((page->index == kNoIndex) == background) return 0;
    ErrorCode err = SetBlockPosition(page, background ? kBackgroundPage : kAppendPage);
    if (err) return err;
    const DocumentSheetServices* s = DocumentSheets();
    if (s && s->NotifyChange) s->NotifyChange(2125, page, kPageType, page->id, 0);
    return 0;
}

ErrorCode BuildSheetTable(BlockRef* anyRef, BlockRef** table, bool withBackgroundUsers) {
    if (!table) return Fail(kErrNullPointer, __LINE__);
    *table = nullptr;
    DocumentRecord* doc = DocumentOfObject(anyRef);
    if (!doc) return Fail(kErrNullRef, __LINE__);
    BlockRef* t = nullptr;
    // The table is created without a parent, so it is not part of the document; on success the
    // caller owns the reference.
    ErrorCode err = CreateBlock(nullptr, &t, kSheetTableType, kNoId, kNoIndex);
    if (err) return err;
    HeaderOf(t)->createdPage = 0xFFFF;
    struct Context {
        std::vector<SheetTableEntry> entries;
        std::vector<std::pair<WORD, WORD>> backgrounds;  // page id, its background
    } ctx;
    err = ForEachDocumentSheet(
        anyRef, withBackgroundUsers ? kAllPages : static_cast<WORD>(kAllPages | kSheetsNoLoad),
        [](void* c, BlockRef* page, int undo) -> ErrorCode {
            // The walk can also call back to undo a visit; the entries are only collected in local
            // vectors, so there is nothing to take back.
            if (undo) return 0;
            auto* x = static_cast<Context*>(c);
            SheetTableEntry e{};
            e.id = page->id;
            e.order = page->index;
            e.state[0] = e.state[1] = 0xFF;
            GetObjectName(page, e.name, sizeof e.name);
            e.name[sizeof e.name - 1] = 0;
            // This is judged now, while the page still has its old name; the renumbering and the
            // restore both go by this flag later.
            e.defaultName = IsDefaultPageName(e.name);
            e.firstUser = 0xFFFF;
            x->entries.push_back(e);
            x->backgrounds.emplace_back(page->id, BackgroundPageOf(page));
            return 0;
        },
        &ctx);
    if (!err) {
        // Foreground pages come in their page order; background pages share one order value, so
        // the id decides between them and the result is the same each time.
        std::sort(ctx.entries.begin(), ctx.entries.end(), [](const SheetTableEntry& a, const SheetTableEntry& b) {
            return a.order != b.order ? a.order < b.order : a.id < b.id;
        });
        if (withBackgroundUsers)
            for (SheetTableEntry& e : ctx.entries) {
                if (e.order != kBackgroundPage) continue;
                // The links are in the order of the walk, not of the sorted table, so firstUser is
                // the first page visited that uses this background.
                for (auto& [id, background] : ctx.backgrounds)
                    if (background == e.id) {
                        e.usedAsBackground = 1;
                        e.firstUser = id;
                        break;
                    }
            }
        err = ResizeBlock(t, static_cast<DWORD>(sizeof(SheetTableHeader) + ctx.entries.size() * sizeof(SheetTableEntry)));
    }
    if (err) {
        Release(t);
        return err;
    }
    // With no entries the vector's data pointer may be null, which must not be passed to memcpy.
    if (!ctx.entries.empty()) std::memcpy(EntriesOf(t), ctx.entries.data(), ctx.entries.size() * sizeof(SheetTableEntry));
    HeaderOf(t)->count = static_cast<WORD>(ctx.entries.size());
    *table = t;
    return 0;
}

ErrorCode RenumberDefaultPageNames(DocumentRecord* document, BlockRef* table, bool foregroundOnly) {
    SheetTableHeader* h = HeaderOf(table);
    if (!document || !document->root || !h) return Fail(kErrNullRef, __LINE__);
    BlockRef* root = document->root;
    // The old counters are saved before anything is changed, because RestorePageNames takes them
    // from the header.
    h->savedForeground = GetWord(root, kRootForegroundCounter);
    h->savedBackground = GetWord(root, kRootBackgroundCounter);
    const DWORD n = EntryCount(table);
    SheetTableEntry* entries = EntriesOf(table);
    ErrorCode err = 0;
    // All the old names are cleared before any new one is given. Otherwise a page moving from
    // number 3 to 2 could meet the old name of a page that has not had its turn.
    for (DWORD i = 0; !err && i < n; ++i) {
        if (!Renamed(entries[i], foregroundOnly)) continue;
        if (BlockRef* p = OpenPage(document, entries[i].id)) {
            err = StoreName(p, nullptr);
            Release(p);
        }
    }
    BlockRef* created = h->createdPage != 0xFFFF ? OpenPage(document, h->createdPage) : nullptr;
    if (!err && created) {
        // The created page is handled apart from the entries, so its name is kept in the header
        // for the restore. createdPage stays 0xFFFF unless a caller has set it after the table was
        // built.
        GetObjectName(created, h->createdName, sizeof h->createdName);
        err = StoreName(created, nullptr);
    }
    PutWord(root, kRootForegroundCounter, 0);
    PutWord(root, kRootBackgroundCounter, 0);
    if (!err && created) {
        // AssignDefaultPageName uses the counter plus one, so setting the counter to the page's
        // index gives its position counted from 1: index 2 becomes number 3.
        PutWord(root, kRootForegroundCounter, created->index);
        err = AssignDefaultPageName(created);
    }
    Release(created);
    char format[64];
    if (!err && !LoadFormat(true, format, sizeof format)) err = Fail(kErrNoDefaultName, __LINE__);
    WORD backgroundsNamed = 0;
    for (DWORD i = 0; !err && i < n; ++i) {
        if (!Renamed(entries[i], foregroundOnly)) continue;
        BlockRef* p = OpenPage(document, entries[i].id);
        if (!p) continue;  // deleted by the command
        // Background pages have no position to count from, so they are numbered 1, 2, 3 in table
        // order, and only the renamed ones are counted.
        if (p->index == kNoIndex) {
            char name[64];
            FormatName(name, sizeof name, format, ++backgroundsNamed);
            err = StoreName(p, name);
        } else {
            // The number follows the position, so a page that keeps its own name still takes one:
            // of three pages with the middle one named by the user, the others get 1 and 3.
            PutWord(root, kRootForegroundCounter, p->index);
            err = AssignDefaultPageName(p);
        }
        Release(p);
    }
    if (err) return err;
    // The loops leave the counters at whatever was set last, so they are set to the page counts:
    // with four foreground pages the next default name gets 5.
    PutWord(root, kRootForegroundCounter, static_cast<WORD>(GetPageCount(document)));
    PutWord(root, kRootBackgroundCounter, static_cast<WORD>(CountBackgroundPages(document)));
    RefreshDocumentShapes(document);
    const DocumentSheetServices* s = DocumentSheets();
    if (s && s->NotifyChange) s->NotifyChange(2126, root, 0, 0xFFFF, 0);
    h = HeaderOf(table);
    // Set last, so that after a failed renumbering RestorePageNames returns without doing
    // anything.
    h->renumbered = 1;
    return 0;
}

ErrorCode RestorePageNames(DocumentRecord* document, BlockRef* table) {
    SheetTableHeader* h = HeaderOf(table);
    if (!document || !document->root || !h) return Fail(kErrNullRef, __LINE__);
    if (!h->renumbered) return 0;
    const DWORD n = EntryCount(table);
    SheetTableEntry* entries = EntriesOf(table);
    ErrorCode err = 0;
    // Each entry's name, and the created page's, as they were.
    for (DWORD i = 0; !err && i < n; ++i) {
        // The table does not say whether the background pages were left out, so they are included;
        // one that was not renamed just gets its own name again.
        if (!entries[i].defaultName || entries[i].selected) continue;
        if (BlockRef* p = OpenPage(document, entries[i].id)) {
            err = StoreName(p, nullptr);
            if (!err) err = StoreName(p, entries[i].name);
            Release(p);
        }
    }
    if (!err && h->createdPage != 0xFFFF) {
        if (BlockRef* p = OpenPage(document, h->createdPage)) {
            err = StoreName(p, nullptr);
            // A created page that had no name before the renumbering is left without one.
            if (!err && h->createdName[0]) err = StoreName(p, h->createdName);
            Release(p);
        }
    }
    if (err) return err;
    PutWord(document->root, kRootForegroundCounter, h->savedForeground);
    PutWord(document->root, kRootBackgroundCounter, h->savedBackground);
    RefreshDocumentShapes(document);
    const DocumentSheetServices* s = DocumentSheets();
    if (s && s->NotifyChange) s->NotifyChange(2126, document->root, 0, 0xFFFF, 0);
    return 0;
}

ErrorCode GetInitialPageId(BlockRef* documentRoot, WORD* id) {
    if (!id) return Fail(kErrNullPointer, __LINE__);
    *id = kNoId;
    BlockRef* list = nullptr;
    if (!documentRoot || OpenBlockByType(documentRoot, &list, kPageListType, 0))
        return Fail(kErrNoPageToShow, __LINE__);
    // The first page of the order, else the first page whose order mark is clear.
    BlockRef* p = nullptr;
    // The first page of the order is opened without loading it, as only its id is needed.
    if (CountBlockElements(list) && OpenBlockByIndex(list, &p, 0, kAccessNoLoad) == 0) {
        *id = p->id;
    } else {
        Release(p);
        WORD err = OpenBlockStep(list, &p, 0, kStepFirst);
        while (!err) {
            // The list may hold blocks of other types, so the type is checked before the word is
            // read as an order mark.
            if (p->type == kPageType && GetWord(p, kPageOrderMarkWord) == 0) {
                *id = p->id;
                break;
            }
            err = StepBlockRef(p, kStepNext);
        }
    }
    Release(p);
    Release(list);
    // The search reports through id alone, so an empty list and a list without a suitable page end
    // in the same error.
    return *id == kNoId ? Fail(kErrNoPageToShow, __LINE__) : 0;
}
