#pragma once

// Physics layers of the game scene. The ones the scripts test are fixed by the game rules
// (pick 8, curve-keeping 11, defender body 12, spent body 14, wake-up 15, goal 17); the others are
// the scene's own.

namespace game::layers {

constexpr int DEFAULT = 0;
constexpr int GROUND = 1;
constexpr int TEAMMATE = 7;        // teammates' own colliders (trigger while animated)
constexpr int PICK = 8;            // teammates' pick colliders: the only layer the tap ray sees
constexpr int BALL = 9;            // the ball's own trigger collider and, once loose, its body
constexpr int NEAR_MISS = 10;      // the ball's near-miss volume
constexpr int KEEP_CURVE = 11;     // collisions with these leave the shot's curving force on
constexpr int DEFENDER = 12;       // defenders' body colliders
constexpr int SENSE = 13;          // defenders' action spheres
constexpr int SPENT = 14;          // spent ragdoll bodies
constexpr int WAKE = 15;           // wakes defenders as it enters their action sphere
constexpr int TEAMMATE_BODY = 16;  // teammates' skeletons (solid once they collapse)
constexpr int GOAL = 17;           // the field-goal volume between the posts
constexpr int POSTS = 18;          // goal posts and the crossbar

}  // namespace game::layers
