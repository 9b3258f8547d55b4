#include "physics/soft_body_baker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "physics/soft_body_fixture.h"
#include "platform/core/template.h"

namespace slime::test {
namespace {

class SoftBodyBakerTest : public SoftBodyTest {};

// A square with a centre vertex, as a designer writes it: outline and internal vertex only.
constexpr const char* kSquareSource = R"({"name": "box", "components": [
  {"type": "PolygonCollider", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]]},
  {"type": "RigidBody2D", "bodyType": 1},
  {"type": "WobboSpringBody", "mIsStatic": false, "mDefaultEdgeSpringK": 350,
   "mBaseShape": {"mInternalVertices": [[0, 0]]}}]})";

TEST_F(SoftBodyBakerTest, BakedTemplateStoresTheSpringsAndLoadsThemAsTheyAre) {
    std::string baked, error;
    ASSERT_TRUE(bakeSoftBodyTemplate(kSquareSource, "box.json", baked, error)) << error;
    const auto json = nlohmann::json::parse(baked);
    const auto& body = json["components"][2];
    EXPECT_EQ(body["mEdgeSprings"].size(), 4u);
    EXPECT_EQ(body["mInternalSprings"].size(), 4u);
    EXPECT_EQ(body["mBaseShape"]["mTriangles"].size(), 12u);
    EXPECT_EQ(body["mEdgeSprings"][0]["stiffness"], 350);
    // Everything else stays as written, not expanded into every field.
    EXPECT_EQ(json["components"][1], nlohmann::json::parse(R"({"type": "RigidBody2D", "bodyType": 1})"));
    // Baking the baked template again changes nothing.
    std::string again;
    ASSERT_TRUE(bakeSoftBodyTemplate(baked, "box.json", again, error)) << error;
    EXPECT_EQ(again, baked);

    // Loaded again, the body keeps the stored springs (no rebuild flags at creation), with their rest
    // lengths taken from the shape.
    auto loaded = Template::parse(baked, "box.json", error);
    ASSERT_NE(loaded, nullptr) << error;
    SceneObject* object = scene->instantiate(*loaded, nullptr, &error);
    ASSERT_NE(object, nullptr) << error;
    auto* spring = object->getComponent<WobboSpringBody>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->EdgeSpringCount(), 4);
    EXPECT_EQ(spring->InternalSpringCount(), 4);
    EXPECT_NEAR(spring->mEdgeSprings[0].length, 2.f, 1e-5f);
    EXPECT_NEAR(spring->mInternalSprings[0].length, std::sqrt(2.f), 1e-5f);
}

TEST_F(SoftBodyBakerTest, BadSourcesAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;  // part of the error
    };
    const Case cases[] = {
        {"not json", "{\"name\": ", "box.json"},
        {"a scene", R"({"objects": []})", "scene file"},
        {"no spring body", R"({"name": "rock", "components": [{"type": "BoxCollider"}]})", "no WobboSpringBody"},
        {"two points", R"({"name": "line", "components": [
            {"type": "PolygonCollider", "points": [[0, 0], [1, 0]]}, {"type": "RigidBody2D"},
            {"type": "WobboSpringBody", "mIsStatic": false}]})",
         "at least 3 points"},
    };
    for (const Case& c : cases) {
        std::string baked, error;
        EXPECT_FALSE(bakeSoftBodyTemplate(c.source, "box.json", baked, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(baked.empty()) << c.what;
    }
}

}  // namespace
}  // namespace slime::test
