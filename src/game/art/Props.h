#pragma once
// Play objects: the football, the goal, bowling pins, hoops, coins and pickups.
// Each stands on or is centred at its origin as noted.

#include "game/art/Model.h"

namespace dp::game {

Model BuildFootball();       // radius 0.22, centred
Model BuildGoal();           // mouth facing +z, 3 wide, 1.6 high, on the origin; parts Frame, Net
Model BuildBowlingPin();     // 0.9 high, standing on the origin
Model BuildHoop();           // ring of radius 1 in the x-y plane, centred
Model BuildCoin();           // disc of radius 0.3 facing +z, centred
Model BuildBooster();        // glowing orb with an up arrow, centred
Model BuildHealPickup();     // white box with a red cross, centred
Model BuildRewardCoins();    // a small stack of coins standing on the origin
// A lane rope of floats `length` long along x, centred, at the water line (y = 0), with a
// net hung from it `netDepth` down (none at 0). Parts Floats and Net.
Model BuildLaneRope(float length, float netDepth);
Model BuildRopeEndBuoy();    // a big striped buoy with a flag pole, floating at y = 0

}  // namespace dp::game
