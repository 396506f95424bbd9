#pragma once
// The trainer: a friendly figure with a cap, built from named parts with pivots at the
// joints. Origin between the feet, facing +z. Parts and parents:
//   0 Torso (root, pivot at the hips)  1 Head (Torso)  2 LeftArm, 3 RightArm (Torso, shoulders)
//   4 LeftLeg, 5 RightLeg (Torso, hips)

#include "game/art/Model.h"

namespace dp::game {

enum class TrainerPose { Standing, Swimming };

Model BuildTrainer(TrainerPose pose = TrainerPose::Standing);

// Sets the part rotations and the torso height of a trainer model to a pose.
void ApplyTrainerPose(Model& trainer, TrainerPose pose);

}  // namespace dp::game
