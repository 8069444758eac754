// Shadowing: under the sentence of the learner's latest take, the waveforms of the
// original and of the take and both pitch contours on one time axis, and the two scores.
"use strict";

var SHADOWING_WIDTH = 480;
var SHADOWING_HEIGHT = 160;
var SHADOWING_ORIGINAL_COLOUR = "#2f6fb0";
var SHADOWING_TAKE_COLOUR = "#d9822b";
// The pitch band drawn, semitones either side of the speaker's mean.
var SHADOWING_PITCH_RANGE = 12;

// Shows the comparison (JSON, see CLessonPage::ShowTakeComparison) under the sentence
// starting at `start`, in place of any comparison shown before.
function ShowTakeComparison(start, comparisonJson) {
    ClearTakeComparison();
    var anchor = document.getElementById(ToID(String(start)));
    var comparison = null;
    try {
        comparison = JSON.parse(String(comparisonJson));
    } catch (e) {
        comparison = null;
    }
    if (!anchor || !comparison) {
        return "0";
    }
    var box = document.createElement("div");
    box.className = "shadowing-comparison not-lesson-text";
    var canvas = document.createElement("canvas");
    canvas.className = "shadowing-curves";
    canvas.width = SHADOWING_WIDTH;
    canvas.height = SHADOWING_HEIGHT;
    box.appendChild(canvas);
    var scores = document.createElement("div");
    scores.className = "shadowing-scores";
    if (comparison.takeHasSpeech) {
        [["节奏", comparison.rhythm], ["语调", comparison.intonation]].forEach(function (score) {
            var element = document.createElement("span");
            element.className = "shadowing-score";
            element.textContent = score[0] + " " + Math.round(Number(score[1]) || 0) + "%";
            scores.appendChild(element);
        });
    } else {
        scores.textContent = "录音里没有听到说话";
    }
    box.appendChild(scores);
    box.appendChild(ComparisonKey());
    anchor.parentNode.appendChild(box);
    DrawTakeComparison(canvas, comparison);
    return "1";
}

// The key to the drawing's colours.
function ComparisonKey() {
    var key = document.createElement("div");
    key.className = "shadowing-key";
    [["原音", SHADOWING_ORIGINAL_COLOUR], ["录音", SHADOWING_TAKE_COLOUR]].forEach(function (entry) {
        var item = document.createElement("span");
        item.className = "shadowing-key-item";
        var swatch = document.createElement("span");
        swatch.className = "shadowing-key-swatch";
        swatch.style.backgroundColor = entry[1];
        item.appendChild(swatch);
        item.appendChild(document.createTextNode(entry[0]));
        key.appendChild(item);
    });
    return key;
}

function ClearTakeComparison() {
    Array.prototype.slice.call(document.querySelectorAll(".shadowing-comparison"))
        .forEach(function (element) {
            element.parentNode.removeChild(element);
        });
    return "1";
}

function NumberList(value) {
    return Array.isArray(value) ? value : [];
}

function DrawTakeComparison(canvas, comparison) {
    var context = canvas.getContext("2d");
    if (!context) {
        return;
    }
    var frame = Number(comparison.frameSeconds) || 0.01;
    var originalWave = NumberList(comparison.originalWave);
    var takeWave = NumberList(comparison.takeWave);
    var frames = Math.max(originalWave.length, takeWave.length, 1);
    var xOf = function (k) { return k / frames * canvas.width; };
    var waveHeight = canvas.height / 2;

    context.clearRect(0, 0, canvas.width, canvas.height);
    // The waveforms in the upper half, mirrored about its middle.
    [[originalWave, SHADOWING_ORIGINAL_COLOUR], [takeWave, SHADOWING_TAKE_COLOUR]]
        .forEach(function (wave) {
            context.strokeStyle = wave[1];
            context.globalAlpha = 0.7;
            context.beginPath();
            wave[0].forEach(function (peak, k) {
                var half = Math.min(1, Math.abs(Number(peak) || 0)) * (waveHeight / 2 - 2);
                context.moveTo(xOf(k), waveHeight / 2 - half);
                context.lineTo(xOf(k), waveHeight / 2 + half);
            });
            context.stroke();
        });
    context.globalAlpha = 1;
    // The pitch contours in the lower half, on the original's time axis; gaps unvoiced.
    var originalSeconds = NumberList(comparison.originalPitch).length * frame;
    var span = Math.max(frames * frame, originalSeconds, frame);
    [[comparison.originalPitch, SHADOWING_ORIGINAL_COLOUR],
        [comparison.takePitch, SHADOWING_TAKE_COLOUR]].forEach(function (contour) {
        context.strokeStyle = contour[1];
        context.lineWidth = 2;
        context.beginPath();
        var drawing = false;
        NumberList(contour[0]).forEach(function (semitones, k) {
            if (semitones === null || !isFinite(Number(semitones))) {
                drawing = false;
                return;
            }
            var clamped = Math.max(-SHADOWING_PITCH_RANGE,
                Math.min(SHADOWING_PITCH_RANGE, Number(semitones)));
            var x = k * frame / span * canvas.width;
            var y = waveHeight + (1 - (clamped + SHADOWING_PITCH_RANGE) /
                (2 * SHADOWING_PITCH_RANGE)) * (waveHeight - 4) + 2;
            if (drawing) {
                context.lineTo(x, y);
            } else {
                context.moveTo(x, y);
            }
            drawing = true;
        });
        context.stroke();
        context.lineWidth = 1;
    });
}
