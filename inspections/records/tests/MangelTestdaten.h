#pragma once

// Two catalogues in use (the newer one active) and an old one out of use, with entries whose texts
// exercise the control file: RTF, quotes, line breaks, umlauts and an empty deadline.
inline const char* const kMangelTestZeilen[] = {
    "INSERT INTO MANGELGRUPPE (ID, BEZ) VALUES (1, 'Abgasanlage')",
    "INSERT INTO MANGELGRUPPE (ID, BEZ) VALUES (2, 'Feuerstätte')",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (100, 'Alt 2019', "
    "'2019-01-01', 'N', 'N')",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (200, 'Katalog 2023', "
    "'2023-01-01', 'N', 'J')",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (300, 'Katalog 2025', "
    "'2025-01-01', 'J', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, INHALT, VORSCHLAG, GESETZ, GRUPPE, FRIST, "
    "FEUERBESCHAU, BEFUND, HINWEIS, MOBILE, SORTNR, TEXTCHKLISTE, SORTIERUNG, AKTIV) VALUES (301, 300, '12', "
    "'Rauchrohr undicht', 'Das Rauchrohr ist undicht.', 'Abdichten', 'FPVO §7', 1, 30, 'J', 'N', 'N', 'J', "
    "'A1', 'Rauchrohr undicht', 1, 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, INHALT, VORSCHLAG, GRUPPE, FRIST, FEUERBESCHAU, "
    "BEFUND, SORTNR, AKTIV) VALUES (302, 300, '120', 'Putztür fehlt', '{\\rtf1 Putztür}', 'Zeile eins' || "
    "ASCII_CHAR(13) || ASCII_CHAR(10) || 'zwei' || ASCII_CHAR(13) || 'drei' || ASCII_CHAR(10) || 'vier', 2, "
    "NULL, 'N', 'J', 'O''1', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, INHALT, VORSCHLAG, GRUPPE, FRIST, FEUERBESCHAU, "
    "BEFUND, SORTNR, AKTIV) VALUES (303, 300, '2', 'Zugang \"schmal\"', 'Ein \"halber Satz', 'Österreich', "
    "1, "
    "7, 'J', 'J', 'B2', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, GRUPPE, FEUERBESCHAU, BEFUND, SORTNR, AKTIV) "
    "VALUES (304, 300, '3', 'Inaktiv', 1, 'J', 'J', 'A0', 'N')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, GRUPPE, FEUERBESCHAU, BEFUND, SORTNR, AKTIV) "
    "VALUES (201, 200, '12', 'Alter Eintrag', 1, 'N', 'N', 'Z9', 'J')",
};
