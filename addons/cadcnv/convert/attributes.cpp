// CAD attributes and extended data on import: ATTDEFs become custom
// property rows, the ATTRIBs after an insert their values, optionally shown
// as field texts grouped with the shape; extended data is kept on the shape
// through the shape database server, found by its class id.
#include <cctype>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/convert/converter.h"
#include "automation/proxy/proxy_object.h"
#include "shapedb/shape_data_client.h"

namespace {

constexpr short kSectionProp = 243;
constexpr short kColumnValue = 0, kColumnPrompt = 1, kColumnLabel = 2;
constexpr short kTypePage = 1, kTypeGroup = 2;

// The buffer starts zeroed, so a getter that writes nothing gives an empty string.
std::string TextOf(DXEGRIP entity, int (*get)(DXEGRIP, char*, int)) {
    char buffer[2048] = {};
    get(entity, buffer, sizeof buffer);
    return buffer;
}
std::string TagOf(DXEGRIP e) { return TextOf(e, &DXE_GetAttributeTag); }
std::string StringOf(DXEGRIP e) { return TextOf(e, &DXE_GetTextString); }
std::string PromptOf(DXEGRIP e) { return TextOf(e, &DXE_GetAttributePrompt); }

// A null shape or a failed call gives 0, which is neither page nor group. ReadExtendedData relies
// on this: entities without a shape pass its page test.
short ShapeType(IShapeProxy* shape) {
    short type = 0;
    if (shape) shape->Type(&type);
    return type;
}

// The server is asked for once per context. A failure is remembered as a null factory, so later
// entities skip their extended data without another attempt. The pointer stays the context's;
// callers don't release it.
IClassFactory* Factory(ConverterContext* c) {
    if (!c->shapeDataAsked) {
        c->shapeDataAsked = true;
        if (FAILED(GetShapeDataFactory(&c->shapeDataFactory))) c->shapeDataFactory = nullptr;
    }
    return c->shapeDataFactory;
}

// Two digits make a byte. A character that is no hex digit counts as 0, and an odd last digit is
// dropped: "1AF" gives the single byte 0x1A.
std::vector<BYTE> HexBytes(const std::string& hex) {
    auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        return 0;
    };
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return bytes;
}

// The entity's data items under their applications, added to data.
void AddExtendedData(DXEGRIP entity, ShapeData* data) {
    EntityApps* apps = nullptr;
    if (IDispatch* d = data->get_EntityApps()) {
        d->QueryInterface(IID_EntityApps, reinterpret_cast<void**>(&apps));
        d->Release();
    }
    if (!apps) return;
    // The item list of the application named by the last 1001 pair. While it is null, because no
    // 1001 has come yet or its application couldn't be added, the items are skipped.
    Entities* current = nullptr;
    const int count = DXE_GetExtendedDataCount(entity);
    for (int i = 0; i < count; ++i) {
        const int code = DXE_GetExtendedDataCode(entity, i);
        char text[300] = {};
        if (code == 1001) {
            // The list of the previous application is given up first, so a failure below can't put
            // this application's items under the previous one.
            if (current) current->Release();
            current = nullptr;
            DXE_GetExtendedDataString(entity, i, text, sizeof text);
            BSTR name = AnsiToBstr(text);
            IDispatch* app = apps->Add(name);
            SysFreeString(name);
            if (!app) continue;
            EntityApp* typed = nullptr;
            app->QueryInterface(IID_EntityApp, reinterpret_cast<void**>(&typed));
            app->Release();
            if (!typed) continue;
            if (IDispatch* values = typed->get_Entities()) {
                values->QueryInterface(IID_Entities, reinterpret_cast<void**>(&current));
                values->Release();
            }
            typed->Release();
            continue;
        }
        if (!current) continue;
        XDataItem item;
        item.group = code;
        if (code == 1000 || code == 1002 || code == 1003 || code == 1005) {
            DXE_GetExtendedDataString(entity, i, text, sizeof text);
            item.text = text;
            // A 1002 item is a brace that opens or closes a list, so one character is enough.
            if (code == 1002) item.text = item.text.substr(0, 1);
            // Eight hex digits are a 32-bit handle.
            if (code == 1005 && item.text.size() > 8) item.text.resize(8);
        } else if (code == 1004) {
            DXE_GetExtendedDataString(entity, i, text, sizeof text);
            item.bytes = HexBytes(text);
        } else if (code >= 1010 && code <= 1013) {
            // A point is its X pair and the Y and Z pairs that follow it.
            DXE_GetExtendedDataReal(entity, i, &item.x);
            // The groups of a point lie 10 apart: after 1011 come 1021 for Y and 1031 for Z. Each
            // is consumed by moving i on only when it is really next, so a point lacking one
            // doesn't swallow the following item.
            if (i + 1 < count && DXE_GetExtendedDataCode(entity, i + 1) == code + 10)
                DXE_GetExtendedDataReal(entity, ++i, &item.y);
            if (i + 1 < count && DXE_GetExtendedDataCode(entity, i + 1) == code + 20)
                DXE_GetExtendedDataReal(entity, ++i, &item.z);
        } else if (code >= 1040 && code <= 1042) {
            DXE_GetExtendedDataReal(entity, i, &item.real);
        } else if (code == 1070 || code == 1071) {
            long value = 0;
            DXE_GetExtendedDataInt(entity, i, &value);
            // Both widths are filled. A 1071 value of 70000 fits only longValue; shortValue would
            // hold 4464.
            item.shortValue = static_cast<SHORT>(value);
            item.longValue = static_cast<LONG>(value);
        } else {
            // Groups of other kinds are passed over without adding an item.
            continue;
        }
        AddExtendedDataItem(current, item);
    }
    if (current) current->Release();
    apps->Release();
}

void SetFormula(IShapeProxy* shape, short row, short column, const std::string& formula) {
    SetCellFormulaSRC(shape, kSectionProp, row, column, formula);
}

// The value cell of the tag's property row: by the row name when the tag
// can be one, else (or when there is none) the row whose label is the tag.
ICellProxy* PropertyValueCell(IShapeProxy* shape, const std::string& tag) {
    // The caller owns the returned cell and must release it. A tag such as PART-NO can't be a row
    // name and goes straight to the label search.
    if (IsRowNameTag(tag)) {
        BSTR name = AnsiToBstr("Prop." + tag);
        LONG exists = 0;
        shape->CellExists(name, 0, &exists);
        ICellProxy* cell = nullptr;
        if (exists) shape->Cells(name, &cell);
        SysFreeString(name);
        if (cell) return cell;
    }
    SHORT rows = 0;
    shape->RowCount(kSectionProp, &rows);
    // Labels are compared as formulas, so the tag is quoted the same way ConvertAttdef quoted it
    // when it wrote the label. The first matching row wins.
    const std::string label = FormulaStringLiteral(tag);
    for (short row = 0; row < rows; ++row) {
        ICellProxy* labelCell = nullptr;
        if (FAILED(shape->CellsSRC(kSectionProp, row, kColumnLabel, &labelCell)) || !labelCell) continue;
        const bool match = CellFormula(labelCell) == label;
        labelCell->Release();
        ICellProxy* value = nullptr;
        if (match && SUCCEEDED(shape->CellsSRC(kSectionProp, row, kColumnValue, &value))) return value;
    }
    return nullptr;
}

// Mode 2 shows every attribute, mode 1 those without the invisible flag (bit 1), any other mode
// none.
bool ShowsText(const ConverterContext* c, DXEGRIP entity) {
    int flags = 0;
    DXE_GetAttributeFlags(entity, &flags);
    return c->options.attributeMode == 2 || (c->options.attributeMode == 1 && !(flags & 1));
}

// A text shape of the attribute entity on its layer, its text then set.
IShapeProxy* AttributeText(ConverterContext* c, DXEGRIP entity, DXEGRIP insert) {
    IShapeProxy* text = nullptr;
    // insert is 0 for an attribute definition, which has no insert of its own. The caller owns the
    // returned shape.
    if (CreateConverterTextShape(c, entity, insert, &text) || !text) return nullptr;
    AssignShapeLayer(c, text, LayerIndexOfEntity(c, entity));
    return text;
}

// Puts the attribute's string into the property row its tag names, and returns a text shape only
// when one is to be shown. An attribute without a matching row is dropped, so the definitions of
// the block must have been converted before.
IShapeProxy* ConvertAttrib(ConverterContext* c, DXEGRIP entity, DXEGRIP insert, IShapeProxy* shape, bool shown) {
    const std::string tag = TagOf(entity);
    ICellProxy* cell = PropertyValueCell(shape, tag);
    if (!cell) return nullptr;
    std::string field;
    if (shown) {
        OwnedBstr id, name;
        shape->NameID(id.Out());
        cell->Name(name.Out());
        // The field refers to the cell through the shape's id: with the id Sheet.5, the tag MAKER
        // and no cell name this is Sheet.5!Prop.MAKER.value. It is built now because the cell is
        // released below.
        field = id.Ansi() + "!" + (name.Get() ? name.Ansi() : "Prop." + tag + ".value");
    }
    // The value is stored before the display test, so hidden attributes keep theirs too.
    SetCellFormula(cell, FormulaStringLiteral(StringOf(entity)));
    cell->Release();
    if (!shown || !ShowsText(c, entity)) return nullptr;
    IShapeProxy* text = AttributeText(c, entity, insert);
    if (!text) return nullptr;
    OwnedBstr empty("");
    text->put_Text(empty.Get());
    ICharsProxy* chars = nullptr;
    if (SUCCEEDED(text->Characters(&chars)) && chars) {
        OwnedBstr formula(field);
        // The text shows the property through a field and not as a copy, so it follows the cell
        // when the value is edited.
        chars->AddCustomField(formula.Get(), 0);
        chars->Release();
    }
    return text;
}

// Adds the property row for a definition. A tag that can be a row name gets a named row;
// otherwise, or when that fails, an unnamed row carries the tag as its label. PropertyValueCell
// looks in the same two ways, so a change here has to be matched there.
IShapeProxy* ConvertAttdef(ConverterContext* c, DXEGRIP entity, IShapeProxy* shape) {
    const std::string tag = TagOf(entity);
    SHORT row = -1;
    OwnedBstr name(tag);
    if (!IsRowNameTag(tag) || FAILED(shape->AddNamedRow(kSectionProp, name.Get(), 0, &row)) || row < 0) {
        row = -1;
        if (SUCCEEDED(shape->AddRow(kSectionProp, -2, 0, &row)) && row >= 0)
            SetFormula(shape, row, kColumnLabel, FormulaStringLiteral(tag));
        else
            return nullptr;
    }
    IShapeProxy* text = nullptr;
    // Definitions inside nested blocks get their rows but no text.
    if (c->depth == 0 && ShowsText(c, entity)) {
        text = AttributeText(c, entity, 0);
        if (text) {
            // A definition shows its tag, unlike an attribute, which shows its value.
            OwnedBstr plain(tag);
            text->put_Text(plain.Get());
        }
    }
    SetFormula(shape, row, kColumnPrompt, FormulaStringLiteral(PromptOf(entity)));
    SetFormula(shape, row, kColumnValue, FormulaStringLiteral(StringOf(entity)));
    return text;
}

IShapeProxy* LastShapeOfPage(ConverterContext* c) {
    IShapesProxy* shapes = nullptr;
    IShapeProxy* last = nullptr;
    if (c->page && SUCCEEDED(c->page->Shapes(&shapes)) && shapes) {
        SHORT n = 0;
        shapes->Count(&n);
        // Items count from 1, so the count is itself the index of the last shape.
        VARIANT index = ShortVariant(n);
        shapes->Item(index, &last);
        shapes->Release();
    }
    return last;
}

// The texts grouped with the shape, which becomes a group of itself first.
void GroupWithTexts(ConverterContext* c, IShapeProxy* shape, const std::vector<IShapeProxy*>& texts) {
    IShapeProxy* group = nullptr;
    if (ShapeType(shape) != kTypeGroup) {
        // Group returns no shape, so the new group is fetched as the last one on the page. Nothing
        // may be added to the page between these two lines.
        shape->Group();
        group = LastShapeOfPage(c);
    } else {
        // The extra reference lets both branches end in the same Release.
        shape->AddRef();
        group = shape;
    }
    if (!group) return;
    // Set before the texts join, so that they don't make the group recalculate its width and
    // height.
    SetCellResultIU(group, "LockCalcWH", 1);
    // Screen updating is on while the window's selection is used and off again afterwards,
    // whatever it was before the call.
    if (c->application) c->application->put_ScreenUpdating(1);
    IWindowProxy* window = c->window;
    // Either way one reference is held: one added to the context's window, or the one ActiveWindow
    // returned.
    if (window) window->AddRef();
    else if (c->application) c->application->ActiveWindow(&window);
    if (window) {
        window->DeselectAll();
        // The group is selected first and the texts after it, so that AddToGroup puts them into
        // this group.
        window->Select(group, 2);
        for (IShapeProxy* t : texts) window->Select(t, 2);
        window->AddToGroup();
        window->Release();
    }
    if (c->application) c->application->put_ScreenUpdating(0);
    group->Release();
}

}  // namespace

// Gives the object behind a proxy, or null when the shape is null or has no entry interface. The
// callers release it.
IDispatch* ShapeObjectOf(IShapeProxy* shape) {
    ProxyEntryInterface* entry = nullptr;
    if (!shape || FAILED(shape->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)))) return nullptr;
    IDispatch* object = entry->GetProxyDispatch();
    entry->Release();
    return object;
}

// ASCII letters, digits and underscores only. The test against 0x80 keeps out letters that isalnum
// accepts in some locales; the unsigned type keeps its argument in range.
bool IsRowNameTag(const std::string& tag) {
    if (tag.empty()) return false;
    for (unsigned char ch : tag)
        if (!(std::isalnum(ch) && ch < 0x80) && ch != '_') return false;
    return true;
}

// The list owns its grips, so a grip pushed onto it must not be released elsewhere.
void ReleaseAttributeList(ConverterContext* c) {
    for (DXEGRIP g : c->attributeList) DXE_ReleaseGrip(g);
    c->attributeList.clear();
}

// Converts the waiting definitions and attributes onto the shape and leaves the list empty on
// every path. insert is 0 when the list holds only definitions.
void ConvertInsertAttributes(ConverterContext* c, DXEGRIP insert, IShapeProxy* shape) {
    if (!shape) {
        ReleaseAttributeList(c);
        return;
    }
    // The page sheet can't be grouped with texts. A text that ConvertAttdef makes there stays on
    // the page by itself, and only the reference to it is released.
    const bool shown = c->options.attributeMode != 0 && c->depth == 0 && ShapeType(shape) != kTypePage;
    std::vector<IShapeProxy*> texts;
    for (DXEGRIP e : c->attributeList) {
        IShapeProxy* text = nullptr;
        const int type = DXE_GetEntityType(e);
        if (type == kDxfAttDef) text = ConvertAttdef(c, e, shape);
        else if (type == kDxfAttrib) text = ConvertAttrib(c, e, insert, shape, shown);
        if (text && shown) texts.push_back(text);
        else ReleaseProxy(text);
    }
    if (!texts.empty()) GroupWithTexts(c, shape, texts);
    for (IShapeProxy* t : texts) t->Release();
    ReleaseAttributeList(c);
}

// Handles what hangs on the entity just converted: its extended data, the attributes after an
// insert, and any definitions that follow. next is the entity already read ahead; the return value
// is the first one not consumed here, or 0 at the end of the section. With a shape the data is
// stored at once; without one it gathers in slot until FinishBlockData.
DXEGRIP ReadExtendedData(ConverterContext* c, DXEGRIP* walked, DXEGRIP next, DXEGRIP section, IShapeProxy* shape,
                         ShapeData** slot) {
    const DXEGRIP entity = *walked;
    // An ATTDEF that starts a section waits with those that follow it.
    if (DXE_GetEntityType(entity) == kDxfAttDef) {
        // The list takes over the grip, and the caller's copy is zeroed so that it isn't released
        // twice.
        c->attributeList.push_back(entity);
        *walked = 0;
    }
    if (DXE_GetExtendedDataCount(entity) > 0 && ShapeType(shape) != kTypePage && Factory(c)) {
        ShapeData* data = nullptr;
        if (shape) {
            IDispatch* object = ShapeObjectOf(shape);
            if (object) CreateShapeData(c->shapeDataFactory, object, &data);
            if (object) object->Release();
            if (data) data->BeginTransaction();
        } else if (slot) {
            // One data object serves all entities of the block: it is taken out of the slot, or
            // created without a shape and its transaction begun on first use, and put back after
            // the items are added.
            data = *slot;
            *slot = nullptr;
            if (!data && SUCCEEDED(CreateShapeData(c->shapeDataFactory, nullptr, &data))) data->BeginTransaction();
        }
        if (data) {
            AddExtendedData(entity, data);
            if (shape) {
                data->EndTransaction();
                data->Release();
            } else {
                *slot = data;
            }
        }
    }
    // The attributes of an insert, up to the end of their sequence.
    if (DXE_GetEntityType(entity) == kDxfInsert) {
        // An insert's attributes are recognised by their type alone. The sequence end is released
        // here, as it never enters the list, and it stops the loop so that a later insert keeps
        // its own attributes.
        while (next && (DXE_GetEntityType(next) == kDxfAttrib || DXE_GetEntityType(next) == kDxfSeqEnd)) {
            const bool end = DXE_GetEntityType(next) == kDxfSeqEnd;
            if (end) DXE_ReleaseGrip(next);
            else c->attributeList.push_back(next);
            next = DXE_GetNextEntity(section);
            if (end) break;
        }
        ConvertInsertAttributes(c, entity, shape);
    }
    while (next && DXE_GetEntityType(next) == kDxfAttDef) {
        c->attributeList.push_back(next);
        next = DXE_GetNextEntity(section);
    }
    // Definitions standing outside any block become properties of the page. Inside a block they
    // wait in the list for FinishBlockData.
    if (c->depth == 0 && c->addon != kAddonLibrary && !c->attributeList.empty())
        ConvertInsertAttributes(c, 0, c->pageSheet);
    return next;
}

// Ends a block whose shape now exists, or is null when none came of it. The attributes go first,
// then the gathered data is bound to the shape and its transaction ended. The slot is emptied, so
// the next block starts afresh.
void FinishBlockData(ConverterContext* c, ShapeData** slot, IShapeProxy* shape) {
    if (shape) ConvertInsertAttributes(c, 0, shape);
    else ReleaseAttributeList(c);
    ShapeData* data = *slot;
    *slot = nullptr;
    if (!data) return;
    IDispatch* object = shape ? ShapeObjectOf(shape) : nullptr;
    if (object) {
        data->PutShape(object);
        object->Release();
        data->EndTransaction();
    }
    data->Release();
}
