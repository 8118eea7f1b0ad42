#!/usr/bin/env bash
# Builds the Debian package with cpack -G DEB, checks its fields and file
# list, unpacks it into a scratch root and runs what it installs there: its
# htmread (which has the reader built in) and its Python package (which must
# load the package's module, not the build's), each on a sample, against the
# built htmread's output.
#   debian_package.sh CPACK BUILD_DIR WORK_DIR HTMREAD EXAMPLES [PYTHON]
set -euo pipefail
cpack=$1 build=$2 work=$3 htmread=$4 examples=$5 python=${6:-}
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && "$cpack" -G DEB --config CPackConfig.cmake -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = htmreader ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./shlibs)" == "libhtmreader 0 htmreader"* ]] ||
  fail "no shlibs entry for libhtmreader.so.0"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files.txt"
site=$(sed -n 's|^\(/usr/lib/python3/dist-packages\)/htmreader/__init__\.py$|\1|p' "$work/files.txt")
for f in /usr/bin/htmread /usr/include/htmreader/htmreader.h /usr/include/htmreader/host/driver.h \
  /usr/share/man/man1/htmread.1 /usr/lib/cmake/htmreader/htmreaderConfig.cmake \
  /usr/lib/pkgconfig/htmreader.pc /usr/lib/pkgconfig/htmreader-host.pc /usr/lib/libhtmhost.a \
  /usr/lib/libhtmreader.so /usr/lib/libhtmreader.so.0; do
  grep -qx "$f" "$work/files.txt" || fail "the package lacks $f"
done
if grep -v '^/usr/' "$work/files.txt" | grep -q .; then fail "files outside /usr"; fi

root=$work/root
dpkg-deb -x "$deb" "$root"
# The unpacked htmread has the reader built in: it needs no libhtmreader.so
# (neither the package's nor the build's) and finds every library it needs
# on the system.
deps=$(ldd "$root/usr/bin/htmread")
if grep -q 'libhtmreader' <<<"$deps"; then echo "$deps"; fail "the package's htmread loads libhtmreader.so"; fi
if grep -q 'not found' <<<"$deps"; then echo "$deps"; fail "the package's htmread misses a library"; fi
for form in text json; do
  "$root/usr/bin/htmread" -t "$form" "$examples/sample.html" >"$work/package.$form"
  "$htmread" -t "$form" "$examples/sample.html" >"$work/built.$form"
  cmp "$work/package.$form" "$work/built.$form" || fail "the package's htmread -t $form differs"
done

if [ -n "$python" ]; then
  [ -n "$site" ] || fail "the package has no Python package"
  # The unpacked binding loads the unpacked libhtmreader.so.0 (by its RUNPATH).
  PYTHONPATH="$root$site" "$python" -c '
import os, sys, htmreader
root = os.path.realpath(sys.argv[1])
assert os.path.realpath(htmreader.__file__).startswith(root), htmreader.__file__
with open("/proc/self/maps") as maps:
    modules = {os.path.realpath(line.split()[-1]) for line in maps if "libhtmreader.so" in line}
assert modules == {os.path.realpath(root + "/usr/lib/libhtmreader.so.0")}, modules
sys.stdout.write(htmreader.to_text(sys.argv[2]))' "$root" "$examples/sample.html" >"$work/python.text"
  cmp "$work/python.text" "$work/built.text" || fail "the package's Python to_text differs"
fi
echo "package $(basename "$deb"): $(wc -l <"$work/files.txt") paths, htmread${python:+ and Python} run from $root"
