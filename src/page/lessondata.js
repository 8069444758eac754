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
