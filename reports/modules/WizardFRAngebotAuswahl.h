#pragma once

#include "shell/wizards/WizzardAuswahl.h"

class IDatumFrame;
class IRechNrFrame;
class QCheckBox;
class TZPComboBox;

// "Auswahl Angebote": offers by number, property, name, street or town, by firm, date, status and by
// which of their documents (offer, order, delivery note) were printed already.
class TWIZFRAngebotAuswahl : public TWIZAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRAngebotAuswahl)

public:
    explicit TWIZFRAngebotAuswahl(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("WIZFRAngebotAuswahl"));
    ~TWIZFRAngebotAuswahl() override;

    QFrame* PARAuswahl = nullptr;
    IRechNrFrame* FRRechNrVon = nullptr;
    IRechNrFrame* FRRechNrBis = nullptr;
    TZPLookupEdit* EDRFirma = nullptr;
    IDatumFrame* FRDatumAuswahl = nullptr;
    TZPComboBox* EDModus = nullptr;
    QCheckBox* CBAngebotJa = nullptr;
    QCheckBox* CBAuftragJa = nullptr;
    QCheckBox* CBLieferscheinJa = nullptr;
    QLabel* LblInfoAngebot = nullptr;
    QLabel* LblInfoAuftrag = nullptr;
    QLabel* LblInfoLieferschein = nullptr;
    TZPDataSource* SRFirma = nullptr;

    void AfterConstruction() override;
    void InitControls() override;
    void CreateLookupModule() override;
    void BuildFilter() override;

    virtual void RGAuswahlClick();
    virtual void PMNextPage(QWidget* Page);
    virtual void CBAngebotJaClick(QCheckBox* Sender);

    // The print-state condition of the three boxes (offer, order, delivery note); empty when it admits
    // every state. A missing state counts as 0 (never printed).
    static QString DruckstatusCondition(Qt::CheckState Angebot, Qt::CheckState Auftrag,
                                        Qt::CheckState Lieferschein);
};

// "Angebote/Aufträge/Lieferscheine": the offer selection of the report catalogue.
class TWIZFRAngebot : public TWIZFRAngebotAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRAngebot)

public:
    explicit TWIZFRAngebot(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZFRAngebot"));
    ~TWIZFRAngebot() override;
};
