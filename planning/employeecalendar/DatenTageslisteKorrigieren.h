#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDateTime>
#include <QString>

class TZPDataSet;
class TZPStringContainer;
class TZPTransaction;

// Moves appointments from one employee to another: those of an employee in a date range (mode 1), those
// of an employee that belong to the sweep-book rows of a route in the working year (mode 2), or every
// appointment of the working year whose employee differs from the one responsible for the object
// (mode 3). Only TERMIN.MITARBEITER is written, in the module's own transaction, which the window's save
// commits and its cancel rolls back.
class TDMTageslisteKorrigieren : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTageslisteKorrigieren)

public:
    explicit TDMTageslisteKorrigieren(QObject* owner = nullptr);
    ~TDMTageslisteKorrigieren() override;

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAMitarbeiterVon = nullptr;
    TZPDataSet* TAMitarbeiterBis = nullptr;
    TZPDataSet* TARoute = nullptr;
    // The sections "DATUM", "ROUTE" and "ALLE": the list's select of each mode.
    TZPStringContainer* StrList = nullptr;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;
    // Option 1, the working year.
    void OptionChanged(int Number, const QVariant& Value) override;

    int KorrekturModus() const { return m_modus; }
    QDateTime VonDatum() const { return m_vonDatum; }
    QDateTime BisDatum() const { return m_bisDatum; }
    QString MitarbeiterAlt() const { return m_mitarbeiterAlt; }
    QString MitarbeiterNeu() const { return m_mitarbeiterNeu; }
    int Route() const { return m_route; }
    QString Termintypen() const { return m_termintypen; }
    int Jahr() const { return m_jahr; }

    // A new mode rebuilds the list's select; the same mode changes nothing.
    void SetKorrekturModus(int Modus);
    void SetVonDatum(const QDateTime& Datum);
    // The list holds appointments before this moment: the window hands in the start of the day after
    // the last day, so that appointments late in the evening of that day are listed too.
    void SetBisDatum(const QDateTime& Datum);
    void SetMitarbeiterAlt(const QString& Mitarbeiter);
    // Only stored: it is read when rows are changed.
    void SetMitarbeiterNeu(const QString& Mitarbeiter) { m_mitarbeiterNeu = Mitarbeiter; }
    void SetRoute(int Route);
    // "(1,3)"; empty lifts the restriction.
    void SetTermintypen(const QString& Termintypen);

    // Closes the list and puts the select of the mode in.
    void BuildSQL();
    // Closes the list and sets the parameters of the mode and the type condition.
    void SetParams();
    // "Ansehen": the list of the current criteria, opened.
    void OpenListe();
    // The current row gets the object's employee (mode 3) or the new one and is posted; the list moves
    // on to the next row.
    void ChangeMitarbeiter();

    // The text of an appointment type in the list; empty for types outside 1 to 6.
    static QString TermintypText(const QVariant& Typ);

private:
    void TAMasterAfterOpen(data::DataSet& DataSet);

    int m_modus = 1;
    QDateTime m_vonDatum;
    QDateTime m_bisDatum;
    QString m_mitarbeiterAlt;
    QString m_mitarbeiterNeu;
    int m_route = 0;
    QString m_termintypen;
    int m_jahr = 0;
};

void RegisterTDMTageslisteKorrigieren();
