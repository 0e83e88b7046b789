// OLE 1 objects converted into storages: the class found by its OLE 1 name,
// the native data and the metafile picture kept, and damaged or unknown
// objects refused with nothing written.
#include "platform/com/ole1_stream.h"

#include <gtest/gtest.h>

#include "platform/com/guid.h"
#include "platform/com/presentation_cache.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/registry/registry.h"
#include "platform/tests/ole1_bytes.h"

namespace {

using namespace ole1_test;

constexpr CLSID kClass = {0x00030031, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Gives each test an empty compound file in memory and registers kClass under the name TestSketch,
// which is how the conversion gets from an OLE 1 class name to a CLSID.
class Ole1StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        char text[40];
        GuidToStringA(kClass, text, sizeof text);
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "TestSketch\\CLSID", REG_SZ, text, 0), ERROR_SUCCESS);
        // A zero handle asks for a new memory block, and TRUE has it freed with the last release
        // of the byte array.
        ASSERT_EQ(CreateILockBytesOnHGlobal(0, TRUE, &bytes), S_OK);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kMode | STGM_CREATE, 0, &stg), S_OK);
    }
    void TearDown() override {
        // The storage goes first because it is built on the byte array.
        stg->Release();
        bytes->Release();
    }
    HRESULT Convert(const Bytes& b) {
        // Get casts the OLESTREAM pointer back to MemoryStream, which works because stream is its
        // first member. The object has to live until the conversion returns.
        MemoryStream m(b);
        return OleConvertOLESTREAMToIStorage(&m.stream, stg, nullptr);
    }
    // Counts the storage's direct children. Each name comes from the task allocator and belongs to
    // the caller, so it is freed inside the loop.
    int Elements() {
        IEnumSTATSTG* e = nullptr;
        stg->EnumElements(0, nullptr, 0, &e);
        STATSTG st;
        ULONG n = 0;
        int count = 0;
        while (e->Next(1, &st, &n) == S_OK) {
            CoTaskMemFree(st.pwcsName);
            ++count;
        }
        e->Release();
        return count;
    }
    ILockBytes* bytes = nullptr;
    IStorage* stg = nullptr;
};

TEST_F(Ole1StreamTest, KeepsClassNativeDataAndPicture) {
    const Bytes native = {1, 2, 3, 4, 5};
    const Bytes metafile(40, 0x33);
    ASSERT_EQ(Convert(Embedded("TestSketch", native, metafile, 2540, 1270)), S_OK);
    CLSID clsid{};
    ASSERT_EQ(ReadClassStg(stg, &clsid), S_OK);
    EXPECT_EQ(clsid, kClass);
    IStream* s = nullptr;
    // The stream's name starts with the control character 1. The hex escape ends at the O, which
    // is no hex digit.
    ASSERT_EQ(stg->OpenStream(u"\x0001Ole10Native", nullptr, kMode, 0, &s), S_OK);
    BYTE back[32];
    ULONG n = 0;
    ASSERT_EQ(s->Read(back, sizeof back, &n), S_OK);
    s->Release();
    // The stream holds a 4-byte length and then the data: 4 + 5 = 9. The first byte is the low
    // byte of that length, 5.
    ASSERT_EQ(n, 9u);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(Bytes(back + 4, back + 9), native);
    CachedPicture p;
    ASSERT_EQ(ReadPresentation(stg, DVASPECT_CONTENT, &p), S_OK);
    EXPECT_EQ(p.cx, 2540);
    EXPECT_EQ(p.cy, 1270);  // stored negative, kept as an extent
    EXPECT_EQ(p.bits, metafile);
}

TEST_F(Ole1StreamTest, RefusesDamagedAndUnknownObjectsWritingNothing) {
    const Bytes good = Embedded("TestSketch", {9, 9, 9});
    struct Case {
        const char* what;
        Bytes bytes;
        HRESULT expected;
    };
    Bytes huge = good;
    // Bytes 0 to 3 are the version and bytes 4 to 7 the format, so this turns format 2 into 7.
    huge[4] = 7;  // no such format
    Bytes noNul = good;
    // Version and format take 8 bytes, the text's length 4 and "TestSketch" 10, which puts the NUL
    // at index 22.
    noNul[8 + 4 + 10] = 'x';  // the class text's NUL
    Bytes longNative;
    U32(longNative, 0x0501);
    U32(longNative, 2);
    Text(longNative, "TestSketch");
    Text(longNative, "");
    Text(longNative, "");
    U32(longNative, 0xFFFFFFF0u);  // more native data than there is
    // Without a metafile the stream ends in 8 bytes, a version and a zero. Cutting 6 leaves the
    // native data whole and breaks off inside that version, so a reader that wrote as it went
    // would leave something behind.
    const Case cases[] = {
        {"cut short", Bytes(good.begin(), good.begin() + good.size() - 6), CONVERT10_E_OLESTREAM_GET},
        {"unknown format", huge, CONVERT10_E_OLESTREAM_FMT},
        {"class text without its end", noNul, CONVERT10_E_OLESTREAM_GET},
        {"native data past the end", longNative, CONVERT10_E_OLESTREAM_GET},
        {"empty", {}, CONVERT10_E_OLESTREAM_GET},
        {"unregistered class", Embedded("NoSuchSketch", {1}), REGDB_E_CLASSNOTREG},
    };
    // The cases share one storage, so an element left by one case would also show in the count of
    // those after it.
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.bytes), c.expected) << c.what;
        EXPECT_EQ(Elements(), 0) << c.what;
    }
}

}  // namespace
