// The progress dialog's page: draws the practice charts with Chart.js, the system's copy
// of it, from the data the host hands to ShowPracticeCharts.
"use strict";

// Script errors of the page, for whoever checks that the charts were drawn.
var progressErrors = [];
window.addEventListener("error", function (e) {
    progressErrors.push(String(e.message));
});

var progressCharts = {};

function ChartLibraryMissing() {
    return typeof window.Chart !== "function";
}

// Replaces the chart on `canvasId` with one of `config`.
function DrawChart(canvasId, config) {
    if (progressCharts[canvasId]) {
        progressCharts[canvasId].destroy();
    }
    config.options = Object.assign({ animation: false, responsive: true,
        maintainAspectRatio: false }, config.options || {});
    progressCharts[canvasId] = new Chart(document.getElementById(canvasId), config);
}

// Shows the chart on `canvasId` in `boxId` when there is data for it, and the notice
// `emptyId` in its place when there is none.
function DrawChartOrNotice(boxId, emptyId, canvasId, hasData, config) {
    document.getElementById(emptyId).style.display = hasData ? "none" : "";
    document.getElementById(boxId).style.display = hasData ? "" : "none";
    if (hasData) {
        DrawChart(canvasId, config);
    } else if (progressCharts[canvasId]) {
        progressCharts[canvasId].destroy();
        delete progressCharts[canvasId];
    }
}

// Draws the three charts from `json` (see PracticeChartData in the host). Answers "1" when
// they were drawn, "0" when the chart library is missing or the data unusable.
function ShowPracticeCharts(json, none) {
    if (ChartLibraryMissing()) {
        var missing = document.getElementById("missing");
        missing.textContent = "找不到图表库 Chart.js，无法画出图表。请安装 Debian 软件包 " +
            "libjs-chart.js（它提供 /usr/share/javascript/chart.js/chart.min.js）。";
        missing.style.display = "";
        return "0";
    }
    var data;
    try {
        data = JSON.parse(json);
    } catch (e) {
        return "0";
    }
    var days = data.days || [];
    var lessons = data.lessons || [];
    var scores = data.scores || [];

    DrawChart("minutes", {
        type: "bar",
        data: {
            labels: days.map(function (d) { return d.day.slice(5); }),
            datasets: [{ label: "分钟", data: days.map(function (d) { return d.minutes; }),
                backgroundColor: "#4a8fd6" }]
        },
        options: { plugins: { legend: { display: false } },
            scales: { y: { beginAtZero: true, suggestedMax: 10 } } }
    });

    // One bar a lesson, the box as tall as its bars need.
    document.getElementById("lessonsBox").style.height =
        Math.max(120, 40 + lessons.length * 22) + "px";
    DrawChartOrNotice("lessonsBox", "lessonsEmpty", "lessons", lessons.length > 0, {
        type: "bar",
        data: {
            labels: lessons.map(function (l) { return l.name; }),
            datasets: [{ label: "句子", data: lessons.map(function (l) { return l.sentences; }),
                backgroundColor: "#5bb26a" }]
        },
        options: { indexAxis: "y", plugins: { legend: { display: false } },
            scales: { x: { beginAtZero: true, ticks: { precision: 0 } } } }
    });

    DrawChartOrNotice("scoresBox", "scoresEmpty", "scores", scores.length > 0, {
        type: "line",
        data: {
            labels: scores.map(function (s) { return s.day; }),
            datasets: [
                { label: "平均分", data: scores.map(function (s) { return s.average; }),
                    borderColor: "#d68a2e", backgroundColor: "#d68a2e", pointRadius: 2 },
                { label: "最高分", data: scores.map(function (s) { return s.best; }),
                    borderColor: "#3a9b5a", backgroundColor: "#3a9b5a", pointRadius: 2 }
            ]
        },
        options: { scales: { y: { min: 0, max: 100 } } }
    });
    return "1";
}
