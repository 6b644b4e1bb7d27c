/* Wer die Tabellen der Grundlagen schreiben darf.

   UPDATES: Update-Pakete speichern, ändern und löschen nur die Rollen, die Updates installieren (Meister
   und Laptop); Geselle und Technik lesen sie und vermerken in ANWENDER_UPDATES, was ihr Arbeitsplatz
   installiert hat. Ein Paket wird ohnehin nur installiert, wenn seine signierte Prüfliste gilt.

   DBUSER: die Liste der Benutzer und ihrer Rollen liest jede Rolle (die Anmeldung braucht sie); schreiben
   darf sie nur die Rolle des Administrators (Meister) und der Eigentümer der Datenbank. */

REVOKE INSERT, UPDATE, DELETE ON UPDATES FROM ROLLE_GESELLE;
REVOKE INSERT, UPDATE, DELETE ON UPDATES FROM ROLLE_TECHNIK;
REVOKE INSERT, UPDATE, DELETE ON DBUSER FROM ROLLE_LAPTOP;
REVOKE INSERT, UPDATE, DELETE ON DBUSER FROM ROLLE_GESELLE;
REVOKE INSERT, UPDATE, DELETE ON DBUSER FROM ROLLE_TECHNIK;
COMMIT;
