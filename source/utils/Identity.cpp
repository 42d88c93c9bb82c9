/*
 * Turns an object's address into text.
 */
#include "utils/Identity.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

std::string IdentityOf(const void* object)
{
    // Two digits per byte plus the terminator: 17 characters for an eight-byte address.
    char text[2 * sizeof(uintptr_t) + 1];
    std::snprintf(text, sizeof(text), "%" PRIxPTR, reinterpret_cast<uintptr_t>(object));
    return text;
}
