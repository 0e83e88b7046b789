// What the frame's palette messages ask of the program palette.
#pragma once

void InstallFrameSeams();
