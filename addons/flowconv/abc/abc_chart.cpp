// The chart model's lists, lookups and the objects' record-time operations.
#include "addons/flowconv/abc/abc_chart.h"

#include <cstring>

#include "platform/kernel/files.h"

// Cuts fixed-width text out of records and keeps the chart's lists in step with its lookup maps.
// The vectors own the masters and objects, while the maps hold plain pointers to them, which stay
// valid when a vector grows. Additions therefore have to go through AddMaster and AddObject, or
// the lookups miss them.
std::string AbcText(const BYTE* p, size_t n) {
    const BYTE* end = static_cast<const BYTE*>(std::memchr(p, 0, n));
    return std::string(reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : n);
}

namespace {
std::string FixedText(const std::vector<BYTE>& record, size_t at, size_t width) {
    if (record.size() < at) return {};
    // A short record shortens the field: with 70 bytes, the 13-byte field at 64 is read as 6.
    return AbcText(record.data() + at, std::min(width, record.size() - at));
}
}  // namespace

std::string AbcFont::FaceName() const {
    // The 32 bytes from offset 18 end exactly at the array's 50.
    return AbcText(logFont + 18, 32);
}

std::string AbcMaster::Name() const { return FixedText(record, 0, 64); }
std::string AbcMaster::LibraryName() const { return FixedText(record, 64, 13); }

AbcMaster* AbcChart::MasterByNumber(int32_t number) const {
    auto it = masterByNumber_.find(number);
    return it == masterByNumber_.end() ? nullptr : it->second;
}

AbcObject* AbcChart::ObjectById(uint16_t id) const {
    if (id == 0) return nullptr;
    auto it = objectById_.find(id);
    return it == objectById_.end() ? nullptr : it->second;
}

AbcMaster* AbcChart::AddMaster(std::unique_ptr<AbcMaster> master) {
    const int32_t number = master->Number();
    // A number already known drops the new master, and the caller gets null.
    if (masterByNumber_.count(number)) return nullptr;
    const std::string library = master->LibraryName();
    auto at = masters.begin();
    while (at != masters.end() && (*at)->LibraryName() > library) ++at;
    AbcMaster* kept = master.get();
    masters.insert(at, std::move(master));
    masterByNumber_[number] = kept;
    return kept;
}

AbcObject* AbcChart::AddObject(std::unique_ptr<AbcObject> object) {
    AbcObject* kept = object.get();
    kept->recordIndex = objects.size();
    objects.push_back(std::move(object));
    // Id 0 means no id, so such an object is listed but can't be looked up.
    if (kept->id != 0) objectById_.emplace(kept->id, kept);  // the first keeps its id
    return kept;
}

void AbcChart::SetBounds(AbcObject* object, const AbcRect& r) {
    object->bounds = r;
    // Extents only grow; giving an object smaller bounds later doesn't shrink them.
    extentRight = std::max(extentRight, r.right);
    extentBottom = std::max(extentBottom, r.bottom);
}

namespace {
// Paper less margins; under an inch it counts as none (one tile), so that
// no chart asks for a tile grid of millions.
LONG Printable(LONG paper, LONG a, LONG b) {
    // Widened first, so the subtraction can't overflow a LONG. Paper of 2720 with margins of 160
    // each leaves 2400.
    const int64_t n = static_cast<int64_t>(paper) - a - b;
    return n < 320 ? 0 : static_cast<LONG>(n);
}
}  // namespace

LONG AbcChart::PrintableWidth() const { return Printable(paperWidth, marginLeft, marginRight); }
LONG AbcChart::PrintableHeight() const { return Printable(paperHeight, marginTop, marginBottom); }

SourcePoint AbcVertex(uint32_t packed) {
    // The int16_t casts restore the sign: 0xFFF6000A gives x 10, y -10.
    return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

int AbcLine::AddVertex(SHORT x, SHORT y) {
    // Without the uint16_t casts a negative x would spread its sign bits over y.
    vertices.push_back(static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
    return 0;
}

void AbcLine::AddChild(std::unique_ptr<AbcObject> child) { children.push_back(std::move(child)); }

AbcObject* AbcLine::NextChild(AbcObject* previous) {
    if (!previous) return children.empty() ? nullptr : children.front().get();
    // The last child, or one not in this list, ends the walk with null.
    for (size_t i = 0; i + 1 < children.size(); ++i)
        if (children[i].get() == previous) return children[i + 1].get();
    return nullptr;
}

AbcPicture::~AbcPicture() {
    // The picture owns its temporary file, so the file lasts as long as the object.
    if (!fileName.empty()) DeleteFileA(fileName.c_str());
}
