// An X server's error about a window already gone (an event sent to it) is
// told and gone on from: the program does not end.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/tests/x_server.h"
#include "platform/sdl/x_errors.h"
// Last: its macros (None, Bool) would change the names above.
#include <X11/Xlib.h>

namespace {

TEST(XErrors, AnEventSentToAWindowAlreadyGoneIsToldAndGoneOn) {
    ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
    XServer x;
    ASSERT_TRUE(x.Start()) << "no X server would start";
    InstallXErrorHandler();
    ::Display* display = XOpenDisplay(x.Display().c_str());
    ASSERT_NE(display, nullptr);
    // A window made and destroyed: its id names nothing any more.
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    testing::internal::CaptureStderr();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the X server refused a request"), std::string::npos) << said;
    EXPECT_NE(said.find("going on"), std::string::npos) << said;
    // Still here, and the display still answers.
    EXPECT_NE(XDefaultScreenOfDisplay(display), nullptr);
    XCloseDisplay(display);
}

}  // namespace
