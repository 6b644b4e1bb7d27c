/* Grunddaten der Tarife: die beiden Tarife der Kehrpreisdeckelung, die das Programm an ihrem Schlüssel
   erkennt. 51 "KDeckel" schreibt die jährliche Deckelung selbst; 50 "KDeckelManuell" ist eine von Hand
   geführte Deckelung, und ein Objekt mit ihr lässt die jährliche Deckelung unberührt. Beide sind
   Pauschalleistungen der Tarifart 4 ("Deckelung") auf dem Erlöskonto 150. Die Preise (der erlaubte
   Anstieg im Hauptbetrag, Grundgeschosse 1 = auf die Kehrungen verteilt) trägt der Benutzer je
   Preisklasse ein. */
INSERT INTO TARIF (TARIFNR, ID, NAME, NAMEKEHRBUCH, NAMERECH, TARIFTYP, KONTONAME, KATART, KEHRSCHEMA, JAHRESMODUS)
  VALUES ('KDeckel', 51, 'Kehrpreisdeckelung', 'Deckelung', 'Kehrpreisdeckelung', 4, 150, 4, 'FFFFFFFFFFFF', 0);
INSERT INTO TARIF (TARIFNR, ID, NAME, NAMEKEHRBUCH, NAMERECH, TARIFTYP, KONTONAME, KATART, KEHRSCHEMA, JAHRESMODUS)
  VALUES ('KDeckelManuell', 50, 'Kehrpreisdeckelung manuell', 'Deckelung manuell', 'Kehrpreisdeckelung', 4, 150, 4,
    'FFFFFFFFFFFF', 1);
COMMIT;
