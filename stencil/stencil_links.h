// What the stencils give the layers below them through their tables: the
// merge's master matching and grid placement.
#pragma once

struct MergeServices;

void FillStencilMergeServices(MergeServices* services);
