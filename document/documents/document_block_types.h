// The block types of the document module (57, registered at start-up step
// 2004): the document root and its fixed parts, pages and masters, texts,
// usage records, unique ids and the application-store blocks the document
// layer makes.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_types.h"

// Sheet blocks (the sheets' own types, 70 to 78) as the documents meet them in their trees.
constexpr WORD kFirstSheetType = 70;
constexpr WORD kLastSheetType = 78;
constexpr WORD kDocumentRootType = 20;
constexpr WORD kPageType = 21;
constexpr WORD kColourTableType = 22;
constexpr WORD kFontTableType = 24;
constexpr WORD kStyleListType = 26;
constexpr WORD kMasterListType = 29;
constexpr WORD kMasterType = 30;
constexpr WORD kPasswordTextType = 34;
constexpr WORD kPageListType = 39;
constexpr WORD kUsageListType = 63;
constexpr WORD kUsageRecordType = 64;
constexpr WORD kObjectGuidType = 66;
constexpr WORD kSpareBlockType = 260;
constexpr WORD kSheetTableType = 270;
constexpr WORD kTextPoolType = 280;
constexpr WORD kRenderStateType = 296;

constexpr DWORD kDocumentBlockTypeCount = 56;  // selections (263-266) belong to the shape model
constexpr DWORD kDocumentRootFixedBytes = 117;

// DocumentRoot fields (offsets in the stored block).
constexpr DWORD kRootShownPage = 4;
constexpr DWORD kRootLoadedFromFile = 6;
constexpr DWORD kRootFileKind = 12;
constexpr DWORD kRootForegroundCounter = 25;
constexpr DWORD kRootBackgroundCounter = 27;
constexpr DWORD kRootRecordHandle = 101;
constexpr DWORD kRootSizeChanged = 105;
constexpr DWORD kRootSavePreview = 109;

const TypeDescriptor* DocumentBlockTypeList();  // kDocumentBlockTypeCount entries, then an end record
// The framework classes attached to document blocks (the root's summary
// object and the store's internal object) put in the class table; 3416 when
// one is missing. RegisterDocumentBlockTypes runs it first.
ErrorCode RegisterDocumentClasses();
ErrorCode RegisterDocumentBlockTypes();
