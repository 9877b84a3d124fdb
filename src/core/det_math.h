#pragma once
// The game's own sine, cosine, arc cosine and arc tangent. The C libraries round these
// differently in the last bit (glibc's, Emscripten's, a compiler folding a call), and one bit is
// enough for a match to drift apart; these are plain double arithmetic, so every build computes the
// same float. Game logic whose results reach dumps and replays uses them; drawing may keep std::.
// Each is within one float ulp of the true value (correctly rounded nearly always).

namespace core::det {

float Sin(float x);
float Cos(float x);
// Both at once, for an angle turned into a rotation.
void SinCos(float x, float& sine, float& cosine);
// Arc cosine in [0, pi]; NaN outside [-1, 1].
float Acos(float x);
// The angle of (x, y) in [-pi, pi], with the C library's signs at zeros and infinities.
float Atan2(float y, float x);

}  // namespace core::det
