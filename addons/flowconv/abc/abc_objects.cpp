// The chart's masters become masters of the drawing (copied from a stencil
// through the master map, or built from their metafile), and its master
// shapes, text items, pictures and plain objects become shapes.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "addons/flowconv/abc/abc_converter.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

// The sum is halved in whole units and the fraction is dropped: edges 10 and 15 give the centre
// 12.
LONG Half(LONG a, LONG b) { return (a + b) / 2; }
// Cuts toward zero on both sides, so 2.7 gives 2 and -2.7 gives -2.
LONG Trunc(double v) { return static_cast<LONG>(std::trunc(v)); }

// The pattern must hold exactly one floating-point conversion, as v is the one argument passed.
// With Width*%g a ratio of 0.5 becomes Width*0.5.
std::string Formula(const char* pattern, double v) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

}  // namespace

// --- metafiles of masters ------------------------------------------------------

namespace {
// The caller must offer at least 10 bytes; FindMetafileInRecord offers 18 or more. The size field
// counts 16-bit words and is widened to 64 bits before it is doubled, so a huge count cannot wrap
// round and pass. The least size accepted, 18 bytes, is the bare header.
bool IsMetafileHeader(const BYTE* p, size_t remaining) {
    const uint16_t type = AbcU16(p), version = AbcU16(p + 4);
    const uint64_t bytes = 2ull * AbcU32(p + 6);
    return (type == 1 || type == 2) && (version == 0x0100 || version == 0x0300) && bytes >= 18 && bytes <= remaining;
}

// Text output records become escapes, so that the picture shows no text.
// The walk ends at a record of no size or one that leaves the metafile.
void StripMetafileText(std::vector<BYTE>& mf) {
    const uint64_t words = mf.size() / 2;
    // The header takes nine words, so the first record starts at byte 18. Positions and record
    // sizes are both counted in words.
    uint64_t at = 9;
    while (at < words && at * 2 + 6 <= mf.size()) {
        BYTE* record = mf.data() + at * 2;
        const uint32_t size = AbcU32(record);
        const uint16_t function = AbcU16(record + 4);
        if (function == 0 || size == 0 || size > words - at) break;
        // These are the metafile functions TextOut and ExtTextOut. The two bytes written are the
        // little-endian number 0x0626, Escape. The record's size stays as it was, so the records
        // after it are still found where they were.
        if (function == 0x0521 || function == 0x0A32) {
            record[4] = 0x26;
            record[5] = 0x06;
        }
        at += size;
    }
}
}  // namespace

// The header is searched for byte by byte, since its offset in the record is not assumed. The
// first match wins and is copied, because the payload lies in the reader's buffer, which the next
// record overwrites. Without a match the master's metafile is left as it was.
void FindMetafileInRecord(AbcMaster* master, const BYTE* payload, DWORD length) {
    for (DWORD at = 0; length - at >= 18; ++at) {
        if (!IsMetafileHeader(payload + at, length - at)) continue;
        const size_t bytes = 2ull * AbcU32(payload + at + 6);
        master->metafile.assign(payload + at, payload + at + bytes);
        StripMetafileText(master->metafile);
        return;
    }
}

// --- masters -----------------------------------------------------------------------

int BuildAbcMaster(AbcConverter& c, AbcMaster* master) {
    const std::string name = master->Name();
    if (int r = c.Step("Master: " + name)) return r;
    // A master that no shape uses keeps no name and still counts as success. ReadShape does the
    // counting, so the records must have been read before this runs.
    if (master->useCount == 0) return kFlowOk;
    // Instances are sized by the frame: a frame of no width or height
    // fails the master rather than divide by it.
    const AbcRect frame = master->FrameRect();
    if (frame.Width() == 0 || frame.Height() == 0) return kFlowFailed;
    const std::string library = master->LibraryName();
    std::string made;
    int result;
    if (library.empty()) {
        // The resolution tells AbcMasterShape::Draw how to size an instance: 1 for a stencil
        // master, scaled by the picture's share of the frame; 2 for a master built because the
        // stencil gave none, set to the object's bounds; 3 for a master without a library, which
        // gets neither sizing.
        master->resolution = 3;
        result = BuildMasterFromMetafile(c, master, &made);
    } else {
        std::string stencil, stencilMaster, uniqueId;
        // The order matters: the lookup fills in the two names that the next calls use, and the
        // stencil must be open before a master is copied from it. If one step fails, the master is
        // built from its metafile instead.
        if (c.options.shapes && c.lookup && c.lookup(library, name, &stencil, &stencilMaster) &&
            c.canvas->OpenStencil(stencil.c_str()) == kFlowOk &&
            c.canvas->CopyStencilMaster(stencilMaster.c_str(), &uniqueId) == kFlowOk) {
            master->resolution = 1;
            made = uniqueId.empty() ? stencilMaster : uniqueId;
            result = kFlowOk;
        } else {
            master->resolution = 2;
            result = BuildMasterFromMetafile(c, master, &made);
        }
    }
    // Assigned after a failed build too. An empty name is how AbcMasterShape::Draw learns that
    // there is nothing to drop.
    master->masterName = made;
    return result;
}

// Lays the picture and a text shape on the page at the master's nominal size, then has the canvas
// turn the page into a master. Frame coordinates are scaled by nominal size over frame size, hence
// the refusal of an empty frame.
int BuildMasterFromMetafile(AbcConverter& c, AbcMaster* master, std::string* name) {
    name->clear();
    if (master->metafile.empty()) return kFlowFailed;
    AbcCanvas& k = *c.canvas;
    const double W = master->NominalWidth(), H = master->NominalHeight();
    const AbcRect F = master->FrameRect(), P = master->PictureRect(), T = master->TextRect();
    const double fw = F.Width(), fh = F.Height();
    if (fw == 0 || fh == 0) return kFlowFailed;
    // The picture's centre, carried from frame to nominal units. With edges 20 and 60, a frame 100
    // wide and a nominal width of 400, it is 80 * 400 / 200 = 160.
    const LONG cx = Trunc((P.right + P.left) * W / (2 * fw)), cy = Trunc((P.top + P.bottom) * H / (2 * fh));
    // A failed paste is not fatal: the sizes are skipped, as they would hit whatever shape is
    // current, and the master is built from the rest.
    if (k.PasteMetafileAt(master->metafile.data(), static_cast<DWORD>(master->metafile.size()), cx, cy) == kFlowOk) {
        k.SetCurrentWidth(Trunc(P.Width() * W / fw));
        k.SetCurrentHeight(Trunc(P.Height() * H / fh));
    }
    const LONG w = master->NominalWidth(), h = master->NominalHeight();
    if (k.DropMasterAt("Master Text", w / 2, h / 2) == kFlowOk) {
        k.SetCurrentWidth(w);
        k.SetCurrentHeight(h);
        // The text box is given as ratios of the shape's own size, not as lengths, so it follows
        // when an instance is resized.
        k.SetShapeFormula("TxtWidth", Formula("Width*%g", T.Width() / fw).c_str());
        k.SetShapeFormula("TxtHeight", Formula("Height*%g", T.Height() / fh).c_str());
        k.SetShapeFormula("TxtPinX", Formula("Width*%g", (T.right + T.left) / (2 * fw)).c_str());
        // The ratio is taken from 1 because the chart counts downward and the formula upward.
        // Edges 0 and 50 in a frame 200 high give 1 - 50 / 400 = 0.875.
        k.SetShapeFormula("TxtPinY", Formula("Height*%g", 1 - (T.top + T.bottom) / (2 * fh)).c_str());
    }
    return k.BuildMasterFromPage(master->Name().c_str(), master->LibraryName().c_str(), name);
}

// --- shapes ------------------------------------------------------------------------

int AbcObject::Draw(AbcConverter& c) { return DrawAbcRectangle(c, this); }

int DrawAbcRectangle(AbcConverter& c, AbcObject* o) {
    return c.canvas->DrawRectangleShape({o->bounds.left, o->bounds.top, o->bounds.right, o->bounds.bottom});
}

std::string AbcLinkFormula(const std::string& link) {
    std::string name = link;
    while (!name.empty() && name.back() == '\0') name.pop_back();  // a terminator is no part of it
    // Four characters or fewer leave no name in front of an extension, so there is no link to
    // make.
    if (name.size() <= 4) return {};
    // The name becomes one quoted value of the linking add-on's switch; a
    // name that could end that value or the formula's text gives none.
    for (const char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F || ch == '"') return {};
    // Case is folded in this copy alone, for the comparison; the rest of the name keeps its case.
    // Thus plan.abc becomes plan.PXD, while notes.txt is kept whole.
    std::string tail = name.substr(name.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (tail == ".AF3" || tail == ".AF2" || tail == ".ABC") name.replace(name.size() - 4, 4, ".PXD");
    // The argument /docname="name" as a text constant: its quotes doubled.
    return "_RunAddOnWArgs(\"Link To Document\",\"/docname=\"\"" + name + "\"\"\")";
}

int AbcMasterShape::Draw(AbcConverter& c) {
    // A name also vouches for the frame: BuildAbcMaster returns before naming a master whose frame
    // has no width or height, and the divisions by the frame's size below rely on that.
    if (!master || master->masterName.empty()) return kFlowFailed;
    AbcCanvas& k = *c.canvas;
    const AbcRect& b = bounds;
    if (int r = k.DropMasterAt(master->masterName.c_str(), Half(b.left, b.right), Half(b.top, b.bottom))) return r;
    named = k.NumberCurrentShape(static_cast<SHORT>(id)) == kFlowOk;
    SetAbcObjectText(c, text[0]);
    // This comes after the object's own text: the empty range at 0 puts the number and its line
    // break in front of it. The second range covers just what was inserted, so the object's text
    // keeps its own font.
    if (c.options.retainNumbers && number != 0) {
        const std::string shown = numberText + "\n";
        k.SetTextBegin(0);
        k.SetTextEnd(0);
        k.SetText(shown.c_str());
        if (const AbcFont* font = c.chart.FontAt(c.chart.numberFont)) {
            k.SetTextBegin(0);
            k.SetTextEnd(static_cast<LONG>(shown.size()));
            k.SetCharFont(font->drawingFont);
            k.SetCharSize(font->size);
            k.SetCharStyle(font->style);
            k.SetCharColor(k.ColourIndex(c.chart.numberColour & 0xFFFFFF));
            k.SetParaAlign(master->alignment);
        }
    }
    const AbcRect F = master->FrameRect(), P = master->PictureRect();
    if (master->resolution == 1) {
        const double sx = static_cast<double>(b.Width()) / F.Width(), sy = static_cast<double>(b.Height()) / F.Height();
        k.SetCurrentWidth(Trunc(P.Width() * sx));
        k.SetCurrentHeight(Trunc(P.Height() * sy));
        // The picture's centre within the frame, scaled and moved to the object. With a frame from
        // 0 to 100, a picture from 20 to 60 and bounds from 1000 to 1200, x is 40 * 2 + 1000 =
        // 1080.
        k.SetCenterPoint(Trunc((Half(P.left, P.right) - F.left) * sx) + b.left,
                         Trunc((Half(P.top, P.bottom) - F.top) * sy) + b.top);
        if (master->Flags() & 2) {
            if (int r = k.ApplyLineStyle(line)) return r;
            if (int r = k.ApplyFillStyle(fill)) return r;
        }
    } else if (master->resolution == 2) {
        k.SetCurrentWidth(b.Width());
        k.SetCurrentHeight(b.Height());
    }
    const std::string formula = AbcLinkFormula(link);
    return formula.empty() ? kFlowOk : k.SetShapeFormula("EventDblClick", formula.c_str());
}

// --- text items and master items -------------------------------------------------

int SetItemPageNumber(AbcConverter& c, AbcObject* item, LONG n) {
    // Works on a fresh copy of the item's text, so the '#' is still there for the next tile's
    // number. Only the first '#' is replaced; text without one is set unchanged.
    std::string s = AbcTextString(item->text[0]);
    const size_t at = s.find('#');
    if (at != std::string::npos) s.replace(at, 1, std::to_string(n));
    return c.canvas->SetText(s.c_str());
}

int InsertItemField(AbcConverter& c, AbcObject* item) {
    AbcCanvas& k = *c.canvas;
    const AbcTextContainer& t = item->text[0];
    switch (item->itemKind) {
        case 0:
            k.AddTextField(2, 3, 39);
            // The empty range at 0 puts the second field before the first.
            k.SetTextBegin(0);
            k.SetTextEnd(0);
            k.AddTextField(2, 2, 39);
            k.SetTextBegin(0);
            k.SetTextEnd(0);
            // A placeholder character stands at the start while the text is formatted; afterwards
            // the range 0 to 1 is emptied to remove it.
            k.SetText("x");
            FormatAbcText(c, t, true);
            k.SetTextBegin(0);
            k.SetTextEnd(1);
            k.SetText("");
            break;
        case 1:
            SetItemPageNumber(c, item, 1);
            FormatAbcText(c, t, true);
            break;
        case 2: {
            // A setting of 0 does not get here, as DrawAbcObjects skips the item; values other
            // than 1 and 2 take the last format.
            const BYTE setting = c.chart.itemSettings[2];
            k.AddTextField(1, 4, setting == 1 ? 20 : setting == 2 ? 24 : 21);
            FormatAbcText(c, t, true);
            break;
        }
        case 3:
            k.AddTextField(1, 5, 35);
            FormatAbcText(c, t, true);
            break;
        default:
            k.SetText(AbcTextString(t).c_str());
            FormatAbcText(c, t, true);
            break;
    }
    return kFlowOk;
}

// Copies the current shape, which must be the one just drawn at x, y, to the other page tiles.
// Items of kind 1 are repeated in any tiling mode, other kinds in mode 2 alone.
int RepeatOnPageTiles(AbcConverter& c, AbcObject* item, LONG x, LONG y) {
    const AbcChart& chart = c.chart;
    const int64_t n = static_cast<int64_t>(chart.tileColumns) * chart.tileRows;
    if (n <= 1 || (item->itemKind != 1 && chart.tilingMode != 2)) return kFlowOk;
    AbcCanvas& k = *c.canvas;
    int r = k.CopyCurrentShape();
    const LONG pw = chart.PrintableWidth(), ph = chart.PrintableHeight();
    // Starts at 1 because the original already stands on tile 0. Tiles run row by row: with 3
    // columns, i = 4 is column 1, row 1, and its page number is 5.
    for (int64_t i = 1; i < n && r == kFlowOk; ++i) {
        const LONG column = static_cast<LONG>(i % chart.tileColumns), row = static_cast<LONG>(i / chart.tileColumns);
        r = k.PasteAt(x + column * pw, y + row * ph);
        if (r == kFlowOk && item->itemKind == 1) r = SetItemPageNumber(c, item, static_cast<LONG>(i + 1));
    }
    return r;
}

int AbcTextItem::Draw(AbcConverter& c) {
    AbcCanvas& k = *c.canvas;
    const AbcRect& b = bounds;
    if (itemKind == -1) {
        if (int r = k.DropMasterAt("Text", Half(b.left, b.right), Half(b.top, b.bottom))) return r;
        if (id != 0) named = k.NumberCurrentShape(static_cast<SHORT>(id)) == kFlowOk;
        k.SetCurrentWidth(b.Width() + 30);
        k.SetCurrentHeight(b.Height());
        SetAbcObjectText(c, text[0]);
        return kFlowOk;
    }
    // Unlike the free text above, an item is placed by its left edge, not its centre.
    const LONG x = b.left, y = Half(b.top, b.bottom);
    if (int r = k.DropMasterAt("Master Item", x, y)) return r;
    InsertItemField(c, this);
    return RepeatOnPageTiles(c, this, x, y);
}

// --- pictures ------------------------------------------------------------------------

int AbcPicture::AttachData(const BYTE* payload, DWORD length) {
    // The bitmap file's own size: a file header and an information header
    // at least, and within the record.
    if (length < 6) return kFlowFailed;
    // Offset 2 of a bitmap file header holds the file's size. The 54 asked for below is 14 bytes
    // of file header and 40 of information header; bytes of the record beyond this size are not
    // written.
    const uint32_t size = AbcU32(payload + 2);
    if (size < 54 || size > length) return kFlowFailed;
    char folder[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n > MAX_PATH) return kFlowFailed;
    for (int attempt = 0; attempt < 8; ++attempt) {
        char made[MAX_PATH + 1] = {};
        // With 0 as its number this call creates the file to reserve the name. That file is
        // deleted, since the picture goes under the same name with the extension dib.
        if (!GetTempFileNameA(folder, "plx", 0, made)) return kFlowFailed;
        std::string name = made;
        DeleteFileA(made);
        if (name.size() < 3) return kFlowFailed;
        name.replace(name.size() - 3, 3, "dib");
        std::string host;
        if (WinPathToHost(name.c_str(), &host) != ERROR_SUCCESS) return kFlowFailed;
        // Made here and nowhere else: never an existing file or a link.
        const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // The dib name is already taken, so another one is tried, up to eight times; other
            // errors end the attempt.
            if (errno == EEXIST) continue;
            return kFlowFailed;
        }
        size_t written = 0;
        while (written < size) {
            const ssize_t w = ::write(fd, payload + written, size - written);
            if (w <= 0) break;
            written += static_cast<size_t>(w);
        }
        ::close(fd);
        if (written != size) {
            ::unlink(host.c_str());
            return kFlowFailed;
        }
        // The earlier file goes only once the new one is complete, so a failure leaves the picture
        // with the file it had.
        if (!fileName.empty()) DeleteFileA(fileName.c_str());
        fileName = name;
        return kFlowOk;
    }
    return kFlowFailed;
}

int AbcPicture::Draw(AbcConverter& c) {
    // A picture that never got its bitmap is passed over without an error.
    if (fileName.empty()) return kFlowOk;
    AbcCanvas& k = *c.canvas;
    const AbcRect& b = bounds;
    const LONG x = Half(b.left, b.right), y = Half(b.top, b.bottom);
    if (int r = k.ImportFileAt(fileName.c_str(), x, y)) return r;
    named = k.NumberCurrentShape(static_cast<SHORT>(id)) == kFlowOk;
    k.SetCurrentWidth(b.Width());
    k.SetCurrentHeight(b.Height());
    return itemKind != -1 ? RepeatOnPageTiles(c, this, x, y) : kFlowOk;
}
