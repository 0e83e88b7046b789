// The reader of xwd pictures on pictures made here: both byte orders, 24
// and 32 bits a pixel, and the damaged ones it refuses.
#include "platform/sdl/tests/xwd_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Put32(std::string* s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s->push_back(char(v >> shift));
}

// A w x h picture whose pixel (x, y) is 0xXXYY00 + x + y, with two colour
// map entries and a window name.
std::string Picture(uint32_t w, uint32_t h, uint32_t bits, uint32_t order) {
    const uint32_t bytesPerLine = w * bits / 8 + 2;  // rows padded
    const uint32_t fields[25] = {100 + 2, 7, 2, 24, w, h, 0, order, 32, order, 32, bits, bytesPerLine,
                                 4, 0xFF0000, 0xFF00, 0xFF, 8, 256, 2, w, h, 0, 0, 0};
    std::string s;
    for (uint32_t f : fields) Put32(&s, f);
    s += std::string("w\0", 2) + std::string(24, '\x55');
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = x << 16 | y << 8 | (x + y);
            for (uint32_t i = 0; i < bits / 8; ++i)
                s.push_back(char(v >> (8 * (order == 0 ? i : bits / 8 - 1 - i))));
        }
        s += "\x77\x77";
    }
    return s;
}

TEST(XwdImageTest, ReadsBothByteOrdersAtBothDepths) {
    for (uint32_t bits : {24u, 32u})
        for (uint32_t order : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, order " + std::to_string(order));
            XwdImage image;
            ASSERT_TRUE(ParseXwd(Picture(5, 3, bits, order), &image));
            EXPECT_EQ(image.width, 5);
            EXPECT_EQ(image.height, 3);
            EXPECT_EQ(image.At(0, 0), 0x000000u);
            EXPECT_EQ(image.At(4, 2), 0x040206u);
        }
}

TEST(XwdImageTest, RefusesWhatItCannotReadWhole) {
    const std::string good = Picture(5, 3, 32, 0);
    XwdImage image;
    EXPECT_FALSE(ParseXwd(good.substr(0, good.size() - 1), &image));  // a pixel short
    EXPECT_FALSE(ParseXwd(good.substr(0, 99), &image));               // no whole header
    std::string s = good;
    s[3] = char(0xF0);  // a header longer than the file
    s[2] = char(0xFF);
    EXPECT_FALSE(ParseXwd(s, &image));
    s = good;
    s[2 * 4 + 3] = 1;  // XYPixmap
    EXPECT_FALSE(ParseXwd(s, &image));
    s = good;
    s[12 * 4 + 3] = 4;  // rows shorter than their pixels
    EXPECT_FALSE(ParseXwd(s, &image));
    s = good;
    s[19 * 4] = char(0xFF);  // a colour map past the end
    EXPECT_FALSE(ParseXwd(s, &image));
}

}  // namespace
