(function () {
  "use strict";
  var scriptStart = performance.now();
  var SHOWN_COPIES = 200, SHOWN_LETTERS = 60, LONGEST_SHOWN_COPY = 500, SHOWN_END = 250, KEPT_PARTS = 8;
  var facts = JSON.parse(document.getElementById("ts-facts").textContent);
  var total = facts.repeats, sequenceLength = facts.length;
  var start = new Float64Array(total), end = new Float64Array(total), unit = new Float64Array(total),
      copies = new Float64Array(total), identity = new Float64Array(total), letters = null;
  // The numbers of every repeat are read at once into columns; the letters
  // of a part only when one of its repeats is shown (a few parts are kept).
  var parts = [], keptParts = [], n = 0;
  var letterNodes = document.querySelectorAll("script.ts-letters");
  Array.prototype.forEach.call(document.querySelectorAll("script.ts-rows"), function (node, p) {
    var rows = JSON.parse(node.textContent);
    parts.push({first: n, node: letterNodes[p], records: null});
    // Starts count from the start before (0 for a part's first), ends from
    // their start; identities are in tenths of a percent.
    for (var k = 0, at = 0; k + 5 <= rows.length && n < total; k += 5, n++) {
      at += rows[k];
      start[n] = at; end[n] = at + rows[k + 1]; unit[n] = rows[k + 2]; copies[n] = rows[k + 3];
      identity[n] = rows[k + 4] / 10;
    }
  });
  total = n;

  function partOf(i) {
    var low = 0, high = parts.length - 1;
    while (low < high) { var middle = (low + high + 1) >> 1; if (parts[middle].first <= i) low = middle; else high = middle - 1; }
    return parts[low];
  }
  function lettersRecord(i) {
    var part = partOf(i);
    if (!part.records) {
      part.records = JSON.parse(part.node.textContent);
      keptParts.push(part);
      if (keptParts.length > KEPT_PARTS) keptParts.shift().records = null;
    }
    return part.records[i - part.first];
  }

  // The letters from `from` on, at most `count`, cut at the end of the
  // sequence: a string of one character per letter, or three letters packed
  // in each character. `limit`, when given, reads no more than that many.
  var DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", TRIPLES = {};
  for (var d = 0; d < 64; d++) TRIPLES[DIGITS.charAt(d)] = "ACGT".charAt(d >> 4) + "ACGT".charAt((d >> 2) & 3) + "ACGT".charAt(d & 3);
  function unpack(value, from, count, limit) {
    var size = Math.max(0, Math.min(from + count, sequenceLength) - from);
    var wanted = limit === undefined ? size : Math.min(size, limit);
    if (value.length === size) return value.substring(0, wanted);
    var text = "", end = Math.ceil(wanted / 3);
    for (var c = 0; c < end; c++) text += TRIPLES[value.charAt(c)];
    return text.substring(0, wanted);
  }
  // The copies of repeat i as [start, length, letters] (letters: a string,
  // or the first and the last letters of a long copy), then what follows a
  // lone copy.
  function copiesOf(i) {
    var record = lettersRecord(i), list = [], u = unit[i], count = copies[i], c;
    if (typeof record === "string" || typeof record[0] === "string") {
      var stretch = unpack(typeof record === "string" ? record : record[0], start[i], u * count);
      for (c = 0; c < count; c++) list.push([start[i] + c * u, u, stretch.substring(c * u, (c + 1) * u)]);
    } else {
      for (c = 0; c < count; c++) {
        var from = record[3 * c], length = record[3 * c + 1], value = record[3 * c + 2];
        list.push([from, length, typeof value === "string" ? unpack(value, from, length) :
          [unpack(value[0], from, SHOWN_END), unpack(value[1], from + length - SHOWN_END, SHOWN_END)]]);
      }
    }
    var next = count === 1 ? start[i] + u : 0;
    return {list: list, following: count === 1 ? unpack(record[record.length - 1], next, Math.min(u, SHOWN_END)) : null};
  }
  // The table's letters: the first copy's first letters, read alone.
  function firstLetters(i) {
    var record = lettersRecord(i), value, count;
    if (typeof record === "string" || typeof record[0] === "string") {
      value = typeof record === "string" ? record : record[0];
      count = unit[i] * copies[i];
    } else {
      value = record[2];
      count = record[1];
      if (typeof value !== "string") { value = value[0]; count = SHOWN_END; }
    }
    var text = unpack(value, start[i], count, Math.min(unit[i], SHOWN_LETTERS));
    return unit[i] > SHOWN_LETTERS ? text + "\u2026" : text;
  }
  function letterColumn() {
    if (!letters) { letters = new Array(total); for (var i = 0; i < total; i++) letters[i] = firstLetters(i); }
    return letters;
  }

  var table = document.getElementById("ts-table");
  var tbody = table.tBodies[0];
  var headers = table.tHead.rows[0].cells;
  var minInput = document.getElementById("ts-min"), maxInput = document.getElementById("ts-max");
  var identityInput = document.getElementById("ts-identity");
  var sizeSelect = document.getElementById("ts-size"), status = document.getElementById("ts-status");
  var order = new Uint32Array(0), sortColumn = -1, sortDirection = 1, page = 0;
  var opened = new Map();  // row index -> number of copies shown

  function pageSize() { return parseInt(sizeSelect.value, 10) || 100; }

  function filterRows() {
    var low = parseInt(minInput.value, 10), high = parseInt(maxInput.value, 10);
    var least = parseFloat(identityInput.value);
    if (isNaN(low)) low = -Infinity;
    if (isNaN(high)) high = Infinity;
    if (isNaN(least)) least = -Infinity;
    var list = new Uint32Array(total), m = 0;
    for (var i = 0; i < total; i++) if (unit[i] >= low && unit[i] <= high && identity[i] >= least) list[m++] = i;
    order = list.subarray(0, m);
    sortRows();
  }

  function sortRows() {
    if (sortColumn < 0) { order.sort(); return; }
    var direction = sortDirection;
    if (sortColumn === 5) {
      var key = letterColumn();
      order.sort(function (a, b) { var x = key[a], y = key[b]; return x < y ? -direction : x > y ? direction : a - b; });
    } else {
      var numbers = [start, end, unit, copies, identity][sortColumn];
      order.sort(function (a, b) { return (numbers[a] - numbers[b]) * direction || a - b; });
    }
  }

  // As in the RTF report: a soft-masked a, c, g, t in the colour of its capital.
  var LETTER_CLASS = facts.softMask ? {A: "a", C: "c", G: "g", T: "t", a: "a", c: "c", g: "g", t: "t"} :
    {A: "a", C: "c", G: "g", T: "t"};
  function escapeHtml(text) {
    return text.replace(/[&<>"']/g, function (c) { return "&#" + c.charCodeAt(0) + ";"; });
  }
  // Runs of one letter share a span: a copy of 500 letters stays light.
  function coloured(text) {
    var html = "", i = 0;
    while (i < text.length) {
      var letter = text.charAt(i), j = i + 1;
      while (j < text.length && text.charAt(j) === letter) j++;
      var run = text.substring(i, j), name = LETTER_CLASS[letter];
      html += name ? '<span class="' + name + '">' + run + "</span>" : escapeHtml(run);
      i = j;
    }
    return html;
  }
  function copyLetters(value, length) {
    if (typeof value === "string") return coloured(value);
    return coloured(value[0]) + '<span class="cut" title="' + (length - 2 * SHOWN_END) +
      ' letters not shown"> \u2026 </span>' + coloured(value[1]);
  }
  function copyLine(className, from, length, mark, html) {
    return '<div class="' + className + '"><span class="num">' + from + '</span><span class="num">' + length +
      "</span>" + mark + '<span class="seq">' + html + "</span></div>";
  }

  function detailsRow(i) {
    var shownCopies = copiesOf(i), count = copies[i], shown = Math.min(count, opened.get(i)), html = "";
    for (var c = 0; c < shown; c++) {
      var copy = shownCopies.list[c];
      html += copyLine("copy", copy[0], copy[1], " ", copyLetters(copy[2], copy[1]));
    }
    var next = shownCopies.following;
    if (next !== null) {
      var length = unit[i];
      html += copyLine("copy next", start[i] + length, length, "*",
        coloured(next) + (length > LONGEST_SHOWN_COPY ? '<span class="cut"> \u2026 </span>' : ""));
    }
    var more = count > shown ? '<p><button type="button" class="all">show all ' + count + " copies</button></p>" : "";
    var tr = document.createElement("tr");
    tr.className = "details";
    tr.dataset.i = i;
    tr.innerHTML = '<td colspan="6"><p class="note">' + count + " cop" + (count === 1 ? "y" : "ies") + " of " +
      unit[i] + " letters from " + start[i] + " to " + end[i] + ", copy identity " + identity[i].toFixed(1) + "%" +
      (next !== null ? "; * the letters that follow the copy, with which it is compared" : "") +
      '</p><div class="copies">' + html + "</div>" + more + "</td>";
    return tr;
  }

  function cell(tr, value, className) {
    var td = document.createElement("td");
    td.textContent = value;
    if (className) td.className = className;
    tr.appendChild(td);
  }

  function render() {
    var size = pageSize(), count = order.length, pages = Math.max(1, Math.ceil(count / size));
    page = Math.max(0, Math.min(page, pages - 1));
    var from = page * size, to = Math.min(count, from + size);
    var body = document.createElement("tbody");
    for (var r = from; r < to; r++) {
      var i = order[r], tr = document.createElement("tr");
      tr.className = opened.has(i) ? "row open" : "row";
      tr.dataset.i = i;
      cell(tr, start[i]); cell(tr, end[i]); cell(tr, unit[i]); cell(tr, copies[i]); cell(tr, identity[i].toFixed(1));
      cell(tr, firstLetters(i), "letters");
      body.appendChild(tr);
      if (opened.has(i)) body.appendChild(detailsRow(i));
    }
    if (count === 0) {
      var empty = document.createElement("tr");
      empty.innerHTML = '<td colspan="6" class="note">' +
        (total === 0 ? "No repeats were found." : "No repeat passes these filters.") + "</td>";
      body.appendChild(empty);
    }
    table.replaceChild(body, tbody);
    tbody = body;
    status.textContent = count === 0 ? "no rows" : "rows " + (from + 1) + "\u2013" + to + " of " + count +
      (count < total ? " (of " + total + ")" : "") + ", page " + (page + 1) + " of " + pages;
    for (var h = 0; h < headers.length; h++) {
      headers[h].setAttribute("aria-sort", h === sortColumn ? (sortDirection > 0 ? "ascending" : "descending") : "none");
    }
  }

  table.tHead.addEventListener("click", function (event) {
    var button = event.target.closest("button[data-col]");
    if (!button) return;
    var column = parseInt(button.getAttribute("data-col"), 10);
    if (column === sortColumn) sortDirection = -sortDirection; else { sortColumn = column; sortDirection = 1; }
    sortRows();
    page = 0;
    render();
  });
  table.addEventListener("click", function (event) {
    var all = event.target.closest("button.all");
    if (all) {
      var shown = parseInt(all.closest("tr").dataset.i, 10);
      opened.set(shown, copies[shown]);
      render();
      return;
    }
    var tr = event.target.closest("tr.row");
    if (!tr) return;
    var row = parseInt(tr.dataset.i, 10);
    if (opened.has(row)) opened.delete(row); else opened.set(row, SHOWN_COPIES);
    render();
  });
  function refilter() { filterRows(); page = 0; render(); }
  minInput.addEventListener("input", refilter);
  maxInput.addEventListener("input", refilter);
  identityInput.addEventListener("input", refilter);
  sizeSelect.addEventListener("change", function () { page = 0; render(); });
  document.getElementById("ts-first").addEventListener("click", function () { page = 0; render(); });
  document.getElementById("ts-prev").addEventListener("click", function () { page--; render(); });
  document.getElementById("ts-next").addEventListener("click", function () { page++; render(); });
  document.getElementById("ts-last").addEventListener("click", function () { page = Infinity; render(); });

  filterRows();
  // "#start=N" opens the repeats that start at N, on the page of the first.
  var wanted = /^#start=(\d+)$/.exec(location.hash);
  if (wanted) {
    var at = Number(wanted[1]);
    for (var w = 0; w < order.length; w++) {
      if (start[order[w]] === at) {
        if (!opened.size) page = Math.floor(w / pageSize());
        opened.set(order[w], SHOWN_COPIES);
      }
    }
  }
  render();
  void document.body.offsetHeight;  // the first page laid out
  var loaded = performance.now();

  // Opened with "#selftest": works the table as a user would and writes
  // what it saw into the page (and the console), for the browser test.
  if (location.hash === "#selftest") {
    var lines = [], out = document.getElementById("ts-selftest");
    var column = function (c) {
      return Array.prototype.map.call(tbody.querySelectorAll("tr.row"), function (tr) { return tr.cells[c].textContent; }).join(",");
    };
    var shownCopies = function () {
      return Array.prototype.map.call(tbody.querySelectorAll("tr.details .copy"), function (line) {
        return Array.prototype.map.call(line.children, function (part) { return part.textContent.trim(); }).join(" ");
      }).join("|");
    };
    var navigation = performance.getEntriesByType("navigation")[0] || {};
    lines.push("load-ms=" + Math.round(loaded));
    lines.push("response-ms=" + Math.round(navigation.responseStart || 0));
    lines.push("read-ms=" + Math.round(navigation.responseEnd || 0));
    lines.push("parsed-ms=" + Math.round(scriptStart));
    lines.push("script-ms=" + Math.round(loaded - scriptStart));
    lines.push("total=" + total);
    lines.push("rows=" + tbody.querySelectorAll("tr.row").length);
    lines.push("units=" + column(2));
    lines.push("letters=" + column(5));
    var t0 = performance.now();
    headers[2].querySelector("button").click();
    lines.push("sort-ms=" + Math.round(performance.now() - t0));
    lines.push("units-ascending=" + column(2));
    lines.push("sort-state=" + headers[2].getAttribute("aria-sort"));
    headers[2].querySelector("button").click();
    lines.push("units-descending=" + column(2));
    tbody.querySelector("tr.row").click();
    lines.push("details-longest=" + shownCopies());
    tbody.querySelector("tr.row").click();
    t0 = performance.now();
    headers[5].querySelector("button").click();
    lines.push("letter-sort-ms=" + Math.round(performance.now() - t0));
    lines.push("letters-ascending=" + column(5));
    headers[4].querySelector("button").click();
    lines.push("identities-ascending=" + column(4));
    headers[4].querySelector("button").click();
    lines.push("identities-descending=" + column(4));
    lines.push("identity-sort-state=" + headers[4].getAttribute("aria-sort"));
    headers[0].querySelector("button").click();
    lines.push("starts=" + column(0));
    lines.push("ends=" + column(1));
    lines.push("copies=" + column(3));
    lines.push("identities=" + column(4));
    tbody.querySelector("tr.row").click();
    lines.push("details-lines=" + shownCopies());
    var second = tbody.querySelectorAll("tr.row")[1];
    if (second) second.click();
    ["a", "c", "g", "t"].forEach(function (name) {
      var span = tbody.querySelector("tr.details .seq ." + name);
      lines.push("colour-" + name + "=" + (span ? getComputedStyle(span).color : "none"));
    });
    minInput.value = "30"; maxInput.value = "40";
    minInput.dispatchEvent(new Event("input"));
    lines.push("filtered-units=" + column(2));
    minInput.value = ""; maxInput.value = ""; identityInput.value = "80";
    identityInput.dispatchEvent(new Event("input"));
    lines.push("identity-filtered-starts=" + column(0));
    lines.push("identity-filtered=" + column(4));
    identityInput.value = "100.1";
    identityInput.dispatchEvent(new Event("input"));
    lines.push("identity-filtered-none=" + tbody.querySelectorAll("tr.row").length + " " + status.textContent);
    lines.push("header=" + (document.getElementById("ts-header") || {textContent: ""}).textContent);
    lines.push("input=" + document.getElementById("ts-input").textContent);
    lines.push("title=" + document.title);
    lines.push("plot-labels=" + Array.prototype.map.call(document.querySelectorAll("#ts-map .mark-label"), function (t) { return t.textContent; }).join(","));
    lines.push("hostile=" + typeof window.tsHostile);
    lines.push("errors=" + window.tsErrors.length + (window.tsErrors.length ? " " + window.tsErrors.join(" | ") : ""));
    out.textContent = lines.join("\n") + "\n";
    console.log("selftest " + lines.join(" "));
  }
})();
