// Reading LRC lyric text: its lines, their time tags, the title and the offset.
//
// A sentence's time text is its key in the host and in the lesson's .run file, so the time
// of a tag that the page has always read must stay exactly what it was: "[01:59.99]" still
// gives "119.99000000000001".
"use strict";

// A line ends at CR LF, CR or LF.
var LINE_END = /\r\n|\r|\n/;
// The time tag the page has always read, "[", digits, ":", digits, ".", digits, "]", found
// anywhere in a line; text before it is dropped.
var TIME_TAG = /\[(\d*:\d*\.\d*)\]/;
// A time tag at the start of what is left of a line: the tag above, "[mm:ss]" or
// "[mm:ss:xx]", with one to three digits of minutes and of fraction.
var LEADING_TIME_TAG = /^\[(\d*:\d*\.\d*|\d{1,3}:\d{2}(?::\d{1,3})?)\]/;
var LEADING_BLANKS = /^\s*/;
// A word-timing mark inside a line, "<mm:ss.xx>", with the blank on either side of it.
var WORD_MARK = /([ \t]?)<\d{1,3}:\d{1,2}(?:[.:]\d{1,3})?>([ \t]?)/g;
// "[offset:+500]": milliseconds by which every line comes earlier.
var OFFSET_TAG = /\[offset:\s*([+-]?\d+)\s*\]/;
var TITLE_TAG = "[ti:";

// The lesson in an LRC text: its title ("" without a title tag) and its sentences in time
// order, each with its time text and the texts of the lines at that time.
//
// A line that begins with time tags (blanks before them aside) gives one sentence per tag,
// all with the text after the last of them. Any other line is timed by its first tag of
// the classic form, wherever it stands, and by the tags that directly follow that one.
// Lines without a time tag give nothing. Lines at the same time make one sentence; a
// blank text joins another only when the time has no other text.
function ReadLrc(strLrc) {
    var lines = String(strLrc == null ? "" : strLrc).split(LINE_END);
    var title = "";
    var offset = 0;
    var timed = [];
    for (var i = 0; i < lines.length; i++) {
        var line = lines[i];
        var titleAt = line.indexOf(TITLE_TAG);
        if (titleAt >= 0) {
            title = TitleOf(line.substring(titleAt + TITLE_TAG.length));
        }
        var offsetTag = OFFSET_TAG.exec(line);
        if (offsetTag) {
            offset = parseInt(offsetTag[1], 10);
        }
        var timedLine = ReadTimedLine(line);
        if (timedLine) {
            for (var t = 0; t < timedLine.times.length; t++) {
                timed.push({ time: timedLine.times[t], text: timedLine.text, order: timed.length });
            }
        }
    }
    if (offset !== 0) {
        timed.forEach(function (entry) {
            entry.time = ShiftedTime(entry.time, offset);
        });
    }
    return { title: title, sentences: SentencesByTime(timed) };
}

// The title is the text up to the tag's "]" (or the end of the line), without the blanks
// around it.
function TitleOf(afterTag) {
    var close = afterTag.indexOf("]");
    return (close >= 0 ? afterTag.substring(0, close) : afterTag).trim();
}

// The times and the text of one line, or null for a line without a time tag.
function ReadTimedLine(line) {
    var rest = line.substring(LEADING_BLANKS.exec(line)[0].length);
    if (!LEADING_TIME_TAG.test(rest)) {
        var classic = TIME_TAG.exec(line);
        if (!classic) {
            return null;
        }
        rest = line.substring(classic.index);
    }
    var times = [];
    for (var tag = LEADING_TIME_TAG.exec(rest); tag; tag = LEADING_TIME_TAG.exec(rest)) {
        times.push(TagTime(tag[1]));
        rest = rest.substring(tag[0].length);
    }
    return { times: times, text: WithoutWordMarks(rest) };
}

// A mark between two blanks leaves one of them.
function WithoutWordMarks(text) {
    return text.replace(WORD_MARK, function (mark, before, after) {
        return before && after ? before : before + after;
    });
}

// The time text of a tag's inner part: "mm:ss.xx", "mm:ss" or "mm:ss:xx".
function TagTime(inner) {
    var parts = inner.split(":");
    if (parts.length === 3) {
        inner = parts[0] + ":" + parts[1] + "." + parts[2];
    }
    return StringTimeToDouble(inner);
}

// A time made earlier by `offset` milliseconds (later for a negative offset); never before
// the start of the recording.
function ShiftedTime(time, offset) {
    var ms = Math.round(parseFloat(time) * 1000) - offset;
    return String(Math.max(0, ms) / 1000);
}

// The timed lines ordered by time, lines at the same time keeping the file's order and
// making one sentence.
function SentencesByTime(timed) {
    timed.sort(function (a, b) {
        return parseFloat(a.time) - parseFloat(b.time) || a.order - b.order;
    });
    var sentences = [];
    for (var i = 0; i < timed.length; i++) {
        var last = sentences.length > 0 ? sentences[sentences.length - 1] : null;
        if (last && last.time === timed[i].time) {
            JoinLine(last, timed[i].text);
        } else {
            sentences.push({ time: timed[i].time, lines: [timed[i].text] });
        }
    }
    return sentences;
}

function JoinLine(sentence, text) {
    if (text.trim() === "") {
        return;
    }
    if (sentence.lines.length === 1 && sentence.lines[0].trim() === "") {
        sentence.lines[0] = text;
    } else {
        sentence.lines.push(text);
    }
}

// The time text of a line's first time tag ("0" for a line without one).
function GetTime(strRun) {
    var line = ReadTimedLine(String(strRun));
    return line ? line.times[0] : "0";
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

// A subtitle script's line as the host writes it: its time tag, then its text as it is
// (Unicode's line and paragraph separators included, which "." would not take).
var SCRIPT_LINE = /^\[(\d+:\d+\.\d+)\]([\s\S]*)$/;

// The sentences of a subtitle script's lines (see AddScript), in their order, and the end
// of the last one ("" when the script does not give it).
function ReadScriptLines(strScript) {
    var lines = String(strScript == null ? "" : strScript).split(LINE_END);
    var sentences = [];
    var end = "";
    for (var i = 0; i < lines.length; i++) {
        var line = SCRIPT_LINE.exec(lines[i]);
        if (!line) {
            continue;
        }
        if (line[2] === "") {
            end = StringTimeToDouble(line[1]);
        } else {
            sentences.push({ time: StringTimeToDouble(line[1]), lines: [line[2]] });
        }
    }
    return { sentences: sentences, end: end };
}
