#!/usr/bin/env bash
# The workflow for many genomes (workflow/Snakefile) on three small generated
# genomes: a plain FASTA file, a gzip-compressed one and one of three records.
#
#   workflow_test.sh TANDEMSCAN local   # snakemake on this machine, two cores
#   workflow_test.sh TANDEMSCAN slurm   # through workflow/profiles/slurm, on a
#                                       # one-node Slurm cluster started here
#
# The local mode runs the workflow twice in fresh folders: on the three
# genomes, where it must succeed; and with a fourth, damaged genome beside
# them, where it must end non-zero with the three others complete. The slurm
# mode runs the second of these, and checks that each genome was a Slurm job
# that completed with the CPUs and memory the workflow asks for. Every run's
# merged BED file is compared with the genomes' own BED files, its tabix
# index is queried, and the summary is checked against the genomes' letters
# and BED files.
#
# Exit 77 (a skip for ctest) when snakemake, tabix or bgzip is missing or, in
# the slurm mode, when the cluster cannot be started here (not root, no
# slurmctld/slurmd/munged, or the daemons do not come up).
set -euo pipefail
tandemscan=$1
mode=$2
case "$mode" in
  local | slurm) ;;
  *) echo "usage: $0 TANDEMSCAN local|slurm" >&2; exit 2 ;;
esac
workflow=$(cd "$(dirname "$0")/../../workflow" && pwd)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in snakemake tabix bgzip python3; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (scripts/ensure-tools --workflow installs Debian's snakemake and tabix)"
done

work=$(mktemp -d)
slurm_pids=()
cleanup() {
  local pid
  for pid in "${slurm_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${slurm_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- the genomes -----------------------------------------------------------
# Random letters with tandem repeats of units of 1 to 60 letters, a few
# letters of each copy changed; the letters of each genome go to letters.tsv.
mkdir -p "$work/genomes"
python3 - "$work/genomes" <<'EOF'
import gzip, os, random, sys
folder = sys.argv[1]
rng = random.Random(19)

def letters(length):
    out = []
    while len(out) < length:
        if rng.random() < 0.004:
            unit = "".join(rng.choice("ACGT") for _ in range(rng.randint(1, 60)))
            for _ in range(rng.randint(3, 20)):
                out.extend(c if rng.random() > 0.03 else rng.choice("ACGT") for c in unit)
        else:
            out.append(rng.choice("ACGT"))
    return "".join(out[:length])

def fasta(records):
    text = ""
    for name, sequence in records:
        text += f">{name} generated for the workflow test\n"
        text += "".join(sequence[i:i + 60] + "\n" for i in range(0, len(sequence), 60))
    return text

genomes = {
    "alpha.fasta": [("chr1", letters(30000))],
    "beta.fna.gz": [("contig_1", letters(20000))],
    "gamma.fa": [("g1", letters(12000)), ("g2", letters(9000)), ("g3", letters(5000))],
}
with open(os.path.join(folder, "..", "letters.tsv"), "w") as table:
    for file, records in genomes.items():
        text = fasta(records)
        path = os.path.join(folder, file)
        if file.endswith(".gz"):
            with gzip.open(path, "wt") as out:
                out.write(text)
        else:
            with open(path, "w") as out:
                out.write(text)
        table.write(f"{file.split('.')[0]}\t{sum(len(s) for _, s in records)}\n")
EOF
# Not a sequence file: no genome "notes".
echo "three genomes for the workflow test" > "$work/genomes/notes.md"
cp -r "$work/genomes" "$work/genomes-broken"
# A gzip file cut short: the program reads none of it and ends with status 1.
head -c 3000 "$work/genomes/beta.fna.gz" > "$work/genomes-broken/delta.fasta.gz"

# --- a one-node Slurm cluster (slurm mode) ---------------------------------
threads=1
if [ "$mode" = slurm ]; then
  threads=2
  [ "$(id -u)" = 0 ] || skip "starting slurmd needs root"
  for tool in munged slurmctld slurmd sbatch srun scontrol sinfo; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (scripts/ensure-tools --workflow installs Debian's slurm-wlm and munge)"
  done
  cluster=$work/slurm
  mkdir -p "$cluster/state" "$cluster/spool" "$cluster/munge"
  chmod 700 "$cluster/munge"
  head -c 1024 /dev/urandom > "$cluster/munge/munge.key"
  chmod 400 "$cluster/munge/munge.key"
  munged --force --socket="$cluster/munge/socket" --key-file="$cluster/munge/munge.key" \
    --pid-file="$cluster/munge/munged.pid" --seed-file="$cluster/munge/seed" \
    --log-file="$cluster/munged.log" && [ -s "$cluster/munge/munged.pid" ] ||
    skip "munged did not start: $(tail -n 3 "$cluster/munged.log" 2>/dev/null)"
  slurm_pids+=("$(cat "$cluster/munge/munged.pid")")
  read -r controller_port node_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')
  host=$(hostname -s)
  memory=$(awk '/^MemTotal:/ { m = int($2 / 1024) - 512; print (m > 4000 ? 4000 : m) }' /proc/meminfo)
  cat > "$cluster/slurm.conf" <<EOF
ClusterName=workflowtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$cluster/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
MpiDefault=none
ReturnToService=2
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=$memory State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$cluster/slurm.conf
  # Snakemake's Slurm support asks for the jobs of $USER.
  USER=${USER:-$(id -un)}
  export USER
  # Starts a daemon and keeps its process id for the clean-up.
  start_daemon() {
    local daemon=$1
    "$daemon" && for _ in $(seq 50); do [ -s "$cluster/$daemon.pid" ] && break; sleep 0.1; done
    [ -s "$cluster/$daemon.pid" ] ||
      skip "$daemon did not start: $(tail -n 5 "$cluster/$daemon.log" 2>/dev/null)"
    slurm_pids+=("$(cat "$cluster/$daemon.pid")")
  }
  start_daemon slurmctld
  start_daemon slurmd
  state=
  for _ in $(seq 100); do
    state=$(sinfo -h -o %T 2>/dev/null || true)
    [ "$state" = idle ] && break
    sleep 0.2
  done
  [ "$state" = idle ] ||
    skip "the Slurm node did not come up (state '$state'): $(tail -n 5 "$cluster/slurmd.log" "$cluster/slurmctld.log" 2>/dev/null)"
fi

# --- running and checking --------------------------------------------------
run_workflow() {
  local run=$1 genomes=$2
  local settings=(--config "genome_dir=$genomes" "threads=$threads" "program=$tandemscan")
  if [ "$mode" = slurm ]; then
    snakemake -s "$workflow/Snakefile" --directory "$run" --profile "$workflow/profiles/slurm" \
      "${settings[@]}"
  else
    snakemake -s "$workflow/Snakefile" --directory "$run" --cores 2 "${settings[@]}"
  fi
}

# Every line of the genomes' BED files with NAME# in front, sorted by chrom,
# start and end.
expected_merge() {
  local results=$1 name bed
  shift
  for name in "$@"; do
    for bed in "$results/$name"/*_Tandems.bed; do
      [ -e "$bed" ] || continue
      awk -v name="$name" '{ print name "#" $0 }' "$bed"
    done
  done | LC_ALL=C sort -t "$(printf '\t')" -k1,1 -k2,2n -k3,3n
}

# check_run LABEL RUN GOOD_GENOME... [-- FAILED_GENOME...]
check_run() {
  local label=$1 run=$2
  shift 2
  local good=() failed=() name
  while [ $# -gt 0 ] && [ "$1" != -- ]; do good+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  failed=("$@")
  local results=$run/results

  [ -f "$results/summary.tsv" ] || { fail "$label: no summary.tsv"; return; }
  [ -f "$results/all.bed.gz" ] && [ -f "$results/all.bed.gz.tbi" ] ||
    { fail "$label: no all.bed.gz with its index"; return; }
  [ "$(head -n 1 "$results/summary.tsv")" = "$(printf 'genome\tletters\trepeats\trepeats_identity_80\tseconds\texit_status')" ] ||
    fail "$label: summary head is '$(head -n 1 "$results/summary.tsv")'"
  local listed
  listed=$(tail -n +2 "$results/summary.tsv" | cut -f1 | tr '\n' ' ')
  [ "$listed" = "$(printf '%s\n' "${good[@]}" "${failed[@]}" | sort | tr '\n' ' ')" ] ||
    fail "$label: summary lists '$listed'"

  for name in "${good[@]}"; do
    local row beds letters repeats identical
    row=$(awk -F '\t' -v name="$name" '$1 == name' "$results/summary.tsv")
    beds=("$results/$name"/*_Tandems.bed)
    [ -e "${beds[0]}" ] || { fail "$label: $name wrote no BED file"; continue; }
    letters=$(awk -F '\t' -v name="$name" '$1 == name { print $2 }' "$work/letters.tsv")
    repeats=$(cat "${beds[@]}" | wc -l)
    identical=$(cat "${beds[@]}" | awk -F '\t' '
      NF < 9 { none = 1 } $9 >= 80 { n++ } END { print none ? "NA" : n + 0 }')
    [ "$(cut -f 2,3,4,6 <<<"$row")" = "$(printf '%s\t%s\t%s\t0' "$letters" "$repeats" "$identical")" ] ||
      fail "$label: summary row of $name is '$row'; its letters are $letters, its BED files hold $repeats repeats, $identical of them at 80% identity"
    [ "$repeats" -gt 0 ] || fail "$label: no repeats found in $name"
    [[ "$(cut -f 5 <<<"$row")" =~ ^[0-9]+\.[0-9]{3}$ ]] || fail "$label: run time of $name is '$(cut -f 5 <<<"$row")'"
    [ -s "$results/$name/log" ] || fail "$label: $name has no log"
  done
  local gamma_beds
  gamma_beds=$(cd "$results/gamma" && ls ./*_Tandems.bed | tr '\n' ' ' || true)
  [ "$gamma_beds" = "./g1_Tandems.bed ./g2_Tandems.bed ./g3_Tandems.bed " ] ||
    fail "$label: the three records of gamma gave $gamma_beds"
  if ls "$results"/*/*.fasta >/dev/null 2>&1; then
    fail "$label: record files left behind: $(ls "$results"/*/*.fasta)"
  fi
  [ ! -e "$results/notes" ] || fail "$label: notes.md was taken for a genome"

  for name in "${failed[@]}"; do
    local status
    status=$(awk -F '\t' -v name="$name" '$1 == name { print $6 }' "$results/summary.tsv")
    [ -n "$status" ] && [ "$status" != 0 ] || fail "$label: $name is listed with exit status '$status'"
    grep -q "Error reading compressed file" "$results/$name/log" ||
      fail "$label: the log of $name does not say why it failed"
  done

  # The merged file: valid BGZF holding exactly the genomes' BED lines.
  local expected=$run/expected.bed
  expected_merge "$results" "${good[@]}" "${failed[@]}" > "$expected"
  bgzip -t "$results/all.bed.gz" || fail "$label: all.bed.gz is not valid bgzip"
  if ! bgzip -dc "$results/all.bed.gz" | cmp -s "$expected" -; then
    fail "$label: all.bed.gz differs from the genomes' BED files:"
    bgzip -dc "$results/all.bed.gz" | diff "$expected" - | head -n 10 || true
  fi
  [ "$(tabix -l "$results/all.bed.gz" | sort | tr '\n' ' ')" = "$(cut -f1 "$expected" | sort -u | tr '\n' ' ')" ] ||
    fail "$label: the index lists $(tabix -l "$results/all.bed.gz" | tr '\n' ' ')"

  # Queries: the repeats overlapping a window around a repeat in the middle
  # of a record of gamma (plain, several records) and of beta (gzip).
  local chrom middle start end got want
  for chrom in 'gamma#g2' 'beta#contig_1'; do
    middle=$(awk -F '\t' -v c="$chrom" '$1 == c { line[++n] = $0 } END { print line[int((n + 1) / 2)] }' "$expected")
    [ -n "$middle" ] || { fail "$label: no repeat in $chrom to query"; continue; }
    start=$(( $(cut -f2 <<<"$middle") - 300 ))
    [ "$start" -ge 0 ] || start=0
    end=$(( $(cut -f3 <<<"$middle") + 300 ))
    # tabix regions count from 1 and include their end: BED start+1 to end.
    got=$(tabix "$results/all.bed.gz" "$chrom:$((start + 1))-$end" || true)
    want=$(awk -F '\t' -v c="$chrom" -v s="$start" -v e="$end" '$1 == c && $2 < e && $3 > s' "$expected")
    [ -n "$got" ] && [ "$got" = "$want" ] ||
      fail "$label: tabix $chrom:$((start + 1))-$end gave $(grep -c . <<<"$got") lines, the BED files $(grep -c . <<<"$want")"
    grep -qxF "$middle" <<<"$got" || fail "$label: tabix $chrom:$((start + 1))-$end misses $middle"
  done
}

# In the slurm mode: every genome was a Slurm job with the workflow's CPUs
# and memory, and it completed.
check_slurm_jobs() {
  local label=$1 run=$2 genomes=$3
  shift 3
  local jobs
  jobs=$(sed -n 's/.*has been submitted with SLURM jobid \([0-9]*\).*/\1/p' "$run.log")
  [ "$(wc -w <<<"$jobs")" -eq $# ] || { fail "$label: $(wc -w <<<"$jobs") Slurm jobs for $# genomes"; return; }
  local job info file size memory
  for job in $jobs; do
    info=$(scontrol show job "$job" 2>&1) || { fail "$label: Slurm has no job $job: $info"; continue; }
    grep -q "JobState=COMPLETED" <<<"$info" || fail "$label: Slurm job $job: $(grep -o 'JobState=[A-Z_]*' <<<"$info")"
    grep -q "NumCPUs=$threads " <<<"$info" || fail "$label: Slurm job $job has $(grep -o 'NumCPUs=[0-9]*' <<<"$info")"
    # The job's memory: the file's size (4 times a gzip file's) in MB, 40 MB a
    # worker and mem_base_mb (200).
    file=$(grep -o -m 1 "input: $genomes/[^ ,]*" "$run/.snakemake/slurm_logs/rule_scan/$job.log" || true)
    file=${file#input: }
    [ -n "$file" ] || { fail "$label: the log of Slurm job $job names no genome of $genomes"; continue; }
    size=$(stat -c %s "$file")
    case "$file" in *.gz) size=$((size * 4)) ;; esac
    memory=$(( (size + 999999) / 1000000 + 40 * threads + 200 ))
    grep -q "MinMemoryNode=${memory}M " <<<"$info" ||
      fail "$label: Slurm job $job for $file has $(grep -o 'MinMemoryNode=[0-9A-Z]*' <<<"$info"), not ${memory}M"
  done
}

start_time=$(date +%s)
# On the cluster, where each job costs several seconds of Slurm and Snakemake
# start-up, only the run with the damaged genome, which checks the same.
if [ "$mode" = local ]; then
  if run_workflow "$work/run" "$work/genomes" > "$work/run.log" 2>&1; then
    check_run "three genomes" "$work/run" alpha beta gamma
  else
    fail "the workflow on three genomes ended with $?:"
    tail -n 40 "$work/run.log"
  fi
fi

if run_workflow "$work/run-broken" "$work/genomes-broken" > "$work/run-broken.log" 2>&1; then
  fail "the workflow with a damaged genome ended with status 0"
else
  grep -q "genome delta: tandemscan ended with status 1" "$work/run-broken.log" ||
    fail "the workflow with a damaged genome does not name it: $(tail -n 20 "$work/run-broken.log")"
fi
check_run "with a damaged genome" "$work/run-broken" alpha beta gamma -- delta
[ "$mode" != slurm ] || check_slurm_jobs "with a damaged genome" "$work/run-broken" "$work/genomes-broken" alpha beta gamma delta
echo "the workflow runs ($mode) took $(( $(date +%s) - start_time )) s"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "workflow ($mode): all checks passed"
