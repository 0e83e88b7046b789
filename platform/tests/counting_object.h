// A test object that is one interface and counts its references in refs
// without ever being deleted by them, so a test can keep it on the stack and
// check what the code under test did to the count.
#pragma once

#include "platform/com/unknown_impl.h"

template <class Interface, IID... Iids>
class CountingObject : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<Iids...>(static_cast<Interface*>(this), riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    ULONG refs = 1;
};
