#!/usr/bin/env bash
# Kelvo's benchmark: builds Kelvo in Release, writes synthetic boards, measures Kelvo against
# a peer on the same files (warm page cache, interleaved rounds) and prints one table.
#
#   bench/run.sh [--quick] [--check] [--rounds N] [--build-dir DIR] [--scratch DIR] [--clean]
#
#   --quick      tiny boards and one round: a smoke test of the benchmark itself
#   --check      exit with status 1 when a target is missed
#   --rounds N   timed rounds per row (default 7, after one warm-up round)
#   --build-dir  where Kelvo is built (default build-release/ in the source tree)
#   --scratch    where the boards are written (default bench-boards/ in the build dir);
#                boards made by an earlier run with the same sizes are reused
#   --clean      remove the boards at the end
#
# A row's commands run in interleaved rounds (Kelvo, its peer, Kelvo, its peer...), each
# after a sync, so that a slow spell of a shared machine falls on both; its ratio is the
# median of the rounds' ratios, their lowest and highest in brackets. Peak memory comes
# from /usr/bin/time -v; the terminal board needs tmux; the system calls come from
# `strace -c`. A full run may install the missing ones with apt-get when it runs as root.
# The table is also written to results.txt in the scratch directory. The exit status is 0
# whenever the run completed, whatever the ratios, unless --check is given. Rows that say
# "one core" hold Kelvo and its peer to one core with taskset, so that Kelvo counts every
# listing itself; rows that say how many cores let it count listings ahead on threads.
set -euo pipefail
export LC_ALL=C

usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
QUICK=0
CHECK=0
ROUNDS=7
BUILD=$ROOT/build-release
SCRATCH=
CLEAN=0
while [ $# -gt 0 ]; do
  case $1 in
    --quick) QUICK=1 ;;
    --check) CHECK=1 ;;
    --rounds) ROUNDS=$2; shift ;;
    --build-dir) BUILD=$2; shift ;;
    --scratch) SCRATCH=$2; shift ;;
    --clean) CLEAN=1 ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
SCRATCH=${SCRATCH:-$BUILD/bench-boards}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
WARMUP=1
if [ "$QUICK" = 1 ]; then ROUNDS=1 WARMUP=0; fi
LOG=$SCRATCH/bench.log
: >"$LOG"

note() { printf '%s\n' "$*" >&2; }

# The terminal board's tmux server has a socket of its own; it is stopped on any way out.
TMUX_SOCKET=kelvo-bench-$$
TMUX_STARTED=0
stop_tmux() {
  [ "$TMUX_STARTED" = 0 ] || tmux -L "$TMUX_SOCKET" kill-server >/dev/null 2>&1 || true
  TMUX_STARTED=0
}
trap stop_tmux EXIT

# ---------------------------------------------------------------------------- tools

install_missing() {
  local packages=()
  [ -x /usr/bin/time ] || packages+=(time)
  command -v tmux >/dev/null || packages+=(tmux)
  command -v strace >/dev/null || packages+=(strace)
  [ ${#packages[@]} -gt 0 ] || return 0
  if [ "$QUICK" = 1 ] || [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
    note "not installed: ${packages[*]} (falling back where possible)"
    return 0
  fi
  note "installing ${packages[*]}"
  { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}"; } >>"$LOG" 2>&1 ||
    note "could not install ${packages[*]} (falling back where possible)"
}

build() {
  local generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  note "building Kelvo (Release) in $BUILD"
  if ! { cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DKELVO_TESTS=OFF -DKELVO_BENCH=ON &&
    cmake --build "$BUILD" -j 8 --target kelvo kelvo_make_board kelvo_time_rounds; } >>"$LOG" 2>&1; then
    tail -n 20 "$LOG" >&2
    note "the build failed (whole log in $LOG)"
    exit 1
  fi
  KELVO=$BUILD/kelvo
  MAKE_BOARD=$BUILD/bench/kelvo_make_board
  TIME_ROUNDS=$BUILD/bench/kelvo_time_rounds
}

# ---------------------------------------------------------------------------- boards

# make_board NAME KIND ARGS...: the board in $SCRATCH/NAME, made again only when its
# arguments or the generator changed.
make_board() {
  local name=$1 dir=$SCRATCH/$1
  shift
  local stamp
  stamp="$* $(cksum <"$MAKE_BOARD")"
  if [ -f "$dir/.stamp" ] && [ "$(cat "$dir/.stamp")" = "$stamp" ]; then
    note "board $name: reused"
  else
    note "board $name: writing ($*)"
    rm -rf "$dir"
    "$MAKE_BOARD" "$1" "$dir" "${@:2}" >>"$LOG"
    printf '%s' "$stamp" >"$dir/.stamp"
    sync  # so that the writing back of the new board does not slow the first measurements
  fi
  find "$dir/lists" -type f -name '*.LST' -exec cat {} + >/dev/null  # warm the page cache
}

# ---------------------------------------------------------------------------- measuring

# rounds DIR COMMAND...: the nanoseconds of each command in each timed round, one round a
# line, the commands run in DIR in the order given.
rounds() {
  local dir=$1
  shift
  printf '== %s:' "$dir" >>"$LOG"
  printf ' [%s]' "$@" >>"$LOG"
  printf '\n' >>"$LOG"
  (cd "$dir" && "$TIME_ROUNDS" "$ROUNDS" "$WARMUP" "$@") | tee -a "$LOG"
}

# over_rounds EXPRESSION: "median min max" of an awk EXPRESSION of each round's times ($1,
# $2... in nanoseconds) read from stdin.
over_rounds() {
  awk "{ print $1 }" | sort -g | awk '{ v[NR] = $1 }
    END { if (!NR) { print "nan nan nan"; exit }
          m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.9g %.9g %.9g\n", m, v[1], v[NR] }'
}

# seconds "median min max" in nanoseconds: the same in seconds.
seconds() { awk -v t="$1" 'BEGIN { split(t, a, " "); printf "%.9f %.9f %.9f", a[1] / 1e9, a[2] / 1e9, a[3] / 1e9 }'; }

# peak_rss DIR ARGS...: the maximum resident set of Kelvo run in DIR, in KiB ("-" without
# /usr/bin/time).
peak_rss() {
  local dir=$1 out
  shift
  if [ ! -x /usr/bin/time ]; then echo -; return; fi
  out=$(mktemp "$SCRATCH/rss.XXXXXX")
  (cd "$dir" && /usr/bin/time -v -o "$out" "$KELVO" "$@" >/dev/null)
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$out"
  rm -f "$out"
}

# The terminal run: in a detached 80 x 25 tmux session, rounds of Kelvo on the big board
# with its output to the terminal, each followed by one with its output to a file (so that
# a slower or faster spell of the machine hits both). Prints "median min max" for the
# terminal, then for the file, then the terminal run's peak RSS.
measure_terminal() {
  local dir=$1 loop=$SCRATCH/terminal-loop.sh waited=0
  cat >"$loop" <<EOF
#!/bin/sh
cd '$dir' || exit 1
: >'$SCRATCH/terminal.times'
: >'$SCRATCH/file.times'
i=0
while [ \$i -lt $((WARMUP + ROUNDS)) ]; do
  sync; t0=\$(date +%s%N); '$KELVO' CONF001.CFG; t1=\$(date +%s%N)
  sync; t2=\$(date +%s%N); '$KELVO' CONF001.CFG >'$SCRATCH/terminal-file.out'; t3=\$(date +%s%N)
  if [ \$i -ge $WARMUP ]; then
    echo \$((t1 - t0)) >>'$SCRATCH/terminal.times'
    echo \$((t3 - t2)) >>'$SCRATCH/file.times'
  fi
  i=\$((i + 1))
done
if [ -x /usr/bin/time ]; then /usr/bin/time -v -o '$SCRATCH/terminal.rss' '$KELVO' CONF001.CFG; fi
touch '$SCRATCH/terminal.done'
EOF
  rm -f "$SCRATCH/terminal.times" "$SCRATCH/file.times" "$SCRATCH/terminal.rss" \
    "$SCRATCH/terminal.done"
  TMUX_STARTED=1
  TERM=${TERM:-xterm} tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x 80 -y 25 -s bench \
    "sh '$loop'"
  while [ ! -f "$SCRATCH/terminal.done" ] && [ $waited -lt 1800 ]; do
    sleep 1
    waited=$((waited + 1))
  done
  stop_tmux
  summarise "$SCRATCH/terminal.times"
  summarise "$SCRATCH/file.times"
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$SCRATCH/terminal.rss" 2>/dev/null ||
    echo -
}

# summarise FILE: "median min max" in seconds of the nanosecond times in FILE.
summarise() {
  sort -n "$1" | awk '{ t[NR] = $1 / 1e9 }
    END { if (!NR) { print "nan nan nan"; exit }
          m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "%.9f %.9f %.9f\n", m, t[1], t[NR] }'
}

# ---------------------------------------------------------------------------- the table

ROWS=()
# row BOARD WHAT "median min max" BASELINE-NAME "median min max" RATIO TARGET MET RSS-KiB
row() { ROWS+=("$(printf '%s\037' "$@")"); }

# show_time "median min max": the time as "1.23 s +-2%" (the spread is half the range over
# the median).
show_time() {
  awk -v t="$1" 'BEGIN {
    split(t, a, " "); m = a[1]; lo = a[2]; hi = a[3]
    if (m == "" || m == "nan") { print "-"; exit }
    unit = "s"; f = 1
    if (m < 1e-3) { unit = "us"; f = 1e6 } else if (m < 1) { unit = "ms"; f = 1e3 }
    spread = 0
    if (m > 0) spread = 50 * (hi - lo) / m
    printf "%.3g %s +-%.0f%%", m * f, unit, spread }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# show_ratio "median min max": "1.62 (1.58 - 1.70)".
show_ratio() {
  awk -v r="$1" 'BEGIN { split(r, a, " ")
    if (a[1] == "" || a[1] == "nan") print "-"; else printf "%.2f (%.2f - %.2f)", a[1], a[2], a[3] }'
}
at_most() {
  awk -v v="$1" -v t="$2" 'BEGIN { if (v != "-" && v + 0 <= t + 0) print "yes"; else print "NO" }'
}
larger() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > a + 0) print b; else print a }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 < a + 0) print b; else print a }'; }

machine() {
  local cpu
  cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
  printf '%s, %s cores, %s GiB RAM, %s\n' "${cpu:-unknown CPU}" "$(nproc)" \
    "$(awk '/MemTotal/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo 2>/dev/null)" \
    "$(uname -sr)"
}

print_table() {
  local rss_max=0 r
  printf 'Kelvo benchmark (%s interleaved rounds after %s warm-up), %s\n' "$ROUNDS" "$WARMUP" \
    "$(date -u +%F)"
  printf 'Machine: %s; load average %s\n' "$(machine)" "$LOAD"
  printf 'Source: %s\n\n' "$(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo unknown)"
  printf '| board | run | Kelvo | peer | ratio (range) | target | met | peak RSS (KiB) |\n'
  printf '| --- | --- | ---: | ---: | ---: | --- | --- | ---: |\n'
  for r in "${ROWS[@]}"; do
    IFS=$'\037' read -r board what kt base bt ratio target met rss <<<"$r"
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$board" "$what" "$kt" \
      "$base${bt:+ $bt}" "$ratio" "$target" "$met" "$rss"
    [ "$rss" = - ] || [ -z "$rss" ] || rss_max=$(larger "$rss_max" "$rss")
  done
  printf '\nPeak RSS over all boards: %s KiB (target <= 8192 KiB: %s)\n' "$rss_max" \
    "$(at_most "$rss_max" 8192 | sed 's/yes/met/; s/NO/MISSED/')"
}

# missed: true when a row missed its target or a run's peak RSS went over 8 MiB.
missed() {
  local r
  for r in "${ROWS[@]}"; do
    IFS=$'\037' read -r board what kt base bt ratio target met rss <<<"$r"
    [ "$met" != NO ] || return 0
    [ "$rss" = - ] || [ -z "$rss" ] || [ "$(at_most "$rss" 8192)" = yes ] || return 0
  done
  return 1
}

# ---------------------------------------------------------------------------- rows

# pinned CORES COMMAND: COMMAND held to the cores CORES (a taskset list) when taskset is
# there, else COMMAND; of "cd DIR && COMMAND" the part after the cd.
pinned() {
  if [ -z "$1" ]; then
    printf '%s' "$2"
  elif [[ $2 == "cd "*" && "* ]]; then
    printf '%s && taskset -c %s %s' "${2%% && *}" "$1" "${2#* && }"
  else
    printf 'taskset -c %s %s' "$1" "$2"
  fi
}

# timed_row BOARD WHAT DIR KELVO-ARGS PEER-NAME PEER-COMMAND TARGET [CORES]: one row of
# Kelvo against its peer on the same files, both held to CORES when given. TARGET is a
# ratio, or "info" for a row without one, or "RSS only".
timed_row() {
  local board=$1 what=$2 dir=$3 args=$4 peer=$5 command=$6 target=$7 cores=${8:-} out kt bt r rss
  out=$(rounds "$dir" "$(pinned "$cores" "$K $args")" "$(pinned "$cores" "$command")")
  [ -f "$dir/MENU.TXT" ] || { note "Kelvo wrote no menu in $dir"; exit 1; }
  kt=$(seconds "$(over_rounds '$1' <<<"$out")")
  bt=$(seconds "$(over_rounds '$2' <<<"$out")")
  r=$(over_rounds '$1 / $2' <<<"$out")
  # shellcheck disable=SC2086  # the arguments are words
  rss=$(peak_rss "$dir" $args)
  target_row "$board" "$what" "$(show_time "$kt")" "$peer" "$(show_time "$bt")" "$r" "$target" \
    "$rss"
}

# target_row BOARD WHAT KELVO-TIME PEER PEER-TIME "median min max" TARGET RSS: a row whose
# median ratio is held to TARGET.
target_row() {
  local r=${6%% *}
  if [ "$7" = "RSS only" ] || [ "$7" = info ]; then
    row "$1" "$2" "$3" "$4" "$5" "$(show_ratio "$6")" "$7" "" "$8"
  else
    row "$1" "$2" "$3" "$4" "$5" "$(show_ratio "$6")" "<= $7" "$(at_most "$r" "$7")" "$8"
  fi
}

# one_core ARGS...: timed_row with Kelvo and its peer on one core (so that Kelvo counts
# every listing itself); the row's text says so.
one_core() {
  if [ -z "$ONE_CORE" ]; then
    timed_row "$1" "$2, one core: no taskset" "${@:3}"
  else
    timed_row "$1" "$2, one core" "${@:3}" "$ONE_CORE"
  fi
}

# The board of 200 MiB: against `wc -l` on one core and on all, on two cores against one,
# and /B against a `cp` of each listing.
bench_big() {
  local dir=$SCRATCH/big all_target=0.5
  one_core 1 "count $BIG_TEXT, /M" "$dir" "CONF001.CFG /M" "wc -l" "wc -l lists/*.LST" 1.7
  # The thread target holds where at least five cores are usable (four threads and the run).
  [ "$CORES" -ge 5 ] || all_target=info
  timed_row 1 "count $BIG_TEXT, /M, $CORES cores" "$dir" "CONF001.CFG /M" "wc -l" \
    "wc -l lists/*.LST" "$all_target"
  if [ -n "$TWO_CORES" ]; then
    timed_row 1 "count $BIG_TEXT, /M, two cores" "$dir" "CONF001.CFG /M" "one core" \
      "$(pinned "$ONE_CORE" "$K CONF001.CFG /M")" 1.0 "$TWO_CORES"
  fi
  timed_row 1 "/B copy and count, /M" "$dir" "CONF001.CFG /B /M" "cp" \
    'for f in lists/*.LST; do cp "$f" "$f.BAK"; done' 1.15
}

# The same board with sizes up to 9,999,999: a directory's bytes pass 10^11 and their
# text reaches column 80. Against Kelvo on the board with small sizes, both on one core.
bench_large_sizes() {
  one_core 1 "count $BIG_TEXT, /M, counts past 10^11" "$SCRATCH/big-sizes" "CONF001.CFG /M" \
    "small sizes" "cd ../big && $K CONF001.CFG /M" 1.3
}

# bench_files BOARD NAME TEXT TARGET: a board of many listings of one size, counted with /M
# (the header files are the same few hundred bytes whatever a listing holds).
bench_files() {
  one_core "$1" "count $3, /M" "$SCRATCH/$2" "CONF001.CFG /M" "wc -l" "wc -l lists/*.LST" "$4"
  timed_row "$1" "count $3, /M, $CORES cores" "$SCRATCH/$2" "CONF001.CFG /M" "wc -l" \
    "wc -l lists/*.LST" info
}

# syscalls DIR ARGS...: the system calls of one run of Kelvo in DIR on one core (strace -c).
syscalls() {
  local dir=$1 out
  shift
  out=$(mktemp "$SCRATCH/strace.XXXXXX")
  # shellcheck disable=SC2086  # the taskset prefix is words
  (cd "$dir" && ${ONE_CORE:+taskset -c $ONE_CORE} strace -f -c -o "$out" "$KELVO" "$@" \
    >/dev/null)
  awk '$NF == "total" { print $4 }' "$out"
  rm -f "$out"
}

# bench_syscalls BOARD NAME LISTINGS: the system calls a listing costs, as the difference
# between the whole board and a configuration that names no directory, over the listings.
bench_syscalls() {
  local dir=$SCRATCH/$2 all none per
  if ! command -v strace >/dev/null; then
    row "$1" "system calls a listing, /M" "-" "" "" "-" "<= 8" "no strace" ""
    return
  fi
  all=$(syscalls "$dir" CONF001.CFG /M)
  none=$(syscalls "$dir" CONF000.CFG /M)
  per=$(awk -v a="$all" -v n="$none" -v k="$3" 'BEGIN { printf "%.1f", (a - n) / k }')
  row "$1" "system calls a listing, /M ($all for the board)" "" "" "" "$per" "<= 8" \
    "$(at_most "$per" 8)" ""
}

# per_directory "median min max" K: the same divided by K.
per_directory() {
  awk -v m="$1" -v k="$2" 'BEGIN { split(m, a, " ")
    printf "%.9f %.9f %.9f", a[1] / k, a[2] / k, a[3] / k }'
}

# bench_many BOARD: the time per directory at each size, with header files and with /M, and
# the slowest over the fastest of each.
bench_many() {
  local board=$1 k out with without lo_with='' hi_with='' lo_without='' hi_without='' r
  for k in "${MANY[@]}"; do
    out=$(rounds "$SCRATCH/many-$k" "$K CONF001.CFG" "$K CONF001.CFG /M")
    with=$(per_directory "$(seconds "$(over_rounds '$1' <<<"$out")")" "$k")
    without=$(per_directory "$(seconds "$(over_rounds '$2' <<<"$out")")" "$k")
    lo_with=$(smaller "${lo_with:-9e9}" "${with%% *}")
    hi_with=$(larger "${hi_with:-0}" "${with%% *}")
    lo_without=$(smaller "${lo_without:-9e9}" "${without%% *}")
    hi_without=$(larger "${hi_without:-0}" "${without%% *}")
    row "$board" "per directory, $k dirs" "$(show_time "$with")" "with /M" \
      "$(show_time "$without")" "" "" "" "$(peak_rss "$SCRATCH/many-$k" CONF001.CFG)"
  done
  r=$(ratio "$hi_with" "$lo_with")
  row "$board" "per directory, slowest / fastest" "" "" "" "$r" "<= 1.2" "$(at_most "$r" 1.2)" ""
  r=$(ratio "$hi_without" "$lo_without")
  row "$board" "per directory with /M (no header files), slowest / fastest" "" "" "" "$r" \
    "info" "" ""
}

# bench_headers BOARD K: what the header files add to a /M run of K directories (the run
# with them less the run without, round by round) against a `cp` that replaces the same K
# files with copies of them, all on one core; and the system calls a header file costs.
bench_headers() {
  local board=$1 k=$2 dir=$SCRATCH/many-$2 out added cp_time r all none per
  (cd "$dir" && "$KELVO" CONF001.CFG >/dev/null)
  rm -rf "$dir/saved-headers"
  mkdir "$dir/saved-headers"
  cp "$dir"/work/KLV* "$dir/saved-headers/"
  out=$(rounds "$dir" "$(pinned "$ONE_CORE" "$K CONF001.CFG")" \
    "$(pinned "$ONE_CORE" "$K CONF001.CFG /M")" "$(pinned "$ONE_CORE" "cp saved-headers/* work/")")
  added=$(seconds "$(over_rounds '$1 - $2' <<<"$out")")
  cp_time=$(seconds "$(over_rounds '$3' <<<"$out")")
  r=$(over_rounds '($1 - $2) / $3' <<<"$out")
  target_row "$board" "what $k header files add to a /M run, one core" "$(show_time "$added")" \
    "cp over them" "$(show_time "$cp_time")" "$r" 0.8 ""
  if ! command -v strace >/dev/null; then
    row "$board" "system calls a header file" "-" "" "" "-" "<= 12" "no strace" ""
    return
  fi
  all=$(syscalls "$dir" CONF001.CFG)
  none=$(syscalls "$dir" CONF001.CFG /M)
  per=$(awk -v a="$all" -v n="$none" -v k="$k" 'BEGIN { printf "%.1f", (a - n) / k }')
  row "$board" "system calls a header file" "" "" "" "$per" "<= 12" "$(at_most "$per" 12)" ""
}

bench_edge() {
  local dir=$SCRATCH/edge
  timed_row "$1" "one line of $LINE_TEXT, no line end" "$dir" "CONF002.CFG /M" "wc -l" \
    "wc -l lists/LONGLINE.LST" "RSS only"
  one_core "$1" "$EMPTY_TEXT empty lines, /M" "$dir" "CONF003.CFG /M" "wc -l" \
    "wc -l lists/EMPTY.LST" 2.0
}

bench_terminal() {
  if ! command -v tmux >/dev/null; then
    row "$1" "terminal (tmux 80x25) vs file" "-" "to a file" "-" "-" "<= 1.2" "no tmux" "-"
    return
  fi
  local out tt ft rss r
  out=$(measure_terminal "$SCRATCH/big")
  tt=$(sed -n 1p <<<"$out")
  ft=$(sed -n 2p <<<"$out")
  rss=$(sed -n 3p <<<"$out")
  r=$(ratio "${tt%% *}" "${ft%% *}")
  row "$1" "board 1 in tmux 80x25" "$(show_time "$tt")" "to a file" "$(show_time "$ft")" "$r" \
    "<= 1.2" "$(at_most "$r" 1.2)" "${rss:--}"
}

# ---------------------------------------------------------------------------- main

install_missing
build
K=$(printf %q "$KELVO")
CORES=$(nproc)
# The last core of those this process may use for the rows held to one core, the last two
# for the row on two cores.
ONE_CORE= TWO_CORES=
if command -v taskset >/dev/null; then
  USABLE=$(taskset -cp $$ | sed 's/.*: *//' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
  ONE_CORE=$(tail -n 1 <<<"$USABLE")
  [ "$(wc -l <<<"$USABLE")" -lt 2 ] || TWO_CORES=$(tail -n 2 <<<"$USABLE" | paste -sd,)
fi
LOAD=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)
if [ "$QUICK" = 1 ]; then
  make_board big big --bytes 4M --listings 4
  make_board big-sizes big --bytes 4M --listings 4 --large-sizes 1
  FILES=50
  MANY=(50 100 200)
  make_board edge edge --line-bytes 2M --empty-lines 20000
  BIG_TEXT="4 listings, 4 MiB" LINE_TEXT="2 MiB" EMPTY_TEXT="20,000"
else
  make_board big big --bytes 200M --listings 20
  make_board big-sizes big --bytes 200M --listings 20 --large-sizes 1
  FILES=2000
  MANY=(1000 5000 20000)
  make_board edge edge --line-bytes 200M --empty-lines 5000000
  BIG_TEXT="20 listings, 200 MiB" LINE_TEXT="200 MiB" EMPTY_TEXT="5,000,000"
fi
make_board files-100k files --dirs "$FILES" --bytes 100K
make_board files-1k files --dirs "$FILES" --bytes 1K
for k in "${MANY[@]}"; do make_board "many-$k" many --dirs "$k" --lines 36; done

note "board 1: big listings"
bench_big
bench_large_sizes
note "boards 2 and 3: many listings of one size"
bench_files 2 files-100k "$FILES x 100 KiB" 1.1
bench_files 3 files-1k "$FILES x 1 KiB" 0.6
bench_syscalls 3 files-1k "$FILES"
note "board 4: many directories"
bench_many 4
bench_headers 4 "${MANY[0]}"
note "board 5: a long line, many empty lines"
bench_edge 5
note "board 6: on a terminal"
bench_terminal 6

print_table | tee "$SCRATCH/results.txt"
if [ "$CLEAN" = 1 ]; then
  rm -rf "$SCRATCH"
  note "(boards, log and table removed)"
else
  note "(details in $LOG; table in $SCRATCH/results.txt)"
fi
if [ "$CHECK" = 1 ] && missed; then
  note "a target was missed"
  exit 1
fi
exit 0
