/*
 * Checks uploads, hands out ids and keeps tallies instead of drawing. Meshes and textures take
 * their ids from one shared counter but live in separate maps. BeginFrame resets the tallies, Draw
 * adds to them and EndFrame closes the frame, so the results stay readable until the next
 * BeginFrame.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/TextMetrics.h"

namespace dp {

MeshHandle NullRenderer::CreateMesh(const MeshData& mesh) {
    if (const std::string problem = CheckMesh(mesh); !problem.empty()) {
        Log::Error("Renderer: cannot create mesh: " + problem);
        return {};
    }
    // The counter starts at 1, because id 0 means "no mesh". A rejected mesh uses up no id.
    const std::uint32_t id = nextId_++;
    meshes_[id] = MeshInfo{mesh.VertexCount(), mesh.TriangleCount()};
    return MeshHandle{id};
}

void NullRenderer::DestroyMesh(MeshHandle mesh) { meshes_.erase(mesh.id); }

TextureHandle NullRenderer::CreateTexture(const ImageData& image, const TextureOptions&) {
    if (const std::string problem = CheckImage(image); !problem.empty()) {
        Log::Error("Renderer: cannot create texture: " + problem);
        return {};
    }
    const std::uint32_t id = nextId_++;
    textures_[id] = glm::ivec2(image.width, image.height);
    return TextureHandle{id};
}

void NullRenderer::DestroyTexture(TextureHandle texture) { textures_.erase(texture.id); }

void NullRenderer::BeginFrame(int width, int height) {
    inFrame_ = true;
    // At least 1 x 1, so ReadPixels has a pixel to return once a frame has begun.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    stats_ = {};
}

void NullRenderer::Draw(const RenderFrame& frame) {
    if (!inFrame_) {
        Log::Error("Renderer: Draw called outside BeginFrame/EndFrame");
        return;
    }
    for (const DrawItem& item : frame.items) {
        // Id 0 is never a key here, so an invalid handle counts as skipped just like a destroyed
        // one.
        if (meshes_.contains(item.mesh.id)) {
            ++stats_.drawnItems;
        } else {
            ++stats_.skippedItems;
        }
    }
    for (const ParticleBatch& batch : frame.particles) stats_.particles += static_cast<int>(batch.particles.size());
    for (const UiLayerItem& item : frame.ui.Items()) {
        if (const auto* text = std::get_if<UiLayerText>(&item.shape)) {
            stats_.uiTexts.push_back(text->text);
        } else {
            ++stats_.uiRects;
        }
    }
    // Several Draw calls may share a frame: counts add up and these flags stay set, while the
    // clear colour comes from the last call.
    stats_.water = stats_.water || frame.water.enabled;
    stats_.underwater = stats_.underwater || frame.underwater.active;
    clearColour_ = frame.underwater.active ? frame.underwater.fogColour : frame.sky.horizonColour;
}

void NullRenderer::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    ++framesCompleted_;
}

ImageData NullRenderer::ReadPixels() {
    // The size is 0 x 0 until the first BeginFrame.
    if (width_ <= 0 || height_ <= 0) return {};
    return ImageData(width_, height_, ToBytes(glm::vec4(clearColour_, 1.0f)));
}

glm::vec2 NullRenderer::MeasureText(std::string_view text, float fontSize) const {
    return ApproximateTextSize(text, fontSize);
}

}  // namespace dp
