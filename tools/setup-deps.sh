#!/bin/sh
# Installs the Debian packages the build needs, only when some are missing.
# WITH_FUZZ=1 adds clang with its sanitizer runtimes (ASan, UBSan, TSan, libFuzzer); clang's
# own package only recommends the runtimes, and the install leaves recommendations out.
# The arguments name the tools the calling target runs, and -fsanitize=... the sanitizers
# it links with clang++; any that is still missing afterwards is named, and the set-up fails.
set -e
PKGS="cmake ninja-build g++ qt6-base-dev qt6-image-formats-plugins libqt6svg6 libgl-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libzstd-dev fonts-ipafont-gothic qt6-translations-l10n qt6-l10n-tools desktop-file-utils shared-mime-info groff-base dpkg-dev file libexpat1-dev"
[ "${WITH_FUZZ:-0}" = 1 ] && PKGS="$PKGS clang libclang-rt-dev"

missing=""
if command -v dpkg-query >/dev/null 2>&1; then
    for p in $PKGS; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
fi
if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "setup-deps: these packages are missing and there is no sudo; as root, run" >&2
            echo "  apt-get install --no-install-recommends$missing" >&2
            exit 1
        fi
        SUDO=sudo
    fi
    echo "Installing:$missing"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# The Debian package that brings each tool, for the message.
package_of() {
    case "$1" in
        ninja) echo ninja-build ;;
        c++|g++|gcc) echo g++ ;;
        clang++|clang) echo "clang" ;;
        dpkg-deb) echo dpkg ;;
        dpkg-shlibdeps) echo dpkg-dev ;;
        strip|ld) echo binutils ;;
        desktop-file-validate) echo desktop-file-utils ;;
        update-mime-database) echo shared-mime-info ;;
        groff) echo groff-base ;;
        *) echo "$1" ;;
    esac
}

status=0
for tool in "$@"; do
    case "$tool" in
        -fsanitize=*)
            if ! command -v clang++ >/dev/null 2>&1; then
                echo "setup-deps: clang++ is missing (Debian package clang)" >&2
                status=1
                continue
            fi
            # Linking an empty program is the one check that finds a missing runtime;
            # libFuzzer brings its own main.
            program='int main() { return 0; }'
            case "$tool" in *fuzzer*)
                program='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' ;;
            esac
            out=$(mktemp)
            if ! echo "$program" | clang++ -x c++ "$tool" -o "$out" - >/dev/null 2>&1; then
                echo "setup-deps: clang++ cannot link with $tool: its runtime is missing (Debian package libclang-rt-dev)" >&2
                status=1
            fi
            rm -f "$out"
            ;;
        *)
            if ! command -v "$tool" >/dev/null 2>&1; then
                echo "setup-deps: $tool is missing (Debian package $(package_of "$tool"))" >&2
                status=1
            fi
            ;;
    esac
done
exit $status
