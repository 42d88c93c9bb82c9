#pragma once

#include <curl/curl.h>
#include <memory>
#include <string>
#include <vector>

namespace TZ2
{
// libcurl, opened at the first online request instead of linked: it and the
// TLS, Kerberos and LDAP libraries it brings would otherwise be mapped into
// every run, most of which never goes online. The functions the requests use
// are resolved once and the library is never closed.
struct CurlLibrary
{
    // The libraries tried, in order: the one the build found, then Debian's
    // two flavours (OpenSSL's and GnuTLS's, the same interface), each once.
    static std::vector<std::string> Candidates();
    // The same for a build that found `built`.
    static std::vector<std::string> Candidates(const std::string& built);
    // The process's library, opened and initialised at the first call (from
    // any thread); null when it cannot be had, which is said once on stderr.
    static const CurlLibrary* Get();
    // Opens the first of `names` that holds every function below and
    // initialises it; null, said on stderr, when none can be had.
    static std::unique_ptr<CurlLibrary> Load(const std::vector<std::string>& names);

    std::string name; // the soname opened
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
};
} // namespace TZ2
