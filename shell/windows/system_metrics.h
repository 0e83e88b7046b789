// The system metrics the shell lays its windows out with, read in one place:
// the screen's size, the caption and sizing-frame heights and the scroll-bar
// widths.
#pragma once

enum class ShellMetric { ScreenWidth, ScreenHeight, CaptionHeight, FrameHeight, HScrollHeight, VScrollWidth };

int GetShellMetric(ShellMetric metric);
// Windows 95 looks (the platform word of the control block says so).
bool IsWindows95Looks();
