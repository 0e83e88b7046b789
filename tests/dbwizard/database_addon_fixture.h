// The database add-on in the started program: plxodb32.pxl loaded by the
// add-on host from the program folder's add-ons, the program reached
// through the proxies, a SQLite data source through the system's ODBC
// driver manager, and the test's own session speaking the add-on's strings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addonhost/addon_manager.h"
#include "addonhost/addon_protocol.h"
#include "addons/dbwizard/database_session.h"
#include "addons/dbwizard/tests/odbc_source.h"
#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "automation/application/automation_session.h"
#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"
#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/paths.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/bstr.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/help/class_object_exports.h"

namespace dbwizard_test {

using namespace user_input;
using namespace odbc_test;

constexpr char kSource[] = "shop";

// Acts on the dialog of the title if it opens while the queue is pumped.
inline void IfOpens(HWND script, const std::string& title, std::function<void(HWND)> act, int tries = 20) {
    scripted_owner::QueueScript(script, title.c_str(), [=](HWND found) {
        if (found && IsWindowVisible(found)) act(found);
        else if (tries > 0) IfOpens(script, title, act, tries - 1);
    });
}

class DatabaseAddon : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        OdbcFolder();
        ASSERT_EQ(odbc::LoadOdbc(), 1);  // the test's own binding, for its SQL
        AddSource(kSource);
        ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Parts (Id VARCHAR(12) PRIMARY KEY, Name VARCHAR(40), "
                                     "Price REAL CHECK (Price >= 0), Stock INTEGER)"}));
        ScriptedDrawing::SetUp();
        // The program's in-process server, as its registration names it.
        for (const CLSID* clsid : {&CLSID_ProxyObject, &CLSID_EventSink}) {
            IClassFactory* factory = nullptr;
            ASSERT_EQ(DllGetClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
            DWORD cookie = 0;
            ASSERT_EQ(CoRegisterClassObject(*clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
            cookies.push_back(cookie);
            factory->Release();
        }
        // The add-ons of the program folder.
        HostPathToWin((std::filesystem::path(PLEXA_PROGRAM_DIR) / "add-ons").c_str(), &addons);
        // Through the control block's own text store: a later text that
        // grows it moves every field, so no pointer into it is kept.
        savedAddons = rsvd_appcb.AddonsPath ? rsvd_appcb.AddonsPath : "";
        ASSERT_EQ(SetAppString(APPCB_OFFSET(AddonsPath), addons.c_str()), 0);
        ShutDownAddonManager();
        ASSERT_NE(FindAddonByName("Database Refresh"), InvalidAddonIndex);
        // The add-on manager's restart closed the sessions of the start-up's
        // Application: the program's Automation starts again, as the host
        // prepares it before a run.
        DestroyAutomationSession();
        ASSERT_EQ(EnsureAutomationSession(true, kActiveRegister), 0);
        IUnknown* active = nullptr;
        ASSERT_EQ(GetActiveObject(CLSID_ProgramApplication, nullptr, &active), S_OK);
        active->Release();
        IApplicationProxy* probe = nullptr;
        const int connected = ConnectApplication(true, false, &probe);
        if (probe) probe->Release();
        ASSERT_EQ(connected, 2);
        ASSERT_TRUE(s.app.Connect());
        // The test's own session speaks with the add-on's strings.
        s.module = GetModuleHandleA("plxodb32.pxl");
        ASSERT_NE(s.module, 0u);
        LoadLinkCellNames(s.module);
        s.report.SetModule(s.module);
    }
    void TearDown() override {
        s.ReleaseObjects();
        ShutDownAddonManager();
        SetAppString(APPCB_OFFSET(AddonsPath), savedAddons.c_str());
        for (DWORD c : cookies) CoRevokeClassObject(c);
        ScriptedDrawing::TearDown();
    }

    // A box on the active page linked to Parts by the key value, its name
    // and price in properties: written as the wizard's links page writes them.
    std::string LinkedBox(const std::string& key, double x) {
        PageClient page;
        EXPECT_TRUE(s.app.ActivePage(&page));
        IShapeProxy* box = nullptr;
        EXPECT_EQ(page.Get()->DrawRectangle(x, 1, x + 0.5, 1.5, &box), S_OK);
        page.Release();
        s.shapeA.Attach(box);
        std::string name;
        s.shapeA.Name(&name, 31);
        s.dataSource = kSource, s.table = "Parts", s.primaryField = "Id", s.oneKey = true;
        s.primaryCell = "Prop.Id", s.primaryValue = key;
        EXPECT_EQ(MakeFieldProperty(&s, "Prop.Id", "Id"), 1);
        EXPECT_EQ(WriteLinkRows(&s, 2), 1);
        EXPECT_EQ(WriteLinkKey(&s), 1);
        EXPECT_EQ(WriteLink(&s, 1, "Prop.Name==Name"), 1);
        EXPECT_EQ(WriteLink(&s, 2, "Prop.Price==Price"), 1);
        return name;
    }
    // Nothing selected: the page commands work on the whole page.
    void Deselect() {
        WindowClient w;
        EXPECT_TRUE(s.app.ActiveWindow(&w) && w.DeselectAll());
        w.Release();
    }
    std::string Formula(const std::string& shape, const char* cell) {
        PageClient page;
        ShapesClient shapes;
        ShapeClient box;
        CellClient c;
        std::string formula = "(none)";
        if (s.app.ActivePage(&page) && page.Shapes(&shapes) && shapes.Item(shape.c_str(), &box) && box.Cells(cell, &c))
            c.Formula(&formula, 300);
        c.Release(), box.Release(), shapes.Release(), page.Release();
        return formula;
    }
    void SetFormula(const std::string& shape, const char* cell, const std::string& formula) {
        PageClient page;
        ShapesClient shapes;
        ShapeClient box;
        CellClient c;
        EXPECT_TRUE(s.app.ActivePage(&page) && page.Shapes(&shapes) && shapes.Item(shape.c_str(), &box) &&
                    box.Cells(cell, &c) && c.FormulaForce(formula.c_str()));
        c.Release(), box.Release(), shapes.Release(), page.Release();
    }
    // Tools > Run Add-on > Add-ons... (the last item of the add-on list the
    // item opens), the add-on clicked in the dialog's list and run with
    // Enter; the error report the run shows, if any, read and
    // closed by Escape.
    std::string RunFromMenu(const std::string& addon) {
        std::string report;
        bool listed = false;
        auto inDialog = [this, addon, &report, &listed](HWND d) {
            HWND list = GetDlgItem(d, 10);
            const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
            int at = -1;
            for (int i = 0; i < count; ++i) {
                char text[128] = {};
                SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                if (addon == text) at = i;
            }
            listed = at >= 0;
            if (!listed) {
                Press(VK_ESCAPE);
                return;
            }
            // Its line reached by keys from the first (a click could land on
            // another line once the list scrolls), then Enter.
            SetFocus(list);
            Press(VK_HOME);
            for (int i = 0; i < at; ++i) Press(VK_DOWN);
            Press(VK_RETURN);
            IfOpens(script, "Database Wizard Error", [&report](HWND e) {
                char text[300] = {};
                GetDlgItemTextA(e, 1092, text, sizeof text);
                report = text;
                Press(VK_ESCAPE);
            });
        };
        MenuKeys(script, 'T', {'D', VK_UP, VK_RETURN}, [this, inDialog] { WhenOpen(script, "Run Add-on", inDialog); });
        Idle();
        scripted_owner::Current() = {};
        EXPECT_TRUE(listed) << addon << " is not in the Run Add-on list";
        return report;
    }

    DatabaseSession s;
    std::vector<DWORD> cookies;
    std::string addons;
    std::string savedAddons;
};

}  // namespace dbwizard_test
