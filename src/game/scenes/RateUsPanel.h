#pragma once
// The rate-us panel the game controller opens on the completion menu after level index 1:
// five stars and NO THANKS over a dim that keeps presses off the menu beneath. The lower
// stars (CloseRateUs_0.._2) light up and close the panel; the top two (FillStar_3, FillStar_4)
// also open the store's review flow. Also builds the view of the store's rating sheet.
// Returns the panel's object ("RateUs_Panel"), inactive.

namespace dp {
class SceneObject;
class World;
}  // namespace dp

namespace dp::game {

// Stars from this 0-based index up lead to the store's review flow.
inline constexpr int kFirstReviewStar = 3;
inline constexpr int kRateUsStarCount = 5;

SceneObject& BuildRateUsPanel(World& world);

}  // namespace dp::game
