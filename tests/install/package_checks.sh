# Checks shared by the install test and the Debian package test; each counts what is wrong through
# fail(), and the sourcing script ends with a failure when `failures` is not 0.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# finish WHAT: ends the test, failing when any check did, or saying that every check of WHAT passed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1: every check passed"
}

# check_metainfo FILE VERSION: valid AppStream metainfo of this version, launching our desktop entry.
check_metainfo() {
  local metainfo=$1 version=$2 log
  if [ -z "$metainfo" ] || [ ! -f "$metainfo" ]; then
    fail "no AppStream metainfo"
    return
  fi
  if ! command -v appstreamcli > /dev/null; then
    fail "appstreamcli is missing (package appstream, see scripts/setup.sh)"
    return
  fi
  log=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "the metainfo does not validate: $log"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  grep -qF '<launchable type="desktop-id">snake-arena.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
}

# check_manpage FILE VERSION: a gzipped page of this version with every section, that man shows
# without a warning.
check_manpage() {
  local manpage=$1 version=$2 section warnings
  if ! gzip -t "$manpage" 2> /dev/null; then
    fail "the manual page $manpage is missing or not gzipped"
    return
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES ENVIRONMENT 'EXIT STATUS'; do
    zcat "$manpage" | grep -qx "\.SH $section" || fail "the manual page has no $section section"
  done
  zcat "$manpage" | grep -qx '\.SS Automation and tests' || fail "the manual page does not set the automation options apart"
  zcat "$manpage" | grep -q 'headless' || fail "the manual page does not list --headless"
  zcat "$manpage" | grep -qF "Snake Arena $version" || fail "the manual page is not of version $version"
  warnings=$(man --warnings -l "$manpage" 2>&1 > /dev/null) || fail "man cannot show the manual page"
  [ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
}
