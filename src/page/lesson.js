// The lesson page's script: renders a lesson, reports clicks to the host and holds the
// program's two XML documents.

window.onload = function () {
    window.external.OpenCreateXMLConfig("");
};
