// Dictation: the sentence texts and translation lines are covered, and the learner types
// what they hear into an answer line under the current sentence; Enter has the host check
// the answer, and the sentence is revealed with each word marked.
//
// A covered line's text is taken out of the page and kept here, so that nothing can show,
// select, copy or find it; uncovering puts the very same nodes back, with their colouring,
// and the selection they held.
"use strict";

var dictation = {
    on: false,
    // Each covered line, with the nodes taken out of it.
    covered: new Map(),
    // What the learner typed, and the checked result, by sentence start.
    answers: {},
    results: {},
    // The selection when dictation began: [anchorNode, anchorOffset, focusNode, focusOffset].
    selection: null,
    // The one answer line, moved to the current sentence.
    line: null,
    // The start of the sentence last made current: a pause takes its underline away, but
    // it stays the sentence the learner is writing.
    currentStart: null,
    // The start of the sentence the answer line is under, or null.
    lineStart: null,
    // The sentences typed in since their last check, by start.
    unchecked: {},
};

var DICTATION_PROMPT = "听写：输入听到的句子，按回车检查";

// Turns dictation on ("true") with the answers the learner typed in the rendered lesson
// before, a JSON object of sentence start to {answer, result}; or off, which shows the
// lesson exactly as it was.
function SetDictation(state, answers) {
    if (state === "true") {
        StartDictation(answers);
    } else {
        StopDictation();
    }
    return "1";
}

function StartDictation(answers) {
    if (!dictation.on) {
        dictation.selection = SelectionEnds();
        var selection = window.getSelection();
        if (selection) {
            selection.removeAllRanges();
        }
        dictation.on = true;
        document.body.classList.add("dictation");
    }
    var stored = {};
    try {
        stored = answers ? JSON.parse(String(answers)) : {};
    } catch (e) {
        stored = {};
    }
    dictation.answers = {};
    dictation.results = {};
    dictation.unchecked = {};
    Object.keys(stored).forEach(function (start) {
        var entry = stored[start] || {};
        dictation.answers[start] = String(entry.answer || "");
        if (entry.result) {
            dictation.results[start] = entry.result;
        }
    });
    KeepInPlace(ShowDictation);
}

// Covers the lines and shows the results and the answer line as they are now.
function ShowDictation() {
    CoverLines();
    RemoveDictationParts();
    Object.keys(dictation.results).forEach(function (start) {
        ShowResult(start);
    });
    PlaceAnswerLine(HoldsAnswerLine() ? AnchorOf(dictation.lineStart) : CurrentAnchor());
}

// Whether the answer line stays under a sentence the lesson has moved on from by itself:
// what the learner typed there is not checked yet. Enter, or the learner's own move to a
// sentence, lets it go.
function HoldsAnswerLine() {
    var start = dictation.lineStart;
    return start !== null && start !== dictation.currentStart &&
        dictation.unchecked[start] === true &&
        String(dictation.answers[start] || "").trim() !== "" &&
        AnchorOf(start) !== null;
}

// The host's word that the learner chose the current sentence: the answer line goes there.
function FollowDictationLine() {
    if (dictation.on) {
        PlaceAnswerLine(CurrentAnchor());
    }
    return "1";
}

function AnchorOf(start) {
    return document.getElementById(ToID(start));
}

// The anchor of the current sentence, or null.
function CurrentAnchor() {
    return dictation.currentStart === null ? null : AnchorOf(dictation.currentStart);
}

function StopDictation() {
    if (!dictation.on) {
        return;
    }
    dictation.on = false;
    KeepInPlace(function () {
        RemoveDictationParts();
        dictation.covered.forEach(function (nodes, line) {
            if (line.isConnected) {
                line.appendChild(nodes);
            }
            line.classList.remove("dictation-covered", "dictation-hidden");
            if (line.classList.length === 0) {
                line.removeAttribute("class");
            }
        });
        dictation.covered.clear();
        document.body.classList.remove("dictation");
    });
    dictation.answers = {};
    dictation.results = {};
    dictation.unchecked = {};
    SetLineStart(null);
    var ends = dictation.selection;
    dictation.selection = null;
    if (ends && ends[0].isConnected && ends[2].isConnected) {
        try {
            window.getSelection().setBaseAndExtent(ends[0], ends[1], ends[2], ends[3]);
        } catch (e) {
            // A selection whose text has changed meanwhile is not given back.
        }
    }
}

// Covers every sentence and translation line not covered yet; lines gone from the page
// are forgotten.
function CoverLines() {
    dictation.covered.forEach(function (nodes, line) {
        if (!line.isConnected) {
            dictation.covered.delete(line);
        }
    });
    var lines = document.querySelectorAll("#Run > li > a");
    for (var i = 0; i < lines.length; i++) {
        var line = lines[i];
        if (dictation.covered.has(line)) {
            continue;
        }
        var nodes = document.createDocumentFragment();
        while (line.firstChild) {
            nodes.appendChild(line.firstChild);
        }
        dictation.covered.set(line, nodes);
        var translation = /Translation$/.test(line.id);
        line.classList.add(translation ? "dictation-hidden" : "dictation-covered");
    }
}

function RemoveDictationParts() {
    var parts = document.querySelectorAll("#Run .dictation-part");
    for (var i = 0; i < parts.length; i++) {
        parts[i].remove();
    }
}

function StartOf(anchor) {
    return String(anchor.getAttribute("name") || "").split("?")[0];
}

function AnswerLine() {
    if (!dictation.line) {
        var line = document.createElement("div");
        line.className = "dictation-part dictation-line not-lesson-text";
        var input = document.createElement("input");
        input.type = "text";
        input.className = "dictation-answer";
        input.placeholder = DICTATION_PROMPT;
        input.setAttribute("autocomplete", "off");
        input.spellcheck = false;
        input.addEventListener("input", function () {
            var start = line.getAttribute("data-start");
            dictation.answers[start] = input.value;
            dictation.unchecked[start] = true;
            window.external.DictationTyped(start, input.value);
        });
        input.addEventListener("keydown", function (e) {
            if (e.key === "Enter" && !e.isComposing) {
                e.preventDefault();
                var start = line.getAttribute("data-start");
                delete dictation.unchecked[start];
                window.external.CheckDictation(start, input.value);
                // Checked, the answer lets the line go on to where the lesson is now.
                if (start !== dictation.currentStart) {
                    PlaceAnswerLine(CurrentAnchor());
                }
            }
        });
        // A click in the line is no click on empty page space.
        line.addEventListener("click", function (e) {
            e.stopPropagation();
        });
        line.appendChild(input);
        dictation.line = line;
    }
    return dictation.line;
}

// Puts the answer line under the sentence of `anchor`, holding what was typed for it;
// without a current sentence there is no answer line.
function PlaceAnswerLine(anchor) {
    var line = AnswerLine();
    var input = line.firstChild;
    var hadFocus = document.activeElement === input;
    if (!anchor || !dictation.on) {
        line.remove();
        SetLineStart(null);
        return;
    }
    var start = StartOf(anchor);
    SetLineStart(start);
    var item = anchor.parentNode;
    line.setAttribute("data-start", start);
    input.value = dictation.answers[start] || "";
    var result = item.querySelector(".dictation-result");
    item.insertBefore(line, result);
    // The learner types on from sentence to sentence, unless busy in another field.
    var focused = document.activeElement;
    if (hadFocus || !focused || focused === document.body || !focused.closest("input, textarea")) {
        input.focus({ preventScroll: true });
    }
}

// Tells the host which sentence the answer line is under ("" for none), when that changes.
function SetLineStart(start) {
    if (dictation.lineStart !== start) {
        dictation.lineStart = start;
        window.external.DictationLine(start === null ? "" : start);
    }
}

// Shows the checked result of the sentence starting at `start`: its text with each word
// marked, the extra words struck through, and the score. Every text goes in as text.
function ShowResult(start) {
    var result = dictation.results[start];
    var anchor = document.getElementById(ToID(start));
    if (!result || !anchor) {
        return;
    }
    var item = anchor.parentNode;
    var old = item.querySelector(".dictation-result");
    var box = document.createElement("div");
    box.className = "dictation-part dictation-result not-lesson-text";
    (result.pieces || []).forEach(function (piece) {
        var kind = String(piece.k);
        var element = document.createElement(kind === "extra" ? "del" : "span");
        element.className = "dictation-" + kind;
        element.textContent = String(piece.t);
        if (kind === "wrong") {
            element.title = String(piece.typed);
        }
        box.appendChild(element);
        if (kind === "extra") {
            box.appendChild(document.createTextNode(" "));
        }
    });
    var score = document.createElement("span");
    score.className = "dictation-score";
    score.textContent = "得分 " + Math.round(Number(result.score) * 100) + "%";
    box.appendChild(score);
    if (old) {
        item.replaceChild(box, old);
    } else {
        item.appendChild(box);
    }
}

// The host's answer to a check: `result` is JSON {score, right, words, pieces: [{k, t,
// typed}]}, k one of "text", "right", "wrong", "missing", "extra".
function ShowDictationResult(start, result) {
    if (!dictation.on) {
        return "1";
    }
    try {
        dictation.results[String(start)] = JSON.parse(String(result));
    } catch (e) {
        return "0";
    }
    KeepInPlace(function () {
        ShowResult(String(start));
    });
    return "1";
}

// ---------------------------------------------------------------------------------------
// Hooks into the rest of the page

(function () {
    var render = RenderLesson;
    // A lesson rendered while dictation is on comes covered; the host hands over its
    // answers.
    RenderLesson = function (sentences, lastEnd, translation) {
        render(sentences, lastEnd, translation);
        dictation.answers = {};
        dictation.results = {};
        dictation.unchecked = {};
        dictation.currentStart = null;
        if (dictation.on) {
            CoverLines();
            if (dictation.line) {
                dictation.line.remove();
            }
        }
        SetLineStart(null);
    };

    var showTranslationLines = ShowTranslationLines;
    // Translation lines added while dictation is on are covered as they come, and the
    // answer line and results, which went with the old lines' ends, come back.
    ShowTranslationLines = function (translation, newWords) {
        var answer = showTranslationLines(translation, newWords);
        if (dictation.on) {
            KeepInPlace(ShowDictation);
        }
        return answer;
    };

    var setRemoveUnderline = SetRemoveUnderline;
    // The answer line follows the current sentence, unless it holds an answer not checked
    // yet (see HoldsAnswerLine).
    SetRemoveUnderline = function (strID, isCurrent) {
        var answer = setRemoveUnderline(strID, isCurrent);
        if (isCurrent === "true") {
            dictation.currentStart = String(strID);
            if (dictation.on && !HoldsAnswerLine()) {
                PlaceAnswerLine(CurrentAnchor());
            }
        }
        return answer;
    };

    var isEditingField = IsEditingField;
    // In the answer line the arrow keys still step through the lesson.
    IsEditingField = function (none, none2) {
        if (dictation.line && document.activeElement === dictation.line.firstChild) {
            return "false";
        }
        return isEditingField(none, none2);
    };

    var getlrc = Getlrc;
    // The covered text goes nowhere, not even to a translation service.
    Getlrc = function (none, none2) {
        return dictation.on ? "" : getlrc(none, none2);
    };
})();
