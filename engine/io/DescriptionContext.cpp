/*
 * Keeps a per-thread stack of the descriptions being built, linked through m_Outer, and uses the
 * innermost one to word messages about numbers out of range.
 */
#include "io/DescriptionContext.h"

#include <cmath>
#include <cstdio>

#include "platform/Platform.h"

namespace TZ2
{
namespace
{
thread_local const DescriptionContext* g_Current = nullptr;
} // namespace

DescriptionContext::DescriptionContext(const std::string& file, const std::string& name)
    : m_Outer(g_Current), m_File(file), m_Name(name)
{
    g_Current = this;
}

// Correct as long as contexts end in the reverse order of their start, as local objects do.
DescriptionContext::~DescriptionContext() { g_Current = m_Outer; }

std::string DescriptionContext::Where()
{
    if (!g_Current || (g_Current->m_File.empty() && g_Current->m_Name.empty()))
        return "a description";
    return (g_Current->m_File.empty() ? std::string("the data") : g_Current->m_File) + ", description \"" +
           g_Current->m_Name + "\"";
}

bool CheckDescriptionNumber(const std::string& node, const char* key, double value, double low, double high,
                            const char* consequence)
{
    if (std::isfinite(value) && value >= low && value <= high)
        return true;
    char range[96];
    // Fifteen digits show a value just past its limit: with plain %g, 1.0000001 against a limit of
    // 1 would print as 1.
    std::snprintf(range, sizeof range, "%.15g is not within %g to %g", value, low, high);
    Platform::OutputDebugString(DescriptionContext::Where() + ", node \"" + node + "\": \"" + key + "\" " + range +
                                "; " + consequence + "\n");
    return false;
}
} // namespace TZ2
