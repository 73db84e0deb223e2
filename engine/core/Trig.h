#pragma once
// Float trigonometry and exp that give the same bits on every platform: each result is the float
// nearest the exact value, computed from +, -, *, / and sqrt in double (and in pairs of doubles for
// the rare values a double result leaves undecided), never from the platform's maths library.
// The game's rules (headings, turns, pose reads) use these so a recorded input plays out the same
// everywhere. Angles are radians.

namespace lineup {

float Sin(float x);
float Cos(float x);
/// Sin(x) and Cos(x), bit for bit, for about the cost of one of them.
void SinCos(float x, float& sine, float& cosine);
float Tan(float x);
/// In [-pi/2, pi/2].
float Atan(float x);
/// The angle of (x, y) in [-pi, pi], with the C library's results for zeros and infinities.
float Atan2(float y, float x);
/// In [-pi/2, pi/2]; NaN outside [-1, 1].
float Asin(float x);
float Exp(float x);
/// sqrt(x^2 + y^2), the float nearest its value from double arithmetic (as glibc's hypotf).
float HorizontalLength(float x, float y);

} // namespace lineup
