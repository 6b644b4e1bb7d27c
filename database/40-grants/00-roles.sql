/* Die vier Rollen der Anmeldung und was jede darf.

   Meister: alles; er verwaltet die Benutzer (DBUSER), die Firma, die Preise, die Rechnungen und Buchungen,
   Reports, Scripts und Update-Pakete.
   Laptop: der Meister auf seinem Laptop, mit allem außer der Benutzerliste.
   Geselle und Technik: ihre Fenster zeigen keine Preise und keine Salden. Sie lesen jede Tabelle
   und schreiben die Stammdaten ihrer Arbeit (Objekte, Kunden, Fänge, Feuerstätten, Messungen, Termine,
   erledigte Arbeit, Befunde, Mängel, Aufträge ...). Rechnungen, Buchungen, Mahnungen, Konten, Tarife und
   Preise, die Firma und ihr Bankkonto, Mandate, Auftrags- und Angebotszeilen, Benutzer, Arbeitsplätze und
   Geräte, Reports, gespeicherte Ausdrucke, Scripts und Update-Pakete schreiben sie nicht, Banken legen sie
   nur an, im Kehrbuch ändern sie die Abrechnungsmarken nicht (was Trigger in 30-procedures/16-rechte.sql
   darüber hinaus sperren, steht dort), und die Prozeduren der Verrechnung, der Buchhaltung und der Geräte
   führen sie nicht aus. Optionen ändern sie (der Programmstart vermerkt
   die Prüfung der Sicherung), löschen aber keine.

   Was ein Trigger oder eine Prozedur für eine erlaubte Änderung in einer dieser Tabellen nachzieht (eine
   neue Objektnummer in den Rechnungsanteilen, ein neuer Kunde in offenen Rechnungen), darf der Trigger
   oder die Prozedur selbst: jede bekommt die Rechte an den Tabellen, die sie nennt, und an den Prozeduren,
   die sie aufruft.

   Das Skript kann beliebig oft laufen und legt die Rechte jedes Mal neu an; in einer älteren Datenbank
   startet man es im Fenster "SQL-Skript ausführen", nach jedem anderen Skript, das Rechte vergibt. Der
   Eigentümer der Datenbank braucht keine Rechte. */

SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE VARIABLE NAME VARCHAR(31);
BEGIN
  FOR SELECT R FROM (SELECT 'ROLLE_MEISTER' R FROM RDB$DATABASE UNION ALL SELECT 'ROLLE_LAPTOP' FROM RDB$DATABASE
                     UNION ALL SELECT 'ROLLE_GESELLE' FROM RDB$DATABASE UNION ALL SELECT 'ROLLE_TECHNIK' FROM RDB$DATABASE)
      WHERE NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = R) INTO :NAME DO
    EXECUTE STATEMENT 'CREATE ROLE ' || NAME;
END ^
SET TERM ; ^
COMMIT;

SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE VARIABLE NAME VARCHAR(31);
  DECLARE VARIABLE ZIEL VARCHAR(31);
  DECLARE VARIABLE ART SMALLINT;
  DECLARE VARIABLE ALLE VARCHAR(100) = ' TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK';
  DECLARE VARIABLE GESELLEN VARCHAR(100) = ' TO ROLLE_GESELLE, ROLLE_TECHNIK';
  /* Was Geselle und Technik nicht schreiben. */
  DECLARE VARIABLE BUERO VARCHAR(1000);
  DECLARE VARIABLE VERRECHNUNG VARCHAR(1000);
  DECLARE VARIABLE SPALTEN VARCHAR(8000);
BEGIN
  BUERO = ',RECHNUNG,OBJEKTABRECHNUNG,LEISTUNGSABRECHNUNG,RECHNUNGSKONTO,BUCHUNG,'
    || 'BANKEINZUG,MAHNUNG,MAHNUNG_RECHNUNG,RECHNUNGSKREIS,BELEGNUMMERN,BUCHUNGSREGEL,FIRMA_JAHR,KONTONAME,'
    || 'TARIF,TARIFPREIS,RABATTGRUPPE,PREISKLASSE,MUSTERRECHNUNG,MUSTER_PREIS,FIRMA,MANDANTEN,DBUSER,UPDATES,'
    || 'SCRIPT,REPORT,REPORTTYP,ARCHIVDB,'
    /* Das Konto der Firma, von dem Rechnungsdruck, Zahlschein, Bankdatei und SEPA-Umstellung lesen, die
       Mandate, die gespeicherten Ausdrucke, die Zeilen der Aufträge und Angebote mit ihren Preisen, die
       Zähler der Auftrags- und Angebotsnummern, die Archivjahre und die Arbeitsplätze und Geräte. */
    || 'BANKKONTO,SEPAMANDAT,REPORTS_STORED,ARBEIT,ANGEBOTSZEILE,AUFTRAGSZAEHLER,ANGEBOTSZAEHLER,'
    || 'ZAEHLERSPERRE,OBJEKT_JAHR_ALT,OBJEKT_JAHR_RECH_ALT,KEHRBUCH_ALT,ANWENDER,ANWENDER_JAHR,LOG_TOSYNC,'
    || 'MITARBEITER,SETTINGS,'
    /* Die Tabellen, die nur die Datenbanken der Geräte füllen. */
    || 'GEBAEUDE,STOCKWERK,RAUCHFANGGRUPPE,TELEFON,CHECKLISTE,SKETCH,';
  /* Die Prozeduren der Verrechnung und der Buchhaltung, die Geselle und Technik nicht ausführen. */
  VERRECHNUNG = ',RECHNUNG_ERSTELLEN,RECHNUNG_AKTUALISIEREN,RECHNUNG_STORNIEREN,'
    || 'RECHNUNG_UEBERNEHMEN,RECHNUNG_KUNDE_KOPIEREN,RECHNUNG_OBJEKT_ANLEGEN,RECHADR_AKTUALISIEREN,'
    || 'RECHNUNGAUSAUFTRAG,RECHNUNGSKONTO_RECHNEN,RECHNUNGEN_AUSGLEICHEN,RECHNUNGEN_FIRMA_AUSGLEICHEN,'
    || 'BARAUFTRAG_VERBUCHEN,MAHNUNG_ERSTELLEN,MACHE_BUCHUNG,CHANGE_BUCHUNG,MACHE_MONATSABSCHLUSS,'
    || 'APPLYBUCHUNGSREGEL,DUPLIZIEREN_TARIF,RESET_OFFEN,SWITCH_LOGGING,AUFTRAG_ALS_VERRECHNET,'
    || 'EXTRAPOSITIONEN_AUS_AUFTRAG,'
    /* Die Geräte legt und räumt die Gerätesynchronisation an, nicht die Fenster der Gesellen. */
    || 'ADD_MOBILECLIENT,DELETE_MOBILECLIENT,CHECKANWENDER,PREPARE_MOBILEVEXA,';
  /* Was die Rollen bisher durften, an Tabellen, Sichten und Prozeduren (einzeln zurückgenommen: REVOKE ALL
     ON ALL bräuchte die Sicherheitsdatenbank des Servers, die ein Benutzer ohne Server nicht öffnen darf). */
  FOR SELECT DISTINCT TRIM(RDB$USER), TRIM(RDB$RELATION_NAME), RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES
      WHERE RDB$USER IN ('ROLLE_MEISTER', 'ROLLE_LAPTOP', 'ROLLE_GESELLE', 'ROLLE_TECHNIK')
        AND RDB$USER_TYPE = 13 AND RDB$OBJECT_TYPE IN (0, 5)
      INTO :ZIEL, :NAME, :ART DO
    IF (ART = 0) THEN
      EXECUTE STATEMENT 'REVOKE ALL ON ' || NAME || ' FROM ' || ZIEL;
    ELSE
      EXECUTE STATEMENT 'REVOKE EXECUTE ON PROCEDURE ' || NAME || ' FROM ' || ZIEL;

  /* Tabellen und Sichten. Eine Sicht über einer Tabelle, die Geselle und Technik nicht schreiben, lesen
     sie nur. */
  FOR SELECT TRIM(R.RDB$RELATION_NAME), R.RDB$RELATION_TYPE FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0
      INTO :NAME, :ART DO
  BEGIN
    /* Welche Anmeldungen Geräte sind, vermerkt nur die Gerätesynchronisation als Eigentümer. */
    IF (NAME = 'GERAETEANMELDUNG') THEN
      EXECUTE STATEMENT 'GRANT SELECT ON GERAETEANMELDUNG' || ALLE;
    ELSE
    BEGIN
    EXECUTE STATEMENT 'GRANT ALL ON ' || NAME || ' TO ROLLE_MEISTER';
    IF (NAME = 'DBUSER') THEN
      EXECUTE STATEMENT 'GRANT SELECT, REFERENCES ON DBUSER TO ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK';
    ELSE
    BEGIN
      EXECUTE STATEMENT 'GRANT ALL ON ' || NAME || ' TO ROLLE_LAPTOP';
      IF (POSITION(',' || NAME || ',' IN BUERO) > 0 OR
          (ART = 1 AND EXISTS (SELECT 1 FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDENT_NAME = :NAME
             AND D.RDB$DEPENDENT_TYPE = 1 AND D.RDB$DEPENDED_ON_TYPE = 0
             AND POSITION(',' || TRIM(D.RDB$DEPENDED_ON_NAME) || ',' IN :BUERO) > 0))) THEN
        EXECUTE STATEMENT 'GRANT SELECT, REFERENCES ON ' || NAME || GESELLEN;
      ELSE IF (NAME = 'OPTIONS') THEN
        EXECUTE STATEMENT 'GRANT SELECT, INSERT, UPDATE, REFERENCES ON OPTIONS' || GESELLEN;
      /* Eine neue Bankleitzahl legt das Personenfenster mit dem Kunden an; die Banken ändern und löschen
         die Stammdaten des Büros. */
      ELSE IF (NAME = 'BANK') THEN
        EXECUTE STATEMENT 'GRANT SELECT, INSERT, REFERENCES ON BANK' || GESELLEN;
      /* Installiert vermerkt jeder Arbeitsplatz nur für sich (der Trigger ANWENDER_UPDATES_ARBEITSPLATZ
         prüft den Namen); löschen darf den Vermerk nur das Büro. */
      ELSE IF (NAME = 'ANWENDER_UPDATES') THEN
        EXECUTE STATEMENT 'GRANT SELECT, INSERT, REFERENCES ON ANWENDER_UPDATES' || GESELLEN;
      /* Die Abrechnungsmarken der Leistungen setzen die Prozeduren der Verrechnung; Gesellen ändern die
         übrigen Spalten (Kehrmonate, Kehrtage, Versuche ...). */
      ELSE IF (NAME = 'KEHRBUCH') THEN
      BEGIN
        EXECUTE STATEMENT 'GRANT SELECT, INSERT, DELETE, REFERENCES ON KEHRBUCH' || GESELLEN;
        SPALTEN = NULL;
        SELECT LIST(TRIM(RDB$FIELD_NAME), ', ') FROM RDB$RELATION_FIELDS
          WHERE RDB$RELATION_NAME = 'KEHRBUCH' AND RDB$FIELD_NAME NOT IN ('ABRSTATUS', 'ABREXTRA')
          INTO :SPALTEN;
        EXECUTE STATEMENT 'GRANT UPDATE (' || SPALTEN || ') ON KEHRBUCH' || GESELLEN;
      END
      ELSE
        EXECUTE STATEMENT 'GRANT ALL ON ' || NAME || GESELLEN;
    END
    END
  END

  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
      WHERE RDB$SYSTEM_FLAG = 0 AND RDB$PACKAGE_NAME IS NULL INTO :NAME DO
    IF (POSITION(',' || NAME || ',' IN VERRECHNUNG) > 0) THEN
      EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || NAME || ' TO ROLLE_MEISTER, ROLLE_LAPTOP';
    ELSE
      EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || NAME || ALLE;
  FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
      WHERE RDB$SYSTEM_FLAG = 0 AND RDB$PACKAGE_NAME IS NULL AND COALESCE(RDB$LEGACY_FLAG, 0) = 0 INTO :NAME DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION ' || NAME || ALLE;
  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 INTO :NAME DO
    EXECUTE STATEMENT 'GRANT USAGE ON GENERATOR ' || NAME || ALLE;
  FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE RDB$SYSTEM_FLAG = 0 INTO :NAME DO
    EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION ' || NAME || ALLE;

  /* Trigger, Prozeduren und Funktionen dürfen, was sie nennen: die Tabellen, die Geselle und Technik nicht
     schreiben, und die Prozeduren, die sie aufrufen. */
  FOR SELECT DISTINCT TRIM(D.RDB$DEPENDENT_NAME), D.RDB$DEPENDENT_TYPE, TRIM(D.RDB$DEPENDED_ON_NAME)
      FROM RDB$DEPENDENCIES D
      WHERE D.RDB$DEPENDENT_TYPE IN (2, 5, 15) AND D.RDB$DEPENDED_ON_TYPE = 0
        AND POSITION(',' || TRIM(D.RDB$DEPENDED_ON_NAME) || ',' IN :BUERO) > 0
        AND (D.RDB$DEPENDENT_TYPE <> 2 OR EXISTS (SELECT 1 FROM RDB$TRIGGERS T
               WHERE T.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0))
      INTO :NAME, :ART, :ZIEL DO
    EXECUTE STATEMENT 'GRANT ALL ON ' || ZIEL || ' TO '
      || DECODE(ART, 2, 'TRIGGER ', 5, 'PROCEDURE ', 'FUNCTION ') || NAME;
  FOR SELECT DISTINCT TRIM(D.RDB$DEPENDENT_NAME), D.RDB$DEPENDENT_TYPE, TRIM(D.RDB$DEPENDED_ON_NAME)
      FROM RDB$DEPENDENCIES D JOIN RDB$PROCEDURES P ON P.RDB$PROCEDURE_NAME = D.RDB$DEPENDED_ON_NAME
      WHERE D.RDB$DEPENDENT_TYPE IN (2, 5, 15) AND D.RDB$DEPENDED_ON_TYPE = 5 AND P.RDB$PACKAGE_NAME IS NULL
        AND POSITION(',' || TRIM(D.RDB$DEPENDED_ON_NAME) || ',' IN :VERRECHNUNG) > 0
        AND (D.RDB$DEPENDENT_TYPE <> 2 OR EXISTS (SELECT 1 FROM RDB$TRIGGERS T
               WHERE T.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0))
      INTO :NAME, :ART, :ZIEL DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || ZIEL || ' TO '
      || DECODE(ART, 2, 'TRIGGER ', 5, 'PROCEDURE ', 'FUNCTION ') || NAME;
  /* Die Abrechnungsmarken des Kehrbuchs schreiben nur Trigger und Prozeduren, die sie selbst berechnen. */
  FOR SELECT DISTINCT TRIM(D.RDB$DEPENDENT_NAME), D.RDB$DEPENDENT_TYPE FROM RDB$DEPENDENCIES D
      WHERE D.RDB$DEPENDENT_TYPE IN (2, 5, 15) AND D.RDB$DEPENDED_ON_TYPE = 0
        AND D.RDB$DEPENDED_ON_NAME = 'KEHRBUCH' AND D.RDB$FIELD_NAME IN ('ABRSTATUS', 'ABREXTRA')
        AND (D.RDB$DEPENDENT_TYPE <> 2 OR EXISTS (SELECT 1 FROM RDB$TRIGGERS T
               WHERE T.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0))
      INTO :NAME, :ART DO
    EXECUTE STATEMENT 'GRANT UPDATE ON KEHRBUCH TO '
      || DECODE(ART, 2, 'TRIGGER ', 5, 'PROCEDURE ', 'FUNCTION ') || NAME;
END ^
SET TERM ; ^
COMMIT;
