#pragma once

#include "shell/interfaces/WizardParts.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QWidget;
class TDMLoadTermintypen;

// Which appointments a list counts: one of seven appointment filters, a check list of appointment
// types (first the item "Alle"), the open processing step of done work and a processing status with
// its negation. The frame builds no SQL except the processing-step condition; its owners read the
// values. Types and states come from the frame's own loader; without a database the lists stay empty
// ("Alle" only).
class TFRTermintyp : public QFrame, public ITermintypFrame
{
    Q_OBJECT

public:
    explicit TFRTermintyp(QWidget* parent = nullptr);
    ~TFRTermintyp() override;

    // 0 "Geplant (P)" .. 6 "Verweigerungen"; -1 when none is chosen.
    int GetTerminFilterIndex() const;
    // The same, 0 when none is chosen; also kept as the report run parameter of the filter.
    int GetTerminFilter() override;
    // 1..6 chooses that filter, anything else "Geplant (P)".
    void SetTerminFilterIndex(int Index);
    // The ticked types as "(3,7)"; empty when every type or none is ticked.
    QString GetTermintypenIn() override;
    QString GetTermintypenFilter() override { return GetTermintypenIn(); }
    // The ticked types as "3;7;" (the stored form).
    QString GetCheckedTermintypen() const;
    // ">1" ticks every type and unticks "Alle"; otherwise ticks exactly the types of the stored form.
    void SetCheckedTermintypen(const QString& Stored);
    void SetTermintypChecked(const QVariant& ID, bool Checked);
    void SetTermintypEnabled(const QVariant& ID, bool Enabled);
    void UncheckAllTermintypen();
    // Only: only the first type ticked; otherwise every type but the first. Reports the change.
    void CheckFirstTermintyp(bool Only);
    // The only ticked type, Null when none or several.
    QVariant GetSingleTermintyp() const;
    // The chosen status while the status list is shown, else Null.
    QVariant GetStatus() override;
    bool StatusNicht() override;
    void SetStatusVisible(bool Visible) override;
    // "bin_and(BEARBEITUNGSSTATUS, n) IS DISTINCT FROM n" of the chosen open step, empty for "-" or
    // while the open-step panel is hidden.
    QString GetOffenStatusCondition() const;
    QWidget* FrameWidget() override { return this; }

    // One type only (each tick unticks the others).
    void SetSingleChoice(bool On) { m_single = On; }
    bool SingleChoice() const { return m_single; }

    // The parts one under the other instead of in two columns, for a narrow panel.
    void StackParts();

    // The list items (types) in their order, "Alle" first; and their IDs.
    void SetTermintypen(const QStringList& Names, const QVariantList& IDs);
    void SetStatusList(const QStringList& Names, const QVariantList& IDs);

    // The one handler of every button, list and box.
    void RBGeplantClick();

    QList<QRadioButton*> RBFilter; // in index order
    QWidget* PAOffen = nullptr;
    QList<QRadioButton*> RBOffenSchritt; // "D", "K", "B", "R", "-"
    QListWidget* LBTermintyp = nullptr;
    QWidget* PAStatus = nullptr;
    QComboBox* CBStatus = nullptr;
    QCheckBox* CBStatusNicht = nullptr;

    std::function<void(QObject* Sender)> OnChange;

signals:
    void Changed();

private:
    QListWidgetItem* typItem(int Row) const;
    void itemChanged(QListWidgetItem* Item);

    TDMLoadTermintypen* m_loader = nullptr;
    bool m_single = false;
    bool m_inChange = false;
};

// Registers the frame as "TFRTermintyp" for the selection wizards.
void RegisterTermintypFrame();
