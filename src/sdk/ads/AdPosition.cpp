/*
 * Two tables, one per SDK numbering, translate position codes into a shared screen anchor and a
 * name. An outside code goes through the FromCode functions first; the resulting enum value is
 * then the row index for AnchorOf and PositionName.
 */
#include "sdk/ads/AdPosition.h"

#include <array>

namespace dp::sdk {

namespace {

struct PositionInfo {
    std::string_view name;
    ScreenAnchor anchor;
};

using X = ScreenAnchorX;
using Y = ScreenAnchorY;

// The row number is the SDK's code, so the order is fixed.
constexpr std::array<PositionInfo, 9> kMediation = {{
    {"top-left", {X::Left, Y::Top}},
    {"top-center", {X::Center, Y::Top}},
    {"top-right", {X::Right, Y::Top}},
    {"centered", {X::Center, Y::Center}},
    {"center-left", {X::Left, Y::Center}},
    {"center-right", {X::Right, Y::Center}},
    {"bottom-left", {X::Left, Y::Bottom}},
    {"bottom-center", {X::Center, Y::Bottom}},
    {"bottom-right", {X::Right, Y::Bottom}},
}};

// The same code means different places in the two tables: 1 is the bottom centre here but the top
// centre above.
constexpr std::array<PositionInfo, 7> kDirect = {{
    {"top", {X::Center, Y::Top}},
    {"bottom", {X::Center, Y::Bottom}},
    {"top-left", {X::Left, Y::Top}},
    {"top-right", {X::Right, Y::Top}},
    {"bottom-left", {X::Left, Y::Bottom}},
    {"bottom-right", {X::Right, Y::Bottom}},
    {"center", {X::Center, Y::Center}},
}};

}  // namespace

// The range is checked before the cast because the lookups below index without checking: 8 is
// accepted, 9 and -1 give nullopt.
std::optional<MediationAdPosition> MediationAdPositionFromCode(int code) {
    if (code < 0 || code >= static_cast<int>(kMediation.size())) return std::nullopt;
    return static_cast<MediationAdPosition>(code);
}

std::optional<DirectAdPosition> DirectAdPositionFromCode(int code) {
    if (code < 0 || code >= static_cast<int>(kDirect.size())) return std::nullopt;
    return static_cast<DirectAdPosition>(code);
}

ScreenAnchor AnchorOf(MediationAdPosition position) { return kMediation[static_cast<std::size_t>(position)].anchor; }
ScreenAnchor AnchorOf(DirectAdPosition position) { return kDirect[static_cast<std::size_t>(position)].anchor; }
std::string_view PositionName(MediationAdPosition position) { return kMediation[static_cast<std::size_t>(position)].name; }
std::string_view PositionName(DirectAdPosition position) { return kDirect[static_cast<std::size_t>(position)].name; }

}  // namespace dp::sdk
