// A counted holder of one Automation interface of the converter's drawing
// context. The holders of a Document, a Page, a Window and a Master also ask
// the object whether it still answers: the user may have closed it.
#pragma once

#include <type_traits>

#include "automation/proxy/typed_interfaces.h"

template <class T>
class InterfaceHolder {
public:
    InterfaceHolder() = default;
    InterfaceHolder(const InterfaceHolder&) = delete;
    InterfaceHolder& operator=(const InterfaceHolder&) = delete;
    ~InterfaceHolder() { Release(); }

    // Releases what is held, keeps the new pointer with a reference of its own.
    void Assign(T* object) {
        if (object) object->AddRef();
        Release();
        object_ = object;
    }
    // Takes over a reference the caller owns (a member's out result).
    void Adopt(T* object) {
        Release();
        object_ = object;
    }
    void Release() {
        if (object_) {
            T* held = object_;
            object_ = nullptr;
            held->Release();
        }
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }

    // Whether an interface is held; for the objects a user can close, also
    // whether it still answers its Application.
    bool IsSet() const {
        if (!object_) return false;
        if constexpr (std::is_same_v<T, IDocumentProxy> || std::is_same_v<T, IPageProxy> ||
                      std::is_same_v<T, IWindowProxy> || std::is_same_v<T, IMasterProxy>) {
            IApplicationProxy* app = nullptr;
            const HRESULT hr = object_->Application(&app);
            if (app) app->Release();
            if (FAILED(hr)) return false;
            // The program's objects answer their Application after they are
            // gone; a member that needs the object itself tells.
            SHORT value = 0;
            if constexpr (std::is_same_v<T, IWindowProxy>) return SUCCEEDED(object_->Type(&value));
            else return SUCCEEDED(object_->Index(&value));
        }
        return true;
    }

private:
    T* object_ = nullptr;
};
