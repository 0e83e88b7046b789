// One input to the compound-file reader and writer, as the fuzz target and
// the regression test both run it: the bytes on global memory are opened
// through ILockBytes, every storage is enumerated and every stream read; then
// they are opened transacted, changed in every storage, committed, and what
// the commit wrote must open again and hold exactly the changed tree.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/memory.h"

namespace storage_input {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr int kMaxDepth = 300;  // past what the reader takes

// What a walk saw, one line per element: path, type, size, state bits, a
// hash of a stream's bytes or a storage's class.
using Digest = std::vector<std::string>;

inline uint64_t Hash(const BYTE* p, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline std::string PathOf(const std::string& parent, const OLECHAR* name) {
    std::string out = parent + "/";
    for (const OLECHAR* c = name; *c; ++c) out += std::to_string(*c) + ".";
    return out;
}

// Reads a stream to its end in pieces; false when a read fails or the
// length read is not the size the stream states.
inline bool ReadStream(IStream* s, uint64_t statedSize, uint64_t* hash) {
    BYTE buf[1000];
    uint64_t total = 0;
    *hash = Hash(nullptr, 0);
    for (;;) {
        ULONG got = 0;
        if (FAILED(s->Read(buf, sizeof buf, &got))) return false;
        if (got == 0) break;
        *hash = Hash(buf, got, *hash);
        total += got;
        if (total > statedSize) return false;
    }
    STATSTG st{};
    if (FAILED(s->Stat(&st, STATFLAG_NONAME))) return false;
    // A clone starts where its source is; seeking back reads the first bytes again.
    IStream* clone = nullptr;
    if (FAILED(s->Clone(&clone))) return false;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER pos{};
    bool ok = SUCCEEDED(clone->Seek(zero, STREAM_SEEK_CUR, &pos)) && pos.QuadPart == total &&
              SUCCEEDED(clone->Seek(zero, STREAM_SEEK_SET, nullptr));
    ULONG got = 0;
    ok = ok && SUCCEEDED(clone->Read(buf, sizeof buf, &got)) && got == std::min<uint64_t>(sizeof buf, total);
    clone->Release();
    return ok && total == statedSize && st.cbSize.QuadPart == statedSize;
}

// Every element under stg, in the enumerator's order; false on a fault
// (an element listed that cannot be opened or read as listed).
inline bool Walk(IStorage* stg, const std::string& path, int depth, Digest* out) {
    if (depth > kMaxDepth) return false;
    IEnumSTATSTG* e = nullptr;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) return false;
    bool ok = true;
    STATSTG st;
    ULONG n = 0;
    while (ok && e->Next(1, &st, &n) == S_OK && n == 1) {
        std::string here = PathOf(path, st.pwcsName);
        std::string line = here + " " + std::to_string(st.type) + " " + std::to_string(st.cbSize.QuadPart) + " " +
                           std::to_string(st.grfStateBits);
        if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            uint64_t h = 0;
            ok =
                SUCCEEDED(stg->OpenStream(st.pwcsName, nullptr, kRead, 0, &s)) && ReadStream(s, st.cbSize.QuadPart, &h);
            if (s) s->Release();
            line += " " + std::to_string(h);
        } else {
            line += " " + std::to_string(Hash(reinterpret_cast<const BYTE*>(&st.clsid), sizeof st.clsid));
            IStorage* sub = nullptr;
            ok = SUCCEEDED(stg->OpenStorage(st.pwcsName, nullptr, kRead, nullptr, 0, &sub));
            if (ok) {
                out->push_back(line);
                ok = Walk(sub, here, depth + 1, out);
                sub->Release();
                line.clear();
            }
        }
        if (!line.empty()) out->push_back(line);
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    return ok;
}

inline bool IsStorageError(HRESULT hr) {
    return HRESULT_FACILITY(hr) == FACILITY_STORAGE;
}

// What opening a stream of that name gives.
inline HRESULT OpenResult(IStorage* stg, const OLECHAR* name) {
    IStream* s = nullptr;
    HRESULT hr = stg->OpenStream(name, nullptr, kRead, 0, &s);
    if (s) s->Release();
    return hr;
}

inline void Put(IStorage* stg, const OLECHAR* name, const char* text) {
    IStream* s = nullptr;
    if (FAILED(stg->CreateStream(name, kCreate, 0, 0, &s))) return;
    s->Write(text, static_cast<ULONG>(std::strlen(text)), nullptr);
    s->Release();
}

// Changes every storage under stg, each opened transacted and committed: the
// first stream written over and grown, elements destroyed, renamed and moved,
// a new stream, the class and state bits set. A change made and reverted in
// the first storage must leave no trace.
inline bool Change(IStorage* stg, int depth) {
    if (depth > kMaxDepth) return false;
    IEnumSTATSTG* e = nullptr;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) return false;
    bool ok = true;
    bool wroteStream = false;
    bool reverted = false;
    std::vector<std::u16string> names;
    std::u16string storage;  // the first storage, that an element is moved into
    STATSTG st;
    ULONG n = 0;
    while (ok && e->Next(1, &st, &n) == S_OK && n == 1) {
        names.push_back(st.pwcsName);
        if (st.type == STGTY_STORAGE && storage.empty()) storage = st.pwcsName;
        if (st.type == STGTY_STREAM && !wroteStream) {
            IStream* s = nullptr;
            if (SUCCEEDED(stg->OpenStream(st.pwcsName, nullptr, kReadWrite, 0, &s))) {
                LARGE_INTEGER at{};
                at.QuadPart = static_cast<LONGLONG>(st.cbSize.QuadPart / 2);
                ok = SUCCEEDED(s->Seek(at, STREAM_SEEK_SET, nullptr)) &&
                     SUCCEEDED(s->Write("changed, and longer than it was", 31, nullptr));
                s->Release();
                wroteStream = true;
            }
        } else if (st.type == STGTY_STORAGE) {
            IStorage* sub = nullptr;
            if (!reverted &&
                SUCCEEDED(stg->OpenStorage(st.pwcsName, nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &sub))) {
                const HRESULT before = OpenResult(sub, u"Reverted");
                Put(sub, u"Reverted", "dropped");
                ok = SUCCEEDED(sub->Revert()) && OpenResult(sub, u"Reverted") == before;
                sub->Release();
                reverted = true;
            }
            sub = nullptr;
            ok =
                ok && SUCCEEDED(stg->OpenStorage(st.pwcsName, nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &sub));
            if (ok) {
                ok = Change(sub, depth + 1) && SUCCEEDED(sub->Commit(STGC_DEFAULT));
                sub->Release();
            }
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    if (!ok) return false;
    // One element destroyed, one renamed, one moved into the first storage.
    if (names.size() >= 2 && FAILED(stg->DestroyElement(names[1].c_str()))) return false;
    if (names.size() >= 3) {
        HRESULT hr = stg->RenameElement(names[2].c_str(), u"Renamed by a change");
        if (FAILED(hr) && hr != STG_E_FILEALREADYEXISTS) return false;
        if (SUCCEEDED(hr) && names[2] == storage) storage = u"Renamed by a change";
    }
    if (names.size() >= 4 && !storage.empty() && names[1] != storage) {
        IStorage* dest = nullptr;
        if (FAILED(stg->OpenStorage(storage.c_str(), nullptr, kReadWrite, nullptr, 0, &dest))) return false;
        HRESULT hr = stg->MoveElementTo(names[3].c_str(), dest, u"Moved by a change", STGMOVE_MOVE);
        dest->Release();
        // Refused when it is that storage, or holds a name that cannot be made.
        if (FAILED(hr) && !IsStorageError(hr)) return false;
    }
    Put(stg, u"Added by a change", "new stream");
    CLSID clsid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    return SUCCEEDED(stg->SetClass(clsid)) && SUCCEEDED(stg->SetStateBits(0x5A, 0xFF));
}

// A storage's own class and state bits.
inline bool AddRootLine(IStorage* stg, Digest* out) {
    STATSTG st{};
    if (FAILED(stg->Stat(&st, STATFLAG_NONAME))) return false;
    out->push_back("root " + std::to_string(Hash(reinterpret_cast<const BYTE*>(&st.clsid), sizeof st.clsid)) + " " +
                   std::to_string(st.grfStateBits));
    return true;
}

// The contents of a byte array.
inline std::vector<BYTE> BytesOf(ILockBytes* lb) {
    STATSTG st{};
    lb->Stat(&st, STATFLAG_NONAME);
    std::vector<BYTE> out(static_cast<size_t>(st.cbSize.QuadPart));
    ULONG got = 0;
    ULARGE_INTEGER at{};
    lb->ReadAt(at, out.data(), static_cast<ULONG>(out.size()), &got);
    out.resize(got);
    return out;
}

inline ILockBytes* LockBytesOn(const BYTE* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!h) return nullptr;
    if (size) std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    ILockBytes* lb = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(h, TRUE, &lb))) {
        GlobalFree(h);
        return nullptr;
    }
    ULARGE_INTEGER exact;
    exact.QuadPart = size;
    lb->SetSize(exact);
    return lb;
}

// What became of an input: the open's result and whether every check held.
struct Outcome {
    HRESULT open = S_OK;
    bool held = true;
};

// The walk, change and commit over any byte array (the caller keeps it).
inline Outcome RunOn(ILockBytes* lb) {
    Outcome r;
    IStorage* root = nullptr;
    r.open = StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root);
    if (FAILED(r.open)) {
        // Refused with a storage error, and refused the same way transacted.
        r.held = (IsStorageError(r.open) &&
                  StgOpenStorageOnILockBytes(lb, nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &root) == r.open) ||
                 FuzzCheckFailed("refused with the same storage error in every mode");
        if (root) root->Release();
        return r;
    }
    Digest read;
    r.held = Walk(root, "", 0, &read) || FuzzCheckFailed("every element opens and reads as listed");
    root->Release();

    // Changed and committed transacted; the working copy's walk is what the commit must write.
    Digest changed;
    if (r.held && SUCCEEDED(StgOpenStorageOnILockBytes(lb, nullptr, kReadWrite | STGM_TRANSACTED, nullptr, 0, &root))) {
        r.held = (Change(root, 0) && AddRootLine(root, &changed) && Walk(root, "", 0, &changed) &&
                  SUCCEEDED(root->Commit(STGC_DEFAULT))) ||
                 FuzzCheckFailed("every storage changed and committed transacted");
        // A copy of everything into a new file on its own bytes opens too.
        ILockBytes* copyBytes = nullptr;
        IStorage* copy = nullptr;
        if (r.held && SUCCEEDED(CreateILockBytesOnHGlobal(0, TRUE, &copyBytes)) &&
            SUCCEEDED(StgCreateDocfileOnILockBytes(copyBytes, kCreate, 0, &copy))) {
            HRESULT hr = root->CopyTo(0, nullptr, nullptr, copy);
            r.held = SUCCEEDED(hr) || IsStorageError(hr) ||
                     FuzzCheckFailed("a copy is made or refused with a storage error");
            copy->Release();
            IStorage* again = nullptr;
            r.held = (r.held && SUCCEEDED(StgOpenStorageOnILockBytes(copyBytes, nullptr, kRead, nullptr, 0, &again))) ||
                     FuzzCheckFailed("a copy opens");
            if (again) again->Release();
        }
        if (copyBytes) copyBytes->Release();
        root->Release();
    } else {
        r.held = r.held && FuzzCheckFailed("what opened read-only opens transacted");
    }
    if (r.held) {
        Digest written;
        std::vector<BYTE> bytes = BytesOf(lb);
        ILockBytes* reread = LockBytesOn(bytes.data(), bytes.size());
        root = nullptr;
        r.held = reread && SUCCEEDED(StgOpenStorageOnILockBytes(reread, nullptr, kRead, nullptr, 0, &root)) &&
                 AddRootLine(root, &written) && Walk(root, "", 0, &written) && written == changed;
        r.held = r.held || FuzzCheckFailed("what a commit wrote reads back as the tree committed");
        if (root) root->Release();
        if (reread) reread->Release();
    }
    return r;
}

inline Outcome Run(const uint8_t* data, size_t size) {
    ILockBytes* lb = LockBytesOn(data, size);
    if (!lb) return Outcome{};
    Outcome r = RunOn(lb);
    lb->Release();
    return r;
}

}  // namespace storage_input
