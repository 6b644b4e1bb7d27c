#pragma once

#include "foundation/modules/TDMVater.h"
#include "foundation/prices/IPreisEngine.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <exception>
#include <functional>
#include <span>
#include <utility>

class TZPDataSet;
class TZPDataSource;
class TZPErrorLog;
class TZPFilter;
class TZPMemTab;
class TZPOrder;
class TZPQuery;
class TZPRecordHolder;
class TZPTransaction;
class TFieldArrayList;
struct TZPMessage;
namespace data {
class DataSet;
class Field;
enum class DataAction;
} // namespace data

// What a key (a building number or a customer) holds for one month: the amounts by the number of months
// billed on it, and the data of the month's lines that the property-level line takes over.
struct TExtraMonat
{
    // [number of billed months - 1]; the single records use slot 0 only.
    std::array<Currency, 12> Betrag{};
    QVariant Konto;
    int Verrechnungsart = 0;
    int Firma = 0;
    QString Kunde;
    double Kundenrabatt = 0;
    bool Aliquot = false;
    bool Abgerechnet = false;
    bool VerwendeMindest = false;
    QString Plantag;
    QString Kehrtag;
    QString Mitarbeiter;
    QString Gesetzestext;
    int SortNr = 0;
    // Pieces of the month (second-price fees per customer).
    double Stueck = 0;
    // Single-sweep surcharge: some item of the month has been met (a further one blocks), or it is blocked.
    bool Belegt = false;
    bool Gesperrt = false;
};

// Property-level amounts and data of one key for the totals, month by month.
struct TExtra
{
    QString Key;
    // The property's object-fee month (kept on building record 0).
    int ObjGebMonat = 0;
    std::array<TExtraMonat, 12> Monat;
};

// The price engine: for one property and the working year it prices the active service items month by
// month into the result table TARechnung and sums net, VAT and gross. Its owners (invoicing, the price
// cap, reports, the property window, order billing) keep one as a component and call the entry points;
// the statistics and report engines derive from it and override the virtual operations.
//
// Its construction has the two steps of every data module (CreateDataModule): the constructor creates
// the components, AfterConstruction defines the result fields and takes the options, so that a derived
// engine's CreateRechnungFields, AddRechnungFields and OptionChanged run as overridden.
class TDMPreise : public TDMVater, public IPreisEngine
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPreise)

public:
    explicit TDMPreise(QObject* owner = nullptr);
    ~TDMPreise() override;

    void AfterConstruction() override;

    // --- components
    TZPDataSet* TALeistung = nullptr;
    TZPFilter* FLTLeistung = nullptr;
    TZPOrder* ORDLeistung = nullptr;
    TZPDataSet* TALadePreis = nullptr;
    TZPMemTab* TAPreis = nullptr;
    TZPDataSet* TALoadErschwernis = nullptr;
    TZPMemTab* TAErschwernis = nullptr;
    TZPQuery* SPGetGezahlt = nullptr;
    TZPQuery* SPGetUstProz = nullptr;
    TZPMemTab* TARechnung = nullptr;
    TZPDataSource* SRRechnung = nullptr;
    TZPMemTab* TARech1 = nullptr;
    TZPRecordHolder* ZPRechnung = nullptr;
    TZPErrorLog* ErrorLog = nullptr;

    // --- configuration
    void SetBisMonat(int Monat) override;
    void SetVonMonat(int Monat) override;
    int GetBisMonat() const override { return m_bisMonat; }
    // VonMonat in Probemodus, else 1.
    int GetVonMonat() const;
    // After a computation the first month due; 0 when nothing is due.
    int GetAbrVonMonat(bool Flag) const override;
    // Gross amount of month 1..12 of the last computation; 0 for any other month.
    Currency GetMonatsBetrag(int Monat) const override;
    // Count and net amount of category 0..5 of the last computation; any other category gives 0's.
    void GetKategorieSumme(int Kategorie, Currency& Anzahl, Currency& Betrag) const;
    void SetGanzjahr(bool Flag);

    // --- entry points; the amounts are net, VAT and gross.
    bool CalcObjekt(const QString& ObjektNummer, Currency& Netto, Currency& Ust, Currency& Brutto) override;
    bool CalcObjektRechnung(const QString& ObjektNummer, bool NurRechnungstag, Currency& Netto, Currency& Ust,
                            Currency& Brutto, bool Rechnung, const QDate& Rechnungsdatum) override;
    bool CalcObjektRechnungslauf(const QString& ObjektNummer, bool Rechnung, Currency& Netto, Currency& Ust,
                                 Currency& Brutto);
    // Opens the property's service items of the working year; false when that failed.
    bool LoadLeistungen(const QString& ObjektNummer);
    // Order billing: of the months not yet billed, the last and the first swept on the day of Datum,
    // the first (from the end) with a sweep on another day, and whether an earlier month is still open.
    void GetMonateZumTag(const QString& ObjektNummer, const QDate& Datum, int& AndererMonat,
                         bool& FruehereOffen, int& ErsterMonat, int& LetzterMonat);

    // --- price rows and the values of the current row
    // Positions TAPreis on the price row of the tariff (for the property's price class) valid at
    // Zeitpunkt: a date, a number above 30000 taken as a date, or a month 1..12 of Jahr. False, with
    // nothing changed, when there is none.
    bool LocatePreis(const QString& Tarif, const QVariant& Zeitpunkt);
    // Appends every price row of the tariff and price class being looked up to TAPreis.
    void LadePreise();
    // The difficulty surcharge of a code; its second value and text go to ErschwernisWert2 and
    // ErschwernisText. 0 for a code missing from the table.
    double GetErschwernis(const QString& Kennung);
    // Account and VAT of the current result row by the customer's billing kind.
    void SetKontoUst(const QVariant& Konto, int Verrechnungsart);
    // The billing kind's VAT percent; without a kind or an entry the default percent of the last
    // computation (the percent of account 150 at that time).
    Currency GetStandardUst(int Verrechnungsart) const;
    // The VAT percent an account has now in the database; the percent read at login when the account is
    // missing or has none. Every computation takes the default percent from account 150 this way, so an
    // engine kept open across a change of the rate bills the new one.
    double UstProzKonto(int Konto);
    // TarifBez of the current result row by the tariff's text type; Zusatz takes the legal addition,
    // Praefix "OBJ" the linked tariff's fields.
    void SetZeilentext(bool Zusatz, const QString& Praefix);
    QString GetGesetzestext(const QString& Text) const;

    // --- month rules of the current service item and price row
    void SetMonat(const QString& Kehrtag, int AbrStatus, int Monat, int AbrMonat);
    bool Monatsfilter() const;
    bool IstExtraAbgerechnet(int Monat, int AbrExtra) const;
    bool IstAbrechenbar(const QString& Kehrung, int Monat, int AbrExtra) const;
    bool ZeichenAbrechenbar(QChar Zeichen) const;
    bool QuittierungErfuellt() const;
    bool HatKehrtag() const;
    bool VerweigerungWieKehrung(QChar Zeichen) const;
    bool NurObjektgebuehr(QChar Zeichen) const;
    bool KehrungVorDatum(const QString& Kehrtag, int Monat, const QDate& Datum) const;
    // Whether a cached price row belongs to the tariff being looked up and the property's price class.
    void TAPreisFilterRecord(data::DataSet& DataSet, bool& Accept);

    // The month that SetMonat took: its sweep day ("ddmm" or empty), its date (a date, or the month
    // number when the day is empty or invalid) and whether it was billed already.
    int Monat = 0;
    QString MonatKehrtag;
    QVariant MonatDatum;
    bool MonatAbgerechnet = false;
    // The item's difficulty surcharge and its second value (their roles swap with price-mask bit 6).
    double Erschwernis = 0;
    double ErschwernisWert2 = 0;
    QString ErschwernisText;
    // Inspection count of tariff types 14, 15, 16 and 24 (month walk); 0 for other types.
    int Pruefanzahl = 0;
    // Weighted prices and date of a price change within the year (month walk); 0 and null when none.
    Currency GewichteterHLPreis;
    Currency GewichteterNLPreis;
    QDate GewichteterTarifDatum;
    // The firm of the computation and the detailed second pass of a flat-rate property.
    int RechnungsFirma = 0;
    bool ProbeDurchgang = false;
    // Per month the monthly minimum and its sort key, raised by the builder, and the month the minimum
    // was first recorded from (0 none, 1 done).
    std::array<Currency, 12> MonatsMindest{};
    std::array<int, 12> MonatsSortNr{};
    int MindestAbMonat = 0;
    // The line text of a second-price fee per customer (kind 10), set by the month walk.
    QString ZweitpreisText;
    // The minimum-split flag of type 26 lines.
    bool MindestSplit = false;
    // The month walk billed some month of the current item.
    bool LeistungAbgerechnet = false;
    // While the object window recomputes one selection it sets this, and the load applies the shared
    // Leistungsfilter.
    bool MitLeistungsfilter = false;

    // --- the month walk and the rows of TARechnung
    // Prices the current service item into TARechnung and the property-level records; Wert is the sum of
    // its month values (type 2: the last one). False after a logged error.
    bool PreiseLeistung(const QString& ObjektNummer, Currency& Wert);
    // Makes the row of a kind and key current (creating it when missing) and leaves it in edit state.
    // Key: the price date (kinds of the month walk), [building, amount] (2), [firm, customer] (5),
    // [item, amount] (8, 11), [customer, amount] (10), else the amount.
    void ZeileFuerKennung(int Kennung, const QVariant& Schluessel);
    // Finishes the row being edited (display schedule, billed-month masks, post, removal of a zero row);
    // false when the row was removed, or a zero rounding line was left in place.
    bool ZeileAbschliessen();
    // The month's character in the current row's schedule; "F" also clears the month's days.
    void SetMonatZeichen(int Monat, QChar Zeichen);
    // Splits the current row by its Korrektur digits: those pieces of those months go to rows of their own,
    // the last of them at the second price.
    void KorrekturAufteilen();
    // Turns the difficulty surcharges of the rows into lines of their own.
    void MindestpreisZeilen();
    void TARechnungCalcFields(data::DataSet& DataSet);
    void TARechnungFilterRecord(data::DataSet& DataSet, bool& Accept);
    // Year-end mode of the computation: Ganzjahr, or December with year-end closing outside Probemodus.
    bool Jahresendmodus() const;

    // Per month the piece marker of the pre-scan of the property (2: kind 9 from the third piece on) and
    // the pieces of types 9 and 10 the walk has met.
    std::array<int, 12> MonatsMarker{};
    std::array<double, 12> MonatsStueck{};
    // The last sweep month of the property and its pre-scanned value (set by the totals before the walk).
    int LetzterKehrmonat = 12;
    int LetzterKehrmonatVorab = 12;
    // A property surcharge of -100 percent was met (kinds 2 and 8).
    bool Minus100Objekt = false;
    // The Tirol weighted prices of a pro-rata line with a price change (0 when none).
    Currency TirolHLPreis;
    Currency TirolNLPreis;

    // --- the interface of the lower modules
    QObject* EngineObject() override { return this; }
    void SetJahr(int Jahr) override { this->Jahr = Jahr; }
    void SetProbemodus(bool Probemodus) override { this->Probemodus = Probemodus; }
    void SetPauschalIgnorieren(bool Ignorieren) override { PauschalIgnorieren = Ignorieren; }
    Currency GetPauschalAnteil() const override { return PauschalAnteil; }
    TZPErrorLog* GetErrorLog() const override { return ErrorLog; }
    void LeereCaches() override;

    // --- what invoice creation reads after a computation
    // The property's object-fee month as the computation took it from the property's year; 0 when the
    // computation kept none.
    int GetObjGebMonat() const;
    // Whether the result table holds rows to invoice, whatever its filter shows.
    bool HatRechnungszeilen();
    // Whether the property is held back until its sweeps are acknowledged: some loaded item asks for an
    // acknowledgement (QUITTIERUNG).
    bool WartetAufQuittierung();
    // The billed months of the last computation per sweep-book row, as pairs of the row's key (text) and
    // its month bits (bit 0 = January), in key order; the list is cleared first.
    void GetAbrStatusListe(TFieldArrayList& Liste) const;

    // --- state the callers read
    int Jahr = 0;
    int AbrVonMonat = 0;
    int AbrBisMonat = 0;
    int Land = 0;
    int Preismaske = 0;
    bool Probemodus = false;
    // The billing-mode flag: with it a property whose billing interval (its MODUS) has not passed since
    // its last billed month is not due. Option 86 sets it; invoice creation sets it for each property.
    bool Opt86J = false;
    // Pro-rata mode: every property is priced as one billed pro rata, months 1 to 12, whatever its
    // ALIQUOT (the yearly sums of the price cap); invoice creation switches it off.
    bool Aliquotmodus = false;
    bool Rechnungsmodus = false;
    int DatumModus = 0;
    QString RechnungsTagMonat;
    bool PauschalIgnorieren = false;
    int Rundungsmodus = 0;
    bool KundenrabattInZeile = false;
    // The fixed prices of the service items are typed gross in the property window (option 97): their
    // lines keep whole gross cents, as the flat amount of the property does.
    bool PauschaleBrutto = false;
    bool Ganzjahr = false;
    Currency Netto;
    Currency Ust;
    Currency Brutto;
    Currency PauschalAnteil;
    double DefaultUstProz = 0;
    // "+" before surcharge texts where price-mask bit 7 is set, else "%" after them.
    QString ZuschlagZeichen;
    // Per service item (LeistungNr) the months the last computation billed, bit 0 = January.
    QMap<int, int> AbrMonate;
    // Whether the tariff price fields show gross amounts (option 77).
    bool PreiseBrutto() const { return m_preiseBrutto; }

    // --- virtual operations, in slot order
    virtual void CreateRechnungFields();
    virtual void SendAllOptions();
    virtual void OptionChanged(int Nummer, const QVariant& Value);
    virtual void AddRechnungFields() {}
    virtual void CopyPreis();
    virtual void BuildLeistungZeilen(int Kennung);
    virtual void AddKategorieSumme(bool NettoModus, double Menge, Currency Stueck, Currency Netto,
                                   Currency Brutto);
    virtual void ClearSummen();
    virtual void PrepareTabellen() {}
    virtual void AddMonatsBetrag(int Monat, Currency Betrag);
    virtual void BeforeLeistungAendern() {}
    virtual void AfterLeistungAendern() {}

    // --- data-module chain
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;

    // --- handlers
    void TARechnungAfterInsert(data::DataSet& DataSet);
    void ZPSoruceMessage(TZPMessage& Mess);
    void TALadePreisHAUPTBETRAGGetUstProz(double& Value);
    void TALoadErschwernisBETRAGGetUstProz(double& Value);
    void TALeistungPAUSCHALEGetUstProz(double& Value);
    void TALeistungOpenError(data::DataSet& DataSet, const std::exception& Error, data::DataAction& Action);

    // The TExtra lists and records, cleared by ClearSummen.
    QList<TExtra> GebaeudeExtras;
    QList<TExtra> KundenExtras;
    TExtra MindestExtra;
    TExtra BgldKtnExtra;
    TExtra HauptueberpruefungExtra;
    // The record of a building number (record 0 is building 0) and of a customer, appended when new.
    TExtra& GebaeudeExtra(int Gebaeude);
    TExtra& KundenExtra(const QString& Kunde);

protected:
    // Runs the computation of the loaded property; an ECalculationError becomes a warning box and false.
    bool CalcPreiseGeschuetzt(Currency& Netto, Currency& Ust, Currency& Brutto);
    // The computation of the loaded property into TARechnung and the totals; false on a logged error.
    bool CalcPreise(Currency& Netto, Currency& Ust, Currency& Brutto);
    // The amount already billed to the customer for the property in the working year: net, the highest
    // month billed, VAT.
    bool spGetGezahlt(const QString& Kunde, Currency& Netto, int& BisMonat, Currency& Ust);
    // The firm and customer pairs ("firm;customer") priced in year-end mode.
    QStringList m_jahresPaare;
    // The gross total of the last computation.
    Currency m_letztesBrutto;
    // The property-year value of the loaded service items (ALIQUOT, JAHRESABSCHLUSS, PAUSCHALBETRAG, MODUS).
    // The property is priced pro rata: its ALIQUOT, or the engine's pro-rata mode.
    bool ObjektAliquot() const;
    QVariant ObjektWert(const QString& Feld) const;
    QVariant ObjektWert(const char* Feld) const;
    // Switches the money fields that the gross option concerns.
    void SetBruttoAnzeige(bool Brutto);

    int m_vonMonat = 1;
    int m_bisMonat = 12;
    // The property's billing mode (O.MODUS) of the last load.
    int m_objektModus = 0;
    int m_rowCounter = 0;
    int m_builtCounter = 0;
    std::array<Currency, 12> m_monatsBetrag{};
    std::array<Currency, 6> m_kategorieAnzahl{};
    std::array<Currency, 6> m_kategorieBetrag{};

private:
    bool calcPreise(Currency& Netto, Currency& Ust, Currency& Brutto, bool Detailpass);
    void rebuildLeistungOrder();
    void setzeLeistungsfilter();
    // Row kind builder parts.
    void setzeGeschosse(int Tariftyp, int Grundgeschosse, double Einzelzuschlag);
    void setzeAbschluss(int Kennung);
    // Loads the property and sets the invoice modes from its year; the invoice run prices a property with a
    // flat amount as an ordinary computation.
    bool ladeFuerRechnung(const QString& ObjektNummer, bool Rechnung, bool NurOhnePauschale);
    // Steps of the month walk.
    bool objektgebuehren(const QString& Tarif, const QString& Kehrung);
    void preisaenderung(const QString& Tarif, const QString& Kehrung, const QDate& Referenz);
    void tirolGewichtung(const QString& Kehrung, const QDate& Aenderung);
    // The base fee (type 1) or handling fee (type 16) row of the item.
    void grundgebuehrZeile(const QString& Kehrung, int Von, Currency Basis, const QDate& BasisDatum,
                           bool Grundgebuehr);
    // The month's attributes of the current item and row into a record month.
    void monatsDaten(TExtraMonat& M, const QVariant& Konto, bool Aliquot) const;
    // The key values of kinds and the key comparisons of ZeileFuerKennung.
    bool zeileHatSchluessel(int Kennung, const QVariant& Schluessel, bool NurAktuell) const;
    // The item's customer, the property's when the item has none.
    QString leistungsKunde() const;

    bool m_preiseBrutto = false;
    // The configured federal state as the last load read it (-1 unknown): the registry is read once per
    // property, not once per price lookup.
    int m_konfiguriertesLand = -1;
    // What the conditions of the service statement were last written for.
    QString m_filterSchluessel;
    QString m_objektNummer;
    QString m_preisTarif;
    int m_preisKlasse = 0;
    // The cached price rows by tariff and price class: record numbers of TAPreis in load order with the
    // date each row is valid from, and the highest record number among them.
    struct TPreisZeile
    {
        int Rec = 0;
        QDate Datum;
    };
    QHash<std::pair<QString, int>, QList<TPreisZeile>> m_preisIndex;
    int m_preisIndexHoechste = 0;
    int m_leistungOrder1 = 0; // option 84
    int m_leistungOrder2 = 0; // option 67
};

// "Now" of the engine (the validity date of the lines that carry no price date); tests put in a fixed
// day. Empty restores the system clock.
using TPreiseUhr = std::function<QDate()>;
void SetPreiseUhr(TPreiseUhr Uhr);
QDate PreiseHeute();

// The service statement of the engine (the property's items of the working year).
QString LeistungSQL();
// The statement of all price rows of one tariff and price class, newest first.
QString LadePreisSQL();

// Registers the engine under "TDMPreise" for the modules that reach it through IPreisEngine.
void RegisterPreisEngineTDMPreise();

// Each data set definition of TARechnung, in the order CreateRechnungFields gives them.
struct TRechnungFeld
{
    const char* Name;
    char Typ; // I integer, S string, C currency, F float, B Boolean, D date
    int Laenge;
};
std::span<const TRechnungFeld> RechnungFelder();
