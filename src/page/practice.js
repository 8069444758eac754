// The practice markers: beside each practised sentence a slim bar whose colour tells how
// it is practised, kept up to date by the host without rendering the lesson again. A
// sentence never practised has no marker, so a lesson without practice looks as it did.
"use strict";

// The marker's colour: the best dictation score on a scale from red (0%) to green (100%);
// without dictation, a blue that deepens with the passes heard.
function PracticeMarkColour(heard, best) {
    if (best >= 0) {
        return "hsl(" + Math.round(best * 1.2) + ", 75%, 45%)";
    }
    var depth = Math.min(heard, 20) / 20;
    return "hsl(210, 70%, " + Math.round(80 - depth * 45) + "%)";
}

// Shows the markers of the sentences listed in `marks`: "time^heard^best" entries joined
// by "?", the best score in percent or -1 for none. Answers "1".
function ShowPracticeMarks(marks, none) {
    SentenceTimes(marks).forEach(function (entry) {
        var fields = entry.split("^");
        var anchor = document.getElementById(ToID(fields[0]));
        if (fields.length !== 3 || !anchor || anchor.parentNode.parentNode.id !== "Run") {
            return;
        }
        var heard = parseInt(fields[1], 10) || 0;
        var best = parseInt(fields[2], 10);
        if (isNaN(best)) {
            best = -1;
        }
        // The marker is the item's ::before box (see lesson.css): no element of its own, so
        // the item's children, its text and what can be selected stay as they were.
        var item = anchor.parentNode;
        item.style.setProperty("--practice-colour", PracticeMarkColour(heard, best));
        item.setAttribute("data-heard", String(heard));
        item.setAttribute("data-best", String(best));
    });
    return "1";
}
