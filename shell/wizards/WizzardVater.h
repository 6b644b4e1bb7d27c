#pragma once

#include "shell/wizards/WizzardBasis.h"

#include <QDate>

class QFrame;
class TTabSheet;
class TZPBitBtn;
class TZPPageControl;
class TZPPageManager;

// The page-by-page wizard: a page control with hidden tabs stepped through by "Zurück", "Weiter" and
// "Fertigstellen" (only pages whose Tag is 0 take part), the report the wizard runs for, and a close
// button that does nothing while the bound data module is busy. While a module reports itself busy
// only "Abbruch" is offered, which switches the busy flag off again.
class TWIZVater : public TWIZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZVater)

public:
    // The close action applied after the wizard closed.
    enum TWizardCloseAction
    {
        caHide = 1,
        caFree = 2
    };

    explicit TWIZVater(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZVater"));
    // Frees the bound data module (the report module belongs to its wizard).
    ~TWIZVater() override;

    QFrame* PABottom = nullptr;
    TZPBitBtn* BtnBack = nullptr;
    TZPBitBtn* BtnNext = nullptr;
    TZPBitBtn* BtnClose = nullptr;
    TZPBitBtn* BtnAbbruch = nullptr;
    TZPBitBtn* BtnFertig = nullptr;
    TZPPageControl* PageControl = nullptr;
    TZPPageManager* PM = nullptr;

    // Free at creation; a caller that keeps the wizard for reuse sets caHide.
    int CloseAction = caFree;
    // The report the wizard runs for; 0 = none.
    int ReportID = 0;

    // Operations of the wizards, in slot order.
    virtual void PresetSelection(const QString& Employee, const QDate& Date);
    virtual void Disable();
    virtual void Enable();
    virtual void GetCaptionText(QString& Text);

    void SetReportIdOnce(int Id);
    // Sets the report and activates the first page (its page entry runs).
    void StartForReport(int Id);

    // Applies the program-wide report presets (ReportPresetList) to the window's controls; an error
    // ends the loop silently.
    static void ApplyPresetValues(TFOVater* Window);
    // Sets the control of that name: a radio group its item index, a ZP box its text, a radio button
    // on "J", a check box ticked on "J" and cleared on "N" (anything else leaves it), a date edit the
    // date text or today for "NOW". Names without a control are ignored.
    static void SetControlValue(TFOVater* Window, const QString& Name, const QString& Value);

    // Adds a page to the page control (its object name is the page's component name).
    TTabSheet* AddPage(const QString& Name);

    // Handlers.
    virtual void BtnBackClick();
    virtual void BtnNextClick();
    virtual void BtnCloseClick();
    virtual void BtnAbbruchClick();
    virtual void BtnFertigClick();
    virtual void PMPageEnter(QWidget* Page);
    void FormClose(TCloseAction& Action) override;
    void FormCloseQuery(bool& CanClose) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

protected:
    // The row of the bottom panel into which descendants put their own buttons (before "Schließen").
    class QHBoxLayout* BottomLayout() const { return m_bottomLayout; }
    // The body above the bottom panel.
    class QVBoxLayout* BodyLayout() const { return m_bodyLayout; }

private:
    QHBoxLayout* m_bottomLayout = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
};
