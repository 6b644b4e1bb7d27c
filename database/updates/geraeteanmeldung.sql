/* Die Anmeldungen der Geräte in einer älteren Datenbank.

   Für Datenbanken, die vor der Tabelle GERAETEANMELDUNG angelegt wurden: das Skript legt sie an, wo sie
   fehlt, und vermerkt darin die Anmeldungen, die schon Geräte sind: eine Gerätezeile (TYP 5 oder 7) ihres
   Namens, die Rolle ROLLE_SYNC, die nur ein Verwalter vergeben kann, und sonst keine Rolle, keine Zeile
   in DBUSER, weder SYSDBA noch der Eigentümer. Nur diese Anmeldungen benennt und löscht die
   Gerätesynchronisation künftig. Was schon da ist, bleibt; das Skript kann beliebig oft laufen. Man
   startet es im Fenster "SQL-Skript ausführen".

   Danach im selben Fenster: 30-procedures/16-rechte.sql (die Trigger, die Preise, Vermerke und
   Gerätezeilen schützen), 30-procedures/14-queries.sql (die Personensuche mit langen Postleitzahlen),
   30-procedures/10-reports.sql, dann 40-grants/00-roles.sql und updates/rechte.sql. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GERAETEANMELDUNG')) THEN
    EXECUTE STATEMENT 'CREATE TABLE GERAETEANMELDUNG (NAME VARCHAR(31) NOT NULL, ANGELEGT DATE DEFAULT ''NOW'',
      CONSTRAINT RVCONSTR_908 PRIMARY KEY (NAME))';
END ^

SET TERM ; ^
COMMIT;

INSERT INTO GERAETEANMELDUNG (NAME)
  SELECT DISTINCT TRIM(P.RDB$USER) FROM RDB$USER_PRIVILEGES P
  WHERE P.RDB$USER_TYPE = 8 AND P.RDB$PRIVILEGE = 'M' AND P.RDB$RELATION_NAME = 'ROLLE_SYNC'
    AND P.RDB$USER <> 'SYSDBA'
    AND P.RDB$USER <> (SELECT RDB$OWNER_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RDB$DATABASE')
    AND EXISTS (SELECT 1 FROM ANWENDER A WHERE UPPER(TRIM(A.NAME)) = TRIM(P.RDB$USER) AND A.TYP IN ('5', '7'))
    AND NOT EXISTS (SELECT 1 FROM DBUSER U WHERE UPPER(TRIM(U.NAME)) = TRIM(P.RDB$USER))
    AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES O WHERE O.RDB$USER = P.RDB$USER AND O.RDB$USER_TYPE = 8
                      AND O.RDB$PRIVILEGE = 'M' AND O.RDB$RELATION_NAME <> 'ROLLE_SYNC')
    AND NOT EXISTS (SELECT 1 FROM GERAETEANMELDUNG G WHERE G.NAME = TRIM(P.RDB$USER));
COMMIT;
