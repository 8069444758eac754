#pragma once

#include <string>
#include <utility>
#include <vector>

/// Reads the lesson in an LRC text: its title and its sentences in time order, exactly as
/// the lesson page renders them, so that the host and the page agree on every sentence's
/// key and text.
///
/// The grammar:
/// - Lines end at CR LF, CR or LF.
/// - A time tag is "[" digits ":" digits "." digits "]" (each run of digits possibly empty),
///   or "[mm:ss]" or "[mm:ss:xx]" with one to three digits of minutes and of fraction.
/// - A line that begins with time tags (blanks before them aside) gives one sentence per
///   tag, all with the text after the last of them. Any other line is timed by its first
///   tag of the first form, wherever it stands (text before it is dropped), and by the
///   tags that directly follow that one. Lines without a time tag give nothing.
/// - Word-timing marks "<mm:ss.xx>" (also "<mm:ss>", "<mm:ss:xx>") are taken out of the
///   text; a mark between two blanks leaves one of them.
/// - Lines at the same time make one sentence, each line of it shown under the one before;
///   a blank line joins another only when the time has no other text.
/// - "[offset:+500]" makes every line that many milliseconds earlier (later when negative),
///   never before 0; the last such tag counts. "[ti:Title]" gives the title; the last one
///   counts.
class LrcReader
{
public:
    struct Sentence
    {
        /// The start in seconds.
        double seconds = 0;
        /// The start as the page writes it, in the script's shortest number form ("76.23",
        /// "5", and "119.99000000000001" for "[01:59.99]"): the sentence's key.
        std::string time;
        /// The texts of the lines at that time, in the file's order.
        std::vector<std::string> lines;

        /// The sentence's text as the page shows it: its lines one under the other.
        std::string Text() const;
    };

    explicit LrcReader(const std::string& lrcText);

    /// The title tag's text without the blanks around it; "" without a title tag.
    const std::string& Title() const& { return m_title; }
    std::string Title() && { return std::move(m_title); }
    /// The sentences in time order; lines at the same time keep the file's order.
    const std::vector<Sentence>& Sentences() const& { return m_sentences; }
    /// Taken from a reader that goes, so that `LrcReader(text).Sentences()` can be kept.
    std::vector<Sentence> Sentences() && { return std::move(m_sentences); }

private:
    std::string m_title;
    std::vector<Sentence> m_sentences;
};

/// `value` written as the page's script writes a number (String(number)): "76.23", "5",
/// "119.99000000000001". The page names sentences by their starts in this form.
std::string ScriptNumberText(double value);
