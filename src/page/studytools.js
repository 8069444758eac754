// The study tools on the rendered lesson: hiding sentences and translation lines, marking
// new words in colour, and the selected text for the host's menu and the clipboard.
"use strict";

// ---------------------------------------------------------------------------------------
// Hiding

// Hides ("true") the sentences whose time texts are `strID` ("?"-joined), each leaving in
// its place the button with which the learner uncovers it; or shows them all again
// ("false"), without the buttons. The sentence in sight stays where it is.
function HideShowRuns(strID, isTranslation) {
    KeepInPlace(function () {
        SentenceTimes(strID).forEach(function (id) {
            SetLineHidden(document.getElementById(ToID(id)), isTranslation === "true");
        });
    });
    return "1";
}

// The same for the sentences' translation lines; a sentence without one is left alone.
function HideShowTranslations(strID, isTranslation) {
    KeepInPlace(function () {
        SentenceTimes(strID).forEach(function (id) {
            SetLineHidden(document.getElementById(ToID(id) + "Translation"),
                isTranslation === "true");
        });
    });
    return "1";
}

function SetLineHidden(line, hidden) {
    if (!line) {
        return;
    }
    var button = line.previousElementSibling;
    if (button && button.tagName === "BUTTON") {
        button.style.display = hidden ? "inline" : "none";
        button.textContent = "显示";
    }
    SetLineVisibility(line, !hidden);
}

// A hidden line gives up its place, so that the lesson reads as one line per hidden line
// (the class "hidden-line"); its visibility says that it is hidden.
function SetLineVisibility(line, shown) {
    line.style.visibility = shown ? "visible" : "hidden";
    line.classList.toggle("hidden-line", !shown);
}

// ---------------------------------------------------------------------------------------
// Keeping one's place

// Runs `change`, which changes the lesson's layout, and scrolls so that `item` (a sentence
// item), or else the current sentence's item when it is in sight, or else the first item
// in sight, stays where it was on the screen.
function KeepInPlace(change, item) {
    var kept = item || ItemInSight();
    var top = kept ? kept.getBoundingClientRect().top : 0;
    change();
    if (kept && kept.isConnected) {
        window.scrollBy(0, kept.getBoundingClientRect().top - top);
    }
}

function ItemInSight() {
    var items = document.querySelectorAll("#Run > li");
    var first = null;
    for (var i = 0; i < items.length; i++) {
        var box = items[i].getBoundingClientRect();
        if (box.bottom <= 0) {
            continue;
        }
        if (box.top >= window.innerHeight) {
            break;
        }
        first = first || items[i];
        var anchor = items[i].children[1];
        if (anchor && anchor.style.textDecoration === "underline") {
            return items[i];
        }
    }
    return first;
}

// ---------------------------------------------------------------------------------------
// Bilingual display

// Gives the sentences of the rendered lesson their translation lines, in place, or takes
// them away with "". `translation` is the whole-lesson translation as its editor holds it:
// its non-empty lines, without the numbers the opening gave them, pair with the sentences
// in order. The current sentence, hidden sentences, the end-adjust fields and the
// colouring stay as they are; the words of the new-words list `newWords` are coloured in
// the new lines, and the sentence in sight stays where it is.
function ShowTranslationLines(translation, newWords) {
    var lines = String(translation == null ? "" : translation) === "" ? [] :
        RemoveNumber(String(translation)).split(/\r\n|\r|\n/).filter(function (line) {
            return line !== "";
        });
    KeepInPlace(function () {
        var added = [];
        var items = document.querySelectorAll("#Run > li");
        for (var k = 0; k < items.length; k++) {
            var item = items[k];
            var anchor = item.children[1];
            var holder = item.children[2];
            if (!anchor || !holder) {
                continue;
            }
            while (holder.nextSibling) {
                item.removeChild(holder.nextSibling);
            }
            if (k < lines.length) {
                item.appendChild(TranslationPart(anchor.id, anchor.getAttribute("name"), lines[k]));
                added.push(item.lastChild);
            } else {
                item.appendChild(document.createTextNode(" "));
            }
        }
        ColourNewWords(newWords, added);
    });
    return "1";
}

// ---------------------------------------------------------------------------------------
// Trimming: half-width and full-width (ideographic) spaces only

function ltrim(s) {
    return String(s).replace(/^[ \u3000]+/, "");
}

function rtrim(s) {
    return String(s).replace(/[ \u3000]+$/, "");
}

function trim(s) {
    return rtrim(ltrim(s));
}

// ---------------------------------------------------------------------------------------
// The selection

function SelectionText() {
    var selection = window.getSelection();
    return selection ? selection.toString() : "";
}

// "true" when some text is selected, spaces included.
function IsSelected(none, none2) {
    return SelectionText() !== "" ? "true" : "false";
}

// The selected text without the spaces around it and without the captions of the line
// buttons that a selection over several lines picks up at the start of its lines.
function GetSelectText(none, none2) {
    return trim(SelectionText()).replace(/(^|\n)显示/g, "$1");
}

// The text of the whole rendered lesson: each sentence followed by a carriage return.
function Getlrc(none, none2) {
    return lrcText;
}

// The host puts the text on the clipboard; the leading "1" tells an empty selection from a
// call that failed.
function SetClipboardData(none, none2) {
    return "1" + GetSelectText();
}

// ---------------------------------------------------------------------------------------
// New words

// The colour of new words, passed to the page as the learner's list has always had it.
var NEW_WORD_COLOUR = "#blue";

// Adds the selected word or phrase to the list `words` (one entry a line): colours every
// occurrence and returns the entry, or "" when the selection is blank or already listed.
function SetNewWords(words, none) {
    var selected = trim(SelectionText());
    if (selected === "") {
        return "";
    }
    var lines = String(words == null ? "" : words).split("\n");
    for (var i = 0; i < lines.length; i++) {
        if (lines[i].replace("\r", "") === selected) {
            return "";
        }
    }
    selectText(selected + "^true", NEW_WORD_COLOUR);
    return selected;
}

// Colours every entry of the list `words` and scrolls the page back to its start. The
// colouring leaves no selection, as marking a word does; the selection is cleared rather
// than placed after the last match, since placing it would lay out the whole lesson at once
// while the page is about to do so anyway.
function SetNewWordsColor(words, none) {
    var lines = String(words == null ? "" : words).split("\n");
    var lesson = null;
    var lastMatch;
    for (var i = 0; i < lines.length; i++) {
        var line = lines[i].replace("\r", "").replace("\n", "");
        if (line !== "") {
            lesson = lesson || LessonText();
            lastMatch = ColourText(lesson, line, true, NEW_WORD_COLOUR);
        }
    }
    if (lastMatch !== undefined) {
        window.getSelection().removeAllRanges();
    }
    window.scrollTo(0, 0);
    return "1";
}

// Colours the entries of the list `words` as whole words inside the elements `lines` only,
// leaving the selection alone.
function ColourNewWords(words, lines) {
    String(words == null ? "" : words).split("\n").forEach(function (word) {
        word = word.replace("\r", "");
        if (word === "") {
            return;
        }
        lines.forEach(function (line) {
            var text = LessonText(line);
            var matches = FindMatches(text.text, FoldCase(word), true);
            for (var m = matches.length - 1; m >= 0; m--) {
                ColourMatch(text.segments, matches[m], word.length, NEW_WORD_COLOUR);
            }
        });
    });
}

// How far one search looks ahead of where the previous match ended.
var SEARCH_WINDOW = 10000;

// Colours the occurrences of a text in the lesson. `key` is the text, "^" and "true" for
// whole words only (the flag follows the last "^", so the text itself may hold one).
// Matching ignores case and takes the text literally. Each search looks at most
// SEARCH_WINDOW characters ahead of the end of the previous match, and the colouring stops
// at the first search that finds nothing. With NEW_WORD_COLOUR the selection ends up empty,
// just after the last match; with any other colour the last match is selected.
function selectText(key, colour) {
    key = String(key == null ? "" : key);
    var flagAt = key.lastIndexOf("^");
    var text = flagAt >= 0 ? key.substring(0, flagAt) : key;
    var wholeWord = flagAt >= 0 && key.substring(flagAt + 1) === "true";
    var lastMatch = text === "" ? undefined :
        ColourText(LessonText(), text, wholeWord, String(colour));
    if (lastMatch !== undefined) {
        SelectAfterColouring(lastMatch, String(colour));
    }
    return "1";
}

// Colours the occurrences of `text` in `lesson` (from LessonText, kept up to date here) and
// returns the colour elements of the last one, or null when there is none. Colouring adds
// no text, so the lesson text stays the same from one search to the next: only its
// segments follow the text nodes as they are split.
function ColourText(lesson, text, wholeWord, colour) {
    var matches = FindMatches(lesson.text, FoldCase(text), wholeWord);

    // Wrapped from the last match back, so that the offsets of the earlier ones still hold
    // in the text nodes they lie in.
    var lastMatch = null;
    for (var m = matches.length - 1; m >= 0; m--) {
        var pieces = ColourMatch(lesson.segments, matches[m], text.length, colour);
        if (lastMatch === null) {
            lastMatch = pieces;
        }
    }
    return lastMatch;
}

// With NEW_WORD_COLOUR the selection ends up empty, just after the last match (or at the
// end of the page); with any other colour the last match is selected, and without a match
// the selection stays as it was.
function SelectAfterColouring(lastMatch, colour) {
    var range = document.createRange();
    if (colour === NEW_WORD_COLOUR) {
        if (lastMatch) {
            range.setStartAfter(lastMatch[lastMatch.length - 1]);
        } else {
            range.selectNodeContents(document.body);
        }
        range.collapse(false);
    } else if (lastMatch) {
        range.setStartBefore(lastMatch[0]);
        range.setEndAfter(lastMatch[lastMatch.length - 1]);
    } else {
        return;
    }
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
}

// Takes away the colouring `colour` that selectText gave, leaving the text as it was.
function ClearFindColour(colour, none) {
    var fonts = document.querySelectorAll("font[color]");
    for (var i = 0; i < fonts.length; i++) {
        var font = fonts[i];
        if (font.getAttribute("color") !== String(colour)) {
            continue;
        }
        var parent = font.parentNode;
        while (font.firstChild) {
            parent.insertBefore(font.firstChild, font);
        }
        parent.removeChild(font);
        parent.normalize();
    }
    return "1";
}

// The lesson's visible text (or the text inside `root`) as one string, with the text nodes
// it came from. Text of different lines (sentence and translation anchors) is kept apart by
// a line feed, so a match never runs from one line into the next; buttons and fields are no
// lesson text.
function LessonText(root) {
    var segments = [];
    var text = "";
    var lastLine = null;
    // Elements that hold no lesson text are passed over with everything in them.
    var walker = document.createTreeWalker(root || document.body,
        NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
            acceptNode: function (node) {
                if (node.nodeType === Node.TEXT_NODE) {
                    return NodeFilter.FILTER_ACCEPT;
                }
                return NOT_LESSON_TEXT[node.tagName] || node.style.display === "none" ||
                    node.classList.contains("not-lesson-text")
                    ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
            }
        });
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        var line = node.parentElement ? node.parentElement.closest("a") : null;
        if (text !== "" && (line === null || line !== lastLine)) {
            text += "\n";
        }
        lastLine = line;
        segments.push({ node: node, start: text.length });
        text += node.data;
    }
    return { text: text, segments: segments };
}

var NOT_LESSON_TEXT = { BUTTON: true, INPUT: true, SCRIPT: true, STYLE: true, TEXTAREA: true };

// Lower case, one code unit for one, so that offsets in the folded text are offsets in the
// original. The final sigma folds like any other sigma.
function FoldCase(text) {
    var folded = text.toLowerCase();
    if (folded.length !== text.length) {
        folded = "";
        for (var i = 0; i < text.length; i++) {
            var lower = text.charAt(i).toLowerCase();
            folded += lower.length === 1 ? lower : text.charAt(i);
        }
    }
    return folded.replace(/\u03C2/g, "\u03C3");
}

// Letters and digits of scripts that put spaces between words; a word of Chinese or
// Japanese text has no boundary a whole-word match could ask for.
var WORD_CHARACTER = /[\p{L}\p{N}_]/u;
var UNSPACED_SCRIPT = /[\p{sc=Han}\p{sc=Hiragana}\p{sc=Katakana}\p{sc=Hangul}]/u;

function IsWordCharacter(c) {
    return c !== "" && WORD_CHARACTER.test(c) && !UNSPACED_SCRIPT.test(c);
}

// A match stands as a whole word when no word goes on across either of its ends.
function IsWholeWord(text, at, length) {
    var before = text.charAt(at - 1);
    var after = text.charAt(at + length);
    var first = text.charAt(at);
    var last = text.charAt(at + length - 1);
    return !(IsWordCharacter(before) && IsWordCharacter(first)) &&
        !(IsWordCharacter(last) && IsWordCharacter(after));
}

// The offsets of the matches, each search starting where the previous match ended and
// looking SEARCH_WINDOW characters ahead.
function FindMatches(text, foldedSearch, wholeWord) {
    var folded = FoldCase(text);
    var matches = [];
    var from = 0;
    for (;;) {
        var limit = from + SEARCH_WINDOW;
        var at = folded.indexOf(foldedSearch, from);
        while (at >= 0 && wholeWord && !IsWholeWord(text, at, foldedSearch.length)) {
            at = folded.indexOf(foldedSearch, at + 1);
        }
        if (at < 0 || at + foldedSearch.length > limit) {
            return matches;
        }
        matches.push(at);
        from = at + foldedSearch.length;
    }
}

// Wraps the match at `at` in colour elements, one for each text node it touches; returns
// them in text order. The segments gain the text nodes that the wrapping splits off.
function ColourMatch(segments, at, length, colour) {
    var pieces = [];
    var end = at + length;
    for (var s = LastSegmentAt(segments, at); s < segments.length; s++) {
        var segment = segments[s];
        if (segment.start >= end) {
            break;
        }
        var from = Math.max(at, segment.start) - segment.start;
        var to = Math.min(end, segment.start + segment.node.data.length) - segment.start;
        if (from < to) {
            var nodeLength = segment.node.data.length;
            var font = WrapText(segment.node, from, to, colour);
            // What lay after the match, then the match itself, as text nodes of their own.
            var added = [];
            if (from > 0) {
                added.push({ node: font.firstChild, start: segment.start + from });
            }
            if (to < nodeLength) {
                added.push({ node: font.nextSibling, start: segment.start + to });
            }
            Array.prototype.splice.apply(segments, [s + 1, 0].concat(added));
            s += added.length;
            pieces.push(font);
        }
    }
    return pieces;
}

// The last segment that starts at or before `at` (0 when none does).
function LastSegmentAt(segments, at) {
    var low = 0;
    var high = segments.length - 1;
    while (low < high) {
        var middle = (low + high + 1) >> 1;
        if (segments[middle].start <= at) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// Puts characters [from, to) of a text node into a colour element. The part before them
// stays in `node`, so earlier offsets into it still hold.
function WrapText(node, from, to, colour) {
    if (to < node.data.length) {
        node.splitText(to);
    }
    var target = from > 0 ? node.splitText(from) : node;
    var font = document.createElement("font");
    font.setAttribute("color", colour);
    target.parentNode.replaceChild(font, target);
    font.appendChild(target);
    return font;
}
