"""The workflow's merge step and its final check.

The merge rule runs this file with Snakemake's script: (the genomes' names
come as a list, however many there are); by hand, or in the final rule:

    merge_results.py --results DIR --bed OUT.bed.gz --index OUT.bed.gz.tbi
                     --summary OUT.tsv [--threads N] NAME...
    merge_results.py --check SUMMARY.tsv

The merge reads each genome's DIR/NAME/run.tsv and the BED files its run
wrote (DIR/NAME/*_Tandems.bed) and writes:

- one BED file of every repeat, each chrom written NAME#CHROM, sorted by chrom,
  start and end, compressed with bgzip and indexed with tabix (-p bed);
- the summary, one line per genome: genome, letters, repeats, repeats with
  a copy identity of 80% or more (the BED files' 9th column; "NA" when they
  have none), seconds, exit status.

A genome whose run failed is listed with its status; the repeats of the
BED files it did write are merged like the others, and the merge ends 0.

The check ends 1, naming each genome whose exit status is not 0, when the
summary lists any; 0 otherwise.
"""

import argparse
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile

IDENTITY_THRESHOLD = 80.0


def read_run(path):
    with open(path, newline="") as lines:
        rows = [row for row in csv.reader(lines, delimiter="\t") if row]
    if len(rows) != 1 or len(rows[0]) != 4:
        raise ValueError(f"{path}: expected one line of genome, letters, seconds, exit status")
    genome, letters, seconds, status = rows[0]
    return {"genome": genome, "letters": letters, "seconds": seconds, "exit_status": status}


def copy_genome_beds(name, folder, out):
    """Writes the repeats of one genome's BED files to `out` with NAME# in
    front of each chrom; returns (repeats, repeats at 80% identity or more,
    or None when a line has no identity column)."""
    repeats = 0
    identical = 0
    identity_known = True
    for bed in sorted(glob.glob(os.path.join(glob.escape(folder), "*_Tandems.bed"))):
        with open(bed, newline="") as lines:
            for number, line in enumerate(lines, start=1):
                line = line.rstrip("\n")
                if not line:
                    continue
                fields = line.split("\t")
                if len(fields) < 3:
                    raise ValueError(f"{bed}, line {number}: not a BED line")
                repeats += 1
                if len(fields) >= 9:
                    identical += float(fields[8]) >= IDENTITY_THRESHOLD
                else:
                    identity_known = False
                out.write(f"{name}#{line}\n")
    return repeats, (identical if identity_known else None)


def merge(names, results, bed_path, index_path, summary_path, threads):
    rows = []
    work = tempfile.mkdtemp(prefix=".merge-", dir=os.path.dirname(bed_path) or ".")
    try:
        unsorted = os.path.join(work, "unsorted.bed")
        with open(unsorted, "w", newline="") as out:
            for name in names:
                row = read_run(os.path.join(results, name, "run.tsv"))
                repeats, identical = copy_genome_beds(name, os.path.join(results, name), out)
                row["repeats"] = str(repeats)
                row["repeats_identity_80"] = "NA" if identical is None else str(identical)
                rows.append(row)

        partial = os.path.join(work, "all.bed.gz")
        environment = dict(os.environ, LC_ALL="C")
        with open(partial, "wb") as compressed:
            sort = subprocess.Popen(
                ["sort", "-t", "\t", "-k1,1", "-k2,2n", "-k3,3n", "-T", work, unsorted],
                stdout=subprocess.PIPE, env=environment)
            bgzip = subprocess.run(["bgzip", "-@", str(threads), "-c"], stdin=sort.stdout,
                                   stdout=compressed)
            sort.stdout.close()
            if sort.wait() != 0 or bgzip.returncode != 0:
                raise RuntimeError("sorting or compressing the merged BED file failed")
        subprocess.run(["tabix", "-f", "-p", "bed", partial], check=True)
        os.replace(partial + ".tbi", index_path)
        os.replace(partial, bed_path)

        columns = ["genome", "letters", "repeats", "repeats_identity_80", "seconds", "exit_status"]
        partial = summary_path + ".partial"
        with open(partial, "w", newline="") as out:
            writer = csv.DictWriter(out, columns, delimiter="\t", lineterminator="\n",
                                    extrasaction="ignore")
            writer.writeheader()
            writer.writerows(rows)
        os.replace(partial, summary_path)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check(summary_path):
    with open(summary_path, newline="") as lines:
        rows = list(csv.DictReader(lines, delimiter="\t"))
    failed = [row for row in rows if row["exit_status"] != "0"]
    folder = os.path.dirname(summary_path) or "."
    for row in failed:
        print(f"genome {row['genome']}: tandemscan ended with status {row['exit_status']}; "
              f"see {os.path.join(folder, row['genome'], 'log')}", file=sys.stderr)
    if failed:
        runs = " ".join(os.path.join(folder, row["genome"], "run.tsv") for row in failed)
        print(f"{len(failed)} of {len(rows)} genomes failed; the results of the others are "
              f"complete. Once the cause is fixed, run the workflow again with: --forcerun {runs}",
              file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", metavar="SUMMARY")
    parser.add_argument("--results")
    parser.add_argument("--bed")
    parser.add_argument("--index")
    parser.add_argument("--summary")
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("names", nargs="*")
    arguments = parser.parse_args()
    if arguments.check:
        return check(arguments.check)
    if not (arguments.results and arguments.bed and arguments.index and arguments.summary):
        parser.error("--results, --bed, --index and --summary are needed")
    merge(arguments.names, arguments.results, arguments.bed, arguments.index,
          arguments.summary, arguments.threads)
    return 0


if "snakemake" in globals():
    # Run by the workflow's merge rule (Snakemake's script:), which hands over
    # the names as a list, however many genomes there are.
    merge(snakemake.params.names, snakemake.params.results, snakemake.output.bed,
          snakemake.output.index, snakemake.output.summary, snakemake.threads)
elif __name__ == "__main__":
    sys.exit(main())
