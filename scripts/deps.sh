# Debian packages the build and the tests need.  Sourced by scripts/test and scripts/play.
KELDO_PACKAGES="cmake ninja-build g++ clang clang-format clang-tidy libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux python3-pexpect python3-pyte libtelnet-dev zlib1g-dev pkg-config socat telnet inetutils-telnet strace asciinema lld"
# What scripts/two-machines adds: three GlusterFS peers in network namespaces (iproute2, util-linux's
# unshare and nsenter), the FUSE client, and vde2's vde_switch and wirefilter for delayed links.
KELDO_TWO_MACHINE_PACKAGES="glusterfs-server glusterfs-client iproute2 util-linux vde2"

# Installs what is missing (as root with apt-get); otherwise prints the apt-get line and stops.
keldo_install_deps() {
  local missing=""
  for package in $KELDO_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing" >&2
    echo "Install them with:  sudo apt-get install -y$missing" >&2
    exit 1
  fi
  echo "Installing:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}
