#pragma once

#include "planning/daywork/DatenBasisGeselle.h"

#include <QTime>
#include <QVariant>

class TDMArbeitEintragen;
class TZPQuery;
class TZPTransaction;

// The work recording: object by object the clerk records a day's sweep as done, not done or refused, with
// the services and tasks it covered; the save writes every recorded object through the work entry module,
// all in this module's own write transaction, committed once.
class TDMGeselle : public TDMBasisGeselle
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMGeselle)

public:
    explicit TDMGeselle(QObject* owner = nullptr);
    ~TDMGeselle() override;

    TZPTransaction* WriteTransaction = nullptr;
    TZPQuery* SPSetzeKehrZeit = nullptr;

    // What the new-service dialog hands over.
    struct TNeueLeistung
    {
        QString Tarif;
        QString Bezeichnung;
        QString Kehrung;
        QString KehrungPlan;
        QVariant Erschwernis;
        QVariant Brennstoff;
        double Stk = 1;
        int GM = 0;
        QVariant PauschaleBrutto;
        int Jahresmodus = 1;
        QString Text;
    };

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void Save() override;
    void SaveObjekt() override;

    void MarkErledigt(const QString& Tag, const QString& Mitarbeiter, const QTime& Zeit, const QString& Code);
    void MarkNichtErledigt(const QString& Tag, const QString& Mitarbeiter, bool Verweigert, const QTime& Zeit,
                           const QString& Nachtermin, const QString& Code, bool Versuch);
    void MarkVerweigert(const QString& Tag, const QString& Mitarbeiter, const QTime& Zeit, const QString& Code,
                        bool Versuch);
    // "Neue Leistung": the dialog, then AddNeueLeistung with what it returned.
    void NeueLeistung();
    void AddNeueLeistung(const TNeueLeistung& Neu);
    void ToggleLeistungStatus();
    void ShiftMonat(bool Links);
    void SetObjektFreitext(const QString& Text);
    void OpenKassa(const QDate& Tag);
    TDMArbeitEintragen* GetArbeitEintragen();

private:
    QDateTime recordDate(const QString& Tag, const QTime& Zeit) const;
    bool beginRecording();
    void moveAfterRecording(const QVariant& Objekt, const QVariant& Partei);
    void refreshDetails();
    TDMArbeitEintragen* m_arbeit = nullptr;
};
