# Sourced by ./run, ./test and bench/run: installs the Debian packages the build needs.
parlino_install() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq >&2 || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

PARLINO_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev zlib1g-dev libsimpleini-dev liblz4-dev libsqlite3-dev
  python3-fonttools fonts-dejavu-core qt6-base-dev libhunspell-dev libmythes-dev hunspell-tools
  hunspell-de-de hunspell-en-us mythes-de mythes-en-us libreoffice-dev libzip-dev libcli11-dev libedit-dev)
PARLINO_TEST_PACKAGES=(clang libclang-rt-14-dev clang-format clang-tidy libreoffice-writer-nogui fontconfig)
PARLINO_BENCH_PACKAGES=(libbenchmark-dev liblmdb-dev libdb-dev dictd dict hunspell libreoffice-writer-nogui)
PARLINO_DATA_PACKAGES=(dict-freedict-eng-deu dict-freedict-deu-eng)
