/*
 * Holds the one definition of each tuning global; at g_WorldSpeed 0 a world's step time is 0.
 */
#include "Box2D/WorldDefaults.h"

float g_Gravity = 0.0f;
float g_WorldSpeed = 0.0f;
float g_GeoRestitution = 0.0f;
float g_BallRestitution = 0.0f;
float g_BallRadius = 0.0f;
float g_BallAngularDamping = 0.0f;
float g_BallLinearDamping = 0.0f;
bool g_BallFixedRotation = false;
float g_BallSpeedMax = 2.0f;
