/*
 * Checks the camera's projection maths against hand-worked numbers, then its rendered pixels.
 * MakeCamera supplies a camera with round figures, and the tests place objects where those figures
 * predict a viewport point, a ray hit or a pixel. The image tests render into the target texture
 * and read single pixels back, so a change to the camera's position, field of view or target size
 * moves every expected value.
 */
#include "PresentFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class PresentCamera : public PresentTest {
protected:
    // The camera sits at z = -10 looking along +z. The 200 by 100 target gives an aspect of 2, so
    // pixels are the viewport x times 200 and y times 100.
    Camera* MakeCamera() {
        auto* go = GameObject::Create("Cam");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = 90;
        c->targetTexture = std::make_shared<RenderTexture>(200, 100);
        return c;
    }
};

TEST_F(PresentCamera, PerspectiveProjectionMatchesHandWorkedValues) {
    Camera* cam = MakeCamera();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // 10 in front with tan(45°) = 1: half the view is 10 high and 20 wide.
    struct Case {
        // Viewport z is the depth in front of the camera. For (10, 5, 0) the depth is 10, so x is
        // 0.5 + 10 / 40 and y is 0.5 + 5 / 20, both 0.75. For (0, 5, 10) the depth is 20 and the
        // view 40 high, so y is 0.5 + 5 / 40 = 0.625.
        Vector3 world, viewport;
    } cases[] = {{{0, 0, 0}, {0.5f, 0.5f, 10}},
                 {{10, 5, 0}, {0.75f, 0.75f, 10}},
                 {{-20, -10, 0}, {0, 0, 10}},
                 {{0, 5, 10}, {0.5f, 0.625f, 20}}};
    for (auto& c : cases) {
        Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.viewport.x * 200, 1e-3f);
        EXPECT_NEAR(s.y, c.viewport.y * 100, 1e-3f);
        // The way back needs the depth kept in v.z; x and y alone give only a ray.
        Vector3 back = cam->ViewportToWorldPoint(v);
        EXPECT_NEAR(Vector3::Distance(back, c.world), 0.0f, 1e-3f);
    }
    EXPECT_EQ(cam->ScreenToViewportPoint({50, 25, 3}), (Vector3{0.25f, 0.25f, 3}));
}

TEST_F(PresentCamera, OrthographicAndTurnedCameras) {
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    cam->orthographicSize = 5;  // 10 high, 20 wide
    // Size 5 is half the height, so x is 0.5 + 5 / 20 and y is 0.5 + 2.5 / 10, whatever the depth.
    Vector3 v = cam->WorldToViewportPoint({5, 2.5f, 0});
    EXPECT_NEAR(v.x, 0.75f, 1e-5f);
    EXPECT_NEAR(v.y, 0.75f, 1e-5f);
    // Turned right by 90°: a point to the world's right is straight ahead.
    cam->orthographic = false;
    cam->transform()->SetPosition({0, 0, 0});
    cam->transform()->SetEulerAngles({0, 90, 0});
    v = cam->WorldToViewportPoint({7, 0, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 7.0f, 1e-4f);
    EXPECT_LT(cam->WorldToViewportPoint({7, 0, 1}).x, 0.5f);  // world forward is on the left
}

TEST_F(PresentCamera, ScreenRayHitsTheBoxItPointsAt) {
    Camera* cam = MakeCamera();
    auto* box = GameObject::Create("Box");
    box->transform()->SetPosition({4, 1, 0});
    auto* r = box->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Cube));
    Vector3 s = cam->WorldToScreenPoint({4, 1, 0});
    Ray ray = cam->ScreenPointToRay(s);
    float d = 0;
    ASSERT_TRUE(IntersectRay(r->bounds(), ray, &d));
    EXPECT_NEAR(ray.GetPoint(d).z, -0.5f, 1e-3f);  // the near face
    // At depth 10 the view is 40 units over 200 pixels, so 40 pixels are 8 units, far past the
    // box's half width of 0.5.
    EXPECT_FALSE(IntersectRay(r->bounds(), cam->ScreenPointToRay({s.x + 40, s.y, 0}), nullptr));
    Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_EQ(centre.direction, Vector3::forward);
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(centre.origin.z, -10 + cam->nearClipPlane, 1e-4f);
}

TEST_F(PresentCamera, RendersIntoAnImageHeadless) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color::black;
    auto* go = GameObject::Create("Red");
    go->transform()->SetPosition({10, 0, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Sphere));
    auto m = std::make_shared<Material>("Red");
    m->SetColor(Color::red);
    r->SetSharedMaterial(m);
    cam->Render();
    const ImageBuffer& img = cam->targetTexture->image();
    Color32 at = img.GetPixel(150, 50);  // (10, 0, 0) projects to viewport (0.75, 0.5)
    // The limits are loose because shading darkens the red.
    EXPECT_GT(at.r, 100);
    EXPECT_LT(at.g, 30);
    Color32 corner = img.GetPixel(5, 5);
    EXPECT_EQ(corner.r, 0);
    // A layer the camera does not draw stays invisible.
    go->SetLayer(5);
    // All bits but the one for layer 5.
    cam->cullingMask = ~(1 << 5);
    cam->Render();
    EXPECT_EQ(cam->targetTexture->image().GetPixel(150, 50).r, 0);
    // Only the columns 190 to 199 lie inside the 200-pixel image, so the width of 50 is cut to 10.
    ImageBuffer part = cam->targetTexture->ReadPixels({190, 90, 50, 50});
    EXPECT_EQ(part.width(), 10);
}

// A scene's light replaces the fixed sun; with every light off only the ambient term is left.
TEST_F(PresentCamera, LightsReplaceTheSunAndAllOffLeaveAmbient) {
    Camera* cam = MakeCamera();
    auto* box = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    box->SetMesh(Mesh::Primitive(PrimitiveType::Cube));
    auto white = std::make_shared<Material>("White");
    white->SetColor(Color::white);
    box->SetSharedMaterial(white);
    // The lit face looks along -z, at the camera.
    const float sun = kAmbient + (1 - kAmbient) * Vector3::Dot((-kSunDirection).normalized(), Vector3::back);
    // Off disables the component and Hidden its object. Both must give ambient only, because a
    // light that exists but does not shine still keeps the sun away.
    enum class Lamp { None, On, Off, Hidden };
    // The figures take ambient as 0.45. Half intensity gives 0.45 + 0.55 * 0.5 = 0.725, and a red
    // light adds nothing to green and blue, which stay at 0.45.
    struct Case {
        const char* what;
        Lamp lamp;
        Color color;
        float intensity;
        Vector3 lit;  // expected shade per channel
    } cases[] = {
        {"no light: the sun", Lamp::None, Color::white, 1, {sun, sun, sun}},
        {"a white light head on", Lamp::On, Color::white, 1, {1, 1, 1}},
        {"a red light", Lamp::On, Color::red, 1, {1, 0.45f, 0.45f}},
        {"half intensity", Lamp::On, Color::white, 0.5f, {0.725f, 0.725f, 0.725f}},
        {"the light disabled", Lamp::Off, Color::white, 1, {0.45f, 0.45f, 0.45f}},
        {"the light's object hidden", Lamp::Hidden, Color::white, 1, {0.45f, 0.45f, 0.45f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* lamp = nullptr;
        if (c.lamp != Lamp::None) {
            lamp = GameObject::Create("Lamp");
            auto* light = lamp->AddComponent<Light>();  // shines along +z, onto the face
            light->color = c.color;
            light->intensity = c.intensity;
            if (c.lamp == Lamp::Off) light->SetEnabled(false);
            if (c.lamp == Lamp::Hidden) lamp->SetActive(false);
        }
        cam->Render();
        // The box stands at the origin, so its near face covers the centre of the image.
        Color32 at = cam->targetTexture->image().GetPixel(100, 50);
        EXPECT_NEAR(at.r, c.lit.x * 255, 1.5f);
        EXPECT_NEAR(at.g, c.lit.y * 255, 1.5f);
        EXPECT_NEAR(at.b, c.lit.z * 255, 1.5f);
        // Removed at once, since a lamp left over would light the next case too.
        if (lamp) DestroyImmediate(lamp);
    }
}

}  // namespace
