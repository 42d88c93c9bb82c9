#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "io/URL.h"

namespace TZ2
{
class iDataReader;
class iDataWriter;

// One HTTP GET through libcurl, run once. Only http and https are spoken,
// redirects are not followed, certificates are checked, the transfer has a
// connect and a total time-out, a status outside 2xx is a failure, and a
// reply is cut off (failed) past MAX_REPLY_SIZE.
class URLConnection
{
public:
    enum eStatus
    {
        STATUS_NEW = 0,
        STATUS_SETUP = 1,
        STATUS_DONE = 2,
        STATUS_FAILED = 3,
    };

    static constexpr unsigned long MAX_REPLY_SIZE = 1024 * 1024;
    static constexpr uint32_t DEFAULT_TIMEOUT = 30000;

    URLConnection();
    // Writer and reader are not owned and may be null.
    URLConnection(const URL& url, iDataWriter* writer, iDataReader* reader);
    virtual ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Set-up, transfer and release in one; true when the transfer was done.
    // Fails at once when the connection ran before.
    bool Execute();

    // The steps of Execute. Each fails (status 3) unless the status is 1 when
    // it starts, except SetupConnection, which needs status 0.
    bool SetupConnection();
    bool SetupDownloadFunction();
    bool SetupUploadFunction();
    bool PerformConnection();
    bool FinishConnection();

    // Connect and total time-out of the transfer, in milliseconds.
    void SetTimeout(uint32_t ms) { m_Timeout = ms; }
    // Polled during the transfer; true aborts it.
    void SetCancelCheck(std::function<bool()> check) { m_CancelCheck = std::move(check); }

    int GetStatus() const { return m_Status; }
    const URL& GetURL() const { return m_URL; }
    void SetURL(const URL& url) { m_URL = url; }
    // The HTTP status of the last transfer; 0 before one completed.
    long GetResponseCode() const { return m_ResponseCode; }
    // Why the connection failed: the transport's error text or the HTTP
    // status; empty while nothing failed. Execute prints it once on failure.
    const std::string& GetErrorText() const { return m_ErrorText; }

private:
    // The first reason given is kept.
    bool Fail(const std::string& reason = std::string());

    int m_Status;
    void* m_Curl;
    URL m_URL;
    iDataWriter* m_Writer;
    iDataReader* m_Reader;
    uint32_t m_Timeout;
    std::function<bool()> m_CancelCheck;
    unsigned long m_Received;
    long m_ResponseCode;
    std::string m_ErrorText;
    bool m_Cancelled = false;
};
} // namespace TZ2
