#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need.
# Idempotent: installs only what is missing.
set -euo pipefail

PACKAGES=(
	build-essential cmake pkg-config clang libclang-rt-14-dev
	libgtest-dev libgmock-dev googletest libbenchmark-dev
	libfreetype-dev libfontconfig-dev libx11-dev libpng-dev
	fonts-urw-base35 fontconfig
	xvfb openbox xdotool wmctrl x11-utils x11-apps x11-xserver-utils imagemagick
	libdbus-1-dev dbus util-linux binutils libxdamage-dev libxtst-dev
	desktop-file-utils appstream man-db groff-base dpkg-dev file lintian fakeroot
)

missing=()
for p in "${PACKAGES[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$p")
	fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
	SUDO=()
elif command -v sudo >/dev/null 2>&1; then
	SUDO=(sudo)
else
	# Debian leaves sudo out when the installer was given a root password.
	cat >&2 <<EOT
setup: installing packages needs root, and sudo is not installed.
setup: install them as root once, then run this command again:
  su -c 'apt-get update && apt-get install -y ${missing[*]}'
setup: (or run scripts/setup.sh as root, or install sudo and add yourself to the sudo group)
EOT
	exit 1
fi
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
