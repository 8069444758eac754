// Values inside "?"- and "^"-joined strings between page and host are sent with "%", "?"
// and "^" percent-escaped.
"use strict";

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
