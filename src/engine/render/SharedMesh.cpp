#include "engine/render/SharedMesh.h"

#include <atomic>

namespace dp {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

SharedMesh::SharedMesh(MeshData data) : id_(nextMeshId.fetch_add(1, std::memory_order_relaxed)), data_(std::move(data)) {}

std::shared_ptr<SharedMesh> ShareMesh(MeshData data) { return std::make_shared<SharedMesh>(std::move(data)); }

}  // namespace dp
