#pragma once

#include <string>

// An object's identity in names that must not collide between objects (its
// animation groups): the whole address in lower-case hexadecimal, no prefix.
std::string IdentityOf(const void* object);
