/*
 * Holds the complete HTML page as one compile-time string, into which `FillTaskPage` puts the
 * trees' JSON. When the page loads, its script marks the active layout button and draws all trees;
 * a click on the other button changes `layout` and draws everything again from the same data. Each
 * drawing first derives colour scales from all trees together, so a task name is coloured on one
 * scale across them, and then handles each root by itself: measure the text, size the boxes, let
 * D3 place the nodes, and add the links, shares and boxes as SVG.
 */
#include "trace/task_page_template.h"

namespace kelvatrix::trace {

namespace {

// Boxes are measured before layout because the largest width W and height H set the spacing.
// Horizontally, with W = 90 and three levels, the width is 120 × 3 = 360 and D3 gets 270 for
// depth, so levels start at 0, 135 and 270 with gaps of at least 45. D3's x is then the vertical
// position, hence the swapped coordinates. Durations 10, 20 and 40 under one name give the domain
// 10, 25, 40; equal durations get no scale and no fill. `formatDuration` starts at the largest
// non-zero unit: 1500 becomes "1µs.500ns". Null trees or children count as empty lists.
constexpr std::string_view kTemplate = R"page(<!DOCTYPE html>
<html lang="">
<head>
    <meta charset="UTF-8">
    <title></title>
    <style>
        body { margin: 0; font-family: sans-serif; }
        .controls { position: fixed; top: 0; left: 0; padding: 5px; background: white; }
        .controls button { padding: 5px; border: none; border-radius: 4px; cursor: pointer; }
        #trees { margin-top: 40px; }
    </style>
    <script src="https://cdn.jsdelivr.net/npm/d3@7.9.0/dist/d3.min.js"></script>
</head>
<body>
<div class="container">
    <div class="controls">
        <button id="horizontal">Horizonal</button>
        <button id="vertical">Vertical</button>
    </div>
    <div id="trees"></div>
</div>
<script>
const treeData = {{.Treedata}};

const FONT = "20px sans-serif";
const LINE_HEIGHT = 20;
const LINE_GAP = 5;
const PADDING = 5;
const GRADE = ["#1a9850", "#fee08b", "#d73027"];
const ACTIVE = "gray";
const INACTIVE = "rgb(189, 189, 189)";
const LAYOUTS = ["horizontal", "vertical"];

let layout = "horizontal";

function duration(task) {
    return task.EndTime - task.StartTime;
}

function pad2(n) {
    return n < 10 ? "0" + n : String(n);
}

// From the largest non-zero unit down; the hours are not wrapped at a day.
function formatDuration(ns) {
    if (ns < 0) return "-" + formatDuration(-ns);
    const units = [
        [Math.floor(ns / 3600e9), v => pad2(v) + "h:"],
        [Math.floor(ns / 60e9) % 60, v => pad2(v) + "m:"],
        [Math.floor(ns / 1e9) % 60, v => pad2(v) + "s."],
        [Math.floor(ns / 1e6) % 1000, v => v + "ms."],
        [Math.floor(ns / 1e3) % 1000, v => v + "µs."],
    ];
    let text = "";
    for (const [value, format] of units) {
        if (text !== "" || value !== 0) text += format(value);
    }
    return text + (ns % 1000) + "ns";
}

function children(task) {
    return task.Children || [];
}

function allTasks(roots) {
    const tasks = [];
    const pending = roots.slice();
    while (pending.length > 0) {
        const task = pending.pop();
        tasks.push(task);
        for (const child of children(task)) pending.push(child);
    }
    return tasks;
}

// Per task name whose durations differ: green for the shortest, red for the longest.
function colourScales(roots) {
    const extents = new Map();
    for (const task of allTasks(roots)) {
        const d = duration(task);
        const extent = extents.get(task.Name);
        if (extent === undefined) {
            extents.set(task.Name, [d, d]);
        } else {
            extent[0] = Math.min(extent[0], d);
            extent[1] = Math.max(extent[1], d);
        }
    }
    const scales = new Map();
    for (const [name, [low, high]] of extents) {
        if (low === high) continue;
        scales.set(name, d3.scaleLinear().domain([low, (low + high) / 2, high]).range(GRADE).interpolate(d3.interpolateHcl));
    }
    return scales;
}

function textLines(task) {
    const lines = task.Name.split(" ");
    if (task.Logs) {
        // Sorted again: objects put keys that look like numbers first.
        for (const category of Object.keys(task.Logs).sort()) lines.push(category + ": " + task.Logs[category]);
    }
    lines.push("(" + formatDuration(duration(task)) + ")");
    return lines;
}

let measurer = null;

function textWidth(line) {
    if (measurer === null) {
        measurer = d3.select("body").append("svg")
            .attr("width", 0).attr("height", 0)
            .style("position", "absolute").style("visibility", "hidden")
            .append("text").style("font", FONT);
    }
    measurer.text(line);
    return measurer.node().getComputedTextLength();
}

function share(parent, child) {
    return (duration(child) / duration(parent) * 100).toFixed(2) + "%";
}

function drawTree(root, index, scales) {
    const horizontal = layout === "horizontal";
    const hierarchy = d3.hierarchy(root, children);
    const nodes = hierarchy.descendants();
    for (const node of nodes) {
        node.lines = textLines(node.data);
        node.boxWidth = d3.max(node.lines, textWidth) + 2 * PADDING;
        node.boxHeight = node.lines.length * LINE_HEIGHT + (node.lines.length - 1) * LINE_GAP + 2 * PADDING;
    }
    const W = d3.max(nodes, n => n.boxWidth);
    const H = d3.max(nodes, n => n.boxHeight);
    const D = hierarchy.height + 1;
    const M = d3.max(d3.rollup(nodes, v => v.length, n => n.height).values());
    const width = horizontal ? (W + W / 3) * D : 1.5 * W * M;
    const height = horizontal ? 1.5 * H * M : 3 * H * D;
    d3.tree().size(horizontal ? [height, width - W] : [width - W, height - H])(hierarchy);
    for (const node of nodes) {
        node.left = horizontal ? node.y : node.x - node.boxWidth / 2;
        node.top = horizontal ? node.x - node.boxHeight / 2 : node.y;
    }
    const from = n => horizontal ? [n.left + n.boxWidth, n.top + n.boxHeight / 2] : [n.left + n.boxWidth / 2, n.top + n.boxHeight];
    const to = n => horizontal ? [n.left, n.top + n.boxHeight / 2] : [n.left + n.boxWidth / 2, n.top];
    const viewBox = horizontal ? [0, -H / 2, width, height + H] : [-W / 2, 0, width, height + H];

    const svg = d3.select("#trees").append("div").attr("id", "tree" + index)
        .append("svg").attr("width", width).attr("height", height + H).attr("viewBox", viewBox.join(" "));
    const links = hierarchy.links();
    svg.append("g").attr("class", "links")
        .attr("fill", "none").attr("stroke", "#555").attr("stroke-opacity", 0.7).attr("stroke-width", 2.5)
        .selectAll("line").data(links).join("line")
        .attr("x1", l => from(l.source)[0]).attr("y1", l => from(l.source)[1])
        .attr("x2", l => to(l.target)[0]).attr("y2", l => to(l.target)[1]);
    svg.append("g").attr("class", "shares")
        .selectAll("text").data(links).join("text")
        .attr("x", l => (from(l.source)[0] + to(l.target)[0]) / 2)
        .attr("y", l => (from(l.source)[1] + to(l.target)[1]) / 2)
        .attr("text-anchor", "middle").attr("dominant-baseline", "middle")
        .attr("stroke", "white").attr("stroke-width", 3).attr("paint-order", "stroke")
        .style("font", FONT)
        .text(l => share(l.source.data, l.target.data));
    const node = svg.append("g").attr("class", "nodes")
        .selectAll("g").data(nodes).join("g")
        .attr("transform", n => "translate(" + n.left + "," + n.top + ")");
    node.append("title").text(n => n.ancestors().reverse().map(a => a.data.Name).join("."));
    node.append("rect")
        .attr("width", n => n.boxWidth).attr("height", n => n.boxHeight).attr("stroke", "black")
        .attr("fill", n => {
            const scale = scales.get(n.data.Name);
            return scale === undefined ? "none" : scale(duration(n.data));
        });
    node.append("text").style("font", FONT).attr("dominant-baseline", "hanging")
        .selectAll("tspan").data(n => n.lines).join("tspan")
        .attr("x", PADDING).attr("y", (line, i) => 2 * PADDING + i * (LINE_HEIGHT + LINE_GAP))
        .text(line => line);
}

function drawAll() {
    d3.select("#trees").selectAll("*").remove();
    const roots = treeData || [];
    const scales = colourScales(roots);
    roots.forEach((root, index) => drawTree(root, index, scales));
}

function markActive() {
    for (const name of LAYOUTS) {
        const button = document.getElementById(name);
        button.style.background = name === layout ? ACTIVE : INACTIVE;
        button.classList.toggle("active", name === layout);
    }
}

for (const name of LAYOUTS) {
    document.getElementById(name).addEventListener("click", () => {
        if (name === layout) return;
        layout = name;
        markActive();
        drawAll();
    });
}

markActive();
drawAll();
</script>
</body>
</html>
)page";

// The address stands twice, in the page's script tag and in the header's constant, and both must
// change together. If only one did, a search for `kD3Address` in the page would find nothing and a
// replacement of it would have no effect. The check turns such a mismatch into a compile error and
// costs nothing at run time.
static_assert(kTemplate.find(kD3Address) != std::string_view::npos);
// `FillTaskPage` relies on this: it uses the position it finds without testing for `npos`. With no
// placeholder, the first part would be the whole page, and adding the placeholder's 13 characters
// to `npos` would wrap round to 12, so nearly all of the page would follow again after the data.
// Only the first occurrence is filled, so a second one would stay in the page as text.
static_assert(kTemplate.find(kTreedataPlaceholder) != std::string_view::npos);

}  // namespace

// Copies just the pointer and length; the characters are a string literal and live as long as the
// program. The value is a constant expression, so the view is ready before any dynamic
// initialisation in other files runs. The header's `extern` declaration gives this constant
// external linkage, which a namespace-scope `const` would otherwise lack.
const std::string_view kTaskPageTemplate = kTemplate;

}  // namespace kelvatrix::trace
