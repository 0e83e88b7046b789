// Joins the stencil windows to the tables of the layers below them that
// start-up fills before the modules run: the control bars' view states and
// the drawing windows' master source.
#pragma once

void InstallStencilSeams();
