#pragma once

// The physics tuning values shared by the world, its loader and its bodies.
// They are read from the data before a world is made; until then they keep
// the values below.
extern float g_Gravity;            // m/s², downward when positive; 0
extern float g_WorldSpeed;         // 1000 simulates real time; 0
extern float g_GeoRestitution;     // restitution of the machine's shapes; 0
extern float g_BallRestitution;    // restitution of the ball's shape; 0
extern float g_BallRadius;         // pixels; 0
extern float g_BallAngularDamping; // 0
extern float g_BallLinearDamping;  // 0
extern bool g_BallFixedRotation;   // false
extern float g_BallSpeedMax;       // m/s, enforced once per step; 2.0
