#!/usr/bin/env bash
# A starter issue published as its authors would: written by vlma1-build
# --new, its own reader built for it (its screens, labels and title compiled
# in), its web page built, and the page's snapshots held against that
# reader's for one whole tour; then its Debian package, named from its issue
# file.
#
#   tests/e2e/starter_issue_published.sh SOURCE_DIR BUILD_DIR
#
# BUILD_DIR is the tree the tests run from: its vlma1-build writes the kit,
# and its libxmp for WebAssembly is reused. Everything else is made in a
# temporary folder that goes when the test ends.
set -euo pipefail
# A make of its own, whatever make runs the tests (its jobs, its variables).
unset MAKEFLAGS MFLAGS MAKELEVEL
source_dir=$1
main_build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vlma1-starter-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$main_build/vlma1-build" --new "$work/kit"
tree=$work/build
# The reader, its tools and its data files, for the kit.
make -s -C "$source_dir" BUILD="$tree" CONTENT="$work/kit" all
grep -q 'kIssueTitle\[\] = "Untitled Magazine #1"' "$tree/generated/issue_title.cpp" || fail "the reader's title is not the kit's"
cmp -s "$tree/generated/screen_data.cpp" "$main_build/generated/screen_data.cpp" && fail "the reader has the sample issue's screens"
grep -q '"Art Piece 1 by Your Artist"' "$tree/generated/menu_labels.cpp" || fail "the reader has not the kit's labels"
# Its first design, as the reader built for it shows it.
mkdir -p "$work/snaps"
status=0
(cd "$work" && VLMA1_ISSUE="$tree/issue" VLMA1_VIDEO=headless VLMA1_AUDIO=none VLMA1_SNAP_DIR="$work/snaps" \
  VLMA1_KEYS='up up enter enter enter snap:design esc enter' "$tree/vlma1" >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "the kit's reader ended with status $status"
grep -q 'Y O U R   L O G O   H E R E' "$work/snaps/design.txt" || fail "the kit's first design is not its own: $(cat "$work/snaps/design.txt")"

# The web page of the kit, and one whole tour on it against its own reader.
mkdir -p "$tree/libxmp-wasm"
cp -r "$main_build/libxmp-wasm/." "$tree/libxmp-wasm/"
make -s -C "$source_dir" BUILD="$tree" CONTENT="$work/kit" web
grep -q '<title>Untitled Magazine #1</title>' "$tree/web/index.html" || fail "the page's title is not the kit's"
node "$source_dir/tests/web/run_tests.mjs" --web "$tree/web" --native "$tree/vlma1" --issue "$tree/issue" --only "tour in interface 1"

# The package, named from the issue file.
make -s -C "$source_dir" BUILD="$tree" CONTENT="$work/kit" deb >/dev/null
package=$(ls "$tree"/*.deb)
[ "$(dpkg-deb -f "$package" Package)" = untitled-magazine-1 ] || fail "$package is not named untitled-magazine-1"
[ "$(dpkg-deb -f "$package" Provides)" = vlma1-issue ] || fail "$package does not provide vlma1-issue"
echo "ok: the starter issue builds its own reader, page and package"
