#!/bin/bash
# Runs the schema folder in order with Firebird's own isql into a fresh database (embedded engine):
# the scripts must not depend on our script runner.
set -u
SCHEMA=${1:?schema folder}
command -v isql-fb >/dev/null || { echo "isql-fb fehlt (firebird3.0-utils)"; exit 77; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB=$DIR/isql.fdb
printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;\n" "$DB" > "$DIR/create.sql"
isql-fb -q -ch UTF8 -i "$DIR/create.sql" || exit 1
for f in $(ls "$SCHEMA"/[0-9][0-9]-*/*.sql | sort); do
  if ! out=$(isql-fb -q -ch UTF8 -user SYSDBA -b -e -i "$f" "$DB" 2>&1); then
    echo "Fehler in $f:"; echo "$out" | tail -20; exit 1
  fi
done
echo "Alle Skripte ausgeführt"
