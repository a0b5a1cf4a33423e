#!/usr/bin/env bash
# Installs twice over the same root: the second run keeps the owner's hulm.conf and adds only the
# shipped MIME lines for extensions that file has no line for; a third run adds nothing more.
#
#   install-again-test.sh REPOSITORY BUILD
set -uo pipefail
repo=${1:?repository folder}
build=${2:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
install() {
  bash "$repo/scripts/install" "$work/root" --build "$build" --admin admin --password install1x \
    --auth off >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "scripts/install failed"; }
}

install
conf="$work/root/conf/hulm.conf"
# The owner's file as an older installation left it: no mp4 or avif line, a webm type of its own,
# an heic line commented out, a last line without its line feed.
grep -vE '^(mp4|avif|webm|heic) =' "$conf" >"$work/conf"
printf '%s\n' '// heic = "image/x-old"' >>"$work/conf"
printf '%s' 'WEBM = "video/x-mine"' >>"$work/conf"
cp "$work/conf" "$conf"

install
grep -q "kept $conf" "$work/out" || fail "hulm.conf was not kept"
grep -q "added 3 MIME types to $conf" "$work/out" || fail "not three types added: $(cat "$work/out")"
[ "$(head -c "$(stat -c %s "$work/conf")" "$conf")" = "$(cat "$work/conf")" ] ||
  fail "the owner's lines changed"
for line in 'mp4 = "video/mp4"' 'avif = "image/avif"' 'heic = "image/heic"' 'WEBM = "video/x-mine"'; do
  [ "$(grep -cxF "$line" "$conf")" = 1 ] || fail "not exactly one line '$line'"
done
grep -qi '^webm = "video/webm"' "$conf" && fail "the owner's webm line was doubled"

before=$(cat "$conf")
install
grep -q "MIME types" "$work/out" && fail "a third run added types again"
[ "$(cat "$conf")" = "$before" ] || fail "a third run changed hulm.conf"

[ $failures -eq 0 ] && echo "install again: the kept hulm.conf gained only the missing MIME types"
exit $((failures > 0))
