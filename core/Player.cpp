/*
 * Keeps the two players' fixed differences in one constant table, which each Player points into.
 */
#include "core/Player.h"

#include "core/Scene.h"

namespace camduel::core {

namespace {

// Rows must stay in PlayerId order, since traitsOf indexes by the enum's value: blue is 1, the
// second row.
constexpr PlayerTraits playerTraits[playerCount] = {
    {PlayerId::red, "red", "redAdj", colour_rule::redBase, Sound::redLaser, scene::redColor},
    {PlayerId::blue, "blue", "bluAdj", colour_rule::blueBase, Sound::blueLaser, scene::blueColor},
};

}  // namespace

const PlayerTraits& traitsOf(PlayerId id) { return playerTraits[indexOf(id)]; }

Player::Player(PlayerId id)
    : traits_(&traitsOf(id)), mask_(static_cast<std::size_t>(scene::frameWidth * scene::frameHeight), 0) {}

}  // namespace camduel::core
