// The master that a connector tool or a connector drop is to place: the
// master selected in a stencil window of any running copy, or else the
// document's built-in or universal connector master. These are the queries
// of the connector master object that decide whether there is a master,
// whether it is a single shape, and whether its ends walk around their
// targets; the drawing window creates the object and owns its other
// operations.
#pragma once

#include "core/store/block_ref.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

struct DocumentRecord;

// The interface of the object; the three queries come first after IUnknown.
constexpr IID IID_IConnectorMasterSource = {0x00021A8E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Bits of a master's kind word.
constexpr WORD kMasterSingleShape = 0x0001;
constexpr WORD kMasterNotSingle = 0x0002;  // the whole word when the master is not exactly one shape
constexpr WORD kMasterWalkingGlue = 0x0004;

// Connector kinds.
constexpr WORD kNoConnectorMaster = 0;  // only a stencil selection supplies a master
constexpr WORD kBuiltInConnector = 1;   // any other value: the universal connector

struct ConnectorMasterSource {
    BlockRef* documentObject;        // any object of the document the source works for
    WORD connectorKind;
    DocumentRecord* masterDocument;  // the looked-up connector master's document; null until found
    WORD masterId;                   // 0xFFFF when none
    WORD masterKindWord;
};

void InitConnectorMasterSource(ConnectorMasterSource* source, BlockRef* documentObject, WORD connectorKind);
DWORD HasMasterToDrop(const ConnectorMasterSource* source);
DWORD HasSingleShapeMaster(const ConnectorMasterSource* source);
// A current single-shape stencil selection decides first; else the
// connector master, looked up once and kept.
DWORD UsesWalkingGlue(ConnectorMasterSource* source);
