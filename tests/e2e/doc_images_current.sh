#!/usr/bin/env bash
# The guide's pictures are what scripts/make-doc-images draws from the
# programs now: a change to the tools, the reader's screens or the starter
# issue that changes them must come with them drawn again.
#
#   tests/e2e/doc_images_current.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/vlma1-doc-images-test-XXXXXX")
trap 'rm -rf "$out"' EXIT
"$source_dir/scripts/make-doc-images" "$build_dir" "$out" >/dev/null
status=0
for picture in "$out"/*.png; do
  name=$(basename "$picture")
  if ! cmp -s "$picture" "$source_dir/docs/$name"; then
    echo "FAIL: docs/$name is not what scripts/make-doc-images draws now; run scripts/make-doc-images" >&2
    status=1
  fi
done
exit $status
