#include "io/URLConnection.h"

#include <algorithm>

#include "io/CurlLibrary.h"
#include "io/iDataReader.h"
#include "io/iDataWriter.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
const CurlLibrary* Curl() { return CurlLibrary::Get(); }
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
        Curl()->EndTransfer(m_Curl);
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
    m_Curl = library->NewTransfer();
    if (!m_Curl)
        return Fail();
    // A time-out of 0 would mean none at all to libcurl.
    const long timeout = static_cast<long>(std::max<uint32_t>(m_Timeout, 1));
    bool ok = library->SetGet(m_Curl, m_URL.ComposeURL(), timeout, MAX_REPLY_SIZE);
    if (ok && m_CancelCheck)
        ok = library->SetCancelCheck(m_Curl, &m_CancelCheck);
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
    CurlLibrary::DataFunction write = [](char* data, size_t size, size_t count, void* self) -> size_t {
        URLConnection* connection = static_cast<URLConnection*>(self);
        const size_t length = size * count;
        if (length > MAX_REPLY_SIZE - connection->m_Received)
            return 0; // stops the transfer with a write error
        connection->m_Received += length;
        if (connection->m_Writer)
            connection->m_Writer->WriteData(data, length);
        return length;
    };
    if (!Curl()->SetWriter(m_Curl, write, this))
        return Fail();
    return true;
}

bool URLConnection::SetupUploadFunction()
{
    if (m_Status != STATUS_SETUP)
        return Fail();
    CurlLibrary::DataFunction read = [](char* data, size_t size, size_t count, void* self) -> size_t {
        URLConnection* connection = static_cast<URLConnection*>(self);
        if (!connection->m_Reader)
            return 0;
        int got = connection->m_Reader->ReadData(data, size * count);
        return got > 0 ? static_cast<size_t>(got) : 0;
    };
    if (!Curl()->SetReader(m_Curl, read, this))
        return Fail();
    return true;
}

bool URLConnection::PerformConnection()
{
    if (m_Status != STATUS_SETUP)
        return Fail();
    const CurlLibrary::Outcome outcome = Curl()->Perform(m_Curl);
    if (!outcome.done)
    {
        m_Cancelled = outcome.cancelled;
        return Fail(outcome.error);
    }
    const long code = outcome.responseCode;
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
    Curl()->EndTransfer(m_Curl);
    m_Curl = nullptr;
    if (m_Status == STATUS_SETUP)
        return Fail("the request was not sent");
    return m_Status == STATUS_DONE;
}
} // namespace TZ2
