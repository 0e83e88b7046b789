// Shared set-up of the text layout tests: the store with the text engine's
// block types, a font table, a font cache and a reference device at 96 dpi
// whose text is measured by fixed-width fake metrics (10 pixels a
// character, 20 high with an ascent of 16).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"
#include "textlayout/font_cache.h"
#include "textlayout/text_layout.h"
#include "textlayout/text_layout_blocks.h"

namespace layout_test {

constexpr WORD kFontTable = 24;   // container of font entries
constexpr WORD kFontEntry = 411;  // {u16 id, u8 set, u8 pitch, face}
constexpr INT kCharWidth = 10;

inline BOOL FakeExtent(HDC dc, LPCSTR, int count, SIZE* out) {
    out->cx = kCharWidth * count + GetTextCharacterExtra(dc) * count;
    out->cy = 20;
    return TRUE;
}
inline BOOL FakeMetrics(HDC, TEXTMETRICA* tm) {
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = 20;
    tm->tmAscent = 16;
    tm->tmDescent = 4;
    tm->tmInternalLeading = 2;
    tm->tmAveCharWidth = kCharWidth;
    tm->tmBreakChar = ' ';
    return TRUE;
}
inline const TextMeasureServices kFakeMeasure = {&FakeExtent, &FakeMetrics};

// Paper inches of n device pixels at 96 dpi.
inline double Px(double n) { return n / 96.0; }

// The text engine's part of a fixture: block types, font table, font cache,
// reference device and a layout block; the store must be started.
class TextEnv {
public:
    void SetUpText() {
        static const TypeDescriptor kTypes[] = {
            {kFontTable, 4, 4, 3, 0, nullptr, nullptr},
            {kFontEntry, 0, 1, 8, 0, nullptr, nullptr},
            {kShapeTextEntryType, 0, 0, 3, 0, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kTypes, 10);
        ASSERT_EQ(TextModuleStartupStep(kStepBlockTypes), 0);
        ASSERT_EQ(TextModuleStartupStep(kStepCharClasses), 0);
        ASSERT_EQ(CreateBlock(nullptr, &fontTable, kFontTable, kNoId, kNoIndex), 0);
        AddFace(3, "Liberation Sans");
        AddFace(7, "Liberation Serif");
        ASSERT_EQ(CreateBlock(nullptr, &cache, kFontCacheType, kNoId, kNoIndex), 0);
        std::memset(cache->address, 0, 2);
        OpenFontCursorOn(&fonts, fontTable, cache);
        dc = CreateCompatibleDC(0);
        if (fake) RegisterTextMeasureServices(&kFakeMeasure);
        ASSERT_EQ(CreateBlock(nullptr, &layout, kTextLayoutType, kNoId, kNoIndex), 0);
        std::memset(layout->address, 0, sizeof(TextLayoutBlock));
    }
    void TearDownText() {
        RegisterTextMeasureServices(nullptr);
        for (BlockRef** r : {&layout, &cache, &fontTable}) {
            if (*r == cache) ReleaseAllFonts(&fonts);
            DeleteBlock(*r);
            ReleaseBlock(r, nullptr, 0);
        }
        DeleteDC(dc);
    }
    virtual ~TextEnv() = default;
    void AddFace(WORD id, const char* face) {
        BlockRef* e = nullptr;
        ASSERT_EQ(CreateBlock(fontTable, &e, kFontEntry, kNoId, kNoIndex), 0);
        DWORD n = static_cast<DWORD>(std::strlen(face)) + 1;
        ASSERT_EQ(SetElementCount(e, 4 + n), 0);
        std::memcpy(e->address, &id, 2);
        e->address[2] = 0;
        e->address[3] = 0x22;
        std::memcpy(e->address + 4, face, n);
        ReleaseBlock(&e, nullptr, 0);
    }
    // A source of one Char, Para and Tabs row at 0.2 inch.
    static TextSource Source(const std::string& text, BYTE align = kAlignLeft) {
        TextSource s;
        s.text.assign(text.begin(), text.end());
        s.text.push_back(0);
        CharRunRow c{};
        c.font = 3;
        c.size.value = 0.2;
        s.chars.push_back(c);
        ParaRunRow p{};
        p.align = align;
        s.paras.push_back(p);
        s.tabs.push_back(TabsRunRow{});
        return s;
    }
    ErrorCode Lay(const TextSource& s, double width) {
        LayoutDevice device{dc, &fonts};
        return BreakTextIntoLines(layout, s, device, width, &result);
    }
    struct RunOut {
        std::string bytes;  // the drawn bytes up to the full length
        TextRunRecord h;
        double x, y, width;  // aligned copies
    };
    std::vector<RunOut> Runs() {
        std::vector<RunOut> out;
        for (DWORD i = 0; i < TextRunCount(layout); ++i) {
            TextRunView v;
            EXPECT_TRUE(TextRunAt(layout, i, &v));
            RunOut r;
            std::memcpy(&r.h, v.record, sizeof r.h);
            r.x = r.h.x, r.y = r.h.y, r.width = r.h.width;
            r.bytes.assign(reinterpret_cast<const char*>(v.bytes), r.h.fullLength);
            out.push_back(r);
        }
        return out;
    }
    // The lines as their runs' drawn text, one string a line.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        lineOf = 0xFFFF;
        for (const RunOut& r : Runs()) {
            if (lines.empty() || r.h.lineIndex != lineOf) lines.emplace_back(), lineOf = r.h.lineIndex;
            lines.back() += r.bytes;
        }
        return lines;
    }
    bool fake = true;
    BlockRef* fontTable = nullptr;
    BlockRef* cache = nullptr;
    BlockRef* layout = nullptr;
    FontCacheCursor fonts;
    HDC dc = 0;
    LayoutResult result{};
    WORD lineOf = 0xFFFF;
};

class LayoutTest : public ::testing::Test, public TextEnv {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        SetUpText();
    }
    void TearDown() override { TearDownText(); }
};

}  // namespace layout_test
