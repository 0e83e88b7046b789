/*
 * Installs the built-in function families one after another, arithmetic and logic first, then
 * angles, points, routing and text.
 */
#include "formula/functions/builtin_functions.h"

#include "formula/functions/angle_functions.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/functions/point_functions.h"
#include "formula/functions/routing_functions.h"
#include "formula/functions/text_functions.h"

void RegisterBuiltinFunctions() {
    RegisterArithmeticAndLogicFunctions();
    RegisterAngleFunctions();
    RegisterPointFunctions();
    RegisterRoutingFunctions();
    RegisterTextFunctions();
}
