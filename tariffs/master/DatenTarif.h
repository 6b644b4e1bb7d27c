#pragma once

#include "foundation/master/DatenMasterPerson.h"

#include <QDate>
#include <QVariant>
#include <array>
#include <functional>

class TZPDataSource;
class TZPQuery;
class TZPRecordHolder;

// One slot of the price clipboard: a price row of one price class, as "Preise kopieren" took it.
struct TTarifPreisSlot
{
    bool Gefuellt = false;
    // Column name → value of the copied row.
    QVariantMap Werte;
};

// The module of the tariff window: the tariff list with its filter, the dated price rows of the current
// tariff, the lookup lists the window offers, and the rules that keep price rows consistent (the date of
// a class's first row, the price fields a type does not use, duplicate dates). It copies prices between
// price classes and between tariffs, and duplicates whole tariffs inside the module's transaction, so
// that the window's save keeps and its undo drops them.
class TDMTarif : public TDMMasterPerson
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTarif)

public:
    explicit TDMTarif(QObject* owner = nullptr);
    ~TDMTarif() override;

    // The texts asked for by "Tarif duplizieren" and "Neuen Lieferanten anlegen": label, the typed text;
    // false on cancel. By default the program's "Eingabe" dialog.
    using InputFunction = std::function<bool(const QString& Label, QString& Value)>;
    InputFunction Eingabe;

    TZPDataSet* TAPreise = nullptr;
    TZPDataSource* SMPreise = nullptr;
    TZPDataSource* SRPreise = nullptr;
    TZPDataSet* TAPreisklasse = nullptr;
    TZPDataSource* SRPreisklasse = nullptr;
    TZPDataSet* TARoute = nullptr;
    TZPDataSet* TAKontoName = nullptr;
    TZPDataSet* TAFirma = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TABearbStatus = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSet* TATermintyp = nullptr;
    TZPDataSet* TATarife = nullptr;
    TZPQuery* SPDuplizieren = nullptr;
    TZPQuery* SPCheckDatum = nullptr;
    TZPRecordHolder* SHTarif = nullptr;

    // Filter inputs; each re-applies the filter. Modes: 0 only "N", 1 only "J", 2 both.
    void SetAktivFilter(int Mode);
    void SetLeistungFilter(int Mode);
    // A comma list; only whole numbers reach the SQL.
    void SetFilterNummern(const QString& Text);
    // A comma list of group texts in apostrophes, as the group frame sends it.
    void SetTarifGruppen(const QString& Text);
    void ApplyTarifFilter();
    const QString& FilterNummern() const { return m_filterNummern; }

    // The date the current price row is stored with: the first row of its class moves back to 1 January
    // of the working year, every other date loses its time of day.
    QDateTime GetPreisDatum(data::DataSet& Preis);

    // "Preisklassen kopieren": the current price row into every class that has no row at its date.
    void CopyPreisToKlassen();
    // "Preise kopieren": the newest date's rows of the first eleven classes into the clipboard; true
    // when at least one slot was filled.
    bool CopyPreise();
    // "Preise einfügen": every filled slot into the current tariff, editing a row of the same class and
    // date or inserting one.
    void PastePreise();
    // "Tarif duplizieren": asks for the new number and copies the tariff with its prices.
    void Duplizieren();
    static constexpr int kClipboardSlots = 11;
    const std::array<TTarifPreisSlot, kClipboardSlots>& Clipboard() const { return m_clipboard; }

    // Fields a tariff type does not use are stored as 0; main, additional and minimum amount and the
    // floors never are.
    static void ResetUnusedPreisFelder(data::DataSet& Preis);

    void OptionChanged(int Number, const QVariant& Value) override;
    // Pick lists, routes, the tariff, then the price rows.
    void PostEdits() override;
    // A tariff still numbered "?" is refused and deleted.
    void Save() override;
    // A tariff "?" with the remembered values of the last edited tariff, stored at once.
    void NewRecord() override;
    data::DataSet* GetMasterDataSet() override;
    void GetNewNummer(QVariant& Nummer) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void InitDetails() override;

protected:
    // The gross display of the price fields; the article module adds the purchase prices.
    virtual void SetBruttoAnzeige(bool Brutto);
    // The VAT percent of the current tariff's revenue account, by which its money fields show gross.
    void TarifUstProz(double& Value) const;
    // The tariff list's select (the article module joins the supplier).
    virtual QString MasterSelect() const;
    // The TARIF columns the module writes, and the insert and update texts for them.
    static QStringList TarifSpalten();
    void SetTarifSpalten(const QStringList& Spalten);
    // The tariff number as the select names it.
    virtual QString MasterKey() const;
    // Where the list of price classes stands: the class of a new price row.
    QVariant AktuellePreisklasse() const;
    static bool Editing(const data::DataSet* DataSet);

private:
    void TAMasterBeforePost(data::DataSet& DataSet);
    void TAPreiseAfterInsert(data::DataSet& DataSet);
    void TAPreiseBeforePost(data::DataSet& DataSet);
    void TAPreiseAfterPost(data::DataSet& DataSet);
    void TAPreisePostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);
    void bindMoneyFields(data::DataSet& DataSet);
    bool hatPreisZeile(const QVariant& Klasse, const QDate& Datum);

    QDate m_defaultDatum;
    bool m_defaultAusZeile = false;
    int m_jahr = 0;
    int m_aktivModus = 1;
    int m_leistungModus = 2;
    QString m_filterNummern;
    QString m_tarifGruppen;
    bool m_brutto = false;
    // Set while a new tariff is stored with the values taken over from the last one.
    bool m_vorlageSpeichern = false;
    std::array<TTarifPreisSlot, kClipboardSlots> m_clipboard;
};

// The group texts of a comma list, each in apostrophes (inner apostrophes doubled), joined with ",".
QString QuoteTarifGruppen(const QString& Text);
