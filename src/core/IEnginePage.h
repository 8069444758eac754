#pragma once

#include <string>

/// What the engine asks of the lesson page: moving the mark of the current sentence.
class IEnginePage
{
public:
    virtual ~IEnginePage() = default;

    /// Underlines the sentence with this start text (scrolling it into view) when
    /// `current`, removes its underline otherwise.
    virtual void SetRemoveUnderline(const std::string& startText, bool current) = 0;
};
