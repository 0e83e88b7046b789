// What the CAD converter asks of the shape database server: the server's
// class factory found through the registry by class id (once per run), a
// ShapeData bound to a shape, and the extended data of a shape read and
// written as plain records. Only COM calls: the server stays a module that
// clients load by its class key.
#pragma once

#include <string>
#include <vector>

#include "platform/com/class_objects.h"
#include "shapedb/shape_database.h"

// One extended-data value by its group code: 1000-1005 text (1002 one
// brace; 1004 the bytes in bytes), 1010-1013/1020-1023/1030-1033 x, y, z,
// 1040-1042 real, 1070 shortValue, 1071 longValue.
struct XDataItem {
    LONG group = 1000;
    std::string text;  // code page 1252
    std::vector<BYTE> bytes;
    double x = 0, y = 0, z = 0;
    double real = 0;
    SHORT shortValue = 0;
    LONG longValue = 0;
};

struct XDataApplication {
    std::string name;
    std::vector<XDataItem> items;
};

// CoGetClassObject of CLSID_CShapeData, in-process, IClassFactory.
HRESULT GetShapeDataFactory(IClassFactory** factory);
// A ShapeData from the factory, bound to the shape (the program's Shape
// object as IDispatch) when one is given; when the binding fails the object
// is released and *out is null.
HRESULT CreateShapeData(IClassFactory* factory, IDispatch* shape, ShapeData** out);

// Every application of the shape's data (EntityApps.Item 1, 2 ...) with its
// values in order (Entities.Item 1, 2 ...), each read by its Group.
HRESULT ReadExtendedData(ShapeData* data, std::vector<XDataApplication>* apps);
// Adds one value under the current application (Entities.Add and the typed
// put of its group); false when the server refused it.
bool AddExtendedDataItem(Entities* entities, const XDataItem& item);
