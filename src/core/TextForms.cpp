/*
 * Turns numbers, flags and joined values into text and back without ever reporting an error:
 * unreadable numbers become 0 and unknown escapes stay as they are. A joined string is read by
 * splitting it first and unescaping each part afterwards, since unescaping first would bring back
 * separators that belong to the values.
 */
#include "TextForms.h"

#include <cctype>
#include <climits>
#include <cstdlib>

int LeadingInt(const std::string& text)
{
    std::size_t i = 0;
    // The cast matters: std::isspace is undefined for negative values, which bytes beyond ASCII
    // can be in a plain char.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps a long run of digits from overflowing. The cap is one
        // above INT_MAX so that "-2147483648" still reaches INT_MIN, while a positive value at the
        // cap is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double LeadingDouble(const std::string& text)
{
    // strtod would also read hexadecimal numbers, "inf" and "nan"; only decimals count.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    const std::size_t digitsStart = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end < text.size() && text[end] == '.')
    {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
    }
    // A sign or a full stop without digits is no number, but ".5" and "5." both pass.
    if (end == digitsStart || (end == digitsStart + 1 && text[digitsStart] == '.'))
        return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
    {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // An exponent counts only with a digit in it, so "2e" and "2e+" read as 2.
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent])))
        {
            end = exponent;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
        }
    }
    // Only the checked characters are handed on: "0x10" stops after its first digit and gives 0.
    return std::strtod(text.substr(i, end - i).c_str(), nullptr);
}

bool FlagFromText(const std::string& text)
{
    return text != "false";
}

std::string FlagText(bool value)
{
    return value ? "true" : "false";
}

std::string EscapeField(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value)
    {
        switch (c)
        {
        // The percent sign itself is escaped so that a value already holding "%3F" survives: it
        // travels as "%253F" and comes back as "%3F".
        case '%':
            escaped += "%25";
            break;
        case '?':
            escaped += "%3F";
            break;
        case '^':
            escaped += "%5E";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeField(const std::string& value)
{
    std::string plain;
    plain.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        // Each code is undone once and then skipped, so "%253F" gives "%3F" and not "?".
        // Lower-case codes such as "%3f" are left alone.
        if (value[i] == '%' && i + 2 < value.size())
        {
            const std::string code = value.substr(i + 1, 2);
            if (code == "25" || code == "3F" || code == "5E")
            {
                plain += code == "25" ? '%' : code == "3F" ? '?' : '^';
                i += 2;
                continue;
            }
        }
        plain += value[i];
    }
    return plain;
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t found = text.find(separator, start);
        // The rest after the last separator is a part even when empty: "a?b?" split at "?" gives
        // "a", "b" and "".
        if (found == std::string::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, found - start));
        start = found + 1;
    }
}
