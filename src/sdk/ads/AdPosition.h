#pragma once
// Where banners and medium rectangles sit. The two ad SDKs number their positions
// differently; the game passes the codes through unchanged, so each SDK validates its own.

#include <optional>
#include <string_view>

namespace dp::sdk {

// Mediation SDK banner and ad-view positions.
enum class MediationAdPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// Direct ad-network banner positions.
enum class DirectAdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

std::optional<MediationAdPosition> MediationAdPositionFromCode(int code);
std::optional<DirectAdPosition> DirectAdPositionFromCode(int code);

// Screen anchor a host draws the view at.
enum class ScreenAnchorX { Left, Center, Right };
enum class ScreenAnchorY { Top, Center, Bottom };
struct ScreenAnchor {
    ScreenAnchorX x = ScreenAnchorX::Center;
    ScreenAnchorY y = ScreenAnchorY::Top;
    bool operator==(const ScreenAnchor&) const = default;
};

ScreenAnchor AnchorOf(MediationAdPosition position);
ScreenAnchor AnchorOf(DirectAdPosition position);
std::string_view PositionName(MediationAdPosition position);  // "top-center", ...
std::string_view PositionName(DirectAdPosition position);     // "top", "bottom-left", ...

}  // namespace dp::sdk
