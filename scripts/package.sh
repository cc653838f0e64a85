#!/usr/bin/env bash
# Builds the Debian package to hand out: a Release tree with Debian's default
# build flags (dpkg-buildflags: fortify, stack protector, relro, bindnow),
# built in parallel, then packed, stripped, by cpack. The last line printed
# is the package's path.
#
#   scripts/package.sh [BUILD_DIR]      (default: build-package/)
#
# KESTO_JOBS sets the parallel jobs (default: every processor); the tests and
# benchmarks are not built. KESTO_MAINTAINER (a "Name <address>") sets the
# package's maintainer.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-$ROOT/build-package}
JOBS=${KESTO_JOBS:-$(nproc)}

for tool in dpkg-buildflags dpkg-shlibdeps cpack; do
	if ! command -v "$tool" >/dev/null; then
		echo "package: $tool is missing (scripts/setup.sh installs it)" >&2
		exit 1
	fi
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The layer's library and be.pc go under the multiarch folder, as Debian
# keeps architecture-dependent files.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
maintainer=()
if [ -n "${KESTO_MAINTAINER:-}" ]; then
	maintainer=(-DKESTO_MAINTAINER="$KESTO_MAINTAINER")
fi

echo "package: configuring a Release build in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF -DKESTO_BENCH=OFF \
	-DKESTO_SANITIZE=OFF "${maintainer[@]}" \
	-DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
	-DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
	-DKESTO_PKGCONFIG_DIR="lib/$multiarch/pkgconfig" -DKESTO_LIBRARY_DIR="lib/$multiarch/kestovar" \
	>/dev/null
echo "package: building with $JOBS jobs (log: $BUILD/build.log)"
if ! cmake --build "$BUILD" -j "$JOBS" >"$BUILD/build.log" 2>&1; then
	tail -n 60 "$BUILD/build.log" >&2
	echo "package: the build failed" >&2
	exit 1
fi
# Everything is built: cpack only installs, strips and packs.
if ! (cd "$BUILD" && cpack -G DEB --config CPackConfig.cmake) >"$BUILD/cpack.log" 2>&1; then
	tail -n 60 "$BUILD/cpack.log" >&2
	echo "package: cpack failed" >&2
	exit 1
fi
deb=$(ls -t "$BUILD"/kestovar_*.deb | head -n 1)
echo "$deb"
