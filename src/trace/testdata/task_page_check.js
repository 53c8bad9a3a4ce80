// Loads a task tree page into jsdom with a local copy of D3 in place of the public
// address, text measurement stubbed at 10 pixels per character, and checks one
// scenario. Usage: node task_page_check.js PAGE D3_FILE SCENARIO
"use strict";

const fs = require("fs");
const { JSDOM, ResourceLoader } = require("jsdom");

const [pagePath, d3Path, scenario] = process.argv.slice(2);
const D3_ADDRESS = "https://cdn.jsdelivr.net/npm/d3@7.9.0/dist/d3.min.js";
const CHARACTER_WIDTH = 10;

const failures = [];
function check(condition, what) {
    if (!condition) failures.push(what);
}
function equal(got, want, what) {
    check(got === want, what + ": got " + JSON.stringify(got) + ", want " + JSON.stringify(want));
}
function near(got, want, what) {
    check(Math.abs(got - want) < 1e-6, what + ": got " + got + ", want " + want);
}

class LocalD3 extends ResourceLoader {
    fetch(url, options) {
        if (url !== D3_ADDRESS) {
            failures.push("unexpected resource " + url);
            return null;
        }
        return Promise.resolve(fs.readFileSync(d3Path));
    }
}

function load() {
    const html = fs.readFileSync(pagePath, "utf8");
    check(html.includes('<script src="' + D3_ADDRESS + '"></script>'), "the page loads D3 7.9.0");
    const dom = new JSDOM(html, {
        runScripts: "dangerously",
        resources: new LocalD3(),
        beforeParse(window) {
            window.SVGElement.prototype.getComputedTextLength = function () {
                return this.textContent.length * CHARACTER_WIDTH;
            };
        },
    });
    return new Promise((resolve, reject) => {
        dom.window.addEventListener("load", () => resolve(dom.window));
        dom.window.addEventListener("error", event => reject(event.error || event.message));
    });
}

// One node's lines, box and hover text, by the node's first line.
function nodes(window, treeIndex) {
    const tree = window.document.getElementById("tree" + treeIndex);
    if (tree === null) return null;
    const found = {};
    for (const g of tree.querySelectorAll("g.nodes > g")) {
        const lines = Array.from(g.querySelectorAll("tspan"), t => t.textContent);
        const rect = g.querySelector("rect");
        found[lines[0]] = {
            lines,
            last: lines[lines.length - 1],
            fill: rect.getAttribute("fill"),
            width: Number(rect.getAttribute("width")),
            height: Number(rect.getAttribute("height")),
            title: g.querySelector("title").textContent,
            lineYs: Array.from(g.querySelectorAll("tspan"), t => Number(t.getAttribute("y"))),
        };
    }
    return found;
}

function treeCount(window) {
    return window.document.getElementById("trees").children.length;
}

function buttons(window) {
    const h = window.document.getElementById("horizontal");
    const v = window.document.getElementById("vertical");
    return { h, v };
}

function line(window, treeIndex) {
    const l = window.document.querySelector("#tree" + treeIndex + " g.links line");
    return ["x1", "y1", "x2", "y2"].map(a => Number(l.getAttribute(a)));
}

const scenarios = {
    // outer (0 to 3 ms) with inner (1 µs to 1.001 ms).
    nested(window) {
        equal(treeCount(window), 1, "trees");
        const n = nodes(window, 0);
        equal(n.outer.last, "(3ms.0µs.0ns)", "outer duration");
        equal(n.inner.last, "(1ms.0µs.0ns)", "inner duration");
        equal(n.inner.title, "outer.inner", "hover text");
        equal(window.document.querySelector("#tree0 g.shares text").textContent, "33.33%", "share");
        // Widest line "(3ms.0µs.0ns)" of 13 characters; two lines.
        equal(n.outer.width, 13 * CHARACTER_WIDTH + 10, "box width");
        equal(n.outer.height, 2 * 20 + 5 + 10, "box height");
        equal(n.outer.lineYs.join(","), "10,35", "line places");
        equal(n.outer.fill, "none", "a name seen once has no fill");
        const svg = window.document.querySelector("#tree0 svg");
        const W = 140, H = 55;
        near(Number(svg.getAttribute("width")), (W + W / 3) * 2, "horizontal drawing width");
        near(Number(svg.getAttribute("height")), 1.5 * H * 1 + H, "horizontal view height");
        const [x1, y1, x2, y2] = line(window, 0);
        equal(y1, y2, "a horizontal link of an only child is level");
        check(x2 > x1, "the child stands right of its parent");

        const { h, v } = buttons(window);
        equal(h.textContent, "Horizonal", "first button");
        equal(v.textContent, "Vertical", "second button");
        equal(h.style.background, "gray", "horizontal is active at the start");
        equal(v.style.background, "rgb(189, 189, 189)", "vertical is inactive at the start");
        v.dispatchEvent(new window.MouseEvent("click", { bubbles: true }));
        equal(v.style.background, "gray", "vertical is active after its click");
        equal(h.style.background, "rgb(189, 189, 189)", "horizontal is inactive after the click");
        equal(treeCount(window), 1, "trees after the switch");
        const [vx1, vy1, vx2, vy2] = line(window, 0);
        equal(vx1, vx2, "a vertical link of an only child is upright");
        check(vy2 > vy1, "the child stands below its parent");
        near(Number(window.document.querySelector("#tree0 svg").getAttribute("height")), 3 * H * 2 + H,
            "vertical view height");
        v.dispatchEvent(new window.MouseEvent("click", { bubbles: true }));
        equal(treeCount(window), 1, "a click on the active button draws nothing more");
        h.dispatchEvent(new window.MouseEvent("click", { bubbles: true }));
        equal(line(window, 0)[1], line(window, 0)[3], "back to the horizontal layout");
    },
    // Roots of 61 s 5 ns, 999 ns, 25 h, and one without an end (started at 7 ns).
    durations(window) {
        equal(treeCount(window), 4, "trees");
        equal(nodes(window, 0).a.last, "(01m:01s.0ms.0µs.5ns)", "minutes and seconds");
        equal(nodes(window, 1).b.last, "(999ns)", "nanoseconds only");
        equal(nodes(window, 2).c.last, "(25h:00m:00s.0ms.0µs.0ns)", "hours beyond a day");
        equal(nodes(window, 3).d.last, "(-7ns)", "an unfinished task");
    },
    // "same" lasting 10 and 30, "single" once, and a name of two words with logs.
    colours(window) {
        const d3 = window.d3;
        const first = nodes(window, 0).same, second = nodes(window, 1).same;
        equal(d3.color(first.fill).formatHex(), "#1a9850", "the shortest is green");
        equal(d3.color(second.fill).formatHex(), "#d73027", "the longest is red");
        const words = nodes(window, 2).two;
        equal(words.fill, "none", "a name seen once has no fill");
        equal(words.lines.join("|"), "two|words|10: ten|9: nine|(5ns)", "name words, logs, duration");
        equal(words.title, "two words", "hover text of a root");
    },
    empty(window) {
        equal(treeCount(window), 0, "trees");
        const { h, v } = buttons(window);
        equal(h.textContent + "/" + v.textContent, "Horizonal/Vertical", "buttons");
    },
};

load()
    .then(window => {
        scenarios[scenario](window);
        window.close();
    })
    .catch(err => failures.push("the page failed: " + err))
    .finally(() => {
        for (const f of failures) console.log(f);
        process.exitCode = failures.length === 0 ? 0 : 1;
    });
