#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server for the online tests, on 127.0.0.1 at a port the
// system picks. Each connection is answered by the next reply of its script
// (the last one repeats). It records every request line, takes at most a fixed
// number of connections and stops when destroyed or 10 s after it started.
class TestHttpServer
{
public:
    struct Reply
    {
        enum eKind
        {
            BODY,      // status and body, with Content-Length
            STALL,     // accept, read the request and never answer
            ENDLESS,   // 200 with a body of `size` bytes and no length, ended by closing
            REDIRECT,  // 302 to another page of this server
        };
        eKind m_Kind = BODY;
        int m_Status = 200;
        std::string m_Body;
        size_t m_Size = 0;
    };

    static Reply Body(int status, const std::string& body);
    static Reply Stall();
    // announceLength: send Content-Length (the client can refuse before reading).
    static Reply Large(size_t size, bool announceLength);
    static Reply Redirect();

    explicit TestHttpServer(std::vector<Reply> script, int maxConnections = 8);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>/<page>"
    std::string Url(const std::string& page) const;

    std::vector<std::string> RequestLines() const;
    int Connections() const;
    // Connections the client closed while the server waited: before its
    // request was complete, or while stalled.
    int ClosedByClient() const;
    // Waits up to ms for that many client closes; true when they came.
    bool WaitForClientCloses(int count, int ms) const;
    // Waits up to ms for that many complete request heads.
    bool WaitForRequests(size_t count, int ms) const;

private:
    void Serve();
    void Answer(int client, const Reply& reply, std::vector<int>& stalled);
    enum eRead
    {
        READ_LINE,
        READ_CLOSED,
        READ_FAILED,
    };
    eRead ReadRequest(int client, std::string& line);
    void CountClientClose();
    const Reply& NextReply();

    std::vector<Reply> m_Script;
    size_t m_Next = 0;
    int m_MaxConnections;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::vector<std::string> m_Lines;
    int m_Connections = 0;
    int m_Closed = 0;
    std::thread m_Thread;
};

// The names of a request line's query parameters, in order, and one value (still encoded).
std::vector<std::string> QueryNames(const std::string& requestLine);
std::string QueryValue(const std::string& requestLine, const std::string& name);
