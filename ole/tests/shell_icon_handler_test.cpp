/*
 * Drives the icon handler the way a shell does, over small files written to a folder of the
 * process. The fixture builds a compound file with or without an icon property, or a plain text
 * file; it then gets the handler from its class factory, loads the file and hands back the
 * extraction interface. A usable icon of the file's own is answered with the file's path and index
 * 0, and any other file with an icon of the executable chosen by extension. The class and picture
 * services must be registered before a handler is made, and each handler returned is released by
 * its test.
 */
#include "ole/shell_icon_handler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/component/class_factory.h"
#include "core/component/class_table.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/picture_services.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/storage.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "shell/help/class_object_exports.h"

namespace {

// Icons are counted handles: the tests see which one comes back.
int g_icons = 0;
// The maker returns the running count as the handle, so the first icon is 1 and none is null. The
// count is not reset between tests; a test notes it first and compares with that.
const PictureGdiServices kIcons = {
    nullptr, nullptr, nullptr, nullptr,
    [](const BYTE*, const BYTE*, const BYTE*, int) -> HICON { return static_cast<HICON>(++g_icons); },
};
// Only the lookup of a registered class object is filled in.
const ClassObjectServices kClassObjects = {nullptr, &GetRegisteredClassObject, nullptr, nullptr};

// Widens byte by byte, which is right for ASCII paths only.
std::u16string Ole(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// What GetIconLocation answers with a buffer of the given size.
struct IconLocation {
    std::string file;
    int index;
    UINT flags;
};
IconLocation LocationOf(IExtractIconA* h, UINT size = 300) {
    // Filled with 'x' and not with zeros, so the closing zero must come from the handler.
    std::vector<char> buffer(size, 'x');
    IconLocation l{"", 7, 0};
    EXPECT_EQ(h->GetIconLocation(0, buffer.data(), size, &l.index, &l.flags), S_OK);
    l.file = buffer.data();
    return l;
}

class IconHandler : public ::testing::Test {
protected:
    void SetUp() override {
        // S_OK, and not S_FALSE, says that COM was not yet set up on this thread; each test pairs
        // it with one CoUninitialize.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Registered at load like every framework class (and so linked here).
        ASSERT_EQ(FindClassInfoByClsid(CLSID_IconHandlerShellExt), IconHandlerShellExt::ClassInfo());
        RegisterPictureGdiServices(&kIcons);
        RegisterClassObjectServices(&kClassObjects);
        folder = std::filesystem::temp_directory_path() / ("icon_handler_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The services are withdrawn before COM is shut down, the reverse of the order in SetUp.
        RegisterClassObjectServices(nullptr);
        RegisterPictureGdiServices(nullptr);
        std::filesystem::remove_all(folder);
        CoUninitialize();
    }

    // A compound file whose information stream holds the given property 1.
    std::string Drawing(const char* name, const std::vector<BYTE>& icon) {
        const std::string path = (folder / name).string();
        const std::u16string wide = Ole(path);
        IStorage* storage = nullptr;
        EXPECT_EQ(StgCreateDocfile(reinterpret_cast<LPCOLESTR>(wide.c_str()),
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
                  S_OK);
        {
            // The stream object has a block of its own, so it is gone before the storage is
            // committed and released.
            CDocInfoStream info(storage, true);
            // Without an icon the information stream is still saved, just without this property.
            if (!icon.empty()) {
                // The value is its type in four bytes, the icon's length in four and then the
                // icon: 40 bytes of icon give a value of 48.
                std::vector<BYTE> blob = {65, 0, 0, 0};
                const DWORD n = static_cast<DWORD>(icon.size());
                blob.insert(blob.end(), reinterpret_cast<const BYTE*>(&n), reinterpret_cast<const BYTE*>(&n) + 4);
                blob.insert(blob.end(), icon.begin(), icon.end());
                EXPECT_EQ(info.SetDocInfoValue(kDocInfoIcon, blob.data()), S_OK);
            }
            EXPECT_EQ(info.SaveDocInfoStream(), S_OK);
        }
        storage->Commit(0);
        storage->Release();
        return path;
    }
    std::string PlainFile(const char* name) {
        const std::string path = (folder / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("not a compound file", f);
        std::fclose(f);
        return path;
    }

    // The handler as a shell makes it: the library's class object, then Load.
    IExtractIconA* Handler(const std::string& path) {
        // The result carries one reference that the caller releases; it is null if the factory or
        // the object could not be had. A function with a result cannot use ASSERT, hence the
        // EXPECTs and the null checks behind them.
        IClassFactory* factory = nullptr;
        EXPECT_EQ(DllGetClassObject(CLSID_IconHandlerShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        if (!factory) return nullptr;
        IPersistFile* file = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
        // The object made lives by its own reference and no longer needs the factory.
        factory->Release();
        if (!file) return nullptr;
        const std::u16string wide = Ole(path);
        // Load must succeed for every file, also for a plain or damaged one: the fallback to the
        // type's icon shows only in the later answers.
        EXPECT_EQ(file->Load(reinterpret_cast<LPCOLESTR>(wide.c_str()), 0), S_OK);
        IExtractIconA* extract = nullptr;
        EXPECT_EQ(file->QueryInterface(IID_IExtractIconA, reinterpret_cast<void**>(&extract)), S_OK);
        // The extraction interface holds a reference of its own, so the object stays alive.
        file->Release();
        return extract;
    }

    std::filesystem::path folder;
};

TEST_F(IconHandler, AnOwnIconIsThisFilesAndIsExtractedTwice) {
    const std::string path = Drawing("plan.pxd", MakeIconImage({16, 32}));
    IExtractIconA* h = Handler(path);
    ASSERT_NE(h, nullptr);
    const IconLocation own = LocationOf(h);
    EXPECT_EQ(own.file, path);
    EXPECT_EQ(own.index, 0);
    // 0x0A is GIL_PERINSTANCE (2) and GIL_NOTFILENAME (8): the icon belongs to this one file, and
    // the shell has to call Extract for it.
    EXPECT_EQ(own.flags, 0x0Au);
    // A short buffer keeps the end of the path.
    EXPECT_EQ(LocationOf(h, 10).file, path.substr(path.size() - 9));

    const int made = g_icons;  // Load made the small one
    HICON large = 0, small = 0;
    // The low word is the size of the large icon, the high word that of the small one.
    ASSERT_EQ(h->Extract(path.c_str(), 0, &large, &small, MAKELONG(32, 16)), S_OK);
    EXPECT_EQ(small, static_cast<HICON>(made));  // the one kept from Load
    // Only the large icon is new, so it is the next number after the one Load made.
    EXPECT_EQ(large, static_cast<HICON>(made + 1));
    // The kept small icon was given away by the first call. With no large one asked for, just one
    // icon is made, hence made + 2.
    ASSERT_EQ(h->Extract(path.c_str(), 0, nullptr, &small, MAKELONG(32, 16)), S_OK);
    EXPECT_EQ(small, static_cast<HICON>(made + 2));  // made afresh
    h->Release();
}

TEST_F(IconHandler, EveryOtherFileTakesItsTypesIcon) {
    struct Case {
        const char* name;
        bool compound;
        int index;
    };
    // The index follows the extension in any letter case: "shapes.PXT" gives -4. Unknown and
    // absent extensions share -2 with .pxd.
    const Case cases[] = {
        {"shapes.PXT", true, -4}, {"basic.pxs", true, -3}, {"work.pxw", true, -4}, {"noextension", true, -2},
        {"plain.pxd", false, -2}, {"other.txt", false, -2},
    };
    for (const Case& c : cases) {
        const std::string path = c.compound ? Drawing(c.name, {}) : PlainFile(c.name);
        IExtractIconA* h = Handler(path);
        ASSERT_NE(h, nullptr);
        const IconLocation type = LocationOf(h);
        EXPECT_EQ(type.index, c.index) << c.name;
        EXPECT_EQ(type.flags, GIL_PERINSTANCE) << c.name;
        EXPECT_EQ(type.file.substr(type.file.find_last_of("\\/") + 1), "plexa32") << c.name;  // the executable
        // which holds the icon the index names.
        EXPECT_NE(FindResourceA(GetModuleHandleA("plexa32"), MAKEINTRESOURCEA(-type.index), RT_GROUP_ICON), 0u)
            << c.name;
        HICON large = 0, small = 0;
        // S_FALSE tells the shell to extract the icon itself from the file and index given to it.
        EXPECT_EQ(h->Extract(type.file.c_str(), type.index, &large, &small, MAKELONG(32, 16)), S_FALSE) << c.name;
        h->Release();
    }
}

TEST_F(IconHandler, ADamagedIconTakesTheTypesIcon) {
    // The property set around the icon stays whole; only the image inside it is cut, so the
    // image's own check has to find the damage.
    std::vector<BYTE> damaged = MakeIconImage({16});
    damaged.resize(40);  // the entry's bitmap lies past the end
    IExtractIconA* h = Handler(Drawing("damaged.pxd", damaged));
    ASSERT_NE(h, nullptr);
    const IconLocation type = LocationOf(h);
    EXPECT_EQ(type.index, -2);
    EXPECT_EQ(type.flags, GIL_PERINSTANCE);
    h->Release();
}

// An information stream that is not a property set, or one cut short, is no
// icon of the file's own.
TEST_F(IconHandler, ADamagedInformationStreamTakesTheTypesIcon) {
    // Takes the raw bytes of a good information stream from a finished file; the cases below cut
    // their damaged ones from them.
    const std::vector<BYTE> whole = [&] {
        const std::string path = Drawing("whole.pxd", MakeIconImage({16}));
        IStorage* storage = nullptr;
        const std::u16string wide = Ole(path);
        EXPECT_EQ(StgOpenStorage(reinterpret_cast<LPCOLESTR>(wide.c_str()), nullptr,
                                 STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage),
                  S_OK);
        IStream* stream = nullptr;
        EXPECT_EQ(storage->OpenStream(kDocInfoStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
        std::vector<BYTE> bytes(4096);
        ULONG got = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
        bytes.resize(got);
        stream->Release();
        storage->Release();
        return bytes;
    }();
    // Makes sure that the ranges below are valid: the first 48 bytes, and all but the last 20.
    ASSERT_GT(whole.size(), 100u);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty.pxd", {}},
        {"text.pxd", std::vector<BYTE>(200, 'x')},
        {"header_only.pxd", std::vector<BYTE>(whole.begin(), whole.begin() + 48)},
        {"cut_in_the_icon.pxd", std::vector<BYTE>(whole.begin(), whole.end() - 20)},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / c.name).string();
        const std::u16string wide = Ole(path);
        IStorage* storage = nullptr;
        ASSERT_EQ(StgCreateDocfile(reinterpret_cast<LPCOLESTR>(wide.c_str()),
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
                  S_OK);
        IStream* stream = nullptr;
        // The stream is written directly and not through CDocInfoStream, so any bytes can be put
        // into it.
        ASSERT_EQ(storage->CreateStream(kDocInfoStreamName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
        ULONG written = 0;
        // For the empty case the stream exists with a length of 0, which differs from a file
        // without the stream.
        if (!c.bytes.empty()) stream->Write(c.bytes.data(), static_cast<ULONG>(c.bytes.size()), &written);
        stream->Release();
        storage->Commit(0);
        storage->Release();
        IExtractIconA* h = Handler(path);
        ASSERT_NE(h, nullptr);
        const IconLocation type = LocationOf(h);
        EXPECT_EQ(type.index, -2) << c.name;
        EXPECT_EQ(type.flags, GIL_PERINSTANCE) << c.name;
        HICON large = 0, small = 0;
        EXPECT_EQ(h->Extract(type.file.c_str(), type.index, &large, &small, MAKELONG(32, 16)), S_FALSE) << c.name;
        h->Release();
    }
}

TEST_F(IconHandler, OnlyLoadAndTheIconsAreServed) {
    IExtractIconA* h = Handler(PlainFile("x.pxd"));
    ASSERT_NE(h, nullptr);
    IPersistFile* file = nullptr;
    // The way back from the extraction interface to the file interface must work too; it adds a
    // reference, released separately below.
    ASSERT_EQ(h->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    CLSID id{};
    // The handler only reads files, so the rest of IPersistFile answers E_NOTIMPL, and IsDirty
    // does not claim a state.
    EXPECT_EQ(file->GetClassID(&id), E_NOTIMPL);
    EXPECT_EQ(file->IsDirty(), E_NOTIMPL);
    EXPECT_EQ(file->Save(nullptr, FALSE), E_NOTIMPL);
    file->Release();
    h->Release();
}

}  // namespace
