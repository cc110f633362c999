#!/usr/bin/env bash
# One genome's job of the workflow:
#
#   scan_genome.sh NAME INPUT OUTDIR THREADS PROGRAM KEEP_RECORDS [SWITCH...]
#
# Empties OUTDIR (all but its log), runs PROGRAM on INPUT with its outputs in
# OUTDIR, and writes OUTDIR/run.tsv: NAME, letters, seconds, exit status. The
# SWITCHes go to the program first. A genome of several records is split into
# one record file per record in OUTDIR; KEEP_RECORDS "no" removes them after
# the run.
#
# Ends with status 0 whatever the program's status, which is recorded
# instead, so that one genome that fails stops no other; it fails only when
# OUTDIR or run.tsv cannot be written.
set -u
name=$1 input=$2 outdir=$3 threads=$4 program=$5 keep_records=$6
shift 6

mkdir -p "$outdir" || exit 1
find "$outdir" -mindepth 1 -maxdepth 1 ! -name log -exec rm -rf -- {} + || exit 1

# Letters: every character of the sequence lines, without line ends: all
# lines but the first (a header) and further header lines. "NA" when the
# input cannot be read whole.
letters=$(set -o pipefail; gzip -cdf -- "$input" | awk '
  { sub(/\r$/, "") }
  NR > 1 && !/^>/ { letters += length($0) }
  END { printf "%.0f\n", letters }') || letters=NA

command=("$program" "$@" -bed -threads "$threads" -outdir "$outdir" "$input")
echo "== ${command[*]}"
start=$(date +%s.%N)
"${command[@]}"
status=$?
end=$(date +%s.%N)
seconds=$(awk -v start="$start" -v end="$end" 'BEGIN { printf "%.3f\n", end - start }')
echo "== exit status $status after $seconds s"

if [ "$keep_records" = no ]; then
  rm -f -- "$outdir"/*.fasta
fi

printf '%s\t%s\t%s\t%s\n' "$name" "$letters" "$seconds" "$status" > "$outdir/run.tsv.tmp" &&
  mv -f -- "$outdir/run.tsv.tmp" "$outdir/run.tsv"
