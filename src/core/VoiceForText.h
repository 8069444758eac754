#pragma once

#include <string>

/// The espeak-ng voice a text is most likely spoken in, guessed from its writing: the
/// script most of its letters are in (Han → "cmn", or "ja" when kana are among them;
/// Hangul → "ko"; Cyrillic → "ru"; Greek → "el"; Arabic → "ar"), and for Latin letters
/// the language whose common words it uses most (en, de, fr, es, it, pt, nl). "en" when
/// nothing tells.
std::string VoiceForText(const std::string& text);
