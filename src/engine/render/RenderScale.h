#pragma once
// Picks the fraction of the window's resolution the 3D scene is drawn at, from the frame
// times it is fed: a fill-rate-bound renderer (a software rasteriser, a weak phone GPU)
// that runs late draws fewer pixels and the renderer scales the picture up to the window.
// Lowers quickly (a few late frames), raises slowly (a long run of spare time), so the
// picture does not pump; the 2D layer is always drawn at full resolution.

namespace dp {

struct RenderScaleOptions {
    double frameBudgetSeconds = 1.0 / 60.0;
    float minScale = 0.5f;   // never below half: text-sized detail in the scene stays readable
    float maxScale = 1.0f;
    // Where it begins (clamped to the range). A software rasteriser starts at the floor:
    // going down from full size costs a run of late frames and a target change on the way,
    // and climbing back where there is time to spare costs nothing late.
    float startScale = 1.0f;
};

class RenderScaleController {
public:
    static constexpr float kStep = 0.05f;        // scales are whole multiples of this
    static constexpr int kLowerWindow = 8;       // frames averaged before lowering
    static constexpr int kRaiseWindow = 90;      // frames of spare time before raising

    explicit RenderScaleController(RenderScaleOptions options = {});

    // One frame's work time; returns the scale for the next frame.
    float FrameDone(double frameSeconds);
    float Scale() const { return scale_; }

private:
    float Quantise(float scale) const;

    RenderScaleOptions options_;
    float scale_;
    double lowerSum_ = 0.0;
    int lowerCount_ = 0;
    double raiseSum_ = 0.0;
    int raiseCount_ = 0;
};

}  // namespace dp
