#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a user would get it: its name,
# control fields and postinst, lintian without errors, and, unpacked into a temporary root, the
# program, both menu entries, the icon and the manual page; the unpacked program must run.
#   check_package.sh BUILD_DIR VERSION SCRIPT
set -euo pipefail
build=$1 version=$2 script=$3
for tool in cpack dpkg-deb dpkg-shlibdeps file lintian desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/setup installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/out/polisher_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") made; made: $(cd "$work/out" && ls ./*.deb 2>/dev/null)"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libcap2-bin(,|$)' || fail "the package does not depend on libcap2-bin"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the library dependencies were not found"
dpkg-deb -e "$deb" "$work/control"
grep -q 'setcap cap_sys_rawio+ep /usr/bin/polisher' "$work/control/postinst" || fail "postinst does not give /usr/bin/polisher cap_sys_rawio"
[ -x "$work/control/postinst" ] || fail "postinst is not executable"

# Errors fail; warnings and notes are shown in the test's output.
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors"
fi
grep -E '^[WIPE]:' "$work/lintian.log" || true

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/polisher usr/share/applications/polisher.desktop usr/share/applications/polisher-hardware.desktop \
         usr/share/icons/hicolor/scalable/apps/polisher.svg usr/share/man/man1/polisher.1.gz \
         usr/share/doc/polisher/README.md usr/share/doc/polisher/copyright usr/share/doc/polisher/changelog.gz \
         usr/bin/polisher-fleet usr/share/man/man1/polisher-fleet.1.gz usr/lib/systemd/system/polisher-fleet.service; do
  [ -s "$root/$f" ] || fail "/$f is missing"
done
[ -x "$root/usr/bin/polisher" ] || fail "/usr/bin/polisher is not executable"
# Every file the installed README links to is installed beside it, where the link points.
doc=$root/usr/share/doc/polisher
links=$(grep -o '](\([^)#:]*\))' "$doc/README.md" | sed 's/^](//; s/)$//' | sort -u)
[ -n "$links" ] || fail "the installed README links to no picture"
for link in $links; do
  [ -s "$doc/$link" ] || fail "the installed README links to $link, which is not installed"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/polisher.svg" || fail "the icon is not an SVG picture"
zcat "$root/usr/share/man/man1/polisher.1.gz" | grep -q "^\.TH POLISHER 1 .*polisher $version" || fail "the manual page is not polisher(1) of $version"

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "a menu entry does not validate"
entry() { grep -x "$2" "$root/usr/share/applications/$1" >/dev/null || fail "$1 has no line '$2'"; }
entry polisher.desktop 'Exec=polisher'
entry polisher-hardware.desktop 'Exec=polisher --hardware'
entry polisher.desktop 'Icon=polisher'
entry polisher-hardware.desktop 'Icon=polisher'

program=$root/usr/bin/polisher
[ "$("$root/usr/bin/polisher-fleet" --version)" = "polisher-fleet $version" ] || fail "the unpacked polisher-fleet --version is wrong"
# The dashboard's service comes disabled: nothing in the package enables it.
grep -q systemctl "$work/control/postinst" && fail "postinst touches systemd"
[ "$("$program" --version)" = "polisher $version" ] || fail "the unpacked polisher --version says '$("$program" --version)'"
status=0
QT_QPA_PLATFORM=offscreen "$program" --script "$script" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$work/err.txt"; fail "the unpacked polisher played $script with exit status $status"; }
[ ! -s "$work/err.txt" ] || { cat "$work/err.txt"; fail "the unpacked polisher's passing script wrote to stderr"; }
echo "package: $(basename "$deb") holds the program, both menu entries, the icon, the manual page and the README's pictures; it runs"
