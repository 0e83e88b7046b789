// The stencil window's commands: Arrange Icons (1106), scrolling (1175),
// the view modes (1480-1482) and Auto Arrange (1483).
#pragma once

#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdArrangeIcons = 1106;
constexpr WORD kCmdViewIconsAndNames = 1480;
constexpr WORD kCmdViewIconsOnly = 1481;
constexpr WORD kCmdViewNamesOnly = 1482;
constexpr WORD kCmdAutoArrange = 1483;
constexpr WORD kErrNoStencilWindow = 2505;

WORD ArrangeIconsCommand(ActionContext* context, void* parameter);
WORD StencilScrollCommand(ActionContext* context, void* parameter);
WORD StencilViewModeCommand(ActionContext* context, void* parameter);
WORD AutoArrangeCommand(ActionContext* context, void* parameter);

void RegisterStencilCommands();
// The answer of phase 9: the state into the record, 0 returned.
WORD AnswerCommandState(void* parameter, WORD state);
