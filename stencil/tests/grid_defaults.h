// The stencil settings at the defaults of the settings table, for tests and
// fuzz targets that run without the settings file.
#pragma once

#include "core/base/app_control_block.h"

inline void SetStencilSettingDefaults() {
    rsvd_appcb.IconsAndNamesGridWidth = 50;
    rsvd_appcb.IconsAndNamesGridHeight = 60;
    rsvd_appcb.IconsOnlyGridWidth = 36;
    rsvd_appcb.IconsOnlyGridHeight = 36;
    rsvd_appcb.StencilHomeBorder[0] = 12;
    rsvd_appcb.StencilHomeBorder[1] = 6;
    rsvd_appcb.ScreenLogPixelsX = 96;
    rsvd_appcb.ScreenLogPixelsY = 96;
    rsvd_appcb.FontSizeMasterNameOnly = 8;
    rsvd_appcb.NewMasterAlign = 2;
    rsvd_appcb.NewMasterIconSize = 1;
    rsvd_appcb.NewMasterAutoUpdate = 1;
}
