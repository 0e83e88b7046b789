// The name index B-tree, driven directly with texts held by the test.
#include "core/names/name_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/names/tests/names_fixture.h"
#include "core/store/object_store.h"

namespace {

using names_test::RegisterNameTypes;

// A NameId in these tests is simply a position in byKey. The tree stores keys and asks for their
// texts through KeyText, so entries are never erased here: a key taken out of the tree must still
// have a text when it is inserted again.
struct Texts {
    std::vector<std::string> byKey;
};

// The callback the tree uses to read the text of a key; context is the Texts of the fixture. A key
// past the vector gives kErrBadDisk, and a longer text is cut to 31 bytes, so text must have room
// for kMaxNameLength + 1 bytes.
ErrorCode KeyText(void* context, NameId key, char* text) {
    const Texts* t = static_cast<const Texts*>(context);
    if (key >= t->byKey.size()) return kErrBadDisk;
    std::snprintf(text, kMaxNameLength + 1, "%s", t->byKey[key].c_str());
    return 0;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class NameIndexTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterNameTypes();
        ASSERT_EQ(CreateBlock(root, &index, kNameIndexType, kNoId, kNoIndex), 0);
        InitNameIndexHeader(index, 0x0409);
        // keys points at the texts member, so it sees each later Add without being set up again.
        keys = NameIndexKeys{KeyText, &texts};
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when the index block may not exist.
        if (index) ReleaseBlock(&index, nullptr, 0);
        StoreTest::TearDown();
    }
    // Only records the text; inserting it into the tree is a separate step. Equal texts added
    // twice get two different keys.
    NameId Add(const std::string& text) {
        NameId key = static_cast<NameId>(texts.byKey.size());
        texts.byKey.push_back(text);
        return key;
    }
    // Walks the tree: every node within its key counts, leaves at one depth,
    // the in-order texts strictly rising; gives the keys in order.
    void CheckStructure(std::vector<NameId>* inOrder) {
        NameIndexHeader h = ReadNameIndexHeader(index);
        int leafDepth = -1;
        std::set<WORD> seen;
        Walk(h.root, 0, true, &leafDepth, &seen, inOrder);
        EXPECT_EQ(seen.size(), h.nodesInUse);
        // The free list holds every other node.
        size_t free = 0;
        // Free nodes are chained through children[0]. The bound on free ends the walk if the chain
        // loops, and the sum below then fails instead of the test hanging.
        for (WORD n = h.freeHead; n != kNoNode && free <= NameIndexNodeCount(index); ++free) {
            EXPECT_EQ(seen.count(n), 0u);
            NameIndexNode node;
            ASSERT_TRUE(ReadNameIndexNode(index, n, &node));
            n = node.children[0];
        }
        EXPECT_EQ(free + h.nodesInUse, NameIndexNodeCount(index));
        EXPECT_EQ(CheckNameIndexOrder(index, &keys), 0);
    }
    // Visits child i before key i, so the keys come out in text order. A failed ASSERT leaves only
    // the current call; because a repeated node number stops there, a cycle in the tree cannot
    // recurse forever.
    void Walk(WORD n, int depth, bool isRoot, int* leafDepth, std::set<WORD>* seen, std::vector<NameId>* out) {
        if (n == kNoNode) return;
        ASSERT_TRUE(seen->insert(n).second) << "node reached twice";
        NameIndexNode node;
        ASSERT_TRUE(ReadNameIndexNode(index, n, &node));
        EXPECT_LE(node.count, kIndexMaxKeys);
        // The root is exempt from the minimum, since a split may leave it with a single key.
        EXPECT_GE(node.count, isRoot ? 1 : kIndexMinKeys);
        bool leaf = node.children[0] == kNoNode;
        if (leaf) {
            // The first leaf reached sets the depth, and the others are compared with it.
            if (*leafDepth < 0) *leafDepth = depth;
            EXPECT_EQ(*leafDepth, depth);
        }
        // A node of count keys has count + 1 children, hence the <=; the last round has a child
        // but no key.
        for (int i = 0; i <= node.count; ++i) {
            if (leaf) {
                EXPECT_EQ(node.children[i], kNoNode);
            } else {
                Walk(node.children[i], depth + 1, false, leafDepth, seen, out);
            }
            if (i < node.count) out->push_back(node.keys[i]);
        }
    }
    BlockRef* index = nullptr;
    Texts texts;
    NameIndexKeys keys{};
};

// The keys N00 to N20 arrive in rising order. The split moves the middle one, N10, into a new
// root, with N00 to N09 on its left and N11 to N20 on its right.
TEST_F(NameIndexTest, TwentyFirstKeySplitsTheRoot) {
    for (int i = 0; i < 21; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%02d", i);
        ASSERT_EQ(InsertIntoNameIndex(index, Add(name), name, &keys, 20), 0);
    }
    NameIndexHeader h = ReadNameIndexHeader(index);
    NameIndexNode rootNode, left, right;
    ASSERT_TRUE(ReadNameIndexNode(index, h.root, &rootNode));
    EXPECT_EQ(rootNode.count, 1);
    EXPECT_EQ(texts.byKey[rootNode.keys[0]], "N10");
    ASSERT_TRUE(ReadNameIndexNode(index, rootNode.children[0], &left));
    ASSERT_TRUE(ReadNameIndexNode(index, rootNode.children[1], &right));
    EXPECT_EQ(left.count, 10);
    EXPECT_EQ(right.count, 10);
    EXPECT_EQ(h.nodesInUse, 3);
    EXPECT_EQ(NameIndexNodeCount(index), 6);  // grown by six at a time
}

TEST_F(NameIndexTest, EqualTextAddsNothingAndDeleteNeedsTheSameKey) {
    NameId a = Add("Total");
    NameId b = Add("TOTAL");
    ASSERT_EQ(InsertIntoNameIndex(index, a, "Total", &keys, 20), 0);
    // Returns 0 although the tree keeps key a: an equal text is not an error, so a caller can't
    // tell from the result that its key was left out.
    ASSERT_EQ(InsertIntoNameIndex(index, b, "TOTAL", &keys, 20), 0);
    NameId found = kNoName;
    EXPECT_EQ(FindInNameIndex(index, "total", &keys, &found), 0);
    EXPECT_EQ(found, a);
    // The text matches but the stored key is a, so nothing is deleted and the result is 1.
    EXPECT_EQ(DeleteFromNameIndex(index, b, "TOTAL", &keys), 1);
    EXPECT_EQ(DeleteFromNameIndex(index, a, "Total", &keys), 0);
    EXPECT_EQ(FindInNameIndex(index, "total", &keys, &found), 1);
    EXPECT_EQ(DeleteFromNameIndex(index, a, "Total", &keys), 1);
}

TEST_F(NameIndexTest, MatchesAnOrderedMapOverRandomInsertsAndDeletes) {
    // With a fixed seed and plain % the sequence is the same in each run, so a reported step can
    // be reproduced.
    std::mt19937 random(20240611);
    // A pool of distinct texts (some differing only by case from another one).
    std::vector<NameId> pool;
    for (int i = 0; i < 1500; ++i) {
        int length = 1 + static_cast<int>(random() % 12);
        std::string s;
        for (int k = 0; k < length; ++k) {
            // 0 to 25 give a letter of random case, 26 to 29 the digits 0 to 3; 27 gives '1'.
            int r = static_cast<int>(random() % 30);
            s += r < 26 ? static_cast<char>((random() % 2 ? 'a' : 'A') + r) : static_cast<char>('0' + r - 26);
        }
        pool.push_back(Add(s));
    }
    std::map<std::string, NameId> model;  // upper-cased text -> key
    for (int step = 0; step < 20000; ++step) {
        NameId key = pool[random() % pool.size()];
        const std::string& text = texts.byKey[key];
        std::string upper = Upper(text);
        bool insert = random() % 100 < 55;
        if (insert) {
            ASSERT_EQ(InsertIntoNameIndex(index, key, text.c_str(), &keys, 20), 0);
            // emplace leaves an existing entry alone, just as the tree keeps the first key of
            // equal texts.
            model.emplace(upper, key);
        } else {
            auto it = model.find(upper);
            // Another key with the same text may hold the place; the delete must then return 1 and
            // change nothing.
            bool present = it != model.end() && it->second == key;
            ASSERT_EQ(DeleteFromNameIndex(index, key, text.c_str(), &keys), present ? 0 : 1) << step;
            if (present) model.erase(it);
        }
        if (step % 500 == 0 || step == 19999) {
            std::vector<NameId> inOrder;
            CheckStructure(&inOrder);
            std::vector<NameId> expected;
            // The map sorts by upper-cased text, which for these ASCII letters and digits must be
            // the tree's own order.
            for (const auto& [t, k] : model) expected.push_back(k);
            ASSERT_EQ(inOrder, expected) << "after step " << step;
        }
        NameId found = kNoName;
        ErrorCode r = FindInNameIndex(index, text.c_str(), &keys, &found);
        auto it = model.find(upper);
        ASSERT_EQ(r, it == model.end() ? 1 : 0);
        if (it != model.end()) {
            ASSERT_EQ(found, it->second);
        }
    }
    // Deleting everything leaves an empty tree with every node free.
    for (const auto& [t, k] : std::map<std::string, NameId>(model)) {
        // The map holds upper-cased texts, so the key's own spelling is fetched from byKey.
        ASSERT_EQ(DeleteFromNameIndex(index, k, texts.byKey[k].c_str(), &keys), 0);
    }
    NameIndexHeader h = ReadNameIndexHeader(index);
    EXPECT_EQ(h.root, kNoNode);
    EXPECT_EQ(h.nodesInUse, 0);
    std::vector<NameId> inOrder;
    CheckStructure(&inOrder);
    EXPECT_TRUE(inOrder.empty());
}

TEST_F(NameIndexTest, DamagedNodeNumbersAreRefused) {
    NameId a = Add("A");
    ASSERT_EQ(InsertIntoNameIndex(index, a, "A", &keys, 20), 0);
    NameIndexHeader h = ReadNameIndexHeader(index);
    // One insert makes far fewer than 500 nodes, so the number must be refused before it is used
    // to reach a node.
    h.root = 500;  // past the array
    WriteNameIndexHeader(index, h);
    NameId found;
    EXPECT_EQ(FindInNameIndex(index, "A", &keys, &found), kErrBadDisk);
    EXPECT_EQ(InsertIntoNameIndex(index, Add("B"), "B", &keys, 20), kErrBadDisk);
    EXPECT_NE(CheckNameIndexOrder(index, &keys), 0);
}

}  // namespace
