/* Die Brennstoffe, nach denen die Feuerstätten ihre Emissionskonstanten finden: TEXT ist der Name des
   Brennstoffabschnitts in "Emission.ini" (die Feuerstätte übernimmt ihn mit der Kennung als BRENNSTOFF).
   Scheitholz, Pellets, Hackgut und Kohle haben dort keinen Abschnitt: ihre Messungen werden ohne
   Grenzwerte gespeichert, und das Programm sagt es beim Speichern. */
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('HE', 61, 'HEL', 'Ö');
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('ER', 62, 'Erdgas', 'G');
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('FL', 63, 'Flüssiggas', 'G');
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('SH', 64, 'Scheitholz', 'F');
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('PE', 65, 'Pellets', 'F');
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('HG', 66, 'Hackgut', 'F');
INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART) VALUES ('KO', 67, 'Kohle', 'F');
COMMIT;
