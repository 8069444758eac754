#include "CRunFileReader.h"

#include <pugixml.hpp>

#include <cstring>
#include <map>

namespace
{
/// The parts a store replaces as a whole, with whatever a hand-made file put inside them.
bool IsReplacedPart(const char* name)
{
    return std::strcmp(name, "Translation") == 0 || std::strcmp(name, "NewWords") == 0;
}

bool InsideReplacedPart(pugi::xml_node element)
{
    for (pugi::xml_node up = element.parent(); up && up.type() == pugi::node_element;
         up = up.parent())
        if (IsReplacedPart(up.name()))
            return true;
    return false;
}

bool HasElements(pugi::xml_node element)
{
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

bool IsBlank(const char* text)
{
    for (; *text; ++text)
        if (!std::strchr(" \t\r\n\f\v", *text))
            return false;
    return true;
}

/// The element's text as the page reads it: all the text within it, without the blank
/// text between tags that the page drops on loading.
void AppendText(pugi::xml_node element, std::string& text)
{
    const bool dropsBlanks = HasElements(element);
    for (pugi::xml_node child : element.children())
    {
        if (child.type() == pugi::node_element)
            AppendText(child, text);
        else if (child.type() == pugi::node_cdata ||
                 (child.type() == pugi::node_pcdata && !(dropsBlanks && IsBlank(child.value()))))
            text += child.value();
    }
}

std::string TextOf(pugi::xml_node element)
{
    std::string text;
    if (element)
        AppendText(element, text);
    return text;
}

/// The part `name` as the page reads it: the first such element that no store would wipe
/// out, or else the first at all.
pugi::xml_node PartToRead(const pugi::xml_document& document, const char* name)
{
    pugi::xml_node first;
    for (pugi::xml_node node = document.first_child(); node;)
    {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0)
        {
            if (!InsideReplacedPart(node))
                return node;
            if (!first)
                first = node;
        }
        // Document order: down, else along, else up and along.
        if (node.first_child())
            node = node.first_child();
        else
        {
            while (node && !node.next_sibling())
                node = node.parent();
            if (node)
                node = node.next_sibling();
        }
    }
    return first;
}

std::string AttributeOr(pugi::xml_node element, const char* name, const char* fallback)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? attribute.value() : fallback;
}
} // namespace

bool CRunFileReader::Read(const std::string& text)
{
    m_translation.clear();
    m_newWords.clear();
    m_entries.clear();
    // The page refuses entities declared in a document type: it would expand them without
    // bound.
    const std::size_t doctype = text.find("<!DOCTYPE");
    if (doctype != std::string::npos && text.find("<!ENTITY", doctype) != std::string::npos)
        return false;
    pugi::xml_document document;
    // The text is already decoded: a declaration's encoding name says nothing any more.
    const pugi::xml_parse_result parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed || std::strcmp(document.document_element().name(), "Data") != 0)
        return false;
    m_translation = TextOf(PartToRead(document, "Translation"));
    m_newWords = TextOf(PartToRead(document, "NewWords"));
    const pugi::xml_node runs = PartToRead(document, "Runs");
    for (pugi::xml_node run = runs.first_child(); run; run = run.next_sibling())
        if (run.type() == pugi::node_element && std::strcmp(run.name(), "Run") == 0)
            m_entries.push_back({AttributeOr(run, "Time", ""), TextOf(run),
                                 AttributeOr(run, "Count", ""),
                                 AttributeOr(run, "EndAdjust", "0")});
    return true;
}

std::string CRunFileReader::NumberedTranslation() const
{
    std::string numbered;
    std::size_t place = 1;
    for (std::size_t start = 0;; ++place)
    {
        const std::size_t end = m_translation.find('\n', start);
        const std::string line =
            m_translation.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty())
            numbered += std::to_string(place) + "." + line + "\r\n";
        if (end == std::string::npos)
            return numbered;
        start = end + 1;
    }
}

std::vector<CRunFileReader::Entry>
CRunFileReader::EntriesFor(const std::set<std::string>& times) const
{
    std::vector<Entry> entries;
    std::map<std::string, std::size_t> entryOf;
    for (const Entry& stored : m_entries)
    {
        if (times.count(stored.time) == 0)
            continue;
        const auto found = entryOf.find(stored.time);
        if (found == entryOf.end())
        {
            entryOf[stored.time] = entries.size();
            entries.push_back(stored);
        }
        else if (!stored.note.empty())
        {
            std::string& note = entries[found->second].note;
            note = note.empty() ? stored.note : note + "\n" + stored.note;
        }
    }
    return entries;
}
