/*
 * Each external reference is counted twice, in externalCount_ and in the root's count, so the
 * internal references are the difference between the two.
 */
#include "core/component/com_pair.h"

PLX_DEFINE_ABSTRACT_CLASS(CVCOMPair, CVCOMObject)
PLX_EMPTY_INTERFACE_MAP(CVCOMPair)

LONG CVCOMPair::InternalAddRef() {
    CVCOMObject::InternalAddRef();
    if (++externalCount_ == 1) OnFirstExternalRef();
    return externalCount_;
}

LONG CVCOMPair::InternalRelease() {
    if (externalCount_-- == 1) OnLastExternalRelease();
    if (CVCOMObject::InternalRelease() == 0) return 0;
    return externalCount_;
}

LONG CVCOMPair::AddInternalRef() { return CVCOMObject::InternalAddRef() - externalCount_; }

LONG CVCOMPair::ReleaseInternalRef() {
    // Copied first, because the release below may destroy the object.
    LONG external = externalCount_;
    LONG count = CVCOMObject::InternalRelease();
    return count == 0 ? 0 : count - external;
}
