#pragma once

#include "shell/interfaces/ShellParts.h"

#include <QFrame>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class TZPDataSource;

// One employee chosen by code: a lookup on BEZEICHNUNG over SRMitarbeiter (the owner sets its data
// set, which needs BEZEICHNUNG, TITELNAME and NAME1) with the employee's NAME1 beside it. Every
// change of the chosen employee (the list moved, the edit left, the list opened, SetMitarbeiter)
// shows the name and reports one change.
class TFRMitarbeiter : public QFrame, public IMitarbeiterFrame
{
    Q_OBJECT

public:
    explicit TFRMitarbeiter(QWidget* parent = nullptr);
    ~TFRMitarbeiter() override;

    QWidget* FrameWidget() override { return this; }
    // The code in the edit, empty for none.
    QString GetMitarbeiter() override;
    // Puts the code into the edit; a code the list does not hold brings the previous text back. Empty
    // chooses nobody.
    void SetMitarbeiter(const QString& Code) override;
    data::DataSource* SRMitarbeiter() override;
    TZPLookupEdit* EDMitarbeiter() override { return m_edit; }
    QLabel* LBName() const { return m_name; }

    std::function<void(QObject* Sender)> OnChange;

signals:
    void Changed();

protected:
    // The name of the current employee, then the change report.
    virtual void MitarbeiterChanged();
    QHBoxLayout* Zeile() const { return m_zeile; }

private:
    TZPDataSource* m_source;
    TZPLookupEdit* m_edit;
    QLabel* m_name;
    QHBoxLayout* m_zeile;
    bool m_setzen = false;
};

// The employee frame with "Alle" (ticked at start): ticking it clears the choice and reports once;
// choosing an employee unticks it.
class TFRMitarbeiterAlle : public TFRMitarbeiter
{
    Q_OBJECT

public:
    explicit TFRMitarbeiterAlle(QWidget* parent = nullptr);
    ~TFRMitarbeiterAlle() override;

    QCheckBox* CBAlle() const { return m_alle; }
    // A code the list holds is a choice: it unticks "Alle".
    void SetMitarbeiter(const QString& Code) override;

protected:
    // While "Alle" is ticked, the list moving by itself (opened, scrolled by its owner) chooses
    // nobody; the user's choice in the edit and SetMitarbeiter do.
    void MitarbeiterChanged() override;

private:
    QCheckBox* m_alle;
    bool m_leeren = false;
    bool m_gewaehlt = false;
};

// Registers "TFRMitarbeiter" as the employee frame of the list windows.
void RegisterMitarbeiterFrame();
