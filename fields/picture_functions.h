// FORMAT's pictures: the picture formatter registered with the formula
// engine's text functions (done when the library loads).
#pragma once

void RegisterPictureFunctions();
