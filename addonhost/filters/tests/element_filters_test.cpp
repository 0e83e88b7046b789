// The kit's filter modules as the converter runs them: the three entries
// bound by name, ImportFile delivering the picture as element records
// through the callbacks of the setup record, recorded here.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/filters/element_interface.h"
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/tests/cgm_writer.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

const fs::path kKit = fs::path(PLEXA_BUILD_DIR) / "program" / "system" / "filter32";

// One delivered element with its record header taken off, so offsets used by the tests count from
// the first data byte.
struct Recorded {
    WORD code;
    std::vector<BYTE> data;
    // Gives 0 when the two bytes would run past the data, so a short record fails a comparison and
    // is not read out of bounds. The copy allows odd offsets.
    int I16(size_t at) const {
        SHORT v = 0;
        if (at + 2 <= data.size()) std::memcpy(&v, &data[at], 2);
        return v;
    }
};

// What the recording callback saw, and how it answers.
struct Recorder {
    // Holds every request in order of arrival, the version and start requests included, so the
    // tests can check how a stream opens and closes.
    std::vector<SHORT> requests;
    std::vector<Recorded> elements;
    DWORD version = kElementInterfaceVersion;
    LONG refuseCode = 0;       // an element answered with -303
    // A negative value cancels nothing; 0 cancels at the first report.
    int cancelAt = -1;         // the progress percentage answered with Cancel
    std::vector<int> progress;
};
// The callbacks get no pointer of the test's own, so they reach the recorder through this. They
// use it unchecked, so a module may only run between SetUp and TearDown.
Recorder* g_rec = nullptr;

// Plays the converter's side. The answer is 4 for the version, 0 for requests that carry no
// element, the record's size for an element taken and -303 for one refused. A refused element is
// still recorded.
LONG RecordElement(SHORT request, void* data, WORD size) {
    g_rec->requests.push_back(request);
    if (request == kElementRequestVersion) {
        std::memcpy(data, &g_rec->version, 4);
        return 4;
    }
    if (request != kElementRequestElement) return 0;
    const BYTE* r = static_cast<const BYTE*>(data);
    Recorded e;
    // The header holds the code and then the data length, low byte first: bytes 04 05 are code
    // 0x504. The length leaves out the header, so header and length together must equal the size
    // passed.
    e.code = static_cast<WORD>(r[0] | r[1] << 8);
    const size_t length = r[2] | r[3] << 8;
    EXPECT_EQ(length + kElementRecordHeader, size) << std::hex << e.code;
    e.data.assign(r + kElementRecordHeader, r + size);
    g_rec->elements.push_back(e);
    return e.code == g_rec->refuseCode ? -303 : size;
}

LONG RecordProgress(SHORT kind, SHORT request, LONG n, LONG) {
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(request, 0);
    g_rec->progress.push_back(n);
    // Compares with at least, not equal, because a filter need not report the exact percentage
    // asked for.
    return g_rec->cancelAt >= 0 && n >= g_rec->cancelAt ? kElementProgressCancelled : 0;
}

class ElementFilters : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Tests clear the recorder by assigning to rec_, never by replacing it, so this pointer
        // holds for the whole test.
        g_rec = &rec_;
    }
    void TearDown() override { g_rec = nullptr; }

    std::string Save(const std::string& name, const std::vector<BYTE>& bytes) {
        const fs::path p = folder_ / name;
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // module opens it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string w;
        HostPathToWin(p.c_str(), &w);
        return w;
    }
    // The module's three entries, run once on the file as the converter runs them.
    int Import(const char* module, const std::string& file) {
        // The result is the status of ImportFile, or -1 when the module or one of its entries is
        // not there and nothing was run.
        HMODULE m = LoadLibraryA((kKit / module).c_str());
        EXPECT_TRUE(m);
        if (!m) return -1;
        auto create = reinterpret_cast<CreateSetupFn>(reinterpret_cast<void*>(GetProcAddress(m, "CreateSetup")));
        auto import = reinterpret_cast<ImportFileFn>(reinterpret_cast<void*>(GetProcAddress(m, "ImportFile")));
        auto destroy = reinterpret_cast<DestroySetupFn>(reinterpret_cast<void*>(GetProcAddress(m, "DestroySetup")));
        EXPECT_TRUE(create && import && destroy);
        int status = -1;
        // The expectation above reports a missing entry but does not stop the function, so this
        // test keeps null pointers from being called.
        if (create && import && destroy) {
            const DWORD setup = create(0, 0, 0, 0);
            EXPECT_NE(setup, 0u);
            DWORD a = 0, b = 0, c = 0;
            // The callbacks, the record and the values it points to are locals, alive only for the
            // one import call.
            ElementCallbacks callbacks = {0, 0, RecordProgress, RecordElement, {}};
            ElementImportSetup record = {0, setup, 0, {&a, &b, &c}, &callbacks, {}};
            DWORD first = 0, second = 0;
            status = import("", &first, &second, file.c_str(), &record);
            // Runs whatever the import answered, and before FreeLibrary, since the setup is
            // released by the module's own code.
            destroy(setup);
        }
        FreeLibrary(m);
        return status;
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> codes;
        for (const Recorded& e : rec_.elements) codes.push_back(e.code);
        return codes;
    }
    // The pointers go into rec_.elements, so they hold only until the next import or the next
    // reset of rec_.
    std::vector<const Recorded*> Cells() const {
        std::vector<const Recorded*> cells;
        for (const Recorded& e : rec_.elements)
            if (e.code == kElCellArray) cells.push_back(&e);
        return cells;
    }

    KitImage Pattern(int w, int h) {
        KitImage image;
        SizeKitImage(&image, w, h);
        // Neighbouring bytes differ, and so do neighbouring rows: the bytes begin 0, 7, 14, 22,
        // and at 3,000 pixels wide the second row begins with 208. A row or colour out of place
        // therefore shows.
        for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<BYTE>(i * 7 + i / 3);
        image.pixelsPerInch = 150;
        return image;
    }

    fs::path folder_;
    Recorder rec_;
};

// Seven rows make 63,000 bytes and eight would make 72,000, more than a 16-bit size can hold.
// Twenty rows thus come as strips of 7, 7 and 6, which is why three cell arrays are expected, each
// in a segment of its own inside one outer segment.
TEST_F(ElementFilters, ARasterPictureIsOneMetafileOfStripsGroupedBySegments) {
    // 3,000 pixels wide: rows of 9,000 bytes, seven rows to a record.
    const KitImage image = Pattern(3000, 20);
    std::vector<BYTE> png;
    ASSERT_EQ(WritePng(image, &png), 0);
    ASSERT_EQ(Import("ibpng9.flt", Save("wide.png", png)), kElementFilterOk);

    // Version, start, the elements, end.
    ASSERT_GE(rec_.requests.size(), 3u);
    EXPECT_EQ(rec_.requests[0], kElementRequestVersion);
    EXPECT_EQ(rec_.requests[1], kElementRequestStart);
    EXPECT_EQ(rec_.requests.back(), kElementRequestEnd);
    const std::vector<WORD> expected = {
        kElBeginMetafile, kElBeginPicture, kElVdcExtent, kElBackgroundColour, kElScaling, kElPictureMapping,
        kElBeginPictureBody, kElBeginSegment,
        kElBeginSegment, kElCellArray, kElEndSegment, kElBeginSegment, kElCellArray, kElEndSegment,
        kElBeginSegment, kElCellArray, kElEndSegment,
        kElEndSegment, kElEndPicture, kElEndMetafile};
    EXPECT_EQ(Codes(), expected);
    const Recorded& extent = rec_.elements[2];
    EXPECT_EQ((std::vector<int>{extent.I16(0), extent.I16(2), extent.I16(4), extent.I16(6)}),
              (std::vector<int>{0, 0, 3000, 20}));
    // The factor is millimetres to a unit. At 150 pixels to the inch it is 25.4 / 150, about
    // 0.169, and dividing 25.4 by it gives 150 back.
    double factor = 0;
    std::memcpy(&factor, &rec_.elements[4].data[8], 8);
    EXPECT_EQ(rec_.elements[4].I16(0), 1);
    EXPECT_EQ(static_cast<int>(25.4 / factor), 150);  // the converter's units per inch

    // Strips of whole rows, top first, abutting, each within a record; the
    // cells are the picture's red, green and blue in rows of whole words.
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 3u);
    // Heights count upwards from the picture's bottom edge, so the strips start at 20 and go down
    // by 13 and 6 to 0, while row counts the picture's rows from the top.
    int top = 20, row = 0;
    for (const Recorded* c : cells) {
        EXPECT_LE(c->data.size() + kElementRecordHeader, 0xFFFFu);
        EXPECT_EQ(c->I16(0), 0);
        EXPECT_EQ(c->I16(2), top);
        EXPECT_EQ(c->I16(4), 3000);
        EXPECT_EQ(c->I16(12), 3000);
        EXPECT_EQ(c->I16(16), 24);
        const int rows = c->I16(14);
        EXPECT_EQ(c->I16(6), top - rows);
        // Twenty bytes of corners, counts and cell depth come before the cells. A row of 9,000
        // bytes is already a multiple of four and has no padding.
        ASSERT_EQ(c->data.size(), 20u + 9000u * rows);
        for (int r = 0; r < rows; ++r, ++row)
            ASSERT_EQ(std::memcmp(&c->data[20 + 9000 * r], &image.rgb[size_t(row) * 9000], 9000), 0) << row;
        top -= rows;
    }
    // Shows that the strips together cover the picture, with no row missing or given twice.
    EXPECT_EQ(row, 20);
    EXPECT_FALSE(rec_.progress.empty());
    EXPECT_EQ(rec_.progress.back(), 100);
}

TEST_F(ElementFilters, EachRasterModuleGivesItsPictureAtItsSize) {
    // A smooth picture, which the lossy format keeps closely.
    KitImage image;
    SizeKitImage(&image, 13, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            for (int k = 0; k < 3; ++k) image.rgb[size_t(y) * 39 + x * 3 + k] = static_cast<BYTE>(k == 0 ? x * 12 : k == 1 ? y * 30 : 128);
    struct Case {
        const char* module;
        const char* file;
        KitWriter writer;
        int tolerance;
    };
    // The tolerance is the largest difference allowed in any one colour byte; the formats other
    // than JPEG must come back exactly.
    const Case cases[] = {{"ibjpg9.flt", "p.jpg", WriteJpeg, 40}, {"ibtif9.flt", "p.tif", WriteTiff, 0},
                          {"ibpcx9.flt", "p.pcx", WritePcx, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Without the reset, Cells would also return the cell arrays of the modules run before.
        rec_ = Recorder{};
        std::vector<BYTE> bytes;
        ASSERT_EQ(c.writer(image, &bytes), 0);
        ASSERT_EQ(Import(c.module, Save(c.file, bytes)), kElementFilterOk);
        const auto cells = Cells();
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0]->I16(12), 13);
        EXPECT_EQ(cells[0]->I16(14), 5);
        // Thirteen pixels take 39 bytes, and (39 + 3) / 4 * 4 makes 40, so each row ends in one
        // padding byte. The comparison below stops at 39 and leaves that byte out.
        const size_t stride = (13 * 3 + 3) / 4 * 4;
        ASSERT_EQ(cells[0]->data.size(), 20 + stride * 5);
        int worst = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 39; ++x)
                worst = std::max(worst, std::abs(cells[0]->data[20 + stride * y + x] - image.rgb[size_t(y) * 39 + x]));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(ElementFilters, TheCgmModuleDeliversTheElementsOfTheMetafile) {
    const std::vector<uint8_t> cgm = SampleCgm();
    ASSERT_EQ(Import("imcgm9.flt", Save("s.cgm", std::vector<BYTE>(cgm.begin(), cgm.end()))), kElementFilterOk);
    const std::vector<WORD> expected = {
        kElBeginMetafile, kElBeginPicture, kElVdcExtent, kElPictureMapping, kElBeginPictureBody, kElColourTable,
        0x504, 0x503, 0x401, kElEscape, 0x516, 0x517, 0x407, 0x517, 0x411, kElEscape, 0x50E, 0x50F, 0x404,
        kElBeginSegment, kElBeginSegment, kElCellArray, kElEndSegment, kElEndSegment, kElEndPicture, kElEndMetafile};
    ASSERT_EQ(Codes(), expected);
    // Reads the first n 16-bit values of element i. The positions used below are those of the
    // expected list, which is why a mismatch there ends the test.
    auto values = [&](size_t i, size_t n) {
        std::vector<int> v;
        for (size_t k = 0; k < n; ++k) v.push_back(rec_.elements[i].I16(2 * k));
        return v;
    };
    EXPECT_EQ(values(2, 4), (std::vector<int>{0, 0, 1000, 1000}));
    // The first two bytes are the starting index, 2, and four colours of three bytes follow. They
    // fill indexes 2 to 5, the same indexes the cell array uses further down.
    EXPECT_EQ(rec_.elements[5].data, (std::vector<BYTE>{2, 0, 255, 0, 0, 0, 0, 255, 0, 160, 0, 255, 255, 0}));
    EXPECT_EQ(values(6, 1), (std::vector<int>{2}));
    EXPECT_EQ(values(8, 6), (std::vector<int>{100, 900, 400, 900, 400, 700}));
    // The layer escape: its id at byte 12, the operands from byte 16.
    const Recorded& layer = rec_.elements[9];
    // The recorder has dropped the header, so the id that stands at byte 12 of the record is read
    // at 4, and the operands from byte 16 are read from 8.
    EXPECT_EQ(layer.I16(4), -50);
    EXPECT_EQ(layer.I16(8), 3);
    // The length of the name that follows, six characters for Shapes.
    EXPECT_EQ(layer.I16(10), 6);
    EXPECT_EQ(std::string(layer.data.begin() + 12, layer.data.end()), "Shapes");
    EXPECT_EQ(rec_.elements[15].I16(4), -51);
    EXPECT_EQ(values(12, 6), (std::vector<int>{100, 100, 400, 100, 250, 400}));
    EXPECT_EQ(values(14, 6), (std::vector<int>{700, 250, 900, 250, 700, 350}));
    // TEXT: x, y, final, count, the characters from byte 16.
    const Recorded& text = rec_.elements[18];
    EXPECT_EQ(values(18, 4), (std::vector<int>{550, 800, 1, 4}));
    EXPECT_EQ(std::string(text.data.begin() + 8, text.data.end()), "Plan");
    // The cell array's indexes in rows of whole words.
    const Recorded& cells = rec_.elements[21];
    // Three corner points come first, then 4 columns, 3 rows and 8 bits to a cell. Rows of four
    // bytes need no padding, so twelve cells are twelve bytes.
    EXPECT_EQ(values(21, 9), (std::vector<int>{600, 650, 900, 500, 900, 650, 4, 3, 8}));
    EXPECT_EQ(std::vector<BYTE>(cells.data.begin() + 20, cells.data.end()),
              (std::vector<BYTE>{2, 3, 4, 5, 3, 4, 5, 2, 4, 5, 2, 3}));
}

TEST_F(ElementFilters, FailuresGiveTheirStatuses) {
    std::vector<BYTE> png;
    ASSERT_EQ(WritePng(Pattern(4, 4), &png), 0);
    const std::string pngFile = Save("p.png", png);
    const std::vector<uint8_t> cgm = SampleCgm();
    // The first 60 bytes serve two cases: the PNG module finds no PNG in them and never starts,
    // while the metafile module starts a stream and then meets the end of the data.
    const std::string cut = Save("cut.cgm", std::vector<BYTE>(cgm.begin(), cgm.begin() + 60));
    struct Case {
        const char* what;
        const char* module;
        std::string file;
        DWORD version;
        LONG refuse;
        int cancelAt;
        int status;
        bool started;
    };
    // The refused element's -303 comes back unchanged as the import's status. The missing file is
    // a name that adds a word to the path of a saved one. A failure found before the first element
    // leaves the stream unstarted.
    const Case cases[] = {
        {"missing file", "ibpng9.flt", Save("x", {}) + "missing", kElementInterfaceVersion, 0, -1, 9, false},
        {"not a metafile", "imcgm9.flt", pngFile, kElementInterfaceVersion, 0, -1, -23, false},
        {"not a png", "ibpng9.flt", cut, kElementInterfaceVersion, 0, -1, 2049, false},
        {"cut metafile", "imcgm9.flt", cut, kElementInterfaceVersion, 0, -1, 2049, true},
        {"old converter", "ibpng9.flt", pngFile, 0x01080000, 0, -1, 517, false},
        {"refused element", "ibpng9.flt", pngFile, kElementInterfaceVersion, kElCellArray, -1, -303, true},
        {"cancelled", "ibpng9.flt", pngFile, kElementInterfaceVersion, 0, 0, 61, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec_ = Recorder{};
        // These are set after the reset, which would otherwise put the defaults back.
        rec_.version = c.version;
        rec_.refuseCode = c.refuse;
        rec_.cancelAt = c.cancelAt;
        EXPECT_EQ(Import(c.module, c.file), c.status);
        // A stream once started is always ended.
        const bool started = !rec_.requests.empty() && rec_.requests.size() > 1 && rec_.requests[1] == 0;
        // The version is asked for first and the start comes second, so a list with a single
        // request means that no stream was begun.
        EXPECT_EQ(started, c.started);
        if (started) EXPECT_EQ(rec_.requests.back(), kElementRequestEnd);
    }
}

}  // namespace
