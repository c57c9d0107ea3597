#pragma once
// The four constants of the settings store's scrambler. Writing and reading must use the same ones,
// so they live here and nowhere else; changing any of them makes every stored setting unreadable
// (it then reads as its default).
//
// Key byte i is the low byte of (counter + kOffset); the counter starts at kStart and grows by kStep
// after each byte while it is below kLimit, and otherwise starts again at kStart.
namespace settings_cipher {

inline constexpr int kStart = 7;
inline constexpr int kStep = 5;
inline constexpr int kLimit = 93;
inline constexpr int kOffset = 41;

}  // namespace settings_cipher
