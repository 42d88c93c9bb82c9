#pragma once

namespace TZ2
{
// The constants of the "score" parameter's encoding, which the score service
// uses to check a submitted score. The encoding only obscures the value on
// the wire: anything built into a client can be read out of it, so the real
// checks belong to the service. The values must match the service's.
struct ScoreEncodingKey
{
    // Bits the name hash is rotated left by per byte (taken modulo 32).
    int m_Rotation = 5;
    // Divisor of the hash that goes into the first number; 0 leaves the hash out.
    int m_Modulus = 9973;
    // The second number adds r times this to the score.
    int m_Factor = 7919;
};
} // namespace TZ2
