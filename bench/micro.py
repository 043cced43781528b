"""Rows of the performance table from the micro-benchmarks of the hot paths (build/keldo_micro).

micro_rows(build_dir, quick) runs <build_dir>/keldo_micro and returns one row per benchmark,
each a 6-tuple of strings (Row, Measure, Figure, Baseline, Ratio, Target) like bench/run's.

keldo_micro pairs every benchmark BM_Name with a baseline BM_Name_Baseline, run with the same
arguments over the same bytes in the same run.  The benchmark's label says "row | measure", the
baseline's label says what the baseline does, so a new pair in bench/micro/ shows up here without
a change.  Figures are wall-clock times per operation (the median of three repetitions, or one
short run when quick), with the throughput where the benchmark counts bytes; the ratio is figure
over baseline.  Nothing here is a test: no figure fails anything.
"""

import json
import os
import subprocess

BASELINE = "_Baseline"
NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def _time_text(ns):
    if ns < 1e3:
        return "%.1f ns" % ns if ns < 100 else "%.0f ns" % ns
    if ns < 1e6:
        return "%.2f µs" % (ns / 1e3) if ns < 1e5 else "%.0f µs" % (ns / 1e3)
    return "%.2f ms" % (ns / 1e6)


def _rate_text(bytes_per_second):
    if bytes_per_second >= 1e9:
        return "%.2f GB/s" % (bytes_per_second / 1e9)
    if bytes_per_second >= 1e6:
        return "%.0f MB/s" % (bytes_per_second / 1e6)
    return "%.0f kB/s" % (bytes_per_second / 1e3)


def _ratio_text(ratio):
    return "%.1f×" % ratio if ratio < 100 else "%.0f×" % ratio


def _runs(report):
    """The result of every benchmark by its run name: the median when repeated, else the run."""
    chosen = {}
    order = []
    for entry in report.get("benchmarks", []):
        name = entry.get("run_name", entry["name"])
        if name not in order:
            order.append(name)
        if entry.get("error_occurred"):
            chosen[name] = entry
            continue
        if name in chosen and chosen[name].get("error_occurred"):
            continue
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                chosen[name] = entry
        elif name not in chosen:
            chosen[name] = entry
    return [(name, chosen[name]) for name in order if name in chosen]


def _baseline_name(name):
    """BM_Name/args -> BM_Name_Baseline/args."""
    base, slash, args = name.partition("/")
    return base + BASELINE + slash + args


def _measured(entry):
    """(text, time in ns) of one result; time is None when the benchmark reported an error."""
    if entry.get("error_occurred"):
        return "error: " + entry.get("error_message", "?"), None
    ns = entry["real_time"] * NS_PER_UNIT.get(entry.get("time_unit", "ns"), 1.0)
    text = _time_text(ns)
    if entry.get("bytes_per_second"):
        text += ", " + _rate_text(entry["bytes_per_second"])
    return text, ns


def micro_rows(build_dir, quick):
    """The micro-benchmark rows; empty when build_dir holds no keldo_micro."""
    program = os.path.join(build_dir, "keldo_micro")
    if not os.path.exists(program):
        return []
    command = [program, "--benchmark_format=json"]
    if quick:
        command.append("--benchmark_min_time=0.05")
    else:
        command += ["--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]
    done = subprocess.run(command, capture_output=True, text=True)
    try:
        report = json.loads(done.stdout)
    except ValueError:
        report = None
    if done.returncode != 0 or report is None:
        return [("micro-benchmarks", "build/keldo_micro", "failed (exit code %d)" % done.returncode,
                 "—", "—", "reported")]
    results = dict(_runs(report))
    rows = []
    for name, entry in _runs(report):
        if BASELINE in name.partition("/")[0]:
            continue
        row, _, measure = entry.get("label", name).partition(" | ")
        figure, figure_ns = _measured(entry)
        baseline = results.get(_baseline_name(name))
        if baseline is None:
            rows.append((row, measure or name, figure, "— (no baseline)", "—", "reported"))
            continue
        baseline_text, baseline_ns = _measured(baseline)
        if baseline.get("label"):
            baseline_text += " (%s)" % baseline["label"]
        ratio = _ratio_text(figure_ns / baseline_ns) if figure_ns and baseline_ns else "—"
        rows.append((row, measure or name, figure, baseline_text, ratio, "reported"))
    return rows
