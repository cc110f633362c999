#!/usr/bin/env bash
# The HTML report in a real browser: headless Chromium opens the reports of
# two small inputs (one whose header tries to break out of the page's
# scripts, and the example sequence with copies of thousands of letters)
# with "#selftest", on which the page works its own table as a user would
# and writes what it saw into the page; this script compares that with what
# the text report of the same run lists. It also opens the repeat map
# picture (a real XML parser), and keeps screenshots of both in ARTIFACTS.
#
#   html_report_browser_test.sh TANDEMSCAN ARTIFACTS
#
# Exit 77 (a skip for ctest) when no Chromium is installed.
set -euo pipefail
tandemscan=$1
artifacts=$2
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: Chromium is not installed (scripts/ensure-tools --browser installs Debian's chromium package)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every run of the browser gets a fresh profile and nothing from outside.
open_page() {
  local profile=$1
  shift
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile-$profile" "$@" </dev/null
}

# The listing sequence of the report tests: five repeats, a lower-case letter at 242.
letters=TTAGTTGTGCCGCAGCGAAGTAGTGCTTGAAATATGCGACCCCTAAGTAGGAGCGTATGCGCCCAGTAACCAATGCCTGTTGAGATGCCAGACGCGTAAC
letters+=ACGACGACGACAACCATCAATAGACAGGTCATAATCGGTCCACCGGATCATTGGTGCATAGAGCCTGGGCGTTAACGCCCTTTATTACTAGCTTAATGGT
letters+=TTAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGTTaGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGTAATTGGATATTAGGCCTAA
header='listing </script><script>window.tsHostile=1</script><!-- & "q" '"'a'"
printf '>%s\n%s\n' "$header" "$letters" > "$work/listing.fasta"
(cd "$work" && "$tandemscan" -html -grm -grmsvg listing.fasta > console.txt) || fail "tandemscan ended with $?"

# The copies of the repeat with the longest unit (the first of them) as the
# page shows them, taken from the text report: "start length letters" per
# line; a copy of more than 500 letters by its first and last 250 letters
# around " … ", and after a lone copy at most 250 of the letters that follow.
longest_copies() {
  tr -d '\r' < "$1" | awk '
    NR <= 2 { next }
    /^   -------/ { record++; next }
    { lines[record] = lines[record] "\n" $0
      if (!($2 ~ /\*$/) && (best == "" || $2 + 0 > longest)) { longest = $2 + 0; best = record } }
    END {
      count = split(substr(lines[best], 2), copy, "\n")
      for (i = 1; i <= count; i++) {
        split(copy[i], field, " ")
        follows = field[2] ~ /\*$/
        sub(/\*$/, "", field[2])
        n = field[2] + 0
        letters = field[3]
        if (follows) shown = substr(letters, 1, 250) (n > 500 ? " …" : "")
        else if (n > 500) shown = substr(letters, 1, 250) " … " substr(letters, n - 249)
        else shown = letters
        sub(/ +$/, "", shown)
        out = out (i > 1 ? "|" : "") field[1] " " n " " shown
      }
      print out
    }'
}

# What the page should show, taken from the text report: per repeat its
# first copy's start, unit and letters, its end and its number of copies.
expected=$(awk '
  function flush() { if (have) { starts = starts sep first; units = units sep unit; ends = ends sep last;
                                 counts = counts sep count; firsts = firsts sep letters; sep = "," } }
  NR <= 2 { next }
  /^   -------/ { flush(); have = 1; count = 0; first = ""; next }
  $2 ~ /\*$/ { next }
  { if (first == "") { first = $1; unit = $2; letters = $3 } count++; last = $1 + $2 - 1 }
  END { flush(); print starts; print units; print ends; print counts; print firsts }
' <(tr -d '\r' < "$work/listing_Tandems.txt"))
{ read -r starts; read -r units; read -r ends; read -r counts; read -r firsts; } <<< "$expected"

# The copy identity of each repeat, counted here from the text report's
# letters: letter i of each further copy (or of the "*" line after a lone
# copy) against letter i mod L of the first copy of L letters; letters cut
# at the end of the sequence are missing from the lines and left out; only
# A, C, G and T agree (no -softmask here). Rounded down to a tenth; 0.0 when
# nothing is compared.
identities() {
  tr -d '\r' < "$1" | awk '
    function flush() {
      if (!have) return
      tenths = compared ? int(agreeing * 1000 / compared) : 0
      out = out sep int(tenths / 10) "." tenths % 10; sep = ","
    }
    NR <= 2 { next }
    /^   -------/ { flush(); have = 1; unit = ""; compared = 0; agreeing = 0; next }
    {
      letters = $3
      if (unit == "" && !($2 ~ /\*$/)) { unit = letters; size = $2 + 0; next }
      for (i = 1; i <= length(letters); i++) {
        u = (i - 1) % size + 1
        if (u > length(unit)) continue
        compared++
        c = substr(letters, i, 1)
        if (c == substr(unit, u, 1) && c ~ /^[ACGT]$/) agreeing++
      }
    }
    END { flush(); print out }'
}
listing_identities=$(identities "$work/listing_Tandems.txt")
alike_starts=$(paste -d' ' <(tr ',' '\n' <<< "$starts") <(tr ',' '\n' <<< "$listing_identities") |
  awk '$2 >= 80 { print $1 }' | paste -sd,)
sorted() { tr ',' '\n' <<< "$1" | LC_ALL=C sort "${@:2}" | paste -sd,; }
first_record=$(tr -d '\r' < "$work/listing_Tandems.txt" |
  awk 'NR > 2 && /^   -------/ { n++; next } n == 1 { sub(/\*$/, "", $2); print $1, $2, $3 }' | paste -sd'|')
in_range=$(tr ',' '\n' <<< "$units" | awk '$1 >= 30 && $1 <= 40' | paste -sd,)
periods=$(sed -n 's/.*<span class="mono" id="ts-periods">\([^<]*\)<.*/\1/p' "$work/listing_Tandems.html" | tr -d ' ')

# A page worked by its self-test: what it saw, one "name=value" a line.
self_test() {
  open_page "$1" --enable-logging=stderr --v=0 --dump-dom "file://$2#selftest" \
    > "$work/dom-$1.html" 2> "$work/browser-$1.log" || fail "the browser ended with $? on $2"
  if grep -q "Uncaught" "$work/browser-$1.log"; then fail "script errors: $(grep Uncaught "$work/browser-$1.log")"; fi
  seen=$(sed -n '/<pre id="ts-selftest"/,/<\/pre>/p' "$work/dom-$1.html" |
    sed 's/.*<pre id="ts-selftest"[^>]*>//; s/<\/pre>.*//; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g')
  [ -n "$seen" ] || fail "the page's script wrote no self-test result on $2"
}
value() { sed -n "s/^$1=//p" <<< "$seen"; }
check() {
  local actual
  actual=$(value "$1")
  if [ "$actual" != "$2" ]; then fail "$1: expected [$2], the page shows [$actual]"; else echo "ok: $1=$2"; fi
}
self_test 1 "$work/listing_Tandems.html"
check errors 0
check total 5
check rows 5
check units "$units"
check letters "$firsts"
check units-ascending "$(sorted "$units" -n)"
check sort-state ascending
check units-descending "$(sorted "$units" -nr)"
check letters-ascending "$(sorted "$firsts")"
check starts "$starts"
check ends "$ends"
check copies "$counts"
check identities "$listing_identities"
check identities-ascending "$(sorted "$listing_identities" -n)"
check identities-descending "$(sorted "$listing_identities" -nr)"
check identity-sort-state descending
check details-lines "$first_record"
check details-longest "$(longest_copies "$work/listing_Tandems.txt")"
check colour-a "rgb(255, 0, 0)"
check colour-c "rgb(0, 255, 0)"
check colour-g "rgb(0, 0, 255)"
check colour-t "rgb(127, 127, 0)"
check filtered-units "$in_range"
check identity-filtered-starts "$alike_starts"
check identity-filtered "$(tr ',' '\n' <<< "$listing_identities" | awk '$1 >= 80' | paste -sd,)"
check identity-filtered-none "0 no rows"
check header "$header"
check input listing.fasta
check title "Tandem repeats of listing.fasta"
check plot-labels "$periods"
check hostile undefined

# The example: copies of over 500 letters, shortened, and a copy cut at the end of the sequence.
mkdir "$work/example"
cp "$examples/example.fasta" "$work/example/"
(cd "$work/example" && "$tandemscan" -html example.fasta > console.txt) || fail "tandemscan ended with $? on the example"
self_test 5 "$work/example/example_Tandems.html"
check errors 0
check total "$(grep -c -- '^   -------' "$work/example/example_Tandems.txt")"
check details-longest "$(longest_copies "$work/example/example_Tandems.txt")"
check identities "$(identities "$work/example/example_Tandems.txt")"

# Screenshots: the report with the repeat at 201 open, and the repeat map picture.
open_page 2 --hide-scrollbars --window-size=1200,1500 --screenshot="$artifacts/html_report.png" \
  "file://$work/listing_Tandems.html#start=201" > /dev/null 2>&1 || fail "the browser ended with $? on the screenshot"
[ "$(head -c 4 "$artifacts/html_report.png" 2>/dev/null | tail -c 3)" = PNG ] || fail "no screenshot of the report"

svg="$work/listing(KSL 08).svg"
open_page 3 --dump-dom "file://$svg" > "$work/svg-dom.xml" 2> /dev/null || fail "the browser ended with $? on the picture"
if grep -q "parsererror" "$work/svg-dom.xml" || ! grep -q "<svg" "$work/svg-dom.xml"; then
  fail "the browser's XML parser rejects the picture: $(head -c 600 "$work/svg-dom.xml")"
else
  echo "ok: the picture parses as XML"
fi
open_page 4 --hide-scrollbars --window-size=960,380 --screenshot="$artifacts/repeat_map.png" "file://$svg" \
  > /dev/null 2>&1 || fail "the browser ended with $? on the picture's screenshot"

echo "screenshots kept in $artifacts"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
