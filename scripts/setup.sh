#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need.
# Idempotent: installs only what is missing.
set -euo pipefail

PACKAGES=(
	build-essential cmake pkg-config clang libclang-rt-14-dev
	libgtest-dev libgmock-dev googletest libbenchmark-dev
	libfreetype-dev libfontconfig-dev libx11-dev libpng-dev
	fonts-urw-base35 fontconfig
	xvfb openbox xdotool wmctrl x11-utils x11-apps imagemagick
	libdbus-1-dev dbus util-linux binutils libxdamage-dev
	desktop-file-utils man-db groff-base dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$p")
	fi
done

if [ ${#missing[@]} -gt 0 ]; then
	echo "setup: installing ${missing[*]}"
	SUDO=""
	if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
	$SUDO apt-get update -qq
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
