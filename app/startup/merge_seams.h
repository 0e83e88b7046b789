// What start-up fills for the merge's calls into later layers that exist
// here: the extents of a selection (the renderer's shape boxes, or what they
// draw), an instance of a document's master dropped on a page, the snap
// moves of a copy and of its ends (the shape model's), and the styles of a
// copy applied again. Stencils, OLE, data exchange, Automation and the
// drawing windows' action targets come with their subsystems.
#pragma once

struct MergeServices;

const MergeServices* ProgramMergeServices();
void InstallMergeSeams();
