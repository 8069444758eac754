// The lesson page's script: renders a lesson, reports clicks to the host and holds the
// program's two XML documents.
//
// Every function the host calls takes two strings and returns a string. Calls the page
// makes to window.external during a host call are performed by the host after the function
// has returned, so nothing here waits for, or depends on, what the host does in reply.
"use strict";

// The configuration document (Config.dt), built at the first host call.
var xmlConfig = null;
// The data of the open lesson (its .run file), built anew at every lesson opening.
var xmlRunData;
// The sentence texts of the rendered lesson, each followed by a carriage return.
var lrcText = "";
// The start times of the sentences the last rendering registered with the host.
var registeredTimes = {};

// ---------------------------------------------------------------------------------------
// Page set-up

window.addEventListener("load", function () {
    window.external.OpenCreateXMLConfig("");
});

// The host shows its own menu on a right click; the page never navigates away, not even
// for a file dropped on it.
document.addEventListener("contextmenu", function (e) {
    e.preventDefault();
});
document.addEventListener("dragover", function (e) {
    e.preventDefault();
});
document.addEventListener("drop", function (e) {
    e.preventDefault();
});

// ---------------------------------------------------------------------------------------
// Lesson rendering

// "[", digits, ":", digits, ".", digits, "]": a tag without the fraction is no time tag.
var TIME_TAG = /\[(\d*:\d*\.\d*)\]/;
var TITLE_TAG = "[ti:";
var LAST_END = "6000";

function AddRun(strLrc, translation) {
    strLrc = strLrc == null ? "" : String(strLrc);
    translation = translation == null ? "" : String(translation);

    var timedLines = [];
    var titleLine = null;
    var pieces = strLrc.split("\r");
    for (var p = 0; p < pieces.length; p++) {
        var piece = pieces[p];
        var tag = TIME_TAG.exec(piece);
        if (tag) {
            timedLines.push(piece.substring(tag.index));
        }
        var titleAt = piece.indexOf(TITLE_TAG);
        if (titleAt >= 0) {
            titleLine = piece.substring(titleAt);
        }
    }

    lrcText = "";
    var title = titleLine === null ? "" : titleLine.replace(TITLE_TAG, "").replace("]", "");
    var translationLines = RemoveNumber(translation).split("\n");

    var times = timedLines.map(GetTime);
    var n = timedLines.length;
    var items = document.createDocumentFragment();
    registeredTimes = {};
    for (var k = 0; k < n; k++) {
        var text = timedLines[k].replace(TIME_TAG, "");
        lrcText += text + "\r";
        var start = times[k];
        var end = k + 1 < n ? times[k + 1] : LAST_END;
        var before = k > 0 ? times[k - 1] : times[n - 1];
        registeredTimes[start] = true;
        window.external.CreateRun(start, end, before, 3, k + 1);

        var line = translation !== "" && k < translationLines.length ? translationLines[k] : "";
        items.appendChild(SentenceItem(ToID(start), start + "?" + end, text, line));
    }
    if (n > 0) {
        // A field being stepped is about to go with the old lesson.
        StopNumberRepeat();
        var list = document.getElementById("Run");
        list.textContent = "";
        list.appendChild(items);
    }

    SendAnnotation("", "");
    window.external.CreateNumberButton();
    return title;
}

// One list item: the show/hide button, the sentence anchor, the holder of the end-adjust
// field and, with a translation line, a second button and the translation anchor. Texts
// go in as text, so a lyric line never becomes markup.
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
        var translation = parts.translation.cloneNode(true);
        translation.childNodes[1].onclick = ShowHideButtonClick;
        anchor = translation.lastChild;
        anchor.id = id + "Translation";
        anchor.setAttribute("name", name);
        anchor.onclick = SentenceAnchorClick;
        anchor.textContent = translationLine;
        item.appendChild(translation);
    }
    return item;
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

function SentenceAnchorClick() {
    SetPlayPosition(this.getAttribute("name"), "");
}

// The per-line button shows or hides the sentence or translation that follows it.
function ShowHideRun(button) {
    var line = button.nextElementSibling;
    if (!line) {
        return "1";
    }
    var visibility = line.style.visibility;
    if (visibility === "visible" || visibility === "") {
        line.style.visibility = "hidden";
        button.textContent = "显示";
    } else {
        line.style.visibility = "visible";
        button.textContent = "隐藏";
    }
    return "1";
}

// The time text of a line's first time tag.
function GetTime(strRun) {
    var tag = TIME_TAG.exec(strRun);
    return tag ? StringTimeToDouble(tag[1]) : "0";
}

// "mm:ss.xx" to seconds, in the script's shortest number form ("76.23", "5").
function StringTimeToDouble(strTime) {
    var parts = String(strTime).split(":");
    if (parts.length < 2) {
        return "0";
    }
    return String(DecimalOrZero(parts[0]) * 60 + DecimalOrZero(parts[1]));
}

function DecimalOrZero(text) {
    var value = parseFloat(text);
    return isNaN(value) ? 0 : value;
}

function ToID(strID) {
    return "Run" + String(strID).replace(".", "n");
}

// ---------------------------------------------------------------------------------------
// Clicks and the current sentence

// A sentence or translation anchor was clicked; `strTime` is its name, start "?" end.
function SetPlayPosition(strTime, none) {
    var parts = String(strTime).split("?");
    if (parts.length >= 2) {
        window.external.SetPlayPosition(parts[0], parts[1]);
    }
    return "1";
}

// Every click on the page arrives here; only one on a sentence's row beside its text
// pauses playback.
function StopPlay(e) {
    var event = e || window.event;
    var target = event && event.target;
    if (target && target.nodeType === 1 && target.tagName === "LI") {
        window.external.StopPlay("");
    }
    return "1";
}

// Underlines the current sentence and scrolls it into view, or takes the underline away.
// A sentence hidden by the learner stays hidden.
function SetRemoveUnderline(strID, isCurrent) {
    var anchor = document.getElementById(ToID(strID));
    if (!anchor) {
        return "1";
    }
    var hidden = anchor.style.visibility === "hidden";
    if (isCurrent === "true") {
        anchor.style.cssText = "text-decoration:underline";
        ScrollIntoSight(anchor);
    } else {
        anchor.style.cssText = "text-decoration:none";
    }
    if (hidden) {
        anchor.style.visibility = "hidden";
    }
    return "1";
}

function ScrollIntoSight(anchor) {
    var pos = getElementPos(anchor);
    if (!pos) {
        return;
    }
    var top = pos.y;
    var scrollY = GetPageScroll().y;
    var visibleHeight = document.body.clientHeight;
    var height = anchor.offsetHeight;
    if (top - scrollY > visibleHeight - height) {
        // Below the visible part: turn one page, less the sentence's own height; a
        // sentence further down than that comes to the top.
        var next = visibleHeight - height + scrollY;
        if (top - next > visibleHeight - height) {
            next = top;
        }
        window.scrollTo(0, next);
    } else if (top - scrollY < 0) {
        // Above it: show the sentence as the last whole line, so the lines that led to it
        // stay in sight, as turning back a page would.
        window.scrollTo(0, Math.max(0, top - (visibleHeight - height)));
    }
}

// The element's position in document coordinates, or null when it has none.
function getElementPos(element) {
    if (!element || !element.parentNode || element.style.display === "none") {
        return null;
    }
    var rect = element.getBoundingClientRect();
    var root = document.documentElement;
    var body = document.body;
    return {
        x: rect.left + Math.max(root.scrollLeft, body.scrollLeft),
        y: rect.top + Math.max(root.scrollTop, body.scrollTop),
    };
}

function GetPageScroll() {
    if (window.pageYOffset) {
        return { x: window.pageXOffset, y: window.pageYOffset };
    }
    var root = document.documentElement;
    if (root && root.scrollTop) {
        return { x: root.scrollLeft, y: root.scrollTop };
    }
    return { x: document.body.scrollLeft, y: document.body.scrollTop };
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

// ---------------------------------------------------------------------------------------
// End-adjust fields

// Adds an end-adjust field to the holder after the sentence anchor of `strID`.
function CreateNumberButton(strID, endAdjust) {
    var anchor = document.getElementById(ToID(strID));
    var holder = anchor && anchor.nextElementSibling;
    if (!holder) {
        return "1";
    }
    NumberInput(holder.id + "inpt", holder, LeadingInt(endAdjust), -10000, 10000,
        ChangeEndAdjustTime);
    return "1";
}

// The learner changed a sentence's end adjust: tell the host, then play the sentence again
// with its new end.
function ChangeEndAdjustTime(numb, name) {
    var parts = String(name).split("?");
    if (parts.length >= 2) {
        window.external.SetEndAdjust(parts[0], numb);
        SetPlayPosition(name, "");
    }
    return "1";
}

// The text's leading integer, or 0 when it has none.
function LeadingInt(text) {
    var value = parseInt(text, 10);
    return isNaN(value) ? 0 : value;
}

var KEY = { ENTER: 13, BACKSPACE: 8, LEFT: 37, UP: 38, RIGHT: 39, DOWN: 40 };
var STEP = 100;
var REPEAT_MS = 50;

// The one stepping timer of the page; a mouse-up anywhere ends it.
var numberRepeatTimer = null;

function StopNumberRepeat() {
    if (numberRepeatTimer !== null) {
        window.clearInterval(numberRepeatTimer);
        numberRepeatTimer = null;
    }
}
document.addEventListener("mouseup", StopNumberRepeat);
window.addEventListener("blur", StopNumberRepeat);

// A small number field with up and down buttons. `func(value, name)` is called with every
// new value and the name of the sentence anchor before the field's holder.
function NumberInput(id, parentEl, defaultNum, minNum, maxNum, func) {
    var parent = typeof parentEl === "string" ? document.getElementById(parentEl) : parentEl;
    var callback = typeof func === "function" ? func : function () {};

    var box = document.createElement("div");
    box.className = "number_input";
    var input = document.createElement("input");
    input.type = "text";
    input.id = id;
    input.name = id;
    input.value = defaultNum;
    var buttons = document.createElement("span");
    var upButton = document.createElement("button");
    var downButton = document.createElement("button");
    upButton.type = "button";
    downButton.type = "button";
    upButton.className = "";
    downButton.className = "";
    upButton.title = "+100";
    downButton.title = "-100";
    buttons.appendChild(upButton);
    buttons.appendChild(downButton);
    box.appendChild(input);
    box.appendChild(buttons);
    parent.appendChild(box);

    function anchorName() {
        var anchor = box.parentNode && box.parentNode.previousElementSibling;
        return anchor ? anchor.getAttribute("name") : "";
    }

    function stepUp() {
        var value = parseInt(input.value, 10);
        if (isNaN(value)) {
            value = minNum - 1;
        }
        if (value >= maxNum) {
            return;
        }
        value += STEP;
        input.value = value;
        input.focus();
        callback(value, anchorName());
    }

    function stepDown() {
        var value = parseInt(input.value, 10);
        if (isNaN(value)) {
            value = maxNum + 1;
        }
        if (value <= minNum) {
            return;
        }
        value -= STEP;
        input.value = value;
        input.focus();
        callback(value, anchorName());
    }

    function enter() {
        var value = parseInt(input.value, 10);
        if (isNaN(value) || value < minNum || value > maxNum) {
            value = minNum;
        }
        input.value = value;
        callback(value, anchorName());
    }

    input.addEventListener("keydown", function (e) {
        var code = e.keyCode;
        if (code >= 48 && code <= 57) {
            // Shifted digit keys type symbols, not digits.
            if (e.shiftKey) {
                e.preventDefault();
            }
            return;
        }
        if (code === KEY.UP) {
            e.preventDefault();
            stepUp();
        } else if (code === KEY.DOWN) {
            e.preventDefault();
            stepDown();
        } else if (code === KEY.ENTER) {
            e.preventDefault();
            enter();
        } else if (code === KEY.BACKSPACE || code === KEY.LEFT || code === KEY.RIGHT ||
                   (code >= 96 && code <= 105)) {
            return;
        } else {
            e.preventDefault();
        }
    });

    function repeatOn(button, step) {
        button.addEventListener("mouseover", function () {
            button.className = "on";
        });
        button.addEventListener("mouseout", function () {
            button.className = "";
        });
        button.addEventListener("mousedown", function (e) {
            if (e.button !== 0) {
                return;
            }
            e.preventDefault();
            StopNumberRepeat();
            numberRepeatTimer = window.setInterval(step, REPEAT_MS);
        });
    }
    repeatOn(upButton, stepUp);
    repeatOn(downButton, stepDown);

    return { box: box, input: input, up: stepUp, down: stepDown, enter: enter };
}

// ---------------------------------------------------------------------------------------
// XML documents

var XML_DECLARATION = 'version="1.0" encoding="Unicode"';

// A new, empty XML document holding only the declaration.
function CreateXML() {
    var doc = document.implementation.createDocument(null, null, null);
    doc.appendChild(doc.createProcessingInstruction("xml", XML_DECLARATION));
    return doc;
}

// Parses `text` into a new document from CreateXML. Returns null when the text is not
// well-formed or its root is not `rootName`.
function LoadXML(text, rootName) {
    // The text is already decoded, so its declaration carries nothing the document needs
    // (and the parser refuses encoding names such as "Unicode"); the new document has its
    // own declaration.
    var body = String(text).replace(/^\uFEFF?\s*<\?xml(\s[^>]*)?\?>/, "");
    var parsed = new DOMParser().parseFromString(body, "application/xml");
    var root = parsed.documentElement;
    if (!root || root.nodeName !== rootName ||
        parsed.getElementsByTagNameNS("http://www.w3.org/1999/xhtml", "parsererror").length > 0 ||
        parsed.getElementsByTagName("parsererror").length > 0) {
        return null;
    }
    DropLayoutWhitespace(root);
    var doc = CreateXML();
    for (var node = parsed.firstChild; node; node = node.nextSibling) {
        if (node.nodeType !== Node.DOCUMENT_TYPE_NODE) {
            doc.appendChild(doc.importNode(node, true));
        }
    }
    return doc;
}

// The line breaks a store puts between tags come back as text nodes; without this every
// load and store would add to them.
function DropLayoutWhitespace(element) {
    var hasElements = element.firstElementChild !== null;
    var node = element.firstChild;
    while (node) {
        var next = node.nextSibling;
        if (node.nodeType === Node.ELEMENT_NODE) {
            DropLayoutWhitespace(node);
        } else if (hasElements && node.nodeType === Node.TEXT_NODE && /^\s*$/.test(node.data)) {
            element.removeChild(node);
        }
        node = next;
    }
}

// The document's text with every tag boundary on a line of its own.
function SerializeXML(doc) {
    return new XMLSerializer().serializeToString(doc).split("><").join(">\r\n<");
}

function FirstElement(doc, name) {
    return doc.getElementsByTagName(name)[0] || null;
}

// The first `name` element, appended to the root when there is none.
function ElementOrNew(doc, name) {
    var element = FirstElement(doc, name);
    if (!element) {
        element = doc.createElement(name);
        doc.documentElement.appendChild(element);
    }
    return element;
}

function ChildElements(parent, name) {
    var found = [];
    if (parent) {
        for (var node = parent.firstElementChild; node; node = node.nextElementSibling) {
            if (node.nodeName === name) {
                found.push(node);
            }
        }
    }
    return found;
}

function AttributeOr(element, name, fallback) {
    var value = element.getAttribute(name);
    return value === null ? fallback : value;
}

// ---------------------------------------------------------------------------------------
// Lesson data document (the .run file)

function NewLessonData() {
    var doc = CreateXML();
    var root = doc.createElement("Data");
    root.appendChild(doc.createElement("Translation"));
    root.appendChild(doc.createElement("Runs"));
    root.appendChild(doc.createElement("NewWords"));
    doc.appendChild(root);
    return doc;
}

function LessonData() {
    if (!xmlRunData) {
        xmlRunData = NewLessonData();
    }
    return xmlRunData;
}

// Loads the lesson's stored data (or starts afresh) and hands translation and new words to
// the host. Returns the numbered translation.
function OpenCreateXMLMp3Data(strXML, strNone) {
    xmlRunData = (strXML && LoadXML(strXML, "Data")) || NewLessonData();

    var result = "";
    var translation = FirstElement(xmlRunData, "Translation");
    if (translation && translation.textContent !== "") {
        result = ApendNumber(translation.textContent);
        window.external.InitialiseTranslationFromXML(result);
    }
    var newWords = FirstElement(xmlRunData, "NewWords");
    if (newWords && newWords.textContent !== "") {
        window.external.InitialiseNewWordsFromXML(newWords.textContent);
    }
    return result;
}

// Hands the stored entry of every sentence of the rendered lesson to the host.
function SendAnnotation(a, b) {
    if (!xmlRunData) {
        return "1";
    }
    var runs = ChildElements(FirstElement(xmlRunData, "Runs"), "Run");
    for (var i = 0; i < runs.length; i++) {
        var run = runs[i];
        var time = AttributeOr(run, "Time", "");
        if (!Object.prototype.hasOwnProperty.call(registeredTimes, time)) {
            continue;
        }
        window.external.InitialiseRunFromXML(time, run.textContent, AttributeOr(run, "Count", ""),
            AttributeOr(run, "EndAdjust", "0"));
    }
    return "1";
}

function RemoveRuns(a, b) {
    var runs = xmlRunData ? FirstElement(xmlRunData, "Runs") : null;
    ChildElements(runs, "Run").forEach(function (run) {
        runs.removeChild(run);
    });
    return "1";
}

// `data` is start time "^" count "^" end adjust.
function AddAnnotationToXML(data, Annotation) {
    var doc = LessonData();
    var parts = String(data).split("^");
    var run = doc.createElement("Run");
    run.setAttribute("Time", parts[0]);
    run.setAttribute("Count", parts.length > 1 ? parts[1] : "");
    run.setAttribute("EndAdjust", parts.length > 2 ? parts[2] : "0");
    run.textContent = Annotation == null ? "" : String(Annotation);
    ElementOrNew(doc, "Runs").appendChild(run);
    return "1";
}

// All sentences in one call, as a store sends them: `records` holds each sentence's
// "time^count^endAdjust" and `annotations` each sentence's note, escaped, both joined with
// "?" in the same order.
function AddAnnotationsToXML(records, annotations) {
    if (!records) {
        return "1";
    }
    var data = String(records).split("?");
    var notes = String(annotations).split("?");
    for (var i = 0; i < data.length; i++) {
        AddAnnotationToXML(data[i], i < notes.length ? UnescapeField(notes[i]) : "");
    }
    return "1";
}

function AddNewWordsToXML(strNewWords, none) {
    ElementOrNew(LessonData(), "NewWords").textContent = strNewWords == null ? "" : String(strNewWords);
    return "1";
}

// Sets the translation and returns the whole document as text to store.
function AddTranslationToXML(strTranslation, none) {
    var doc = LessonData();
    ElementOrNew(doc, "Translation").textContent =
        RemoveNumber(strTranslation == null ? "" : String(strTranslation));
    return SerializeXML(doc);
}

// Numbers every non-empty line by its position; blank lines leave gaps.
function ApendNumber(Str) {
    var pieces = String(Str).split("\n");
    var out = "";
    for (var i = 0; i < pieces.length; i++) {
        if (pieces[i] !== "") {
            out += (i + 1) + "." + pieces[i] + "\r\n";
        }
    }
    return out;
}

// Removes the line numbers: digits and a full stop at the start of a line.
function RemoveNumber(Str) {
    return String(Str).replace(/(^|[\r\n])\d+\./g, "$1");
}

// ---------------------------------------------------------------------------------------
// Configuration document (Config.dt)

var DEFAULT_LESSON_KEY = "示例/Sally's First Train Ride";
var SAMPLE_FOLDER = "示例";

// The settings with their defaults, in the order a new document writes them.
var USER_SET_DEFAULTS = [
    ["RepeatCound", "3"], ["AutoNext", "true"], ["Span", "0"], ["BgColor", "0"],
    ["Volume", "100"], ["ContentFont", "20"], ["AnnotationFont", "20"], ["AutoPlay", "true"],
    ["IsAllMate", "true"], ["Comparison", "false"], ["HelpCode", "1"], ["IsAutoShowHelp", "1"],
];

// The order in which the host takes the settings.
var USER_SET_REPORT_ORDER = [
    "RepeatCound", "AutoNext", "Span", "AutoPlay", "Comparison", "BgColor", "Volume",
    "ContentFont", "AnnotationFont", "HelpCode", "IsAutoShowHelp", "IsAllMate",
];

// The order of the values in the host's settings string; "" is the lesson key.
var USER_SET_SAVE_ORDER = [
    "RepeatCound", "AutoNext", "Span", "AutoPlay", "Comparison", "BgColor", "", "Volume",
    "ContentFont", "AnnotationFont", "HelpCode", "IsAutoShowHelp", "IsAllMate",
];

function DefaultSetting(name) {
    for (var i = 0; i < USER_SET_DEFAULTS.length; i++) {
        if (USER_SET_DEFAULTS[i][0] === name) {
            return USER_SET_DEFAULTS[i][1];
        }
    }
    return "";
}

function NewUserSet(doc) {
    var userSet = doc.createElement("UserSet");
    USER_SET_DEFAULTS.forEach(function (setting) {
        userSet.setAttribute(setting[0], setting[1]);
    });
    userSet.textContent = DEFAULT_LESSON_KEY;
    return userSet;
}

function NewConfig() {
    var doc = CreateXML();
    var root = doc.createElement("Config");
    root.appendChild(NewUserSet(doc));
    var folders = doc.createElement("FolderPaths");
    var folder = doc.createElement("FolderPath");
    folder.textContent = window.external.GetAppDir("none") + SAMPLE_FOLDER;
    folders.appendChild(folder);
    root.appendChild(folders);
    doc.appendChild(root);
    return doc;
}

// A document that lacks its settings gets the defaults; its folders are kept.
function ConfigUserSet(doc) {
    var userSet = FirstElement(doc, "UserSet");
    if (!userSet) {
        userSet = NewUserSet(doc);
        doc.documentElement.insertBefore(userSet, doc.documentElement.firstChild);
    }
    return userSet;
}

// Loads the configuration text (or builds the default document) and reports it. Returns
// "1", or "0" when a text was given that is not a usable configuration (not well-formed,
// or without its settings or its folder list): the defaults are used instead, and the
// host keeps the file aside.
function OpenCreateXMLConfig(strXML, none) {
    var loaded = strXML ? LoadXML(strXML, "Config") : null;
    var usable = loaded !== null && FirstElement(loaded, "UserSet") !== null &&
        FirstElement(loaded, "FolderPaths") !== null;
    xmlConfig = usable ? loaded : NewConfig();
    InitialiseUserDataFromXML("", "");
    return usable || !strXML ? "1" : "0";
}

// Reports the settings and the folders to the host.
function InitialiseUserDataFromXML(a, b) {
    if (!xmlConfig) {
        xmlConfig = NewConfig();
    }
    var userSet = ConfigUserSet(xmlConfig);
    if (userSet.getAttribute("IsAllMate") === null) {
        userSet.setAttribute("IsAllMate", "true");
    }
    var values = USER_SET_REPORT_ORDER.map(function (name) {
        return AttributeOr(userSet, name, DefaultSetting(name));
    });

    var key = userSet.textContent.split("/");
    var folderName = key.length >= 2 ? key[0] : "";
    var title = key.length >= 2 ? key[1] : "";

    window.external.InitialiseUserDataFromXML.apply(null, values);

    var paths = ChildElements(FirstElement(xmlConfig, "FolderPaths"), "FolderPath")
        .map(function (element) { return element.textContent; })
        .filter(function (path) { return path !== ""; });
    if (paths.length === 0) {
        window.external.InputMp3("");
        return "1";
    }
    // The default sort compares UTF-16 code units.
    paths.sort();
    paths.forEach(function (path) {
        window.external.AddFileNameToTreeView(path, folderName, title);
    });
    window.external.SetPreMp3("");
    window.external.ShowHelp();
    return "1";
}

// Takes the settings ("?"-joined, each value escaped) and the folder paths (each followed
// by "?", escaped) and returns the configuration document as text to store.
function SetUserDataToXML(userDatas, folderPath) {
    if (!xmlConfig) {
        xmlConfig = NewConfig();
    }
    var userSet = ConfigUserSet(xmlConfig);
    var values = String(userDatas).split("?").map(UnescapeField);
    for (var i = 0; i < USER_SET_SAVE_ORDER.length && i < values.length; i++) {
        var name = USER_SET_SAVE_ORDER[i];
        if (name === "") {
            userSet.textContent = values[i];
        } else {
            userSet.setAttribute(name, values[i]);
        }
    }

    var folders = ElementOrNew(xmlConfig, "FolderPaths");
    ChildElements(folders, "FolderPath").forEach(function (element) {
        folders.removeChild(element);
    });
    String(folderPath).split("?").forEach(function (part) {
        if (part !== "") {
            var element = xmlConfig.createElement("FolderPath");
            element.textContent = UnescapeField(part);
            folders.appendChild(element);
        }
    });
    return SerializeXML(xmlConfig);
}

// ---------------------------------------------------------------------------------------
// Values inside "?"- and "^"-joined strings are sent with "%", "?" and "^" percent-escaped.

var FIELD_ESCAPES = { "%25": "%", "%3F": "?", "%5E": "^" };

function UnescapeField(value) {
    return String(value).replace(/%(25|3F|5E)/g, function (code) {
        return FIELD_ESCAPES[code];
    });
}

function EscapeField(value) {
    return String(value).replace(/[%?^]/g, function (c) {
        return c === "%" ? "%25" : c === "?" ? "%3F" : "%5E";
    });
}
