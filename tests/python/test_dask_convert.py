"""examples/dask_convert.py on a small generated folder: a local cluster of
two workers it starts itself, and a running cluster named by --scheduler.
Every input gets its text, the same as htmread's, and every failing one is
named in the summary with no output left behind."""

import os
import subprocess
import sys

import pytest
from dask.distributed import LocalCluster

from conftest import EXAMPLES, generated_documents, run_htmread

SCRIPT = EXAMPLES / "dask_convert.py"
# Debian's tornado under distributed's LocalCluster in this process.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


@pytest.fixture
def folder(tmp_path):
    """A folder of documents in two levels, with two that fail: binary data
    and a link that leads nowhere.  Returns (input, the inputs that convert,
    the ones that fail)."""
    root = tmp_path / "pages"
    good = []
    for i, example in enumerate(sorted(EXAMPLES.glob("*.html"))):
        for copy in range(3):
            target = root / f"part{copy}" / f"{i}-{example.name}"
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(example.read_bytes())
            good.append(target)
    good.extend(generated_documents(root / "generated").values())
    (root / "notes.txt").write_text("not matched by the pattern")
    (root / "broken.html").write_bytes(b"GIF89a\x00\x00\x01")
    (root / "part1" / "dangling.html").symlink_to(root / "nowhere.html")
    return root, good, ["broken.html", "part1/dangling.html"]


def run_script(args):
    env = dict(os.environ)
    return subprocess.run([sys.executable, str(SCRIPT), *args], capture_output=True, text=True,
                          timeout=300, env=env)


def check_outputs(root, out, good, failing, done):
    assert done.returncode == 1, done.stderr
    assert f"converted {len(good)} of {len(good) + len(failing)} files" in done.stdout
    failure_lines = [l.strip() for l in done.stderr.splitlines() if l.startswith("  ")]
    assert [l.split(":")[0] for l in failure_lines] == failing
    assert "DocumentError" in failure_lines[0] and "FileNotFoundError" in failure_lines[1]
    expected = set()
    for path in good:
        relative = path.relative_to(root)
        target = out / relative.with_suffix(".txt")
        expected.add(target)
        assert target.read_bytes() == run_htmread("-t", "text", path), relative
    written = {p for p in out.rglob("*") if p.is_file()}
    assert written == expected  # nothing for the failing inputs, no partial files


def test_a_local_cluster_of_two_workers_converts_every_file(folder, tmp_path):
    root, good, failing = folder
    out = tmp_path / "text"
    failures = tmp_path / "failures.tsv"
    done = run_script([str(root), str(out), "--workers", "2", "--partition-size", "4",
                       "--failures", str(failures)])
    check_outputs(root, out, good, failing, done)
    assert [l.split("\t")[0] for l in failures.read_text().splitlines()] == failing


def test_a_running_cluster_named_by_its_scheduler_address(folder, tmp_path):
    root, good, failing = folder
    out = tmp_path / "text"
    with LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None,
                      scheduler_kwargs={"dashboard": False, "dashboard_address": ":0"}) as cluster:
        address = cluster.scheduler_address
        assert address.startswith("tcp://")
        done = run_script([str(root), str(out), "--scheduler", address])
    check_outputs(root, out, good, failing, done)


def test_bad_usage_is_refused(tmp_path):
    done = run_script([str(tmp_path / "missing"), str(tmp_path / "out")])
    assert done.returncode == 2 and "is not a folder" in done.stderr
