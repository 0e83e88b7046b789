// CVCOMPair: a framework object with a second, external reference count.
// References through the ordinary interfaces are external; internal
// references (a parent's hold on its child) keep the object alive without
// making it referenced from outside. The first external reference and the
// release of the last one are announced through slots 17 and 16.
#pragma once

#include "core/component/com_object.h"

class CVCOMPair : public CVCOMObject {
    PLX_ABSTRACT_CLASS(CVCOMPair)

public:
    LONG InternalAddRef() override;      // PairAddRef: returns the external count
    LONG InternalRelease() override;     // PairRelease: 0 when destroyed, else the external count
    LONG AddInternalRef() override;      // the count less the external count
    LONG ReleaseInternalRef() override;  // the same, or 0 when destroyed
    virtual void OnLastExternalRelease() = 0;  // 16
    virtual void OnFirstExternalRef() = 0;     // 17

    LONG ExternalCount() const { return externalCount_; }

protected:
    CVCOMPair() = default;
    ~CVCOMPair() = default;

    // The creation reference counts as external.
    LONG externalCount_ = 1;
};
