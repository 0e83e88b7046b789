// Start-up of the drawing window's selection and connector routes: the
// selection commands, and route objects as the routing formulas'
// connection geometry.
#pragma once

void JoinSelection();
