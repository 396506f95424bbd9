#pragma once
// Mesh data that many mesh renderers draw, under an id that stays when the data goes. A
// render system that is the only one to draw it (the window's, with the process's one GL
// context) lets the CPU copy go once uploaded: its upload cache is keyed on the id, so the
// vertex arrays are not kept alive just to be looked up.
//
//   renderer.meshData = ShareMesh(builder.Build());

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>

#include "engine/render/CameraView.h"
#include "engine/render/MeshData.h"

namespace dp {

class SharedMesh;

// A cheaper version of a mesh for when its model is small on screen: drawn while a sphere
// of `modelRadius` (the whole model's size, in this mesh's own units) spans less than
// `belowScreenHeight` of the screen's height. Sub-pixel triangles cost a software
// rasteriser as much as big ones and show nothing; the radius is the model's, not the
// part's, so all parts of one model change together.
struct CoarserMesh {
    std::shared_ptr<SharedMesh> mesh;
    float modelRadius = 0.0f;
    float belowScreenHeight = 0.0f;
};

class SharedMesh {
public:
    explicit SharedMesh(MeshData data);
    SharedMesh(const SharedMesh&) = delete;
    SharedMesh& operator=(const SharedMesh&) = delete;

    // Unique in the process, never reused.
    std::uint64_t Id() const { return id_; }
    // Null once released.
    const MeshData* Data() const { return data_ ? &*data_ : nullptr; }
    void ReleaseData() { data_.reset(); }

    void SetCoarser(CoarserMesh coarser) { coarser_ = std::move(coarser); }
    const CoarserMesh& Coarser() const { return coarser_; }

private:
    std::uint64_t id_;
    std::optional<MeshData> data_;
    CoarserMesh coarser_;
};

std::shared_ptr<SharedMesh> ShareMesh(MeshData data);

// What to draw of `mesh` placed at `toWorld` and seen through `camera`: the mesh itself or
// the first of its coarser versions whose model is small enough on screen for it.
const std::shared_ptr<SharedMesh>& DetailForView(const std::shared_ptr<SharedMesh>& mesh, const glm::mat4& toWorld,
                                                 const CameraView& camera);

}  // namespace dp
