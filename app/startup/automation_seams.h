// Start-up of the Automation server: its module on the application chain,
// the settings of the Application that other subsystems read, and the
// active-object announcements between running copies.
#pragma once

void InstallAutomationSeams();
