#include "ScriptText.h"

#include <nlohmann/json.hpp>

std::string ScriptStringLiteral(const std::string& text)
{
    // A JSON string with only ASCII in it is a script literal too; "<" and ">" are escaped
    // besides, so that the literal stays inert inside a page's markup as well.
    const std::string json = nlohmann::json(text).dump(-1, ' ', true,
                                                         nlohmann::json::error_handler_t::replace);
    std::string literal;
    literal.reserve(json.size());
    for (char c : json)
    {
        if (c == '<')
            literal += "\\u003c";
        else if (c == '>')
            literal += "\\u003e";
        else
            literal += c;
    }
    return literal;
}
