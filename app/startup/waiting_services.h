// The one list of what start-up leaves empty: each slot of a table of
// functions that no built subsystem fills yet, with the subsystem it waits
// on. The census of the tables (app/tests) holds start-up to it: a slot that
// is empty and not listed here fails it. The issue that builds a subsystem
// fills its slots and removes its rows.
#pragma once

#include <cstddef>

struct WaitingSlot {
    const char* table;      // the table's type name
    unsigned slot;          // the slot's place in the table, from 0
    const char* name;       // the slot's name, for the reader
    const char* waitsOn;    // the subsystem that fills it
};

const WaitingSlot* WaitingSlots(size_t* count);

// The commands the program issues (or a built-in menu names) whose handler
// comes with a subsystem still to come; the census of the commands holds
// the code and the menus to it.
struct WaitingCommand {
    unsigned short id;
    const char* name;     // its action name, for the reader
    const char* waitsOn;  // the subsystem that registers it
};

const WaitingCommand* WaitingCommands(size_t* count);

// The subsystems a slot may wait on: those still to come, and "not joined"
// for a slot of a built subsystem that start-up does not fill yet. A row
// naming any other subsystem (a built one) fails the census.
inline const char* const kWaitedSubsystems[] = {
    "OLE", "Automation", "add-ons", "Notes fields", "data exchange", "mail", "not joined",
};
