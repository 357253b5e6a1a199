/*
 * Records 2D draws and reads back the queue, then runs GUI windows without a display. Drawing
 * happens in registered callbacks: Collect runs the layers by order number, and RunFrame runs each
 * added window until it is removed.
 */
#include "PresentFixture.h"
#include "engine/Log.h"
#include "engine/gui/Gui.h"
#include "engine/render/Batch2D.h"

using namespace engine;

namespace {

class PresentBatch2D : public PresentTest {};

TEST_F(PresentBatch2D, LayersRunInOrderAndClipsNest) {
    TextureId tex = Batch2D::CreateTexture(2, 2, nullptr);
    ASSERT_NE(tex, 0);
    // Registered first but with the higher order, so the red rectangle must come last in the
    // queue.
    int late = Batch2D::AddLayer(10, [&] { Batch2D::DrawRect({0, 0, 5, 5}, Color::red); });
    int early = Batch2D::AddLayer(0, [&] {
        Batch2D::PushClip({0, 0, 100, 100});
        // This clip spans 50 to 150 and the outer one ends at 100, which leaves a width of 50.
        Batch2D::PushClip({50, 50, 100, 100});
        Batch2D::DrawRect({60, 60, 10, 10}, Color::white, tex);
        Batch2D::PopClip();
        Batch2D::DrawRect({200, 200, 10, 10},
                          Color::blue);  // inside the outer clip's reach? no: drawn, clipped by GPU
        Batch2D::PopClip();
    });
    const auto& q = Batch2D::Collect();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].texture, tex);
    EXPECT_TRUE(q[0].clipped);
    EXPECT_EQ(q[0].clip.x, 50.0f);
    EXPECT_EQ(q[0].clip.width, 50.0f);  // the inner clip is cut to the outer one
    // Popping the inner clip brings the outer one back.
    EXPECT_EQ(q[1].clip.width, 100.0f);
    EXPECT_EQ(q[2].color, Color::red);
    EXPECT_FALSE(q[2].clipped);
    Batch2D::RemoveLayer(early);
    Batch2D::RemoveLayer(late);
    EXPECT_TRUE(Batch2D::Collect().empty());
    // The id is kept after the texture is gone, so the update below must log instead of writing.
    Batch2D::DestroyTexture(tex);
    LogCapture log;
    Batch2D::PopClip();
    Batch2D::UpdateTexture(tex, 0, 0, 1, 1, nullptr);
    EXPECT_TRUE(log.Contains("PopClip without a PushClip"));
    EXPECT_TRUE(log.Contains("no texture"));
}

TEST_F(PresentBatch2D, GuiWindowsRunHeadlessAndCallsOutsideAPassAreHarmless) {
    EXPECT_FALSE(gui::Button("outside"));
    gui::End();
    int runs = 0;
    bool ticked = true;
    int id = gui::AddWindow([&] {
        ++runs;
        EXPECT_TRUE(gui::inFrame());
        gui::Begin("Console");
        gui::Text("hello");
        gui::Checkbox("tick", &ticked);
        // No End: the pass closes the window itself.
    });
    gui::RunFrame(1.0f / 60.0f, 800, 600);
    gui::RunFrame(1.0f / 60.0f, 800, 600);
    EXPECT_EQ(runs, 2);
    gui::RemoveWindow(id);
    // A pass after removal must leave the count at 2.
    gui::RunFrame(1.0f / 60.0f, 800, 600);
    EXPECT_EQ(runs, 2);
    gui::detail::DestroyContext();
}

}  // namespace
