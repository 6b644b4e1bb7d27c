#pragma once

#include "customers/objects/ObjektLeistungSeams.h"
#include "shell/windows/DialogBasis.h"

#include <QDateTime>

class TZPDataSource;
class TZPDateEdit;
class TZPLookupEdit;
class TZPTimeComboBox;

// "Arbeitsdatum": the day and time and the employee with which done work is entered. It has no cancel
// button: what it shows when closed is taken.
class TDLGArbeitsdatum : public TDLGBasis, public IArbeitsdatumDialog
{
    Q_OBJECT

public:
    explicit TDLGArbeitsdatum(QWidget* owner = nullptr);
    ~TDLGArbeitsdatum() override;

    // IArbeitsdatumDialog
    QDateTime GetDatumZeit() const override;
    void SetDatumZeit(const QDateTime& Datum) override;
    void SetMitarbeiter(const QString& Mitarbeiter) override;
    void Execute() override;
    QString Mitarbeiter() const override;

    TZPDateEdit* EDDatum = nullptr;
    TZPTimeComboBox* EDZeit = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    // The employees; the caller sets its data set.
    TZPDataSource* SRMitarbeiter = nullptr;
};

void RegisterTDLGArbeitsdatum();
