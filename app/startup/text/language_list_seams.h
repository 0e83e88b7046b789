// The Font dialog's language list reads the spelling languages of find.
#pragma once

void InstallLanguageListSeams();
