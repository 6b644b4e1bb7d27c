/* Die Feuerstätten einer älteren Datenbank für den Vordruck der Feuerstättenbeschau (Burgenland).

   Der Vordruck schreibt in B14 "Ja" oder "Fehlt" und in B08 "Vorhanden" oder "Ok"; ältere Datenbanken
   halten dort nur ein Zeichen. Das Skript verlängert die beiden Spalten und kann beliebig oft laufen. Man
   startet es im Fenster "SQL-Skript ausführen". */

ALTER TABLE FEUERSTAETTE ALTER B08 TYPE VARCHAR(10);
ALTER TABLE FEUERSTAETTE ALTER B14 TYPE VARCHAR(10);
COMMIT;
