/*
 * Draws the engine's frames through OpenGL entry points that are fetched at run time. gl::Load has
 * to succeed with a context current before Init builds the shader programs, the shared dynamic
 * vertex buffer and the one-pixel white texture. Meshes and textures are uploaded when a draw
 * first needs them and stay in two maps until Shutdown, while billboards and 2D quads are turned
 * into fresh vertices on each call and go through the one dynamic buffer. RenderToImage runs
 * DrawFrame against a temporary framebuffer and reads the pixels back into the caller's image.
 */
#include "engine/window/GlRenderer.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"
#include "engine/window/GlFunctions.h"

namespace engine {

namespace gl {
// Expands the function list into one null pointer per entry point; the same list drives the
// loading below, so the two cannot drift apart.
#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

bool Load() {
    // Loading goes on after a miss, so the log names each missing entry point and not just the
    // first.
    bool ok = true;
// The list holds names without their prefix: Clear is looked up as "glClear" and stored in
// gl::Clear.
#define ENGINE_GL_LOAD(type, name)                                       \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));    \
    if (!name) {                                                         \
        Log::Error("GL: missing entry point gl{0}", std::string(#name)); \
        ok = false;                                                      \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return ok;
}
}  // namespace gl

namespace {

// Passes the world position on, because the fragment shader derives the face normal from it and
// meshes carry no normals.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
uniform mat4 uModel;
out vec3 vWorld;
void main() {
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    gl_Position = uMVP * vec4(aPos, 1.0);
})";
// Ambient light fills in what the sun leaves: with uAmbient 0.3, a white light and a sun dot
// product of 0.5, the factor is 0.3 + 0.7 * 0.5 = 0.65. Output alpha is fixed at 1.
const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uColor;
uniform vec3 uSun;
uniform vec3 uLight;
uniform vec3 uCam;
uniform float uAmbient;
out vec4 oColor;
void main() {
    // Flat shading from the screen-space derivatives: one normal per face, facing the viewer.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCam - vWorld) < 0.0) n = -n;
    vec3 l = vec3(uAmbient) + (1.0 - uAmbient) * max(0.0, dot(n, uSun)) * uLight;
    oColor = vec4(uColor * l, 1.0);
})";
// Positions arrive in world space, already turned towards the camera by DrawFrame, so there is no
// model matrix.
const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uVP;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uVP * vec4(aPos, 1.0);
})";
// Cuts the square quad down to a disc: a corner such as uv (0, 0) lies 0.707 from the centre,
// beyond the radius of 0.5, and is dropped.
const char* kSpriteFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    if (length(vUv - vec2(0.5)) > 0.5) discard;
    oColor = vColor;
})";
// Maps pixels with the origin at the bottom-left to clip space: on a screen 800 wide, x = 200
// becomes 200 / 800 * 2 - 1 = -0.5.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    // Textures are stored top row first; uv (0, 0) is the bottom-left corner.
    oColor = texture(uTex, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
})";

// Builds a program from two sources and returns 0 when it does not link. A stage that fails to
// compile is only logged here; the link then fails too, and that decides the result.
unsigned Compile(const char* vs, const char* fs, const char* name) {
    auto stage = [&](GLenum type, const char* src) -> unsigned {
        unsigned s = gl::CreateShader(type);
        gl::ShaderSource(s, 1, &src, nullptr);
        gl::CompileShader(s);
        GLint ok = 0;
        gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024];
            gl::GetShaderInfoLog(s, sizeof(log), nullptr, log);
            Log::Error("GL: shader {0} does not compile: {1}", std::string(name), std::string(log));
        }
        return s;
    };
    unsigned v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    // GL keeps a deleted shader alive while it is attached, so these objects go away together with
    // the program.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        gl::GetProgramInfoLog(p, sizeof(log), nullptr, log);
        Log::Error("GL: program {0} does not link: {1}", std::string(name), std::string(log));
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

// One vertex of the dynamic buffer: position, uv, colour, as nine packed floats. The order has to
// match BindDynLayout and the attribute locations in the sprite and UI shaders.
struct DynVertex {
    float x, y, z, u, v, r, g, b, a;
};

// Describes DynVertex to the vertex array and buffer that are bound at the time of the call. The
// stride is 36 bytes; uv starts at byte 12 and colour at byte 20.
void BindDynLayout() {
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                            reinterpret_cast<void*>(5 * sizeof(float)));
}

}  // namespace

// Needs a current context and loaded entry points. All three programs are built before the check,
// so one run logs the errors of each. After a failure, Shutdown releases whatever was made.
bool GlRenderer::Init() {
    meshProgram_ = Compile(kMeshVs, kMeshFs, "mesh");
    spriteProgram_ = Compile(kSpriteVs, kSpriteFs, "sprite");
    uiProgram_ = Compile(kUiVs, kUiFs, "ui");
    if (!meshProgram_ || !spriteProgram_ || !uiProgram_) return false;
    gl::GenVertexArrays(1, &dynVao_);
    gl::GenBuffers(1, &dynVbo_);
    // The vertex array remembers which buffer each attribute reads, so both must be bound before
    // the layout is set.
    gl::BindVertexArray(dynVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    BindDynLayout();
    gl::BindVertexArray(0);
    // Stands in for a missing texture: the UI shader multiplies by the texel, and white leaves the
    // quad's own colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &white_);
    gl::BindTexture(GL_TEXTURE_2D, white_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this setting the texture would count
    // as incomplete and not sample as white.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Must run while the context is still current. Clearing the maps and zeroing the names means a
// second call finds nothing to delete, and that Init can start afresh.
void GlRenderer::Shutdown() {
    for (auto& [m, g] : meshes_) {
        gl::DeleteVertexArrays(1, &g.vao);
        gl::DeleteBuffers(1, &g.vbo);
        gl::DeleteBuffers(1, &g.ebo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) gl::DeleteTextures(1, &t.id);
    textures_.clear();
    if (white_) gl::DeleteTextures(1, &white_);
    if (dynVbo_) gl::DeleteBuffers(1, &dynVbo_);
    if (dynVao_) gl::DeleteVertexArrays(1, &dynVao_);
    for (unsigned p : {meshProgram_, spriteProgram_, uiProgram_})
        if (p) gl::DeleteProgram(p);
    meshProgram_ = spriteProgram_ = uiProgram_ = dynVao_ = dynVbo_ = white_ = 0;
}

// Returns the GPU copy of a mesh, uploading it on first use. The map is keyed by the mesh's
// address, and the returned reference survives later insertions because std::map does not move its
// nodes.
const GlRenderer::GpuMesh& GlRenderer::MeshOf(const Mesh* mesh) {
    auto it = meshes_.find(mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ebo);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vector3)),
                   mesh->vertices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    // The index buffer binding is stored in the vertex array, so it is made while g.vao is bound
    // and left in place; DrawFrame then binds only the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(int)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    g.count = static_cast<int>(mesh->indices.size());
    return meshes_.emplace(mesh, g).first->second;
}

// Returns the GL texture for an id, or the white one when the batch has no data for it. Pixels are
// sent again only when the version differs; an entry starts at version 0, so new data needs
// another number to be uploaded.
unsigned GlRenderer::TextureOf(TextureId id) {
    const Batch2D::TextureData* data = Batch2D::GetTextureData(id);
    if (!data) return white_;
    GpuTexture& t = textures_[id];
    // The map lookup creates a blank entry for a new id, so a zero name means the texture object
    // does not exist yet.
    if (!t.id) {
        gl::GenTextures(1, &t.id);
        gl::BindTexture(GL_TEXTURE_2D, t.id);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at one edge from mixing in texels of the opposite edge.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (t.version != data->version) {
        gl::BindTexture(GL_TEXTURE_2D, t.id);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       data->rgba.data());
        t.version = data->version;
    }
    return t.id;
}

// Draws opaque meshes first, then the blended billboards, into the given rectangle of the bound
// framebuffer. It sets the depth, blend and cull state it depends on, since DrawBatch leaves the
// depth test off.
void GlRenderer::DrawFrame(const RenderFrame& f, int x, int y, int w, int h, bool clearColor) {
    gl::Viewport(x, y, w, h);
    // A clear ignores the viewport but obeys the scissor box, so this confines it to the camera's
    // rectangle.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(x, y, w, h);
    gl::ClearColor(f.background.r, f.background.g, f.background.b, 1);
    // The depth mask also applies to clears; with writes off the old depth values would stay.
    gl::DepthMask(GL_TRUE);
    // Without clearColor only depth is reset, so the view is laid over the colours already there.
    gl::Clear((clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    // Both sides of a face are drawn; the fragment shader turns the normal towards the viewer.
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    // Matrices apply from right to left: model, then view, then projection. They are uploaded
    // without transposing, so the m array has to be in column order.
    const Matrix4x4 vp = f.projection * f.view;
    const Vector3 sun = f.toLight;
    gl::UseProgram(meshProgram_);
    GLint uMVP = gl::GetUniformLocation(meshProgram_, "uMVP"),
          uModel = gl::GetUniformLocation(meshProgram_, "uModel");
    GLint uColor = gl::GetUniformLocation(meshProgram_, "uColor");
    gl::Uniform3f(gl::GetUniformLocation(meshProgram_, "uSun"), sun.x, sun.y, sun.z);
    gl::Uniform3f(gl::GetUniformLocation(meshProgram_, "uCam"), f.cameraPosition.x, f.cameraPosition.y,
                  f.cameraPosition.z);
    gl::Uniform3f(gl::GetUniformLocation(meshProgram_, "uLight"), f.lightColor.r, f.lightColor.g,
                  f.lightColor.b);
    gl::Uniform1f(gl::GetUniformLocation(meshProgram_, "uAmbient"), f.ambient);
    // The depth test settles which mesh is in front, so items need no sorting. Their alpha is not
    // passed on.
    for (const DrawItem& item : f.items) {
        const GpuMesh& g = MeshOf(item.mesh);
        Matrix4x4 mvp = vp * item.model;
        gl::UniformMatrix4fv(uMVP, 1, GL_FALSE, mvp.m);
        gl::UniformMatrix4fv(uModel, 1, GL_FALSE, item.model.m);
        gl::Uniform3f(uColor, item.color.r, item.color.g, item.color.b);
        gl::BindVertexArray(g.vao);
        gl::DrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
    if (!f.billboards.empty()) {
        std::vector<DynVertex> v;
        v.reserve(f.billboards.size() * 6);
        for (auto& b : f.billboards) {
            // Half the size goes to each side of the centre: a size of 2 puts the corners one unit
            // out along the camera's right and up axes.
            Vector3 r = f.cameraRight * (b.size * 0.5f), u = f.cameraUp * (b.size * 0.5f);
            Vector3 p[4] = {b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles share the diagonal from corner 0 to corner 2, giving six vertices per
            // billboard.
            for (int k : {0, 1, 2, 0, 2, 3})
                v.push_back(
                    {p[k].x, p[k].y, p[k].z, uv[k][0], uv[k][1], b.color.r, b.color.g, b.color.b, b.color.a});
        }
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Billboards are still tested against mesh depth but do not write their own, so a near one
        // cannot cut out a farther one drawn later. They blend in list order.
        gl::DepthMask(GL_FALSE);
        gl::UseProgram(spriteProgram_);
        gl::UniformMatrix4fv(gl::GetUniformLocation(spriteProgram_, "uVP"), 1, GL_FALSE, vp.m);
        gl::BindVertexArray(dynVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(DynVertex)), v.data(),
                       GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    gl::BindVertexArray(0);
}

// Draws the quads in list order over the whole screen, with later ones covering earlier ones
// because the depth test is off.
void GlRenderer::DrawBatch(const std::vector<Quad2D>& quads, int sw, int sh) {
    if (quads.empty()) return;
    gl::Viewport(0, 0, sw, sh);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(uiProgram_);
    gl::Uniform2f(gl::GetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(sw),
                  static_cast<float>(sh));
    gl::Uniform1i(gl::GetUniformLocation(uiProgram_, "uTex"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(dynVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    std::vector<DynVertex> v;
    size_t i = 0;
    // Only neighbours are merged, which keeps the drawing order: textures A, A, B, A take three
    // draws. The clip rectangle is compared only when the run is clipped.
    while (i < quads.size()) {
        // One draw per run of quads sharing texture and clip.
        size_t j = i;
        v.clear();
        while (
            j < quads.size() && quads[j].texture == quads[i].texture &&
            quads[j].clipped == quads[i].clipped &&
            (!quads[i].clipped ||
             (quads[j].clip.x == quads[i].clip.x && quads[j].clip.y == quads[i].clip.y &&
              quads[j].clip.width == quads[i].clip.width && quads[j].clip.height == quads[i].clip.height))) {
            const Quad2D& q = quads[j];
            for (int k : {0, 1, 2, 0, 2, 3})
                v.push_back({q.corners[k].x, q.corners[k].y, 0, q.uvs[k].x, q.uvs[k].y, q.color.r, q.color.g,
                             q.color.b, q.color.a});
            ++j;
        }
        if (quads[i].clipped) {
            gl::Enable(GL_SCISSOR_TEST);
            // Scissor boxes count whole pixels from the bottom-left, so clip rectangles use that
            // origin and lose their fractions: 10.7 becomes 10.
            gl::Scissor(static_cast<int>(quads[i].clip.x), static_cast<int>(quads[i].clip.y),
                        static_cast<int>(quads[i].clip.width), static_cast<int>(quads[i].clip.height));
        } else {
            gl::Disable(GL_SCISSOR_TEST);
        }
        gl::BindTexture(GL_TEXTURE_2D, quads[i].texture ? TextureOf(quads[i].texture) : white_);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(DynVertex)), v.data(),
                       GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
        i = j;
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
}

ImageBuffer GlRenderer::ReadPixels(int w, int h) {
    ImageBuffer img(w, h);
    // Asks for rows without padding, which is how the image stores them.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba().data());
    return img;
}

// Renders at the target's own size and replaces its contents; an empty target is left as it is.
// The GL objects live only for this call.
void GlRenderer::RenderToImage(const RenderFrame& frame, ImageBuffer& target) {
    const int w = target.width(), h = target.height();
    if (w <= 0 || h <= 0) return;
    unsigned fbo = 0, color = 0, depth = 0;
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::GenTextures(1, &color);
    gl::BindTexture(GL_TEXTURE_2D, color);
    // A null pointer reserves storage without filling it; DrawFrame clears it before drawing.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    gl::GenRenderbuffers(1, &depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        DrawFrame(frame, 0, 0, w, h, true);
        target = ReadPixels(w, h);
    } else {
        // The caller still gets an image when the driver rejects this framebuffer, just drawn on
        // the CPU.
        Log::Error("GL: off-screen target {0} x {1} is incomplete; using the software rasteriser", w, h);
        RasterizeFrame(frame, target);
    }
    // Binds the window's framebuffer again, whatever was bound before the call.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::DeleteRenderbuffers(1, &depth);
    gl::DeleteTextures(1, &color);
    gl::DeleteFramebuffers(1, &fbo);
}

}  // namespace engine
