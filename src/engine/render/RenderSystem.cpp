/*
 * Turns the world's current state into one RenderFrame and has the owned renderer draw it.
 * OnRender first drops uploads of meshes nobody shares, then Gather sorts the active components
 * into lists in one pass and fills the frame from them: camera, lights, water, meshes, particles,
 * and last the 2D layer. The camera comes before water and meshes because both read it from the
 * frame. Mesh and texture handles come from caches filled on first use, and failed lookups are
 * cached as well.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/HudNavigation.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Water.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace dp {

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}

// Destroys only what was uploaded here; handles passed to RegisterTexture are left alone. The body
// runs before the members go, so renderer_ is still there to take the calls.
RenderSystem::~RenderSystem() {
    for (auto& [id, cached] : meshes_) renderer_->DestroyMesh(cached.handle);
    for (TextureHandle t : ownedTextures_) renderer_->DestroyTexture(t);
}

// A zero or negative size is ignored and the last usable one stays.
void RenderSystem::SetTargetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
}

void RenderSystem::RegisterTexture(std::string name, TextureHandle texture) { textures_[std::move(name)] = texture; }

TextureHandle RenderSystem::TextureNamed(const std::string& name) {
    if (name.empty()) return {};
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    TextureHandle handle;
    // With no pixels to show, the catalogue alone decides and the source is never asked; one white
    // pixel is enough to get a valid handle.
    if (textureKnown_ && !renderer_->ShowsPixels()) {
        if (textureKnown_(name)) {
            handle = renderer_->CreateTexture(ImageData(1, 1, {255, 255, 255, 255}));
            if (handle.IsValid()) ownedTextures_.push_back(handle);
        }
    } else if (textureSource_) {
        const ImageData image = textureSource_(name);
        if (!image.IsEmpty()) {
            handle = renderer_->CreateTexture(image);
            if (handle.IsValid()) ownedTextures_.push_back(handle);
        }
    }
    // Unknown names are remembered too, so the error shows once and lookups stay cheap.
    if (!handle.IsValid()) Log::Error("Render: no texture named \"" + name + "\"");
    // A remembered failure is final for the source: setting another source later does not retry
    // the name, only RegisterTexture replaces the entry.
    textures_[name] = handle;
    return handle;
}

MeshHandle RenderSystem::MeshFor(const std::shared_ptr<SharedMesh>& mesh) {
    if (!mesh) return {};
    // Looked up by id before the data is touched, so a mesh whose CPU copy was released after its
    // upload is still found.
    if (auto it = meshes_.find(mesh->Id()); it != meshes_.end()) return it->second.handle;
    const MeshData* data = mesh->Data();
    if (data == nullptr) {
        Log::Error("Render: mesh " + std::to_string(mesh->Id()) + " was released before it was uploaded here");
        meshes_[mesh->Id()] = CachedMesh{mesh, {}};  // one error line, not one a frame
        return {};
    }
    const MeshHandle handle = renderer_->CreateMesh(*data);
    // The entry holds the mesh weakly, so the cache does not keep it alive. A refused mesh is
    // stored with its invalid handle and not uploaded again, but keeps its data.
    meshes_[mesh->Id()] = CachedMesh{mesh, handle};
    if (releaseMeshData_ && handle.IsValid()) mesh->ReleaseData();
    return handle;
}

// An expired weak pointer means the last owner is gone. Ids are never reused, so no later mesh can
// ask for the erased entry.
void RenderSystem::ReleaseUnusedMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            renderer_->DestroyMesh(it->second.handle);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// The lists hold raw pointers that are good only for the gather that follows. Enabled() is not
// checked here; each loop that reads a list must do it.
void RenderSystem::CollectComponents(World& world) {
    Collected& c = collected_;
    c.lights.clear();
    c.waters.clear();
    c.meshes.clear();
    c.particles.clear();
    c.huds.clear();
    // Creation order, then component order: the order the scans it replaces gave.
    world.ForEachObject([&c](SceneObject& object) {
        if (object.IsDestroyPending() || !object.ActiveInHierarchy()) return;
        for (const auto& component : object.Components()) {
            Component* raw = component.get();
            if (raw->IsDestroyPending()) continue;
            if (auto* m = dynamic_cast<const MeshRenderer*>(raw)) c.meshes.push_back(m);
            else if (auto* l = dynamic_cast<const Light*>(raw)) c.lights.push_back(l);
            else if (auto* p = dynamic_cast<ParticleSystem*>(raw)) c.particles.push_back(p);
            else if (auto* w = dynamic_cast<const Water*>(raw)) c.waters.push_back(w);
            else if (auto* h = dynamic_cast<const HudNavigation*>(raw)) c.huds.push_back(h);
        }
    });
}

// Searches the world afresh, since collected_ still holds the previous gather's pointers and those
// objects may be gone by now.
void RenderSystem::OnAnimation(World& world, float scaledDt) {
    for (ParticleSystem* particles : world.FindObjectsOfType<ParticleSystem>())
        if (particles->Enabled()) particles->Simulate(scaledDt);
}

void RenderSystem::OnRender(World& world) {
    // Done before the enabled check, so unused meshes are freed while rendering is off too.
    ReleaseUnusedMeshes();
    if (!renderingEnabled_) return;
    renderer_->BeginFrame(width_, height_);
    Gather(world, frame_);
    renderer_->Draw(frame_);
    renderer_->EndFrame();
    ++framesRendered_;
}

void RenderSystem::Gather(World& world, RenderFrame& frame) {
    // Starting from defaults keeps a camera, sun or water that has since vanished from lingering
    // in the frame.
    frame = RenderFrame{};
    CollectComponents(world);

    const Camera* camera = Camera::Main(world);
    frame.hasCamera = camera != nullptr;
    if (camera != nullptr) {
        frame.camera = camera->View();
        frame.sky = camera->sky;
        frame.fog = camera->fog;
    }

    bool sunSet = false;
    bool ambientSet = false;
    for (const Light* light : collected_.lights) {
        if (!light->Enabled()) continue;
        const glm::vec3 colour = light->colour * light->intensity;
        switch (light->type) {
        case Light::Type::Directional:
            // The first enabled directional light in collection order is the sun; this break
            // leaves the switch, not the loop.
            if (sunSet) break;
            frame.sun.direction = light->GetTransform().Forward();
            frame.sun.colour = light->colour;
            frame.sun.intensity = light->intensity;
            sunSet = true;
            break;
        case Light::Type::Ambient:
            // The first ambient light replaces the frame's default and later ones add up: 0.1 and
            // 0.2 give 0.3, without the default 0.35.
            frame.ambient = ambientSet ? frame.ambient + colour : colour;
            ambientSet = true;
            break;
        case Light::Type::Point:
            frame.pointLights.push_back(
                PointLight{light->GetTransform().Position(), light->colour, light->intensity, light->range});
            break;
        }
    }

    for (const Water* water : collected_.waters) {
        if (!water->Enabled()) continue;
        frame.water = water->Current();
        if (!frame.water.texture.IsValid()) frame.water.texture = TextureNamed(water->textureName);
        frame.underwater = water->underwater;
        // Set after the copy above, which would otherwise overwrite it.
        frame.underwater.active = water->IsUnder(frame.camera.position);
        break;
    }

    frame.items.reserve(collected_.meshes.size());
    for (const MeshRenderer* renderer : collected_.meshes) {
        if (!renderer->Enabled()) continue;
        const glm::mat4 toWorld = renderer->GetTransform().LocalToWorldMatrix();
        const MeshHandle mesh =
            renderer->mesh.IsValid() ? renderer->mesh : MeshFor(DetailForView(renderer->meshData, toWorld, frame.camera));
        if (!mesh.IsValid()) continue;
        DrawItem item{mesh, renderer->material, toWorld};
        if (!item.material.texture.IsValid()) item.material.texture = TextureNamed(renderer->textureName);
        // Added to the item's own copy of the material, so the offset does not pile up from frame
        // to frame.
        item.material.uvOffset += renderer->mainTextureOffset;
        frame.items.push_back(std::move(item));
    }

    for (const ParticleSystem* particles : collected_.particles) {
        if (!particles->Enabled()) continue;
        const TextureHandle sprite = particles->sprite.IsValid() ? particles->sprite : TextureNamed(particles->spriteName);
        particles->AppendBatch(frame.particles, sprite);
    }

    GatherUi(world, frame);
    for (const Overlay& overlay : overlays_) overlay(frame.ui, width_, height_);
}

void RenderSystem::GatherUi(World& world, RenderFrame& frame) {
    const UiDrawList list = BuildUiDrawList(
        world, [this](std::string_view line, float size) { return renderer_->MeasureText(line, size).x; });
    const float screenHeight = static_cast<float>(height_);

    // A navigation overlay on a canvas draws at that canvas's place in the order, so menus,
    // dialogs and full-screen ads on higher canvases cover its markers. One on no canvas
    // draws over every widget.
    struct PendingHud {
        int order;
        const HudNavigation* hud;
    };
    std::vector<PendingHud> huds;
    for (const HudNavigation* hud : collected_.huds) {
        if (!hud->Enabled()) continue;
        const Canvas* canvas = RootCanvasOf(hud->GetObject());
        huds.push_back({canvas != nullptr ? canvas->sortOrder : std::numeric_limits<int>::max(), hud});
    }
    // Stable, so overlays with equal order keep their collection order.
    std::stable_sort(huds.begin(), huds.end(), [](const PendingHud& a, const PendingHud& b) { return a.order < b.order; });
    std::size_t nextHud = 0;
    // Draws the waiting overlays up to and including `order`; nextHud only moves forward, so each
    // is drawn once.
    auto drawHudsUpTo = [&](long long order) {
        for (; nextHud < huds.size() && huds[nextHud].order <= order; ++nextHud)
            huds[nextHud].hud->Draw(frame.camera, width_, height_, frame.ui,
                                    [this](const std::string& n) { return TextureNamed(n); });
    };

    for (const UiDrawCommand& cmd : list.commands) {
        // One less than the command's order, so an overlay follows its own canvas's widgets: with
        // order 5 it waits at command 5 (limit 4) and draws before command 10 (limit 9). This
        // needs commands in ascending sortOrder. The wider type keeps the lowest int from
        // overflowing.
        drawHudsUpTo(static_cast<long long>(cmd.sortOrder) - 1);
        // Widgets lay out with the origin at the bottom-left; the 2D layer's is the top-left.
        const glm::vec2 size = cmd.rect.Size();
        // On a 720 pixel high target, a rect whose top edge is at 700 starts 20 pixels down.
        const glm::vec2 topLeft(cmd.rect.min.x, screenHeight - cmd.rect.max.y);
        if (cmd.kind == UiDrawCommand::Kind::Rect) {
            UiLayerRect rect;
            rect.position = topLeft;
            rect.size = size;
            rect.colour = cmd.color;
            rect.texture = TextureNamed(cmd.sprite);
            frame.ui.AddRect(rect);
            continue;
        }
        UiLayerText text;
        text.text = cmd.text;
        text.fontSize = cmd.fontSizePixels;
        text.lineSpacing = cmd.lineSpacing;
        text.colour = cmd.color;
        // Alignment counts row by row, three to a row: 5 gives column 2 and row 1, right and
        // middle.
        const int a = static_cast<int>(cmd.alignment);
        const int column = a % 3;  // left, centre, right
        const int row = a / 3;     // upper, middle, lower
        text.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Centre : TextAlign::Right;
        text.position.x = column == 0 ? topLeft.x : column == 1 ? topLeft.x + size.x * 0.5f : topLeft.x + size.x;
        const float textHeight = cmd.textSize.y;
        // A 40 pixel text in a 100 pixel box starts 30 down when middle and 60 down when lower.
        text.position.y = row == 0 ? topLeft.y : row == 1 ? topLeft.y + (size.y - textHeight) * 0.5f
                                                          : topLeft.y + size.y - textHeight;
        frame.ui.AddText(text);
    }
    // Draws what is left: overlays above the last command, those on no canvas, and all of them
    // when there are no widgets.
    drawHudsUpTo(std::numeric_limits<long long>::max());
}

}  // namespace dp
