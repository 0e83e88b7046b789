// The drawing context's current shape and the shapes it places: masters
// dropped, files imported, pictures pasted through the clipboard, and the
// shape-number names that find a source object's shape again.
#include <cstring>
#include <string>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "platform/user/input/clipboard.h"

namespace {
constexpr UINT kClipMetafilePicture = 3;
constexpr UINT kClipDib = 8;
constexpr INT kMapAnisotropic = 8;

// The last of a group's direct members of Type 3, or the shape itself.
IShapeProxy* TextBearingShape(IShapeProxy* shape) {
    SHORT type = 0;
    if (FAILED(shape->Type(&type))) return nullptr;
    if (type == 3) {
        // The caller gets a reference of its own to release, so the shape itself is counted once
        // more here, just as a member returned by Item carries one.
        shape->AddRef();
        return shape;
    }
    if (type != 2) return nullptr;
    IShapesProxy* members = nullptr;
    if (FAILED(shape->Shapes(&members)) || !members) return nullptr;
    SHORT count = 0;
    members->Count(&count);
    IShapeProxy* found = nullptr;
    // Members are numbered from 1 and walked from the last down: with types 3, 1, 3 the third
    // member is returned and the first is not reached. A group inside the group is not entered.
    for (SHORT i = count; i >= 1 && !found; --i) {
        IShapeProxy* member = nullptr;
        VariantArg index = VariantArg::Short(i);
        if (SUCCEEDED(members->Item(index.get(), &member)) && member) {
            SHORT t = 0;
            // The member that is found keeps its reference for the caller; one that is passed over
            // gives it back here.
            if (SUCCEEDED(member->Type(&t)) && t == 3) found = member;
            else member->Release();
        }
    }
    members->Release();
    return found;
}

// Joins four bytes, lowest first: 1A 02 00 00 gives 538. The top byte is widened to unsigned
// before its shift, because 80 hex or more shifted by 24 does not fit a signed int.
uint32_t ReadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

}  // namespace

// Keeps the shape and its characters as a pair. The old text is released first, so a shape without
// a text bearer leaves currentText_ empty and still gives kFlowOk; kFlowFailed means a bearer was
// found but gave no characters. Callers keep their own reference to the shape and release it
// themselves, as SetCurrentShapeByName does.
int DrawingContext::SetCurrentShape(IShapeProxy* shape) {
    currentShape_.Assign(shape);
    currentText_.Release();
    if (!shape) return kFlowOk;
    IShapeProxy* bearer = TextBearingShape(shape);
    if (!bearer) return kFlowOk;
    ICharsProxy* chars = nullptr;
    const HRESULT hr = bearer->Characters(&chars);
    bearer->Release();
    if (FAILED(hr) || !chars) {
        if (chars) chars->Release();
        return kFlowFailed;
    }
    currentText_.Adopt(chars);
    return kFlowOk;
}

int DrawingContext::DropMasterAt(const char* key, LONG x, LONG y) {
    const PagePoint p = MapPoint(x, y);
    // A failed drop leaves no current shape: later writes then fail rather
    // than change the shape made before.
    if (!masters.get() || !page.get()) {
        SetCurrentShape(nullptr);
        return kFlowFailed;
    }
    VariantArg name(key);
    IMasterProxy* master = nullptr;
    if (FAILED(name.status()) || FAILED(masters->Item(name.get(), &master)) || !master) {
        if (master) master->Release();
        SetCurrentShape(nullptr);
        return kFlowFailed;
    }
    IShapeProxy* shape = nullptr;
    const HRESULT hr = page->Drop(master, p.x, p.y, &shape);
    master->Release();
    // A shape delivered along with a failure code is released and taken as null, so the result and
    // the current shape agree. A good shape's reference passes to ReplaceCurrentShape and is not
    // released here.
    if (FAILED(hr) && shape) {
        shape->Release();
        shape = nullptr;
    }
    ReplaceCurrentShape(shape);
    return shape ? kFlowOk : kFlowFailed;
}

int DrawingContext::CenterCurrentShape(const PagePoint& p) {
    if (!currentShape_.get()) return kFlowFailed;
    if (SUCCEEDED(currentShape_->SetCenter(p.x, p.y))) return kFlowOk;
    // A picture shape refuses SetCenter in this program: its pin cells take the point.
    const int x = SetShapeCell("PinX", p.x), y = SetShapeCell("PinY", p.y);
    // Both cells are written before either result is looked at, so a refused PinX does not keep
    // PinY from being set.
    return x == kFlowOk && y == kFlowOk ? kFlowOk : kFlowFailed;
}

// Unlike DropMasterAt, a failed import leaves the current shape as it was; it is replaced only
// once a new shape has been delivered.
int DrawingContext::ImportFileAt(const char* fileName, LONG x, LONG y) {
    if (!page.get()) return kFlowFailed;
    BstrArg name(fileName);
    IShapeProxy* shape = nullptr;
    if (FAILED(name.status()) || FAILED(page->Import(name.get(), &shape)) || !shape) {
        if (shape) shape->Release();
        return kFlowFailed;
    }
    ReplaceCurrentShape(shape);
    // The import counts as done once the shape exists: the result of centring is not passed on, so
    // kFlowOk says nothing about the position.
    CenterCurrentShape(MapPoint(x, y));
    return kFlowOk;
}

int DrawingContext::PasteMetafileAt(const BYTE* metafile, DWORD size, LONG x, LONG y) {
    // The metafile's own size: twice the word count at byte 6 of its header,
    // read only within the bytes given.
    if (!metafile || size < 18) return kFlowFailed;
    // Doubled in 64 bits: a count of 80000010 hex would wrap to 32 in 32 bits and pass the check
    // below, while here it gives 4294967328 and is refused as larger than size.
    const uint64_t bytes = 2ull * ReadU32(metafile + 6);
    if (bytes < 18 || bytes > size) return kFlowFailed;
    HGLOBAL pictBlock = GlobalAlloc(GHND, sizeof(METAFILEPICT));
    if (!pictBlock) return kFlowOutOfMemory;
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bytes), metafile);
    if (!mf) {
        GlobalFree(pictBlock);
        return kFlowFailed;
    }
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(pictBlock));
    if (!pict) {
        // From here on two things are held, the metafile and the block that is to carry its
        // handle, and each failure has to give back both.
        DeleteMetaFile(mf);
        GlobalFree(pictBlock);
        return kFlowOutOfMemory;
    }
    *pict = {kMapAnisotropic, 2540, 2540, mf};
    GlobalUnlock(pictBlock);
    const HWND owner = ProgramWindow();
    // Saved before EmptyClipboard, after which the former contents could no longer be read.
    clipboard_.Save(owner);
    bool set = false;
    if (OpenClipboard(owner)) {
        set = EmptyClipboard() && SetClipboardData(kClipMetafilePicture, pictBlock);
        CloseClipboard();
    }
    // Once SetClipboardData succeeds, the system owns the block and the metafile in it, so they
    // are freed here only when the clipboard did not take them.
    if (!set) {
        DeleteMetaFile(mf);
        GlobalFree(pictBlock);
        return kFlowFailed;
    }
    return PasteAt(x, y);
}

namespace {
// A bitmap file imported onto the page through an exclusively made
// temporary file, removed after.
int ImportBitmapFileAt(DrawingContext* context, const BYTE* bytes, DWORD size, LONG x, LONG y) {
    char folder[MAX_PATH] = {}, reserved[MAX_PATH] = {};
    // GetTempFileNameA, called with 0, creates the file it names. That file reserves the name, the
    // bitmap goes beside it with .bmp added, and so there are two files to delete in the end.
    if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "vid", 0, reserved)) return kFlowFailed;
    const std::string file = std::string(reserved) + ".bmp";
    int result = kFlowFailed;
    // CREATE_NEW fails if the .bmp name is already in use, so a file that was there before is
    // neither overwritten nor deleted; only the reserved one is then removed.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        const bool ok = WriteFile(h, bytes, size, &written, nullptr) && written == size;
        // The handle was opened without sharing, so it must be closed before the import can open
        // the file.
        CloseHandle(h);
        if (ok) result = context->ImportFileAt(file.c_str(), x, y);
        DeleteFileA(file.c_str());
    }
    DeleteFileA(reserved);
    return result;
}
}  // namespace

int DrawingContext::PasteDibAt(const BYTE* dibFile, DWORD size, LONG x, LONG y) {
    // The file's size at byte 2, read only within the bytes given.
    if (!dibFile || size < 14) return kFlowFailed;
    const uint32_t fileSize = ReadU32(dibFile + 2);
    if (fileSize <= 14 || fileSize > size) return kFlowFailed;
    // The clipboard's bitmap form begins after the 14-byte file header: a file of 1078 bytes gives
    // a block of 1064. The check above keeps this size over zero.
    HGLOBAL block = GlobalAlloc(GHND, fileSize - 14);
    if (!block) return kFlowFailed;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, dibFile + 14, fileSize - 14);
        GlobalUnlock(block);
    } else {
        GlobalFree(block);
        return kFlowFailed;
    }
    const HWND owner = ProgramWindow();
    clipboard_.Save(owner);
    bool set = false;
    if (OpenClipboard(owner)) {
        set = EmptyClipboard() && SetClipboardData(kClipDib, block);
        CloseClipboard();
    }
    if (!set) GlobalFree(block);
    SHORT before = 0, after = 0;
    ShapeCount(&before);
    const int pasted = set ? PasteAt(x, y) : kFlowFailed;
    ShapeCount(&after);
    // PasteAt can fail after the paste has made a shape, for one when centring fails. With 4
    // shapes before and 5 after, that failure is returned as it is, since importing as well would
    // put the bitmap on the page twice.
    if (pasted == kFlowOk || after > before) return pasted;
    // A paste that took nothing: the bitmap comes in through a file of its own.
    return ImportBitmapFileAt(this, dibFile, fileSize, x, y);
}

int DrawingContext::PasteAt(LONG x, LONG y) {
    const PagePoint p = MapPoint(x, y);
    if (!page.get() || !shapes.get()) return kFlowFailed;
    if (FAILED(page->Paste())) return kFlowFailed;
    // Paste returns no shape, so the new one is taken as the last by index: with 5 shapes on the
    // page after the paste, Item is asked for 5.
    SHORT count = 0;
    IShapeProxy* shape = nullptr;
    if (SUCCEEDED(shapes->Count(&count)) && count > 0) {
        VariantArg last = VariantArg::Short(count);
        if (FAILED(shapes->Item(last.get(), &shape)) && shape) {
            shape->Release();
            shape = nullptr;
        }
    }
    ReplaceCurrentShape(shape);
    if (!shape) return kFlowFailed;
    return CenterCurrentShape(p);
}

int DrawingContext::CopyCurrentShape() {
    if (!currentShape_.get()) return kFlowFailed;
    // Saved first, because Copy replaces what the clipboard holds.
    clipboard_.Save(ProgramWindow());
    return SUCCEEDED(currentShape_->Copy()) ? kFlowOk : kFlowFailed;
}

int DrawingContext::NameCurrentShape(const char* name) {
    if (!currentShape_.get()) return kFlowFailed;
    BstrArg text(name);
    if (FAILED(text.status())) return kFlowFailed;
    if (FAILED(currentShape_->put_Name(text.get()))) return kFlowFailed;
    // Remembered only after the program has accepted the name. Giving the same name to another
    // shape makes the entry point to the newer one.
    named_[name].Assign(currentShape_.get());
    return kFlowOk;
}

// Returns a reference that the caller must release, or null. Shapes named here are tried first,
// then the page's collection; a shape found there is not added to named_, so the next search asks
// the collection again.
IShapeProxy* DrawingContext::FindNamedShape(const char* name) {
    if (!shapes.get() || !name) return nullptr;
    auto known = named_.find(name);
    if (known != named_.end()) {
        std::string now;
        // An entry counts only while its shape still answers with this name. A shape that was
        // renamed or no longer responds is dropped from the map, and the collection decides.
        if (SUCCEEDED(GetTextMember(known->second.get(), &IShapeProxy::Name, &now)) && now == name) {
            IShapeProxy* shape = known->second.get();
            shape->AddRef();
            return shape;
        }
        named_.erase(known);
    }
    VariantArg key(name);
    IShapeProxy* shape = nullptr;
    if (FAILED(key.status()) || FAILED(shapes->Item(key.get(), &shape))) {
        if (shape) shape->Release();
        return nullptr;
    }
    return shape;
}

int DrawingContext::NumberCurrentShape(SHORT n) {
    const int result = NameCurrentShape(ObjectName(n).c_str());
    if (result == kFlowOk) numbered_[n].Assign(currentShape_.get());
    return result;
}

int DrawingContext::FindNumberedShape(SHORT n, InterfaceHolder<IShapeProxy>& out) {
    // Emptied first, so that after a failure the caller does not hold the shape of an earlier
    // search.
    out.Release();
    if (!shapes.get()) return kFlowFailed;
    const std::string wanted = ObjectName(n);
    auto known = numbered_.find(n);
    if (known != numbered_.end()) {
        std::string now;
        if (SUCCEEDED(GetTextMember(known->second.get(), &IShapeProxy::Name, &now)) && now == wanted) {
            // The map keeps its reference, so the caller's holder is assigned one of its own; the
            // shape from Item below comes with a fresh reference, which the holder adopts.
            out.Assign(known->second.get());
            return kFlowOk;
        }
        numbered_.erase(known);
    }
    VariantArg name(wanted.c_str());
    IShapeProxy* shape = nullptr;
    if (FAILED(shapes->Item(name.get(), &shape)) || !shape) {
        if (shape) shape->Release();
        return kFlowFailed;
    }
    out.Adopt(shape);
    return kFlowOk;
}

int DrawingContext::SelectNumberedShape(SHORT n) {
    InterfaceHolder<IShapeProxy> found;
    // A number that is not found leaves the current shape unchanged, and the result is kFlowOk
    // either way.
    if (FindNumberedShape(n, found) == kFlowOk) SetCurrentShape(found.get());
    return kFlowOk;
}
