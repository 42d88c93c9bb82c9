#include "io/URLConnection.h"

#include <algorithm>
#include <curl/curl.h>

#include "io/CurlLibrary.h"
#include "io/iDataReader.h"
#include "io/iDataWriter.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
const CurlLibrary* Curl() { return CurlLibrary::Get(); }

CURL* Handle(void* curl) { return static_cast<CURL*>(curl); }
} // namespace

URLConnection::URLConnection() : URLConnection(URL(), nullptr, nullptr) {}

URLConnection::URLConnection(const URL& url, iDataWriter* writer, iDataReader* reader)
    : m_Status(STATUS_NEW), m_Curl(nullptr), m_URL(url), m_Writer(writer), m_Reader(reader),
      m_Timeout(DEFAULT_TIMEOUT), m_Received(0), m_ResponseCode(0)
{
}

URLConnection::~URLConnection()
{
    if (m_Curl)
        Curl()->easyCleanup(Handle(m_Curl));
}

bool URLConnection::Fail(const std::string& reason)
{
    m_Status = STATUS_FAILED;
    if (m_ErrorText.empty())
        m_ErrorText = reason.empty() ? "the request could not be set up" : reason;
    return false;
}

bool URLConnection::Execute()
{
    if (!SetupConnection())
    {
        if (m_Curl)
            FinishConnection();
    }
    else
    {
        bool ready = SetupDownloadFunction() && (!m_Reader || SetupUploadFunction());
        if (ready)
            PerformConnection();
        FinishConnection();
    }
    if (m_Status == STATUS_DONE)
        return true;
    // A request its owner cancelled did not fail on its own. The address is
    // named without its parameters, which may hold a player's name.
    if (!m_Cancelled)
        Platform::OutputDebugString("Online request to " + m_URL.GetAddress() + " failed: " + m_ErrorText + "\n");
    return false;
}

bool URLConnection::SetupConnection()
{
    if (m_Status != STATUS_NEW)
        return Fail();
    // Without a host there is nobody to ask; our data leaves unused services empty.
    if (m_URL.GetHost().empty())
        return Fail("no host");
    const CurlLibrary* library = Curl();
    if (!library)
        return Fail("libcurl is not available");
    m_Curl = library->easyInit();
    if (!m_Curl)
        return Fail();
    const auto setopt = library->easySetopt;
    CURL* curl = Handle(m_Curl);
    // A time-out of 0 would mean none at all to libcurl.
    const long timeout = static_cast<long>(std::max<uint32_t>(m_Timeout, 1));
    std::string address = m_URL.ComposeURL();
    bool ok = setopt(curl, CURLOPT_URL, address.c_str()) == CURLE_OK &&
              setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK && setopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
              // Time-outs by signal would hit whichever thread gets it.
              setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout) == CURLE_OK &&
              setopt(curl, CURLOPT_TIMEOUT_MS, timeout) == CURLE_OK &&
              setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_REPLY_SIZE)) == CURLE_OK;
    if (ok && m_CancelCheck)
    {
        curl_xferinfo_callback progress = [](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            return static_cast<URLConnection*>(self)->m_CancelCheck() ? 1 : 0;
        };
        ok = setopt(curl, CURLOPT_XFERINFOFUNCTION, progress) == CURLE_OK &&
             setopt(curl, CURLOPT_XFERINFODATA, this) == CURLE_OK && setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    }
    if (!ok)
        return Fail();
    m_Status = STATUS_SETUP;
    return true;
}

bool URLConnection::SetupDownloadFunction()
{
    if (m_Status != STATUS_SETUP)
        return Fail();
    // Installed without a writer too: libcurl would otherwise print the reply on stdout.
    curl_write_callback write = [](char* data, size_t size, size_t count, void* self) -> size_t {
        URLConnection* connection = static_cast<URLConnection*>(self);
        const size_t length = size * count;
        if (length > MAX_REPLY_SIZE - connection->m_Received)
            return 0; // stops the transfer with a write error
        connection->m_Received += length;
        if (connection->m_Writer)
            connection->m_Writer->WriteData(data, length);
        return length;
    };
    CURL* curl = Handle(m_Curl);
    const auto setopt = Curl()->easySetopt;
    if (setopt(curl, CURLOPT_WRITEFUNCTION, write) != CURLE_OK || setopt(curl, CURLOPT_WRITEDATA, this) != CURLE_OK)
        return Fail();
    return true;
}

bool URLConnection::SetupUploadFunction()
{
    if (m_Status != STATUS_SETUP)
        return Fail();
    curl_read_callback read = [](char* data, size_t size, size_t count, void* self) -> size_t {
        URLConnection* connection = static_cast<URLConnection*>(self);
        if (!connection->m_Reader)
            return 0;
        int got = connection->m_Reader->ReadData(data, size * count);
        return got > 0 ? static_cast<size_t>(got) : 0;
    };
    CURL* curl = Handle(m_Curl);
    const auto setopt = Curl()->easySetopt;
    if (setopt(curl, CURLOPT_READFUNCTION, read) != CURLE_OK || setopt(curl, CURLOPT_READDATA, this) != CURLE_OK)
        return Fail();
    return true;
}

bool URLConnection::PerformConnection()
{
    if (m_Status != STATUS_SETUP)
        return Fail();
    CURL* curl = Handle(m_Curl);
    const CurlLibrary* library = Curl();
    char detail[CURL_ERROR_SIZE] = {};
    library->easySetopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode result = library->easyPerform(curl);
    library->easySetopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    if (result != CURLE_OK)
    {
        m_Cancelled = result == CURLE_ABORTED_BY_CALLBACK;
        return Fail(detail[0] ? std::string(detail) : std::string(library->easyStrerror(result)));
    }
    long code = 0;
    library->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    m_ResponseCode = code;
    // A redirect is not followed, so it is no answer either.
    if (code < 200 || code > 299)
        return Fail("HTTP status " + std::to_string(code));
    m_Status = STATUS_DONE;
    return true;
}

bool URLConnection::FinishConnection()
{
    if (!m_Curl)
        return Fail();
    Curl()->easyCleanup(Handle(m_Curl));
    m_Curl = nullptr;
    if (m_Status == STATUS_SETUP)
        return Fail("the request was not sent");
    return m_Status == STATUS_DONE;
}
} // namespace TZ2
