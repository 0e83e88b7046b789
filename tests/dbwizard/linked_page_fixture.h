// A linked page in the started program: a stencil drawing whose master
// "Part" is a box linked to the Parts table by Id (key), Name and Price, the
// Parts rows it is built from, and sessions in the add-on's slots that
// build it and keep it in step as the wizard's last step does.
#pragma once

#include <cstdio>
#include <filesystem>

#include "addons/dbwizard/linked_drawing.h"
#include "addons/dbwizard/monitor.h"
#include "addons/dbwizard/monitor_events.h"
#include "addons/dbwizard/page_link_cells.h"
#include "addons/dbwizard/shape_commands.h"
#include "tests/dbwizard/database_addon_fixture.h"

namespace dbwizard_test {

class LinkedPage : public DatabaseAddon {
protected:
    void TearDown() override {
        SetUniqueKeyDialog(nullptr);
        SkipDeleteFlag() = false;
        for (int i = 0; i < kSessionSlots; ++i) {
            SessionSlot& slot = SessionSlots()[i];
            if (slot.monitor && IsWindow(slot.monitor)) DestroyWindow(slot.monitor);
            EndSession(&slot);
        }
        stencil.Release();
        DatabaseAddon::TearDown();
    }

    // Rows P1 .. Pn: Name "N<i>", Price i.
    void FillParts(int n) {
        ASSERT_TRUE(RunSql(kSource, {"DELETE FROM Parts",
                                     "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                                         std::to_string(n) +
                                         ") INSERT INTO Parts SELECT 'P' || i, 'N' || i, i, 0 FROM k"}));
    }

    // A stencil (a copy of the program's basic stencil) whose first master,
    // w x h, is linked to Parts by Id (key), Name and Price.
    void MakeStencil(double w = 1, double h = 0.5, SHORT masterIndex = 1) {
        namespace fs = std::filesystem;
        const fs::path copy = fs::path(TestRootDir()) / ("stencil" + std::to_string(++stencils) + ".pxs");
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "basic.pxs", copy, fs::copy_options::overwrite_existing);
        std::string path;
        HostPathToWin(copy.c_str(), &path);
        DocumentsClient documents;
        MastersClient masters;
        MasterClient master;
        ShapesClient shapes;
        ASSERT_TRUE(s.app.Documents(&documents) && documents.OpenEx(path.c_str(), 0, &stencil)) << path;
        ASSERT_TRUE(stencil.Masters(&masters) && masters.Item(masterIndex, &master) && master.Name(&masterName, 31));
        ASSERT_TRUE(master.Shapes(&shapes) && shapes.Item(SHORT{1}, &s.shapeA)) << masterName;
        for (auto [cell, v] : {std::pair{"Width", w}, {"Height", h}})
            ASSERT_TRUE(s.shapeA.Cells(cell, &s.cell) && s.cell.ResultIUForce(v)) << cell;
        s.cell.Release();
        s.dataSource = kSource, s.table = "Parts", s.primaryField = "Id", s.oneKey = true;
        s.primaryCell = "Prop.Id", s.primaryValue = "";
        ASSERT_TRUE(OpenOdbc(&s) && ConnectSessionDataSource(&s));
        s.statement.SelectTable("Parts");
        ASSERT_EQ(MakeFieldProperty(&s, "Prop.Id", "Id"), 1);
        ASSERT_EQ(WriteLinkRows(&s, 2), 1);
        ASSERT_EQ(WriteLinkKey(&s), 1);
        ASSERT_EQ(WriteLink(&s, 1, "Prop.Name==Name"), 1);
        ASSERT_EQ(WriteLink(&s, 2, "Prop.Price==Price"), 1);
        CloseOdbc(&s);
        ASSERT_TRUE(stencil.FullName(&stencilPath, 255));
        s.shapeA.Release(), shapes.Release(), master.Release(), masters.Release(), documents.Release();
        DocumentClient drawing;
        ASSERT_TRUE(s.app.Documents(&documents) && documents.Item(SHORT{1}, &drawing) &&
                    drawing.FullName(&drawingPath, 255));
        drawing.Release(), documents.Release();
    }

    // A session in a free slot of the add-on, set up as a run sets it up,
    // for the stencil's master on a new page of the drawing.
    SessionSlot* NewSession() {
        SessionSlot* slot = nullptr;
        for (int i = 0; i < kSessionSlots && !slot; ++i)
            if (!SessionSlots()[i].session) slot = &SessionSlots()[i];
        EXPECT_TRUE(slot && MakeSession(slot, s.module));
        LONG frame = 0, instance = 0;
        s.app.WindowHandle32(&frame);
        s.app.InstanceHandle32(&instance);
        slot->frame = static_cast<HWND>(frame);
        slot->programInstance = static_cast<HMODULE>(instance);
        DatabaseSession* m = slot->session;
        m->owner = slot->frame;
        EXPECT_TRUE(m->app.Connect() && m->app.Documents(&m->documents));
        EXPECT_EQ(ConnectEventHelper(m), 1);
        m->stencil = stencilPath, m->shapeName = masterName, m->document = drawingPath;
        m->dataSource = kSource, m->table = "Parts";
        m->newDrawing = false, m->newPage = true, m->distribute = false, m->autoScale = false;
        m->launchMonitor = false;
        return slot;
    }
    // The drawing task's last step: the page built and monitored.
    SessionSlot* Monitor(bool distribute = false) {
        SessionSlot* slot = NewSession();
        slot->session->distribute = distribute;
        EXPECT_TRUE(StartMonitor(slot));
        Idle();  // the fill's own change events
        return slot;
    }

    // The shapes of a page of the drawing, in page order, by name.
    std::vector<std::string> ShapeNames(const std::string& pageName) {
        std::vector<std::string> names;
        SHORT count = 0;
        if (TakePage(pageName) && s.shapes.Count(&count))
            for (SHORT i = 1; i <= count; ++i) {
                ShapeClient shape;
                std::string name;
                if (s.shapes.Item(i, &shape) && shape.Name(&name, 31)) names.push_back(name);
                shape.Release();
            }
        return names;
    }
    bool TakePage(const std::string& pageName) {
        DocumentsClient documents;
        const bool ok = s.app.Documents(&documents) && documents.Item(drawingPath.c_str(), &s.docA) &&
                        s.docA.Pages(&s.pages) && s.pages.Item(pageName.c_str(), &s.page) && s.page.Shapes(&s.shapes);
        documents.Release();
        return ok;
    }
    std::string CellOf(const std::string& pageName, const std::string& shape, const char* cell) {
        std::string formula = "(none)";
        if (TakePage(pageName) && s.shapes.Item(shape.c_str(), &s.shapeB) && s.shapeB.Cells(cell, &s.cell))
            s.cell.Formula(&formula, 300);
        s.cell.Release(), s.shapeB.Release();
        return formula;
    }
    double ResultOf(const std::string& pageName, const std::string& shape, const char* cell) {
        double v = -1e9;
        if (TakePage(pageName) && s.shapes.Item(shape.c_str(), &s.shapeB) && s.shapeB.Cells(cell, &s.cell))
            s.cell.ResultIU(&v);
        s.cell.Release(), s.shapeB.Release();
        return v;
    }
    void SetCell(const std::string& pageName, const std::string& shape, const char* cell, const std::string& f) {
        EXPECT_TRUE(TakePage(pageName) && s.shapes.Item(shape.c_str(), &s.shapeB) && s.shapeB.Cells(cell, &s.cell) &&
                    s.cell.FormulaForce(f.c_str()))
            << shape << " " << cell;
        s.cell.Release(), s.shapeB.Release();
    }
    // The record shapes' key values in page order.
    std::vector<std::string> Keys(const std::string& pageName) {
        std::vector<std::string> keys;
        for (const std::string& name : ShapeNames(pageName)) {
            const std::string key = CellOf(pageName, name, "Prop.Id");
            if (key != "(none)") keys.push_back(UnquoteFormulaText(key));
        }
        return keys;
    }

    // Every error report the monitor shows from now on: its text, closed.
    void CollectReports(int tries = 400) {
        IfOpens(script, "Database Wizard Error", [this](HWND e) {
            char text[400] = {};
            GetDlgItemTextA(e, 1092, text, sizeof text);
            reports.push_back(text);
            Press(VK_ESCAPE);
            CollectReports();
        }, tries);
    }
    std::string Report(UINT id) { return AddonString(s.module, id); }

    DocumentClient stencil;
    std::string stencilPath, masterName, drawingPath;
    std::vector<std::string> reports;
    int stencils = 0;
};

}  // namespace dbwizard_test
