// What start-up fills for the shape model's own calls into later layers:
// the stores of a document that master instances and style propagation
// walk, a sheet's local points in its parent (geometry), and the frame refit
// after a control handle is placed. Group refits belong to the drawing
// windows and stay empty.
#pragma once

void InstallModelSeams();
