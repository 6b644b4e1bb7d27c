#pragma once

#include "inspections/records/IDLGFeuerbeschau.h"
#include "shell/windows/DialogBasis.h"

#include <QDateTime>
#include <QVariant>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TZPDataSource;
class TZPLookupEdit;
class TZPTimeComboBox;

// "Neue Feuerbeschau": type, description, period, date, start, duration, employee, common defect deadline,
// party and whether defects were found, for the inspection module that records it. The lists come from
// the module handed over in SetModul.
class TDLGFeuerbeschau : public TDLGBasis, public IDLGFeuerbeschau
{
    Q_OBJECT

public:
    explicit TDLGFeuerbeschau(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("DLGFeuerbeschau"));
    ~TDLGFeuerbeschau() override;

    // The code of the employee whose Anzeige contains the edit text; Null when empty or none matches.
    QVariant GetMitarbeiter() const;
    // The ID of the party whose Anzeige is the edit text; Null otherwise.
    QVariant GetParteiID() const;
    QDateTime GetDatumZeit() const;
    // "Ja" 106, "Nein" 104, "Nicht zuhause" 103, else 0.
    int GetStatusID() const;
    void SetTyp(int Typ);
    // The description and period of the checked type, when the type list knows it.
    void ApplyTypDefaults();

    // IDLGFeuerbeschau
    void SetModul(TDMBasisFeuerbeschau* Modul) override;
    void SetPartei(const QVariant& ParteiID) override;
    void SetMitarbeiter(const QVariant& Kennung) override;
    void SetStartzeit(const QTime& Zeit) override;
    void SetDatum(const QDate& Datum) override;
    void SetTermintyp(int Termintyp) override { SetTyp(Termintyp); }
    bool Execute() override;
    int Termintyp() const override;
    QVariant Bezeichnung() const override;
    QVariant Periode() const override;
    QDate Datum() const override;
    QTime Startzeit() const override;
    QVariant Dauer() const override;
    QVariant Mitarbeiter() const override { return GetMitarbeiter(); }
    QVariant Maengelfrist() const override;
    QVariant Partei() const override { return GetParteiID(); }
    QString Maengel() const override;

    void BtnSpeichernClick() override;

    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SRTermintypen = nullptr;

    QRadioButton* CBUeberpr = nullptr;
    QRadioButton* CBFeuerbeschau = nullptr;
    TZPLookupEdit* EDBezeichnung = nullptr;
    QSpinBox* EDPeriode = nullptr;
    QLineEdit* EDDatum = nullptr;
    TZPTimeComboBox* EDStartzeit = nullptr;
    QSpinBox* EDZeit = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    QLineEdit* EDFrist = nullptr;
    QLabel* LBPartei = nullptr;
    TZPLookupEdit* EDPartei = nullptr;
    QRadioButton* RBJa = nullptr;
    QRadioButton* RBNein = nullptr;
    QRadioButton* RBNZ = nullptr;

protected:
    // Shows the party choice only while the property has parties.
    virtual void ParteiChanged();
    // Where a descendant adds rows of its own.
    class QGridLayout* Raster() const { return m_raster; }

private:
    QGridLayout* m_raster = nullptr;
};

// Registers "TDLGFeuerbeschau" behind the inspection module's dialog interface and as a window class.
void RegisterTDLGFeuerbeschau();
