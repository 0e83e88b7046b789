// Picture shapes in the started program: bitmap files, placeable metafiles
// and metafile picture blocks placed on the sample's page at their own size
// and the page's scale, their image rows as stored, failures that leave no
// shape, and a saved drawing with a bitmap and a metafile printed by /p.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/pictures/bitmap_helpers.h"
#include "addonhost/pictures/picture_data.h"
#include "addonhost/pictures/picture_placement.h"
#include "addonhost/pictures/tests/picture_bytes.h"
#include "app/tests/printed_drawing.h"
#include "app/tests/started_drawing.h"
#include "document/documents/document_block_types.h"
#include "document/store/document_save.h"
#include "model/structure/sheet_structure.h"
#include "drawwin/view/view_messages.h"
#include "geometry/editing/action_links.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "render/pictures.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

namespace fs = std::filesystem;
using picture_test::MetaBytes;

// Gives every pixel the same colour and writes perMetre to both axes. Passing 0 stores no
// resolution, which is how the tests reach the size at 96 pixels an inch.
std::vector<BYTE> BitmapFile(int width, int height, LONG perMetre, COLORREF colour) {
    std::vector<BYTE> dib = picture_test::PackedDib(width, height, [&](int, int) { return colour; });
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    h->biXPelsPerMeter = h->biYPelsPerMeter = perMetre;
    std::vector<BYTE> file(14, 0);
    file[0] = 'B', file[1] = 'M';
    // The pixels start at byte 54: the 14-byte file header, then the 40-byte info header, with no
    // colour table between. The offset field sits at byte 10; the header fields not written here
    // stay zero.
    const DWORD offset = 14 + 40;
    std::memcpy(&file[10], &offset, 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// A blue square over the window 0..100.
MetaBytes BlueSquare() {
    // Metafile records hold their parameters last to first, so the rectangle reads bottom, right,
    // top, left. The brush colour is split into a low word 0 and a high word 0xFF, which is
    // 0x00FF0000, blue. The rectangle must stay the last record added, because the print test cuts
    // it off by its length and puts a smaller one in its place.
    MetaBytes m;
    m.objects = 1;
    m.Add(META_SETWINDOWEXT, {100, 100});
    m.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0, 0xFF, 0}).Add(META_SELECTOBJECT, {0});
    m.Add(META_RECTANGLE, {100, 100, 0, 0});
    return m;
}

// Puts the 22-byte placeable header directly before the metafile's own bytes. The failure test
// counts on that layout: the checksum is at byte 20, and the metafile's header starts at byte 22.
std::vector<BYTE> PlaceableFile(SHORT left, SHORT top, SHORT right, SHORT bottom, WORD unitsPerInch,
                                const std::vector<BYTE>& bits) {
    const PlaceableMetafileHeader h = MakePlaceableHeader(left, top, right, bottom, unitsPerInch);
    std::vector<BYTE> file(sizeof h);
    std::memcpy(file.data(), &h, sizeof h);
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

// Shares one action context and one cursor between the helpers and the tests. Pictures, Frame and
// PicturePart all move the cursor c, so a test that needs it on a certain sheet seeks again, or
// relies on knowing which helper ran last.
class PictureShapes : public started_drawing::StartedDrawing {
protected:
    // The order matters: the base fixture supplies doc and window, the window fills the context's
    // target record, and only then is the store looked up from the context and the cursor opened
    // on it.
    void SetUp() override {
        StartedDrawing::SetUp();
        context.document = doc;
        context.commandWindow = window;
        ASSERT_EQ(SendObjectMessage(window, kMsgGetTargetRecord, context.targetRecord), 0);
        store = ActionTargetStore(&context);
        ASSERT_NE(store, nullptr);
        InitSheetCursor(&c, store, 0);
    }
    // The cursor goes before the started program, whose document it points into. gtest runs this
    // even when an assertion in SetUp failed; c is then still zeroed.
    void TearDown() override {
        ReleaseSheetCursor(&c);
        StartedDrawing::TearDown();
    }
    // Writes the bytes under the test root, replacing a file of the same name, and returns the
    // path in Windows form for the import calls. The stream is a temporary, so the file is closed
    // before its path is handed out.
    std::string File(const std::string& name, const std::vector<BYTE>& bytes) {
        const fs::path p = fs::path(TestRootDir()) / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string win;
        HostPathToWin(p.c_str(), &win);
        return win;
    }
    // Finds pictures by trying ids 1 to 399 in rising order, so a picture with a higher id would
    // not be counted. Ids without a sheet make the seek fail, and the error trace is cleared of
    // those expected misses.
    std::vector<WORD> Pictures() {
        std::vector<WORD> out;
        for (WORD id = 1; id < 400; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetForeign) out.push_back(id);
        ClearErrorTrace();
        return out;
    }
    // Leaves the cursor on the shape, which the bitmap size test uses to read the sheet record
    // straight afterwards. The seek is checked with EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    ShapeXForm Frame(WORD shape) {
        ShapeXForm f{};
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        GetShapeXForm(&c, &f);
        return f;
    }
    // Bytes 36 to 58 of the stored image row.
    std::vector<BYTE> PicturePart(WORD shape) {
        // The seek finds only a row the sheet holds itself, not one inherited from a master. The
        // result is a copy of 23 bytes in which index i is row byte 36 + i, so index 6 is the icon
        // byte at row byte 42.
        EXPECT_EQ(SeekSheetCell(&c, shape, 1, kImageRow, kNoCell), 0);
        const BYTE* p = c.rowRef->address;
        return std::vector<BYTE>(p + 36, p + 59);
    }
    ActionContext context{};
    // Set in SetUp from the context's target; the fixture borrows it and does not release it.
    BlockRef* store = nullptr;
    SheetCursor c{};
};

// Bitmap files: their size from their resolution (else 96 pixels an inch),
// topmost on the page in the style "None", the image filling the shape, the
// image row of kind 1 with no mirroring.
TEST_F(PictureShapes, BitmapFilesTakeTheirOwnSize) {
    // Without a resolution, 300 pixels / 96 is 3.125 inches and 150 / 96 is 1.5625. With 3937
    // pixels a metre, 3937 * 0.0254 is 99.9998 an inch, so the size is just over 3 by 1.5 inches.
    const struct {
        int width, height;
        LONG perMetre;
        double inchesWide, inchesHigh;
    } cases[] = {{300, 150, 0, 3.125, 1.5625}, {300, 150, 3937, 300 / (3937 * 0.0254), 150 / (3937 * 0.0254)}};
    for (const auto& k : cases) {
        // Counted anew for each case, as the picture from the previous case is still on the page.
        const std::vector<WORD> before = Pictures();
        WORD shape = 0;
        ASSERT_EQ(ImportBitmapFile(&context, File("p.bmp", BitmapFile(k.width, k.height, k.perMetre, RGB(255, 0, 0))).c_str(),
                                   kBuiltInBitmap, &shape),
                  0);
        EXPECT_EQ(Pictures().size(), before.size() + 1);
        const ShapeXForm f = Frame(shape);
        EXPECT_NEAR(f.width, k.inchesWide, 1e-4);
        EXPECT_NEAR(f.height, k.inchesHigh, 1e-4);
        EXPECT_NEAR(f.locPinX, f.width / 2, 1e-9);
        // The target record is kept as raw bytes in the context, so it is copied into its typed
        // form. The new picture's pin must lie at the target's centre.
        ViewTargetRecord t{};
        std::memcpy(&t, context.targetRecord, sizeof t);
        EXPECT_NEAR(f.pinX, t.centreX, 1e-9);
        EXPECT_NEAR(f.pinY, t.centreY, 1e-9);
        // Relies on Frame having left the cursor on the shape. The record is copied because the
        // cursor moves to the page's member list further down.
        const SheetRecord r0 = *reinterpret_cast<const SheetRecord*>(c.sheetRef->address);
        const SheetRecord* r = &r0;
        EXPECT_EQ(r->lineStyle, 2);
        EXPECT_EQ(r->fillStyle, 2);
        EXPECT_EQ(r->textStyle, 2);
        // Topmost: the page's last member.
        ASSERT_EQ(SeekSheetCell(&c, 0, kSectionMembers, kNoRow, kNoCell), 0);
        // A member row begins with the two-byte id of its shape, and the last row is the topmost
        // one.
        ASSERT_EQ(StepRow(&c, kStepLast), 0);
        WORD last = 0;
        std::memcpy(&last, c.rowRef->address, 2);
        EXPECT_EQ(last, shape);
        EXPECT_EQ(PicturePart(shape), std::vector<BYTE>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        ForeignImageRow row{};
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(ReadImageRow(&c, &row), 0);
        EXPECT_NEAR(row.ImgWidth.value, f.width, 1e-9);
        EXPECT_NEAR(row.ImgHeight.value, f.height, 1e-9);
        BlockRef *data = nullptr, *master = nullptr, *masterSheet = nullptr;
        ASSERT_EQ(GetShapePictureData(&c, &data, &master, &masterSheet), 0);
        // Only the packed bitmap is kept, without the 14-byte file header: 40 bytes of info header
        // and 150 rows of 900 bytes. A row is 300 pixels of 3 bytes, already a multiple of 4, so
        // it has no padding.
        EXPECT_EQ(data->size, 40u + 900 * 150);
        EXPECT_EQ(master, nullptr);
        ReleaseShapePictureData(&data, &master, &masterSheet);
    }
}

// On a page of 1 in = 10 ft a 1-inch picture is 120 inches of the drawing.
TEST_F(PictureShapes, ThePagesScaleSizesThePicture) {
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    // Sheet 0 is the page. Setting cell 4 to 1 and cell 5 to 120 makes the scale 1:120, so 96 by
    // 48 pixels, 1 by 0.5 inch, become 120 by 60.
    ASSERT_EQ(SetCellLength(&c, 1, 10, 4, 1, nullptr), 0);
    ASSERT_EQ(SetCellLength(&c, 1, 10, 5, 120, nullptr), 0);
    WORD shape = 0;
    ASSERT_EQ(ImportBitmapFile(&context, File("inch.bmp", BitmapFile(96, 48, 0, 0)).c_str(), kBuiltInBitmap, &shape), 0);
    const ShapeXForm f = Frame(shape);
    EXPECT_NEAR(f.width, 120, 1e-9);
    EXPECT_NEAR(f.height, 60, 1e-9);
}

// Placeable metafiles: the size from the bounds and units per inch, either
// way round, and the image row that keeps the bounds as the window.
TEST_F(PictureShapes, PlaceableMetafilesAreSizedByTheirBounds) {
    const std::vector<BYTE> bits = BlueSquare().Bytes();
    // The size is the distance between opposite bounds over the units per inch. In the third case
    // (620 + 100) / 1440 is 0.5 and (50 + 310) / 1440 is 0.25; the second swaps the corners of the
    // first and must give the same size.
    const struct {
        SHORT left, top, right, bottom;
        WORD units;
        double width, height;
    } cases[] = {{0, 0, 2000, 1000, 1000, 2, 1}, {2000, 1000, 0, 0, 1000, 2, 1}, {-100, 50, 620, -310, 1440, 0.5, 0.25}};
    for (const auto& k : cases) {
        WORD shape = 0;
        ASSERT_EQ(PlaceMetafile(&context, File("p.wmf", PlaceableFile(k.left, k.top, k.right, k.bottom, k.units, bits)).c_str(),
                                nullptr, &shape),
                  0);
        const ShapeXForm f = Frame(shape);
        EXPECT_NEAR(f.width, k.width, 1e-9);
        EXPECT_NEAR(f.height, k.height, 1e-9);
        std::vector<BYTE> want(23, 0);
        // The extents are stored positive even when the bounds run backwards: the second case has
        // 2000 by 1000, the third 720 by 360. Adding 0.5 rounds to the nearest unit before the
        // cast cuts the fraction off.
        const WORD xExt = static_cast<WORD>(k.width * k.units + 0.5), yExt = static_cast<WORD>(k.height * k.units + 0.5);
        const SHORT bounds[4] = {k.left, k.top, k.right, k.bottom};
        want[2] = MM_ANISOTROPIC;
        std::memcpy(&want[4], &xExt, 2);
        std::memcpy(&want[6], &yExt, 2);
        // Set at index 9 for a size taken from a placeable header; a metafile picture block sets
        // index 8 instead and leaves the bounds zero.
        want[9] = 1;
        // The bounds are expected exactly as the file gave them, not put in order, so a reversed
        // pair stays reversed.
        std::memcpy(&want[10], bounds, 8);
        std::memcpy(&want[18], &k.units, 2);
        EXPECT_EQ(PicturePart(shape), want);
    }
}

// Every failure leaves no shape behind.
TEST_F(PictureShapes, FailuresLeaveNoShape) {
    const std::vector<BYTE> bits = BlueSquare().Bytes();
    std::vector<BYTE> badSum = PlaceableFile(0, 0, 100, 100, 100, bits);
    // Flips one bit of the checksum word alone; the bounds and units it covers stay valid.
    badSum[20] ^= 0x40;
    std::vector<BYTE> damaged = PlaceableFile(0, 0, 100, 100, 100, bits);
    damaged[22 + 6] = 0xFF;  // the metafile's size past its bytes
    // The placeable header is untouched, so its checksum still holds and the error has to come
    // from the records. The size field counts words: a low byte of 0xFF claims at least 255 words,
    // or 510 bytes, far more than are left.
    damaged.resize(damaged.size() - 10);
    std::vector<BYTE> noBM = BitmapFile(4, 4, 0, 0);
    noBM[1] = 'X';
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        bool metafile;
        ErrorCode error;
    } cases[] = {
        {"bad checksum", badSum, true, kErrCannotPlaceMetafile},
        {"no placeable header", bits, true, kErrCannotPlaceMetafile},
        {"no units per inch", PlaceableFile(0, 0, 100, 100, 0, bits), true, kErrCannotPlaceMetafile},
        {"damaged records", damaged, true, kErrCannotPlaceMetafile},
        {"short header", std::vector<BYTE>(badSum.begin(), badSum.begin() + 10), true, kErrReadingFile},
        {"no BM", noBM, false, kErrCorruptDib},
        {"short bitmap header", std::vector<BYTE>(noBM.begin(), noBM.begin() + 8), false, kErrReadingFile},
    };
    // Counted once for all cases, since none of them may add a picture.
    const size_t before = Pictures().size();
    for (const auto& k : cases) {
        // Starts at 0 so that the check for kNoSheetId shows the failing call itself wrote the id.
        WORD shape = 0;
        const std::string path = File(k.metafile ? "bad.wmf" : "bad.bmp", k.bytes);
        const ErrorCode e = k.metafile ? PlaceMetafile(&context, path.c_str(), nullptr, &shape)
                                       : ImportBitmapFile(&context, path.c_str(), kBuiltInBitmap, &shape);
        EXPECT_EQ(e, k.error) << k.what;
        EXPECT_EQ(shape, kNoSheetId) << k.what;
        EXPECT_EQ(Pictures().size(), before) << k.what;
    }
    WORD shape = 0;
    // File creates "x", but the name with "-missing" added was never written, so opening it is
    // what fails.
    EXPECT_EQ(PlaceMetafile(&context, File("x", {}).append("-missing").c_str(), nullptr, &shape), kErrCannotOpenForReading);
    EXPECT_EQ(Pictures().size(), before);
    ClearErrorTrace();
}

// A metafile picture block with only an aspect (extents -2 and -1) is 3 x
// 1.5 inches; the image row keeps its mode and extents and that the size
// came from the block.
TEST_F(PictureShapes, MetafilePictureBlocksSuggestTheirSize) {
    // SetMetaFileBitsEx copies the bits, so the temporary vectors may go at the end of the
    // statement.
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(BlueSquare().Bytes().size()), BlueSquare().Bytes().data());
    ASSERT_NE(mf, 0u);
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    *static_cast<METAFILEPICT*>(GlobalLock(pict)) = METAFILEPICT{MM_ANISOTROPIC, -2, -1, mf};
    GlobalUnlock(pict);
    TransferTarget target;
    GetPageTarget(&context, &target);
    WORD shape = 0;
    // The 2 and 3 are where the pin goes on the page, not a size; the size has to come from the
    // block's extents, whose ratio of 2 to 1 gives 3 by 1.5.
    ASSERT_EQ(ImportMetafilePict(target, 2, 3, &shape, pict), 0);
    const ShapeXForm f = Frame(shape);
    EXPECT_NEAR(f.width, 3, 1e-9);
    EXPECT_NEAR(f.height, 1.5, 1e-9);
    EXPECT_NEAR(f.pinX, 2, 1e-9);
    EXPECT_NEAR(f.pinY, 3, 1e-9);
    const std::vector<BYTE> part = PicturePart(shape);
    // Index 2 is MM_ANISOTROPIC, 8. The extents follow as little-endian words, 0xFFFE for -2 and
    // 0xFFFF for -1. Index 8 is the mark for a size taken from the block.
    EXPECT_EQ(part, std::vector<BYTE>({0, 0, 8, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The import leaves both handles with the caller. Freeing the block does not delete the
    // metafile it names, so each is freed on its own.
    GlobalFree(pict);
    DeleteMetaFile(mf);
}

// An instance of a master whose sheet holds a picture shows the master's
// picture until it gets its own; deleting its own brings the master's back.
TEST_F(PictureShapes, AnInstanceSharesItsMastersPictureUntilItHasItsOwn) {
    // A master of the document with a picture sheet, and a picture shape of
    // the page linked to that sheet as its instances are.
    BlockRef* masterStore = nullptr;
    ASSERT_EQ(CreateBlock(doc->masterList, &masterStore, kMasterType, kNoId, kNoIndex), 0);
    SheetCursor m;
    InitSheetCursor(&m, masterStore, 0);
    ASSERT_EQ(CreateSheet(&m, kSheetPage, nullptr), 0);
    ASSERT_EQ(CreateSheet(&m, kSheetForeign, nullptr), 0);
    // Creating a sheet leaves the cursor on it, so this is the id of the picture sheet, made after
    // the page sheet.
    const WORD masterSheet = m.sheet;
    // Fills all 64 bytes with one value, so the first byte is enough to tell which picture a shape
    // shows.
    auto global = [](BYTE fill) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
        std::memset(GlobalLock(h), fill, 64);
        GlobalUnlock(h);
        return h;
    };
    HGLOBAL master = global(0x11);
    ASSERT_EQ(SetShapePictureData(&m, master, 0), 0);  // copied: the handle stays ours
    GlobalFree(master);
    WORD instance = 0;
    ASSERT_EQ(ImportBitmapFile(&context, File("i.bmp", BitmapFile(8, 8, 0, 0)).c_str(), kBuiltInBitmap, &instance), 0);
    ASSERT_EQ(SeekSheet(&c, instance), 0);
    // Removes the imported bitmap's data so the instance has none of its own; the second call must
    // then report that nothing is left. Without this the shape would go on showing its own picture
    // after it is linked.
    ASSERT_EQ(DeleteShapePictureData(&c), 0);
    EXPECT_EQ(DeleteShapePictureData(&c), kNoPictureData);
    // The link is made by writing the master's block id and sheet id straight into the instance's
    // sheet record.
    auto* link = reinterpret_cast<SheetRecord*>(c.sheetRef->address);
    link->masterId = masterStore->id;
    link->masterSheet = masterSheet;
    // Seeks the instance afresh, returns the first byte of the picture it shows, and reports it as
    // the master's only if both master references came back. These are released on each call,
    // which must also reset the data pointer to null.
    auto seen = [&](bool* fromMaster) {
        BlockRef *data = nullptr, *store2 = nullptr, *sheet = nullptr;
        EXPECT_EQ(SeekSheet(&c, instance), 0);
        EXPECT_EQ(GetShapePictureData(&c, &data, &store2, &sheet), 0);
        const BYTE first = data && data->address ? data->address[0] : 0;
        *fromMaster = store2 != nullptr && sheet != nullptr;
        ReleaseShapePictureData(&data, &store2, &sheet);
        EXPECT_EQ(data, nullptr);
        return first;
    };
    bool fromMaster = false;
    EXPECT_EQ(seen(&fromMaster), 0x11);
    EXPECT_TRUE(fromMaster);
    ASSERT_EQ(SeekSheet(&c, instance), 0);
    // The last argument 1 hands the memory over, so unlike the master's handle it is not freed
    // here.
    ASSERT_EQ(SetShapePictureData(&c, global(0x22), 1), 0);
    EXPECT_EQ(seen(&fromMaster), 0x22);
    EXPECT_FALSE(fromMaster);
    ASSERT_EQ(SeekSheet(&c, instance), 0);
    EXPECT_EQ(DeleteShapePictureData(&c), 0);
    EXPECT_EQ(seen(&fromMaster), 0x11);
    EXPECT_TRUE(fromMaster);
    // The master's copied into the instance, as detaching it does.
    BlockRef *data = nullptr, *store2 = nullptr, *sheet = nullptr;
    ASSERT_EQ(SeekSheet(&c, instance), 0);
    ASSERT_EQ(GetShapePictureData(&c, &data, &store2, &sheet), 0);
    // The cursor is on the instance while data is still the master's block, so the copy becomes
    // the instance's own. The reference must be held until the copy is done.
    EXPECT_EQ(CopyShapePicture(&c, data), 0);
    ReleaseShapePictureData(&data, &store2, &sheet);
    link = reinterpret_cast<SheetRecord*>(c.sheetRef->address);
    // 0xFFFF in both fields means no master. The shape still showing 0x11 with no master
    // references proves that the copy is its own.
    link->masterId = link->masterSheet = 0xFFFF;
    EXPECT_EQ(seen(&fromMaster), 0x11);
    EXPECT_FALSE(fromMaster);
    // The cursor on the master's store is released before its block is deleted, and the test's own
    // reference to the block goes last.
    ReleaseSheetCursor(&m);
    DeleteBlock(masterStore);
    ReleaseBlock(&masterStore, nullptr, 0);
    ClearErrorTrace();
}

// An instance sees its master's image row; setting the show-as-icon byte
// makes the row its own first, and the master's stays as it was.
TEST_F(PictureShapes, TheIconByteOfAnInheritedImageRowIsSetOnALocalRow) {
    BlockRef* masterStore = nullptr;
    ASSERT_EQ(CreateBlock(doc->masterList, &masterStore, kMasterType, kNoId, kNoIndex), 0);
    SheetCursor m;
    InitSheetCursor(&m, masterStore, 0);
    ASSERT_EQ(CreateSheet(&m, kSheetPage, nullptr), 0);
    ASSERT_EQ(CreateSheet(&m, kSheetForeign, nullptr), 0);
    const WORD masterSheet = m.sheet;
    // Written through m, which is still on the master's picture sheet: 2 by 1 inches, neither
    // linked nor shown as an icon. The icon byte of 0 is what the last check compares with.
    ASSERT_EQ(WriteOleImageRow(&m, 2, 1, false, false), 0);
    ASSERT_EQ(CreateSheet(&c, kSheetShape, nullptr), 0);
    const WORD instance = c.sheet;
    auto* link = reinterpret_cast<SheetRecord*>(c.sheetRef->address);
    link->masterId = masterStore->id;
    link->masterSheet = masterSheet;
    ASSERT_NE(SeekSheetCell(&c, instance, 1, kImageRow, kNoCell), 0) << "the instance has no image row of its own";
    WORD kind = 0;
    // Unlike the seek above, this read follows the link to the master, so it finds the kind
    // although the instance has no image row.
    ASSERT_EQ(ReadShapeFlagCell(&c, instance, &kind), 0);
    EXPECT_EQ(kind, kForeignOleObject);
    ASSERT_EQ(SetImageRowIconFlag(store, instance, 1), 0);
    // A local row must exist now, or PicturePart could not seek it. The kind at index 0 shows that
    // it was copied from the master's row rather than started empty.
    EXPECT_EQ(PicturePart(instance)[6], 1);
    EXPECT_EQ(PicturePart(instance)[0], kForeignOleObject);
    ASSERT_EQ(SeekSheetCell(&m, masterSheet, 1, kImageRow, kNoCell), 0);
    // Row byte 42 is the same byte as index 6 of PicturePart.
    EXPECT_EQ(m.rowRef->address[42], 0) << "the master's row keeps its byte";
    // The instance goes before its master, so no shape is left linked to a deleted block.
    DeleteShape(store, instance, nullptr);
    ReleaseSheetCursor(&m);
    DeleteBlock(masterStore);
    ReleaseBlock(&masterStore, nullptr, 0);
    ClearErrorTrace();
}

// The image row of an OLE object as stored, and what reads it.
TEST_F(PictureShapes, OleImageRowsHoldTheirFlagsIconAndSize) {
    WORD shape = 0;
    ASSERT_EQ(ImportBitmapFile(&context, File("o.bmp", BitmapFile(8, 8, 0, 0)).c_str(), kBuiltInBitmap, &shape), 0);
    // Both forms are written to the same shape, so the second pass also checks that an existing
    // OLE row is fully replaced.
    for (const bool linked : {false, true}) {
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(WriteOleImageRow(&c, 2.5, 1.25, linked, true), 0);
        // Index 0 is the kind, index 2 is 1 for a linked object and 2 for an embedded one, and
        // index 6 is the icon byte. The width and height follow as two doubles in indexes 7 to 22,
        // unaligned, hence the memcpy.
        std::vector<BYTE> want = {2, 0, BYTE(linked ? 1 : 2), 0x80, 0, 0, 1};
        const double sizes[2] = {2.5, 1.25};
        want.resize(23);
        std::memcpy(&want[7], sizes, 16);
        EXPECT_EQ(PicturePart(shape), want);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_TRUE(IsOleObjectShape(&c));
        EXPECT_EQ(TestSheetFlagBit(&c), linked);
        WORD kind = 0;
        // Puts the cursor on the page first, so that reading another shape's kind would show if it
        // moved the cursor.
        ASSERT_EQ(SeekSheet(&c, 0), 0);
        EXPECT_EQ(ReadShapeFlagCell(&c, shape, &kind), 0);
        EXPECT_EQ(kind, kForeignOleObject);
        EXPECT_EQ(c.sheet, 0) << "the cursor stays where it was";
    }
    ASSERT_EQ(SetImageRowIconFlag(store, shape, 0), 0);
    EXPECT_EQ(PicturePart(shape)[6], 0);
}

// A drawing with a bitmap whose top half is red and a metafile picture with
// a blue square in its top left quarter, saved and printed with /p: each
// shows in its place and the right way up, the paper around them white.
TEST_F(PictureShapes, PrintedBitmapAndMetafileShowInThePdf) {
    TransferTarget target;
    GetPageTarget(&context, &target);
    // 96 pixels at the default 96 an inch make a 1-inch square. Centred on 1.5, 9.5 it covers 1 to
    // 2 across and 9 to 10 up, with red from 9.5 to 10.
    const std::vector<BYTE> dib =
        picture_test::PackedDib(96, 96, [](int, int y) { return y < 48 ? RGB(255, 0, 0) : RGB(255, 255, 255); });
    HGLOBAL dibMemory = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(dibMemory), dib.data(), dib.size());
    GlobalUnlock(dibMemory);
    WORD bitmap = 0, metafile = 0;
    ASSERT_EQ(ImportBitmapData(kPictureFormatDib, target, 1.5, 9.5, &bitmap, dibMemory, 0), 0);
    GlobalFree(dibMemory);
    MetaBytes corner = BlueSquare();
    // Cuts off the rectangle record: three words for its size and function and four parameters.
    // The window and the blue brush stay, so the new 50 by 50 rectangle fills the top left quarter
    // of the 100 by 100 window.
    corner.words.resize(corner.words.size() - 7);
    corner.Add(META_RECTANGLE, {50, 50, 0, 0});
    const std::vector<BYTE> bits = corner.Bytes();
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    *static_cast<METAFILEPICT*>(GlobalLock(pict)) = METAFILEPICT{MM_ANISOTROPIC, 2540, 2540, mf};
    GlobalUnlock(pict);
    // Positive extents are in hundredths of a millimetre, so 2540 is 1 inch. The picture covers
    // 6.5 to 7.5 across and 9 to 10 up, and the blue square 6.5 to 7 and 9.5 to 10.
    ASSERT_EQ(ImportMetafilePict(target, 7, 9.5, &metafile, pict), 0);
    GlobalFree(pict);
    DeleteMetaFile(mf);
    const fs::path path = fs::path(TestRootDir()) / "pictures.pxd";
    ASSERT_EQ(WriteDocumentFile(nullptr, path.c_str(), doc->root->root, kSaveAs, false), 0);
    const printed_drawing::PrintedPage page = printed_drawing::ReadPixels(printed_drawing::Print(path));
    ASSERT_GT(page.width, 0);
    // Positions are in inches, with y rising from the bottom of the paper. Each picture is probed
    // in its coloured and its white parts, so one turned upside down would fail: the bitmap would
    // be white at 9.75 and red at 9.25. A mirrored metafile would be dark at 7.25, 9.75. The last
    // three spots lie outside both pictures.
    const struct {
        double x, y;
        bool dark;
    } spots[] = {{1.5, 9.75, true},  {1.2, 9.9, true},   {1.5, 9.25, false}, {1.2, 9.1, false},
                 {6.75, 9.75, true}, {6.6, 9.9, true},   {7.25, 9.25, false}, {6.75, 9.25, false},
                 {7.25, 9.75, false}, {1.5, 8.7, false}, {7, 10.3, false},   {2.3, 9.5, false}};
    // Values from 160 to 240 fail either way, so a faint or half-covered spot passes neither as
    // colour nor as paper.
    for (const auto& s : spots)
        if (s.dark) EXPECT_LT(page.DarkestNear(s.x, s.y, 0), 160) << s.x << " " << s.y;
        else EXPECT_GT(page.DarkestNear(s.x, s.y, 0), 240) << s.x << " " << s.y;
}

}  // namespace
