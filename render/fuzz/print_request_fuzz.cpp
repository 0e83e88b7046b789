// Feeds one input to the readers of printing's outside bytes: as a print
// request from an add-on or Automation, and as the printer names and device
// mode a document stores. Each is read within the bytes given.
#include <cstdint>
#include <cstring>

#include "platform/kernel/memory.h"
#include "render/printer_device.h"
#include "render/printing.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

HGLOBAL Copy() {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, g_size ? g_size : 1);
    if (h && g_size) {
        std::memcpy(GlobalLock(h), g_data, g_size);
        GlobalUnlock(h);
    }
    return h;
}

ErrorCode Blocks(DocumentRecord*, HGLOBAL* names, HGLOBAL* mode) {
    *names = Copy();
    *mode = Copy();
    return 0;
}

const PrintDocumentServices kDocs = {nullptr, nullptr, Blocks};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrintRequest request;
    if (ReadPrintRequest(data, static_cast<DWORD>(size), &request) == 0 &&
        !std::memchr(request.outputName, 0, sizeof request.outputName))
        __builtin_trap();

    g_data = data;
    g_size = size;
    RegisterPrintDocumentServices(&kDocs);
    StoredPrinter printer;
    int token = 0;
    if (ReadStoredPrinter(reinterpret_cast<DocumentRecord*>(&token), &printer) &&
        (printer.driver.size() >= size || printer.device.size() >= size))
        __builtin_trap();
    RegisterPrintDocumentServices(nullptr);
    return 0;
}
