// A document's printer as the Print and Page Setup dialogs see it: movable
// global copies of its stored device names (block 28) and device mode
// (block 27) handed to the common dialogs, and what the user chose stored
// back, with the paper of a user-defined size measured on the printer.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;
struct DEVMODEA;

// Whether stored bytes are a whole record: device names whose three texts
// start and end inside the block, a device mode whose public and private
// parts (dmSize + dmDriverExtra) fit in it.
bool IsWholePrinterNames(const BYTE* bytes, DWORD size);
bool IsWholePrinterMode(const BYTE* bytes, DWORD size);

// Copies of the stored names, then (only when the names were copied) of the
// stored mode, into the slots. A block that is missing, empty or not whole
// leaves its slot as it was: the dialog starts from the default printer.
void GetPrinterSetupGlobals(HGLOBAL* names, HGLOBAL* mode, DocumentRecord* document);
// Frees what the slots hold and clears them.
void FreePrinterSetupGlobals(HGLOBAL* names, HGLOBAL* mode);
// Stores the slots' names and mode into the document (each slot is taken
// over and cleared); a change rebuilds the reference device, marks the
// document modified and queues notice 2124, a changed mode applies its
// paper to the pages.
ErrorCode ApplyPrinterSetup(HGLOBAL* names, HGLOBAL* mode, DocumentRecord* document);

// 0 when both are present and the same printer (default flag, driver,
// device and port texts); 1 otherwise.
int SamePrinterNames(const BYTE* a, DWORD aSize, const BYTE* b, DWORD bSize);
// 0 when both are present with the same dmSize + dmDriverExtra and those
// bytes equal; 1 otherwise.
int SamePrinterMode(const BYTE* a, DWORD aSize, const BYTE* b, DWORD bSize);

// Whether the mode names none of the standard papers (1 to 68) and so
// needs its paper measured.
bool NamesNoStandardPaper(const DEVMODEA& mode);
// Sets dmPaperLength and dmPaperWidth from the printer's physical page, in
// tenths of a millimetre rounded to whole millimetres, as seen in portrait;
// false when the printer does not tell its page.
bool MeasurePhysicalPaper(HDC printer, DEVMODEA* mode);
