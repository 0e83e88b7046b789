// Start-up of the drawing window's selection: its commands.
#pragma once

void JoinSelection();
