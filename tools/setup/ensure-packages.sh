#!/usr/bin/env bash
# Installs whichever Debian packages of debian-packages.txt are missing.
# Asks dpkg first, so a machine that has everything runs no apt-get at all.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/debian-packages.txt" | grep -v '^$')

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
cmd=(env DEBIAN_FRONTEND=noninteractive)
if [[ $(id -u) -eq 0 ]]; then
    :
elif sudo -n true 2>/dev/null; then
    cmd=(sudo -n env DEBIAN_FRONTEND=noninteractive)
else
    echo "setup: missing packages; run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
"${cmd[@]}" apt-get update -qq
"${cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
