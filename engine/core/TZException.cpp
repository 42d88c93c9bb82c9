/*
 * Holds an exception's number, two texts and message. The variadic constructors delegate to the
 * plain one, so the number and texts are set before formatting starts, then hand their arguments
 * as a va_list to FormatText. FormatText replaces the message, and what() returns it.
 */
#include "core/TZException.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace TZ2
{
namespace
{
const size_t kMessageBuffer = 65536;
} // namespace

// The message starts empty, so what() gives an empty string until something is formatted.
TZException::TZException(int number, const char* first, const char* second)
    : m_Number(number), m_First(first), m_Second(second)
{
}

TZException::TZException(const char* format, ...) : TZException(0, nullptr, nullptr)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
}

TZException::TZException(char* format, ...) : TZException(0, nullptr, nullptr)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
}

TZException::TZException(int number, const char* first, const char* second, const char* format, ...)
    : TZException(number, first, second)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
}

// The copy gets its own message but shares the two text pointers, which must stay valid for both.
TZException::TZException(const TZException& other)
    : std::exception(other), m_Number(other.m_Number), m_First(other.m_First), m_Second(other.m_Second),
      m_Message(other.m_Message)
{
}

TZException& TZException::operator=(const TZException& other)
{
    m_Number = other.m_Number;
    m_First = other.m_First;
    m_Second = other.m_Second;
    m_Message = other.m_Message;
    return *this;
}

TZException::~TZException() = default;

void TZException::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
}

void TZException::FormatText(const char* format, va_list arguments)
{
    // A bounded write: longer messages are cut at 65,535 bytes.
    std::unique_ptr<char[]> buffer(new char[kMessageBuffer]);
    const int length = std::vsnprintf(buffer.get(), kMessageBuffer, format, arguments);
    // vsnprintf returns the length the whole text needed, not what it wrote: 70,000 is cut to
    // 65,535, and a negative result (a failed format) gives an empty message.
    m_Message.assign(buffer.get(), length < 0 ? 0 : std::min(static_cast<size_t>(length), kMessageBuffer - 1));
}

void TZException::FormatText(const std::string& format, va_list arguments)
{
    FormatText(format.c_str(), arguments);
}

void TZException::LogMe()
{
}

const char* TZException::what() const noexcept
{
    // The pointer lasts only until the message changes or the exception is destroyed.
    return m_Message.c_str();
}
} // namespace TZ2
