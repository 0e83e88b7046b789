// The size an embedded drawing takes in place while it has no extent of
// its own: the settings InPlaceWidth and InPlaceHeight (section
// application; "5.5in." and "3.0in."), read as distances in inches.
#pragma once

// Each is 1.0 when its setting is empty or not a distance.
void GetInPlaceDefaultSize(double* width, double* height);
// Gives the renderer the size (RegisterInPlaceSize, start-up).
void InstallInPlaceSize();
