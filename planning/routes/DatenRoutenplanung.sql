-- The property lists and counts of the route planning, one section per list: a line with the list's name
-- in square brackets opens it, the end marker closes it. :Jahr is the working year, :Route the route,
-- :Mitarbeiter the employee filter; ?Monat is replaced by the month number before a list opens. The
-- lists order by the line the module appends; O.Kunde, Person.HNR and Person.HNRTxt are selected so
-- that every order it may choose is one of the selected (or grouped) columns.

[Objekte_Einer_Route]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route AND OJ.Aktiviert='J'
;

[Objekte_Einer_Route_Mitarbeiter]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route AND OJ.Aktiviert='J'
  AND P.Planmitarbeiter=:Mitarbeiter
;

[Monatskehrung]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND R.ID=:Route AND OJ.Aktiviert='J'
  AND f_KehrungImMonat(P.Kehrung, ?Monat)>0
;

[Monatskehrung_Mitarbeiter]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND R.ID=:Route AND OJ.Aktiviert='J'
  AND f_KehrungImMonat(P.Kehrung, ?Monat)>0
  AND P.Planmitarbeiter=:Mitarbeiter
;

[Monatskehrung_Typ6]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
LEFT JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND (OJ.Route=:Route OR OJ.Route2=:Route OR OJ.Route3=:Route)
  AND OJ.Aktiviert='J' AND f_KehrungImMonat(P.Kehrung, ?Monat)>0
;

[Monatskehrung_Mitarbeiter_Typ6]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
LEFT JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND (OJ.Route=:Route OR OJ.Route2=:Route OR OJ.Route3=:Route)
  AND OJ.Aktiviert='J' AND f_KehrungImMonat(P.Kehrung, ?Monat)>0
  AND P.Planmitarbeiter=:Mitarbeiter
;

[Klick_Monatsname]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
LEFT JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
LEFT JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND OJ.Aktiviert='J'
  AND f_KehrungImMonat(P.Kehrung, ?Monat)>0 AND f_KehrdatumImMonat(P.Plantag, ?Monat)=''
;

[Klick_Monatsname_Mitarbeiter]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
LEFT JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
LEFT JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND OJ.Aktiviert='J'
  AND f_KehrungImMonat(P.Kehrung, ?Monat)>0 AND f_KehrdatumImMonat(P.Plantag, ?Monat)=''
  AND P.Planmitarbeiter=:Mitarbeiter
;

[Klick_Monatsname_In_Route]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
LEFT JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
LEFT JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND OJ.Aktiviert='J' AND P.Route=:Route
  AND f_KehrungImMonat(P.Kehrung, ?Monat)>0 AND f_KehrdatumImMonat(P.Plantag, ?Monat)=''
;

[Klick_Monatsname_In_Route_Mitarbeiter]
SELECT DISTINCT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, :Jahr, R.ID)) AnzKehrung
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
LEFT JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
LEFT JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND OJ.Aktiviert='J' AND P.Route=:Route
  AND f_KehrungImMonat(P.Kehrung, ?Monat)>0 AND f_KehrdatumImMonat(P.Plantag, ?Monat)=''
  AND P.Planmitarbeiter=:Mitarbeiter
;

[Klick_Tag]
SELECT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, T.Jahr, NULL)) AnzKehrung, T.Datum
FROM Termin T
JOIN Objekt O ON O.Nummer=T.Objekt
LEFT JOIN Objekt_Jahr OJ ON OJ.Objekt=T.Objekt AND OJ.Jahr=T.Jahr
LEFT JOIN Route R ON R.ID=OJ.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE T.Termintyp=1 AND T.Datum>=:Datum AND T.Datum<:Datum+1
;

[Klick_Tag_Mitarbeiter]
SELECT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt,
  (SELECT Anzahl FROM Get_AnzahlKehrungen(O.Nummer, T.Jahr, NULL)) AnzKehrung, T.Datum
FROM Termin T
JOIN Objekt O ON O.Nummer=T.Objekt
LEFT JOIN Objekt_Jahr OJ ON OJ.Objekt=T.Objekt AND OJ.Jahr=T.Jahr
LEFT JOIN Route R ON R.ID=OJ.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE T.Termintyp=1 AND T.Datum>=:Datum AND T.Datum<:Datum+1
  AND T.Mitarbeiter=:Mitarbeiter
;

[Objekte_Nach_Anzahl_Kehrungen]
SELECT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route
GROUP BY O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, A.Strasse, Person.HNR, Person.HNRTxt, Ort.Plz, Ort.Ort, O.Kunde
HAVING MAX(f_GetAnzahlKehrungen(P.Kehrung))=:Anzahl
;

[Objekte_Nach_Anzahl_Kehrungen_Mitarbeiter]
SELECT O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, u_Str2Adresse(A.Strasse, Person.HNR, Person.HNRTxt) Adresse, A.Strasse, Ort.Plz, Ort.Ort,
  O.Kunde, Person.HNR, Person.HNRTxt
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
JOIN Objekt O ON O.Nummer=P.Objekt
JOIN Route R ON R.ID=P.Route
LEFT JOIN Person ON Person.ID=OJ.Bewohner
LEFT JOIN Adresse A ON A.ID=Person.Adresse
LEFT JOIN Ort ON Ort.ID=A.Ort
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route AND OJ.Aktiviert='J'
  AND P.PlanMitarbeiter=:Mitarbeiter
GROUP BY O.Nummer, OJ.Kehrbuch, O.Wegzeit, O.Wunschtag, O.VonZeit, O.BisZeit, R.Kurzbezeichnung,
  Person.Name1, A.Strasse, Person.HNR, Person.HNRTxt, Ort.Plz, Ort.Ort, O.Kunde
HAVING MAX(f_GetAnzahlKehrungen(P.Kehrung))=:Anzahl
;

[Anzahl_Kehrungen]
SELECT P.Objekt, MAX(f_GetAnzahlKehrungen(P.Kehrung)) AnzahlKehrungen
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route
GROUP BY P.Objekt
HAVING MAX(f_GetAnzahlKehrungen(P.Kehrung))>0
;

[Anzahl_Kehrungen_Mitarbeiter]
SELECT P.Objekt, MAX(f_GetAnzahlKehrungen(P.Kehrung)) AnzahlKehrungen
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route AND P.Planmitarbeiter=:Mitarbeiter
GROUP BY P.Objekt
HAVING MAX(f_GetAnzahlKehrungen(P.Kehrung))>0
;

[Anzahl_Kehrungen_pro_Monat]
SELECT Count(DISTINCT P.Objekt) Anzahl
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route AND f_KehrungImMonat(P.Kehrung, :Monat)>0
;

[Anzahl_Kehrungen_pro_Monat_Mitarbeiter]
SELECT Count(DISTINCT P.Objekt) Anzahl
FROM VW_Leistung P
JOIN Tarif T ON T.TarifNr=P.Tarif AND T.TermineVergeben='J'
JOIN Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=P.Jahr
WHERE P.Jahr=:Jahr AND P.Aktiviert='J' AND P.Route=:Route AND f_KehrungImMonat(P.Kehrung, :Monat)>0
  AND P.Planmitarbeiter=:Mitarbeiter
;

[Anzahl_Kehrungen_pro_Monat_Typ6]
SELECT Count(DISTINCT OJ.Objekt) Anzahl
FROM Objekt_Jahr OJ
LEFT JOIN VW_Leistung P ON P.Objekt=OJ.Objekt AND P.Jahr=OJ.Jahr
WHERE OJ.Jahr=:Jahr AND (OJ.Route=:Route OR OJ.Route2=:Route OR OJ.Route3=:Route)
  AND P.Aktiviert='J' AND f_KehrungImMonat(P.Kehrung, :Monat)>0
;

[Anzahl_Kehrungen_pro_Monat_Mitarbeiter_Typ6]
SELECT Count(DISTINCT OJ.Objekt) Anzahl
FROM Objekt_Jahr OJ
LEFT JOIN VW_Leistung P ON P.Objekt=OJ.Objekt AND P.Jahr=OJ.Jahr
WHERE OJ.Jahr=:Jahr AND (OJ.Route=:Route OR OJ.Route2=:Route OR OJ.Route3=:Route)
  AND P.Aktiviert='J' AND f_KehrungImMonat(P.Kehrung, :Monat)>0
  AND P.Planmitarbeiter=:Mitarbeiter
;
