// The lesson data document: the open lesson's translation, notes and new words (its .run
// file), and the numbering of the translation's lines.
"use strict";

// The data of the open lesson, built anew at every lesson opening.
var xmlRunData;

function NewLessonData() {
    var doc = CreateXML();
    var root = doc.createElement("Data");
    root.appendChild(doc.createElement("Translation"));
    root.appendChild(doc.createElement("Runs"));
    root.appendChild(doc.createElement("NewWords"));
    doc.appendChild(root);
    return doc;
}

// A store replaces the whole texts of these parts, with whatever a hand-made file put
// inside them.
var REPLACED_PARTS = { Translation: true, NewWords: true };

function InsideReplacedPart(element) {
    for (var up = element.parentNode; up && up.nodeType === Node.ELEMENT_NODE; up = up.parentNode) {
        if (REPLACED_PARTS[up.nodeName] === true) {
            return true;
        }
    }
    return false;
}

// The part `name` (Translation, Runs, NewWords) as it is read: the first such element that
// no store would wipe out, or else the first at all.
function PartToRead(doc, name) {
    var found = doc.getElementsByTagName(name);
    for (var i = 0; i < found.length; i++) {
        if (!InsideReplacedPart(found[i])) {
            return found[i];
        }
    }
    return found[0] || null;
}

// The part `name` as a store writes it: the first such element that no store wipes out, or
// a new one at the end of the root.
function PartToWrite(doc, name) {
    var part = PartToRead(doc, name);
    if (!part || InsideReplacedPart(part)) {
        part = doc.createElement(name);
        doc.documentElement.appendChild(part);
    }
    return part;
}

function LessonData() {
    if (!xmlRunData) {
        xmlRunData = NewLessonData();
    }
    return xmlRunData;
}

// Whether the last opening could use the text it was given (an empty text counts as
// usable); when it could not, the page started afresh and the host keeps the file aside.
var lessonDataUsable = true;

// The line numbers the last opening put in front of the translation's lines, as keys.
var loadedLineNumbers = {};

// Loads the lesson's stored data (or starts afresh) and hands translation and new words to
// the host. Returns the numbered translation.
function OpenCreateXMLMp3Data(strXML, strNone) {
    var loaded = strXML ? LoadXML(strXML, "Data") : null;
    lessonDataUsable = loaded !== null || !strXML;
    xmlRunData = loaded || NewLessonData();
    loadedLineNumbers = {};

    var result = "";
    var translation = PartToRead(xmlRunData, "Translation");
    if (translation && translation.textContent !== "") {
        result = ApendNumber(translation.textContent);
        loadedLineNumbers = NumberedLines(translation.textContent);
        window.external.InitialiseTranslationFromXML(result);
    }
    var newWords = PartToRead(xmlRunData, "NewWords");
    if (newWords && newWords.textContent !== "") {
        window.external.InitialiseNewWordsFromXML(newWords.textContent);
    }
    return result;
}

// "1" when the last OpenCreateXMLMp3Data loaded the text it was given or was given none;
// "0" when it was given a text that is no lesson data document.
function LessonDataUsable(a, b) {
    return lessonDataUsable ? "1" : "0";
}

// Hands the stored entry of every sentence of the rendered lesson to the host. Entries that
// share a time (a file edited by hand or by another program) reach the sentence as one:
// the first entry's count and end adjust, and the notes of all of them, one under the
// other, so that no note is lost at the next store.
function SendAnnotation(a, b) {
    if (!xmlRunData) {
        return "1";
    }
    var entries = [];
    var entryOf = {};
    ChildElements(PartToRead(xmlRunData, "Runs"), "Run").forEach(function (run) {
        var time = AttributeOr(run, "Time", "");
        if (!Object.prototype.hasOwnProperty.call(registeredTimes, time)) {
            return;
        }
        var note = run.textContent;
        if (Object.prototype.hasOwnProperty.call(entryOf, time)) {
            var entry = entryOf[time];
            if (note !== "") {
                entry.note = entry.note === "" ? note : entry.note + "\n" + note;
            }
            return;
        }
        entryOf[time] = { time: time, note: note, count: AttributeOr(run, "Count", ""),
            endAdjust: AttributeOr(run, "EndAdjust", "0"),
            startAdjust: AttributeOr(run, "StartAdjust", "") };
        entries.push(entryOf[time]);
    });
    entries.forEach(function (entry) {
        window.external.InitialiseRunFromXML(entry.time, entry.note, entry.count, entry.endAdjust);
        // Only a start checked against the speech has one.
        if (entry.startAdjust !== "") {
            window.external.InitialiseStartAdjust(entry.time, entry.startAdjust);
        }
    });
    return "1";
}

// A page loaded anew while a lesson was open has no document of it: the lesson's stored
// text becomes the one the next store edits, so that what only the file holds (entries of
// other times, parts the program does not know) stays. Nothing goes to the host. "1" when
// the text was taken.
function KeepLessonData(strXML, strNone) {
    var loaded = strXML ? LoadXML(strXML, "Data") : null;
    if (loaded) {
        xmlRunData = loaded;
    }
    return loaded ? "1" : "0";
}

// Takes out the entries of the rendered lesson's sentences, which a store writes anew. An
// entry whose time no sentence has (the learner re-timed or replaced the LRC) stays as it
// was, so that its note comes back once a sentence has that time again.
function RemoveRuns(a, b) {
    RemoveRunsAt(xmlRunData ? PartToRead(xmlRunData, "Runs") : null, registeredTimes);
    return "1";
}

// Removes from `runs` every entry whose time is a key of `times`.
function RemoveRunsAt(runs, times) {
    ChildElements(runs, "Run").forEach(function (run) {
        if (Object.prototype.hasOwnProperty.call(times, AttributeOr(run, "Time", ""))) {
            runs.removeChild(run);
        }
    });
}

// Adds the entry of one sentence, in place of any entry of its time. `data` is start time
// "^" count "^" end adjust, and "^" start adjust for a sentence that has one.
function AddAnnotationToXML(data, Annotation) {
    var doc = LessonData();
    var runs = PartToWrite(doc, "Runs");
    var times = {};
    times[String(data).split("^")[0]] = true;
    RemoveRunsAt(runs, times);
    AppendRun(doc, runs, data, Annotation);
    return "1";
}

function AppendRun(doc, runs, data, annotation) {
    var parts = String(data).split("^");
    var run = doc.createElement("Run");
    SetXmlAttribute(run, "Time", parts[0]);
    SetXmlAttribute(run, "Count", parts.length > 1 ? parts[1] : "");
    SetXmlAttribute(run, "EndAdjust", parts.length > 2 ? parts[2] : "0");
    // Written only for a moved start, so that the file of a lesson whose starts never
    // moved stays as it was.
    if (parts.length > 3 && parts[3] !== "" && parts[3] !== "0") {
        SetXmlAttribute(run, "StartAdjust", parts[3]);
    }
    SetXmlText(run, annotation);
    runs.appendChild(run);
}

// All sentences in one call, as a store sends them: `records` holds each sentence's
// "time^count^endAdjust", with "^startAdjust" when it has one, and `annotations` each sentence's note, escaped, both joined with
// "?" in the same order. Each takes the place of any entry of its time that is left.
function AddAnnotationsToXML(records, annotations) {
    if (!records) {
        return "1";
    }
    var doc = LessonData();
    var runs = PartToWrite(doc, "Runs");
    var data = String(records).split("?");
    var notes = String(annotations).split("?");
    var times = {};
    data.forEach(function (record) {
        times[record.split("^")[0]] = true;
    });
    RemoveRunsAt(runs, times);
    for (var i = 0; i < data.length; i++) {
        AppendRun(doc, runs, data[i], i < notes.length ? UnescapeField(notes[i]) : "");
    }
    return "1";
}

function AddNewWordsToXML(strNewWords, none) {
    SetXmlText(PartToWrite(LessonData(), "NewWords"), strNewWords);
    return "1";
}

// Sets the translation and returns the whole document as text to store.
function AddTranslationToXML(strTranslation, none) {
    var doc = LessonData();
    SetXmlText(PartToWrite(doc, "Translation"),
        RemoveNumber(strTranslation == null ? "" : String(strTranslation)));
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

// The numbers ApendNumber gives the lines of `Str`, as keys.
function NumberedLines(Str) {
    var numbers = {};
    String(Str).split("\n").forEach(function (piece, i) {
        if (piece !== "") {
            numbers[i + 1] = true;
        }
    });
    return numbers;
}

// A line ends at CR LF, CR or LF: the stored text's loader reads each as a line end, so the
// next opening numbers the lines that way.
var TRANSLATION_LINE = /([^\r\n]*)(\r\n|\r|\n|$)/g;
var LINE_NUMBER = /^(\d+)\./;

// Removes the line numbers the opening added: digits and a full stop at the start of a
// line, when the number is the line's own position (blank lines counted) or one the last
// opening gave. Any other number the learner typed there ("1999. That year ...") stays;
// the line's own position covers a text typed with its numbers. Line ends stay as they
// are.
function RemoveNumber(Str) {
    var text = String(Str);
    var out = "";
    var position = 0;
    TRANSLATION_LINE.lastIndex = 0;
    for (;;) {
        var match = TRANSLATION_LINE.exec(text);
        position++;
        var line = match[1];
        var number = LINE_NUMBER.exec(line);
        if (number && (number[1] === String(position) ||
            Object.prototype.hasOwnProperty.call(loadedLineNumbers, number[1]))) {
            line = line.substring(number[0].length);
        }
        out += line + match[2];
        if (match[2] === "") {
            return out;
        }
    }
}
