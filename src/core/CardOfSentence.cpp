/*
 * Builds the card for one sentence of a lesson. CardOfSentence asks the sentence table for the
 * playable range first and leaves the caller's card untouched if there is none; after that it
 * starts from a blank card and fills it, getting the words from NewWordsIn and the id from CardId.
 * Nothing is kept between calls.
 */
#include "CardOfSentence.h"

#include "LessonTextSearch.h"
#include "StableHash.h"

#include <algorithm>

std::string Card::Source() const
{
    if (folder.empty())
        return lesson;
    return lesson + " · " + folder;
}

std::vector<std::string> NewWordsIn(const std::string& newWords, const std::string& text)
{
    std::vector<std::string> found;
    std::size_t from = 0;
    // The bound is inclusive because the last line has no line end: for "cat\ndog" the loop starts
    // at 0, then 4, and stops at 8. An empty list or a closing line end gives one empty word,
    // which is skipped.
    while (from <= newWords.size())
    {
        std::size_t end = newWords.find('\n', from);
        if (end == std::string::npos)
            end = newWords.size();
        std::string word = newWords.substr(from, end - from);
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        if (!word.empty() && std::find(found.begin(), found.end(), word) == found.end() &&
            TextContains(text, word, true))
            found.push_back(word);
        from = end + 1;
    }
    return found;
}

bool CardOfSentence(const CLessonSentences& sentences, const CLessonSentences::Sentence& sentence,
                    const CardLesson& lesson, Card& card)
{
    const std::optional<SentenceRange> range = sentences.Range(sentence, lesson.duration);
    if (!range)
        return false;
    card = Card{};
    card.id = CardId(lesson.recording, sentence.time);
    card.sentence = sentence.text;
    card.translation = sentence.translation;
    if (lesson.translation)
    {
        const std::vector<std::string> lines =
            CLessonSentences::TranslationLines(*lesson.translation);
        // The position is found by address, so the sentence has to be an element of this table and
        // not a copy of one.
        const auto& all = sentences.Sentences();
        std::size_t index = 0;
        while (index < all.size() && &all[index] != &sentence)
            ++index;
        // When the newer translation has too few lines the card gets none, rather than the
        // sentence's older line.
        card.translation = index < lines.size() ? lines[index] : std::string();
    }
    // The page's translation lines keep the CR of the stored line ends; a card has no use for
    // it.
    if (!card.translation.empty() && card.translation.back() == '\r')
        card.translation.pop_back();
    card.note = sentences.Note(sentence);
    card.words = NewWordsIn(lesson.newWords, sentence.text);
    card.lesson = lesson.lesson;
    card.folder = lesson.folder;
    card.recording = lesson.recording;
    card.range = *range;
    return true;
}

std::string CardId(const std::string& recording, const std::string& time)
{
    // The line end keeps the two parts apart: "a1" with "2" and "a" with "12" would otherwise give
    // the same text.
    return StableHash(recording + '\n' + time);
}
