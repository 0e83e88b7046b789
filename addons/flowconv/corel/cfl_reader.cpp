/*
 * Turns a Contents stream into lookup tables in a single run driven by PreprocessCflData.
 * ReadRecords cuts the stream into objects and gathers them by parent; the later passes then
 * annotate those objects and groups in place. Their order matters, because signatures need
 * complete group bounds, matching needs the keys and the master list needs the matches. objects_
 * owns the objects while the key map and the groups hold plain pointers to them. Each object also
 * points into the caller's buffer, which must stay alive as long as the objects are used.
 */
#include "addons/flowconv/corel/cfl_reader.h"

#include <algorithm>
#include <cmath>

#include "addons/flowconv/progress/progress_window.h"

namespace {
// Union takes plain minima and maxima, so a box stored with its edges reversed has to be put in
// order first.
CflRect Normalised(CflRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}
CflRect Union(const CflRect& a, const CflRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
// A vertex coordinate on the group's 16-step grid, truncated toward zero.
WORD GridWord(LONG v, LONG low, LONG high, bool control) {
    // A group with no extent on this axis would divide by zero below.
    if (high == low) return 0;
    // For v 150 in a group from 100 to 300 this is 50 * 16 / 200 = 4.
    const double g = std::trunc((static_cast<double>(v) - low) * 16 / (static_cast<double>(high) - low));
    // Control points are stored negated to differ from corners: 4 becomes -4, which is 65532 as a
    // WORD.
    const int w = static_cast<int>(control ? -g : g);
    return static_cast<WORD>(w);
}
}  // namespace

// True means carry on: either there is no progress window or it returned 0.
bool CflReader::Report(long position, long maximum, int low, int high) {
    return !progress_ || progress_->Report(position, maximum, low, high) == 0;
}

CflObject* CflReader::Find(DWORD key) {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}
CflGroup* CflReader::ShapeGroup(WORD parent) {
    auto it = shapeGroups_.find(parent);
    return it == shapeGroups_.end() ? nullptr : &it->second;
}
CflGroup* CflReader::ArrowGroup(WORD parent) {
    auto it = arrowGroups_.find(parent);
    return it == arrowGroups_.end() ? nullptr : &it->second;
}

bool CflReader::ReadRecords() {
    if (!stream_ || size_ < kCflHeaderSize) return false;
    size_t at = kCflHeaderSize;
    // at never passes size_, since it starts at the header size checked above and grows only by
    // lengths that fit the bytes left.
    for (;;) {
        // A stream that ends without the end record is not read.
        const size_t length = CflRecordLength(stream_ + at, size_ - at);
        if (length == 0) return false;
        if (CflU16(stream_ + at) == kCflEnd) return true;
        if (!Report(static_cast<long>(at * 100 / size_), 100, 0, 20)) return false;
        auto object = std::make_unique<CflObject>(MakeCflObject(stream_ + at, at, length));
        if (!object->valid) return false;
        CflObject* o = object.get();
        // A later record with the same kind and id takes over the key; the earlier object stays in
        // objects_ and in its group.
        byKey_[o->key] = o;
        objects_.push_back(std::move(object));
        if (o->parent != kCflNoParent) {
            auto& groups = o->kind == kCflArrowBox || o->kind == kCflArrowLine ? arrowGroups_ : shapeGroups_;
            const CflRect b = Normalised(o->bounds);
            // A new group takes the first member's box as it is; a union with the default all-zero
            // box would stretch it to the origin.
            auto [it, made] = groups.try_emplace(o->parent);
            it->second.bounds = made ? b : Union(it->second.bounds, b);
            it->second.members.push_back(o);
        }
        at += length;
    }
}

void CflReader::ClassifyArrowHeads() {
    long i = 0;
    const long n = static_cast<long>(arrowGroups_.size());
    for (auto& [parent, g] : arrowGroups_) {
        Report(i++, n, 20, 25);
        const size_t count = g.members.size();
        // Groups are created only when a member is added, so front() always exists, here and in
        // the passes below.
        const WORD id = g.members.front()->id, kind = g.members.front()->kind;
        g.arrowStyle = 0;
        // The style depends on the member count and on the first member's id and kind alone: a
        // single id 2 gives 8 as a line but 10 as a box.
        if (count == 1 && id == 2 && kind == kCflArrowLine) g.arrowStyle = 8;
        else if (count == 1 && id == 23 && kind == kCflArrowLine) g.arrowStyle = 2;
        else if (count == 2 && id == 26 && kind == kCflArrowLine) g.arrowStyle = 1;
        else if (count == 1 && id == 2 && kind == kCflArrowBox) g.arrowStyle = 10;
        else if (count == 1 && id == 30 && kind == kCflArrowLine) g.arrowStyle = 11;
    }
}

void CflReader::MarkGroups() {
    for (auto& [parent, g] : shapeGroups_) {
        g.members.front()->firstOfGroup = true;
        // A lone member is firstOfGroup without being inGroup.
        if (g.members.size() >= 2)
            for (CflObject* m : g.members) m->inGroup = true;
    }
}

void CflReader::MakeSignatures() {
    for (auto& [parent, g] : shapeGroups_) {
        std::vector<WORD>& s = g.members.front()->signature;
        s.clear();
        for (CflObject* m : g.members) {
            if (m->kind == kCflBox) {
                // A box adds the same words whatever its size or place; only line vertices are
                // measured against the group.
                s.insert(s.end(), {0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
            } else if (m->kind == kCflLine) {
                s.push_back(2);
                for (WORD i = 0, n = CflVertexCount(m->record); i < n; ++i) {
                    const CflVertex v = CflVertexAt(m->record, i);
                    // Coordinates are taken relative to the whole group's bounds, so a moved group
                    // gives the same words. Text and other members add no words but still widen
                    // those bounds.
                    s.push_back(GridWord(v.x, g.bounds.left, g.bounds.right, !v.corner));
                    s.push_back(GridWord(v.y, g.bounds.top, g.bounds.bottom, !v.corner));
                }
            }
        }
        g.key = s.empty() ? 0 : CflMasterKey(s);
    }
}

void CflReader::MatchMasters() {
    // In picture mode nothing becomes mapped, so the list of needed masters stays empty too.
    if (pictureMode_) return;
    for (auto& [parent, g] : shapeGroups_) {
        CflObject* first = g.members.front();
        // The names go to the first member only, while the mapped flag goes to every member.
        if (!map_.Lookup(g.key, &first->stencil, &first->master)) continue;
        for (CflObject* m : g.members) m->mapped = true;
    }
}

void CflReader::ListNeededMasters() {
    for (auto& [parent, g] : shapeGroups_) {
        const CflObject* first = g.members.front();
        if (!first->mapped) continue;
        // The two lists run in parallel, and entries of one stencil always stand next to each
        // other.
        auto at = std::find(neededStencils_.begin(), neededStencils_.end(), first->stencil);
        if (at == neededStencils_.end()) {
            neededStencils_.push_back(first->stencil);
            neededMasters_.push_back(first->master);
            continue;
        }
        size_t i = static_cast<size_t>(at - neededStencils_.begin());
        bool duplicate = false;
        for (; i < neededStencils_.size() && neededStencils_[i] == first->stencil; ++i)
            if (neededMasters_[i] == first->master) duplicate = true;
        if (duplicate) continue;
        // i is now just past the stencil's run. With stencils A, A, B, a new master of A goes in
        // at index 2, giving A, A, A, B; both lists must take the same index to stay paired.
        neededStencils_.insert(neededStencils_.begin() + static_cast<long>(i), first->stencil);
        neededMasters_.insert(neededMasters_.begin() + static_cast<long>(i), first->master);
    }
}

bool CflReader::PreprocessCflData() {
    if (progress_ && progress_->SetStep("Pre-Processing Data") != 0) return false;
    if (!ReadRecords()) return false;
    // Each later pass reports into its band; a cancel seen there ends the run.
    ClassifyArrowHeads();
    if (!Report(25, 100, 0, 100)) return false;
    MarkGroups();
    if (!Report(40, 100, 0, 100)) return false;
    MakeSignatures();
    if (!Report(60, 100, 0, 100)) return false;
    MatchMasters();
    if (!Report(80, 100, 0, 100)) return false;
    ListNeededMasters();
    return Report(100, 100, 0, 100);
}
