#!/bin/sh
# expand_forms.sh UNMUNCH DIC AFF OUT: every word form of a hunspell dictionary, one a line.
set -e
"$1" "$2" "$3" 2>/dev/null > "$4.tmp"
mv "$4.tmp" "$4"
