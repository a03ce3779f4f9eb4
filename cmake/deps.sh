# Sourced by ./run, ./test and bench/run: installs the Debian packages the build needs. An
# entry "a|b" is satisfied by either package and installs a when neither is there.
parlino_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

parlino_install() {
  local missing=()
  local entry choice satisfied
  for entry in "$@"; do
    satisfied=""
    for choice in ${entry//|/ }; do
      parlino_installed "$choice" && satisfied=1
    done
    [ -n "$satisfied" ] || missing+=("${entry%%|*}")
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
# Tests and benchmarks drive Writer headless: the GUI package serves as well as the headless one.
PARLINO_TEST_PACKAGES=(clang libclang-rt-14-dev clang-format clang-tidy "libreoffice-writer-nogui|libreoffice-writer"
  fontconfig)
PARLINO_BENCH_PACKAGES=(libbenchmark-dev liblmdb-dev libdb-dev dictd dict hunspell
  "libreoffice-writer-nogui|libreoffice-writer")
# `./run writer` shows Writer's windows.
PARLINO_WRITER_PACKAGES=(libreoffice-writer)
PARLINO_DATA_PACKAGES=(dict-freedict-eng-deu dict-freedict-deu-eng)
