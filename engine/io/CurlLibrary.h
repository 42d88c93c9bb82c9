#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TZ2
{
// libcurl, opened at the first online request instead of linked: it and the
// TLS, Kerberos and LDAP libraries it brings would otherwise be mapped into
// every run, most of which never goes online. The functions the requests use
// are resolved once and the library is never closed. Only CurlLibrary.cpp
// sees libcurl's headers: here a transfer is an opaque handle, and what a
// request sets on it is said in plain types.
class CurlLibrary
{
public:
    // A transfer's reply or upload callback, as libcurl calls it: bytes in
    // `size` × `count` at `data` to keep (or room to fill with bytes to send),
    // with the pointer given beside it; it answers the bytes it took (or gave).
    using DataFunction = size_t (*)(char* data, size_t size, size_t count, void* user);

    // How a transfer ended.
    struct Outcome
    {
        bool done = false;      // the transfer ran to its end
        bool cancelled = false; // a cancel check stopped it
        long responseCode = 0;  // the HTTP status, once done
        std::string error;      // why it did not end, when not done
    };

    // The libraries tried, in order: the one the build found, then Debian's
    // two flavours (OpenSSL's and GnuTLS's, the same interface), each once.
    static std::vector<std::string> Candidates();
    // The same for a build that found `built`.
    static std::vector<std::string> Candidates(const std::string& built);
    // The process's library, opened and initialised at the first call (from
    // any thread); null when it cannot be had, which is said once on stderr.
    static const CurlLibrary* Get();
    // Opens the first of `names` that holds every function the requests use
    // and initialises it; null, said on stderr, when none can be had.
    static std::unique_ptr<CurlLibrary> Load(const std::vector<std::string>& names);

    CurlLibrary();
    ~CurlLibrary();

    // A new transfer; null when libcurl makes none. EndTransfer releases it.
    void* NewTransfer() const;
    void EndTransfer(void* transfer) const;
    // A GET of `address` over http or https alone, not following redirects,
    // with no signals, `timeoutMs` to connect and in all, and a reply of at
    // most `maxReply` bytes; false when libcurl refuses one of these.
    bool SetGet(void* transfer, const std::string& address, long timeoutMs, unsigned long maxReply) const;
    // Asked during the transfer; true stops it. The check must outlive the transfer.
    bool SetCancelCheck(void* transfer, const std::function<bool()>* check) const;
    bool SetWriter(void* transfer, DataFunction write, void* user) const;
    bool SetReader(void* transfer, DataFunction read, void* user) const;
    // Runs the transfer set up; the reply's status is read when it ends.
    Outcome Perform(void* transfer) const;

    std::string name; // the soname opened

private:
    struct Functions;
    std::unique_ptr<Functions> m_Functions;
};
} // namespace TZ2
