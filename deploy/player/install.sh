#!/bin/sh
# Sets up this program directory for the player who unpacked it:
#  - the Debian or Ubuntu packages the launcher and the game need (Qt 6, libcurl, libsodium,
#    libjpeg-turbo, libpng, the Liberation fonts and a Java runtime), installed through apt;
#    when not run as root it asks for the administrator's password with sudo or pkexec;
#  - the desktop entry in ~/.local/share/applications that starts this directory's vrh.exe.
# Run it again after moving the directory. --no-packages sets up the desktop entry only.
set -eu

dir=$(cd "$(dirname "$0")" && pwd)
packages="libqt6widgets6 libqt6gui6 libqt6multimedia6 libqt6webenginewidgets6 libcurl4
libsodium23 libturbojpeg0 libpng16-16 libx11-6 fonts-liberation default-jre"

install_packages() {
  missing=""
  for package in $packages; do
    status=$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $package"
  done
  if [ -z "$missing" ]; then
    echo "Every package the launcher needs is installed."
    return
  fi
  if ! command -v apt-get >/dev/null; then
    echo "This system has no apt-get: install these packages, or your distribution's" >&2
    echo "equivalents, with its package manager:$missing" >&2
    exit 1
  fi
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  elif command -v sudo >/dev/null; then
    as_root=sudo
  elif command -v pkexec >/dev/null; then
    as_root=pkexec
  else
    echo "Run this as root, or install sudo, to install:$missing" >&2
    exit 1
  fi
  # shellcheck disable=SC2086 # the list is split on purpose
  $as_root apt-get update && $as_root apt-get install -y $missing
}

# A desktop entry's Exec argument in double quotes, with the characters the format reserves
# inside them escaped.
quoted() {
  printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g')"
}

# The directory's own entry, vrh.desktop, with this directory written into it.
install_entry() {
  applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
  mkdir -p "$applications"
  entry=$applications/vrh.desktop
  while IFS= read -r line; do
    case $line in
      Exec=*) printf 'Exec=%s\nPath=%s\n' "$(quoted "$dir/vrh.exe")" "$dir" ;;
      Path=*) ;;
      Icon=*) printf 'Icon=%s\n' "$dir/skin/icon.png" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done <"$dir/vrh.desktop" >"$entry.new"
  mv "$entry.new" "$entry"
  echo "Varnholt is in your applications menu ($entry)."
}

case "${1:-}" in
  --no-packages) ;;
  "") install_packages ;;
  *) echo "usage: $0 [--no-packages]" >&2; exit 2 ;;
esac
install_entry
