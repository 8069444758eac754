// The lesson page's script: page set-up, rendering a lesson and the look of the page.
//
// Every function the host calls takes two strings and returns a string. Calls the page
// makes to window.external during a host call are performed by the host after the function
// has returned, so nothing here waits for, or depends on, what the host does in reply.
"use strict";

// The sentence texts of the rendered lesson, each followed by a carriage return.
var lrcText = "";
// The start times of the sentences the last rendering registered with the host.
var registeredTimes = {};

// ---------------------------------------------------------------------------------------
// Page set-up

window.addEventListener("load", function () {
    window.external.OpenCreateXMLConfig("");
});

// A right click anywhere on the page opens the host's menu, never the browser's. The press
// itself is kept from the page, so that it leaves the selection as it was.
document.addEventListener("mousedown", function (e) {
    if (e.button === 2) {
        e.preventDefault();
    }
});
document.addEventListener("contextmenu", function (e) {
    e.preventDefault();
    window.external.ShowContextMenu();
});
// The page never navigates away, not even for a file dropped on it.
document.addEventListener("dragover", function (e) {
    e.preventDefault();
});
document.addEventListener("drop", function (e) {
    e.preventDefault();
});

// ---------------------------------------------------------------------------------------
// Lesson rendering

var LAST_END = "6000";

// Renders the lesson in the LRC text `strLrc`, with the numbered translation when it is
// not "", registers each sentence with the host and returns the title. A text without a
// timed line leaves an empty list.
function AddRun(strLrc, translation) {
    var lesson = ReadLrc(strLrc);
    RenderLesson(lesson.sentences, LAST_END, translation);
    return lesson.title;
}

// Renders the lesson of a subtitle script in `strScript`, as the host writes it: one line
// "[m:ss.fff]text" per cue, the text taken literally, and a last line with the time alone,
// where the last cue ends. The title is "".
function AddScript(strScript, translation) {
    var script = ReadScriptLines(strScript);
    RenderLesson(script.sentences, script.end || LAST_END, translation);
    return "";
}

// Renders `sentences` (each a time text and its lines), the last of them ending at the
// time text `lastEnd`, with the numbered translation when it is not "", and registers each
// sentence with the host.
function RenderLesson(sentences, lastEnd, translation) {
    translation = translation == null ? "" : String(translation);
    var translationLines = RemoveNumber(translation).split("\n");

    lrcText = "";
    var n = sentences.length;
    var items = document.createDocumentFragment();
    registeredTimes = {};
    for (var k = 0; k < n; k++) {
        // The lesson text keeps one line per sentence, as the translation lines pair with
        // the sentences by their place.
        lrcText += sentences[k].lines.join(" ") + "\r";
        var start = sentences[k].time;
        var end = k + 1 < n ? sentences[k + 1].time : lastEnd;
        var before = k > 0 ? sentences[k - 1].time : sentences[n - 1].time;
        registeredTimes[start] = true;
        window.external.CreateRun(start, end, before, 3, k + 1);

        var line = translation !== "" && k < translationLines.length ? translationLines[k] : "";
        items.appendChild(SentenceItem(ToID(start), start + "?" + end,
            sentences[k].lines.join("\n"), line));
    }
    // A field being stepped is about to go with the old lesson.
    StopNumberRepeat();
    var list = document.getElementById("Run");
    list.textContent = "";
    list.appendChild(items);
    list.style.setProperty("--number-digits", String(list.children.length).length);

    SendAnnotation("", "");
    window.external.CreateNumberButton();
}

// One list item: the show/hide button, the sentence anchor, the holder of the end-adjust
// field and, with a translation line, a second button and the translation anchor. Texts
// go in as text, so a lyric line never becomes markup; the lines of a sentence that several
// lines share are shown one under the other.
function SentenceItem(id, name, text, translationLine) {
    var parts = SentenceItemParts();
    var item = parts.item.cloneNode(true);
    var anchor = item.childNodes[1];
    item.firstChild.onclick = ShowHideButtonClick;
    anchor.id = id;
    anchor.setAttribute("name", name);
    anchor.onclick = SentenceAnchorClick;
    anchor.textContent = text;
    item.childNodes[2].id = "dv" + id;
    if (translationLine !== "") {
        item.lastChild.remove();
        item.appendChild(TranslationPart(id, name, translationLine));
    }
    return item;
}

// The end of a sentence item with a translation line: a line break, the line's button and
// the translation anchor, which plays the sentence as its own anchor does.
function TranslationPart(id, name, translationLine) {
    var translation = SentenceItemParts().translation.cloneNode(true);
    translation.childNodes[1].onclick = ShowHideButtonClick;
    var anchor = translation.lastChild;
    anchor.id = id + "Translation";
    anchor.setAttribute("name", name);
    anchor.onclick = SentenceAnchorClick;
    anchor.textContent = translationLine;
    return translation;
}

// Sentence items are cloned from these models, which is much quicker than building each
// element anew in a long lesson.
var sentenceItemParts = null;

function SentenceItemParts() {
    if (!sentenceItemParts) {
        var item = document.createElement("li");
        item.appendChild(ShowHideButton());
        item.appendChild(SentenceAnchor());
        var holder = document.createElement("span");
        holder.style.display = "none";
        item.appendChild(holder);
        item.appendChild(document.createTextNode(" "));

        var translation = document.createDocumentFragment();
        translation.appendChild(document.createElement("br"));
        translation.appendChild(ShowHideButton());
        translation.appendChild(SentenceAnchor());
        sentenceItemParts = { item: item, translation: translation };
    }
    return sentenceItemParts;
}

function ShowHideButton() {
    var button = document.createElement("button");
    button.type = "button";
    button.style.display = "none";
    button.textContent = "显示";
    return button;
}

function SentenceAnchor() {
    var anchor = document.createElement("a");
    anchor.style.cssText = "text-decoration:none";
    return anchor;
}

function ShowHideButtonClick() {
    ShowHideRun(this);
}

function SentenceAnchorClick(event) {
    if (!SelectingClick(event)) {
        SetPlayPosition(this.getAttribute("name"), "");
    }
}

// The per-line button shows or hides the sentence or translation that follows it. The
// button stays where it is, under the pointer.
function ShowHideRun(button) {
    var line = button.nextElementSibling;
    if (!line) {
        return "1";
    }
    var shown = line.style.visibility === "visible" || line.style.visibility === "";
    KeepInPlace(function () {
        SetLineVisibility(line, !shown);
        button.textContent = shown ? "显示" : "隐藏";
    }, button.parentNode);
    return "1";
}

function ToID(strID) {
    return "Run" + String(strID).replace(".", "n");
}

// The time texts of a "?"-joined list; none for an empty list, whose one empty time would
// otherwise name the whole sentence list ("Run").
function SentenceTimes(strID) {
    var joined = String(strID);
    return joined === "" ? [] : joined.split("?");
}

// ---------------------------------------------------------------------------------------
// Look of the page

function SetBackgroundColor(Color, none) {
    document.body.bgColor = Color == 1 ? "LIGHTGREY" : "WHITE";
    return "1";
}

function SetContentFontSize(size, none) {
    if (size != null && size !== "") {
        // A bare number is a size in pixels.
        var text = String(size);
        document.body.style.fontSize = /^\d+(\.\d+)?$/.test(text) ? text + "px" : text;
    }
    return "1";
}
