// Building, loading and writing the page's XML documents.
"use strict";

var XML_DECLARATION = 'version="1.0" encoding="Unicode"';

// Characters an XML document cannot hold (tab, LF and CR it can). Pasted text brings them,
// and a document holding one could never be read back.
var NOT_XML_CHARACTERS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;

// `value` as text fit for a document: without the characters XML cannot hold.
function XmlText(value) {
    return String(value == null ? "" : value).replace(NOT_XML_CHARACTERS, "");
}

function SetXmlText(element, value) {
    element.textContent = XmlText(value);
}

function SetXmlAttribute(element, name, value) {
    element.setAttribute(name, XmlText(value));
}

// A document type declaration that declares entities: the parser would expand them without
// bound ("a billion laughs" stalls the page for good), and the program writes none.
function DeclaresEntities(text) {
    var doctype = text.indexOf("<!DOCTYPE");
    return doctype >= 0 && text.indexOf("<!ENTITY", doctype) >= 0;
}

// A new, empty XML document holding only the declaration.
function CreateXML() {
    var doc = document.implementation.createDocument(null, null, null);
    doc.appendChild(doc.createProcessingInstruction("xml", XML_DECLARATION));
    return doc;
}

// Parses `text` into a new document from CreateXML. Returns null when the text is not
// well-formed, its root is not `rootName`, or it declares entities.
function LoadXML(text, rootName) {
    // The text is already decoded, so its declaration carries nothing the document needs
    // (and the parser refuses encoding names such as "Unicode"); the new document has its
    // own declaration.
    var body = String(text).replace(/^\uFEFF?\s*<\?xml(\s[^>]*)?\?>/, "");
    if (DeclaresEntities(body)) {
        return null;
    }
    var parsed = new DOMParser().parseFromString(body, "application/xml");
    var root = parsed.documentElement;
    if (!root || root.nodeName !== rootName ||
        parsed.getElementsByTagNameNS("http://www.w3.org/1999/xhtml", "parsererror").length > 0 ||
        parsed.getElementsByTagName("parsererror").length > 0) {
        return null;
    }
    DropLayoutWhitespace(root);
    var doc = CreateXML();
    for (var node = parsed.firstChild; node; node = node.nextSibling) {
        if (node.nodeType !== Node.DOCUMENT_TYPE_NODE) {
            doc.appendChild(doc.importNode(node, true));
        }
    }
    return doc;
}

// The line breaks a store puts between tags come back as text nodes; without this every
// load and store would add to them.
function DropLayoutWhitespace(element) {
    var hasElements = element.firstElementChild !== null;
    var node = element.firstChild;
    while (node) {
        var next = node.nextSibling;
        if (node.nodeType === Node.ELEMENT_NODE) {
            DropLayoutWhitespace(node);
        } else if (hasElements && node.nodeType === Node.TEXT_NODE && /^\s*$/.test(node.data)) {
            element.removeChild(node);
        }
        node = next;
    }
}

// The document's text with every tag boundary on a line of its own.
function SerializeXML(doc) {
    return new XMLSerializer().serializeToString(doc).split("><").join(">\r\n<");
}

function FirstElement(doc, name) {
    return doc.getElementsByTagName(name)[0] || null;
}

// The first `name` element, appended to the root when there is none.
function ElementOrNew(doc, name) {
    var element = FirstElement(doc, name);
    if (!element) {
        element = doc.createElement(name);
        doc.documentElement.appendChild(element);
    }
    return element;
}

function ChildElements(parent, name) {
    var found = [];
    if (parent) {
        for (var node = parent.firstElementChild; node; node = node.nextElementSibling) {
            if (node.nodeName === name) {
                found.push(node);
            }
        }
    }
    return found;
}

function AttributeOr(element, name, fallback) {
    var value = element.getAttribute(name);
    return value === null ? fallback : value;
}
