#!/bin/sh
# Installs the Debian packages the build needs, only when some are missing.
set -e
PKGS="cmake ninja-build g++ qt6-base-dev qt6-image-formats-plugins libpng-dev libqt6svg6 libgl-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libzstd-dev fonts-ipafont-gothic qt6-translations-l10n qt6-l10n-tools desktop-file-utils shared-mime-info groff-base dpkg-dev file libexpat1-dev"
[ "${WITH_FUZZ:-0}" = 1 ] && PKGS="$PKGS clang"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing:$missing"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
