#pragma once

#include "shell/windows/FormBasis.h"

#include <QString>
#include <functional>

class QLabel;
class QMenu;
class QFrame;
class QStatusBar;
class TFieldArrayList;
class TZPBitBtn;
class TZPCheckBox;
class TZPListBox;

// The report part of the form selection: the reports chosen for the window (option
// REP_FORMULARAUSWAHL), the run-parameter check boxes, preview, print and the report options. The
// template, form and PDF lists are laid out here and filled by TFODruck.
class TFOBasisDruck : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisDruck(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisDruck"));
    ~TFOBasisDruck() override;

    void AfterConstruction() override;

    // Virtual operations.
    virtual void PrintSelected(const QString& Name);
    virtual void OpenForm();
    virtual void PreviewSelected();

    // The reports of option 240 ("12;7;") in that order, each item carrying its id.
    void LoadReportList();
    // MSG_OPTION_CHANGED with [1000, Rückstand], [1002, Rechn.kopie] and [1001, 12].
    void SendRunParams();
    // The first two run parameters, then the selection parameters into the catalogue's list.
    void PrepareReportRun();
    // "JAHR" (the working year), "Listentyp" 0 and the selection frame's values.
    void SetSelectionParams(TFieldArrayList& Params);
    // "Report entfernen": the selected report's id and its ";" leave option 240.
    void RemoveSelectedReport();

    // The selected name and whether it came from the template list.
    QString SelectedName() const { return m_selectedName; }
    bool SelectedFromTemplates() const { return m_fromTemplates; }

    // Button and menu actions.
    void PreviewClicked();
    void PrintClicked();
    void OptionsClicked();

    QFrame* PAOben = nullptr;
    QFrame* PAForm = nullptr;
    TZPCheckBox* CBRueckstand = nullptr;
    TZPCheckBox* CBRechnungskopie = nullptr;
    TZPCheckBox* CBWiederholung = nullptr;
    TZPCheckBox* CBLogo = nullptr;
    TZPBitBtn* SBPreview = nullptr;
    TZPBitBtn* SBPrint = nullptr;
    TZPBitBtn* SBOptionen = nullptr;
    TZPListBox* LBReports = nullptr;
    TZPListBox* LBTemplates = nullptr;
    TZPListBox* LBFormular = nullptr;
    TZPListBox* LBPdf = nullptr;
    QMenu* PMReports = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    // A selection in the report or template list.
    virtual void ListSelected(TZPListBox* List);
    // Entering one of the two lists clears the other's selection.
    virtual void ListEntered(TZPListBox* List);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_selectedName;
    bool m_fromTemplates = false;
};
