#!/usr/bin/env bash
# Installs the build into a scratch prefix with cmake --install, then builds
# a program outside the project against it twice, with find_package and with
# pkg-config, and runs both builds (they load the installed module); runs the
# installed htmread, which has the reader built in, and checks its manual page
# lists every option of its --help.
#   installed_tree.sh CMAKE BUILD_DIR CONSUMER_DIR WORK_DIR CC CXX "CFLAGS" "LDFLAGS" HTMREAD EXAMPLES LIBDIR
set -euo pipefail
cmake=$1 build=$2 consumer=$3 work=$4 cc=$5 cxx=$6 flags=$7 ldflags=$8 htmread=$9 examples=${10} libdir=${11}
root=$work/root
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$root" >"$work/install.log"
[ -e "$root/$libdir/libhtmreader.so" ] || fail "no libhtmreader.so installed in $root/$libdir"

# The module: a versioned file, its soname, the development link.
real=$(readlink -f "$root/$libdir/libhtmreader.so")
case $real in */libhtmreader.so.*.*.*) ;; *) fail "libhtmreader.so leads to $real" ;; esac
soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\].*/\1/p')
[ "$soname" = libhtmreader.so.0 ] || fail "soname is '$soname'"
[ -e "$root/$libdir/$soname" ] || fail "no $soname link"

expect_listing() {  # OUTPUT_FILE WHAT
  grep -qx 'TEXT "hello from outside"' "$1" || { cat "$1"; fail "$2: no text run"; }
  if grep -q '^ERROR' "$1"; then cat "$1"; fail "$2: a host check failed"; fi
}
expect_table() {
  grep -qx 'allocateContext=1 initDoc=1 fillBuffer=1 freeContext=1 getDocCharset=1' "$1" ||
    { cat "$1"; fail "$2: the entry-point table is not filled"; }
}
uses_installed_module() {  # PROGRAM
  local loaded
  loaded=$(ldd "$1" | sed -n "s/^[[:space:]]*$soname => \(.*\) (0x.*/\1/p")
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$real" ] ||
    { ldd "$1"; fail "$1 does not load $root/$libdir/$soname"; }
}
doc='<p>hello from outside'

# find_package(htmreader)
"$cmake" -S "$consumer" -B "$work/find_package" -G Ninja -DCMAKE_PREFIX_PATH="$root" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$work/find_package.log" ||
  { cat "$work/find_package.log"; fail "find_package configure"; }
"$cmake" --build "$work/find_package" >>"$work/find_package.log" ||
  { cat "$work/find_package.log"; fail "find_package build"; }
"$work/find_package/list_document" "$doc" >"$work/fp_listing.txt"
expect_listing "$work/fp_listing.txt" "find_package build"
uses_installed_module "$work/find_package/list_document"
"$work/find_package/interface_table" >"$work/fp_table.txt"
expect_table "$work/fp_table.txt" "find_package build (C)"

# pkg-config, seeing only the installed tree's files.
export PKG_CONFIG_LIBDIR="$root/$libdir/pkgconfig" PKG_CONFIG_PATH=
mkdir -p "$work/pkg_config"
pc_libdir=$(pkg-config --variable=libdir htmreader)
# shellcheck disable=SC2046,SC2086
"$cxx" $flags "$consumer/list_document.cpp" -o "$work/pkg_config/list_document" \
  $(pkg-config --cflags --libs htmreader-host) $ldflags -Wl,-rpath,"$pc_libdir"
# shellcheck disable=SC2046,SC2086
"$cc" $flags "$consumer/interface_table.c" -o "$work/pkg_config/interface_table" \
  $(pkg-config --cflags --libs htmreader) $ldflags -Wl,-rpath,"$pc_libdir"
"$work/pkg_config/list_document" "$doc" >"$work/pc_listing.txt"
expect_listing "$work/pc_listing.txt" "pkg-config build"
uses_installed_module "$work/pkg_config/list_document"
"$work/pkg_config/interface_table" >"$work/pc_table.txt"
expect_table "$work/pc_table.txt" "pkg-config build (C)"

# The installed htmread carries its own copy of the reader: it loads no
# libhtmreader.so (neither the tree's nor the build's), every library it
# needs is found, and its run path has no empty entry (the loader would
# look for the C library in the current folder).  It converts as the built
# one does, run from another folder.
deps=$(ldd "$root/bin/htmread")
if grep -q 'libhtmreader' <<<"$deps"; then echo "$deps"; fail "the installed htmread loads libhtmreader.so"; fi
if grep -q 'not found' <<<"$deps"; then echo "$deps"; fail "the installed htmread misses a library"; fi
runpath=$(readelf -d "$root/bin/htmread" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\].*/\2/p')
case ":$runpath:" in ::) ;; *::*) fail "the installed htmread's run path '$runpath' has an empty entry" ;; esac
(cd "$work" && "$root/bin/htmread" -t text "$examples/sample.html") >"$work/installed.txt"
"$htmread" -t text "$examples/sample.html" >"$work/built.txt"
cmp "$work/installed.txt" "$work/built.txt" || fail "installed htmread converts differently"

# The manual page names every option --help gives.
man=$root/share/man/man1/htmread.1
[ -f "$man" ] || fail "no manual page"
grep -q '^\.TH HTMREAD 1' "$man" || fail "the manual page has no .TH line"
"$htmread" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n' >"$work/options.txt"
[ -s "$work/options.txt" ] || fail "no options in htmread --help"
sed 's/\\-/-/g' "$man" >"$work/man.txt"
while read -r option; do
  grep -q -- "^\.B .*$option\b" "$work/man.txt" || fail "the manual page lacks $option"
done <"$work/options.txt"
echo "installed tree in $root: find_package and pkg-config builds run, htmread and its manual page"
