#pragma once

#include "customers/objects/ObjektLeistungSeams.h"
#include "shell/windows/MessageVater.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <functional>

class QLabel;
class TDMTermine;
class TZPBitBtn;
class TZPMemo;

// "Daten der Kehrung": one done sweep with its date, plan, status, performer and party, the texts of
// the appointment and the signature picture the mobile device stored. The picture is encrypted with
// the time of signing written "dd.MM.yyyy hh:mm:ss" (the format the devices write, so it stays); the
// key is derived from that text together with the installation's secret salt. A picture that does not
// decrypt shows "Unterschrift ist ungültig !" instead. Answers: "Löschen" 7, "Nachtermin" 6, "OK"
// closes, 4 after the signature was moved to another property.
class TMSTerminErledigt : public TMSVater, public ITerminErledigtDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTerminErledigt)

public:
    explicit TMSTerminErledigt(QWidget* parent = nullptr);
    ~TMSTerminErledigt() override;

    // The date as "dd. MMM yyyy  hh:mm", the texts into their labels, the signature decrypted with the
    // date.
    void ShowErledigung(const QVariant& Unterschrift, const QString& Mitarbeiter, const QDateTime& Datum,
                        const QString& DurchgefuehrtVon, const QString& Status, const QString& Bemerkung);
    // The party line: hidden without a data set, else Anzeige, or STIEGE/GESCHOSS/WGSNR
    // (BezeichnungPartei) from the fields the data set has.
    void ShowPartei(data::DataSet* Partei);
    // The appointment module that moves a signature; forgotten when it goes.
    void SetTermineModule(TDMTermine* Termine);
    // The move: asks for the other property, moves the done record there and closes with 4.
    void BtnUmleitenClick();
    // Asks for the property to move the signature to (preset with the caller's); the default opens
    // "Anderes Objekt zuweisen".
    std::function<bool(QString& Objekt)> ObjektWaehlen;

    // ITerminErledigtDialog
    void SetTermine(ITermine* Termine) override;
    void SetNachterminButton(const QString& Caption, const QString& Hint, bool Visible) override;
    void SetDeleteButton(const QString& Caption, const QString& Hint) override;
    void SetTerminStatus(const QVariant& StatusID) override;
    void SetObjekt(const QString& Objekt, const QVariant& ErledigtID) override;
    void SetUText(const QString& Text) override;
    void SetText(const QString& Text, bool Editierbar) override;
    void SetPartei(const QVariant& Partei) override;
    void ShowPlanErledigung(const QString& Plan, const QString& Kehrung, const QString& Mitarbeiter,
                            const QString& DurchgefuehrtVon, const QString& Status,
                            const QString& Bemerkung) override;
    // Reads UNTERSCHRIFT, MITARBEITER, the date (KEHRDATUM, else DATUM), DURCHGEFUEHRTVON, the status
    // text (STATUS, else BEZ) and BEMERKUNG, each when the row has it.
    void ShowErledigung(data::DataSet* Zeile) override;
    int Execute() override;
    QString Text() const override;
    QString UText() const override;

    QLabel* LBDatum = nullptr;
    QLabel* LBGeplant = nullptr;
    QLabel* LBStatus = nullptr;
    QLabel* LBBemerkung = nullptr;
    QLabel* LBPlandatum = nullptr;
    QLabel* LBDurchgefuehrt = nullptr;
    QLabel* LBParteiTitel = nullptr;
    QLabel* LBPartei = nullptr;
    TZPMemo* METext = nullptr;
    TZPMemo* MEUText = nullptr;
    QLabel* ImUnterschrift = nullptr;
    QLabel* PAUngueltig = nullptr;
    TZPBitBtn* BtnUmleiten = nullptr;
    TZPBitBtn* BtnLoeschen = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnNachtermin = nullptr;

private:
    void unterschriftZeigen(const QVariant& Unterschrift, const QDateTime& Datum);

    QPointer<TDMTermine> m_termine;
    QString m_objekt;
    QVariant m_erledigtID;
};

// Registers "TMSTerminErledigt" for the object window.
void RegisterTMSTerminErledigt();
