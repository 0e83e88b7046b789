// Inputs kept from the fuzzing of the file and image readers, and damaged
// inputs of the kinds that break readers which trust their counts: each is
// fed to the fuzz target's readers and must give its code without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// The target's entry under a name of its own: a folder's tests share one program.
#define LLVMFuzzerTestOneInput FileReaderFuzzInput
#include "document/fuzz/file_reader_fuzz.cpp"

namespace {

std::vector<uint8_t> ReadFixture(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DWORD RootChildren(BlockRef* root) {
    DWORD p = 0, o = 0, t = 0;
    CountChildBlocks(root, 0, &p, &o, &t);
    return t;
}

// The store still works after a damaged input: an offset list (type 277)
// under the root takes an element, commits and goes again.
bool StoreStillUsable(BlockRef* root) {
    BlockRef* list = nullptr;
    if (CreateBlock(root, &list, 277, kNoId, kNoIndex)) return false;
    BlockRef* e = nullptr;
    bool ok = CreateBlock(list, &e, 411, kNoId, kNoIndex) == 0 && ResizeBlock(e, 24) == 0;
    if (e) ReleaseBlock(&e, nullptr, 0);
    ok = ok && FlushBlock(list) == 0 && CheckOffsetList(list) == 0;
    ok = DeleteBlock(list) == 0 && ok;
    ReleaseBlock(&list, nullptr, 0);
    return ok;
}

TEST(ReaderRegression, KeptInputs) {
    const std::map<std::string, ErrorCode> expected = {
        {"frame_length_huge.img", 2131},       {"header_disagrees_with_frame.img", 106},
        {"order_list_overflows.img", 106},     {"deep_nesting.img", 0},
        {"slot_reused.img", 2134},             {"stored_past_end.pxd", 106},
        {"directory_bad_type.pxd", 106},       {"size_prefix_huge.pxd", 106},
        {"stream_type_differs.pxd", 106},
        // Offset lists whose free chain links lead outside their runs: the
        // release that commits them finds the damage.
        {"offset_list_link_1.img", 106},       {"offset_list_link_2.img", 106},
        {"offset_list_link_3.img", 106},       {"offset_list_link_4.img", 106},
    };
    BlockRef* root = FuzzStoreRoot();
    ASSERT_NE(root, nullptr);
    int seen = 0;
    for (const auto& f : std::filesystem::directory_iterator(PLEXA_TEST_DATA)) {
        if (!f.is_regular_file()) continue;  // a folder of another target's kept inputs
        std::string name = f.path().filename().string();
        SCOPED_TRACE(name);
        std::vector<uint8_t> data = ReadFixture(f.path());
        ErrorCode code = f.path().extension() == ".img" ? ReadAsImage(data.data(), data.size(), root)
                                                         : ReadAsFile(data.data(), data.size(), root);
        auto it = expected.find(name);
        if (it != expected.end()) {
            EXPECT_EQ(code, it->second);
        }
        EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0);
        EXPECT_EQ(RootChildren(root), 0u);
        EXPECT_TRUE(StoreStillUsable(root));
        ++seen;
    }
    EXPECT_GE(seen, static_cast<int>(expected.size()));
}

}  // namespace
