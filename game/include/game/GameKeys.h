#pragma once

// The keyboard scan codes the game's states ask the input plug-in about.

namespace GameKeys {

constexpr int kEscape = 1;
constexpr int kE = 18;
constexpr int kP = 25;
constexpr int kN = 49;
constexpr int kSpace = 57;
constexpr int kUp = 200;
constexpr int kPageUp = 201;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kDown = 208;
constexpr int kPageDown = 209;

} // namespace GameKeys
