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

#include "engine/render/MeshData.h"

namespace dp {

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

private:
    std::uint64_t id_;
    std::optional<MeshData> data_;
};

std::shared_ptr<SharedMesh> ShareMesh(MeshData data);

}  // namespace dp
