#pragma once

#include "customers/objects/ObjektLeistungSeams.h"
#include "shell/windows/MessageDialog.h"

class QCheckBox;
class TFRMonatstermine;
class TZPDataSource;
class TZPLookupEdit;

// "Kehrtermine eintragen": the planned and sweep days of the twelve months of a year, the employee
// who did the work and "Änderungen zulassen", which opens every day edit.
class TMSArbeitEintragen : public TMSDialog, public IKehrtermineDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSArbeitEintragen)

public:
    explicit TMSArbeitEintragen(QWidget* parent = nullptr);
    ~TMSArbeitEintragen() override;

    // The employee code (first character of the employee text) at each month whose sweep day was
    // changed, blanks before; the text ends at the last changed month.
    QString GetMitarbeiterMonate() const;

    // IKehrtermineDialog
    void SetMitarbeiterListe(const QStringList& Liste) override;
    void SetMonate(const QString& Maske, const QString& Plantage, const QString& Kehrtage,
                   const QString& DefaultPlantage, const QString& DefaultKehrtage) override;
    void SetMitarbeiter(const QString& Mitarbeiter) override;
    void SetJahr(int Jahr) override;
    bool Execute() override;
    QString Plantage() const override;
    QString Kehrtage() const override;
    QString Mitarbeiter() const override;
    bool AenderungenZulassen() const override;
    QList<bool> GeaenderteMonate() const override;

    TFRMonatstermine* FRMonatstermine = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    QCheckBox* CBAenderungen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

void RegisterTMSArbeitEintragen();
