/* Die Rolle der mobilen Geräte auch in der Befunddatenbank: ihre Benutzer bekommen sie hier wie in der
   Hauptdatenbank, damit ein Gerät die Befunde lesen und schreiben kann. */

CREATE ROLE ROLLE_SYNC;
COMMIT;

GRANT ALL ON DATEN TO ROLLE_SYNC;
GRANT ALL ON DATEN_EPEN TO ROLLE_SYNC;
COMMIT;
