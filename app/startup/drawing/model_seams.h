// What start-up fills for the shape model's own calls into later layers:
// the stores of a document that master instances and style propagation
// walk, a sheet's local points in its parent (geometry), the frame refit
// after a control handle is placed, and every group refit (the shape model's
// own, measuring members with the renderer's extents).
#pragma once

void InstallModelSeams();
