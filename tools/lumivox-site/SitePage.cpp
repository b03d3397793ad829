// The frame of the site's pages, its style sheet and its script (SitePage.h). The pages read
// whole without the script: it only fits the text layer's letters to the picture's cells and
// answers the search page from the index.
#include "tools/lumivox-site/SitePage.h"

#include "tools/lumivox-site/SiteText.h"

// Builds the frame around a page. The root is the relative way up to the site's top: "../../" for
// a pack page in packs/SLUG/, "../../../" for a piece in packs/SLUG/p/, so the links hold wherever
// the site is placed. The title is escaped here, but the body goes in as it is, so callers must
// have passed names and other outside text through Html already.
std::string SitePage(const std::string& root, const std::string& title, const std::string& body) {
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<link rel=\"icon\" href=\"data:,\">\n<title>" +
         Html(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + root +
         "site.css\">\n</head>\n<body>\n<a class=\"skip\" href=\"#main\">Skip to the content</a>\n"
         "<header>\n<nav aria-label=\"Site\"><a href=\"" +
         root + "index.html\">Art archive</a> <a href=\"" + root +
         "groups/index.html\">Groups</a> <a href=\"" + root +
         "artists/index.html\">Artists</a> <a href=\"" + root +
         "search.html\">Search</a></nav>\n</header>\n<main id=\"main\">\n" + body +
         "</main>\n<script src=\"" + root + "site.js\" defer></script>\n</body>\n</html>\n";
}

// The "text" layer lies over the picture with transparent letters, so the art can be selected,
// copied and searched in the browser while only the picture is seen. That needs "frame" to be
// positioned, since the layer's corner is set against it, and transform-origin at the top left, so
// that the script's stretching starts at the first cell. The raw string ends at the first closing
// bracket followed directly by a double quote, which the rules must therefore not contain.
const char* const kSiteCss = R"(/* The art archive's pages. */
body { margin: 0; background: #101014; color: #e8e8e8; font: 16px/1.45 system-ui, sans-serif; }
a { color: #8cc8ff; }
a:focus-visible, button:focus-visible, input:focus-visible { outline: 3px solid #ffd75f; outline-offset: 2px; }
header { background: #1c1c24; padding: .5em 1em; }
header nav a { margin-right: 1em; color: #fff; }
main { padding: 1em; max-width: 1400px; }
.skip { position: absolute; left: -999px; }
.skip:focus { left: 1em; top: 1em; background: #000; padding: .3em; z-index: 9; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(190px, 1fr)); gap: 1em; list-style: none; padding: 0; }
.grid li a { display: block; text-decoration: none; }
.grid img { display: block; width: 180px; max-width: 100%; height: auto; image-rendering: pixelated; background: #000; }
.grid .name { display: block; word-break: break-word; }
.count { color: #b8b8b8; }
.failed { color: #ff9c9c; }
table.sauce { border-collapse: collapse; margin: 1em 0; }
table.sauce th, table.sauce td { border: 1px solid #444; padding: .2em .6em; text-align: left; vertical-align: top; }
.note { background: #2a2a10; padding: .4em .8em; }
.art { margin: 1em 0; overflow-x: auto; max-width: 100%; }
.frame { position: relative; }
.frame img { display: block; image-rendering: pixelated; }
.text { position: absolute; left: 0; top: 0; margin: 0; color: transparent; white-space: pre;
  font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; transform-origin: 0 0; }
.text::selection, .text *::selection { background: rgba(80, 140, 255, .45); color: transparent; }
.pager a { margin-right: 1em; }
#results li { margin: .3em 0; }
@media (max-width: 600px) { main { padding: .5em; } .grid { grid-template-columns: repeat(auto-fill, minmax(140px, 1fr)); } }
)";

// Each letter's width is measured over 100 of them to even out rounding; where it is 7.2 px and
// the cell 9, the layer is stretched by 1.25. Pages without the search form stop there. Otherwise
// search.json is fetched once and each piece gets one lower-case string to look in. All words
// typed must occur in it, as parts of words too, so "aci" finds "acid". Results are set through
// textContent, so titles are not read as markup. Submitting puts the query into the address, from
// which it is taken again on loading.
const char* const kSiteJs =
    R"(// The art archive's script: the text layer's letters fitted to the cells, and the search.
'use strict';
(function () {
  // Each text layer's monospace advance stretched to the picture's cell width.
  for (const layer of document.querySelectorAll('.text[data-cell-width]')) {
    const probe = document.createElement('span');
    probe.textContent = 'M'.repeat(100);
    probe.style.visibility = 'hidden';
    layer.appendChild(probe);
    const width = probe.getBoundingClientRect().width / 100;
    layer.removeChild(probe);
    if (width > 0) layer.style.transform = 'scaleX(' + (Number(layer.dataset.cellWidth) / width) + ')';
  }
  const form = document.getElementById('search');
  if (!form) return;
  const input = form.querySelector('input');
  const results = document.getElementById('results');
  const status = document.getElementById('status');
  let index = null;
  function show() {
    const words = input.value.toLowerCase().split(/\s+/).filter(Boolean);
    results.textContent = '';
    if (!index || !words.length) { status.textContent = index ? '' : 'Loading the index...'; return; }
    const found = index.pieces.filter((p) => words.every((w) => p.k.includes(w)));
    status.textContent = found.length + (found.length === 1 ? ' piece found' : ' pieces found') +
      (found.length > 500 ? ' (the first 500 shown)' : '');
    for (const p of found.slice(0, 500)) {
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.href = p.u;
      a.textContent = p.t;
      li.appendChild(a);
      li.appendChild(document.createTextNode(' ' + [p.a, p.g, p.y, p.p].filter(Boolean).join(' / ')));
      results.appendChild(li);
    }
  }
  form.addEventListener('submit', (e) => { e.preventDefault(); history.replaceState(null, '', '?q=' + encodeURIComponent(input.value)); show(); });
  input.addEventListener('input', show);
  input.value = new URLSearchParams(location.search).get('q') || '';
  fetch('search.json').then((r) => r.json()).then((j) => {
    for (const p of j.pieces) p.k = [p.t, p.a, p.g, p.y, p.p, p.w].join(' ').toLowerCase();
    index = j;
    show();
  }).catch((e) => { status.textContent = 'The index could not be loaded: ' + e.message; });
})();
)";
