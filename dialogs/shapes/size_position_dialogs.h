// The Size & Position dialogs: the endpoint dialog (1426) of a line, with
// its three ways of showing the line, and the size-and-position dialog
// (1427) of a box with the grid of nine pin places; and command 1425 that
// shows the one the primary shape asks for.
#pragma once

#include "dialogs/engine/field_helpers.h"
#include "dialogs/shapes/size_position_commands.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct ActionContext;

struct EndpointDialogContext {
    ActionContext* action = nullptr;
    FieldStateColours colours{};
    EndpointParams* record = nullptr;
};

struct SizePositionDialogContext {
    ActionContext* action = nullptr;
    const FieldBinding* bindings = nullptr;
    int bindingCount = 0;
    SHORT currentPin = -1;  // the pin button drawn chosen, -1 none
    FieldStateColours colours{};
    SizeAngleParams* size = nullptr;
    PinParams* pin = nullptr;
};

constexpr int kFirstPinButton = 230, kLastPinButton = 238;
constexpr WORD kPinIcons = 12016;

extern const FieldBinding kSizePositionBindings[5];
// The button whose place the factors name (within 1e-9), -1 for none.
int PinButtonOfFactors(double x, double y);

INT_PTR EndpointDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SizePositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DrawPinButton(HWND dialog, const DRAWITEMSTRUCT* item, SizePositionDialogContext* context);

WORD SizePositionDialogCommand(ActionContext* context, void* parameter);  // 1425
