/*
 * Runs a scripted HTTP server on one thread of its own while a test watches it from another. Serve
 * polls the listener together with the stalled connections, reads one request head at a time and
 * passes the connection to Answer with the reply NextReply picks. The recorded lines and both
 * counters are shared with the test under m_Lock, and changes to them signal m_Changed, on which
 * the two wait methods sleep. The functions at the end take query parameters out of a recorded
 * request line.
 */
#include "foundation/threads/TestHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const int DEADLINE_MS = 10000;
const size_t MAX_REQUEST = 16384;

bool SendAll(int socket, const char* data, size_t size)
{
    while (size > 0)
    {
        // One send may take only part of the data. MSG_NOSIGNAL makes a client that hung up a
        // failed send instead of a SIGPIPE, which would end the test process.
        ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool SendAll(int socket, const std::string& text) { return SendAll(socket, text.data(), text.size()); }

std::string Query(const std::string& requestLine)
{
    size_t start = requestLine.find('?');
    if (start == std::string::npos)
        return std::string();
    // For "GET /a.php?x=1&y=2 HTTP/1.1" start is 10 and end is 18, so 7 characters are taken:
    // x=1&y=2.
    size_t end = requestLine.find(' ', start);
    return requestLine.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::vector<std::string> Pairs(const std::string& query)
{
    std::vector<std::string> pairs;
    size_t start = 0;
    // The <= keeps an empty last pair: "a=1&" leaves start at 4, the size, and yields "a=1" and
    // "". An empty query yields no pairs.
    while (start <= query.size() && !query.empty())
    {
        size_t amp = query.find('&', start);
        pairs.push_back(query.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return pairs;
}
} // namespace

TestHttpServer::Reply TestHttpServer::Body(int status, const std::string& body)
{
    Reply reply;
    reply.m_Kind = Reply::BODY;
    reply.m_Status = status;
    reply.m_Body = body;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Stall()
{
    Reply reply;
    reply.m_Kind = Reply::STALL;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Large(size_t size, bool announceLength)
{
    Reply reply;
    reply.m_Kind = announceLength ? Reply::BODY : Reply::ENDLESS;
    reply.m_Size = size;
    if (announceLength)
        reply.m_Body.assign(size, 'x');
    return reply;
}

TestHttpServer::Reply TestHttpServer::Redirect()
{
    Reply reply;
    reply.m_Kind = Reply::REDIRECT;
    reply.m_Status = 302;
    return reply;
}

TestHttpServer::TestHttpServer(std::vector<Reply> script, int maxConnections)
    : m_Script(std::move(script)), m_MaxConnections(maxConnections)
{
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Listener < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the real number is known only after bind, so getsockname reads it back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 16) != 0 || getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(m_Listener);
        throw std::runtime_error("bind/listen");
    }
    m_Port = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer()
{
    // Without the flag the join would last until the deadline. The listener is closed after the
    // join because Serve polls it until then.
    m_Stop.store(true);
    m_Thread.join();
    close(m_Listener);
}

std::string TestHttpServer::Url(const std::string& page) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + page;
}

std::vector<std::string> TestHttpServer::RequestLines() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Lines;
}

int TestHttpServer::Connections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Connections;
}

int TestHttpServer::ClosedByClient() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Closed;
}

bool TestHttpServer::WaitForClientCloses(int count, int ms) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // The count runs from the server's start, so closes that came before this call satisfy it at
    // once.
    return m_Changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_Closed >= count; });
}

bool TestHttpServer::WaitForRequests(size_t count, int ms) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_Lines.size() >= count; });
}

void TestHttpServer::CountClientClose()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_Closed;
    m_Changed.notify_all();
}

const TestHttpServer::Reply& TestHttpServer::NextReply()
{
    // Past the end the index sticks: with two replies the third request gets min(2, 1) = 1. The
    // script must not be empty.
    const Reply& reply = m_Script[std::min(m_Next, m_Script.size() - 1)];
    ++m_Next;
    return reply;
}

void TestHttpServer::Serve()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEADLINE_MS);
    std::vector<int> stalled;
    while (!m_Stop.load() && std::chrono::steady_clock::now() < deadline)
    {
        std::vector<pollfd> watched;
        watched.push_back({m_Listener, POLLIN, 0});
        for (int socket : stalled)
            watched.push_back({socket, POLLIN, 0});
        // The 20 ms limit bounds how long an idle server takes to notice m_Stop.
        if (poll(watched.data(), watched.size(), 20) <= 0)
            continue;
        // A stalled client that closes (or sends anything more) is done with.
        for (size_t i = 1; i < watched.size(); ++i)
        {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char byte;
            // A byte that arrives is dropped and the connection stays stalled; end of stream or an
            // error closes and counts it. Erasing from stalled does not shift this loop's indexes,
            // as watched is a copy.
            if (recv(watched[i].fd, &byte, 1, MSG_DONTWAIT) > 0)
                continue;
            close(watched[i].fd);
            stalled.erase(std::find(stalled.begin(), stalled.end(), watched[i].fd));
            CountClientClose();
        }
        if (!(watched[0].revents & POLLIN))
            continue;
        int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        bool accepted;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // A connection over the limit is closed unread and is not counted.
            accepted = m_Connections < m_MaxConnections;
            if (accepted)
                ++m_Connections;
            m_Changed.notify_all();
        }
        std::string line;
        eRead read = accepted ? ReadRequest(client, line) : READ_FAILED;
        if (read != READ_LINE)
        {
            close(client);
            if (read == READ_CLOSED)
                CountClientClose();
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Lines.push_back(line);
            m_Changed.notify_all();
        }
        // Only a complete request head uses up a reply; a connection that fails earlier leaves it
        // for the next one.
        Answer(client, NextReply(), stalled);
    }
    for (int socket : stalled)
        close(socket);
}

TestHttpServer::eRead TestHttpServer::ReadRequest(int client, std::string& line)
{
    std::string head;
    char chunk[1024];
    while (head.find("\r\n\r\n") == std::string::npos)
    {
        pollfd watched{client, POLLIN, 0};
        // The 2 s limit applies to each wait, not to the whole request. Giving up here is the
        // server's choice, so Serve does not count it as a client close.
        if (head.size() >= MAX_REQUEST || poll(&watched, 1, 2000) <= 0)
            return READ_FAILED;
        ssize_t got = recv(client, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return READ_CLOSED;
        head.append(chunk, static_cast<size_t>(got));
    }
    line = head.substr(0, head.find("\r\n"));
    return READ_LINE;
}

void TestHttpServer::Answer(int client, const Reply& reply, std::vector<int>& stalled)
{
    switch (reply.m_Kind)
    {
    case Reply::STALL:
        // The socket now belongs to Serve, which closes it; returning skips the shutdown and close
        // below.
        stalled.push_back(client);
        return;
    case Reply::BODY:
        SendAll(client, "HTTP/1.1 " + std::to_string(reply.m_Status) + " Reply\r\nContent-Type: text/xml\r\n" +
                            "Content-Length: " + std::to_string(reply.m_Body.size()) +
                            "\r\nConnection: close\r\n\r\n");
        SendAll(client, reply.m_Body);
        break;
    case Reply::ENDLESS:
    {
        SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
        std::string chunk(65536, 'x');
        // Whole chunks are sent, so a size of 100000 becomes 131072 bytes. A failed send means the
        // client has gone, which ends the body early.
        for (size_t sent = 0; sent < reply.m_Size; sent += chunk.size())
            if (!SendAll(client, chunk))
                break;
        break;
    }
    case Reply::REDIRECT:
    {
        std::string body = "<root><Integer id=\"count\" value=\"1\"/></root>";
        // A client that follows this opens a new connection, which takes the script's next reply.
        SendAll(client, "HTTP/1.1 302 Found\r\nLocation: " + Url("moved.php") + "\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        break;
    }
    }
    shutdown(client, SHUT_WR);
    close(client);
}

std::vector<std::string> QueryNames(const std::string& requestLine)
{
    std::vector<std::string> names;
    for (const std::string& pair : Pairs(Query(requestLine)))
        names.push_back(pair.substr(0, pair.find('=')));
    return names;
}

std::string QueryValue(const std::string& requestLine, const std::string& name)
{
    // The first match wins and only the first '=' splits, so "k=a=b" gives "a=b". A missing name
    // and an empty value both give an empty string.
    for (const std::string& pair : Pairs(Query(requestLine)))
        if (pair.substr(0, pair.find('=')) == name)
            return pair.find('=') == std::string::npos ? std::string() : pair.substr(pair.find('=') + 1);
    return std::string();
}
