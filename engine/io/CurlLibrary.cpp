/*
 * Opens libcurl at run time and wraps its easy interface. Get runs Load once for the process; Load
 * tries the names in order, resolves the functions and initialises the library. A request then
 * makes a transfer, configures it with the Set methods, runs it with Perform and hands it to
 * EndTransfer. Each Set method stops at the first option refused, so after a false the transfer is
 * only partly configured.
 */
#include "io/CurlLibrary.h"

#include <algorithm>
#include <curl/curl.h>
#include <dlfcn.h>
#include <mutex>

#include "platform/Platform.h"

// The soname of the libcurl the build was configured with.
#ifndef QUARRIX_CURL_SONAME
#define QUARRIX_CURL_SONAME "libcurl.so.4"
#endif

namespace TZ2
{
// The library's functions the requests use.
struct CurlLibrary::Functions
{
    // Taking the types from curl's own declarations keeps the signatures exact, and decltype does
    // not evaluate its operand, so no link to the library arises.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
};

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
template <class Functions>
bool Resolve(void* library, Functions& curl, std::string& missing)
{
    // The chain stops at the first function not found and leaves the later pointers null, so the
    // table is usable only after true.
    return Symbol(library, "curl_global_init", curl.globalInit, missing) &&
           Symbol(library, "curl_easy_init", curl.easyInit, missing) &&
           Symbol(library, "curl_easy_setopt", curl.easySetopt, missing) &&
           Symbol(library, "curl_easy_perform", curl.easyPerform, missing) &&
           Symbol(library, "curl_easy_cleanup", curl.easyCleanup, missing) &&
           Symbol(library, "curl_easy_getinfo", curl.easyGetinfo, missing) &&
           Symbol(library, "curl_easy_strerror", curl.easyStrerror, missing);
}

CURL* Handle(void* transfer) { return static_cast<CURL*>(transfer); }
} // namespace

CurlLibrary::CurlLibrary() : m_Functions(std::make_unique<Functions>()) {}

// Defined here because destroying the unique_ptr needs the complete Functions type, which the
// header only declares.
CurlLibrary::~CurlLibrary() = default;

std::vector<std::string> CurlLibrary::Candidates() { return Candidates(QUARRIX_CURL_SONAME); }

std::vector<std::string> CurlLibrary::Candidates(const std::string& built)
{
    std::vector<std::string> names;
    // With built as "libcurl.so.4" the list has two names, that one and the GnuTLS one; a soname
    // different from both gives three, with built first.
    for (const std::string& name : {built, std::string("libcurl.so.4"), std::string("libcurl-gnutls.so.4")})
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

const CurlLibrary* CurlLibrary::Get()
{
    static const CurlLibrary* s_Curl = nullptr;
    static std::once_flag once;
    // Releasing the pointer keeps the object until the process ends, so no destructor at exit can
    // take it from a thread still using it. A null result is kept too: later calls do not try
    // again.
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
        // RTLD_NOW makes unresolved functions fail here, where the next name can be tried, and not
        // in the middle of a request; RTLD_LOCAL keeps the library's symbols out of the lookup for
        // others.
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
        {
            // Read straight after the failure, because a further dl call may replace the message.
            const char* why = dlerror();
            reasons += why ? why : name + ": no reason given";
            continue;
        }
        auto curl = std::make_unique<CurlLibrary>();
        std::string missing;
        if (!Resolve(library, *curl->m_Functions, missing))
        {
            reasons += name + " lacks " + missing;
            dlclose(library);
            continue;
        }
        // The library stays open from here on: the process-wide state that
        // initialisation sets up lives in it.
        if (curl->m_Functions->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        {
            // A failed initialisation ends the search; the remaining names are not tried.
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

void* CurlLibrary::NewTransfer() const { return m_Functions->easyInit(); }

void CurlLibrary::EndTransfer(void* transfer) const { m_Functions->easyCleanup(Handle(transfer)); }

bool CurlLibrary::SetGet(void* transfer, const std::string& address, long timeoutMs, unsigned long maxReply) const
{
    // setopt is variadic, so nothing converts the arguments: each must already have the type
    // libcurl reads, hence 0L and 1L for long options and the cast to curl_off_t for the size.
    const auto setopt = m_Functions->easySetopt;
    CURL* curl = Handle(transfer);
    return setopt(curl, CURLOPT_URL, address.c_str()) == CURLE_OK &&
           setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK && setopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
           // Time-outs by signal would hit whichever thread gets it.
           setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs) == CURLE_OK &&
           setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
           setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReply)) == CURLE_OK;
}

bool CurlLibrary::SetCancelCheck(void* transfer, const std::function<bool()>* check) const
{
    // A lambda without captures converts to the plain function pointer libcurl takes, so the check
    // travels as the user pointer. It is called untested and must point to a filled function. The
    // answer 1 makes libcurl abort, which Perform reports as cancelled.
    curl_xferinfo_callback progress = [](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return (*static_cast<const std::function<bool()>*>(user))() ? 1 : 0;
    };
    const auto setopt = m_Functions->easySetopt;
    CURL* curl = Handle(transfer);
    // Progress calls are off by default in libcurl; without clearing NOPROGRESS the check would
    // never be asked.
    return setopt(curl, CURLOPT_XFERINFOFUNCTION, progress) == CURLE_OK &&
           setopt(curl, CURLOPT_XFERINFODATA, check) == CURLE_OK && setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
}

bool CurlLibrary::SetWriter(void* transfer, DataFunction write, void* user) const
{
    const auto setopt = m_Functions->easySetopt;
    CURL* curl = Handle(transfer);
    // libcurl keeps the bare user pointer, which must stay valid until Perform returns. A callback
    // that answers fewer bytes than it was given makes the transfer fail.
    return setopt(curl, CURLOPT_WRITEFUNCTION, write) == CURLE_OK && setopt(curl, CURLOPT_WRITEDATA, user) == CURLE_OK;
}

bool CurlLibrary::SetReader(void* transfer, DataFunction read, void* user) const
{
    const auto setopt = m_Functions->easySetopt;
    CURL* curl = Handle(transfer);
    return setopt(curl, CURLOPT_READFUNCTION, read) == CURLE_OK && setopt(curl, CURLOPT_READDATA, user) == CURLE_OK;
}

CurlLibrary::Outcome CurlLibrary::Perform(void* transfer) const
{
    CURL* curl = Handle(transfer);
    Outcome outcome;
    // Starts zeroed, so an empty text after a failure means libcurl gave no detail and the general
    // message for the code is used.
    char detail[CURL_ERROR_SIZE] = {};
    m_Functions->easySetopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode result = m_Functions->easyPerform(curl);
    // The handle outlives this stack buffer, so libcurl must let go of it before the method
    // returns.
    m_Functions->easySetopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    if (result != CURLE_OK)
    {
        outcome.cancelled = result == CURLE_ABORTED_BY_CALLBACK;
        outcome.error = detail[0] ? std::string(detail) : std::string(m_Functions->easyStrerror(result));
        return outcome;
    }
    // An HTTP error status such as 404 also arrives here with done set, so callers must look at
    // responseCode as well.
    m_Functions->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
    outcome.done = true;
    return outcome;
}
} // namespace TZ2
