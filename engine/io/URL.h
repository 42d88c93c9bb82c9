#pragma once

#include <memory>
#include <string>

#include "core/UTF8String.h"

namespace TZ2
{
class PropertyNode;

// A request address: protocol, host (with any ":port" it was given), page and
// the query parameters in the order they were set.
class URL
{
public:
    URL();
    URL(const std::string& host, const std::string& page, const std::string& protocol, int port);
    explicit URL(const std::string& text);
    URL(const URL& other);
    URL& operator=(const URL& other);
    ~URL();

    // Protocol, host and page from the text; port and parameters stay.
    void SetURL(const std::string& text);

    // -1 without "://", else the index of the first character after it that is not "/".
    static int FindProtocolEnd(const std::string& text);
    static std::string ExtractProtocol(const std::string& text);
    static std::string ExtractHost(const std::string& text);
    static std::string ExtractPage(const std::string& text);

    // "http://" when none is set.
    std::string GetProtocol() const;
    const std::string& GetHost() const { return m_Host; }
    const std::string& GetPage() const { return m_Page; }
    std::string GetPort() const;
    void SetPort(int port) { m_Port = port; }

    void SetParameter(const std::string& name, int value);
    void SetParameter(const std::string& name, const UTF8String& value);
    void SetParameter(const std::string& name, const char* value);
    // Copies of all the node's properties.
    void SetParameters(const PropertyNode* node);
    const PropertyNode& GetParameters() const { return *m_Parameters; }

    // Letters, digits, "_" and "." stay; every other byte becomes "%XX".
    static std::string Encode(const std::string& text);
    std::string ComposeEncodedParameters() const;
    std::string ComposeURL() const;
    // The address without its parameters, which may hold a player's name: for messages.
    std::string GetAddress() const;

private:
    int m_Port;
    std::string m_Host;
    std::string m_Page;
    std::string m_Protocol;
    std::shared_ptr<PropertyNode> m_Parameters;
};
} // namespace TZ2
