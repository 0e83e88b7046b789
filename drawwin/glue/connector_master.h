// The master that draws connectors: the built-in connector (kind 1) or the
// universal connector (any other kind), found by the settings, in the
// document, or in the built-in document of connector masters.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;

// The master's document comes back referenced (the caller releases it), its
// index and its kind word (GetMasterShapeKind); on failure a null document
// and index 65535.
WORD GetConnectorMaster(DocumentRecord* document, WORD kind, DocumentRecord** masterDocument, WORD* masterIndex,
                        WORD* kindWord);
