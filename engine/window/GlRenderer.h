#pragma once
// The OpenGL 3.3 core renderer of the window: lit flat-shaded meshes in material colours,
// particle billboards, the 2D batch and off-screen renders. Engine-internal.
#include <map>
#include <vector>

#include "engine/render/Batch2D.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class GlRenderer final : public RenderBackend {
public:
    bool Init();
    void Shutdown();
    // Draws a camera's view into the bound framebuffer's pixel rectangle.
    void DrawFrame(const RenderFrame& frame, int x, int y, int w, int h, bool clearColor);
    void DrawBatch(const std::vector<Quad2D>& quads, int screenW, int screenH);
    void RenderToImage(const RenderFrame& frame, ImageBuffer& target) override;
    // Reads the bound framebuffer (bottom row first).
    ImageBuffer ReadPixels(int w, int h);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint32_t version = 0;
    };
    const GpuMesh& MeshOf(const Mesh* mesh);
    unsigned TextureOf(TextureId id);
    unsigned meshProgram_ = 0, spriteProgram_ = 0, uiProgram_ = 0;
    unsigned dynVao_ = 0, dynVbo_ = 0;
    unsigned white_ = 0;
    std::map<const Mesh*, GpuMesh> meshes_;
    std::map<TextureId, GpuTexture> textures_;
};

}  // namespace engine
