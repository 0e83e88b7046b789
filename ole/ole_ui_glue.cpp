/*
 * Gives the OLE user-interface dialogs their view of the program and keeps a small set of words
 * for them. Formats, frame window and instance are read from the program at each call, while
 * message numbers and result-image values stay in one zero-initialised global. The start-up step
 * fills the message numbers before passing its message on; until then GetOleUiMessage answers 0.
 */
#include "ole/ole_ui_glue.h"

#include "core/base/app_control_block.h"
#include "platform/user/messages/message_queue.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/documents/transfer_formats.h"
#include "shell/internal_messages.h"

namespace {

// The words the library keeps with the program.
struct OleUiWords {
    UINT messages[kOleUiMessageCount];
    HBITMAP resultImage;
    DWORD imageWidth, imageHeight;
} g_words{};

// The names its messages are registered under.
constexpr const char* kMessageNames[kOleUiMessageCount] = {
    "PlexaOleUiHelp", "PlexaOleUiEndDialog", "PlexaOleUiBrowse",
    "PlexaOleUiChangeIcon", "PlexaOleUiFileNameOk", "PlexaOleUiCloseBusy",
};

// These slots index the same transfer format block as the kSlot constants used further down.
constexpr int kSlotOwnerLink = 14, kSlotFileName = 15;

// Gives 0 while there is no format block. The slot itself is not checked, so callers pass only
// constants inside the block.
WORD FormatOfSlot(int slot) {
    const TransferFormatBlock* b = GetTransferFormats();
    return b ? b->slots[slot] : 0;
}

WORD StartStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    InitOleUiLibrary();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kOleUiMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &StartStep),
    MapEnd(),
};

}  // namespace

HINSTANCE OleUiResourceInstance() { return rsvd_appcb.ProgramInstance; }
HWND OleUiFrameWindow() { return App().frameWindow; }

// A number outside the enumeration, kOleUiMessageCount included, reads as 0 and is ignored by the
// setter.
UINT GetOleUiMessage(OleUiMessage which) {
    return which >= 0 && which < kOleUiMessageCount ? g_words.messages[which] : 0;
}
void SetOleUiMessage(OleUiMessage which, UINT id) {
    if (which >= 0 && which < kOleUiMessageCount) g_words.messages[which] = id;
}

// Only the handle is kept: setting another one deletes no bitmap.
HBITMAP GetOleUiResultImage() { return g_words.resultImage; }
void SetOleUiResultImage(HBITMAP bitmap) { g_words.resultImage = bitmap; }
DWORD GetOleUiImageWidth() { return g_words.imageWidth; }
void SetOleUiImageWidth(DWORD width) { g_words.imageWidth = width; }
DWORD GetOleUiImageHeight() { return g_words.imageHeight; }
void SetOleUiImageHeight(DWORD height) { g_words.imageHeight = height; }

WORD OleUiEmbedSourceFormat() { return FormatOfSlot(kSlotEmbedSource); }
WORD OleUiEmbeddedObjectFormat() { return FormatOfSlot(kSlotEmbeddedObject); }
WORD OleUiLinkSourceFormat() { return FormatOfSlot(kSlotLinkSource); }
WORD OleUiObjectDescriptorFormat() { return FormatOfSlot(kSlotObjectDescriptor); }
WORD OleUiLinkSourceDescriptorFormat() { return FormatOfSlot(kSlotLinkSourceDescriptor); }
WORD OleUiOwnerLinkFormat() { return FormatOfSlot(kSlotOwnerLink); }
WORD OleUiFileNameFormat() { return FormatOfSlot(kSlotFileName); }

void InitOleUiLibrary() {
    // With no previous instance the library registers what it sends; a name
    // the queue cannot register leaves its message 0.
    if (rsvd_appcb.PrevInstance) return;
    // The names are taken by position, so kMessageNames must keep the order of OleUiMessage: i = 2
    // stores the number of "PlexaOleUiBrowse" under kOleUiBrowse.
    for (int i = 0; i < kOleUiMessageCount; ++i)
        SetOleUiMessage(static_cast<OleUiMessage>(i), RegisterWindowMessageA(kMessageNames[i]));
}

HandlerNode* CreateOleUiModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kOleUiMap); }
