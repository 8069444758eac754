// Escapes: of values inside the "?"- and "^"-joined strings between page and host, and of
// names in the configuration document.
"use strict";

// Values inside "?"- and "^"-joined strings between page and host are sent with "%", "?"
// and "^" percent-escaped.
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

// A name in the configuration document (a folder path, the lesson key) may hold characters
// that an XML text cannot keep: those XML cannot hold at all, which a file name on Linux
// may have, and CR, which reading turns into LF. Such a name is written escaped and its
// element marked Escaped="1": "\" as "\\", each of those characters as "\x" and two hex
// digits, or "\u" and four. Elements without the mark hold their names as they are.
var NAME_NEEDS_ESCAPING = /[\u0000-\u0008\u000B-\u001F\uFFFE\uFFFF]/;
var NAME_ESCAPED_CHARACTERS = /[\\\u0000-\u0008\u000B-\u001F\uFFFE\uFFFF]/g;
var NAME_ESCAPE_SEQUENCE = /\\(\\|x[0-9A-Fa-f]{2}|u[0-9A-Fa-f]{4})/g;

function NameNeedsEscaping(value) {
    return NAME_NEEDS_ESCAPING.test(String(value));
}

function EscapeName(value) {
    return String(value).replace(NAME_ESCAPED_CHARACTERS, function (c) {
        var code = c.charCodeAt(0);
        if (c === "\\") {
            return "\\\\";
        }
        return code < 0x100 ? "\\x" + ("0" + code.toString(16)).slice(-2) :
            "\\u" + code.toString(16);
    });
}

// A sequence that is not one of the escapes stays as it is.
function UnescapeName(value) {
    return String(value).replace(NAME_ESCAPE_SEQUENCE, function (sequence, body) {
        return body === "\\" ? "\\" : String.fromCharCode(parseInt(body.substring(1), 16));
    });
}
