// The fixture of the tests on an MDI child frame's object: the program's
// frame with an empty menu bar, and a drawing view in an MDI child frame
// of 500 x 250 pixels.
#pragma once

#include <cstring>

#include "platform/user/menus/menus.h"
#include "shell/menus/menu_services.h"
#include "shell/tests/border_windows_fixture.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/mdi_child_window.h"

namespace mdi_child_fixture {

// The frame's menu: an empty bar.
inline HMENU BuildMenu(WORD, HWND, int* windowMenu, LONG* version) {
    *windowMenu = 0;
    *version = 1;
    return CreateMenu();
}
inline LONG MenuVersion(WORD) { return 1; }
inline const MenuSetServices kMenuSets = {&BuildMenu, nullptr, &MenuVersion, nullptr, nullptr};
inline const MessageMapEntry kApplicationMap[] = {MapEnd()};

class MdiChildObject : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        RegisterMenuSetServices(&kMenuSets);
        app_ = CreateHandlerNode(sizeof(HandlerNode), kApplicationMap);
        SetHandlerChain(kApplicationChain, app_);
        rsvd_appcb.FrameState = 2;
        const DWORD saved[4] = {0, 0, 808, 608};
        std::memcpy(rsvd_appcb.FramePosition, saved, sizeof saved);
        programFrame_ = CreateFrameWindow(0);
        ASSERT_NE(programFrame_, 0u);
        ASSERT_EQ(CreateMdiChildOfKind(nullptr, nullptr, 1, true, &view_), 0);
        frame_ = CreateMdiChildWindowObject(view_, kMenuSetDrawing, 0);
        ASSERT_NE(frame_, 0u);
        MoveWindow(frame_, 0, 0, 500, 250, TRUE);
    }
    void TearDown() override {
        DestroyFrameWindow();
        SetHandlerChain(kApplicationChain, nullptr);
        FreeHandlerChain(app_);
        RegisterMenuSetServices(nullptr);
        BorderWindows::TearDown();
    }
    HandlerNode* app_ = nullptr;
    HWND programFrame_ = 0, view_ = 0, frame_ = 0;
};

}  // namespace mdi_child_fixture

using mdi_child_fixture::MdiChildObject;
