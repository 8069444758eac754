#pragma once

#include <string>

/// What the engine asks of the notes pane when the current sentence changes.
class ISentenceNotes
{
public:
    virtual ~ISentenceNotes() = default;

    /// Shows the notes of the sentence numbered `number` (from 1): its line of the
    /// whole-lesson translation in bold at the top, and its annotation.
    virtual void ShowSentenceNotes(int number, const std::string& annotation) = 0;

    /// The annotation editor's whole text.
    virtual std::string AnnotationText() = 0;
};
