#!/usr/bin/env bash
# Installs what the arm64 cross build needs (the names are in tools/arm64-packages.txt):
#   - the cross compiler and qemu-user, with apt-get, like the native build's packages;
#   - the arm64 libraries with everything they depend on, unpacked into the arm64 sysroot
#     (PIP_ARM64_SYSROOT, default /opt/pipstacks-arm64-sysroot), which the toolchain file
#     cmake/aarch64-linux-gnu.cmake builds against and qemu-aarch64 runs the programs in.
#
# Why a sysroot and not "apt-get install libfoo-dev:arm64": Debian keeps the two halves of a
# multiarch library at one version, so an arm64 library whose archive version is newer than the
# machine's amd64 copy would move the amd64 copy (and libc6, perl, ...) up with it, under every
# other program on the machine. The sysroot is resolved by apt as for an arm64 machine, fetched
# with "apt-get download" and unpacked with dpkg-deb; dpkg's own list of installed packages is
# never touched. The host packages are planned first (apt-get -s), and the install is refused when
# the plan would remove a package or change the version of one that is installed.
#
#   tools/arm64-deps.sh            install what is missing
#   tools/arm64-deps.sh --dry-run  print the plans, install nothing
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dry_run=0
[[ "${1:-}" == --dry-run ]] && dry_run=1
sysroot=${PIP_ARM64_SYSROOT:-/opt/pipstacks-arm64-sysroot}
export DEBIAN_FRONTEND=noninteractive
# Other apt users on the machine: wait for their lock instead of failing.
apt_opts=(-o DPkg::Lock::Timeout=600)

host_packages=()
arm64_packages=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if [[ "$pkg" == *:arm64 ]]; then arm64_packages+=("${pkg%:arm64}"); else host_packages+=("$pkg"); fi
done < "$here/arm64-packages.txt"

missing=()
for pkg in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
stamp="$sysroot/.pipstacks-packages"
wanted=$(printf '%s\n' "${arm64_packages[@]}" | sort)
sysroot_ready=0
[[ -f "$stamp" && "$(cat "$stamp")" == "$wanted" ]] && sysroot_ready=1
if [[ ${#missing[@]} -eq 0 && $sysroot_ready -eq 1 ]]; then
  echo "The arm64 build has everything it needs (sysroot $sysroot)."
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "The arm64 build needs packages; run this script as root (sudo $0)." >&2
  [[ ${#missing[@]} -gt 0 ]] && echo "Missing on this machine: ${missing[*]}" >&2
  [[ $sysroot_ready -eq 0 ]] && echo "Missing or out of date: the arm64 sysroot $sysroot" >&2
  exit 1
fi

# apt needs the arm64 package lists to resolve and fetch the arm64 libraries.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  if [[ $dry_run -eq 1 ]]; then
    echo "Would add the arm64 architecture (dpkg --add-architecture arm64) and update the lists."
  else
    echo "Adding the arm64 architecture"
    dpkg --add-architecture arm64
  fi
fi
if [[ $dry_run -eq 0 ]] || dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Updating the package lists"
  apt-get "${apt_opts[@]}" update -qq
fi

# The host packages: refuse any plan that removes a package or changes an installed one.
if [[ ${#missing[@]} -gt 0 ]]; then
  plan=$(apt-get "${apt_opts[@]}" -s install --no-install-recommends "${missing[@]}" 2>&1) || {
    echo "$plan" >&2
    echo "apt cannot plan the install of ${missing[*]}; nothing was installed." >&2
    exit 1
  }
  # "Remv NAME ..." removes a package; "Inst NAME [OLD] (NEW ...)" changes an installed one.
  changes=$(grep -E '^(Remv [^ ]+|Inst [^ ]+ \[)' <<<"$plan" || true)
  if [[ -n "$changes" ]]; then
    echo "$changes" >&2
    echo "Installing ${missing[*]} would remove or change the installed packages above; nothing was installed." >&2
    exit 1
  fi
  if [[ $dry_run -eq 1 ]]; then
    grep '^Inst ' <<<"$plan"
    echo "Would install $(grep -c '^Inst ' <<<"$plan") packages on this machine: ${missing[*]}"
  else
    echo "Installing ${missing[*]}"
    apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

[[ $sysroot_ready -eq 1 ]] && exit 0
# The arm64 libraries: apt resolves them as on an arm64 machine on which nothing is installed yet
# (an empty package status), so the plan is the whole set they need, from libc6 up.
mkdir -p "$(dirname "$sysroot")"
work=$(mktemp -d "$sysroot.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/status"
arm64_apt=(-o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o Dir::State::status="$work/status"
           -o APT::Sandbox::User=root)
plan=$(apt-get "${arm64_apt[@]}" -s install --no-install-recommends "${arm64_packages[@]}" 2>&1) || {
  echo "$plan" >&2
  echo "apt cannot resolve the arm64 libraries; the sysroot is unchanged." >&2
  exit 1
}
# "Inst NAME (VERSION ...)"
mapfile -t debs < <(sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' <<<"$plan")
if [[ $dry_run -eq 1 ]]; then
  printf '%s\n' "${debs[@]}"
  echo "Would unpack ${#debs[@]} arm64 packages into $sysroot"
  exit 0
fi
echo "Fetching ${#debs[@]} arm64 packages for the sysroot $sysroot"
mkdir -p "$work/debs" "$work/root"
(cd "$work/debs" && apt-get "${arm64_apt[@]}" -qq download "${debs[@]}")
for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
# Absolute links point into this machine's own /usr and /lib: make them point inside the sysroot.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  [[ "$target" == /* ]] || continue
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work/root$target")" "$link"
done < <(find "$work/root" -type l -print0)
printf '%s\n' "$wanted" >"$work/root/.pipstacks-packages"
printf '%s\n' "${debs[@]}" >"$work/root/.pipstacks-versions"
# Swap the new sysroot in whole, so an interrupted run leaves the old one (or none) behind.
mkdir -p "$(dirname "$sysroot")"
rm -rf "$sysroot.old"
[[ -d "$sysroot" ]] && mv "$sysroot" "$sysroot.old"
mv "$work/root" "$sysroot"
rm -rf "$sysroot.old"
echo "The arm64 sysroot is ready: $sysroot ($(du -sh "$sysroot" | cut -f1))"
