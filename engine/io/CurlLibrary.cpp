#include "io/CurlLibrary.h"

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

#include "platform/Platform.h"

// The soname of the libcurl the build was configured with.
#ifndef QUARRIX_CURL_SONAME
#define QUARRIX_CURL_SONAME "libcurl.so.4"
#endif

namespace TZ2
{
namespace
{
template <class F>
bool Symbol(void* library, const char* name, F& function, std::string& missing)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function && missing.empty())
        missing = name;
    return function != nullptr;
}

// The library's functions, or the first one it lacks in `missing`.
bool Resolve(void* library, CurlLibrary& curl, std::string& missing)
{
    return Symbol(library, "curl_global_init", curl.globalInit, missing) &&
           Symbol(library, "curl_easy_init", curl.easyInit, missing) &&
           Symbol(library, "curl_easy_setopt", curl.easySetopt, missing) &&
           Symbol(library, "curl_easy_perform", curl.easyPerform, missing) &&
           Symbol(library, "curl_easy_cleanup", curl.easyCleanup, missing) &&
           Symbol(library, "curl_easy_getinfo", curl.easyGetinfo, missing) &&
           Symbol(library, "curl_easy_strerror", curl.easyStrerror, missing);
}
} // namespace

std::vector<std::string> CurlLibrary::Candidates() { return Candidates(QUARRIX_CURL_SONAME); }

std::vector<std::string> CurlLibrary::Candidates(const std::string& built)
{
    std::vector<std::string> names;
    for (const std::string& name : {built, std::string("libcurl.so.4"), std::string("libcurl-gnutls.so.4")})
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

const CurlLibrary* CurlLibrary::Get()
{
    static const CurlLibrary* s_Curl = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { s_Curl = Load(Candidates()).release(); });
    return s_Curl;
}

std::unique_ptr<CurlLibrary> CurlLibrary::Load(const std::vector<std::string>& names)
{
    std::string reasons;
    for (const std::string& name : names)
    {
        if (!reasons.empty())
            reasons += "; ";
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
        {
            const char* why = dlerror();
            reasons += why ? why : name + ": no reason given";
            continue;
        }
        auto curl = std::make_unique<CurlLibrary>();
        std::string missing;
        if (!Resolve(library, *curl, missing))
        {
            reasons += name + " lacks " + missing;
            dlclose(library);
            continue;
        }
        // The library stays open from here on: the process-wide state that
        // initialisation sets up lives in it.
        if (curl->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        {
            Platform::OutputDebugStringFormat("Online requests are off: %s did not initialise\n", name.c_str());
            return nullptr;
        }
        curl->name = name;
        return curl;
    }
    Platform::OutputDebugStringFormat("Online requests are off: no libcurl could be loaded (%s)\n",
                                      names.empty() ? "none to try" : reasons.c_str());
    return nullptr;
}
} // namespace TZ2
