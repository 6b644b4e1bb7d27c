/* Grunddaten der Kunden und Objekte. */

/* Die Person 10 steht für "kein Bewohner": ein Objekt, dessen Bewohner sie ist, wird nicht gespeichert. */
INSERT INTO PERSON (ID, NAME1) VALUES (10, '');
COMMIT;

/* Der Standardpool (ID 100) kann nicht gelöscht werden; Pool 5 legt die Bearbeitungsliste selbst an. */
INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (100, 'Standard');
COMMIT;
