/*
 * Numbers each mesh from one process-wide counter and picks, per view, how detailed a version to
 * draw by walking the chain of coarser meshes.
 */
#include "engine/render/SharedMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/math/VectorUtil.h"

namespace dp {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

// Relaxed order is enough: the ids only have to differ, and order no other memory.
SharedMesh::SharedMesh(MeshData data) : id_(nextMeshId.fetch_add(1, std::memory_order_relaxed)), data_(std::move(data)) {}

std::shared_ptr<SharedMesh> ShareMesh(MeshData data) { return std::make_shared<SharedMesh>(std::move(data)); }

const std::shared_ptr<SharedMesh>& DetailForView(const std::shared_ptr<SharedMesh>& mesh, const glm::mat4& toWorld,
                                                 const CameraView& camera) {
    if (!mesh || !mesh->Coarser().mesh) return mesh;
    const float scale = LargestAxisScale(toWorld);
    // The near plane is the floor, so a camera at the mesh's origin does not bring the divisor
    // below to zero.
    const float distance = std::max(glm::distance(glm::vec3(toWorld[3]), camera.position), camera.nearPlane);
    const float halfFov = glm::radians(std::clamp(camera.verticalFovDegrees, 1.0f, 179.0f)) * 0.5f;
    // The screen is 2 d tan(fov/2) high at distance d; the model 2 r s across.
    const float perRadius = scale / (distance * std::tan(halfFov));
    const std::shared_ptr<SharedMesh>* chosen = &mesh;
    for (;;) {
        const CoarserMesh& coarser = (*chosen)->Coarser();
        // At 90 degrees, scale 1 and distance 10, perRadius is 0.1: a modelRadius of 2 covers 0.2
        // of the height, so a threshold of 0.25 moves on to the coarser mesh and 0.15 stops here.
        if (!coarser.mesh || coarser.modelRadius * perRadius >= coarser.belowScreenHeight) break;
        chosen = &coarser.mesh;
    }
    return *chosen;
}

}  // namespace dp
