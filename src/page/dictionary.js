// The dictionary popup: a double click on a word of the lesson asks the host to look it
// up; the host's answer shows beside the word until Esc or a click elsewhere.
"use strict";

// What blocks a dictionary's HTML article from running or loading anything, on top of the
// sandbox and the host's own cleaning.
var DICTIONARY_POLICY = "default-src 'none'; style-src 'unsafe-inline'";

// The gap between the word and the popup, and between the popup and the window's edge.
var DICTIONARY_GAP = 4;

// A double click on a sentence or a translation line looks up the word it selected. The
// click before it has played the sentence already; nothing here waits for the host.
document.addEventListener("dblclick", function (e) {
    var target = e.target;
    if (!target || target.nodeType !== 1 || !target.closest("#Run a") ||
        target.closest("#dictionaryPopup")) {
        return;
    }
    LookUpSelection();
});

// Sends the selected text and where it is on the page (document coordinates) to the host
// to be looked up; "" when nothing is selected.
function LookUpSelection(none, none2) {
    var selection = window.getSelection();
    var word = GetSelectText();
    if (!selection || selection.rangeCount === 0 || word === "") {
        return "";
    }
    var rect = selection.getRangeAt(0).getBoundingClientRect();
    var scroll = GetPageScroll();
    window.external.LookUpWord(word, JSON.stringify({
        left: rect.left + scroll.x, top: rect.top + scroll.y,
        width: rect.width, height: rect.height,
    }));
    return "1";
}

// Shows the host's answer (JSON: the word, the form found, the entries and a message)
// beside the place the word was at (JSON, as LookUpSelection sent it), in place of any
// popup shown before.
function ShowDictionary(answerText, placeText) {
    CloseDictionary();
    var answer, place;
    try {
        answer = JSON.parse(answerText);
        place = JSON.parse(placeText);
    } catch (e) {
        return "";
    }
    var popup = document.createElement("div");
    popup.id = "dictionaryPopup";
    // Clicks inside the popup neither pause the lesson nor close the popup.
    popup.addEventListener("click", function (e) { e.stopPropagation(); });

    var head = document.createElement("div");
    head.className = "dictionary-head";
    head.textContent = answer.form && answer.form !== answer.word ?
        answer.word + " → " + answer.form : answer.word;
    popup.appendChild(head);

    var body = document.createElement("div");
    body.className = "dictionary-body";
    if (answer.message) {
        var message = document.createElement("div");
        message.className = "dictionary-message";
        message.textContent = answer.message;
        body.appendChild(message);
    }
    (answer.entries || []).forEach(function (entry) {
        var name = document.createElement("div");
        name.className = "dictionary-name";
        name.textContent = entry.dictionary;
        body.appendChild(name);
        if (entry.html) {
            // A sandboxed frame without scripts, under a policy that forbids every load.
            var frame = document.createElement("iframe");
            frame.className = "dictionary-html";
            frame.setAttribute("sandbox", "");
            frame.setAttribute("srcdoc", "<!DOCTYPE html><meta http-equiv=\"Content-Security-" +
                "Policy\" content=\"" + DICTIONARY_POLICY + "\"><style>body{margin:0;" +
                "font:16px sans-serif}</style>" + entry.text);
            body.appendChild(frame);
        } else {
            var text = document.createElement("div");
            text.className = "dictionary-text";
            text.textContent = entry.text;
            body.appendChild(text);
        }
    });
    popup.appendChild(body);

    var buttons = document.createElement("div");
    buttons.className = "dictionary-buttons";
    if (answer.form) {
        buttons.appendChild(DictionaryButton("设置生词", function () {
            window.external.DictionaryNewWord(answer.form);
        }));
    }
    buttons.appendChild(DictionaryButton("读音", function () {
        window.external.DictionarySpeak(answer.word);
    }));
    popup.appendChild(buttons);

    document.body.appendChild(popup);
    PlaceDictionaryPopup(popup, place);
    return "1";
}

function DictionaryButton(caption, action) {
    var button = document.createElement("button");
    button.textContent = caption;
    button.addEventListener("click", action);
    return button;
}

// Below the word, or above it when there is more room there than below and the popup does
// not fit below; never past the window's edges. A popup taller than the room it gets
// scrolls inside.
function PlaceDictionaryPopup(popup, place) {
    var scroll = GetPageScroll();
    var width = document.documentElement.clientWidth;
    var height = document.documentElement.clientHeight;
    var top = place.top - scroll.y;
    var bottom = top + place.height;
    var below = height - bottom - 2 * DICTIONARY_GAP;
    var above = top - 2 * DICTIONARY_GAP;
    popup.style.maxWidth = Math.max(0, width - 2 * DICTIONARY_GAP) + "px";
    var popupHeight = popup.offsetHeight;
    var showAbove = popupHeight > below && above > below;
    popup.style.maxHeight = Math.max(0, showAbove ? above : below) + "px";
    popupHeight = popup.offsetHeight;
    var y = showAbove ? top - DICTIONARY_GAP - popupHeight : bottom + DICTIONARY_GAP;
    var x = Math.min(place.left - scroll.x, width - popup.offsetWidth - DICTIONARY_GAP);
    x = Math.max(DICTIONARY_GAP, x);
    popup.style.left = (x + scroll.x) + "px";
    popup.style.top = (y + scroll.y) + "px";
}

// Takes the popup away, if one is shown.
function CloseDictionary(none, none2) {
    var popup = document.getElementById("dictionaryPopup");
    if (popup) {
        popup.parentNode.removeChild(popup);
    }
    return "1";
}

document.addEventListener("keydown", function (e) {
    if (e.key === "Escape") {
        CloseDictionary();
    }
});

document.addEventListener("mousedown", function (e) {
    var target = e.target;
    if (!(target && target.nodeType === 1 && target.closest("#dictionaryPopup"))) {
        CloseDictionary();
    }
});

// Adds `word` to the list `words` (one entry a line) and colours it in the lesson, as
// marking the selection does; returns the entry, or "" when it is blank or already listed.
function AddNewWord(word, words) {
    word = trim(String(word == null ? "" : word));
    if (word === "") {
        return "";
    }
    var lines = String(words == null ? "" : words).split("\n");
    for (var i = 0; i < lines.length; i++) {
        if (lines[i].replace("\r", "") === word) {
            return "";
        }
    }
    if (ColourText(LessonText(), word, true, NEW_WORD_COLOUR) !== undefined) {
        window.getSelection().removeAllRanges();
    }
    return word;
}
