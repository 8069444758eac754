/*
 * Splits a text at CR, LF or CR LF into views of the caller's characters, which must outlive the
 * result.
 */
#include "TextLines.h"

std::vector<std::string_view> TextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Start may equal the size, so an empty text, or one ending in a line break, gives a last
    // empty line.
    for (std::size_t start = 0; start <= text.size();)
    {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.push_back(text.substr(start, end - start));
        if (end == text.size())
            break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}
