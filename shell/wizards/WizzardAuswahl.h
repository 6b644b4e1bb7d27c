#pragma once

#include "shell/wizards/WizzardVater.h"

#include <QHash>

class QFileDialog;
class QGroupBox;
class QLabel;
class QToolButton;
class TDMWZBasis;
class TZPAsciiWriter;
class TZPDataSource;
class TZPFilter;
class TZPLookupEdit;
class TZPRadioBox;
class IReportModule;
class ISelectionGridFrame;

// The selection wizard: a range page, a filter page and a list page. Entering the list page turns
// the pages into conditions of the report module's master select (BuildFilter of the descendants
// through FLTMaster), opens the selection and offers "Erstellen", "Voransicht" and "Druck"; leaving
// it backwards closes the selection again. A lookup module feeds the pick lists of the range and
// filter controls: every data source owned by the wizard gets the lookup module's data set named
// "TA" + the source's name without its first two characters.
class TWIZAuswahl : public TWIZVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZAuswahl)

public:
    explicit TWIZAuswahl(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZAuswahl"));
    // Frees the lookup module.
    ~TWIZAuswahl() override;

    void AfterConstruction() override;

    TTabSheet* TSBereich = nullptr;
    TTabSheet* TSFilter = nullptr;
    TTabSheet* TSListe = nullptr;
    TZPRadioBox* RGAuswahl = nullptr;
    QGroupBox* GBAuswahl = nullptr;
    QLabel* LblVon = nullptr;
    QLabel* LblBis = nullptr;
    TZPLookupEdit* EDVon = nullptr;
    TZPLookupEdit* EDBis = nullptr;
    QLabel* LblFilterTitle = nullptr;
    QLabel* LblFilterText = nullptr;
    QFrame* Panel3 = nullptr;
    QWidget* FRGrid = nullptr;
    ISelectionGridFrame* GridFrame = nullptr;
    QToolButton* SBOptionen = nullptr;
    TZPBitBtn* BtnErstellen = nullptr;
    TZPBitBtn* BtnVoransicht = nullptr;
    TZPBitBtn* BtnDruck = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPFilter* FLTMaster = nullptr;
    TZPAsciiWriter* AsciiWriter = nullptr;
    QFileDialog* SaveDialog = nullptr;
    QFileDialog* OpenDialog = nullptr;
    TDMWZBasis* LookupModule = nullptr;
    // Set by a descendant's next-page check that refuses to go on, so that "Fertigstellen" stops.
    bool StopFinish = false;

    // Operations of the selection wizards, in slot order.
    virtual void SetReportParams();
    // Opens every data set of the report module with the wait cursor.
    virtual void OpenSelection();
    // Fills FLTMaster's conditions from the pages.
    virtual void BuildFilter() = 0;
    // Descendants create LookupModule here.
    virtual void CreateLookupModule();

    void DataModuleChanged() override;
    void ShowObjekt() override;
    void Disable() override;
    void Enable() override;

    // The bound data module when it is a report module, else nullptr.
    IReportModule* GetReportModule() const;
    // Rewrites the report module's master select from the pages (nothing without a report module).
    void ApplySelection();

    // Handlers.
    void PMPageEnter(QWidget* Page) override;
    virtual void GBAuswahlEnter();
    void ZPSourceMessage(TZPMessage& Mess) override;
    virtual void BtnVoransichtClick();
    virtual void BtnDruckClick();
    virtual void BtnErstellenClick();
    void BtnFertigClick() override;
    virtual void SBOptionenClick();
    // Ctrl held over a filter control: its component name goes out with message 41.
    virtual void OnStrgMouseMove(QWidget* Sender, Qt::KeyboardModifiers Shift);
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    // The events of the grid frame's list export, forwarded to the frame's handlers.
    virtual void FRGridAsciiWriterBeforeWriteFieldNames(QString& Rec, bool& Skip);
    virtual void FRGridAsciiWriterBeforeWriteRecord(QString& Rec, bool& Skip);
    virtual void FRGridAsciiWriterAfterFileWritten(QObject* Sender);

    // Makes the control (and its children) report mouse moves to OnStrgMouseMove.
    void BindStrgMouseMove(QWidget* Control);

    // A button hidden for good when its "Tag" property is not 0.
    static bool ButtonTagged(const QWidget* Button);

protected:
    // The customer search-code rule of the invoice and customer wizards: message 47 tells the report
    // modules whether a code is in use; "*" stands for "%"; the code goes into its LIKE literal with
    // apostrophes doubled.
    void ApplySuchcodeFilter(const QString& Text, bool Negate);
    // The lookup module's data set of that name ("TAFirma" ...), nullptr when there is none.
    class TZPDataSet* LookupDataSet(const QString& Name) const;
    // The value of ResultField in the record of the lookup data set whose KeyField equals Text (without
    // regard to case); null when the text is empty or no record matches. The data set is opened when
    // closed.
    QVariant LookupValue(const QString& DataSetName, const QString& KeyField, const QString& Text,
                         const QString& ResultField) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The action buttons enabled on the list page with a non-empty selection, disabled otherwise.
    void UpdateActionButtons(QWidget* Page);

private:
    void FocusChanged(QWidget* Old, QWidget* Now);
    QMetaObject::Connection m_focusWatch;
    QHash<QObject*, QWidget*> m_mouseMoveControls;
};

// The filter message "Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter
// erlaubt: " + Value through the filter's message function when Value is no whole number; false then.
bool CheckFilterInteger(const QString& Value);
