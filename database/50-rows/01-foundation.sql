/* Grunddaten der Grundlage. */

/* Die aktuelle Befunddatenbank; Server und Pfad trägt das Programm ein. */
INSERT INTO ARCHIVDB (ID, SERVER, PFAD, ISDB) VALUES (0, NULL, NULL, 'J');
COMMIT;
