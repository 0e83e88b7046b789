// One input of the embedded storage's fuzz target and its seed maker: the
// first byte chooses the form, the rest is
//   0: a compound file image, opened read-only;
//   1: streams laid out as they are put into a new storage: for each of
//      "\1CompObj", "\1Ole", "\1Ole10Native", "\1Ole10ItemName" and
//      "PlexaDocument" a 16-bit length (0xFFFF: the stream is not there)
//      and that many bytes;
//   2: an item name (16-bit characters).
// The storage's format and user type, its convert flag, the version-1
// streams and the item name found in them, and the drawing's image are
// read as a load reads them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/memory_image.h"
#include "ole/document_persist.h"
#include "ole/item_names.h"
#include "ole/version1_storage.h"
#include "platform/com/storage.h"
#include "platform/com/storage_format.h"
#include "platform/com/task_memory.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/memory.h"

namespace embedded_storage_input {

// Turns one fuzz input into an item name or an in-memory storage and runs the program's readers
// over it, returning false when a rule they must keep does not hold. Run picks the form from the
// first byte and ends in CheckItemName or CheckStorage, and CheckStorage passes a version-1 item
// name on to CheckItemName. Failed checks collect in one flag instead of returning at once, so the
// frees and releases after them still run. Streams writes the layout that Run's loop reads back,
// and both depend on the order of kStreams.
constexpr const char16_t* kStreams[] = {u"\1CompObj", u"\1Ole", kVersion1NativeStream, kVersion1ItemStream,
                                        kEmbeddedDocumentStream};

inline bool CheckItemName(const std::u16string& name) {
    ParsedItem p;
    const ErrorCode e = ParseItemName(nullptr, name, &p);
    bool ok = true;
    if (e && (p.part != kItemNone || p.index != kItemNone || p.group != kItemNone || p.item != kItemNone || p.oldForm))
        ok = FuzzCheckFailed("a refused item name gives nothing");
    if (e && e != kErrItemName) ok = FuzzCheckFailed("a refused item name gives its error");
    if (!e && p.oldForm && name.size() >= kItemOldFormChars) ok = FuzzCheckFailed("old-form names stay within 96");
    std::vector<char16_t> buffer(kItemScanChars);
    // The scan is given no length for the name, so only the terminator from c_str() bounds its
    // reading. The count eaten must stay below kItemScanChars, which leaves room in the buffer for
    // the copy's own terminator.
    const size_t eaten = ScanItemName(name.c_str(), buffer.data(), buffer.size());
    const size_t copied = std::char_traits<char16_t>::length(buffer.data());
    if (eaten > name.size() || eaten >= kItemScanChars || copied > eaten)
        ok = FuzzCheckFailed("the scan stays within the name and its buffer");
    ClearErrorTrace();
    return ok;
}

inline bool CheckStorage(IStorage* storage) {
    bool ok = true;
    WORD format = 0;
    LPOLESTR type = nullptr;
    // The user type comes back as task memory that the caller owns, so it is freed below whatever
    // the checks say; CoTaskMemFree accepts null.
    const HRESULT hr = ReadFmtUserTypeStg(storage, &format, &type);
    if (FAILED(hr) && (format || type)) ok = FuzzCheckFailed("a refused format gives nothing");
    if (type && std::char_traits<char16_t>::length(type) > kStgMaxUserTypeChars)
        ok = FuzzCheckFailed("the user type stays within its cap");
    CoTaskMemFree(type);
    const HRESULT convert = GetConvertStg(storage);
    // S_OK means the flag is set and S_FALSE that it is clear; any other result, a failure code
    // included, counts as a failed check.
    if (convert != S_OK && convert != S_FALSE) ok = FuzzCheckFailed("the convert flag is set or not");

    Version1Contents c;
    const ErrorCode e = ReadVersion1Storage(storage, &c);
    if (e) {
        if (c.image || c.hasItemName || !c.itemName.empty()) ok = FuzzCheckFailed("a damaged version-1 storage gives nothing");
    } else {
        if (!c.image || GlobalSize(c.image) > kVersion1ImageCap) ok = FuzzCheckFailed("the image is whole and capped");
        if (c.itemName.size() > kVersion1ItemNameCap) ok = FuzzCheckFailed("the item name is capped");
        if (c.hasItemName && !CheckItemName(c.itemName)) ok = false;
    }
    // The image belongs to this function after the read. It is freed only here, after the size and
    // name checks have used the contents.
    if (c.image) GlobalFree(c.image);
    HGLOBAL image = 0;
    if (SUCCEEDED(ReadEmbeddedImage(storage, &image))) {
        if (!image || GlobalSize(image) == 0 || GlobalSize(image) > kEmbeddedImageCap)
            ok = FuzzCheckFailed("the drawing's image is whole and capped");
        const BYTE* base = nullptr;
        DWORD readable = 0;
        bool global = false;
        // When the check reports a global block it has left the memory locked, so the unlock
        // belongs to this caller and must come before the GlobalFree below.
        if (image && CheckMemoryImage(image, &base, &readable, &global) == 0) {
            if (readable > GlobalSize(image)) ok = FuzzCheckFailed("the image is read within its memory");
            if (global) GlobalUnlock(image);
        }
    } else if (image) {
        ok = FuzzCheckFailed("a refused image gives nothing");
    }
    if (image) GlobalFree(image);
    ClearErrorTrace();
    return ok;
}

inline IStorage* NewStorage() {
    ILockBytes* bytes = nullptr;
    IStorage* s = nullptr;
    // TRUE ties the memory to the byte array's last release. The storage keeps its own reference,
    // so releasing bytes here leaves the storage as sole owner, and releasing the storage frees
    // everything. A failed create returns null.
    if (FAILED(CreateILockBytesOnHGlobal(0, TRUE, &bytes))) return nullptr;
    StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s);
    bytes->Release();
    return s;
}

// The form-1 layout of the streams (null: not there).
inline std::vector<uint8_t> Streams(const std::vector<const std::vector<uint8_t>*>& streams) {
    // The leading 1 is the form byte that Run strips. A three-byte stream then adds 03 00 and its
    // bytes, and a null one adds FF FF. The list may be shorter than kStreams, since Run stops
    // when no length word is left.
    std::vector<uint8_t> out{1};
    for (const auto* s : streams) {
        const uint16_t n = s ? static_cast<uint16_t>(s->size()) : 0xFFFF;
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        if (s) out.insert(out.end(), s->begin(), s->end());
    }
    return out;
}

inline bool Run(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    const uint8_t form = data[0];
    ++data, --size;
    if (form == 2) {
        // Two bytes make one character and an odd last byte is dropped: five bytes give two
        // characters.
        std::u16string name(size / 2, u'\0');
        if (!name.empty()) std::memcpy(name.data(), data, name.size() * 2);
        return CheckItemName(name);
    }
    bool ok = true;
    if (form == 0) {
        // An empty input still asks for one byte, because a movable block of size zero has no
        // memory to lock.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
        if (!h) return true;
        if (size) std::memcpy(GlobalLock(h), data, size), GlobalUnlock(h);
        ILockBytes* bytes = nullptr;
        if (FAILED(CreateILockBytesOnHGlobal(h, TRUE, &bytes))) return true;
        IStorage* root = nullptr;
        if (SUCCEEDED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root))) {
            ok = CheckStorage(root);
            root->Release();
        }
        bytes->Release();
        return ok;
    }
    // Every first byte other than 0 and 2 comes here, not just 1, so a changed form byte still
    // gives a usable input.
    IStorage* storage = NewStorage();
    if (!storage) return true;
    size_t at = 0;
    for (const char16_t* name : kStreams) {
        if (size - at < 2) break;
        const uint16_t n = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        if (n == 0xFFFF) continue;
        // A length beyond the input is cut to what remains: 100 declared with 10 bytes left writes
        // 10, and the next round then finds no length word and stops.
        const size_t take = n < size - at ? n : size - at;
        IStream* s = nullptr;
        if (SUCCEEDED(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s))) {
            if (take) s->Write(data + at, static_cast<ULONG>(take), nullptr);
            // The stream was opened for exclusive use, so it must be released before CheckStorage
            // can open it by name.
            s->Release();
        }
        at += take;
    }
    ok = CheckStorage(storage);
    storage->Release();
    return ok;
}

}  // namespace embedded_storage_input
