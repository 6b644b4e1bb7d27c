/* Die Rolle der mobilen Geräte auch in der Befunddatenbank: ihre Benutzer bekommen sie hier wie in der
   Hauptdatenbank, damit ein Gerät die Befunde lesen und schreiben kann. Löschen darf es keine. */

CREATE ROLE ROLLE_SYNC;
COMMIT;

GRANT SELECT, INSERT, UPDATE ON DATEN TO ROLLE_SYNC;
GRANT SELECT, INSERT, UPDATE ON DATEN_EPEN TO ROLLE_SYNC;
COMMIT;
