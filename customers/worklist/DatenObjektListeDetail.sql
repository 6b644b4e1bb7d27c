-- Die Detailtexte der Bearbeitungsliste: Änderungen mobiler Geräte, Änderungsprotokoll, Leistungen,
-- Feuerstätten und Messungen mit ihren Änderungsanweisungen. Ein Abschnitt endet mit ";".

[MobileChanges]
SELECT ID, Datum, Msg Text FROM MobileChanges MC WHERE Objekt=:Nummer
;
[MobileLog]
SELECT DISTINCT 0 ID, MIN(Change_Time) Datum, LT.TabName Text FROM LOG_ACTIVITIES LA JOIN LOG_TABLES LT ON LA.TABID=LT.TABID WHERE LA.Objekt=:Nummer
;
[Leistungen]
SELECT Tarif, Bezeichnung, Kehrung, Text, Stk, GM, Brennstoff, Erschwernis FROM VW_Leistung L WHERE Objekt=:Nummer AND Jahr=:JAHR
;
[Kessel]
SELECT FT.ID, CAST(NULL AS DATE) Datum, FT.Objekt, FT.Bezeichnung, FT.TypBezeichnung, FT.Brennstoffart, FT.Nennleistung_Max, FT.AnlNr, FT.HdbStatus, FT.HDBDatum, FT.HDBErrMess FROM Feuerstaette FT WHERE FT.Objekt=:Nummer ORDER BY FT.Bezeichnung
;
[KesselEdit]
UPDATE FEUERSTAETTE SET HDBSTATUS = :HDBSTATUS WHERE OBJEKT = :OLD_OBJEKT and BEZEICHNUNG = :OLD_BEZEICHNUNG
;
[Messung]
SELECT EM.ID, EM.Datum, FT.Objekt, FT.Bezeichnung, FT.TypBezeichnung, FT.Brennstoffart, FT.Nennleistung_Max, FT.AnlNr, EM.HdbStatus, EM.HDBDatum, EM.HDBErrMess FROM Emission EM JOIN Feuerstaette FT ON EM.Objekt=FT.Objekt AND EM.Feuerstaette=FT.Bezeichnung WHERE EM.Objekt=:Nummer ORDER BY EM.Datum
;
[MessungEdit]
UPDATE Emission SET HDBSTATUS = :HDBSTATUS WHERE ID = :OLD_ID
;
