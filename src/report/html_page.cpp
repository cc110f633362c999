/*
 * Writes the fixed HTML around the repeat data. appendPageTop writes the head and the first facts,
 * then leaves the <dl> list open. The caller then writes the parts' data scripts, and
 * appendPageEnd adds the closing facts, closes the list, and writes the repeat map, the table
 * skeleton, the facts JSON and the page's script. Text taken from the input goes through
 * markup::appendText. The style and script come unchanged from assets.
 */
#include "report/html_page.h"

#include <sstream>

#include "common/markup_text.h"
#include "common/path_names.h"
#include "report/page/report_css.h"
#include "report/page/report_js.h"

namespace htmlpage {

namespace {

// Collects the page's script errors from the first moment on, so that a
// viewer (and the browser test) can tell a page that works from one that
// broke half-way.
constexpr std::string_view kErrorCollector =
    "<script>window.tsErrors=[];window.addEventListener(\"error\",function(e){"
    "window.tsErrors.push(String(e.message||e));});</script>\n";

// The page's style and script are src/report/page/report.css and report.js,
// built into the program (see src/report/CMakeLists.txt) so that the report
// stays one file that opens offline. They reach the page byte for byte as
// the files hold them, comments included. The script reads the rows of every
// part once into columns, then filters, sorts and shows one page of them at
// a time; a repeat's copies are read from its part's data only when it is
// opened.
void appendStyle(std::string& out) {
    // The style goes in the head, so the page is styled from its first paint.
    out += "<style>\n";
    out += assets::kReportStyle;
    out += "</style>\n";
}

// The script is appended last, after the part data and ts-facts, so those elements are already in
// the document when it runs.
void appendScript(std::string& out) {
    out += "<script>\n";
    out += assets::kReportScript;
    out += "</script>\n";
}

// Only rawValue is escaped. term and id are written as given, so callers pass fixed literals. An
// empty id leaves out the id attribute.
void appendFact(std::string& out, std::string_view term, std::string_view id, std::string_view rawValue) {
    out += "<dt>";
    out += term;
    out += "</dt><dd";
    if (!id.empty()) {
        out += " id=\"";
        out += id;
        out += '"';
    }
    out += '>';
    markup::appendText(out, rawValue);
    out += "</dd>\n";
}

}  // namespace

void appendPageTop(std::string& out, const PageTop& top) {
    // The title names only the input's file name. The Input fact below shows the whole path.
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Tandem repeats of ";
    markup::appendText(out, fileNameOf(top.inputPath));
    out += "</title>\n";
    // The error collector comes before the style and the page's script, so it is in place before
    // any of that script runs.
    out += kErrorCollector;
    appendStyle(out);
    out += "</head>\n<body>\n<h1>Tandem repeats</h1>\n<dl class=\"facts\">\n";
    appendFact(out, "Input", "ts-input", top.inputPath);
    // The header line without the ">" that opens it.
    std::string_view header = top.header;
    // Only one leading ">" is removed. A letter file's empty header gives no Header fact.
    if (header.starts_with('>')) header.remove_prefix(1);
    if (!header.empty()) appendFact(out, "Header", "ts-header", header);
    appendFact(out, "Length", "ts-length", std::to_string(top.length) + " letters");

    std::string words;
    // Joins the switch words with single blanks, giving "none" when there are none.
    for (const std::string& word : top.switchWords) {
        if (!words.empty()) words += ' ';
        words += word;
    }
    appendFact(out, "Switches", "ts-switches", words.empty() ? "none" : words);
    // For example, key length 12, part length 100000, peak filter 3 and one thread give "key
    // string length 12, part length 100000, peak filter 3, 1 worker". A thread count of 0 names
    // one worker per hardware thread instead.
    const std::string settings = "key string length " + std::to_string(top.keyLength) + ", part length " +
                                 std::to_string(top.partLength) + ", peak filter " + std::to_string(top.peakFilter) +
                                 ", " +
                                 (top.threadCount == 0 ? std::string("one worker per hardware thread")
                                                       : std::to_string(top.threadCount) + " worker" +
                                                             (top.threadCount == 1 ? "" : "s")) +
                                 (top.softMask ? ", soft-masked (a, c, g, t, n count as A, C, G, T, N)" : "");
    appendFact(out, "Settings", "ts-settings", settings);
}

// This continues the <dl> that appendPageTop left open, so it must follow it. end.repeatMap must
// not be null, because it is dereferenced below.
void appendPageEnd(std::string& out, const PageEnd& end) {
    appendFact(out, "Repeats", "ts-count", std::to_string(end.repeatCount));
    std::ostringstream seconds;
    // The stream's default formatting uses up to six significant digits, so 1.25 shows as "1.25
    // sec".
    seconds << end.seconds;
    appendFact(out, "Duration", "ts-duration", seconds.str() + " sec");
    out += "</dl>\n";

    out += "<section id=\"ts-map\">\n<h2>Repeat map</h2>\n<p class=\"note\">How often a run of ";
    out += std::to_string(end.keyLength);
    const std::uint32_t last = end.repeatMap->lastDistance;
    out += " letters recurs exactly d letters after its previous occurrence, over the whole sequence: ";
    // lastDistance 0 marks a map with no recurring run, and the note says so instead of giving a
    // range of distances.
    if (last == 0) {
        out += "no run of so many letters recurs in this sequence.</p>\n";
    } else {
        out += "distances 1 to " + std::to_string(last) +
               ", counts on a log scale. Dashed lines mark the periods the search used.</p>\n";
    }
    appendHistogramSvg(out, *end.repeatMap, false);
    out += "<p>Periods used by the search";
    if (end.periods.empty()) {
        out += ": none.</p>\n";
    } else {
        // The count comes first; then the ascending periods go in a span with id ts-periods,
        // separated by ", ".
        out += " (" + std::to_string(end.periods.size()) + "): <span class=\"mono\" id=\"ts-periods\">";
        for (std::size_t i = 0; i < end.periods.size(); ++i) {
            if (i > 0) out += ", ";
            out += std::to_string(end.periods[i]);
        }
        out += "</span></p>\n";
    }
    out += "</section>\n";

    // The table body is left empty. The header buttons carry data-col 0 to 5 in column order.
    out += R"html(<section id="ts-repeats">
<h2>Repeats</h2>
<p class="note">Positions count from 0, as in the text report; the end is the last letter of the last copy. Identity: the share of positions at which the further copies have the first copy's base (a lone copy: the letters that follow it). Click a repeat to see its copies, a column head to sort by it.</p>
<div class="controls">
<label>unit length from <input id="ts-min" type="number" min="0"></label>
<label>to <input id="ts-max" type="number" min="0"></label>
<label>identity at least <input id="ts-identity" type="number" min="0" max="100" step="0.1"> %</label>
<label>rows per page <select id="ts-size"><option>25</option><option selected>100</option><option>500</option><option>1000</option></select></label>
<span class="pager"><button type="button" id="ts-first" title="first page">&laquo;</button> <button type="button" id="ts-prev" title="previous page">&lsaquo;</button> <span id="ts-status"></span> <button type="button" id="ts-next" title="next page">&rsaquo;</button> <button type="button" id="ts-last" title="last page">&raquo;</button></span>
</div>
<table id="ts-table">
<thead><tr><th><button type="button" data-col="0">start</button></th><th><button type="button" data-col="1">end</button></th><th><button type="button" data-col="2">unit length</button></th><th><button type="button" data-col="3">copies</button></th><th><button type="button" data-col="4">identity %</button></th><th><button type="button" data-col="5">first copy</button></th></tr></thead>
<tbody></tbody>
</table>
<noscript><p>The table of repeats needs JavaScript.</p></noscript>
</section>
)html";
    // For example, 12 repeats in 5000 letters give {"repeats":12,"length":5000}. "softMask":true
    // is added only for soft-masked input.
    out += "<script type=\"application/json\" id=\"ts-facts\">{\"repeats\":" + std::to_string(end.repeatCount) +
           ",\"length\":" + std::to_string(end.length) +
           (end.softMask ? ",\"softMask\":true" : "") + "}</script>\n<pre id=\"ts-selftest\" hidden></pre>\n";
    appendScript(out);
    out += "</body>\n</html>\n";
}

}  // namespace htmlpage
