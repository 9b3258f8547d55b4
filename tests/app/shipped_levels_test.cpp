// What every shipped level promises the player, read from the data the game loads: its place in the
// game, three checkpoints with the start free and the others priced, a handful of coins, the mechanics
// its card shows, and together the whole set of mechanic kinds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "progress/coin.h"
#include "progress/level.h"
#include "progress/revive_point.h"

using namespace slime;
namespace fs = std::filesystem;

namespace {

// Built from the source directory, so the test reads the same files whatever folder it is run
// from. The raw JSON is opened under it, and the resource loader is pointed at it before the first
// level loads.
const fs::path kData = fs::path(SLIME_SOURCE_DIR) / "data";

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions off, a missing or malformed file gives a discarded value. That is neither
    // object nor array, so findComponent returns nullptr and the caller's ASSERT_TRUE reports it.
    return nlohmann::json::parse(in, nullptr, false);
}

// The first component of `type` anywhere in a scene or template file.
const nlohmann::json* findComponent(const nlohmann::json& j, const std::string& type) {
    // Depth first: an object is tested before its values, and members come in key order rather
    // than file order. The result points into `j`, so the caller must keep that document alive.
    if (j.is_object()) {
        if (j.value("type", "") == type) return &j;
        for (auto& [key, value] : j.items())
            if (const nlohmann::json* found = findComponent(value, type)) return found;
    } else if (j.is_array()) {
        for (auto& value : j)
            if (const nlohmann::json* found = findComponent(value, type)) return found;
    }
    return nullptr;
}

TEST(ShippedLevels, EachLevelHasItsPlaceCheckpointsCoinsAndTheMechanicsItsCardShows) {
    const nlohmann::json saves = readJson(kData / "resources/prefabs/game/save_manager.json");
    const nlohmann::json* manager = findComponent(saves, "saveManager");
    ASSERT_TRUE(manager);
    const int account = manager->value("levelAccount", 0);
    const nlohmann::json game = readJson(kData / "scenes/game.json");
    const nlohmann::json* bar = findComponent(game, "levelSelectBar");
    ASSERT_TRUE(bar);
    const nlohmann::json& cards = (*bar)["machineOfLevel"];
    // The sizes must match before the loop runs, because it indexes the cards with n - 1. A
    // missing levelAccount reads as 0.
    ASSERT_EQ(int(cards.size()), account) << "one card entry per level";
    ASSERT_EQ(int((*bar)["levelButtons"].size()), account) << "one level button per level";

    std::set<int> kinds;
    Resources::setDataRoot(kData.string());
    for (int n = 1; n <= account; ++n) {
        const std::string name = "level " + std::to_string(n);
        std::string error;
        auto tmpl = Template::loadResource("level/main/" + std::to_string(n), error);
        ASSERT_TRUE(tmpl) << name << ": " << error;
        Scene scene;
        SceneObject* root = scene.instantiate(*tmpl, nullptr, &error);
        ASSERT_TRUE(root) << name << ": " << error;
        Level* level = root->getComponent<Level>();
        ASSERT_TRUE(level) << name;
        // Files count from 1 and indexes from 0: level/main/1 must hold index 0, and its card is
        // cards[0].
        EXPECT_EQ(level->index, n - 1) << name;

        ASSERT_EQ(level->savePoints.size(), 3u) << name << ": a start and two checkpoints";
        // Starting at 0 forces checkpoint 1 to have a positive price: 0, 3, 7 pass, while 0, 3, 3
        // fail at checkpoint 2. After the loop it holds the last price, which is compared with the
        // coin count.
        int lastPrice = 0;
        for (size_t k = 0; k < level->savePoints.size(); ++k) {
            revivePoint* point = level->savePoints[k].get();
            ASSERT_TRUE(point) << name << " checkpoint " << k;
            EXPECT_EQ(point->index, int(k)) << name;
            if (k == 0) EXPECT_EQ(point->coin, 0) << name << ": the start is free";
            else EXPECT_GT(point->coin, lastPrice) << name << ": checkpoint " << k << " costs more than the one before";
            lastPrice = point->coin;
        }

        const size_t coins = root->getComponentsInChildren<coin>(true).size();
        EXPECT_GE(coins, 10u) << name;
        EXPECT_LE(coins, 20u) << name;
        EXPECT_LE(lastPrice, int(coins)) << name << ": the last checkpoint costs more coins than the level has";

        std::vector<int> shown;
        for (auto& kind : cards[size_t(n - 1)]["Array"]) shown.push_back(kind.get<int>());
        std::vector<int> machines;
        for (machine m : level->machines) machines.push_back(int(m));
        // Vectors are compared, so the order and any repeats must match the card too.
        EXPECT_EQ(machines, shown) << name << ": its machines and its card's icons differ";
        kinds.insert(machines.begin(), machines.end());
    }
    // Relies on the kinds being numbered from 0 without gaps up to colorDisappear; a kind numbered
    // above it would go unchecked.
    for (int kind = 0; kind <= int(machine::colorDisappear); ++kind)
        EXPECT_TRUE(kinds.count(kind)) << "no level has mechanic kind " << kind;
}

}  // namespace
