/*
 * Serves type information and late-bound calls from constant tables of interfaces, members and
 * parameters. A type library hands out a new TableTypeInfo for each request, and that object
 * answers questions about names, ids and descriptions by scanning its table. A call goes from
 * DispInvoke to TableTypeInfo::Invoke, which finds the member, puts the arguments into declared
 * order, converts them and runs the member's callback. The tables are never copied, so they must
 * outlive every object made from them. Names compare without case throughout.
 */
#include "platform/oleaut/typeinfo.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/com/unknown_impl.h"

namespace {

// Upper and lower case lie 32 apart, both in ASCII and in the Latin letters: 0xE9 becomes 0xC9.
// 0xF7 is the division sign, not a letter, and 0xFF has no capital in this range.
OLECHAR FoldChar(OLECHAR c) {
    if (c >= 'a' && c <= 'z') return static_cast<OLECHAR>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<OLECHAR>(c - 32);
    return c;
}

// A wide name against a table's ANSI (code page 1252 Latin letters) name, without case.
bool NameMatches(const OLECHAR* wide, const char* narrow) {
    if (!wide || !narrow) return false;
    size_t i = 0;
    for (; wide[i] && narrow[i]; ++i)
        if (FoldChar(wide[i]) != FoldChar(static_cast<OLECHAR>(static_cast<unsigned char>(narrow[i])))) return false;
    // Both must end together, or a name would match any longer one that starts with it.
    return wide[i] == 0 && narrow[i] == 0;
}

// Null text gives an empty string, not a null one, so null here means that memory ran out.
BSTR BstrFromAnsi(const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (!b) return nullptr;
    // Through unsigned char, as a signed char above 0x7F would widen to 0xFFxx.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
    return b;
}

// A FUNCDESC with the storage of its parameter descriptions.
struct FuncDescBlock {
    FUNCDESC desc;  // first, so the FUNCDESC pointer is the block's
    // The description points into these vectors, so they live and die with the block.
    std::vector<ELEMDESC> params;
    std::vector<TYPEDESC> pointees;
};

// A by-reference type becomes a pointer to its base type: VT_BYREF | VT_I4 gives VT_PTR with the
// pointee VT_I4. The pointee must live as long as t does.
void DescribeType(VARTYPE vt, TYPEDESC* t, TYPEDESC* pointee) {
    if (vt & VT_BYREF) {
        pointee->vt = vt & static_cast<VARTYPE>(~VT_BYREF);
        pointee->lptdesc = nullptr;
        t->vt = VT_PTR;
        t->lptdesc = pointee;
    } else {
        t->vt = vt;
        t->lptdesc = nullptr;
    }
}

class TableTypeLib;

// Describes one interface table and calls its members. The object holds no state that changes
// after construction apart from its reference count.
class TableTypeInfo final : public UnknownImpl<ITypeInfo, IID_ITypeInfo> {
public:
    TableTypeInfo(const InterfaceTable* table, LCID lcid, ITypeLib* lib, UINT index)
        : table_(table), lcid_(lcid), lib_(lib), index_(index) {
        // Keeps the library alive for GetContainingTypeLib. The library holds no pointer back, so
        // no reference cycle arises.
        if (lib_) lib_->AddRef();
    }
    ~TableTypeInfo() override {
        if (lib_) lib_->Release();
    }

    STDMETHODIMP GetTypeAttr(TYPEATTR** out) override {
        if (!out) return E_INVALIDARG;
        auto* a = new (std::nothrow) TYPEATTR{};
        *out = a;
        if (!a) return E_OUTOFMEMORY;
        // A table without an interface id is reported with the null GUID.
        a->guid = table_->iid ? *table_->iid : GUID_NULL;
        a->lcid = lcid_;
        a->memidConstructor = MEMBERID_NIL;
        a->memidDestructor = MEMBERID_NIL;
        a->typekind = TKIND_DISPATCH;
        a->cFuncs = static_cast<WORD>(table_->memberCount);
        // The seven slots of IDispatch: three from IUnknown and four of its own. The members are
        // reached through Invoke and add none.
        a->cbSizeVft = static_cast<WORD>(7 * sizeof(void*));
        a->cbAlignment = static_cast<WORD>(alignof(void*));
        a->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
        a->wMajorVerNum = table_->majorVersion;
        a->wMinorVerNum = table_->minorVersion;
        a->tdescAlias.vt = VT_EMPTY;
        return S_OK;
    }
    STDMETHODIMP GetTypeComp(ITypeComp** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // Describes the entry at a table position, not an id. The result is one block with all its
    // parameter storage, to be given back through ReleaseFuncDesc.
    STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (index >= table_->memberCount) return TYPE_E_ELEMENTNOTFOUND;
        const MemberEntry& m = table_->members[index];
        auto* block = new (std::nothrow) FuncDescBlock{};
        if (!block) return E_OUTOFMEMORY;
        block->params.resize(m.paramCount);
        // One more than the parameters, the last for the return type. Both vectors get their final
        // size before any pointer into them is taken, since growing would move the elements.
        block->pointees.resize(m.paramCount + 1u);
        FUNCDESC& d = block->desc;
        d.memid = m.dispid;
        d.lprgelemdescParam = m.paramCount ? block->params.data() : nullptr;
        d.funckind = FUNC_DISPATCH;
        d.invkind = static_cast<INVOKEKIND>(m.invokeKind);
        d.callconv = CC_STDCALL;
        d.cParams = static_cast<SHORT>(m.paramCount);
        for (WORD i = 0; i < m.paramCount; ++i) {
            DescribeType(m.params[i].vt, &block->params[i].tdesc, &block->pointees[i]);
            block->params[i].paramdesc.pparamdescex = nullptr;
            block->params[i].paramdesc.wParamFlags = m.params[i].flags;
            // Counted from zero, as the block was value-initialized.
            if (m.params[i].flags & PARAMFLAG_FOPT) ++d.cParamsOpt;
        }
        DescribeType(m.returnType, &d.elemdescFunc.tdesc, &block->pointees[m.paramCount]);
        *out = &block->desc;
        return S_OK;
    }
    STDMETHODIMP GetVarDesc(UINT, VARDESC** out) override {
        if (out) *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    // Gives the member's name first, then its parameter names in declared order, as far as
    // maxNames allows. The caller frees the strings.
    STDMETHODIMP GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) override {
        if (!names || !count) return E_INVALIDARG;
        *count = 0;
        // Kinds 0 takes the first entry with the id, so where several entries share an id, the
        // parameter names come from the first.
        const MemberEntry* m = FindById(memid, 0);
        if (!m) return TYPE_E_ELEMENTNOTFOUND;
        if (maxNames == 0) return S_OK;
        names[(*count)++] = BstrFromAnsi(m->name);
        for (WORD i = 0; i < m->paramCount && *count < maxNames; ++i) names[(*count)++] = BstrFromAnsi(m->params[i].name);
        return S_OK;
    }
    STDMETHODIMP GetRefTypeOfImplType(UINT, HREFTYPE* out) override {
        if (out) *out = 0;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    STDMETHODIMP GetImplTypeFlags(UINT, INT* flags) override {
        if (flags) *flags = 0;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    // The first name is the member and the others are its parameters. Without the member nothing
    // else is looked up.
    STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        // Set first, so that names not found read as MEMBERID_NIL and the loop below can tell
        // whether a name is still open.
        for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
        const MemberEntry* m = nullptr;
        for (UINT i = 0; i < table_->memberCount && !m; ++i)
            if (NameMatches(names[0], table_->members[i].name)) m = &table_->members[i];
        if (!m) return DISP_E_UNKNOWNNAME;
        ids[0] = m->dispid;
        // Parameter names answer their position, looked for in every entry of the member.
        HRESULT hr = S_OK;
        for (UINT n = 1; n < count; ++n) {
            // Entries can share an id, such as the get and the put of a property, and their
            // parameters may differ. The first entry that has the name decides.
            for (UINT e = 0; e < table_->memberCount && ids[n] == MEMBERID_NIL; ++e) {
                const MemberEntry& entry = table_->members[e];
                if (entry.dispid != m->dispid) continue;
                for (WORD p = 0; p < entry.paramCount; ++p)
                    if (NameMatches(names[n], entry.params[p].name)) {
                        // The position is also the slot that Invoke gives to a named argument with
                        // this id.
                        ids[n] = p;
                        break;
                    }
            }
            // The search goes on after a failure, so the caller sees every name that did resolve.
            if (ids[n] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override;
    STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                                  BSTR* helpFile) override {
        const char* text = nullptr;
        // MEMBERID_NIL asks for the interface itself.
        if (memid == MEMBERID_NIL) {
            text = table_->name;
        } else if (const MemberEntry* m = FindById(memid, 0)) {
            text = m->name;
        } else {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        if (name) *name = BstrFromAnsi(text);
        if (docString) *docString = nullptr;
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetRefTypeInfo(HREFTYPE, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, void** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetMops(MEMBERID, BSTR* mops) override {
        if (mops) *mops = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetContainingTypeLib(ITypeLib** lib, UINT* index) override {
        // An object made by CreateTypeInfoFromTable belongs to no library.
        if (!lib_) {
            if (lib) *lib = nullptr;
            return E_NOTIMPL;
        }
        if (lib) {
            lib_->AddRef();
            *lib = lib_;
        }
        if (index) *index = index_;
        return S_OK;
    }
    STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
    STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* desc) override {
        // Deletes the whole block, including the parameter storage. This works only for
        // descriptions that came from GetFuncDesc.
        delete reinterpret_cast<FuncDescBlock*>(desc);
    }
    STDMETHODIMP_(void) ReleaseVarDesc(VARDESC*) override {}

private:
    // The first entry with the DISPID whose invoke kind shares a bit with
    // kinds (any entry for kinds 0).
    const MemberEntry* FindById(MEMBERID memid, WORD kinds) const {
        for (UINT i = 0; i < table_->memberCount; ++i) {
            const MemberEntry& m = table_->members[i];
            if (m.dispid == memid && (kinds == 0 || (m.invokeKind & kinds))) return &m;
        }
        return nullptr;
    }

    // Borrowed, not owned.
    const InterfaceTable* table_;
    LCID lcid_;
    // Null when the object was made without a library.
    ITypeLib* lib_;
    // The table's position in its library, used only to answer GetContainingTypeLib.
    UINT index_;
};

// Arguments of a call in declared order, each owned.
struct ArgumentSlots {
    std::vector<VARIANT> slots;
    // Kept apart from the variants, since a slot's type alone does not tell whether the caller
    // supplied it.
    std::vector<bool> filled;
    explicit ArgumentSlots(size_t n) : slots(n), filled(n, false) {
        // Each slot must be a valid empty variant before anything is copied or converted into it.
        for (VARIANT& v : slots) VariantInit(&v);
    }
    ~ArgumentSlots() {
        // Runs on every way out of Invoke, so converted arguments are freed after an error too.
        for (VARIANT& v : slots) VariantClear(&v);
    }
};

// The caller's array of an argument: an array by reference, by value, or in
// a variant passed by reference; null for anything else.
SAFEARRAY** ArrayOf(VARIANT* arg) {
    // Both bits are tested before VT_ARRAY alone, because a by-reference array holds a SAFEARRAY**
    // and a by-value one a SAFEARRAY*.
    if ((arg->vt & (VT_ARRAY | VT_BYREF)) == (VT_ARRAY | VT_BYREF)) return arg->pparray;
    if (arg->vt & VT_ARRAY) return &arg->parray;
    // The inner variant must itself carry VT_ARRAY, so the recursion goes one level deep at most.
    if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal && (arg->pvarVal->vt & VT_ARRAY))
        return ArrayOf(arg->pvarVal);
    return nullptr;
}

// Fills an empty slot according to the declared type. Arrays and by-reference parameters keep
// pointing at the caller's data, while other values become copies that the slot owns.
HRESULT CoerceArgument(const MemberParam& p, VARIANT* arg, VARIANT* slot) {
    if (p.vt & VT_ARRAY) {
        // The caller's array itself, by reference, with the type it has: the
        // member checks its dimensions and elements.
        SAFEARRAY** array = ArrayOf(arg);
        if (!array) return DISP_E_TYPEMISMATCH;
        // The element type comes from the variant that carries the array: a reference to a variant
        // with VT_ARRAY | VT_R8 yields VT_R8.
        const VARTYPE element = arg->vt == (VT_VARIANT | VT_BYREF) ? arg->pvarVal->vt : arg->vt;
        slot->vt = static_cast<VARTYPE>((element & VT_TYPEMASK) | VT_ARRAY | VT_BYREF);
        // Points at the caller's own pointer, so the caller's variant must stay in place until the
        // call ends.
        slot->pparray = array;
        return S_OK;
    }
    if (p.vt & VT_BYREF) {
        // No conversion is tried, since the member writes through the reference and the types must
        // agree exactly.
        if (arg->vt != p.vt) return DISP_E_TYPEMISMATCH;
        *slot = *arg;  // a reference, owned by the caller
        return S_OK;
    }
    if (p.vt == VT_VARIANT) return VariantCopy(slot, arg);
    // Converted into the slot, so the caller's argument keeps its type and value.
    return VariantChangeType(slot, arg, 0, p.vt);
}

// Checks and converts all arguments before the callback runs, so a bad argument has no side effect
// in the member. Errors found up to that point leave *result untouched.
HRESULT TableTypeInfo::Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo, UINT* argErr) {
    if (!params) return E_INVALIDARG;
    if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
    if (params->cNamedArgs > params->cArgs || (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    // Other flag bits are dropped. If none of the four is set, kinds is 0 and FindById accepts any
    // entry with the id.
    WORD kinds = flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    const MemberEntry* m = FindById(memid, kinds);
    if (!m || !m->callback) return DISP_E_MEMBERNOTFOUND;
    // Too many arguments are refused here, which also keeps each positional slot computed below in
    // range.
    if (params->cArgs > m->paramCount) return DISP_E_BADPARAMCOUNT;

    // Named arguments come first in rgvarg; the rest are positional, last first.
    ArgumentSlots args(m->paramCount);
    // With cArgs 3 and one named argument, i = 0 goes by its name, i = 1 goes to slot 1 and i = 2
    // to slot 0.
    for (UINT i = 0; i < params->cArgs; ++i) {
        UINT slot;
        if (i < params->cNamedArgs) {
            DISPID named = params->rgdispidNamedArgs[i];
            bool put = m->invokeKind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
            // The new value of a property put has no position of its own and goes to the last
            // parameter, after any index parameters.
            if (named == DISPID_PROPERTYPUT && put && m->paramCount > 0)
                slot = m->paramCount - 1u;
            else if (named >= 0 && static_cast<UINT>(named) < m->paramCount)
                slot = static_cast<UINT>(named);
            else {
                // The index reported is the one in rgvarg, not the declared position.
                if (argErr) *argErr = i;
                return DISP_E_PARAMNOTFOUND;
            }
        } else {
            slot = params->cArgs - 1 - i;  // rgvarg[cArgs - 1] is the first positional
        }
        // Refuses two arguments for one parameter, such as a named one that a positional one also
        // reaches. Writing the slot again would lose what it already owns.
        if (args.filled[slot]) {
            if (argErr) *argErr = i;
            return DISP_E_PARAMNOTFOUND;
        }
        HRESULT hr = CoerceArgument(m->params[slot], &params->rgvarg[i], &args.slots[slot]);
        if (FAILED(hr)) {
            if (argErr) *argErr = i;
            return hr;
        }
        args.filled[slot] = true;
    }
    // An omitted optional parameter reaches the callback as VT_ERROR with DISP_E_PARAMNOTFOUND.
    // The callback thus gets every declared parameter and can tell an omitted one from an empty
    // one.
    for (WORD s = 0; s < m->paramCount; ++s) {
        if (args.filled[s]) continue;
        if (!(m->params[s].flags & PARAMFLAG_FOPT)) return DISP_E_PARAMNOTOPTIONAL;
        args.slots[s].vt = VT_ERROR;
        args.slots[s].scode = DISP_E_PARAMNOTFOUND;
    }
    // By-reference slots hold the caller's references; clearing them frees nothing.
    VARIANT local;
    VariantInit(&local);
    // The callback always gets a place for its result. When the caller wants none, the value lands
    // in local and is freed below.
    VARIANT* out = result ? result : &local;
    // Initialized, not cleared, so whatever the caller's variant held before is not freed.
    if (result) VariantInit(result);
    HRESULT hr = m->callback(instance, args.slots.data(), m->paramCount, out, excepInfo);
    // A member without a return type or a failed call must leave an empty result, even if the
    // callback had already stored something.
    if (m->returnType == VT_VOID || FAILED(hr)) VariantClear(out);
    // Does nothing when the result went to the caller or was cleared just above.
    VariantClear(&local);
    return hr;
}

// Presents a library table as an ITypeLib. It creates interface descriptions on demand and keeps
// none of them.
class TableTypeLib final : public UnknownImpl<ITypeLib, IID_ITypeLib> {
public:
    TableTypeLib(const TypeLibTable* table, LCID lcid) : table_(table), lcid_(lcid) {}

    STDMETHODIMP_(UINT) GetTypeInfoCount() override { return table_->interfaceCount; }
    STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        // Each call makes a new object, so two requests for one index give different pointers.
        if (index >= table_->interfaceCount) return TYPE_E_ELEMENTNOTFOUND;
        *out = new (std::nothrow) TableTypeInfo(table_->interfaces[index], lcid_, this, index);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* kind) override {
        if (!kind) return E_INVALIDARG;
        if (index >= table_->interfaceCount) return TYPE_E_ELEMENTNOTFOUND;
        *kind = TKIND_DISPATCH;
        return S_OK;
    }
    // Interfaces without an id are passed over, and the first match is returned through
    // GetTypeInfo.
    STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        for (UINT i = 0; i < table_->interfaceCount; ++i)
            if (table_->interfaces[i]->iid && *table_->interfaces[i]->iid == guid) return GetTypeInfo(i, out);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    STDMETHODIMP GetLibAttr(TLIBATTR** out) override {
        if (!out) return E_INVALIDARG;
        auto* a = new (std::nothrow) TLIBATTR{};
        *out = a;
        if (!a) return E_OUTOFMEMORY;
        a->guid = table_->libid ? *table_->libid : GUID_NULL;
        a->lcid = lcid_;
        a->syskind = SYS_WIN32;
        a->wMajorVerNum = table_->majorVersion;
        a->wMinorVerNum = table_->minorVersion;
        return S_OK;
    }
    STDMETHODIMP GetTypeComp(ITypeComp** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                  BSTR* helpFile) override {
        const char* text;
        // Index -1 means the library itself, 0 and up its interfaces.
        if (index == -1)
            text = table_->name;
        else if (index >= 0 && static_cast<UINT>(index) < table_->interfaceCount)
            text = table_->interfaces[index]->name;
        else
            return TYPE_E_ELEMENTNOTFOUND;
        if (name) *name = BstrFromAnsi(text);
        if (docString) *docString = nullptr;
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    // A name of an interface, member or parameter; when found, the name is
    // rewritten in the case of the table.
    STDMETHODIMP IsName(LPOLESTR name, ULONG, BOOL* found) override {
        if (!name || !found) return E_INVALIDARG;
        *found = FALSE;
        const char* match = nullptr;
        for (UINT i = 0; i < table_->interfaceCount && !match; ++i) {
            const InterfaceTable* t = table_->interfaces[i];
            // An interface's name is tried before its members, and a member's before its
            // parameters. The first match in table order ends the search and sets the spelling.
            if (NameMatches(name, t->name)) match = t->name;
            for (UINT m = 0; m < t->memberCount && !match; ++m) {
                if (NameMatches(name, t->members[m].name)) match = t->members[m].name;
                for (WORD p = 0; p < t->members[m].paramCount && !match; ++p)
                    if (NameMatches(name, t->members[m].params[p].name)) match = t->members[m].params[p].name;
            }
        }
        // A name that is not found is no error: the call succeeds with *found FALSE.
        if (!match) return S_OK;
        // Fits in the caller's buffer, because a match has the same number of characters. The
        // terminator already in place is kept.
        for (size_t i = 0; match[i]; ++i) name[i] = static_cast<OLECHAR>(static_cast<unsigned char>(match[i]));
        *found = TRUE;
        return S_OK;
    }
    STDMETHODIMP FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT* found) override {
        if (found) *found = 0;
        return E_NOTIMPL;
    }
    STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

private:
    // Borrowed, like the interface tables it points to.
    const TypeLibTable* table_;
    LCID lcid_;
};

}  // namespace

// Makes a description that stands alone, with no containing library. The caller receives the first
// reference.
HRESULT CreateTypeInfoFromTable(const InterfaceTable* table, LCID lcid, ITypeInfo** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!table || (table->memberCount && !table->members)) return E_INVALIDARG;
    *out = new (std::nothrow) TableTypeInfo(table, lcid, nullptr, 0);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateTypeLibFromTables(const TypeLibTable* table, LCID lcid, ITypeLib** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!table || (table->interfaceCount && !table->interfaces)) return E_INVALIDARG;
    // Every interface is checked once here, so the methods can follow the table's pointers without
    // testing them again.
    for (UINT i = 0; i < table->interfaceCount; ++i)
        if (!table->interfaces[i] || (table->interfaces[i]->memberCount && !table->interfaces[i]->members))
            return E_INVALIDARG;
    *out = new (std::nothrow) TableTypeLib(table, lcid);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT DispGetIDsOfNames(ITypeInfo* info, LPOLESTR* names, UINT count, DISPID* ids) {
    if (!info) return E_INVALIDARG;
    // Parameter checks beyond the null info are left to the type information.
    return info->GetIDsOfNames(names, count, ids);
}

HRESULT DispInvoke(void* object, ITypeInfo* info, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) {
    if (!info) return E_INVALIDARG;
    // The object is passed through untouched and reaches the member's callback as its instance.
    return info->Invoke(object, id, flags, params, result, excepInfo, argErr);
}
