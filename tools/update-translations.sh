#!/bin/sh
# Collects the marked texts (TR("Plenwick", "...")) of the editor into the English
# translation file, keeping the translations it has. Usage: update-translations.sh [TS]
set -e
cd "$(dirname "$0")/.."
TS=${1:-translations/plenwick_en.ts}
LUPDATE=$(qtpaths6 --query QT_HOST_BINS 2>/dev/null)/lupdate
[ -x "$LUPDATE" ] || LUPDATE=/usr/lib/qt6/bin/lupdate
# Only files with marks: the parser has nothing to say about the others.
FILES=$(grep -rlE --include='*.cpp' --include='*.h' '(^|[^A-Za-z0-9_])TR\("' app document io platform res ui | LC_ALL=C sort)
"$LUPDATE" -silent -locations none -no-obsolete -source-language ja -target-language en \
    -tr-function-alias QT_TRANSLATE_NOOP+=TR $FILES -ts "$TS"
