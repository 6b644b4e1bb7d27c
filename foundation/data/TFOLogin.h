#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Datenbank Login": the database name, the user (chosen from the list or typed) and the password.
// The login module fills and reads it (TDMDBGetRole::Login).
class TFOLogin : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOLogin)

public:
    explicit TFOLogin(QWidget* parent = nullptr);

    QLabel* LblDatenbank() const { return m_lblDatenbank; }
    // Free typing; a typed text finds a list entry without regard to case; entries are never deleted.
    QComboBox* EDUser() const { return m_edUser; }
    // Shows "*" for every character.
    QLineEdit* EDPW() const { return m_edPW; }
    QPushButton* BtnOK() const { return m_ok; }
    QPushButton* BtnCancel() const { return m_cancel; }

private:
    QLabel* m_lblDatenbank;
    QComboBox* m_edUser;
    QLineEdit* m_edPW;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
