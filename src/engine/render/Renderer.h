#pragma once
// The renderer interface: GPU resources made from plain data, and one frame at a time drawn
// from a RenderFrame. Backends: GlRenderer (OpenGL 3.3 core / ES 3.0) and NullRenderer.
//
// Frame order: BeginFrame(width, height), Draw(frame) any number of times, EndFrame().
// Draw outside a frame is a misuse: it is logged and ignored. Handles of destroyed or
// never-created resources are skipped when drawn.

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/ImageData.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"

namespace dp {

class Renderer {
public:
    virtual ~Renderer() = default;

    // Returns an invalid handle (and logs the reason) when CheckMesh / CheckImage refuse the data.
    virtual MeshHandle CreateMesh(const MeshData& mesh) = 0;
    virtual void DestroyMesh(MeshHandle mesh) = 0;
    virtual TextureHandle CreateTexture(const ImageData& image, const TextureOptions& options = {}) = 0;
    virtual void DestroyTexture(TextureHandle texture) = 0;
    // False for a renderer whose pictures nobody sees (headless): textures then need a
    // handle only, so callers may skip building their pixels.
    virtual bool ShowsPixels() const { return true; }

    virtual void BeginFrame(int width, int height) = 0;   // pixel size of the target; sets the viewport
    virtual void Draw(const RenderFrame& frame) = 0;
    virtual void EndFrame() = 0;

    // The last drawn picture, top row first, at the frame's pixel size.
    virtual ImageData ReadPixels() = 0;

    // Pixel width and height that UiLayerText with this text and size covers.
    virtual glm::vec2 MeasureText(std::string_view text, float fontSize) const = 0;
};

}  // namespace dp
