// The words and bytes of a document's root block that the windows, the
// commands and new shapes read and write: each read and written only within
// the block's size (0 read outside it, nothing written), the default
// styles of new shapes kept there (words 7, 8 and 9: text, line, fill) and
// the document's protections (bytes 29 to 32).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;

constexpr DWORD kRootDefaultText = 7 * 2;
constexpr DWORD kRootDefaultLine = 8 * 2;
constexpr DWORD kRootDefaultFill = 9 * 2;
constexpr DWORD kRootGlueFlags = 10 * 2;
constexpr DWORD kRootSnapFlags = 11 * 2;
// Root bytes of the four protections.
constexpr DWORD kRootProtectStyles = 29;
constexpr DWORD kRootProtectShapes = 30;
constexpr DWORD kRootProtectMasterShapes = 31;
constexpr DWORD kRootProtectBackgrounds = 32;

WORD DocumentRootWord(const DocumentRecord* document, DWORD offset);
BYTE DocumentRootByte(const DocumentRecord* document, DWORD offset);
// True when the word changed.
bool SetDocumentRootWord(DocumentRecord* document, DWORD offset, WORD value);
void SetDocumentRootByte(DocumentRecord* document, DWORD offset, BYTE value);

void GetDefaultStyles(DocumentRecord* document, WORD* text, WORD* line, WORD* fill);
// 65535 leaves a style as it is; a change marks the document changed.
void SetDefaultStyles(DocumentRecord* document, WORD text, WORD line, WORD fill);
// True when the document forbids defining styles.
bool AreDocumentStylesProtected(DocumentRecord* document);
// The default styles of the document whose root holds the store, in the
// order new shapes ask for them; 65535 each outside a document.
ErrorCode DefaultStylesOfStore(BlockRef* store, WORD* line, WORD* fill, WORD* text);
