# Shared by ./run and ./test: package installation and the main build.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

install_packages() {
    mapfile -t packages < <(grep -v -e '^#' -e '^$' "$top/scripts/packages.txt")
    "$top/scripts/ensure-packages" "${packages[@]}"
}

# configure_and_build DIR [CMAKE OPTIONS...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$top" -B "$top/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$top/$dir" -j "$jobs"
}
