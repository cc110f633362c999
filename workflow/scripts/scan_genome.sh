#!/usr/bin/env bash
# One genome's job of the workflow:
#
#   scan_genome.sh NAME INPUT KIND OUTDIR THREADS PROGRAM KEEP_RECORDS [SWITCH...]
#
# Empties OUTDIR (all but its log), runs PROGRAM on INPUT with its outputs in
# OUTDIR, and writes OUTDIR/run.tsv: NAME, letters, seconds, exit status.
# KIND is "fa" (the input is handed to the program as NAME.fa: one record file
# per record) or "txt" (as NAME.txt: a headered file of one sequence); the
# name gets ".gz" when the content is gzip-compressed. KEEP_RECORDS "no"
# removes the record files after the run. The SWITCHes go to the program first.
#
# Ends with status 0 whatever the program's status, which is recorded
# instead, so that one genome that fails stops no other; it fails only when
# run.tsv cannot be written.
set -u
name=$1 input=$2 kind=$3 outdir=$4 threads=$5 program=$6 keep_records=$7
shift 7

mkdir -p "$outdir" || exit 1
find "$outdir" -mindepth 1 -maxdepth 1 ! -name log -exec rm -rf -- {} + || exit 1

compressed=false
[ "$(head -c 2 -- "$input" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 1f8b ] && compressed=true

# The program knows a file's kind by its name: a link named for it.
staging=$outdir/.input
mkdir -p "$staging" || exit 1
link=$staging/$name.$kind
$compressed && link=$link.gz
case "$input" in
  /*) target=$input ;;
  *) target=$PWD/$input ;;
esac
ln -s -- "$target" "$link" || exit 1

# Letters: every character of the sequence lines, without line ends; a ".fa"
# input's lines before its first header are not read by the program either.
letters=$(set -o pipefail; gzip -cdf -- "$input" | awk -v kind="$kind" '
  { sub(/\r$/, "") }
  kind == "txt" { if (NR > 1) letters += length($0); next }
  /^>/ { header = 1; next }
  header { letters += length($0) }
  END { printf "%.0f\n", letters }') || letters=NA

command=("$program" "$@" -bed -threads "$threads" -outdir "$outdir" "$link")
echo "== ${command[*]}"
start=$(date +%s.%N)
"${command[@]}"
status=$?
end=$(date +%s.%N)
seconds=$(awk -v start="$start" -v end="$end" 'BEGIN { printf "%.3f\n", end - start }')
echo "== exit status $status after $seconds s"

rm -rf -- "$staging"
if [ "$kind" = fa ] && [ "$keep_records" = no ]; then
  rm -f -- "$outdir"/*.fasta
fi

printf '%s\t%s\t%s\t%s\n' "$name" "$letters" "$seconds" "$status" > "$outdir/run.tsv.tmp" &&
  mv -f -- "$outdir/run.tsv.tmp" "$outdir/run.tsv"
