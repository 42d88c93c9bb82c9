#include "io/XmlText.h"

#include <mutex>
#include <string>

namespace TZ2
{
namespace
{
std::mutex g_ParseMutex;
} // namespace

bool ParseXmlText(TiXmlDocument& document, const char* text, size_t length, bool condenseWhiteSpace,
                  TiXmlEncoding encoding)
{
    std::string padded(text ? text : "", text ? length : 0);
    padded.append(8, '\0');
    std::lock_guard<std::mutex> lock(g_ParseMutex);
    TiXmlBase::SetCondenseWhiteSpace(condenseWhiteSpace);
    document.Parse(padded.c_str(), nullptr, encoding);
    return !document.Error();
}
} // namespace TZ2
