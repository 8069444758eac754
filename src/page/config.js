// The configuration document (Config.dt): the learner's settings and library folders.
"use strict";

// The configuration document, built at the first host call.
var xmlConfig = null;

var DEFAULT_LESSON_KEY = "示例/Sally's First Train Ride";
var SAMPLE_FOLDER = "示例";

// The settings with their defaults, in the order a new document writes them.
var USER_SET_DEFAULTS = [
    ["RepeatCound", "3"], ["AutoNext", "true"], ["Span", "0"], ["BgColor", "0"],
    ["Volume", "100"], ["ContentFont", "20"], ["AnnotationFont", "20"], ["AutoPlay", "true"],
    ["IsAllMate", "true"], ["Comparison", "false"], ["HelpCode", "1"], ["IsAutoShowHelp", "1"],
];

// Settings added later, with their defaults: a document without them reads as one with
// the defaults, and they are written into a document only once they hold something else.
var USER_SET_ADDED = [
    ["PassSpeeds", ""], ["PauseFactor", "0"], ["TakesLimit", "500"], ["SpeechVoice", ""],
    ["DictionaryFolder", ""],
];

// The order in which the host takes the settings.
var USER_SET_REPORT_ORDER = [
    "RepeatCound", "AutoNext", "Span", "AutoPlay", "Comparison", "BgColor", "Volume",
    "ContentFont", "AnnotationFont", "HelpCode", "IsAutoShowHelp", "IsAllMate",
    "PassSpeeds", "PauseFactor", "TakesLimit", "SpeechVoice", "DictionaryFolder",
];

// The order of the values in the host's settings string; "" is the lesson key.
var USER_SET_SAVE_ORDER = [
    "RepeatCound", "AutoNext", "Span", "AutoPlay", "Comparison", "BgColor", "", "Volume",
    "ContentFont", "AnnotationFont", "HelpCode", "IsAutoShowHelp", "IsAllMate",
    "PassSpeeds", "PauseFactor", "TakesLimit", "SpeechVoice", "DictionaryFolder",
];

function SettingIn(list, name) {
    for (var i = 0; i < list.length; i++) {
        if (list[i][0] === name) {
            return list[i];
        }
    }
    return null;
}

function DefaultSetting(name) {
    var setting = SettingIn(USER_SET_DEFAULTS, name) || SettingIn(USER_SET_ADDED, name);
    return setting ? setting[1] : "";
}

function NewUserSet(doc) {
    var userSet = doc.createElement("UserSet");
    USER_SET_DEFAULTS.forEach(function (setting) {
        userSet.setAttribute(setting[0], setting[1]);
    });
    userSet.textContent = DEFAULT_LESSON_KEY;
    return userSet;
}

// Puts a name (a folder path, the lesson key) into `element`, escaped and marked when it
// holds a character the document could not keep.
function SetNameText(element, name) {
    if (NameNeedsEscaping(name)) {
        element.setAttribute("Escaped", "1");
        element.textContent = EscapeName(name);
    } else {
        element.removeAttribute("Escaped");
        element.textContent = name;
    }
}

// The name `element` holds.
function NameText(element) {
    return element.getAttribute("Escaped") === "1" ? UnescapeName(element.textContent) :
        element.textContent;
}

function NewConfig() {
    var doc = CreateXML();
    var root = doc.createElement("Config");
    root.appendChild(NewUserSet(doc));
    var folders = doc.createElement("FolderPaths");
    var folder = doc.createElement("FolderPath");
    SetNameText(folder, window.external.GetAppDir("none") + SAMPLE_FOLDER);
    folders.appendChild(folder);
    root.appendChild(folders);
    doc.appendChild(root);
    return doc;
}

// A document that lacks its settings gets the defaults; its folders are kept.
function ConfigUserSet(doc) {
    var userSet = FirstElement(doc, "UserSet");
    if (!userSet) {
        userSet = NewUserSet(doc);
        doc.documentElement.insertBefore(userSet, doc.documentElement.firstChild);
    }
    return userSet;
}

// Loads the configuration text (or builds the default document) and reports it. Returns
// "1", or "0" when a text was given that is not a usable configuration (not well-formed,
// or without its settings or its folder list): the defaults are used instead, and the
// host keeps the file aside.
function OpenCreateXMLConfig(strXML, none) {
    var loaded = strXML ? LoadXML(strXML, "Config") : null;
    var usable = loaded !== null && FirstElement(loaded, "UserSet") !== null &&
        FirstElement(loaded, "FolderPaths") !== null;
    xmlConfig = usable ? loaded : NewConfig();
    InitialiseUserDataFromXML("", "");
    return usable || !strXML ? "1" : "0";
}

// Reports the settings and the folders to the host.
function InitialiseUserDataFromXML(a, b) {
    if (!xmlConfig) {
        xmlConfig = NewConfig();
    }
    var userSet = ConfigUserSet(xmlConfig);
    if (userSet.getAttribute("IsAllMate") === null) {
        userSet.setAttribute("IsAllMate", "true");
    }
    var values = USER_SET_REPORT_ORDER.map(function (name) {
        return AttributeOr(userSet, name, DefaultSetting(name));
    });

    var key = NameText(userSet).split("/");
    var folderName = key.length >= 2 ? key[0] : "";
    var title = key.length >= 2 ? key[1] : "";

    window.external.InitialiseUserDataFromXML.apply(null, values);

    var paths = ChildElements(FirstElement(xmlConfig, "FolderPaths"), "FolderPath")
        .map(NameText)
        .filter(function (path) { return path !== ""; });
    if (paths.length === 0) {
        window.external.InputMp3("");
        return "1";
    }
    // The default sort compares UTF-16 code units.
    paths.sort();
    paths.forEach(function (path) {
        window.external.AddFileNameToTreeView(path, folderName, title);
    });
    window.external.SetPreMp3("");
    window.external.ShowHelp();
    return "1";
}

// Takes the settings ("?"-joined, each value escaped) and the folder paths (each followed
// by "?", escaped) and returns the configuration document as text to store.
function SetUserDataToXML(userDatas, folderPath) {
    if (!xmlConfig) {
        xmlConfig = NewConfig();
    }
    var userSet = ConfigUserSet(xmlConfig);
    var values = String(userDatas).split("?").map(UnescapeField);
    for (var i = 0; i < USER_SET_SAVE_ORDER.length && i < values.length; i++) {
        var name = USER_SET_SAVE_ORDER[i];
        if (name === "") {
            SetNameText(userSet, values[i]);
        } else if (SettingIn(USER_SET_ADDED, name) && userSet.getAttribute(name) === null &&
                   values[i] === DefaultSetting(name)) {
            // A document stays as it was while a later setting is left at its default.
        } else {
            SetXmlAttribute(userSet, name, values[i]);
        }
    }

    var folders = ElementOrNew(xmlConfig, "FolderPaths");
    ChildElements(folders, "FolderPath").forEach(function (element) {
        folders.removeChild(element);
    });
    String(folderPath).split("?").forEach(function (part) {
        if (part !== "") {
            var element = xmlConfig.createElement("FolderPath");
            SetNameText(element, UnescapeField(part));
            folders.appendChild(element);
        }
    });
    return SerializeXML(xmlConfig);
}
