/*
 * Turns a card into the texts of an Anki note, and holds the templates and style that show them.
 * AnkiClipOf settles first which clip name the note may carry; AnkiNoteFields then takes that name
 * and escapes the card's own texts through AnkiFieldHtml. The names in the templates' braces must
 * match FieldNames, and AnkiNoteFields must give its values in that same order.
 */
#include "AnkiNoteType.h"

#include <sys/stat.h>
#include <unistd.h>

const char* const AnkiNoteType::kName = "Vocarell";
const char* const AnkiNoteType::kCardName = "Card 1";
// The question is the sentence as heard and read; the answer adds what the learner wrote.
const char* const AnkiNoteType::kFront = "<div class=sentence>{{Sentence}}</div>\n{{Audio}}";
// Anki shows a {{#Note}}…{{/Note}} section only when the field has something, so a card without a
// note or words gets no empty block with its margin.
const char* const AnkiNoteType::kBack = "{{FrontSide}}\n\n<hr id=answer>\n\n"
                                        "<div class=translation>{{Translation}}</div>\n"
                                        "{{#Note}}<div class=note>{{Note}}</div>{{/Note}}\n"
                                        "{{#Words}}<div class=words>{{Words}}</div>{{/Words}}\n"
                                        "<div class=source>{{Source}}</div>";
const char* const AnkiNoteType::kCss =
    ".card {\n"
    "  font-family: \"Noto Sans CJK SC\", \"Noto Sans\", sans-serif;\n"
    "  font-size: 22px;\n"
    "  text-align: center;\n"
    "  color: black;\n"
    "  background-color: white;\n"
    "}\n"
    ".translation { margin-top: 0.5em; }\n"
    ".note { margin-top: 0.8em; font-size: 18px; color: #555; }\n"
    ".words { margin-top: 0.8em; font-size: 18px; color: #b35900; }\n"
    ".source { margin-top: 1.2em; font-size: 14px; color: #888; }\n";

const std::vector<std::string>& AnkiNoteType::FieldNames()
{
    static const std::vector<std::string> names = {"Sentence", "Translation", "Note",
                                                   "Words",    "Audio",       "Source"};
    return names;
}

std::string AnkiFieldHtml(const std::string& text)
{
    std::string html;
    html.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\r':
            html += "<br>";
            // CR LF is one break, so its LF is skipped here: "a\r\nb" gives "a<br>b", as does a
            // lone CR or LF.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            html += "<br>";
            break;
        // Left in, it would split this field in two and shift the fields after it.
        case '\x1f':
            html += ' ';
            break;
        default:
            html += c;
        }
    }
    return html;
}

std::string AnkiClipOf(const Card& card, const std::string& mediaFolder)
{
    if (card.audio.empty())
        return "";
    const std::string path = mediaFolder + "/" + card.audio;
    struct stat info
    {
    };
    // A folder of that name, or a file without read permission, counts as no clip.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(path.c_str(), R_OK) != 0)
        return "";
    return card.audio;
}

std::vector<std::string> AnkiNoteFields(const Card& card, const std::string& clipName)
{
    std::string words;
    // Words are escaped one by one, then joined: "a" and "b&c" give "a, b&amp;c".
    for (const std::string& word : card.words)
        words += (words.empty() ? "" : ", ") + AnkiFieldHtml(word);
    return {AnkiFieldHtml(card.sentence),
            AnkiFieldHtml(card.translation),
            AnkiFieldHtml(card.note),
            words,
            clipName.empty() ? std::string() : "[sound:" + clipName + "]",
            AnkiFieldHtml(card.Source())};
}
