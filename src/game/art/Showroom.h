#pragma once
// A showroom of every generated model in the park over the water, seen by a slowly
// orbiting camera, with a few effects and HUD items. The default scene of the app and the
// picture of the smoke test.

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "game/art/Model.h"

namespace dp::game {

class Showroom {
public:
    // Uploads every model and texture to the renderer, which must outlive the showroom.
    explicit Showroom(Renderer& renderer);
    ~Showroom();
    Showroom(const Showroom&) = delete;
    Showroom& operator=(const Showroom&) = delete;

    // Replaces the frame's contents with the showroom at this time (seconds), the HUD laid
    // out for a screen of this pixel size.
    void Fill(RenderFrame& frame, float timeSeconds, int width = 1280, int height = 720) const;

    int ModelCount() const { return static_cast<int>(models_.size()); }
    // Parts whose mesh or texture the renderer refused; 0 when everything uploaded.
    int FailedUploads() const { return failedUploads_; }

private:
    struct UploadedModel {
        Model model;                       // meshes emptied after upload; transforms kept
        std::vector<MeshHandle> meshes;
        std::vector<Material> materials;
    };

    int Add(Model model);
    void Emit(RenderFrame& frame, int model, const glm::mat4& placement,
              const std::vector<glm::quat>& extraRotations = {}) const;
    TextureHandle Texture(const std::string& name) const;

    Renderer& renderer_;
    std::map<std::string, TextureHandle> textures_;
    std::vector<UploadedModel> models_;
    int failedUploads_ = 0;
};

}  // namespace dp::game
