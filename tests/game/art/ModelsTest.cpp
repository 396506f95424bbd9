/*
 * Builds the game's models and checks their geometry, part trees and colours. AllModels lists
 * builders that the general tests run through, choosing the facing check by whether a model is
 * closed: signed volume if it is, winding against vertex normals if not. MaxCorner and MinCorner
 * give the bounds of a mesh under a matrix, either the identity for the part's own space or
 * PartMatrix for its place in the whole model. The dolphin and trainer tests use these to pin down
 * directions: +z is forward, +y is up and -x is left.
 */
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/art/Dolphin.h"
#include "game/art/MeshBuilder.h"
#include "game/art/ModelObjects.h"
#include "game/art/Park.h"
#include "game/art/Props.h"
#include "game/art/SeaCreatures.h"
#include "game/art/Textures.h"
#include "game/art/Trainer.h"

namespace dp::game {
namespace {

struct ModelCase {
    const char* name;
    // Held as a function so that each test builds its own fresh model and may change it or move
    // from it.
    std::function<Model()> build;
    bool closed;   // every part encloses a volume (so its triangles must face outward)
};

const std::vector<ModelCase>& AllModels() {
    // Made on the first call and kept, so the returned reference stays valid for the rest of the
    // run.
    static const std::vector<ModelCase> cases{
        {"DolphinClassicGrey", [] { return BuildDolphin(DolphinColours::ClassicGrey); }, true},
        {"DolphinOrca", [] { return BuildDolphin(DolphinColours::Orca); }, true},
        {"DolphinRival", [] { return BuildDolphin(DolphinColours::Rival); }, true},
        {"TrainerStanding", [] { return BuildTrainer(TrainerPose::Standing); }, true},
        {"TrainerSwimming", [] { return BuildTrainer(TrainerPose::Swimming); }, true},
        {"Fish", BuildFish, true},
        {"Shark", BuildShark, true},
        {"Football", BuildFootball, true},
        {"Goal", BuildGoal, false},
        {"BowlingPin", BuildBowlingPin, true},
        {"Hoop", BuildHoop, true},
        {"Coin", BuildCoin, true},
        {"Booster", BuildBooster, true},
        {"HealPickup", BuildHealPickup, true},
        {"RewardCoins", BuildRewardCoins, true},
        {"Pool", BuildPool, false},
        {"Stands", BuildStands, false},   // the seats leave out the sides nothing sees
        {"TrainerPlatform", BuildTrainerPlatform, true},
        {"SeaHorizon", BuildSeaHorizon, false},
        {"Clouds", BuildClouds, true},
    };
    return cases;
}

glm::vec3 MaxCorner(const MeshData& mesh, const glm::mat4& m) {
    // Starts below any coordinate expected here, so the first vertex replaces it. A mesh without
    // vertices returns this starting value unchanged.
    glm::vec3 high(-1e9f);
    // Vertices are transformed before they are compared, because a rotation can make a different
    // vertex the outermost one; transforming the corners of an untransformed box would give looser
    // bounds.
    for (const glm::vec3& p : mesh.positions) high = glm::max(high, glm::vec3(m * glm::vec4(p, 1.0f)));
    return high;
}

glm::vec3 MinCorner(const MeshData& mesh, const glm::mat4& m) {
    glm::vec3 low(1e9f);
    for (const glm::vec3& p : mesh.positions) low = glm::min(low, glm::vec3(m * glm::vec4(p, 1.0f)));
    return low;
}

// Triangles wound against the normals of their own vertices: seen from the side the
// normals light, they would be culled. The signed volume tells this for a closed mesh;
// for an open one, made of flat faces, this does (on smooth closed ones the averaged
// normals at a pole or a tip can lean past a small triangle's own).
int TrianglesFacingAgainstTheirNormals(const MeshData& mesh) {
    int against = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const glm::vec3 facing = glm::cross(mesh.positions[i[1]] - mesh.positions[i[0]], mesh.positions[i[2]] - mesh.positions[i[0]]);
        const glm::vec3 normals = mesh.normals[i[0]] + mesh.normals[i[1]] + mesh.normals[i[2]];
        // For (0,0,0), (1,0,0), (0,1,0) the cross product is +z; with three +z normals the dot
        // product is 3 and the triangle passes. Swapping the last two indices gives -3 and counts
        // it. A triangle of no area gives 0 and is not counted.
        if (glm::dot(facing, normals) < 0.0f) ++against;
    }
    return against;
}

TEST(ModelsTest, EveryModelIsWellFormed) {
    for (const ModelCase& c : AllModels()) {
        SCOPED_TRACE(c.name);
        const Model model = c.build();
        ASSERT_FALSE(model.parts.empty());
        std::set<std::string> names;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            const ModelPart& part = model.parts[i];
            SCOPED_TRACE(part.name);
            // FindPart looks parts up by name, so two parts sharing one would make the lookup
            // ambiguous. The insert reports false for a name already in the set.
            EXPECT_TRUE(names.insert(part.name).second) << "duplicate part name";
            EXPECT_EQ(CheckMesh(part.mesh), "");
            // Parents come first, so the scene layer can create objects in list order.
            EXPECT_LT(part.parent, static_cast<int>(i));
            // -1 marks a part without a parent. Together with the check above, this leaves -1 as
            // the only value the first part can have.
            EXPECT_GE(part.parent, -1);
            if (!part.textureName.empty()) {
                EXPECT_FALSE(TextureByName(part.textureName).IsEmpty()) << part.textureName;
            }
            for (std::size_t v = 0; v < part.mesh.normals.size(); ++v) {
                const float length = glm::length(part.mesh.normals[v]);
                ASSERT_NEAR(length, 1.0f, 1e-3f) << "vertex " << v;
                // One NaN coordinate makes the whole sum NaN, so a single test covers all three.
                ASSERT_FALSE(std::isnan(part.mesh.positions[v].x + part.mesh.positions[v].y + part.mesh.positions[v].z));
            }
            if (c.closed) {
                EXPECT_GT(SignedVolume(part.mesh), 0.0f) << "triangles face inward";
            } else {
                EXPECT_EQ(TrianglesFacingAgainstTheirNormals(part.mesh), 0);
            }
        }
        EXPECT_EQ(model.parts.front().parent, -1);
    }
}

// A model's coarse meshes stand in for its parts far off: one per part, well formed,
// facing outward like the part, filling about the same space with fewer triangles; shared,
// each part's mesh carries its coarse one with the whole model's radius.
TEST(ModelsTest, CoarseMeshesStandInForTheirPartsWithFewerTriangles) {
    int withCoarse = 0;
    for (const ModelCase& c : AllModels()) {
        SCOPED_TRACE(c.name);
        Model model = c.build();
        // Coarse meshes are optional. The count taken after this line keeps the test from passing
        // with every model skipped.
        if (model.coarseMeshes.empty()) continue;
        ++withCoarse;
        // Coarse meshes are matched to parts by index, so the loop below may only run when the
        // sizes agree.
        ASSERT_EQ(model.coarseMeshes.size(), model.parts.size());
        std::size_t fine = 0;
        std::size_t coarse = 0;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            const MeshData& full = model.parts[i].mesh;
            const MeshData& far = model.coarseMeshes[i];
            SCOPED_TRACE(model.parts[i].name);
            EXPECT_EQ(CheckMesh(far), "");
            EXPECT_LE(far.TriangleCount(), full.TriangleCount());
            if (c.closed) {
                EXPECT_GT(SignedVolume(far), 0.0f) << "triangles face inward";
            } else {
                EXPECT_EQ(TrianglesFacingAgainstTheirNormals(far), 0);
            }
            // The identity matrix keeps both meshes in the part's own space, where they can be
            // compared directly.
            const glm::vec3 extent = MaxCorner(full, glm::mat4(1.0f)) - MinCorner(full, glm::mat4(1.0f));
            // Adds up how far the upper and lower corners moved on each axis. Taking absolute
            // values first stops a shift one way from cancelling a shift the other way.
            const glm::vec3 drift = glm::abs(MaxCorner(far, glm::mat4(1.0f)) - MaxCorner(full, glm::mat4(1.0f))) +
                                    glm::abs(MinCorner(far, glm::mat4(1.0f)) - MinCorner(full, glm::mat4(1.0f)));
            // The limit scales with the part: an extent of (3, 4, 0) has length 5 and allows a
            // drift of about 0.75. The small constant keeps rounding from failing a tiny part.
            EXPECT_LE(glm::length(drift), 0.15f * glm::length(extent) + 1e-4f);
            fine += full.TriangleCount();
            coarse += far.TriangleCount();
        }
        // Compared over the whole model, so a simple part may keep all its triangles if others
        // save enough. A model of 1000 triangles must come down to 499 or fewer.
        EXPECT_LT(coarse * 2, fine) << "not worth a second mesh";

        // Radius and limit are read here because the model is moved into ShareMeshes below and
        // must not be used afterwards.
        const float radius = model.BoundingRadius();
        const float limit = model.coarseBelowScreenHeight;
        EXPECT_GT(radius, 0.0f);
        const ModelMeshes shared = ShareMeshes(std::move(model));
        for (const auto& mesh : shared.meshes) {
            ASSERT_TRUE(mesh->Coarser().mesh);
            EXPECT_NEAR(mesh->Coarser().modelRadius, radius, radius * 1e-3f);
            EXPECT_FLOAT_EQ(mesh->Coarser().belowScreenHeight, limit);
            EXPECT_TRUE(mesh->Coarser().mesh->Data() != nullptr);
        }
    }
    EXPECT_GE(withCoarse, 1);
}

TEST(ModelsTest, DolphinHasBendablePartsInTheirPlaces) {
    const Model dolphin = BuildDolphin(DolphinColours::Blue);
    struct Expect { const char* part; const char* parent; };
    const Expect expected[] = {{"BodyFront", nullptr}, {"BodyRear", "BodyFront"}, {"Tail", "BodyRear"},
                               {"Flukes", "Tail"}, {"LeftFlipper", "BodyFront"}, {"RightFlipper", "BodyFront"},
                               {"DorsalFin", "BodyRear"}};
    // A null parent stands for a root part, stored as -1. Other parents are looked up by name, so
    // the test does not depend on the order in which parts were added.
    for (const Expect& e : expected) {
        const int index = dolphin.FindPart(e.part);
        ASSERT_GE(index, 0) << e.part;
        const int parent = dolphin.parts[static_cast<std::size_t>(index)].parent;
        EXPECT_EQ(parent, e.parent == nullptr ? -1 : dolphin.FindPart(e.parent)) << e.part;
    }
    // Applies the part's matrix, so the corners are in the model's space and can be compared
    // between parts.
    auto bounds = [&](const char* name, bool high) {
        const int i = dolphin.FindPart(name);
        const glm::mat4 m = dolphin.PartMatrix(i);
        return high ? MaxCorner(dolphin.parts[static_cast<std::size_t>(i)].mesh, m)
                    : MinCorner(dolphin.parts[static_cast<std::size_t>(i)].mesh, m);
    };
    EXPECT_GT(bounds("BodyFront", true).z, 1.0f) << "beak forward along +z";
    EXPECT_LT(bounds("Flukes", false).z, -1.3f) << "flukes at the back";
    EXPECT_GT(bounds("DorsalFin", true).y, bounds("BodyFront", true).y + 0.2f) << "fin stands above the back";
    // The largest x of the left flipper is below zero, so the whole flipper lies on that side; the
    // right one is tested by its smallest x for the same reason.
    EXPECT_LT(bounds("LeftFlipper", true).x, 0.0f) << "left is -x";
    EXPECT_GT(bounds("RightFlipper", false).x, 0.0f);
    // Nose to tail is the highest z of the front minus the lowest z of the flukes, so changing
    // either end means keeping kDolphinLength in step.
    EXPECT_NEAR(bounds("BodyFront", true).z - bounds("Flukes", false).z, kDolphinLength, 0.2f);

    // Bending the tail moves the flukes and not the head.
    Model bent = dolphin;
    const int tail = bent.FindPart("Tail");
    bent.parts[static_cast<std::size_t>(tail)].rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    const int flukes = bent.FindPart("Flukes");
    // Column 3 of a matrix is its translation, here the origin of the flukes. It moves although
    // only the tail was turned, because PartMatrix carries a parent's rotation down to its
    // children.
    EXPECT_GT(glm::distance(glm::vec3(bent.PartMatrix(flukes)[3]), glm::vec3(dolphin.PartMatrix(flukes)[3])), 0.1f);
    EXPECT_EQ(bent.PartMatrix(0), dolphin.PartMatrix(0));
}

TEST(ModelsTest, DolphinColourSchemesAreDistinct) {
    std::vector<glm::vec4> backs;
    // The bound is inclusive, so one scheme past the playable ones is compared as well.
    for (int i = 0; i <= kPlayableDolphinColourCount; ++i) backs.push_back(SchemeOf(static_cast<DolphinColours>(i)).back);
    for (std::size_t a = 0; a < backs.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a colour with itself, whose distance
        // would be 0.
        for (std::size_t b = a + 1; b < backs.size(); ++b) {
            EXPECT_GT(glm::distance(glm::vec3(backs[a]), glm::vec3(backs[b])), 0.15f) << a << " vs " << b;
        }
    }
    // The vertex colours follow the scheme: the body's belly is lighter than its back.
    const Model orca = BuildDolphin(DolphinColours::Orca);
    const MeshData& body = orca.parts[0].mesh;
    float topBrightness = 0.0f;
    float bottomBrightness = 0.0f;
    float top = -1e9f;
    float bottom = 1e9f;
    for (std::size_t v = 0; v < body.positions.size(); ++v) {
        // Brightness is the sum of three channels, so with channels from 0 to 1 it runs from 0 for
        // black to 3 for white. The limits below, under 1.0 on top and over 2.5 beneath, ask for a
        // clearly dark back and a nearly white belly.
        const float b = body.colours[v].r + body.colours[v].g + body.colours[v].b;
        if (body.positions[v].y > top) { top = body.positions[v].y; topBrightness = b; }
        if (body.positions[v].y < bottom) { bottom = body.positions[v].y; bottomBrightness = b; }
    }
    EXPECT_LT(topBrightness, 1.0f);
    EXPECT_GT(bottomBrightness, 2.5f);
}

TEST(ModelsTest, TrainerPosesPlaceTheHeadDifferently) {
    // Takes the translation column of the head's matrix, which is where the head's own origin
    // lands in the model.
    auto headAt = [](const Model& trainer) { return glm::vec3(trainer.PartMatrix(trainer.FindPart("Head"))[3]); };
    const Model standing = BuildTrainer(TrainerPose::Standing);
    const Model swimming = BuildTrainer(TrainerPose::Swimming);
    for (const char* part : {"Torso", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"}) {
        EXPECT_GE(standing.FindPart(part), 0) << part;
    }
    EXPECT_GT(headAt(standing).y, 1.4f) << "head on top when standing";
    EXPECT_LT(headAt(swimming).y, 0.5f) << "head at the water when swimming";
    EXPECT_GT(headAt(swimming).z, 0.0f) << "swimming head first along +z";
    // Feet rest on the ground when standing.
    const int leg = standing.FindPart("LeftLeg");
    // The lowest point of the leg, with its matrix applied, must sit at y = 0 within 0.05, so a
    // standing trainer neither floats nor sinks.
    EXPECT_NEAR(MinCorner(standing.parts[static_cast<std::size_t>(leg)].mesh, standing.PartMatrix(leg)).y, 0.0f, 0.05f);

    // Posing a copy that was built standing must put the head where a trainer built swimming has
    // it, so nothing of the old pose may linger there.
    Model switched = standing;
    ApplyTrainerPose(switched, TrainerPose::Swimming);
    EXPECT_NEAR(glm::distance(headAt(switched), headAt(swimming)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace dp::game
