#!/usr/bin/env python3
"""Converts a folder of HTML documents to UTF-8 text with Dask.

    python3 examples/dask_convert.py INPUT_DIR OUTPUT_DIR [options]

Every file under INPUT_DIR whose name matches --pattern ("*.html" unless
given) becomes one text file under OUTPUT_DIR, at the same relative path
with ".txt" in place of its extension, as ``htmread -t text`` would write
it.  Documents share nothing, so the folder is a map over files: the file
names are cut into partitions of --partition-size, and each task converts
one partition on a worker.  A file that cannot be converted leaves no output
and is named, with the reason, in the summary printed at the end (and in
--failures FILE); the exit status is then 1.

Without --scheduler the script starts a local cluster of --workers
processes.  With --scheduler tcp://HOST:8786 it uses a running cluster
(``dask scheduler`` on one machine, ``dask worker tcp://HOST:8786`` on
each of the others): every worker must import htmreader (the package
installed, or PYTHONPATH set in the worker's environment) and see
INPUT_DIR and OUTPUT_DIR at the same paths as this script (a shared file
system).
"""

import argparse
import fnmatch
import os
import sys
import time


def list_inputs(root, pattern):
    """The relative paths of the files under root matching pattern, sorted.
    Symbolic links count even when they lead nowhere: they fail by name."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders.sort()
        for name in files:
            if fnmatch.fnmatch(name, pattern):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def output_path(output_root, relative):
    base, _ = os.path.splitext(relative)
    return os.path.join(output_root, base + ".txt")


def convert_partition(relatives, input_root, output_root, options):
    """Runs on a worker: converts the files of one partition.  Returns one
    summary, {"done": count, "failed": [(relative path, reason), ...]}."""
    import htmreader  # on the worker

    done = 0
    failed = []
    for relative in relatives:
        target = output_path(output_root, relative)
        partial = target + ".part"
        try:
            text = htmreader.to_text(os.path.join(input_root, relative), **options)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(partial, "w", encoding="utf-8", errors="surrogateescape",
                      newline="") as out:
                out.write(text)
            os.replace(partial, target)
            done += 1
        except Exception as error:  # noqa: BLE001 - every failure is reported by name
            failed.append((relative, f"{type(error).__name__}: {error}"))
            try:
                os.remove(partial)
            except OSError:
                pass
    return [{"done": done, "failed": failed}]


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="Convert a folder of HTML documents to text with htmreader on Dask.")
    parser.add_argument("input", help="the folder of documents")
    parser.add_argument("output", help="the folder the text files go to")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running cluster's scheduler, e.g. tcp://host:8786 "
                             "(default: a local cluster)")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the local cluster (default: one per CPU)")
    parser.add_argument("--threads", type=int, default=1,
                        help="threads per local worker (the reader releases the lock)")
    parser.add_argument("--pattern", default="*.html", help="file names to convert")
    parser.add_argument("--partition-size", type=int, default=200, metavar="N",
                        help="files per task (default 200)")
    parser.add_argument("--flags", type=lambda s: int(s, 0), default=0,
                        help="the reader's option bits, as htmread's --flags")
    parser.add_argument("--charset", help="the default character set, as htmread's --charset")
    parser.add_argument("--link-urls", action="store_true",
                        help="each link's address in <> after its text")
    parser.add_argument("--failures", metavar="FILE",
                        help="also write the failures there, one 'path<TAB>reason' a line")
    args = parser.parse_args(argv)
    if args.workers < 1 or args.threads < 1 or args.partition_size < 1:
        parser.error("--workers, --threads and --partition-size must be at least 1")
    if not os.path.isdir(args.input):
        parser.error(f"{args.input} is not a folder")
    return args


def main(argv=None):
    args = parse_arguments(argv)
    import dask.bag
    from dask.distributed import Client, LocalCluster

    input_root = os.path.abspath(args.input)
    output_root = os.path.abspath(args.output)
    os.makedirs(output_root, exist_ok=True)
    inputs = list_inputs(input_root, args.pattern)
    options = {"flags": args.flags, "charset": args.charset, "link_urls": args.link_urls}

    started = time.monotonic()
    if args.scheduler:
        cluster = None
        client = Client(args.scheduler)
    else:
        # No dashboard; the scheduler's own web routes take a free port, so
        # a second cluster on the machine (which has 8787) is no reason to warn.
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=args.threads,
                               processes=True, dashboard_address=None,
                               scheduler_kwargs={"dashboard": False, "dashboard_address": ":0"})
        client = Client(cluster)
    try:
        summaries = []
        if inputs:
            bag = dask.bag.from_sequence(inputs, partition_size=args.partition_size)
            summaries = bag.map_partitions(
                convert_partition, input_root, output_root, options).compute()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    done = sum(s["done"] for s in summaries)
    failed = sorted(f for s in summaries for f in s["failed"])
    seconds = time.monotonic() - started
    print(f"converted {done} of {len(inputs)} files into {output_root} in {seconds:.1f} s")
    if failed:
        print(f"{len(failed)} failed:", file=sys.stderr)
        for relative, reason in failed:
            print(f"  {relative}: {reason}", file=sys.stderr)
    if args.failures:
        with open(args.failures, "w", encoding="utf-8") as out:
            for relative, reason in failed:
                out.write(f"{relative}\t{reason}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
