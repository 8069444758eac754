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
//
// Every field is a copy of one model, and one set of listeners on the document serves them
// all, so that a lesson of hundreds of sentences gets its fields at once.
function NumberInput(id, parentEl, defaultNum, minNum, maxNum, func) {
    var parent = typeof parentEl === "string" ? document.getElementById(parentEl) : parentEl;
    var box = NumberFieldModel().cloneNode(true);
    var input = box.firstChild;
    input.id = id;
    input.name = id;
    input.value = defaultNum;
    input.dataset.inForce = String(defaultNum);
    box.numberField = { box: box, input: input, minNum: minNum, maxNum: maxNum,
        callback: typeof func === "function" ? func : function () {} };
    parent.appendChild(box);
    return box.numberField;
}

var numberFieldModel = null;

function NumberFieldModel() {
    if (!numberFieldModel) {
        var box = document.createElement("div");
        box.className = "number_input";
        var input = document.createElement("input");
        input.type = "text";
        var unit = document.createElement("span");
        unit.className = "unit";
        unit.textContent = "ms";
        var buttons = document.createElement("span");
        buttons.className = "arrows";
        [STEP, -STEP].forEach(function (delta) {
            var button = document.createElement("button");
            button.type = "button";
            button.className = "";
            button.title = (delta > 0 ? "+" : "") + delta + " ms";
            buttons.appendChild(button);
        });
        box.appendChild(input);
        box.appendChild(unit);
        box.appendChild(buttons);
        numberFieldModel = box;
    }
    return numberFieldModel;
}

// The field an event happened in, or null.
function FieldOfEvent(e) {
    var target = e.target;
    var box = target && target.closest ? target.closest(".number_input") : null;
    return box && box.numberField ? box.numberField : null;
}

// The step of the arrow button `target` of `field`: +STEP, -STEP, or 0 for no arrow.
function ArrowStep(field, target) {
    var arrows = field.box.lastChild;
    return target === arrows.firstChild ? STEP : target === arrows.lastChild ? -STEP : 0;
}

function FieldInForce(field) {
    return parseInt(field.input.dataset.inForce, 10);
}

function ShowFieldInForce(field) {
    field.input.value = field.input.dataset.inForce;
}

function PutFieldInForce(field, value) {
    field.input.dataset.inForce = String(value);
    field.input.value = value;
    var anchor = field.box.parentNode && field.box.parentNode.previousElementSibling;
    field.callback(value, anchor ? anchor.getAttribute("name") : "");
}

function StepField(field, delta) {
    var from = FieldNumber(field.input.value, field.minNum, field.maxNum);
    if (from === null) {
        from = FieldInForce(field);
    }
    var value = Math.min(field.maxNum, Math.max(field.minNum, from + delta));
    if (value === FieldInForce(field)) {
        // At a bound: nothing changes.
        ShowFieldInForce(field);
        return;
    }
    PutFieldInForce(field, value);
}

// Enter plays the sentence again, also with the value unchanged.
function EnterField(field) {
    var value = FieldNumber(field.input.value, field.minNum, field.maxNum);
    if (value === null) {
        ShowFieldInForce(field);
        return;
    }
    PutFieldInForce(field, value);
}

document.addEventListener("change", function (e) {
    var field = FieldOfEvent(e);
    if (!field || e.target !== field.input) {
        return;
    }
    var value = FieldNumber(field.input.value, field.minNum, field.maxNum);
    if (value === null || value === FieldInForce(field)) {
        ShowFieldInForce(field);
    } else {
        PutFieldInForce(field, value);
    }
}, true);

document.addEventListener("keydown", function (e) {
    var field = FieldOfEvent(e);
    if (!field || e.target !== field.input) {
        return;
    }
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
        StepField(field, STEP);
    } else if (code === KEY.DOWN) {
        e.preventDefault();
        StepField(field, -STEP);
    } else if (code === KEY.ENTER) {
        e.preventDefault();
        EnterField(field);
    } else if (code === KEY.ESCAPE) {
        // The edit is dropped, and the keys step through the lesson again.
        e.preventDefault();
        ShowFieldInForce(field);
        field.input.blur();
    } else if (code === KEY.BACKSPACE || code === KEY.DELETE || code === KEY.LEFT ||
               code === KEY.RIGHT || code === KEY.HOME || code === KEY.END ||
               code === KEY.TAB || (code >= 96 && code <= 105)) {
        return;
    } else {
        e.preventDefault();
    }
}, true);

// An arrow is lit while the pointer is over it.
["mouseover", "mouseout"].forEach(function (type) {
    document.addEventListener(type, function (e) {
        var field = FieldOfEvent(e);
        if (field && ArrowStep(field, e.target) !== 0) {
            e.target.className = type === "mouseover" ? "on" : "";
        }
    }, true);
});

document.addEventListener("mousedown", function (e) {
    var field = FieldOfEvent(e);
    var delta = field ? ArrowStep(field, e.target) : 0;
    if (delta === 0 || e.button !== 0) {
        return;
    }
    // The focus stays where it is, and a press selects no text.
    e.preventDefault();
    StopNumberRepeat();
    var stepOnce = function () {
        StepField(field, delta);
    };
    stepOnce();
    numberRepeatDelay = window.setTimeout(function () {
        numberRepeatDelay = null;
        numberRepeatTimer = window.setInterval(stepOnce, REPEAT_MS);
    }, REPEAT_DELAY_MS);
}, true);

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
