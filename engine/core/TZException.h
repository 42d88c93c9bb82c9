#pragma once

#include <cstdarg>
#include <exception>
#include <string>
#include <type_traits>

namespace TZ2
{
// The engine's exception. It carries a number and two texts (stored as
// passed, not copied or owned) and a printf-formatted message of at most
// 65,535 bytes, which what() returns.
class TZException : public std::exception
{
    template <class S>
    using IfString = typename std::enable_if<std::is_same<S, std::string>::value>::type;

public:
    TZException(int number, const char* first, const char* second);

    TZException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    TZException(char* format, ...) __attribute__((format(printf, 2, 3)));
    TZException(int number, const char* first, const char* second, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    // The std::string forms; the arguments follow printf's rules.
    template <class S, class... Arguments, class = IfString<S>>
    TZException(const S& format, Arguments... arguments) : TZException(0, nullptr, nullptr)
    {
        Format(format.c_str(), arguments...);
    }

    template <class S, class... Arguments, class = IfString<S>>
    TZException(int number, const char* first, const char* second, const S& format, Arguments... arguments)
        : TZException(number, first, second)
    {
        Format(format.c_str(), arguments...);
    }

    TZException(const TZException& other);
    TZException& operator=(const TZException& other);
    ~TZException() override;

    // Formats the message; the number and the texts stay.
    void FormatText(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
    void FormatText(const std::string& format, va_list arguments);

    void LogMe();

    const char* what() const noexcept override;
    int GetNumber() const { return m_Number; }
    const char* GetFirstText() const { return m_First; }
    const char* GetSecondText() const { return m_Second; }

private:
    void Format(const char* format, ...);

    int m_Number;
    const char* m_First;
    const char* m_Second;
    std::string m_Message;
};
} // namespace TZ2
