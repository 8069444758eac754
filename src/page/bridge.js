// The page's side of the host bridge, injected before the page's own scripts run.
// window.__vocarellInit is set by the host just before this script: the program
// directory and the external methods with the number of arguments each takes.
(function () {
    "use strict";
    var init = window.__vocarellInit;
    delete window.__vocarellInit;

    // Lone surrogates cannot travel as JSON text to the host; show them as U+FFFD.
    function wellFormed(s) {
        if (typeof s.toWellFormed === "function") {
            return s.toWellFormed();
        }
        return s.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
            function (m, before) { return (before || "") + "\uFFFD"; });
    }

    var recording = null; // the external calls of the host call in progress
    var outbox = null;    // the external calls of the current page event

    function send(calls) {
        window.webkit.messageHandlers.vocarell.postMessage(JSON.stringify(calls));
    }

    function place(name, args) {
        if (recording) {
            recording.push([name, args]);
            return;
        }
        if (!outbox) {
            outbox = [];
            // Everything one event handler calls travels as one message once it returns.
            queueMicrotask(function () {
                var calls = outbox;
                outbox = null;
                send(calls);
            });
        }
        outbox.push([name, args]);
    }

    var external = {};
    Object.keys(init.methods).forEach(function (name) {
        var arity = init.methods[name];
        external[name] = function () {
            if (arguments.length !== arity) {
                throw new TypeError("window.external." + name + " takes " + arity +
                    " arguments, not " + arguments.length);
            }
            var args = [];
            for (var i = 0; i < arguments.length; i++) {
                args.push(wellFormed(String(arguments[i])));
            }
            place(name, args);
        };
    });
    external.GetAppDir = function () { return init.appDir; };
    Object.freeze(external);
    Object.defineProperty(window, "external", { value: external, enumerable: true });

    // The host's only way in: runs a page function with two strings and answers with its
    // string result and the external calls it made, in order.
    Object.defineProperty(window, "__vocarellCall", {
        value: function (id, functionName, argument1, argument2) {
            var outer = recording;
            recording = [];
            var result = "";
            try {
                var f = window[functionName];
                if (typeof f === "function") {
                    var r = f(argument1, argument2);
                    if (typeof r === "string") {
                        result = r;
                    }
                }
            } catch (e) {
                result = "";
            }
            var calls = recording;
            recording = outer;
            return JSON.stringify({ id: id, r: wellFormed(result), c: calls });
        }
    });
})();
