// The document's own information stream "PlexaInformation" of its compound
// file: property 1 the document's icon file image (a blob), property 2 a
// second picture value.
#pragma once

#include "core/docinfo/property_set.h"

constexpr GUID FMTID_PlexaInformation = {0x000D1024, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kDocInfoIcon = 1;
constexpr DWORD kDocInfoPicture = 2;
extern const OLECHAR kDocInfoStreamName[];  // "PlexaInformation"

class CDocInfoStream {
public:
    // With a storage: opens the stream (read-write when create is set, else
    // read-only; share exclusive) and reads the set; a missing stream is made
    // when create is set. Any failure leaves no set (later calls answer
    // E_UNEXPECTED or null). Without a storage the set is simply empty.
    CDocInfoStream(IStorage* storage, bool create);
    virtual ~CDocInfoStream();
    CDocInfoStream(const CDocInfoStream&) = delete;
    CDocInfoStream& operator=(const CDocInfoStream&) = delete;

    virtual HRESULT SaveDocInfoStream();
    virtual const BYTE* GetDocInfoValue(DWORD id);
    virtual HRESULT SetDocInfoValue(DWORD id, const BYTE* value);
    // The icon of property 1 at the size (0, 16 or 32), or 0.
    virtual HICON GetDocInfoIcon(int size);

    bool HasSet() const { return set_ != nullptr; }
    HRESULT OpenResult() const { return openResult_; }

private:
    IStorage* storage_ = nullptr;
    IStream* stream_ = nullptr;
    CPropertySet* set_ = nullptr;
    HRESULT openResult_ = S_OK;
};

// The document save's copy: properties 1 and 2 of `from` go into a new
// stream made on the target storage, which is then saved.
HRESULT CopyDocInfoStream(CDocInfoStream* from, IStorage* target);
