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
    // The list again when option 240 changed since it was filled ("Reports einstellen" changes it
    // while the form selection stays open): on showing and on every activation.
    void ReloadReportListIfChanged();
    // The form selection prints the records of the window whose module it is bound to and closes with
    // that module.
    void DataModuleChanged() override;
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
    bool event(QEvent* event) override;

private:
    // Preview and print with nothing chosen say so instead of doing nothing.
    bool CheckSelected();
    QString m_selectedName;
    QString m_loadedReportIds;
    QMetaObject::Connection m_moduleGone;
    bool m_fromTemplates = false;
};
