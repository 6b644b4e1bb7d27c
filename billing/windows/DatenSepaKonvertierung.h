#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TZPMemTab;
class TZPQuery;
class TZPTransaction;

// One line of the bank's answer file: the request's values and the bank's new BIC and IBAN, trimmed.
struct TIbanAntwortZeile
{
    QString Name;
    QString Kunde; // empty when longer than ten characters
    QString BicAlt;
    QString IbanAlt;
    QString Bic;
    QString Iban;
};

// Up to six ";"-separated fields: the line is read by position (customer name 24/28, number 52/12, old
// BIC 64/11, old IBAN 75/20, new BIC 102/11, new IBAN 113/20); seven or more: by field number 1 to 6.
TIbanAntwortZeile LiesIbanAntwortZeile(const QString& Zeile);
// The lines of an answer file: Windows-1252 (or UTF-8 after its byte order mark), any line end.
QStringList IbanAntwortZeilen(const QByteArray& Datei);

// The request file's lines, each 170 characters with its values left-aligned and cut to their width.
QString IbanAnfrageKopf(const QString& Firma, const QString& Bank, int Anzahl, const QDate& Datum);
// Bank code and account are characters 5 to 9 and 10 to 20 of the stored IBAN.
QString IbanAnfrageKunde(const QString& Iban, const QString& Name, const QString& Kunde, const QString& Bic);

// The IBAN conversion with a bank: the direct-debit customers whose Austrian mandate IBAN carries a bank
// code (TAMaster), written into a request file for the bank; the bank's answer file updates their
// mandates and the bank table, and every answer line becomes a row of the result list TAListe
// ("CMPT" done, "NFND" not). The module works in a transaction of its own.
class TDMSepaKonvertierung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSepaKonvertierung)

public:
    explicit TDMSepaKonvertierung(QObject* owner = nullptr);
    ~TDMSepaKonvertierung() override;

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAFirma = nullptr;
    TZPDataSet* TABank = nullptr;
    TZPQuery* SPGetKunde = nullptr;
    TZPMemTab* TAListe = nullptr;
    TZPDataSource* SRListe = nullptr;

    void GetNewNummer(QVariant& Nummer) override;

    // The customers of the typed bank code (bound as a parameter).
    void LadeKunden(const QString& Blz);
    // Writes the request file for the loaded customers and commits; true when written.
    bool SchreibeAnfrage(const QString& DateiName, const QString& Bankname);
    // Reads the answer file, applies every line, fills the result list and commits.
    void LeseAntwort(const QString& DateiName);
    // Applies the answer lines (without the file's first line) as LeseAntwort does.
    void VerarbeiteAntwort(const QStringList& Zeilen);
    void SetListFilter(bool ShowDone, bool ShowOther);
    void TAListeFilterRecord(data::DataSet& DataSet, bool& Accept);

private:
    void verarbeiteZeile(const QString& Zeile);
    bool oeffneKunde(const QString& Kunde);

    bool m_showDone = true;
    bool m_showOther = true;
};
