#!/bin/sh
# The mail program of the local PHP servers (scripts/services.sh gives it to php -S as
# sendmail_path): every mail that PHP's mail() hands over is kept as a file of the folder named
# by the first argument (<time>-<random>.eml, the whole message with its headers), and nothing
# leaves the machine. A mail is complete once its name ends in .eml.
set -eu
dir=$1
mkdir -p "$dir"
tmp=$(mktemp "$dir/.in-arrivo.XXXXXX")
if ! cat >"$tmp"; then
  rm -f "$tmp"
  exit 1
fi
mv "$tmp" "$dir/$(date +%Y%m%d-%H%M%S)-${tmp##*.}.eml"
