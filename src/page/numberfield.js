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

// Sets the end-adjust fields of the sentences `strID` ("?"-joined start texts) to the
// matching values of `endAdjust` ("?"-joined too), after the host has changed them.
function SetEndAdjustValues(strID, endAdjust) {
    var values = String(endAdjust).split("?");
    SentenceTimes(strID).forEach(function (id, i) {
        var holder = FieldHolder(id);
        var input = holder && holder.querySelector("input");
        if (input) {
            input.value = LeadingInt(values[i]);
        }
    });
    return "1";
}
