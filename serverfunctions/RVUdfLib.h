#ifndef RVUDFLIB_H
#define RVUDFLIB_H

/* The server function library RVUdfLib: the functions that the database server calls as UDR routines or
 * legacy external functions ("f_" + the export name, see serverfunctions/README.md) and that the programs
 * call in their own process, so that both compute schedules, date lists and line prices with the same
 * code.
 *
 * Conventions of the server's external-function interface:
 * - every argument is passed by reference (CalcFormel alone takes its arguments by value);
 * - texts are NUL-terminated 8-bit Windows-1252 texts; an argument declared with a length n is read for at
 *   most n characters;
 * - "new" texts and dates are allocated with ib_util_malloc, so that the server frees them after the call;
 *   the library never frees what it returned;
 * - "thread" results point into a buffer of the calling thread, valid until that thread's next call that
 *   returns a result of the same kind;
 * - no function raises: out-of-range input gives the neutral result (0, an empty text, an unchanged copy
 *   or the no-date value 31.12.1899).
 */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RVUDFLIB_BUILDING)
#define RVUDF_API __attribute__((visibility("default")))
#else
#define RVUDF_API
#endif

/* A Firebird timestamp: day number since 17 November 1858 and time of day in 1/10000 seconds. */
typedef struct RVTimestamp
{
    int date;
    unsigned int time;
} RVTimestamp;

/* The version of the function set. */
#define RVUDF_VERSION 9
/* GetPreisMask for a federal-state code without a price mask ("Keine Preismaske vorhanden"). */
#define RVUDF_KEINE_PREISMASKE (-1)

/* Sweep schedules (12 characters, January first) and month masks */
RVUDF_API int KehrungImMonat(const char* Schema, const int* Monat);
RVUDF_API char* GetKehrSchema(const char* Schema);
RVUDF_API char* ChangeKehrStr(const char* Schema);
RVUDF_API char* MergeKehrSchema(const char* Schema, const char* Zusatz);
RVUDF_API int GetAnzahlKehrungen(const char* Schema);
RVUDF_API int GetAnzahlKehrFarben(const char* Schema, const char* Kennzeichen, const int* VonMonat,
                                  const int* BisMonat);
RVUDF_API int ErstesSchemaMonat(const char* Schema);
RVUDF_API int LetztesSchemaMonat(const char* Schema);
RVUDF_API int ErsteKehrung(const char* Schema, const int* VonMonat, const int* BisMonat);
RVUDF_API int LetzteKehrung(const char* Schema, const int* VonMonat, const int* BisMonat);
RVUDF_API int ZifferAusSchema(const char* Schema);
RVUDF_API char* SchemaAusZiffer(const int* Ziffer);
RVUDF_API int KehrZifferAusSchema(const char* Schema);
RVUDF_API char* SchemaAusKehrZiffer(const int* Ziffer);
RVUDF_API char* MitarbeiterImMonat(const char* Mitarbeiterliste, const int* Monat);

/* Date lists ("ddmm+" slots, at most 60 characters) and due dates */
RVUDF_API char* SetzeDatumStr(const char* Datumsliste, const RVTimestamp* Datum, const int* Position);
RVUDF_API char* ErsetzeDatumStr(const char* Datumsliste, const RVTimestamp* Datum, const int* Position);
RVUDF_API char* SetzePlanDatum(const char* Datumsliste, const RVTimestamp* Datum);
RVUDF_API char* MergeKehrTag(const char* Datumsliste, const char* Zusatzliste);
RVUDF_API char* KehrDatumImMonat(const char* Datumsliste, const int* Monat);
RVUDF_API int MonatFuerDatum(const char* Datumsliste, const char* Tag);
RVUDF_API char* KehrungNachDatum(const char* Datumsliste);
RVUDF_API char* SetzeKehrung(const char* Datumsliste, const char* Schema);
RVUDF_API char* SetzeKehrStr(const char* Schema, const char* Datumsliste);
RVUDF_API int KehrungAmDatum(const char* Schema, const char* Datumsliste, const char* Tag,
                             const char* Mitarbeiterliste, const char* ObjektMitarbeiter, const char* Filter);
RVUDF_API int ErstesKehrMonat(const char* Datumsliste);
RVUDF_API int LetztesKehrMonat(const char* Datumsliste);
RVUDF_API int VersuchImMonat(const char* Versuche, const int* Monat);
RVUDF_API RVTimestamp* DatumAusTag(const char* Tag, const int* Jahr);
RVUDF_API char* TagAusDatum(const RVTimestamp* Datum);
RVUDF_API int JahrAusDatum(const RVTimestamp* Datum);
RVUDF_API const RVTimestamp* CalcMessdatum(const RVTimestamp* LetzteMessung, const RVTimestamp* Bezugsdatum,
                                           const int* Monate, const int* Tage);
RVUDF_API const RVTimestamp* CalcPruefdatum(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                                            const RVTimestamp* Festdatum, const int* Monate, const int* Tage,
                                            const char* Aktiv);
RVUDF_API const RVTimestamp* GetPruefdatum(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                                           const RVTimestamp* Festdatum, const int* Monate, const int* Tage,
                                           const char* Aktiv, const char* MitLetzter);
RVUDF_API int PruefungFaellig(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                              const RVTimestamp* Festdatum, const RVTimestamp* VonDatum,
                              const RVTimestamp* BisDatum, const int* Monate, const int* Tage,
                              const char* Aktiv, const char* MitLetzter);

/* Line price. GM is not const: for type 15 a GM of 0 is counted as 1 and 1.0 is written back. */
RVUDF_API double GetNewPreis(const int* Tariftyp, const int* IsBrutto, const int* Monate,
                             const double* HLPreis, const double* NLPreis, const double* MindestPreis,
                             const double* STK, double* GM, const double* Anzahl, const double* Zuschlag);
RVUDF_API double GetPreis(const int* Tariftyp, const int* Monate, const double* HLPreis,
                          const double* NLPreis, const double* Prozent, const double* STK, double* GM,
                          const int* Anzahl, const double* Zuschlag);

/* Rounding, formulas and small functions */
RVUDF_API double Runden(const double* Wert, const char* Modus);
RVUDF_API double Absolut(const double* Wert);
RVUDF_API double MathFunc(const int* Operation, const double* A, const double* B);
RVUDF_API double CalcFormel(int Formel, double A, double B, double C, double D, double E, double F, double G);
/* CalcFormel with its arguments by reference: the server's external-function interface passes no argument
 * by value, so the database declares f_CalcFormel on this entry point. */
RVUDF_API double CalcFormelRef(const int* Formel, const double* A, const double* B, const double* C,
                               const double* D, const double* E, const double* F, const double* G);
RVUDF_API int GetFixwert_Typ(const int* Fixwert);
RVUDF_API int GetFixwert_Wert(const int* Fixwert);
RVUDF_API char* StrReplace(const char* Text, const char* Suche, const char* Ersatz);
RVUDF_API char* GetName(const char* Titel, const char* Name);
RVUDF_API char* GetStrasse(const char* Adresse);
RVUDF_API const char* GetRechNr(const int* Nummer);

/* Version and federal state */
RVUDF_API int GetUDFVers(void);
RVUDF_API int GetReleaseNr(const char* Version);
RVUDF_API int GetLand(void);
RVUDF_API int GetPreisMask(void);

#ifdef __cplusplus
}
#endif

#endif /* RVUDFLIB_H */
