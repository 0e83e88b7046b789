/*
 * Keeps a B-tree inside one block: a header, then fixed-size nodes that name each other by number
 * instead of by pointer. Nodes hold key ids alone, so a search asks the caller's KeyText for each
 * text it compares. Insert and delete recurse from the root and answer kIndexPending when the
 * level above has work left; a split hands its key and new right node up through the header's
 * pending fields. Freed nodes form a list headed in the header, so a header copy is stale after a
 * call that allocates or frees.
 */
#include "core/names/name_index.h"

#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"

namespace {

constexpr DWORD kHeaderSize = sizeof(NameIndexHeader);
constexpr DWORD kNodeSize = sizeof(NameIndexNode);

// Node bytes are copied in and out: the block's memory moves when it grows.
void WriteNode(BlockRef* index, WORD n, const NameIndexNode& node) {
    // Node n starts behind the header and n whole nodes: node 2 lies at 22 + 2 * 84 = 190. The
    // caller must pass a number inside the array, as nothing is checked here.
    std::memcpy(index->address + kHeaderSize + DWORD(n) * kNodeSize, &node, kNodeSize);
}

// A null or too short block counts zero nodes, so no number is valid in it.
bool IsValidNode(BlockRef* index, WORD n) { return n != kNoNode && n < NameIndexNodeCount(index); }

// An unreadable number gives an empty leaf whose links are all kNoNode, so a caller that goes on
// finds no keys and no children to follow.
NameIndexNode ReadNodeOrEmpty(BlockRef* index, WORD n) {
    NameIndexNode node;
    if (!ReadNameIndexNode(index, n, &node)) {
        std::memset(&node, 0xFF, sizeof node);
        node.count = 0;
    }
    return node;
}

// Testing the first link is enough: an inner node has a child at positions 0 to count, a leaf at
// none.
bool IsLeaf(const NameIndexNode& node) { return node.children[0] == kNoNode; }

// The position of the first key whose text is not below text (0 .. count);
// *equal when that key's text equals text.
ErrorCode FindPositionInNode(const NameIndexNode& node, const char* text, const NameIndexKeys* keys, int* position,
                             bool* equal) {
    *equal = false;
    *position = 0;
    int count = node.count > kIndexMaxKeys ? kIndexMaxKeys : node.count;
    // In a node without keys the answer is position 0, which also names the one child such a node
    // can have.
    if (count == 0) return kErrNone;
    char keyText[kMaxNameLength + 1];
    // Position 0 when the first key is not below; count after the last.
    ErrorCode error = keys->KeyText(keys->context, node.keys[0], keyText);
    if (error) return error;
    int c = CompareTextOrder(keyText, text, kNameCompareLength);
    // The position doubles as the child to descend into. With keys B, D, F the text A gives 0, C
    // gives 1 and G gives 3, the child after the last key.
    if (c >= 0) {
        *equal = c == 0;
        return kErrNone;
    }
    error = keys->KeyText(keys->context, node.keys[count - 1], keyText);
    if (error) return error;
    c = CompareTextOrder(keyText, text, kNameCompareLength);
    if (c < 0) {
        *position = count;
        return kErrNone;
    }
    if (c == 0) {
        *position = count - 1;
        *equal = true;
        return kErrNone;
    }
    // keys[low] below text, keys[high] not below.
    int low = 0, high = count - 1;
    // The two ends are already tested, so the loop narrows what lies between. For E among B, D, F,
    // H: low 0 and high 3, D is below so low is 1, F is not so high is 2, and the answer is 2.
    while (high - low > 1) {
        int mid = low + (high - low) / 2;
        error = keys->KeyText(keys->context, node.keys[mid], keyText);
        if (error) return error;
        if (CompareTextOrder(keyText, text, kNameCompareLength) < 0) {
            low = mid;
        } else {
            high = mid;
        }
    }
    *position = high;
    // The buffer holds the key probed last, which may have been keys[low], so the text at high is
    // read again before the test for equality.
    error = keys->KeyText(keys->context, node.keys[high], keyText);
    if (error) return error;
    *equal = CompareTextOrder(keyText, text, kNameCompareLength) == 0;
    return kErrNone;
}

// Filling with 0xFF sets every key and link to kNoNode, since both are WORDs; the count then needs
// its own zero.
void ClearNode(NameIndexNode* node) {
    std::memset(node, 0xFF, sizeof *node);
    node->count = 0;
}

// Takes a node from the free list, growing the array first when fewer than
// level nodes are free.
ErrorCode AllocIndexNode(BlockRef* index, WORD level, WORD storeKind, WORD* out) {
    NameIndexHeader h = ReadNameIndexHeader(index);
    WORD total = NameIndexNodeCount(index);
    // level is the depth of the splitting node, 1 at the root. A split can climb to the root and
    // take one node per level, so the first one reserves them all: at level 3 it wants 3 free
    // nodes, and the splits above ask for 2 and then 1.
    if (total - h.nodesInUse < level) {
        WORD step = (storeKind >= 100 && storeKind <= 113) ? 1 : 6;
        WORD grow = level > step ? level : step;
        // Keeps the total at 0xFFFE or less, so that no node gets the number kNoNode.
        if (DWORD(total) + grow >= kNoNode) return ReportError(kErrArrayLimit, nullptr, 30);
        ErrorCode error = SetElementCount(index, DWORD(total) + grow);
        if (error) return ReportError(error, nullptr, 31);
        // The new nodes are pushed one by one, so the last becomes the head. Growing from 6 to 12
        // gives the chain 11, 10, 9, 8, 7, 6 and then the old head. The head is kept in the local
        // header until the end.
        for (WORD n = total; n < total + grow; ++n) {
            NameIndexNode node;
            ClearNode(&node);
            node.children[0] = h.freeHead;
            WriteNode(index, n, node);
            h.freeHead = n;
        }
    }
    WORD n = h.freeHead;
    // Catches a free list that ends or points outside the array although the count in use promised
    // a free node.
    if (!IsValidNode(index, n)) return ReportError(kErrBadDisk, nullptr, 32);
    NameIndexNode node = ReadNodeOrEmpty(index, n);
    // The link to the next free node sits in children[0] and must be taken before the node is
    // cleared.
    h.freeHead = node.children[0];
    ++h.nodesInUse;
    ClearNode(&node);
    WriteNode(index, n, node);
    WriteNameIndexHeader(index, h);
    *out = n;
    return kErrNone;
}

// Puts node n at the head of the free list. It rewrites the header, so a caller must read its own
// copy after this call.
void FreeIndexNode(BlockRef* index, WORD n) {
    NameIndexHeader h = ReadNameIndexHeader(index);
    NameIndexNode node;
    ClearNode(&node);
    node.children[0] = h.freeHead;
    WriteNode(index, n, node);
    h.freeHead = n;
    // A count already at zero stays there instead of wrapping to 65535.
    if (h.nodesInUse) --h.nodesInUse;
    WriteNameIndexHeader(index, h);
}

// What stays the same through the levels of one insertion; the node number and level are passed
// separately.
struct InsertState {
    BlockRef* index;
    NameId key;
    const char* text;
    const NameIndexKeys* keys;
    WORD storeKind;
    int depth;
};

// Answers kErrNone when the subtree took the key or already had its text, and kIndexPending when
// the header holds a key and a right node that the caller must place.
ErrorCode InsertIntoSubtree(InsertState* s, WORD n, WORD level) {
    // Below a leaf, or in an empty tree, the new key itself becomes the pending one, with no right
    // node. A leaf insertion and a split coming from below then share the same code.
    if (n == kNoNode) {
        NameIndexHeader h = ReadNameIndexHeader(s->index);
        h.pendingKey = s->key;
        h.pendingRight = kNoNode;
        WriteNameIndexHeader(s->index, h);
        return kIndexPending;
    }
    // The level limit ends the descent when damaged links form a cycle.
    if (!IsValidNode(s->index, n) || level > 64) return ReportError(kErrBadDisk, nullptr, 33);
    NameIndexNode node = ReadNodeOrEmpty(s->index, n);
    int position;
    bool equal;
    ErrorCode error = FindPositionInNode(node, s->text, s->keys, &position, &equal);
    if (error) return error;
    if (equal) return kErrNone;
    error = InsertIntoSubtree(s, node.children[position], static_cast<WORD>(level + 1));
    if (error != kIndexPending) return error;

    // Read after the recursion, because the level below has just left its pending key and node
    // there.
    NameIndexHeader h = ReadNameIndexHeader(s->index);
    node = ReadNodeOrEmpty(s->index, n);
    int count = node.count;
    if (count < kIndexMaxKeys) {
        // Both loops run from the top down so that no slot is overwritten before it is moved.
        // Links shift one place further right than keys: the new node belongs just after the child
        // that split. Adding C at position 1 of B, D, F gives B, C, D, F with the new link in
        // children[2].
        for (int i = count; i > position; --i) node.keys[i] = node.keys[i - 1];
        for (int i = count + 1; i > position + 1; --i) node.children[i] = node.children[i - 1];
        node.keys[position] = h.pendingKey;
        node.children[position + 1] = h.pendingRight;
        node.count = static_cast<WORD>(count + 1);
        WriteNode(s->index, n, node);
        return kErrNone;
    }
    // Split: 21 keys laid out in order, 10 stay, the 11th goes up, 10 go right.
    WORD keys[kIndexMaxKeys + 1];
    WORD children[kIndexMaxKeys + 2];
    // j advances when an old key is taken and not for the pending one. With position 3, slots 0 to
    // 2 get old keys 0 to 2, slot 3 the pending key and slots 4 to 20 old keys 3 to 19.
    for (int i = 0, j = 0; i <= kIndexMaxKeys; ++i) keys[i] = i == position ? h.pendingKey : node.keys[j++];
    for (int i = 0, j = 0; i <= kIndexMaxKeys + 1; ++i) {
        children[i] = i == position + 1 ? h.pendingRight : node.children[j++];
    }
    WORD right;
    // Allocated before node n is rewritten, so a failure here leaves this node as it was.
    error = AllocIndexNode(s->index, level, s->storeKind, &right);
    if (error) return error;
    NameIndexNode left;
    NameIndexNode other;
    ClearNode(&left);
    ClearNode(&other);
    for (int i = 0; i < kIndexMinKeys; ++i) left.keys[i] = keys[i];
    for (int i = 0; i <= kIndexMinKeys; ++i) left.children[i] = children[i];
    left.count = kIndexMinKeys;
    for (int i = 0; i < kIndexMinKeys; ++i) other.keys[i] = keys[kIndexMinKeys + 1 + i];
    // The 22 links divide evenly: 0 to 10 stay left and 11 to 21 go right, one more than the keys
    // on each side.
    for (int i = 0; i <= kIndexMinKeys; ++i) other.children[i] = children[kIndexMinKeys + 1 + i];
    other.count = kIndexMinKeys;
    // The left half keeps the number n, so the parent's link to it stays good and just the right
    // half needs a new link.
    WriteNode(s->index, n, left);
    WriteNode(s->index, right, other);
    // The allocation changed the free list and the count in use; writing back the earlier copy
    // would undo that.
    h = ReadNameIndexHeader(s->index);
    h.pendingKey = keys[kIndexMinKeys];
    h.pendingRight = right;
    WriteNameIndexHeader(s->index, h);
    return kIndexPending;
}

// What stays the same through one deletion. The text steers the search and key confirms that the
// entry found is the one meant.
struct DeleteState {
    BlockRef* index;
    NameId key;
    const char* text;
    const NameIndexKeys* keys;
};

// Refills child number i of node n, which fell below its minimum, from a
// sibling through the separator: by one key when the sibling can spare it,
// else by merging the two with the separator.
void RefillChild(BlockRef* index, WORD n, NameIndexNode* parent, int i) {
    int leftPos, rightPos;  // children merged or rotated: left one, right one
    // The right sibling is used where there is one; the last child has just a left one. Either way
    // keys[leftPos] is the separator between the two.
    if (i < parent->count) {
        leftPos = i;
        rightPos = i + 1;
    } else {
        leftPos = i - 1;
        rightPos = i;
    }
    WORD leftNo = parent->children[leftPos];
    WORD rightNo = parent->children[rightPos];
    NameIndexNode left = ReadNodeOrEmpty(index, leftNo);
    NameIndexNode right = ReadNodeOrEmpty(index, rightNo);
    WORD separator = parent->keys[leftPos];
    bool fromRight = leftPos == i;  // the short child is the left one
    NameIndexNode& sibling = fromRight ? right : left;
    // A sibling with more than 10 keys can give one away and still meet the minimum.
    if (sibling.count > kIndexMinKeys) {
        if (fromRight) {
            // Rotate left: the separator comes down, the sibling's first key goes up.
            left.keys[left.count] = separator;
            // The sibling's first subtree lies between the old separator and the key going up, so
            // it moves along as the last child of the left node. Between leaves this copies
            // kNoNode.
            left.children[left.count + 1] = right.children[0];
            ++left.count;
            parent->keys[leftPos] = right.keys[0];
            for (int k = 0; k + 1 < right.count; ++k) right.keys[k] = right.keys[k + 1];
            for (int k = 0; k < right.count; ++k) right.children[k] = right.children[k + 1];
            --right.count;
            right.keys[right.count] = kNoNode;
            right.children[right.count + 1] = kNoNode;
        } else {
            // Rotate right: the separator comes down in front of the short child.
            for (int k = right.count; k > 0; --k) right.keys[k] = right.keys[k - 1];
            for (int k = right.count + 1; k > 0; --k) right.children[k] = right.children[k - 1];
            right.keys[0] = separator;
            // The left node's last subtree lies between its last key and the old separator, so it
            // becomes the first child on the right.
            right.children[0] = left.children[left.count];
            ++right.count;
            parent->keys[leftPos] = left.keys[left.count - 1];
            left.keys[left.count - 1] = kNoNode;
            left.children[left.count] = kNoNode;
            --left.count;
        }
        WriteNode(index, leftNo, left);
        WriteNode(index, rightNo, right);
        WriteNode(index, n, *parent);
        return;
    }
    // Merge right into left.
    int c = left.count;
    left.keys[c] = separator;
    for (int k = 0; k < right.count; ++k) left.keys[c + 1 + k] = right.keys[k];
    for (int k = 0; k <= right.count; ++k) left.children[c + 1 + k] = right.children[k];
    left.count = static_cast<WORD>(c + 1 + right.count);
    WriteNode(index, leftNo, left);
    FreeIndexNode(index, rightNo);
    // Closes the gap left by the separator and the link to the freed node; the link to the left
    // node stays.
    for (int k = leftPos; k + 1 < parent->count; ++k) parent->keys[k] = parent->keys[k + 1];
    for (int k = rightPos; k < parent->count; ++k) parent->children[k] = parent->children[k + 1];
    --parent->count;
    parent->keys[parent->count] = kNoNode;
    parent->children[parent->count + 1] = kNoNode;
    WriteNode(index, n, *parent);
}

// Answers kIndexPending when node n has fallen below its minimum, which the caller must repair
// because only the parent can reach the siblings.
ErrorCode DeleteFromSubtree(DeleteState* s, WORD n, bool isRoot, int depth) {
    if (n == kNoNode) return kIndexAbsent;
    if (!IsValidNode(s->index, n) || depth > 64) return ReportError(kErrBadDisk, nullptr, 34);
    NameIndexNode node = ReadNodeOrEmpty(s->index, n);
    // The root may shrink to a single key, so it reports an underflow just when it becomes empty.
    int minimum = isRoot ? 1 : kIndexMinKeys;
    int position;
    bool equal;
    ErrorCode error = FindPositionInNode(node, s->text, s->keys, &position, &equal);
    if (error) return error;
    if (IsLeaf(node)) {
        // An equal text under another id is not the key asked for and stays in the tree.
        if (!equal || node.keys[position] != s->key) return kIndexAbsent;
        for (int k = position; k + 1 < node.count; ++k) node.keys[k] = node.keys[k + 1];
        --node.count;
        node.keys[node.count] = kNoNode;
        WriteNode(s->index, n, node);
        return node.count < minimum ? kIndexPending : kErrNone;
    }
    if (equal) {
        if (node.keys[position] != s->key) return kIndexAbsent;
        // Swap with the in-order predecessor, the last key of the rightmost
        // leaf below children[position]; the deletion goes on below.
        WORD p = node.children[position];
        NameIndexNode leaf = ReadNodeOrEmpty(s->index, p);
        for (int guard = 0; !IsLeaf(leaf); ++guard) {
            if (guard > 64 || leaf.count == 0) return ReportError(kErrBadDisk, nullptr, 35);
            p = leaf.children[leaf.count];
            if (!IsValidNode(s->index, p)) return ReportError(kErrBadDisk, nullptr, 36);
            leaf = ReadNodeOrEmpty(s->index, p);
        }
        if (leaf.count == 0) return ReportError(kErrBadDisk, nullptr, 37);
        node.keys[position] = leaf.keys[leaf.count - 1];
        // The key now lies in the leaf, out of order with the node above but above all others in
        // its own subtree. The search below therefore keeps to the right and meets it as the
        // leaf's last key.
        leaf.keys[leaf.count - 1] = s->key;
        WriteNode(s->index, n, node);
        WriteNode(s->index, p, leaf);
    }
    // Uses the position found before the swap; a new search in this node would compare against the
    // exchanged key.
    error = DeleteFromSubtree(s, node.children[position], false, depth + 1);
    if (error != kIndexPending) return error;
    node = ReadNodeOrEmpty(s->index, n);
    RefillChild(s->index, n, &node, position);
    // RefillChild updated node through the pointer, so this is the count after a merge: 10 keys
    // become 9 and the underflow travels on, except at the root.
    return node.count < minimum ? kIndexPending : kErrNone;
}

// Visits child i before key i and the last child after the last key, which gives ascending order.
// A non-zero answer of visit ends the walk and is returned unchanged.
ErrorCode WalkSubtree(BlockRef* index, WORD n, int depth, ErrorCode (*visit)(void*, NameId), void* context) {
    if (n == kNoNode) return kErrNone;
    if (!IsValidNode(index, n) || depth > 64) return kErrBadDisk;
    NameIndexNode node = ReadNodeOrEmpty(index, n);
    if (node.count > kIndexMaxKeys) return kErrBadDisk;
    for (int i = 0; i <= node.count; ++i) {
        ErrorCode error = WalkSubtree(index, node.children[i], depth + 1, visit, context);
        if (error) return error;
        if (i < node.count) {
            error = visit(context, node.keys[i]);
            if (error) return error;
        }
    }
    return kErrNone;
}

// Carries the previous text from visit to visit. keyError keeps a failure to read a key apart from
// a broken order.
struct OrderCheck {
    const NameIndexKeys* keys;
    char previous[kMaxNameLength + 1];
    bool first;
    ErrorCode keyError;
};

ErrorCode CheckVisit(void* context, NameId key) {
    OrderCheck* c = static_cast<OrderCheck*>(context);
    char text[kMaxNameLength + 1];
    ErrorCode error = c->keys->KeyText(c->keys->context, key, text);
    if (error) {
        c->keyError = error;
        return error;
    }
    // Equal neighbours count as broken order too, because an insertion never adds a text twice.
    if (!c->first && CompareTextOrder(c->previous, text, kNameCompareLength) >= 0) return kErrNoElement;
    c->first = false;
    std::memcpy(c->previous, text, sizeof text);
    return kErrNone;
}

}  // namespace

// The block must already hold the header's 22 bytes. The value-initialised header also zeroes the
// trailing bytes.
void InitNameIndexHeader(BlockRef* index, WORD language) {
    NameIndexHeader h{};
    h.root = kNoNode;
    h.freeHead = kNoNode;
    h.nodesInUse = 0;
    h.pendingKey = kNoNode;
    h.pendingRight = kNoNode;
    h.tableRef = 0;
    h.language = language;
    WriteNameIndexHeader(index, h);
}

// Gives a copy; a change counts after it is written back with WriteNameIndexHeader.
NameIndexHeader ReadNameIndexHeader(BlockRef* index) {
    NameIndexHeader h;
    std::memcpy(&h, index->address, sizeof h);
    return h;
}

void WriteNameIndexHeader(BlockRef* index, const NameIndexHeader& header) {
    std::memcpy(index->address, &header, sizeof header);
}

WORD NameIndexNodeCount(BlockRef* index) {
    if (!index || !index->address || index->size < kHeaderSize) return 0;
    // The number of nodes is derived from the size: 526 bytes give (526 - 22) / 84 = 6. The cap at
    // 0xFFFE keeps kNoNode out of range.
    DWORD n = (index->size - kHeaderSize) / kNodeSize;
    return static_cast<WORD>(n > 0xFFFE ? 0xFFFE : n);
}

// When the number is not valid, out is left untouched.
bool ReadNameIndexNode(BlockRef* index, WORD n, NameIndexNode* out) {
    if (!IsValidNode(index, n)) return false;
    std::memcpy(out, index->address + kHeaderSize + DWORD(n) * kNodeSize, kNodeSize);
    if (out->count > kIndexMaxKeys) out->count = kIndexMaxKeys;  // damaged: never read past the node
    return true;
}

ErrorCode FindInNameIndex(BlockRef* index, const char* text, const NameIndexKeys* keys, NameId* out) {
    WORD n = ReadNameIndexHeader(index).root;
    // A match in an inner node ends the search early; running off a leaf through kNoNode means the
    // text is absent.
    for (int depth = 0; n != kNoNode; ++depth) {
        if (!IsValidNode(index, n) || depth > 64) return ReportError(kErrBadDisk, nullptr, 38);
        NameIndexNode node = ReadNodeOrEmpty(index, n);
        int position;
        bool equal;
        ErrorCode error = FindPositionInNode(node, text, keys, &position, &equal);
        if (error) return error;
        if (equal) {
            *out = node.keys[position];
            return kErrNone;
        }
        n = node.children[position];
    }
    return kErrNoElement;
}

ErrorCode InsertIntoNameIndex(BlockRef* index, NameId key, const char* text, const NameIndexKeys* keys,
                              WORD storeKind) {
    InsertState s{index, key, text, keys, storeKind, 0};
    WORD root = ReadNameIndexHeader(index).root;
    ErrorCode error = InsertIntoSubtree(&s, root, 1);
    // Still pending at this point means that the root split or that the tree was empty.
    if (error != kIndexPending) return error;
    WORD n;
    error = AllocIndexNode(index, 1, storeKind, &n);
    if (error) return error;
    NameIndexHeader h = ReadNameIndexHeader(index);
    NameIndexNode node;
    ClearNode(&node);
    node.keys[0] = h.pendingKey;
    // One build serves both cases. After a split the old root and its new right half become the
    // two children; in an empty tree both links are kNoNode and the node is a leaf.
    node.children[0] = root;
    node.children[1] = h.pendingRight;
    node.count = 1;
    WriteNode(index, n, node);
    h.root = n;
    h.pendingKey = kNoNode;
    h.pendingRight = kNoNode;
    WriteNameIndexHeader(index, h);
    return kErrNone;
}

ErrorCode DeleteFromNameIndex(BlockRef* index, NameId key, const char* text, const NameIndexKeys* keys) {
    DeleteState s{index, key, text, keys};
    WORD root = ReadNameIndexHeader(index).root;
    ErrorCode error = DeleteFromSubtree(&s, root, true, 0);
    if (error == kIndexAbsent) return kErrNoElement;
    if (error != kIndexPending) return error;
    // The root reports an underflow when it has no keys left. An inner root then has its merged
    // child in children[0], which becomes the root and lowers the tree; a leaf has kNoNode there,
    // which is the empty tree.
    NameIndexNode node = ReadNodeOrEmpty(index, root);
    if (node.count == 0) {
        WORD next = node.children[0];
        FreeIndexNode(index, root);
        // Read after the node is freed, so that the new free head is kept when the root is
        // written.
        NameIndexHeader h = ReadNameIndexHeader(index);
        h.root = next;
        WriteNameIndexHeader(index, h);
    }
    return kErrNone;
}

ErrorCode CheckNameIndexOrder(BlockRef* index, const NameIndexKeys* keys) {
    OrderCheck c;
    c.keys = keys;
    c.previous[0] = 0;
    c.first = true;
    c.keyError = kErrNone;
    ErrorCode error = WalkSubtree(index, ReadNameIndexHeader(index).root, 0, CheckVisit, &c);
    // A failure to read a key comes first; what remains, broken order or a damaged tree, is
    // answered with kErrNoElement.
    if (c.keyError) return c.keyError;
    return error ? kErrNoElement : kErrNone;
}

ErrorCode WalkNameIndex(BlockRef* index, ErrorCode (*visit)(void* context, NameId key), void* context) {
    return WalkSubtree(index, ReadNameIndexHeader(index).root, 0, visit, context);
}
