/*
 * Splits an address text into protocol, host and page, and joins them again with the port and the
 * encoded query. The three Extract functions cut the text at the positions FindProtocolEnd and the
 * next "/" give, so their pieces never overlap. The parameters live in a node that is never null:
 * constructors create it, and copying a URL or taking over a node builds a new one.
 */
#include "io/URL.h"

#include "io/PropertyNode.h"
#include "io/PropertyValue.h"

namespace TZ2
{
namespace
{
const char* const PROTOCOL_SEPARATOR = "://";
const char* const DEFAULT_PROTOCOL = "http://";

// The index where the host starts: after "://" and any further "/", or 0.
size_t HostStart(const std::string& text)
{
    int end = URL::FindProtocolEnd(text);
    return end < 0 ? 0 : static_cast<size_t>(end);
}

std::shared_ptr<PropertyNode> CopyOfValues(const PropertyNode& node)
{
    // Clones go into a fresh node, so a parameter later added to one URL does not turn up in the
    // other. Null entries are dropped.
    auto copy = std::make_shared<PropertyNode>("", "");
    for (const PropertyPtr& property : node.GetOrderedProperties())
        if (property)
            copy->InsertProperty(property->Clone());
    return copy;
}
} // namespace

URL::URL() : m_Port(0), m_Parameters(std::make_shared<PropertyNode>("", "")) {}

URL::URL(const std::string& host, const std::string& page, const std::string& protocol, int port)
    : m_Port(port), m_Host(host), m_Page(page), m_Protocol(protocol),
      m_Parameters(std::make_shared<PropertyNode>("", ""))
{
}

// The default constructor runs first because SetURL sets neither the port nor the parameter node.
URL::URL(const std::string& text) : URL() { SetURL(text); }

URL::URL(const URL& other)
    : m_Port(other.m_Port), m_Host(other.m_Host), m_Page(other.m_Page), m_Protocol(other.m_Protocol),
      m_Parameters(CopyOfValues(*other.m_Parameters))
{
}

URL& URL::operator=(const URL& other)
{
    if (this == &other)
        return *this;
    m_Port = other.m_Port;
    m_Host = other.m_Host;
    m_Page = other.m_Page;
    m_Protocol = other.m_Protocol;
    m_Parameters = CopyOfValues(*other.m_Parameters);
    return *this;
}

URL::~URL() = default;

void URL::SetURL(const std::string& text)
{
    m_Host = ExtractHost(text);
    m_Page = ExtractPage(text);
    m_Protocol = ExtractProtocol(text);
}

int URL::FindProtocolEnd(const std::string& text)
{
    size_t separator = text.find(PROTOCOL_SEPARATOR);
    if (separator == std::string::npos)
        return -1;
    size_t end = text.find_first_not_of('/', separator + 3);
    return static_cast<int>(end == std::string::npos ? text.size() : end);
}

std::string URL::ExtractProtocol(const std::string& text)
{
    int end = FindProtocolEnd(text);
    return end < 0 ? std::string() : text.substr(0, end);
}

std::string URL::ExtractHost(const std::string& text)
{
    size_t start = HostStart(text);
    size_t slash = text.find('/', start);
    return text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
}

std::string URL::ExtractPage(const std::string& text)
{
    size_t slash = text.find('/', HostStart(text));
    return slash == std::string::npos ? std::string() : text.substr(slash + 1);
}

std::string URL::GetProtocol() const { return m_Protocol.empty() ? DEFAULT_PROTOCOL : m_Protocol; }

std::string URL::GetPort() const { return std::to_string(m_Port); }

void URL::SetParameter(const std::string& name, int value)
{
    m_Parameters->InsertProperty(std::make_shared<PropertyValue>(name, value, true));
}

void URL::SetParameter(const std::string& name, const UTF8String& value)
{
    m_Parameters->InsertProperty(std::make_shared<PropertyValue>(name, value, true));
}

void URL::SetParameter(const std::string& name, const char* value)
{
    // The explicit UTF8String selects the overload above; passing the pointer on would call this
    // one again. Null is stored as empty text.
    SetParameter(name, UTF8String(value ? value : ""));
}

void URL::SetParameters(const PropertyNode* node)
{
    m_Parameters = node ? CopyOfValues(*node) : std::make_shared<PropertyNode>("", "");
}

std::string URL::Encode(const std::string& text)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (char c : text)
    {
        // Char may be signed, and a negative value would index outside the digits below.
        unsigned char byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                     byte == '_' || byte == '.';
        if (plain)
            encoded += c;
        else
        {
            encoded += '%';
            // High half first: "/" is 0x2F and becomes "%2F". Text in UTF-8 is encoded byte by
            // byte, so one character can give several such groups.
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xF];
        }
    }
    return encoded;
}

std::string URL::ComposeEncodedParameters() const
{
    std::string query;
    bool first = true;
    for (const PropertyPtr& property : m_Parameters->GetOrderedProperties())
    {
        if (!property || !property->IsValue())
            continue;
        // The flag follows what was written, not the position, so a skipped entry at the start
        // leaves no stray "&".
        if (!first)
            query += '&';
        first = false;
        query += Encode(property->GetName()) + "=" + Encode(static_cast<std::string>(*property));
    }
    return query;
}

std::string URL::GetAddress() const
{
    // Zero or a negative port adds nothing, and the host keeps whatever port it was given.
    std::string text = GetProtocol() + m_Host;
    if (m_Port > 0)
        text += ":" + GetPort();
    return text + "/" + m_Page;
}

std::string URL::ComposeURL() const
{
    std::string text = GetAddress();
    if (!m_Parameters->GetOrderedProperties().empty())
        text += "?" + ComposeEncodedParameters();
    return text;
}
} // namespace TZ2
