#include "app/startup/text/find_seams.h"

#include "find/csapi_spell.h"
#include "find/text_container.h"
#include "find/text_objects.h"
#include "find/xic_spell.h"

void InstallFindSeams() {
    // Created only by class identifier: these references keep the classes'
    // object files, and so their registration, in the program.
    static const ClassInfoRecord* volatile keep[] = {CVTextString::ClassInfo(), CVSearchSheet::ClassInfo(),
                                                      CVSearchEngine::ClassInfo(), CVTextContainer::ClassInfo(),
                                                      CXICSpell::ClassInfo(), CVCSAPISpell::ClassInfo()};
    (void)keep;
}
