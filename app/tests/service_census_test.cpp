// The census of the tables of functions: with the program started as it
// starts itself, every slot of every table is filled, or it stands in the
// list of what waits, with the subsystem it waits on.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>
#include <string>
#include <utility>

#include "app/startup/waiting_services.h"
#include "app/tests/program_fixture.h"
#include "core/base/service_tables.h"

namespace {

// The slots that are empty and not listed, as "Table.slot".
std::vector<std::string> Unaccounted() {
    size_t count = 0;
    const WaitingSlot* waiting = WaitingSlots(&count);
    std::set<std::pair<std::string, unsigned>> listed;
    for (size_t i = 0; i < count; ++i) listed.insert({waiting[i].table, waiting[i].slot});
    std::vector<std::string> missing;
    for (const ServiceTableEntry* t = FirstServiceTable(); t; t = t->next)
        for (size_t s = 0; s < t->slots; ++s)
            if (!IsServiceSlotFilled(*t, s) && !listed.count({t->name, static_cast<unsigned>(s)}))
                missing.push_back(std::string(t->name) + "." + std::to_string(s));
    return missing;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + "\n";
    return out;
}

class ServiceCensus : public program_test::ProgramTest {};

TEST_F(ServiceCensus, EverySlotIsFilledOrWaitsOnANamedSubsystem) {
    EXPECT_NE(FirstServiceTable(), nullptr);
    const std::vector<std::string> missing = Unaccounted();
    EXPECT_TRUE(missing.empty()) << "empty and not in the list of what waits:\n" << Joined(missing);
    // The list names only tables that exist, slots inside them, and one of
    // the subsystems still to come; and no slot start-up has filled.
    const std::set<std::string> kSubsystems(std::begin(kWaitedSubsystems), std::end(kWaitedSubsystems));
    size_t count = 0;
    const WaitingSlot* waiting = WaitingSlots(&count);
    for (size_t i = 0; i < count; ++i) {
        const WaitingSlot& w = waiting[i];
        EXPECT_TRUE(kSubsystems.count(w.waitsOn)) << w.table << "." << w.name << ": " << w.waitsOn;
        const ServiceTableEntry* t = FirstServiceTable();
        while (t && w.table != std::string(t->name)) t = t->next;
        if (!t) {
            ADD_FAILURE() << "no table " << w.table;
            continue;
        }
        EXPECT_LT(w.slot, t->slots) << w.table << "." << w.name;
        EXPECT_FALSE(IsServiceSlotFilled(*t, w.slot)) << w.table << "." << w.name << " is filled: remove its row";
    }
}

// A table that nothing fills and the list does not name fails the census.
struct CensusProbeServices {
    void (*First)();
    int (*Second)(int);
};
const CensusProbeServices* g_probe = nullptr;

TEST_F(ServiceCensus, ATableThatNothingFillsFailsIt) {
    {
        const ServiceTableRecord probe(
            "CensusProbeServices", [] { return static_cast<const void*>(g_probe); },
            ServiceSlotsOf<CensusProbeServices>());
        const std::vector<std::string> missing = Unaccounted();
        EXPECT_EQ(missing, (std::vector<std::string>{"CensusProbeServices.0", "CensusProbeServices.1"}));
        // Half filled, half still fails.
        const CensusProbeServices half = {[] {}, nullptr};
        g_probe = &half;
        EXPECT_EQ(Unaccounted(), std::vector<std::string>{"CensusProbeServices.1"});
        g_probe = nullptr;
    }
    EXPECT_TRUE(Unaccounted().empty());
}

}  // namespace
