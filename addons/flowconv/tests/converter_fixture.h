// The program started headless in the test's process with the sample
// drawing open, its Application registered as the running object (as the
// add-on host does before a run), and a drawing context connected to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "addons/flowconv/tests/recorded_boxes.h"
#include "platform/user/dialogs/message_box.h"

namespace flowconv_test {

class StartedConverter : public ::testing::Test {
protected:
    StartedProgram program;
    DrawingContext* context = nullptr;

    void SetUp() override {
        // The started program points these at a folder of its own, which
        // it removes: the next test program's start gets them back.
        for (const char* name : {"PLEXA_WINDIR", "XDG_RUNTIME_DIR", "PLEXA_BACKEND"}) {
            const char* value = std::getenv(name);
            kept.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ASSERT_TRUE(program.Start("converter.pxd"));
        PrepareAutomationServer();
        InstallConverterAppEntry();
        ASSERT_EQ(DrawingContext::ConnectDrawingContext(&context), kFlowOk);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override {
        delete context;
        context = nullptr;
        SetHeadlessMessageBoxAnswerForTest(nullptr);
        program.Stop();
        for (const auto& [name, value] : kept) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> kept;
    // A new empty drawing with its page set up for a source of w x h units
    // at the given units per inch.
    void OpenPage(LONG w = 3200, LONG h = 3200, LONG unitsPerInch = 320) {
        ASSERT_EQ(context->OpenConversionDocument(""), kFlowOk);
        context->SetUnitsPerInch(unitsPerInch);
        context->SetSourceRect({0, 0, w, h});
        ASSERT_EQ(context->GetConversionPage(), kFlowOk);
        ASSERT_EQ(context->SetupConversionPage(), kFlowOk);
    }
    static void Pump() { StartedProgram::Pump(); }
};

// A cell's formula and result of a shape.
inline std::string FormulaOf(IShapeProxy* shape, SHORT section, SHORT row, SHORT column) {
    ICellProxy* cell = nullptr;
    if (FAILED(shape->CellsSRC(section, row, column, &cell)) || !cell) return "<no cell>";
    std::string text;
    GetTextMember(cell, &ICellProxy::Formula, &text);
    cell->Release();
    return text;
}

}  // namespace flowconv_test
