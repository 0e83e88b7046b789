// Compound files: trees of storages and streams written and read back, the
// mini-stream cutoff, transacted Commit and Revert, share and access errors,
// elements renamed, destroyed and listed, byte arrays and streams on global
// memory, and files exchanged with the gsf tool.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/memory.h"
#include "tests/support/test_env.h"

// Handed to posix_spawn so that the tool runs with the environment of the test process.
extern char** environ;

namespace {

// Widens each char by itself without decoding, so only ASCII text comes out right. The paths and
// element names passed here must stay ASCII.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The tests share this one folder, so each keeps to file names of its own; a reused name could
// bring in another test's file.
std::string TempPath(const std::string& name) { return TestRootDir() + "/tmp/" + name; }

// Gives reproducible bytes from a length and a seed: Pattern(10, 1) starts 7, 38, 69. Since 31 *
// 256 is a multiple of 256, the first term alone would repeat every 256 bytes; adding i >> 8
// stretches the period to 65536, so sectors swapped or read from the wrong place show up as a
// mismatch.
std::vector<BYTE> Pattern(size_t n, unsigned seed) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return v;
}

// Opens at the end so that tellg gives the size, then goes back to read. For a file that cannot be
// opened tellg gives -1, which is raised to 0, so such a file and an empty one both give an empty
// vector.
std::vector<BYTE> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::vector<BYTE> out(static_cast<size_t>(std::max<std::streamoff>(0, f.tellg())));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return out;
}

// With STGM_CREATE an existing file or element of that name is replaced. Elements inside a storage
// must be opened exclusively, so the same constant serves for files, storages and streams.
constexpr DWORD kCreateRW = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Without STGM_CREATE a create call fails with STG_E_FILEALREADYEXISTS when the name is taken.
constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// On a root this still asks for exclusive use of the file, so it fails while any other open of the
// file is alive.
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
// For roots only: elements refuse any share mode but exclusive.
constexpr DWORD kReadDenyWrite = STGM_READ | STGM_SHARE_DENY_WRITE;

// The bytes inside each of the first three fields differ, so a class id stored in the wrong byte
// order would not compare equal.
constexpr CLSID kRootClass = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kSubClass = {0xCAFEF00D, 0x1111, 0x2222, {9, 8, 7, 6, 5, 4, 3, 2}};

// Creates or replaces the stream and releases it before returning, which frees the name to be
// opened, renamed or destroyed afterwards. Empty data skips Write and leaves a stream of size 0.
HRESULT PutStream(IStorage* stg, const char16_t* name, const std::vector<BYTE>& data) {
    IStream* s = nullptr;
    HRESULT hr = stg->CreateStream(name, kCreateRW, 0, 0, &s);
    if (FAILED(hr)) return hr;
    ULONG wrote = 0;
    if (!data.empty()) hr = s->Write(data.data(), static_cast<ULONG>(data.size()), &wrote);
    s->Release();
    return hr;
}

// The whole of a stream, or an empty vector and the failure in *result.
std::vector<BYTE> GetStream(IStorage* stg, const char16_t* name, HRESULT* result = nullptr) {
    IStream* s = nullptr;
    // Opened for reading only, so this works on read-only roots too. The open is exclusive: a
    // caller that still holds the same stream gets STG_E_ACCESSDENIED here.
    HRESULT hr = stg->OpenStream(name, nullptr, kRead, 0, &s);
    if (result) *result = hr;
    std::vector<BYTE> out;
    if (FAILED(hr)) return out;
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    out.resize(static_cast<size_t>(st.cbSize.QuadPart));
    ULONG got = 0;
    if (!out.empty()) s->Read(out.data(), static_cast<ULONG>(out.size()), &got);
    // Cut to what Read delivered, so a short read shows up as a size difference and not as
    // trailing zeros.
    out.resize(got);
    s->Release();
    return out;
}

// One element as listed, with its name copied so that it outlives the enumerator's allocation.
struct Listed {
    std::u16string name;
    DWORD type;
    uint64_t size;
};
std::vector<Listed> List(IStorage* stg) {
    std::vector<Listed> out;
    IEnumSTATSTG* e = nullptr;
    // A failed enumeration gives the same empty vector as a storage without elements.
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) return out;
    STATSTG st;
    ULONG n = 0;
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        out.push_back({st.pwcsName, st.type, st.cbSize.QuadPart});
        // Next allocates each name for the caller; it is freed only after push_back has copied the
        // text.
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    return out;
}

// Runs a program with an argument vector and gives what it printed.
int RunTool(const std::vector<std::string>& args, std::string* output, const std::string& cwd = {}) {
    // The child writes into the pipe and the parent reads it to the end. The result is the exit
    // code, or -1 when the tool could not start or did not exit normally.
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    // Error output is dropped, so *output holds standard output alone.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Changes the folder of the child only; the test process keeps its own, which the other tests
    // rely on.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] has to be a path to the program.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end before reading. While it stayed open, read would wait
    // for more data and not report the end of the pipe. If the spawn failed, this close also makes
    // the loop end at once.
    close(pipefd[1]);
    output->clear();
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    // Checked only now, so both pipe ends are closed on failure as well.
    if (rc != 0) return -1;
    int status = 0;
    // Waiting comes after the pipe is drained. A child with more output than the pipe holds, such
    // as the 8 MB stream, would block on its write while the parent blocked here.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Root with: Small (100 bytes), Big (10000), Empty, Sub{Inner (5000), Deep{Leaf (10)}}.
void WriteSampleTree(IStorage* root) {
    // The sizes fall on both sides of the 4096-byte cutoff: Small and Leaf go into the mini
    // stream, Big and Inner into ordinary sectors. An ASSERT that fails in this helper leaves only
    // the helper, and the calling test runs on.
    ASSERT_EQ(S_OK, PutStream(root, u"Small", Pattern(100, 1)));
    ASSERT_EQ(S_OK, PutStream(root, u"Big", Pattern(10000, 2)));
    ASSERT_EQ(S_OK, PutStream(root, u"Empty", {}));
    ASSERT_EQ(S_OK, WriteClassStg(root, kRootClass));
    IStorage* sub = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreateRW, 0, 0, &sub));
    ASSERT_EQ(S_OK, sub->SetClass(kSubClass));
    // The second argument is the mask of bits to change: 0x5 under 0xFF sets the low eight bits to
    // 5, the value CheckSampleTree expects.
    ASSERT_EQ(S_OK, sub->SetStateBits(0x5, 0xFF));
    ASSERT_EQ(S_OK, PutStream(sub, u"Inner", Pattern(5000, 3)));
    IStorage* deep = nullptr;
    ASSERT_EQ(S_OK, sub->CreateStorage(u"Deep", kCreateRW, 0, 0, &deep));
    ASSERT_EQ(S_OK, PutStream(deep, u"Leaf", Pattern(10, 4)));
    deep->Release();
    sub->Release();
}

// Looks up each element of the sample by name and does not count them, so a storage that holds
// more, such as a copy target with its own stream, passes too. It opens for reading only and
// releases all it opened, so it can run on read-only roots and more than once.
void CheckSampleTree(IStorage* root) {
    EXPECT_EQ(Pattern(100, 1), GetStream(root, u"Small"));
    EXPECT_EQ(Pattern(10000, 2), GetStream(root, u"Big"));
    // An absent stream would also give an empty vector; the result code, started at a failure,
    // tells the two apart.
    HRESULT hr = E_FAIL;
    EXPECT_TRUE(GetStream(root, u"Empty", &hr).empty());
    EXPECT_EQ(S_OK, hr);
    CLSID c{};
    EXPECT_EQ(S_OK, ReadClassStg(root, &c));
    EXPECT_EQ(kRootClass, c);
    IStorage* sub = nullptr;
    ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, &sub));
    STATSTG st{};
    ASSERT_EQ(S_OK, sub->Stat(&st, STATFLAG_DEFAULT));
    // STATFLAG_DEFAULT asks for the name as well, which the caller then has to free.
    EXPECT_EQ(std::u16string(u"Sub"), st.pwcsName);
    EXPECT_EQ(kSubClass, st.clsid);
    EXPECT_EQ(0x5u, st.grfStateBits);
    EXPECT_EQ(STGTY_STORAGE, st.type);
    CoTaskMemFree(st.pwcsName);
    EXPECT_EQ(Pattern(5000, 3), GetStream(sub, u"Inner"));
    IStorage* deep = nullptr;
    ASSERT_EQ(S_OK, sub->OpenStorage(u"Deep", nullptr, kRead, nullptr, 0, &deep));
    EXPECT_EQ(Pattern(10, 4), GetStream(deep, u"Leaf"));
    deep->Release();
    sub->Release();
}

// Writes the sample through one root and reads it through a second, so what is checked has been
// through the file.
TEST(StorageFile, TreeWrittenAndReadBack) {
    const std::string path = TempPath("tree.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    WriteSampleTree(root);
    // The creating root holds the file exclusively, so it must be released before the file can be
    // opened again.
    root->Release();

    EXPECT_EQ(S_OK, StgIsStorageFile(Wide(path).c_str()));
    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    CheckSampleTree(root);
    // Listed in the directory's order: shorter names first, then without case.
    std::vector<Listed> items = List(root);
    ASSERT_EQ(4u, items.size());
    // The three-letter names Big and Sub come before the five-letter Empty and Small, whatever
    // order they were created in.
    EXPECT_EQ(u"Big", items[0].name);
    EXPECT_EQ(u"Sub", items[1].name);
    EXPECT_EQ(STGTY_STORAGE, items[1].type);
    EXPECT_EQ(u"Empty", items[2].name);
    EXPECT_EQ(u"Small", items[3].name);
    EXPECT_EQ(100u, items[3].size);
    root->Release();
}

TEST(StorageFile, StgIsStorageFileAnswers) {
    const std::string text = TempPath("plain.txt");
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the next call looks at it.
    std::ofstream(text) << "not a compound file";
    EXPECT_EQ(S_FALSE, StgIsStorageFile(Wide(text).c_str()));
    EXPECT_EQ(STG_E_FILENOTFOUND, StgIsStorageFile(Wide(TempPath("missing.stg")).c_str()));
    IStorage* root = nullptr;
    // The odd code is the API's answer for a file that exists but is not a compound file; the out
    // pointer stays null.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgOpenStorage(Wide(text).c_str(), nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ(nullptr, root);
    EXPECT_EQ(STG_E_FILENOTFOUND,
              StgOpenStorage(Wide(TempPath("missing.stg")).c_str(), nullptr, kRead, nullptr, 0, &root));
    // A missing folder is told apart from a missing file in an existing folder.
    EXPECT_EQ(STG_E_PATHNOTFOUND,
              StgOpenStorage(Wide(TempPath("nodir/x.stg")).c_str(), nullptr, kRead, nullptr, 0, &root));
    // Windows grammar: backslashes separate.
    std::string back = TempPath("tree2.stg");
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(back).c_str(), kCreateRW, 0, &root));
    root->Release();
    // Turns every slash around, so the whole path has to be translated and not just its last part.
    for (char& c : back)
        if (c == '/') c = '\\';
    EXPECT_EQ(S_OK, StgIsStorageFile(Wide(back).c_str()));
    // Names that do not exist as written are found without case.
    ASSERT_EQ(S_OK, StgOpenStorage(Wide(TempPath("TREE2.STG")).c_str(), nullptr, kRead, nullptr, 0, &root));
    root->Release();
}

// A null name makes the call choose a file name itself, and the test learns it from Stat.
TEST(StorageFile, TemporaryFileDeletedOnRelease) {
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | kCreateRW, 0, &root));
    STATSTG st{};
    ASSERT_EQ(S_OK, root->Stat(&st, STATFLAG_DEFAULT));
    ASSERT_NE(nullptr, st.pwcsName);
    // Copied before the free because the name is needed again after the root is gone.
    std::u16string name = st.pwcsName;
    CoTaskMemFree(st.pwcsName);
    // The check works although the root still holds the file exclusively.
    EXPECT_EQ(S_OK, StgIsStorageFile(name.c_str()));
    ASSERT_EQ(S_OK, PutStream(root, u"A", Pattern(10, 1)));
    root->Release();
    // STGM_DELETEONRELEASE removes the file with the last reference, even though a stream was
    // written to it.
    EXPECT_EQ(STG_E_FILENOTFOUND, StgIsStorageFile(name.c_str()));
}

TEST(StorageFile, NewTransactedFileRevertsToEmpty) {
    const std::string path = TempPath("newtxn.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), STGM_TRANSACTED | kCreateRW, 0, &root));
    // Taken right after creation, as the byte-for-byte reference for the end of the test.
    const std::vector<BYTE> empty = FileBytes(path);
    EXPECT_EQ(S_OK, StgIsStorageFile(Wide(path).c_str()));  // valid before any Commit
    ASSERT_EQ(S_OK, PutStream(root, u"A", Pattern(10, 1)));
    ASSERT_EQ(S_OK, root->Revert());
    EXPECT_TRUE(List(root).empty());
    root->Release();
    // Neither the reverted stream nor the release without Commit may change a single byte.
    EXPECT_EQ(empty, FileBytes(path));
}

TEST(StorageFile, ManyElementsAndAStreamNeedingDifatSectors) {
    const std::string path = TempPath("many.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    // Sizes run from 0 in steps of 37 and wrap at 6000: S110 has 4070 bytes, S111 has 4107, and
    // S163 is back at 31. The streams therefore lie on both sides of the mini-stream cutoff.
    for (int i = 0; i < 300; ++i) {
        std::u16string name = Wide("S" + std::to_string(i));
        ASSERT_EQ(S_OK, PutStream(root, name.c_str(), Pattern(static_cast<size_t>(i * 37 % 6000), i)));
    }
    // 8 MB needs more FAT sectors than the header's 109 entries name.
    const std::vector<BYTE> huge = Pattern(8 << 20, 99);
    // With 512-byte sectors the data fills 16384 of them. One FAT sector maps 128, so the stream
    // alone needs 128 FAT sectors, 19 more than the header can name, and the rest have to go
    // through DIFAT sectors.
    ASSERT_EQ(S_OK, PutStream(root, u"Huge", huge));
    root->Release();
    // A cheap check that the data reached the disk, before the contents are compared.
    EXPECT_GT(FileBytes(path).size(), huge.size());

    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    for (int i = 0; i < 300; ++i) {
        std::u16string name = Wide("s" + std::to_string(i));  // names match without case
        ASSERT_EQ(Pattern(static_cast<size_t>(i * 37 % 6000), i), GetStream(root, name.c_str())) << i;
    }
    EXPECT_EQ(huge, GetStream(root, u"HUGE"));
    // The 300 numbered streams and Huge; a lookup that missed case could have hidden doubles.
    EXPECT_EQ(301u, List(root).size());
    root->Release();
}

// Changes the size of stored streams so that their data has to move between the mini stream and
// ordinary sectors, in both directions.
TEST(StorageFile, StreamsCrossTheMiniStreamCutoff) {
    const std::string path = TempPath("grow.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    ASSERT_EQ(S_OK, PutStream(root, u"Grow", Pattern(4000, 5)));
    ASSERT_EQ(S_OK, PutStream(root, u"Shrink", Pattern(5000, 6)));
    // Exactly 4096 bytes is the smallest size kept in ordinary sectors, so an off-by-one in the
    // cutoff shows here.
    ASSERT_EQ(S_OK, PutStream(root, u"Edge", Pattern(4096, 7)));
    root->Release();

    // Reopened so that the size changes start from streams loaded from the file and not from ones
    // just written.
    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRW, nullptr, 0, &root));
    IStream* s = nullptr;
    ASSERT_EQ(S_OK, root->OpenStream(u"Grow", nullptr, kRW, 0, &s));
    LARGE_INTEGER zero{};
    // A newly opened stream starts at position 0; without this Seek the write would overwrite the
    // first 200 bytes. With it the stream grows from 4000 to 4200 and crosses the cutoff upwards.
    ASSERT_EQ(S_OK, s->Seek(zero, STREAM_SEEK_END, nullptr));
    std::vector<BYTE> more = Pattern(200, 8);
    ASSERT_EQ(S_OK, s->Write(more.data(), 200, nullptr));
    s->Release();
    ASSERT_EQ(S_OK, root->OpenStream(u"Shrink", nullptr, kRW, 0, &s));
    ULARGE_INTEGER size;
    // From 5000 down to 100 bytes, across the cutoff the other way.
    size.QuadPart = 100;
    ASSERT_EQ(S_OK, s->SetSize(size));
    s->Release();
    root->Release();

    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    std::vector<BYTE> grown = Pattern(4000, 5);
    grown.insert(grown.end(), more.begin(), more.end());
    EXPECT_EQ(grown, GetStream(root, u"Grow"));
    std::vector<BYTE> shrunk = Pattern(5000, 6);
    // SetSize keeps the front of the stream, so the expected bytes are the first 100 of the old
    // pattern.
    shrunk.resize(100);
    EXPECT_EQ(shrunk, GetStream(root, u"Shrink"));
    EXPECT_EQ(Pattern(4096, 7), GetStream(root, u"Edge"));
    root->Release();
}

// Follows one transacted root through Revert, Commit and a release without Commit, comparing the
// file itself as well as the view through the root.
TEST(StorageFile, RevertLeavesTheFileAsItWasAndCommitWrites) {
    const std::string path = TempPath("txn.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    WriteSampleTree(root);
    root->Release();
    // The file as the direct root left it; the comparisons below are over raw bytes, so even a
    // harmless rewrite would count.
    const std::vector<BYTE> before = FileBytes(path);

    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, STGM_TRANSACTED | kRW, nullptr, 0, &root));
    // A replaced, a new and a destroyed element: the three kinds of change that Revert has to
    // undo.
    ASSERT_EQ(S_OK, PutStream(root, u"Small", Pattern(7000, 9)));
    ASSERT_EQ(S_OK, PutStream(root, u"New", Pattern(10, 10)));
    ASSERT_EQ(S_OK, root->DestroyElement(u"Big"));
    IStream* open = nullptr;
    // Held open across Revert on purpose, to see what becomes of it.
    ASSERT_EQ(S_OK, root->OpenStream(u"Empty", nullptr, kRW, 0, &open));
    EXPECT_EQ(before, FileBytes(path));  // nothing written before Commit

    ASSERT_EQ(S_OK, root->Revert());
    EXPECT_EQ(before, FileBytes(path));
    CheckSampleTree(root);  // the working view is the committed one again
    HRESULT hr = S_OK;
    // Only the result code matters here; the returned bytes are ignored.
    GetStream(root, u"New", &hr);
    EXPECT_EQ(STG_E_FILENOTFOUND, hr);
    EXPECT_EQ(STG_E_REVERTED, open->Write("x", 1, nullptr));  // elements open at Revert are gone
    // A reverted object refuses work but still has to be released by its holder.
    open->Release();

    ASSERT_EQ(S_OK, PutStream(root, u"New", Pattern(10, 10)));
    // Everything up to this point belongs to the committed version; Dropped, added next, does not.
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    ASSERT_EQ(S_OK, PutStream(root, u"Dropped", Pattern(10, 11)));
    root->Release();  // released without Commit: Dropped is not written

    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    // Small and Big are back at their sample contents, so the changes undone earlier did not slip
    // in with the later Commit.
    CheckSampleTree(root);
    EXPECT_EQ(Pattern(10, 10), GetStream(root, u"New"));
    GetStream(root, u"Dropped", &hr);
    EXPECT_EQ(STG_E_FILENOTFOUND, hr);
    root->Release();
}

// The transaction belongs to the sub-storage alone. Its Commit hands the changes to the direct
// root, whose release leaves them in the file.
TEST(StorageFile, TransactedSubStorageInDirectRoot) {
    const std::string path = TempPath("subtxn.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    WriteSampleTree(root);
    IStorage* sub = nullptr;
    ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, STGM_TRANSACTED | kRW, nullptr, 0, &sub));
    // Replaces 5000 bytes with 20, so the check after Revert would catch a stream that kept its
    // new length or contents.
    ASSERT_EQ(S_OK, PutStream(sub, u"Inner", Pattern(20, 12)));
    ASSERT_EQ(S_OK, sub->Revert());
    EXPECT_EQ(Pattern(5000, 3), GetStream(sub, u"Inner"));
    ASSERT_EQ(S_OK, PutStream(sub, u"Added", Pattern(30, 13)));
    ASSERT_EQ(S_OK, sub->Commit(STGC_DEFAULT));
    ASSERT_EQ(S_OK, PutStream(sub, u"Lost", Pattern(30, 14)));
    sub->Release();  // Lost was never committed
    // The sub-storage goes first and the root last, after which the file can be opened again.
    root->Release();

    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, &sub));
    EXPECT_EQ(Pattern(5000, 3), GetStream(sub, u"Inner"));
    EXPECT_EQ(Pattern(30, 13), GetStream(sub, u"Added"));
    HRESULT hr = S_OK;
    GetStream(sub, u"Lost", &hr);
    EXPECT_EQ(STG_E_FILENOTFOUND, hr);
    sub->Release();
    root->Release();
}

// Each open states what it wants to do and what it denies to others, and both have to agree with
// the opens already alive.
TEST(StorageFile, ShareModesBetweenOpens) {
    const std::string path = TempPath("share.stg");
    const std::u16string name = Wide(path);
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(name.c_str(), kCreateRW, 0, &root));
    IStorage* other = nullptr;
    // The creating root is exclusive, so even a reader is turned away.
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(name.c_str(), nullptr, kReadDenyWrite, nullptr, 0, &other));
    // STGM_CREATE does not override the share check: a file in use is not replaced.
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgCreateDocfile(name.c_str(), kCreateRW, 0, &other));
    root->Release();

    // Readers that deny writing share with each other, not with a writer.
    IStorage* r1 = nullptr;
    IStorage* r2 = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, kReadDenyWrite, nullptr, 0, &r1));
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, kReadDenyWrite, nullptr, 0, &r2));
    // This open denies nothing to others, so the refusal comes from the readers, who deny writing.
    EXPECT_EQ(STG_E_SHAREVIOLATION,
              StgOpenStorage(name.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_NONE, nullptr,
                             0, &other));
    // Fails for the opposite reason: it only wants to read, but asks for exclusive use while two
    // readers are alive.
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(name.c_str(), nullptr, kRead, nullptr, 0, &other));
    r1->Release();
    r2->Release();

    // A transacted writer that lets others read.
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_WRITE,
                                   nullptr, 0, &root));
    // The reader must not deny writing, since a writer is already open; STGM_SHARE_DENY_NONE is
    // what lets the two live together.
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &r1));
    ASSERT_EQ(S_OK, PutStream(root, u"A", Pattern(10, 1)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    HRESULT hr = S_OK;
    GetStream(r1, u"A", &hr);  // the reader keeps the version it opened
    EXPECT_EQ(STG_E_FILENOTFOUND, hr);
    r1->Release();
    root->Release();
    // A new open sees the committed version that the earlier reader did not.
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, kRead, nullptr, 0, &r1));
    EXPECT_EQ(Pattern(10, 1), GetStream(r1, u"A"));
    r1->Release();
}

// A file's streams are read when first opened: one not opened yet keeps the
// bytes of the version its root opened, whether its own root rewrites the
// file (direct or transacted, a sub-storage's copy holding it too) or another
// open commits a new version.
TEST(StorageFile, StreamsNotOpenedYetKeepTheVersionOpened) {
    const std::string path = TempPath("unread.stg");
    const std::u16string name = Wide(path);
    const std::vector<BYTE> small = Pattern(100, 1), big = Pattern(10000, 2), inner = Pattern(5000, 3);
    // Builds the file afresh, because each round below adds or removes elements.
    auto make = [&] {
        IStorage* root = nullptr;
        ASSERT_EQ(S_OK, StgCreateDocfile(name.c_str(), kCreateRW, 0, &root));
        ASSERT_EQ(S_OK, PutStream(root, u"Small", small));
        ASSERT_EQ(S_OK, PutStream(root, u"Big", big));
        IStorage* sub = nullptr;
        ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreateRW, 0, 0, &sub));
        ASSERT_EQ(S_OK, PutStream(sub, u"Inner", inner));
        sub->Release();
        root->Release();
    };
    // Reads each stream of the first version by name. Whatever the caller has not opened before is
    // loaded from the file only at this point.
    auto check = [&](IStorage* root) {
        EXPECT_EQ(small, GetStream(root, u"Small"));
        EXPECT_EQ(big, GetStream(root, u"Big"));
        IStorage* sub = nullptr;
        ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, &sub));
        EXPECT_EQ(inner, GetStream(sub, u"Inner"));
        sub->Release();
    };
    // One round with a direct root and one with a transacted root; the trace prints the mode when
    // a check fails.
    for (DWORD mode : {kRW, STGM_TRANSACTED | kRW}) {
        SCOPED_TRACE(mode);
        make();
        IStorage* root = nullptr;
        ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, mode, nullptr, 0, &root));
        IStorage* sub = nullptr;  // a transacted copy of Sub, its stream unread
        // Opened before the root rewrites the file, so this copy still refers to data in the old
        // file layout.
        ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, STGM_TRANSACTED | kRW, nullptr, 0, &sub));
        ASSERT_EQ(S_OK, PutStream(root, u"New", small));
        // Commit makes the root write the file, in direct mode as well, so stream data can end up
        // in other places than those first read from the directory.
        ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
        // The first read of Inner, after the rewrite; it must still give the bytes from before.
        EXPECT_EQ(inner, GetStream(sub, u"Inner"));
        // Released first because check opens Sub again, and elements are held exclusively.
        sub->Release();
        check(root);
        root->Release();
        ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, kRead, nullptr, 0, &root));
        check(root);
        EXPECT_EQ(small, GetStream(root, u"New"));
        root->Release();
    }

    make();
    IStorage* reader = nullptr;
    IStorage* writer = nullptr;
    // The reader opens first and reads no stream until the writer has committed and gone.
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &reader));
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_NONE,
                                   nullptr, 0, &writer));
    // Replacing one stream and destroying another gives the new version different contents and a
    // different layout, so a reader that went to the current file would get wrong bytes.
    ASSERT_EQ(S_OK, PutStream(writer, u"Big", Pattern(9000, 4)));
    ASSERT_EQ(S_OK, writer->DestroyElement(u"Small"));
    ASSERT_EQ(S_OK, writer->Commit(STGC_DEFAULT));
    writer->Release();
    // Small, which the new version no longer has, must still be there for this reader.
    check(reader);
    reader->Release();
}

// Goes from bad mode flags through open elements and names to a read-only root, with the result
// code expected for each.
TEST(StorageFile, ModeAndNameErrors) {
    const std::string path = TempPath("modes.stg");
    const std::u16string name = Wide(path);
    IStorage* root = nullptr;
    // Direct mode with write access must be exclusive; reads need no write to create.
    EXPECT_EQ(STG_E_INVALIDFLAG,
              StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE, 0, &root));
    // The access bits can be read, write or both; 3 is none of these.
    EXPECT_EQ(STG_E_INVALIDFLAG, StgCreateDocfile(name.c_str(), STGM_CREATE | 3, 0, &root));
    // Likewise 0x70 lies in the share field but is not one of the share modes.
    EXPECT_EQ(STG_E_INVALIDFLAG, StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_READWRITE | 0x70, 0, &root));
    ASSERT_EQ(S_OK, StgCreateDocfile(name.c_str(), kCreateRW, 0, &root));
    root->Release();
    // The file exists from the create just before, and without STGM_CREATE it is not replaced.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfile(name.c_str(), kRW, 0, &root));

    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, kRW, nullptr, 0, &root));
    ASSERT_EQ(S_OK, PutStream(root, u"Data", Pattern(10, 1)));
    IStream* s = nullptr;
    IStream* s2 = nullptr;
    IStorage* sub = nullptr;
    // The name exists and reading is allowed; the share mode alone is wrong, since elements have
    // to be opened exclusively.
    EXPECT_EQ(STG_E_INVALIDFLAG, root->OpenStream(u"Data", nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, 0, &s));
    // Leaving the share mode out is refused in the same way.
    EXPECT_EQ(STG_E_INVALIDFLAG, root->CreateStorage(u"X", STGM_CREATE | STGM_READWRITE, 0, 0, &sub));
    EXPECT_EQ(STG_E_FILENOTFOUND, root->OpenStream(u"Nope", nullptr, kRead, 0, &s));
    // Names match without case, so DATA counts as taken by Data.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, root->CreateStream(u"DATA", kRW, 0, 0, &s));
    ASSERT_EQ(S_OK, root->OpenStream(u"data", nullptr, kRW, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->OpenStream(u"Data", nullptr, kRead, 0, &s2));  // open twice
    // Even STGM_CREATE does not replace a stream that is open; the holder has to release it first,
    // as done below.
    EXPECT_EQ(STG_E_ACCESSDENIED, root->CreateStream(u"Data", kCreateRW, 0, 0, &s2));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->RenameElement(u"Data", u"Other"));
    s->Release();
    ASSERT_EQ(S_OK, root->CreateStream(u"Data", kCreateRW, 0, 0, &s));  // replaced: empty again
    STATSTG st{};
    ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_NONAME));
    // The ten bytes written earlier are gone: creating over a stream does not keep its data.
    EXPECT_EQ(0u, st.cbSize.QuadPart);
    s->Release();

    // A name to create and the result it should give.
    struct NameCase {
        const char16_t* name;
        HRESULT expected;
    };
    // The first name has 31 characters, 26 letters and 5 digits, which is the longest allowed; the
    // second has 32. The four with a slash, backslash, colon or exclamation mark are refused, as
    // is the empty one, while a leading control character is accepted.
    const NameCase names[] = {
        {u"abcdefghijklmnopqrstuvwxyz01234", S_OK},
        {u"abcdefghijklmnopqrstuvwxyz012345", STG_E_INVALIDNAME},
        {u"a/b", STG_E_INVALIDNAME},
        {u"a\\b", STG_E_INVALIDNAME},
        {u"a:b", STG_E_INVALIDNAME},
        {u"a!b", STG_E_INVALIDNAME},
        {u"", STG_E_INVALIDNAME},
        {u"\x0005SummaryInformation", S_OK},
    };
    for (size_t i = 0; i < std::size(names); ++i) {
        // Cleared each round, so that only a stream created in this round is released.
        s = nullptr;
        EXPECT_EQ(names[i].expected, root->CreateStream(names[i].name, kCreateRW, 0, 0, &s)) << "case " << i;
        if (s) s->Release();
    }
    root->Release();

    // Read-only opens refuse every change.
    ASSERT_EQ(S_OK, StgOpenStorage(name.c_str(), nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->CreateStream(u"New", kCreateRW, 0, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->OpenStream(u"Data", nullptr, kRW, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->DestroyElement(u"Data"));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->SetClass(kRootClass));
    // Reading still works on this root, so the refusals around it are about writing and not about
    // the element.
    ASSERT_EQ(S_OK, root->OpenStream(u"Data", nullptr, kRead, 0, &s));
    // The stream was opened for reading, and the check is made on the write itself too.
    EXPECT_EQ(STG_E_ACCESSDENIED, s->Write("x", 1, nullptr));
    s->Release();
    root->Release();
}

TEST(StorageFile, RenameDestroyAndEnumerate) {
    const std::string path = TempPath("rename.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    WriteSampleTree(root);
    // Clashes with the existing Big, since the check for a taken name ignores case.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, root->RenameElement(u"Small", u"BIG"));
    EXPECT_EQ(STG_E_FILENOTFOUND, root->RenameElement(u"Nothing", u"Else"));
    EXPECT_EQ(S_OK, root->RenameElement(u"Small", u"Renamed"));
    // The new name matches the element's own old one, which must not count as a clash.
    EXPECT_EQ(S_OK, root->RenameElement(u"Sub", u"SUB"));  // a change of case only
    // The rename to Renamed left nothing behind under the old name.
    EXPECT_EQ(STG_E_FILENOTFOUND, root->DestroyElement(u"Small"));

    // Destroying an open element leaves the open object reverted.
    IStream* big = nullptr;
    ASSERT_EQ(S_OK, root->OpenStream(u"Big", nullptr, kRW, 0, &big));
    EXPECT_EQ(S_OK, root->DestroyElement(u"Big"));
    BYTE b;
    // The object outlives its element but answers each use with STG_E_REVERTED, as after a Revert
    // of the parent.
    EXPECT_EQ(STG_E_REVERTED, big->Read(&b, 1, nullptr));
    big->Release();
    EXPECT_EQ(S_OK, root->DestroyElement(u"Empty"));
    root->Release();

    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    std::vector<Listed> items = List(root);
    // Of the four top-level elements Big and Empty were destroyed. SUB comes before Renamed
    // because its name is shorter, and it is listed in its new case.
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(u"SUB", items[0].name);
    EXPECT_EQ(u"Renamed", items[1].name);
    EXPECT_EQ(Pattern(100, 1), GetStream(root, u"Renamed"));

    // Enumerators: batches, Skip, Reset and Clone.
    IEnumSTATSTG* e = nullptr;
    ASSERT_EQ(S_OK, root->EnumElements(0, nullptr, 0, &e));
    STATSTG st[3];
    ULONG n = 0;
    // Three are asked for and two exist: S_FALSE marks the short batch, and n tells how many
    // entries are filled and have names to free.
    EXPECT_EQ(S_FALSE, e->Next(3, st, &n));
    ASSERT_EQ(2u, n);
    CoTaskMemFree(st[0].pwcsName);
    CoTaskMemFree(st[1].pwcsName);
    EXPECT_EQ(S_OK, e->Reset());
    // Steps over SUB, so the enumerator now stands before Renamed.
    EXPECT_EQ(S_OK, e->Skip(1));
    IEnumSTATSTG* e2 = nullptr;
    // The clone takes over the current position, so its first element is Renamed and not SUB. It
    // then moves on its own.
    ASSERT_EQ(S_OK, e->Clone(&e2));
    EXPECT_EQ(S_OK, e2->Next(1, st, &n));
    EXPECT_EQ(std::u16string(u"Renamed"), st[0].pwcsName);
    CoTaskMemFree(st[0].pwcsName);
    // One element is left for this enumerator, so skipping five runs off the end.
    EXPECT_EQ(S_FALSE, e->Skip(5));
    e2->Release();
    e->Release();
    root->Release();
}

// Works in memory on the ten digits, where each byte's value is its own offset; that makes the
// expected strings easy to follow.
TEST(StorageFile, StreamSeekCopyAndClone) {
    ILockBytes* lb = nullptr;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(0, TRUE, &lb));
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreateRW, 0, &root));
    IStream* s = nullptr;
    ASSERT_EQ(S_OK, root->CreateStream(u"S", kCreateRW, 0, 0, &s));
    ASSERT_EQ(S_OK, s->Write("0123456789", 10, nullptr));
    LARGE_INTEGER off;
    ULARGE_INTEGER pos;
    // Three before the end of ten bytes is position 7.
    off.QuadPart = -3;
    ASSERT_EQ(S_OK, s->Seek(off, STREAM_SEEK_END, &pos));
    EXPECT_EQ(7u, pos.QuadPart);
    off.QuadPart = -8;
    // 7 - 8 would lie before the start. The seek is refused and the position stays at 7, which the
    // clone's first read confirms.
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(off, STREAM_SEEK_CUR, &pos));
    // The second argument is an origin, and 7 is not one of start, current or end.
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(off, 7, &pos));
    IStream* clone = nullptr;
    // The clone shares the data and starts at the same position, but moves separately from then
    // on.
    ASSERT_EQ(S_OK, s->Clone(&clone));
    char buf[16] = {};
    ULONG got = 0;
    // Sixteen bytes are asked for and three are left: a short read is still S_OK, and got holds
    // the count.
    ASSERT_EQ(S_OK, clone->Read(buf, 16, &got));
    EXPECT_EQ(std::string("789"), std::string(buf, got));
    // Writing past the end through the clone: the original sees it, the gap reads as zeros.
    off.QuadPart = 12;
    ASSERT_EQ(S_OK, clone->Seek(off, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, clone->Write("Z", 1, nullptr));
    off.QuadPart = 9;
    ASSERT_EQ(S_OK, s->Seek(off, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, s->Read(buf, 16, &got));
    // The stream is now 13 bytes long: 9 at offset 9, zeros at 10 and 11, Z at 12. The explicit
    // length 4 keeps the zeros from ending the string early.
    EXPECT_EQ(std::string("9\0\0Z", 4), std::string(buf, got));

    IStream* mem = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(0, TRUE, &mem));
    off.QuadPart = 2;
    // CopyTo starts at the source's current position, so five bytes from offset 2 give 23456.
    ASSERT_EQ(S_OK, s->Seek(off, STREAM_SEEK_SET, nullptr));
    ULARGE_INTEGER cb, read, written;
    cb.QuadPart = 5;
    ASSERT_EQ(S_OK, s->CopyTo(mem, cb, &read, &written));
    EXPECT_EQ(5u, read.QuadPart);
    EXPECT_EQ(5u, written.QuadPart);
    HGLOBAL h = 0;
    // The handle still belongs to the stream, which frees it on release because it was created
    // with TRUE. The test only locks it to look, and unlocks it before the release.
    ASSERT_EQ(S_OK, GetHGlobalFromStream(mem, &h));
    const char* p = static_cast<const char*>(GlobalLock(h));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(std::string("23456"), std::string(p, 5));
    GlobalUnlock(h);
    mem->Release();
    clone->Release();
    s->Release();
    root->Release();
    lb->Release();
}

// Copies a whole storage into another, then with exclusions, then moves and copies single elements
// between two files.
TEST(StorageFile, CopyToAndMoveElementTo) {
    const std::string src = TempPath("copysrc.stg");
    const std::string dst = TempPath("copydst.stg");
    IStorage* a = nullptr;
    IStorage* b = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(src).c_str(), kCreateRW, 0, &a));
    WriteSampleTree(a);
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(dst).c_str(), kCreateRW, 0, &b));
    // Present in the target before the copy, to show that CopyTo adds to a storage and does not
    // empty it first.
    ASSERT_EQ(S_OK, PutStream(b, u"Kept", Pattern(3, 1)));
    ASSERT_EQ(S_OK, a->CopyTo(0, nullptr, nullptr, b));
    CheckSampleTree(b);
    EXPECT_EQ(Pattern(3, 1), GetStream(b, u"Kept"));

    // Excluding streams by interface and elements by name.
    IStorage* c = nullptr;
    ASSERT_EQ(S_OK, b->CreateStorage(u"OnlyStorages", kCreateRW, 0, 0, &c));
    // Interface ids in this list name kinds of elements to leave out. With streams excluded, Sub
    // is the only one of the four top-level elements copied.
    const IID noStreams[] = {IID_IStream};
    // The exclusion list is an array of writable string pointers ended by null, hence the local
    // array in place of a literal.
    OLECHAR deepName[] = u"Sub";
    OLECHAR* exclude[] = {deepName, nullptr};
    ASSERT_EQ(S_OK, a->CopyTo(1, noStreams, nullptr, c));
    EXPECT_EQ(1u, List(c).size());
    c->Release();
    ASSERT_EQ(S_OK, b->CreateStorage(u"NoSub", kCreateRW, 0, 0, &c));
    ASSERT_EQ(S_OK, a->CopyTo(0, nullptr, exclude, c));
    // Small, Big and Empty; only Sub was named in the exclusion list.
    EXPECT_EQ(3u, List(c).size());
    c->Release();

    // Move a storage from one file into a sub-storage of another, and copy a stream.
    ASSERT_EQ(S_OK, a->MoveElementTo(u"Sub", b, u"Moved", STGMOVE_MOVE));
    ASSERT_EQ(S_OK, a->MoveElementTo(u"Small", b, u"Copied", STGMOVE_COPY));
    // Of four elements the move took Sub away, while the copy left Small in place.
    EXPECT_EQ(3u, List(a).size());
    IStorage* moved = nullptr;
    ASSERT_EQ(S_OK, b->OpenStorage(u"Moved", nullptr, kRead, nullptr, 0, &moved));
    EXPECT_EQ(Pattern(5000, 3), GetStream(moved, u"Inner"));
    CLSID cls{};
    // The class id has to travel with the storage, not just its streams.
    ReadClassStg(moved, &cls);
    EXPECT_EQ(kSubClass, cls);
    moved->Release();
    EXPECT_EQ(Pattern(100, 1), GetStream(b, u"Copied"));
    a->Release();
    b->Release();
}

TEST(StorageMemory, LockBytesOnGlobalMemoryRoundTrip) {
    ILockBytes* lb = nullptr;
    // FALSE keeps the memory block alive after the byte array is released, so the second half of
    // the test can open it again.
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(0, FALSE, &lb));
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreateRW, 0, &root));
    WriteSampleTree(root);
    // A direct root's Commit puts everything in the bytes while it stays open.
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    IStorage* reader = nullptr;
    // Opens a second root on the same bytes while the first is still alive, which works only
    // because Commit has already written everything.
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &reader));
    CheckSampleTree(reader);
    reader->Release();
    root->Release();
    IStorage* second = nullptr;
    // The bytes already hold a compound file, and without STGM_CREATE it is not replaced.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfileOnILockBytes(lb, kRW, 0, &second));
    HGLOBAL h = 0;
    // Fetched before the release below, since the handle is the only way back to the block
    // afterwards.
    ASSERT_EQ(S_OK, GetHGlobalFromILockBytes(lb, &h));
    lb->Release();  // the block stays: not deleted on release

    ILockBytes* again = nullptr;
    // TRUE passes ownership of the block on, so the last Release frees it and the test must not.
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(h, TRUE, &again));
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(again, nullptr, kRead, nullptr, 0, &root));
    CheckSampleTree(root);
    root->Release();
    again->Release();

    EXPECT_EQ(E_INVALIDARG, GetHGlobalFromILockBytes(nullptr, &h));
}

TEST(StorageMemory, StreamOnGlobalMemory) {
    // A moveable block gives a handle and not a pointer, so it has to be locked for the copy and
    // unlocked before the stream uses it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(0u, h);
    std::memcpy(GlobalLock(h), "abcdef", 6);
    GlobalUnlock(h);
    IStream* s = nullptr;
    // FALSE leaves the block to the test, which frees it at the end.
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(h, FALSE, &s));
    STATSTG st{};
    ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_NONAME));
    EXPECT_EQ(6u, st.cbSize.QuadPart);  // starts at the block's size
    char buf[8] = {};
    ULONG got = 0;
    ASSERT_EQ(S_OK, s->Read(buf, 8, &got));
    EXPECT_EQ(std::string("abcdef"), std::string(buf, got));
    std::vector<BYTE> big = Pattern(100000, 3);
    // The read left the position at 6, so the hundred writes of 1000 bytes append: 6 + 100000 =
    // 100006. The block has to grow many times on the way.
    for (size_t i = 0; i < big.size(); i += 1000) ASSERT_EQ(S_OK, s->Write(&big[i], 1000, nullptr));
    ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_NONAME));
    EXPECT_EQ(100006u, st.cbSize.QuadPart);
    ULARGE_INTEGER size;
    size.QuadPart = 3;
    ASSERT_EQ(S_OK, s->SetSize(size));
    HGLOBAL got_h = 0;
    ASSERT_EQ(S_OK, GetHGlobalFromStream(s, &got_h));
    // Growing and shrinking must keep the handle the caller passed in, or the caller would be left
    // with a stale one.
    EXPECT_EQ(h, got_h);
    // SetSize shrinks the block itself, not just the length that the stream reports.
    EXPECT_EQ(3u, GlobalSize(h));
    s->Release();
    // GlobalFree returns 0 on success, so this also shows that releasing the stream did not free
    // the block.
    EXPECT_EQ(0u, GlobalFree(h));  // still ours to free
}

// ---------------------------------------------------------------- gsf

constexpr const char* kGsf = "/usr/bin/gsf";

// Has an independent reader list and extract what this implementation wrote, so an error made
// alike in writing and reading cannot pass.
TEST(StorageGsf, FileWrittenHereIsListedAndReadByGsf) {
    if (access(kGsf, X_OK) != 0) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    const std::string path = TempPath("forgsf.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(Wide(path).c_str(), kCreateRW, 0, &root));
    WriteSampleTree(root);
    // Sizes grow by 150 up to 5850; N27 with 4050 bytes is the last one below the mini-stream
    // cutoff and N28 with 4200 the first above it.
    for (int i = 0; i < 40; ++i) {
        std::u16string name = Wide("N" + std::to_string(i));
        ASSERT_EQ(S_OK, PutStream(root, name.c_str(), Pattern(static_cast<size_t>(i * 150), i)));
    }
    // Large enough for DIFAT sectors.
    ASSERT_EQ(S_OK, PutStream(root, u"Huge", Pattern(8 << 20, 77)));
    // The file has to be complete and no longer held before another process reads it.
    root->Release();

    std::string out;
    ASSERT_EQ(0, RunTool({kGsf, "list", path}, &out));
    // Looks for each path anywhere in the listing, so the tool's column layout does not matter.
    for (const char* n : {"Small", "Big", "Empty", "Sub/Inner", "Sub/Deep/Leaf", "N39"})
        EXPECT_NE(std::string::npos, out.find(n)) << n << " in\n" << out;
    // A stream's path as the tool writes it, with slashes between storages, and the bytes it
    // should print.
    struct Expect {
        const char* stream;
        std::vector<BYTE> data;
    };
    // Covers the mini stream, ordinary sectors, nested storages and the stream that needs DIFAT
    // sectors; N30 has 30 * 150 = 4500 bytes.
    const Expect cases[] = {{"Small", Pattern(100, 1)},
                            {"Big", Pattern(10000, 2)},
                            {"Sub/Inner", Pattern(5000, 3)},
                            {"Sub/Deep/Leaf", Pattern(10, 4)},
                            {"N30", Pattern(4500, 30)},
                            {"Huge", Pattern(8 << 20, 77)}};
    for (const Expect& c : cases) {
        ASSERT_EQ(0, RunTool({kGsf, "cat", path, c.stream}, &out)) << c.stream;
        // Compared inside EXPECT_TRUE, so a mismatch prints the stream's name and not up to 8 MB
        // of bytes.
        EXPECT_TRUE(std::string(c.data.begin(), c.data.end()) == out) << c.stream;
    }
}

// The other direction: a file laid out by the tool, whose choices may differ from those of the
// writer here, is opened and read.
TEST(StorageGsf, FileWrittenByGsfIsReadHere) {
    if (access(kGsf, X_OK) != 0) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    const std::string dir = TempPath("gsfsrc");
    // mkdir fails on a folder that already exists, so the temporary folder must not keep this one
    // from an earlier run.
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    ASSERT_EQ(0, mkdir((dir + "/folder").c_str(), 0700));
    const std::vector<BYTE> small = Pattern(300, 5), big = Pattern(70000, 6);
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the tool starts. 300 bytes belong in the mini stream and 70000 in ordinary sectors.
    std::ofstream(dir + "/small.bin", std::ios::binary).write(reinterpret_cast<const char*>(small.data()), 300);
    std::ofstream(dir + "/folder/big.bin", std::ios::binary).write(reinterpret_cast<const char*>(big.data()), 70000);
    const std::string path = TempPath("fromgsf.ole");
    std::string out;
    // gsf names each element by the path it is given, so run it in the folder.
    ASSERT_EQ(0, RunTool({kGsf, "createole", path, "small.bin", "folder"}, &out, dir)) << out;

    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorage(Wide(path).c_str(), nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ(small, GetStream(root, u"small.bin"));
    IStorage* folder = nullptr;
    // The folder on disk has become a storage, and the file inside it a stream of that storage.
    ASSERT_EQ(S_OK, root->OpenStorage(u"folder", nullptr, kRead, nullptr, 0, &folder));
    EXPECT_EQ(big, GetStream(folder, u"big.bin"));
    folder->Release();
    root->Release();
}

}  // namespace
