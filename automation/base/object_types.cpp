/*
 * Describes the object types in one constant table indexed by type value, and gathers the member
 * tables of the built ones into a type library. Lookups by value go to the first list, while the
 * library reads a second list of tables only. The two are kept by hand, so a newly built type has
 * to be entered in both.
 */
#include "automation/base/object_types.h"

#include <iterator>

#include "automation/application/addon_objects.h"
#include "automation/application/application_object.h"
#include "automation/shapes/cell_object.h"
#include "automation/shapes/chars_object.h"
#include "automation/shapes/connects_object.h"
#include "automation/documents/document_object.h"
#include "automation/documents/documents_collection.h"
#include "automation/documents/font_color_objects.h"
#include "automation/shapes/layer_objects.h"
#include "automation/documents/master_object.h"
#include "automation/documents/page_collections.h"
#include "automation/documents/page_object.h"
#include "automation/shapes/selection_object.h"
#include "automation/shapes/shape_object.h"
#include "automation/shapes/shapes_collection.h"
#include "automation/documents/style_objects.h"
#include "automation/application/window_objects.h"

const GUID LIBID_PlexaModel = {0x000D0033, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// Adds the number to the first field of the id and keeps the rest fixed: Document, with 5, gets
// 000D0705, and Layer, with 18, gets 000D0712. The number is not the type value, because the blank
// rows take none.
constexpr IID ModelIid(WORD n) { return {0x000D0700u + n, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

// By ObjectType value - 1; the interface ids count the types in this order.
const ObjectTypeInfo kTypes[] = {
    {nullptr, {}, false, nullptr},  // 1: any type
    {nullptr, {}, false, nullptr},  // 2: the class object of "/Automation"
    {"Application", ModelIid(0), false, &kApplicationTable},
    {"Cell", ModelIid(1), false, &kCellTable},
    {"Chars", ModelIid(2), false, &kCharsTable},
    {nullptr, {}, false, nullptr},
    {nullptr, {}, false, nullptr},
    {"Connect", ModelIid(3), false, &kConnectTable},
    {"Connects", ModelIid(4), false, &kConnectsTable},
    {"Document", ModelIid(5), true, &kDocumentTable},
    {"Documents", ModelIid(6), false, &kDocumentsTable},
    {"Master", ModelIid(7), true, &kMasterTable},
    {"Masters", ModelIid(8), false, &kMastersTable},
    {"Page", ModelIid(9), true, &kPageTable},
    {"Pages", ModelIid(10), false, &kPagesTable},
    {"Selection", ModelIid(11), false, &kSelectionTable},
    {"Shape", ModelIid(12), false, &kShapeTable},
    {"Shapes", ModelIid(13), false, &kShapesTable},
    {"Style", ModelIid(14), false, &kStyleTable},
    {"Styles", ModelIid(15), false, &kStylesTable},
    {"Window", ModelIid(16), false, &kWindowTable},
    {"Windows", ModelIid(17), false, &kWindowsTable},
    {nullptr, {}, false, nullptr},
    {nullptr, {}, false, nullptr},
    {"Layer", ModelIid(18), false, &kLayerTable},
    {"Layers", ModelIid(19), false, &kLayersTable},
    {"Font", ModelIid(20), false, &kFontTable},
    {"Fonts", ModelIid(21), false, &kFontsTable},
    {"Color", ModelIid(22), false, &kColorTable},
    {"Colors", ModelIid(23), false, &kColorsTable},
    {"Addon", ModelIid(24), false, &kAddonTable},
    {"Addons", ModelIid(25), false, &kAddonsTable},
    {"Event", ModelIid(26), false, nullptr},
    {"Events", ModelIid(27), false, nullptr},
};
// The last type's value must equal the row count, 34. A row dropped or added would shift the types
// after it to wrong values, and this stops the build; two rows swapped would still pass.
static_assert(std::size(kTypes) == kObjectTypeEvents);

// The built types' tables, in the order of their types.
const InterfaceTable* const kBuiltTables[] = {
    &kApplicationTable, &kCellTable,   &kCharsTable,  &kConnectTable,   &kConnectsTable, &kDocumentTable,
    &kDocumentsTable,   &kMasterTable, &kMastersTable, &kPageTable,     &kPagesTable,    &kSelectionTable,
    &kShapeTable,       &kShapesTable, &kStyleTable,  &kStylesTable,    &kWindowTable,   &kWindowsTable,
    &kLayerTable,       &kLayersTable, &kFontTable,   &kFontsTable,     &kColorTable,    &kColorsTable,
    &kAddonTable,       &kAddonsTable,
};

}  // namespace

// Value 10 reads row 9, Document. Zero is refused before the subtraction could wrap, values above
// 34 lie past the end, and blank rows such as 6 have no name. Event and Events are found but carry
// a null table, so a caller must test the table before using it.
const ObjectTypeInfo* FindObjectType(DWORD objectType) {
    if (objectType == 0 || objectType > std::size(kTypes) || !kTypes[objectType - 1].name) return nullptr;
    return &kTypes[objectType - 1];
}

// Built on the first call and shared by all later ones; it points at static data, so the caller
// frees nothing. It holds 26 tables, as Event and Events have none to offer.
const TypeLibTable* ModelTypeLibrary() {
    static const TypeLibTable kLibrary = {&LIBID_PlexaModel, "Plexa", kBuiltTables,
                                          static_cast<UINT>(std::size(kBuiltTables)), 1, 0};
    return &kLibrary;
}
