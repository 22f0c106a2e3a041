#!/usr/bin/env bash
# The demo: the host loads the module Morvane.arx on a first run (no user settings folder yet),
# runs the example script and saves a picture of the about box in BUILD_DIR/demo/, places two sign
# posts by MVO (one given a lamp by its grips), a portal and a console by MVK (given their tables
# through their grips and pages) and saves that drawing as BUILD_DIR/demo/demo.dwg with its picture,
# with its XML export and quantity report copied into BUILD_DIR/demo/ and a picture of the report in a
# browser (report.png); then a start with an unreadable settings file, which the module refuses with
# its warning.
#   examples/demo.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
"$here/tools/winrun" cmd /c exit 0 >/dev/null 2>&1 || true
user_folder="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/Morvane 2018"
mkdir -p "$build/demo"
rm -f "$build/demo/MVN-about.png" "$build/demo/MVB-post-measures.png" "$build/demo/startup-warning.png" \
      "$build/demo/MVBLOKK-properties.png"
rm -f "$build/demo/MVK-portal-chain.png" "$build/demo/MVK-console-general.png"
rm -f "$build/demo/MVO-tables.png" "$build/demo/demo.dwg" "$build/demo/demo.svg" "$build/demo/demo.png"
rm -f "$build/demo/demo.mdb" "$build/demo/demo.xls" "$build/demo/MVEXP-progress.png"
rm -f "$build/demo/demo-imported.dwg" "$build/demo/demo-imported.png" "$build/demo/demo-imported.svg" \
      "$build/demo/MVIMP-progress.png"
rm -f "$build/demo/morvane.xml" "$build/demo/morvane_report.xhtml" "$build/demo/report.png"

echo "== First run: the user settings folder is removed"
rm -rf "$user_folder"
[ -e "$user_folder" ] || echo "   $user_folder: none"

echo "== The host loads Morvane.arx and runs examples/scripts/morvane.scr"
cd "$build/bin"
"$here/tools/winrun" ./arxhost.exe /ld Morvane.arx /s "$here/examples/scripts/morvane.scr"

echo "== The user settings folder after the first run"
ls -l "$user_folder"
echo "-- DEFAULTS_INI_PATH written back to settings.ini:"
grep -a DEFAULTS_INI_PATH "$user_folder/settings.ini"
echo "== Picture of the about box: $build/demo/MVN-about.png"
[ -s "$build/demo/MVN-about.png" ]
echo "== Picture of the settings dialog's post measures pane: $build/demo/MVB-post-measures.png"
[ -s "$build/demo/MVB-post-measures.png" ]
echo "== Picture of the road marking's properties dialog: $build/demo/MVBLOKK-properties.png"
[ -s "$build/demo/MVBLOKK-properties.png" ]
echo "== Picture of the tables page of a new sign post: $build/demo/MVO-tables.png"
[ -s "$build/demo/MVO-tables.png" ]
echo "== Picture of the chain page of the portal's new chain: $build/demo/MVK-portal-chain.png"
[ -s "$build/demo/MVK-portal-chain.png" ]
echo "== Picture of the console's general page: $build/demo/MVK-console-general.png"
[ -s "$build/demo/MVK-console-general.png" ]
echo "== The drawing with two sign posts placed by MVO: $build/demo/demo.dwg, its picture demo.svg/png"
[ -s "$build/demo/demo.dwg" ]
[ -s "$build/demo/demo.svg" ]
echo "-- lamps hung by the grip edits, the post's and the console's (TrfcLamp records in the drawing):"
grep -a -c "^TrfcLamp$" "$build/demo/demo.dwg"
echo "== The drawing exported by MVEXP: $build/demo/demo.mdb and its workbook demo.xls"
[ -s "$build/demo/demo.mdb" ]
[ -s "$build/demo/demo.xls" ]
echo "-- its progress window: $build/demo/MVEXP-progress.png"
[ -s "$build/demo/MVEXP-progress.png" ]
/usr/bin/python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); print("   " + ", ".join("%s %d" % (t, c.execute("SELECT COUNT(*) FROM " + t).fetchone()[0]) for t in ("MORVANE_OBJ", "OSZLOP", "TABLA", "BLOKK")))' "$build/demo/demo.mdb"

echo "== The database read back by MVIMP into a new drawing: $build/demo/demo-imported.dwg, its picture demo-imported.png"
[ -s "$build/demo/demo-imported.dwg" ]
[ -s "$build/demo/demo-imported.png" ]
[ -s "$build/demo/MVIMP-progress.png" ]
# The same objects of each kind in both drawings (their records can differ: a road marking
# comes back with every parameter of its lists as its own).
/usr/bin/python3 "$here/tools/entity-counts" "$build/demo/demo.dwg" "$build/demo/demo-imported.dwg"

echo "== MVSDF's XML export and MVQ's quantity report, copied from the user settings folder"
cp "$user_folder/morvane.xml" "$user_folder/morvane_report.xhtml" "$build/demo/"
xmllint --noout "$build/demo/morvane.xml"
echo "-- exported: $(grep -c "<TrfcBlock " "$build/demo/morvane.xml") road markings," \
     "$(grep -c "<TrfcPost " "$build/demo/morvane.xml") sign posts," \
     "$(grep -c "<TrfcPostPair " "$build/demo/morvane.xml") post pairs"
XML_CATALOG_FILES=/usr/share/xml/w3c-sgml-lib/schema/dtd/catalog.xml \
  xmllint --noout --valid --nonet "$build/demo/morvane_report.xhtml"
echo "-- $build/demo/morvane_report.xhtml is valid XHTML 1.0 Transitional"
echo "== Picture of the report in a browser: $build/demo/report.png"
"$here/tools/report-picture" "$build/demo/morvane_report.xhtml" "$build/demo/report.png" 1000,1400

echo "== A settings.ini that cannot be read (a folder in its place): the module does not load"
rm -rf "$user_folder"
mkdir -p "$user_folder/settings.ini"
"$here/tools/winrun" ./arxhost.exe /s "$here/examples/scripts/morvane-unreadable-settings.scr"
rm -rf "$user_folder"
echo "== Picture of the start-up warning: $build/demo/startup-warning.png"
[ -s "$build/demo/startup-warning.png" ]
