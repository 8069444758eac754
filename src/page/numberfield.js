// The end-adjust fields: a small number field with up and down buttons after a sentence.
"use strict";

// Adds an end-adjust field to the holder after the sentence anchor of each of `strID`
// ("?"-joined start texts), with the matching value of `endAdjust` ("?"-joined too).
function CreateNumberButton(strID, endAdjust) {
    var values = String(endAdjust).split("?");
    SentenceTimes(strID).forEach(function (id, i) {
        var holder = FieldHolder(id);
        if (holder) {
            NumberInput(holder.id + "inpt", holder, LeadingInt(values[i]), -10000, 10000,
                ChangeEndAdjustTime);
        }
    });
    return "1";
}

// Shows ("true") or hides the end-adjust fields of the sentences `strID` ("?"-joined).
function ShowHideNumberButton(strID, isShow) {
    SentenceTimes(strID).forEach(function (id) {
        var holder = FieldHolder(id);
        if (holder) {
            holder.style.display = isShow === "true" ? "inline-block" : "none";
        }
    });
    return "1";
}

// The holder of a sentence's end-adjust field: the element after its anchor.
function FieldHolder(strID) {
    var anchor = document.getElementById(ToID(strID));
    return anchor && anchor.nextElementSibling;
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

var KEY = { TAB: 9, ENTER: 13, ESCAPE: 27, BACKSPACE: 8, END: 35, HOME: 36, LEFT: 37, UP: 38,
    RIGHT: 39, DOWN: 40, DELETE: 46 };
var MINUS_KEYS = { 109: true, 173: true, 189: true };
var STEP = 100;
// A press of an arrow steps once at once; held this long, it goes on stepping.
var REPEAT_DELAY_MS = 400;
var REPEAT_MS = 50;

// The one stepping of the page: a mouse-up anywhere ends it.
var numberRepeatDelay = null;
var numberRepeatTimer = null;

function StopNumberRepeat() {
    if (numberRepeatDelay !== null) {
        window.clearTimeout(numberRepeatDelay);
        numberRepeatDelay = null;
    }
    if (numberRepeatTimer !== null) {
        window.clearInterval(numberRepeatTimer);
        numberRepeatTimer = null;
    }
}
document.addEventListener("mouseup", StopNumberRepeat);
window.addEventListener("blur", StopNumberRepeat);

// The number a field's text stands for: an integer, with or without its unit, within
// [minNum, maxNum]; null for any other text.
function FieldNumber(text, minNum, maxNum) {
    var match = /^\s*([-+]?\d+)\s*(ms)?\s*$/i.exec(String(text));
    if (!match) {
        return null;
    }
    var value = parseInt(match[1], 10);
    return value >= minNum && value <= maxNum ? value : null;
}

// "true" while the keyboard focus is in a text field of the page, where the arrows and the
// editing keys work on the field.
function IsEditingField(none, none2) {
    var focused = document.activeElement;
    return focused && focused.tagName === "INPUT" && document.hasFocus() ? "true" : "false";
}

// A small number field with the unit "ms" and up and down buttons. `func(value, name)` is
// called with every value put in force and the name of the sentence anchor before the
// field's holder.
//
// The field shows the value in force, except while the learner types a new one. Enter, or
// leaving the field, puts a typed number within [minNum, maxNum] in force; any other text
// gives way to the value in force again, and so does Escape. An arrow steps by STEP from
// the value shown, within the bounds: once per press, and on and on while it is held; it
// leaves the keyboard focus where it was, so that the arrow keys go on stepping through the
// lesson unless the learner has clicked into the field.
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
    input.dataset.inForce = String(defaultNum);
    var unit = document.createElement("span");
    unit.className = "unit";
    unit.textContent = "ms";
    var buttons = document.createElement("span");
    buttons.className = "arrows";
    var upButton = document.createElement("button");
    var downButton = document.createElement("button");
    upButton.type = "button";
    downButton.type = "button";
    upButton.className = "";
    downButton.className = "";
    upButton.title = "+" + STEP + " ms";
    downButton.title = "-" + STEP + " ms";
    buttons.appendChild(upButton);
    buttons.appendChild(downButton);
    box.appendChild(input);
    box.appendChild(unit);
    box.appendChild(buttons);
    parent.appendChild(box);

    function anchorName() {
        var anchor = box.parentNode && box.parentNode.previousElementSibling;
        return anchor ? anchor.getAttribute("name") : "";
    }

    function inForce() {
        return parseInt(input.dataset.inForce, 10);
    }

    function showInForce() {
        input.value = input.dataset.inForce;
    }

    function putInForce(value) {
        input.dataset.inForce = String(value);
        input.value = value;
        callback(value, anchorName());
    }

    function step(delta) {
        var from = FieldNumber(input.value, minNum, maxNum);
        if (from === null) {
            from = inForce();
        }
        var value = Math.min(maxNum, Math.max(minNum, from + delta));
        if (value === inForce()) {
            // At a bound: nothing changes.
            showInForce();
            return;
        }
        putInForce(value);
    }

    function stepUp() {
        step(STEP);
    }

    function stepDown() {
        step(-STEP);
    }

    // Enter plays the sentence again, also with the value unchanged.
    function enter() {
        var value = FieldNumber(input.value, minNum, maxNum);
        if (value === null) {
            showInForce();
            return;
        }
        putInForce(value);
    }

    input.addEventListener("change", function () {
        var value = FieldNumber(input.value, minNum, maxNum);
        if (value === null || value === inForce()) {
            showInForce();
        } else {
            putInForce(value);
        }
    });

    input.addEventListener("keydown", function (e) {
        var code = e.keyCode;
        // Select all, copy, cut, paste and undo work as in any field.
        if (e.ctrlKey || e.metaKey) {
            return;
        }
        if ((code >= 48 && code <= 57) || MINUS_KEYS[code] === true) {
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
        } else if (code === KEY.ESCAPE) {
            // The edit is dropped, and the keys step through the lesson again.
            e.preventDefault();
            showInForce();
            input.blur();
        } else if (code === KEY.BACKSPACE || code === KEY.DELETE || code === KEY.LEFT ||
                   code === KEY.RIGHT || code === KEY.HOME || code === KEY.END ||
                   code === KEY.TAB || (code >= 96 && code <= 105)) {
            return;
        } else {
            e.preventDefault();
        }
    });

    function repeatOn(button, stepOnce) {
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
            // The focus stays where it is, and a press selects no text.
            e.preventDefault();
            StopNumberRepeat();
            stepOnce();
            numberRepeatDelay = window.setTimeout(function () {
                numberRepeatDelay = null;
                numberRepeatTimer = window.setInterval(stepOnce, REPEAT_MS);
            }, REPEAT_DELAY_MS);
        });
    }
    repeatOn(upButton, stepUp);
    repeatOn(downButton, stepDown);

    return { box: box, input: input, up: stepUp, down: stepDown, enter: enter };
}

// Sets the end-adjust fields of the sentences `strID` ("?"-joined start texts) to the
// matching values of `endAdjust` ("?"-joined too), after the host has changed them.
function SetEndAdjustValues(strID, endAdjust) {
    var values = String(endAdjust).split("?");
    SentenceTimes(strID).forEach(function (id, i) {
        var holder = FieldHolder(id);
        var input = holder && holder.querySelector("input");
        if (input) {
            input.value = LeadingInt(values[i]);
            input.dataset.inForce = input.value;
        }
    });
    return "1";
}
