// The shell's icon handler for the program's document files: a document
// with an icon of its own in its information stream shows that icon; every
// other file shows the icon of its file type, held by the executable.
#pragma once

#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "platform/com/extract_icon.h"
#include "platform/com/persist.h"

class CDocInfoStream;

constexpr CLSID CLSID_IconHandlerShellExt = FrameworkGuid(0x000D1020);
constexpr int kPathBufferSize = 265;

class IconHandlerShellExt : public CVCOMObject,
                            public CVInterface<IPersistFile>,
                            public CVInterface<IExtractIconA> {
    PLX_FRAMEWORK_CLASS(IconHandlerShellExt)

public:
    ~IconHandlerShellExt();

    // IPersistFile: only Load is served.
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
    // Keeps the name and, for a compound file whose information stream holds
    // an icon, that icon; S_OK whatever the file is.
    STDMETHODIMP Load(LPCOLESTR fileName, DWORD mode) override;
    STDMETHODIMP Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SaveCompleted(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

    // IExtractIconA.
    STDMETHODIMP GetIconLocation(UINT flags, LPSTR iconFile, UINT size, int* index, UINT* outFlags) override;
    // S_FALSE without an own icon: the shell takes it from the location.
    STDMETHODIMP Extract(LPCSTR file, UINT index, HICON* large, HICON* small, UINT sizes) override;

private:
    char* path_ = nullptr;  // kPathBufferSize bytes of the library heap
    HICON smallIcon_ = 0;
    CDocInfoStream* reader_ = nullptr;
};

// The file-type icon index of a path: by the extension of its file-name
// part, without regard to case.
int FileTypeIconIndex(const char* path);
