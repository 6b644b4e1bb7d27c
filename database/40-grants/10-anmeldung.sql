/* Die Rolle des Dienstkontos, mit dem jedes Programm vor der Anmeldung des Benutzers die Liste der
   Benutzer liest (Name, Sachbearbeiter, Rolle). Mehr darf das Dienstkonto nicht: sein Kennwort kennt
   jeder Arbeitsplatz. Die Datenbank gehört einem eigenen Konto, mit dem die Datenbankskripte, die
   Wartungs- und die Updateprogramme arbeiten. Das Skript kann beliebig oft laufen. */

SET TERM ^ ;
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'ROLLE_ANMELDUNG')) THEN
    EXECUTE STATEMENT 'CREATE ROLE ROLLE_ANMELDUNG';
END ^
SET TERM ; ^
COMMIT;

GRANT SELECT ON DBUSER TO ROLLE_ANMELDUNG;
COMMIT;
