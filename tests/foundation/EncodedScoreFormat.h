#pragma once

#include <cctype>
#include <string>

// Whether text reads three digits, "A", a number, "A", a number, where a
// number is digits with an optional leading minus (written as `minus`, so
// "%2D" checks the form sent in a query).
inline bool IsEncodedScore(const std::string& text, const std::string& minus = "-")
{
    size_t at = 0;
    auto digits = [&](size_t least, size_t most) {
        size_t start = at;
        while (at < text.size() && at - start < most && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        return at - start >= least;
    };
    auto number = [&] {
        if (text.compare(at, minus.size(), minus) == 0)
            at += minus.size();
        return digits(1, std::string::npos);
    };
    auto letter = [&] { return at < text.size() && text[at++] == 'A'; };
    return digits(3, 3) && letter() && number() && letter() && number() && at == text.size();
}
