#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>
#include <QVariant>
#include <functional>

class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPQuery;
class TZPTransaction;

namespace data {
class DataSet;
class Field;
} // namespace data

// The common base of every document made of a header and priced lines: invoice templates, invoices,
// offers and work orders. It owns the lines and the tariff look-up that fills a line from a tariff, the
// header's gross amount and contribution margin, the gross or net display of the prices (option 97
// BRUTTO_RECH), the running line number, and carries the header texts of one document over to another.
//
// Its own statements work on the invoice templates (MUSTERRECHNUNG, MUSTER_PREIS). A descendant gives
// TAMaster and TALeistAbr the statements of its own tables and keeps the field names; every rule here
// asks the data sets for the fields it touches, so it holds for whatever tables a descendant gives.
// The handlers are bound to the fields each time the data sets open, because the fields are made from
// the columns the statements deliver. A descendant that adds data sets of its own gives them the
// module's transactions (SetTransaction, SetReadTransaction) after making them.
class TDMBasisRechnung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisRechnung)

public:
    // Guard off, running line number 0, no remembered source, automatic fill-in on, totals refresh not
    // suppressed. The module reads through a read transaction of its own and works in a transaction of
    // its own until its owner gives it others.
    explicit TDMBasisRechnung(QObject* owner = nullptr);
    ~TDMBasisRechnung() override;

    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    // The lines, detail of TAMaster through SMLeistAbr; keys from G$ID.
    TZPDataSet* TALeistAbr = nullptr;
    TZPDataSource* SMLeistAbr = nullptr;
    // The active tariffs with their current price, account and discount; FLTTarif restricts them by
    // filter numbers.
    TZPDataSet* TATarif = nullptr;
    TZPFilter* FLTTarif = nullptr;
    // The price rows of one tariff, newest first.
    TZPDataSet* TATarifPreis = nullptr;
    // The revenue accounts and the revenue groups, on the read transaction.
    TZPDataSet* TAKontoName = nullptr;
    TZPDataSet* TAEingabe = nullptr;
    // Empty here: descendants give them the statements that copy lines between documents.
    TZPDataSet* TACopyLeistAbr = nullptr;
    TZPDataSet* TAPasteLeistAbr = nullptr;
    // "SELECT TarifNr FROM Tarif WHERE TarifNr=:Tarif"
    TZPQuery* SPSucheTarif = nullptr;
    // The next free number of a revenue group.
    TZPQuery* SPNeueErtragsgruppe = nullptr;

    // --- module state
    // The running line number: new lines take it; InsertLineAfter sets it.
    int LfdNr = 0;
    // The revenue account of the line after which a new line was inserted (Null: none).
    QVariant LastKonto;
    // The tariff last applied to the current line (Null: none).
    QVariant LastTarif;
    // Typing a description that is no tariff name makes the line a free line. Callers that copy lines
    // switch it off meanwhile.
    bool AutoFill = true;
    // Set by the invoice creation while it writes many lines, so that the totals are refreshed once.
    bool SuppressTotalsRefresh = false;
    // The document whose header texts SaveSchemaTexte remembered, and those texts.
    QVariant VorlageID;
    QString VorlageText;
    QString VorlageBeitext;
    QString VorlageFusstext;
    QVariant VorlageErtragsgruppe;
    QVariant VorlageSkonto;
    // The filter numbers FLTTarif restricts the tariffs to ("3,7"; empty: all).
    const QString& TarifFilter() const { return m_tarifFilter; }

    // --- operations in slot order
    // Inherited, then the transaction on the tariff and price look-ups, header, lines, copy and paste
    // sets and SPSucheTarif; the accounts and revenue groups stay on the read transaction.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // Option 97 BRUTTO_RECH: the lines are posted, the prices of lines, tariffs and price rows are shown
    // gross ("J") or net, and open lines are read again.
    void OptionChanged(int Number, const QVariant& Value) override;
    // Opens the header and the lines only.
    void OpenAll() override;
    // The header, then the lines.
    void PostEdits() override;
    // A new document for the customer as a copy of the remembered source; its key.
    virtual int CreateFromVorlage(const QString& Kunde) = 0;
    // Appends a line for the tariff, filled from it, and posts it. The tariff filter is lifted for the
    // look-up and set again however it ends; a tariff not found adds nothing.
    virtual void AddTarifZeile(const QString& TarifNr);

    // Restricts TATarif to the filter numbers of the list; only whole numbers of it are used.
    void SetTarifFilter(const QString& FilterList);
    // Starts a line after the current one: it takes the current line's running number and account;
    // at the end of the list the number is raised by one and the line appended.
    void InsertLineAfter();
    // Numbers the lines 1, 2, 3 ... in their order.
    void RenumberLines();
    // "Neuen Artikel anlegen" with the current line's texts, prices and account; after OK the line
    // takes the new article. Without the dialog the "not available" text is shown and nothing changes.
    void NewArticleFromLine();
    // The main and secondary price of the tariff's newest price row valid on the header's DATUM (today
    // when the header has none), lowest price class of that date, as the fields show them; Null when no
    // price row is valid yet.
    void GetTarifPreis(const QString& TarifNr, QVariant& HL, QVariant& NL);
    // Remembers the current header's key and texts; a field the header lacks gives an empty text or Null.
    void SaveSchemaTexte();
    // Writes the remembered texts into the header with that key; nothing when there is none.
    void ApplySchemaTexte(const QVariant& ID);

    // --- handlers
    // Every field change of a line: the fill-in from the tariff, the free line, the account's VAT.
    void TAFieldChange(data::Field& Field);
    void TALeistAbrAfterInsert(data::DataSet& DataSet);
    void TALeistAbrBeforePost(data::DataSet& DataSet);
    void TALeistAbrAfterPost(data::DataSet& DataSet);
    void TALeistAbrDETAILTEXTChange(data::Field& Field);
    // Brutto, DBBeitrag and DBProz of the header.
    virtual void TAMasterCalcFields(data::DataSet& DataSet);
    // The line price Preis and the purchase sum EKSumme through the program's line-price function.
    virtual void TALeistAbrCalcFields(data::DataSet& DataSet);

    // The header key comes from the generator.
    void GetNewNummer(QVariant& Nummer) override;

protected:
    // The lines' handlers, validators and display, after each open of the lines.
    virtual void BindLeistAbrFields();
    // The header's display, after each open of the header.
    virtual void BindMasterFields();

private:
    void fillFromTarif(data::DataSet& Line);
    void makeFreeLine(data::DataSet& Line);
    void takeKonto(data::DataSet& Line, const data::Field& Konto);
    void applyBrutto();
    // Runs the step with the tariff filter lifted and TATarif on the tariff (read again first when
    // asked); true when the tariff was found. The filter is set again however the step ends.
    bool withTarif(const QString& TarifNr, bool ReadAgain, const std::function<void()>& Step);

    QString m_tarifFilter;
    QString m_tarifPreisFuer;
    bool m_brutto = false;
    bool m_filling = false;
    bool m_refreshAfterPost = false;
};
