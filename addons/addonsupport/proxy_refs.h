// What the add-ons hold of the program while they run: one counted reference
// to a typed proxy, released when the holder goes; BSTRs and VARIANTs made
// from the add-ons' ANSI texts (code page 1252) and back.
#pragma once

#include <string>
#include <string_view>

#include "automation/proxy/typed_interfaces.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

template <class T>
class ProxyRef {
public:
    ProxyRef() = default;
    explicit ProxyRef(T* held) : p_(held) {}
    ProxyRef(const ProxyRef&) = delete;
    ProxyRef& operator=(const ProxyRef&) = delete;
    ProxyRef(ProxyRef&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ProxyRef& operator=(ProxyRef&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ~ProxyRef() { Reset(); }
    // The out-place of a member that answers an object: what was held goes first.
    T** Out() {
        Reset();
        return &p_;
    }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// A BSTR owned by the holder.
class OwnedBstr {
public:
    OwnedBstr() = default;
    explicit OwnedBstr(std::string_view ansi);
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    ~OwnedBstr() { SysFreeString(b_); }
    BSTR Get() const { return b_; }
    BSTR* Out() {
        SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    std::string Ansi() const;

private:
    BSTR b_ = nullptr;
};

// A new BSTR of the text (code page 1252); the caller frees it.
BSTR AnsiToBstr(std::string_view ansi);
std::string BstrToAnsi(BSTR text);
VARIANT ShortVariant(SHORT value);
// A VARIANT holding a new BSTR of the text; VariantClear frees it.
VARIANT TextVariant(std::string_view ansi);

// The shape's cell of that name (empty when the shape has none).
ProxyRef<ICellProxy> ShapeCell(IShapeProxy* shape, std::string_view name);
// The cell's formula text; empty when it cannot be read.
std::string CellFormula(ICellProxy* cell);
HRESULT SetCellFormula(ICellProxy* cell, std::string_view formula);
// The cell's result in the unit (a unit code), through a VARIANT.
HRESULT CellResult(ICellProxy* cell, SHORT unit, double* value);
HRESULT SetCellResult(ICellProxy* cell, SHORT unit, double value);
