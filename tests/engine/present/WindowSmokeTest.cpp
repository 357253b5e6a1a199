// Opens the real window under X (Xvfb with Mesa's software GL in CI), renders the renderer test
// scene and checks the screenshot. The drawing runs in a child process so that the GL driver
// never shares a process with the other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/window/Window.h"

using namespace engine;

namespace {

std::filesystem::path ShotPath() {
    return std::filesystem::temp_directory_path() / "battlegame-smoke.png";
}

void CheckInChild() {
    WindowRunOptions o;
    o.window.width = 640;
    o.window.height = 360;
    o.screenshot = ShotPath();
    o.frames = 20;
    ASSERT_EQ(RunWindowed(o, [] { BuildRendererTestScene(); }), 0);
    const ImageBuffer& img = Window::lastCapture();
    ASSERT_GT(img.width(), 0);
    // Not one flat colour.
    Color32 first = img.GetPixel(0, 0);
    int differing = 0;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) differing += !(img.GetPixel(x, y) == first);
    EXPECT_GT(differing, 100);
    // The red cube shows where the camera projects its centre.
    Engine::Init();
    BuildRendererTestScene();
    Screen::SetSize(img.width(), img.height());
    Vector3 p = Camera::main()->WorldToScreenPoint({-2.5f, 0.5f, 0});
    Engine::Shutdown();
    Color32 c = img.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(c.r, 120) << "at " << p.x << ", " << p.y;
    EXPECT_LT(c.g, 60);
    EXPECT_LT(c.b, 60);
}

TEST(PresentWindowSmoke, RendersTheTestSceneAndWritesAScreenshot) {
    if (std::getenv("BATTLEGAME_SMOKE_CHILD")) {
        CheckInChild();
        return;
    }
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string env =
        "BATTLEGAME_SMOKE_CHILD=1 ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ";
    std::string child = "'" + self + "' --gtest_filter=PresentWindowSmoke.*";
    std::string cmd;
    if (std::getenv("DISPLAY") && *std::getenv("DISPLAY"))
        cmd = env + child;
    else if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
        cmd = env + "xvfb-run -a -s '-screen 0 1280x720x24' " + child;
    else
        GTEST_SKIP() << "no display and no xvfb-run";
    std::filesystem::remove(ShotPath());
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_TRUE(std::filesystem::exists(ShotPath()));
}

}  // namespace
