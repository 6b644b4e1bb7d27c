#pragma once

#include "foundation/master/DatenVaterMaster.h"

class QWidget;
class TZPTransaction;

// The module of "Mangelkatalog verwalten": the entries of one catalogue (TAMaster, a detail of the
// catalogue list), the catalogues, the defect groups and the input list of the categories, all in a
// transaction of its own so that only its save commits what the editor changed.
class TDMMangelkatalog : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMangelkatalog)

public:
    explicit TDMMangelkatalog(QObject* owner = nullptr);
    ~TDMMangelkatalog() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAKatalog = nullptr;
    TZPDataSource* SRKatalog = nullptr;
    TZPDataSet* TAMangelgruppe = nullptr;
    TZPDataSource* SRMangelgruppe = nullptr;
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSource* SREingabe = nullptr;

    // The entry filter is on while the (lower-cased) text is not empty: it must occur in the text.
    void SetSuche(const QString& Text);
    const QString& Suche() const { return m_suche; }
    // Shows the import wizard modally and frees it.
    void ImportKatalog(QWidget* Owner);
    // The key of the catalogue with AKTIV and INVERWENDUNG "J" (the last one in the list), 0 without one;
    // the current catalogue stays current.
    int FindAktivKatalog();
    int AktivKatalog() const { return m_aktivKatalog; }
    // Moves the current entry into the active catalogue; without one nothing changes.
    void MoveToAktivKatalog();
    // Whether the current catalogue is the active one.
    bool IstAktivKatalog();
    // Whether a catalogue is shown that a new entry can belong to; on a new installation none is until
    // the first one is imported.
    bool HatKatalog() const;
    // The control file for the word processor: the entry list, written with the separators of the
    // options WINWORD_FELD_TRENNZEICHEN and WINWORD_SATZ_TRENNZEICHEN.
    void WriteSteuerdatei(const QString& FileName);

    void PostEdits() override;
    void Save() override;
    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

private:
    void TAMasterNewRecord(data::DataSet& DataSet);
    void bindEntryFields(data::DataSet& DataSet);

    QString m_suche;
    QString m_titel;
    int m_aktivKatalog = 0;
};

// The columns of the control file, in their order.
const QStringList& MangelSteuerdateiSpalten();

// What a new entry without any catalogue is refused with.
QString KeinMangelkatalogText();
