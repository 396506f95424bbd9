#!/usr/bin/env bash
# The software-centre metadata passes AppStream's validator (offline: its screenshots live
# at the release's web address, which this machine cannot reach), and its newest release is
# this build's version, so a version bump without release notes fails here.
#   check-metainfo.sh METAINFO VERSION
set -euo pipefail
file=$1 version=$2
appstreamcli validate --no-net --pedantic "$file"
newest=$(grep -oE '<release [^>]*version="[^"]+"' "$file" | head -n 1 | sed -E 's/.*version="([^"]+)"/\1/')
if [ "$newest" != "$version" ]; then
  echo "$file: the newest release is \"$newest\", the project's version is \"$version\"" >&2
  exit 1
fi
