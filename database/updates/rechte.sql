/* Die Rechte der Geräte in einer älteren Datenbank.

   Die Rechte der vier Rollen der Anmeldung legt 40-grants/00-roles.sql an; in einer älteren Datenbank
   startet man zuerst diese Datei und dann dieses Skript im Fenster "SQL-Skript ausführen". Hier: die
   Geräte (ROLLE_SYNC) löschen Benutzerzeilen nur noch über DELETE_MOBILECLIENT und legen sie nur über
   ADD_MOBILECLIENT an. Das Skript kann beliebig
   oft laufen. In einer eigenen Befunddatenbank nimmt man den Geräten das Löschen mit
   REVOKE DELETE ON DATEN FROM ROLLE_SYNC und REVOKE DELETE ON DATEN_EPEN FROM ROLLE_SYNC. */

REVOKE DELETE ON ANWENDER FROM ROLLE_SYNC;
GRANT DELETE ON ANWENDER TO PROCEDURE DELETE_MOBILECLIENT;
REVOKE INSERT ON ANWENDER FROM ROLLE_SYNC;
GRANT INSERT ON ANWENDER TO PROCEDURE ADD_MOBILECLIENT;
GRANT USAGE ON EXCEPTION FEHLER_BERECHTIGUNG TO ROLLE_SYNC;
GRANT DELETE ON ANWENDER_JAHR TO PROCEDURE DELETE_MOBILECLIENT;
COMMIT;
