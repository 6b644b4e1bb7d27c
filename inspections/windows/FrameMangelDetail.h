#pragma once

#include "shell/windows/FrameBasis.h"

class QComboBox;
class QLabel;
class TDBField;
class TZPDBCheckBox;
class TZPDBDateEdit;
class TZPDBEdit;
class TZPDBLookupCombo;
class TZPDBText;
class TZPDataSource;

// One defect of a defect module: where it belongs, its deadline as a number of days after its
// creation, its status, the inspection it was found in, the party, the remedy date and the flags.
// The day choice and the deadline follow each other; Updating keeps the frame's own writes from
// coming back to it.
class TFRMangelDetail : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRMangelDetail(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRMangelDetail"));
    ~TFRMangelDetail() override;

    // With a defect module: SRMangel its defect list, SRTermin its completed appointments, SRPartei
    // its parties.
    void BindDataSources() override;

    TZPDataSource* SRMangel = nullptr;
    TZPDataSource* SRTermin = nullptr;
    TZPDataSource* SRPartei = nullptr;
    bool Updating = false;
    TDBField* DBFrist = nullptr;
    TDBField* DBStatus = nullptr;

    TZPDBText* DBNummer = nullptr;
    QLabel* DBTabelle = nullptr;
    TZPDBText* DBTitel = nullptr;
    TZPDBDateEdit* DBErfassung = nullptr;
    TZPDBEdit* DBLfdNr = nullptr;
    QComboBox* EDFrist = nullptr;
    TZPDBDateEdit* DBFristDatum = nullptr;
    TZPDBText* LblFristDatum = nullptr;
    TZPDBLookupCombo* DBTermin = nullptr;
    TZPDBLookupCombo* DBPartei = nullptr;
    QComboBox* EDStatus = nullptr;
    TZPDBDateEdit* DBBehoben = nullptr;
    TZPDBCheckBox* DBBeanstandung = nullptr;
    TZPDBCheckBox* DBLebensgefahr = nullptr;

    // The day choice into the deadline (a change of the choice, leaving the creation date).
    void FristToWarndatum();
    // The deadline into the day choice.
    void WarndatumToFrist();
    // TABELLE as the frame shows it.
    static QString TabellenText(const QVariant& Tabelle);

protected:
    QWidget* DetailPanel() const { return m_detail; }

private:
    QWidget* m_detail = nullptr;
    TDBField* m_tabelle = nullptr;
    void statusToChoice();
    void choiceToStatus(int Index);
};
