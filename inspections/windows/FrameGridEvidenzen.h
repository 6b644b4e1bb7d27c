#pragma once

#include "planning/appointments/TerminEvidenzSeams.h"
#include "shell/windows/FrameBasis.h"

#include <QStringList>
#include <QVariant>

class QColor;
class QFont;
class TDMEvidenzen;
class TFOInpEvidenz;

// The periodic tasks of the appointment editor's property, with the task the new appointment is to be
// assigned to: a click in the column "Einteilen" marks it, and the editor copies the marked values into
// the appointment it saves.
class TFRGridEvidenzen : public TFRGridBasis, public ITerminEvidenzenGrid
{
    Q_OBJECT

public:
    explicit TFRGridEvidenzen(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FRGridEvidenzen"));
    ~TFRGridEvidenzen() override;

    // The grid shows the module's tasks; the employee column shows the names of its employee list.
    void BindDataSources() override;

    void GridPaintColumnCell(int Column, QColor& Background, QColor& Font);
    void GridCellFont(int Column, QFont& Font);
    void GridCellClick(int Column);
    // The current task becomes the one to assign.
    void MarkForAssign();
    void ClearAssign();
    // Whether the new appointment of that type and party goes to an existing task; Yes marks that task.
    int AskAssign(const QVariant& Termintyp, const QVariant& ParteiID);
    bool HasAssign() const { return !m_marks.isEmpty(); }
    // The input window, made on first use and bound to the frame's module.
    TFOInpEvidenz* GetInputForm();
    const QStringList& Marks() const { return m_marks; }

    // The appointment type drawn in bold.
    QVariant BoldTermintyp;

    // ITerminEvidenzenGrid
    QWidget* Frame() override { return this; }
    void SetModul(QObject* Modul) override { SetDataModule(Modul); }
    void SetTermintyp(const QVariant& Termintyp) override { BoldTermintyp = Termintyp; }
    void Refresh() override;
    bool FindAufgabe(const QVariant& Termintyp, const QVariant& ParteiID) override;
    void MarkAufgabe() override { MarkForAssign(); }
    void ClearMarkierung() override { ClearAssign(); }
    bool HatMarkierung() const override { return HasAssign(); }
    QStringList MarkierteWerte() const override { return m_marks; }
    // A new task, then the input window.
    void InsertRecord() override;
    void EditRecord() override;
    void DeleteRecord() override { TFRGridBasis::DeleteRecord(); }

private:
    TDMEvidenzen* Evidenzen() const;
    QStringList m_marks;
    QVariant m_markedId;
    TFOInpEvidenz* m_inputForm = nullptr;
};

// Registers "TFRGridEvidenzen" for the appointment editor.
void RegisterTFRGridEvidenzen();
