#include "DictionaryHtml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace
{
/// Elements that only shape or colour their text.
const char* const kKeptElements[] = {
    "a",      "abbr",   "b",   "big", "blockquote", "br",    "center", "cite",  "code",  "dd",
    "del",    "dfn",    "div", "dl",  "dt",         "em",    "font",   "h1",    "h2",    "h3",
    "h4",     "h5",     "h6",  "hr",  "i",          "ins",   "kbd",    "li",    "mark",  "ol",
    "p",      "pre",    "q",   "rp",  "rt",         "ruby",  "s",      "samp",  "small", "span",
    "strike", "strong", "sub", "sup", "table",      "tbody", "td",     "tfoot", "th",    "thead",
    "tr",     "tt",     "u",   "ul",  "var",        "wbr",
};

/// Attributes that load nothing and run nothing.
const char* const kKeptAttributes[] = {
    "align", "class",   "color", "colspan", "dir",   "face",
    "lang",  "rowspan", "size",  "style",   "title", "valign",
};

/// Elements whose content goes with them: script, styles, frames and what embeds another
/// document or holds raw text.
const char* const kDroppedWithContent[] = {
    "applet",   "audio",    "embed",  "frameset", "iframe", "math",      "noembed",
    "noframes", "noscript", "object", "script",   "select", "style",     "svg",
    "template", "textarea", "title",  "video",    "xmp",    "plaintext",
};

template <std::size_t N> bool Listed(const char* const (&list)[N], const std::string& name)
{
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* entry) { return name == entry; });
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

/// Whether an inline style could load something or hide a load: a url(), an import, an
/// old engine's expression or binding, or an escape or character reference that could spell
/// one of them.
bool StyleCouldLoad(const std::string& value)
{
    const std::string lower = Lower(value);
    for (const char* word : {"url", "import", "expression", "binding", "behavior", "image"})
        if (lower.find(word) != std::string::npos)
            return true;
    return lower.find_first_of("\\&<") != std::string::npos;
}

struct Attribute
{
    std::string name;
    std::string value;
};

/// A tag read from `html` at `at` (just after its "<"): its name in lower case, whether it
/// closes, and its attributes; `at` ends after its ">", or at the end of the text for a tag
/// that never ends.
struct Tag
{
    std::string name;
    bool closing = false;
    /// False for a tag the text ends inside, which shows nothing.
    bool complete = false;
    std::vector<Attribute> attributes;
};

Tag ReadTag(const std::string& html, std::size_t& at)
{
    Tag tag;
    if (at < html.size() && html[at] == '/')
    {
        tag.closing = true;
        ++at;
    }
    const std::size_t nameStart = at;
    while (at < html.size() && !IsSpace(html[at]) && html[at] != '/' && html[at] != '>')
        ++at;
    tag.name = Lower(html.substr(nameStart, at - nameStart));
    for (;;)
    {
        while (at < html.size() && (IsSpace(html[at]) || html[at] == '/'))
            ++at;
        if (at >= html.size())
            return tag;
        if (html[at] == '>')
        {
            ++at;
            tag.complete = true;
            return tag;
        }
        Attribute attribute;
        const std::size_t attributeStart = at;
        // A name runs to a blank, "=", "/" or ">"; a leading "=" belongs to it.
        ++at;
        while (at < html.size() && !IsSpace(html[at]) && html[at] != '=' && html[at] != '>' &&
               html[at] != '/')
            ++at;
        attribute.name = Lower(html.substr(attributeStart, at - attributeStart));
        while (at < html.size() && IsSpace(html[at]))
            ++at;
        if (at < html.size() && html[at] == '=')
        {
            ++at;
            while (at < html.size() && IsSpace(html[at]))
                ++at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\''))
            {
                const char quote = html[at++];
                const std::size_t end = html.find(quote, at);
                const std::size_t stop = end == std::string::npos ? html.size() : end;
                attribute.value = html.substr(at, stop - at);
                at = end == std::string::npos ? html.size() : end + 1;
            }
            else
            {
                const std::size_t valueStart = at;
                while (at < html.size() && !IsSpace(html[at]) && html[at] != '>')
                    ++at;
                attribute.value = html.substr(valueStart, at - valueStart);
            }
        }
        tag.attributes.push_back(std::move(attribute));
    }
}

/// Where the content of a dropped element ends: after its closing tag, or at the end.
std::size_t AfterClosingTag(const std::string& html, std::size_t at, const std::string& name)
{
    const std::string lower = Lower(html);
    const std::string closing = "</" + name;
    for (std::size_t found = lower.find(closing, at); found != std::string::npos;
         found = lower.find(closing, found + 1))
    {
        const std::size_t after = found + closing.size();
        if (after >= html.size() || IsSpace(html[after]) || html[after] == '>' ||
            html[after] == '/')
        {
            const std::size_t end = html.find('>', after);
            return end == std::string::npos ? html.size() : end + 1;
        }
    }
    return html.size();
}

std::string QuotedValue(const std::string& value)
{
    std::string quoted = "\"";
    for (char c : value)
    {
        if (c == '"')
            quoted += "&quot;";
        else if (c == '<')
            quoted += "&lt;";
        else if (c == '>')
            quoted += "&gt;";
        else
            quoted += c;
    }
    return quoted + "\"";
}
} // namespace

std::string SanitisedDictionaryHtml(const std::string& html)
{
    std::string kept;
    kept.reserve(html.size());
    std::size_t at = 0;
    while (at < html.size())
    {
        const char c = html[at];
        if (c != '<')
        {
            kept += c == '>' ? std::string("&gt;") : std::string(1, c);
            ++at;
            continue;
        }
        const char next = at + 1 < html.size() ? html[at + 1] : '\0';
        if (html.compare(at, 4, "<!--") == 0)
        {
            const std::size_t end = html.find("-->", at + 4);
            at = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        if (next == '!' || next == '?' ||
            (next == '/' &&
             !std::isalpha(static_cast<unsigned char>(at + 2 < html.size() ? html[at + 2] : '\0'))))
        {
            // A declaration, a processing instruction or a bogus comment: none shows.
            const std::size_t end = html.find('>', at);
            at = end == std::string::npos ? html.size() : end + 1;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next)) && next != '/')
        {
            kept += "&lt;";
            ++at;
            continue;
        }
        ++at;
        const Tag tag = ReadTag(html, at);
        if (!tag.closing && Listed(kDroppedWithContent, tag.name))
        {
            at = AfterClosingTag(html, at, tag.name);
            continue;
        }
        if (!tag.complete || !Listed(kKeptElements, tag.name))
            continue;
        if (tag.closing)
        {
            kept += "</" + tag.name + ">";
            continue;
        }
        kept += "<" + tag.name;
        for (const Attribute& attribute : tag.attributes)
        {
            if (!Listed(kKeptAttributes, attribute.name))
                continue;
            if (attribute.name == "style" && StyleCouldLoad(attribute.value))
                continue;
            kept += " " + attribute.name + "=" + QuotedValue(attribute.value);
        }
        kept += ">";
    }
    return kept;
}
