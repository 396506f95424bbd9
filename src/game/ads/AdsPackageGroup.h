#pragma once
// Marks the root object of the ads package (facade, both managers, the direct-network
// units, the background and the notice) so that it survives scene loads. A package made
// again by a later scene removes its whole root on creation, leaving the first one alone.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp::game {

class AdsPackageGroup : public Component {
public:
    std::string ComponentName() const override { return "AdsPackageGroup"; }

    // The surviving package root, or null.
    static AdsPackageGroup* Current() { return live_.Get(); }

protected:
    void OnCreate() override;

private:
    static inline Ref<AdsPackageGroup> live_;
};

}  // namespace dp::game
