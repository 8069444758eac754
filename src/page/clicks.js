// Clicks on the lesson and the mark of the current sentence.
"use strict";

// A sentence or translation anchor was clicked; `strTime` is its name, start "?" end.
function SetPlayPosition(strTime, none) {
    var parts = String(strTime).split("?");
    if (parts.length >= 2) {
        window.external.SetPlayPosition(parts[0], parts[1]);
    }
    return "1";
}

// What is not empty page space: the lines, the buttons and the end-adjust fields.
var NOT_BLANK = "a, button, input, .number_input";

// Every click on the page arrives here: one on empty page space pauses playback, wherever
// it is, beside a sentence or below the lesson. A click that selected text does nothing.
function StopPlay(e) {
    var event = e || window.event;
    var target = event && event.target;
    if (target && target.nodeType === 1 && !target.closest(NOT_BLANK) && !SelectingClick(event)) {
        window.external.StopPlay("");
    }
    return "1";
}
document.addEventListener("click", StopPlay);

// The selection as the last press of the main button found it, before the press could
// change it.
var selectionAtPress = null;

document.addEventListener("mousedown", function (e) {
    if (e.button === 0) {
        selectionAtPress = SelectionEnds();
    }
}, true);

function SelectionEnds() {
    var selection = window.getSelection();
    if (!selection || selection.isCollapsed) {
        return null;
    }
    return [selection.anchorNode, selection.anchorOffset, selection.focusNode,
        selection.focusOffset];
}

// Whether a click was the learner selecting text, so that it neither plays nor pauses: the
// second or third click of a double or triple click, which selects a word or a line (the
// first click has played its sentence already), or the end of a press that left a
// selection it did not find, a drag. A click on a word already selected plays as any.
function SelectingClick(event) {
    if (event && event.detail > 1) {
        return true;
    }
    var now = SelectionEnds();
    if (!now) {
        return false;
    }
    var before = selectionAtPress;
    return !before || now.some(function (end, i) {
        return end !== before[i];
    });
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
    // A hidden sentence has given up its place; its item shows where it is.
    if (anchor.getClientRects().length === 0) {
        anchor = anchor.parentNode;
    }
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
