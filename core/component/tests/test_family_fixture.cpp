// The test family's class records, defined once for the folder's test program.
#include "core/component/tests/test_family.h"

// The element answers IPersistStream itself, while CTestItems passes IVParentCollection and
// IPersistStream on to the CVCollection object in inner_. Each cached entry needs a pointer field
// of its own in the class.
PLX_DEFINE_CLASS(CTestElement, CVChild, CLSID_TestElement, IID_ITestElement, kClassKindMenus, 1)
PLX_INTERFACE_MAP_BEGIN(CTestElement)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IPersistStream, IPersistStream)
PLX_INTERFACE_MAP_END()

PLX_DEFINE_CLASS(CTestItems, CVChild, CLSID_TestItems, IID_IVParentCollection, kClassKindMenus, 1)
PLX_INTERFACE_MAP_BEGIN(CTestItems)
PLX_AGGREGATE_GROUP(CLSID_CVCollection, inner_)
PLX_AGGREGATE_CACHED(kLookupQuery | kEntryAggregateCached, IID_IVParentCollection, collectionCache_)
PLX_AGGREGATE_CACHED(kLookupQuery | kEntryAggregateCached, IID_IPersistStream, persistCache_)
PLX_INTERFACE_MAP_END()

