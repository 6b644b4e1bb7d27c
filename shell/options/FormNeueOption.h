#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TZPRadioBox;

// "Neue Option anlegen": the user defines a report option (name, texts, type and, for some types,
// the possible values). The owner reads the fields and ValueText() after OK.
class TFONeueOption : public QDialog
{
    Q_OBJECT

public:
    explicit TFONeueOption(QWidget* owner = nullptr);

    QLineEdit* EDName() const { return m_edName; }
    QLineEdit* EDText() const { return m_edText; }
    QLineEdit* EDBeschreibung() const { return m_edBeschreibung; }
    TZPRadioBox* RGTyp() const { return m_rgTyp; }
    QPlainTextEdit* EDListe() const { return m_edListe; }
    QLineEdit* EDVon() const { return m_edVon; }
    QLineEdit* EDBis() const { return m_edBis; }
    QLineEdit* EDKomma() const { return m_edKomma; }
    QWidget* PanelListe() const { return m_panelListe; }
    QWidget* PanelZahl() const { return m_panelZahl; }
    QWidget* PanelKomma() const { return m_panelKomma; }
    QPushButton* BtnOK() const { return m_btnOK; }
    QPushButton* BtnAbbruch() const { return m_btnAbbruch; }

    // The value text prepared by the checks of OK: the values joined by ",", minimum "," maximum, or
    // the decimal places.
    QString ValueText() const { return m_valueText; }
    // The frame type of the chosen entry (1, 2, 3, 4, 9, 5, 6).
    int FrameType() const;

    void RGTypClick();
    // Whether the dialog may close with OK; shows the first failed check.
    bool FormCloseQuery();

    void done(int result) override;

private:
    QLineEdit* m_edName;
    QLineEdit* m_edText;
    QLineEdit* m_edBeschreibung;
    TZPRadioBox* m_rgTyp;
    QWidget* m_panelListe;
    QPlainTextEdit* m_edListe;
    QWidget* m_panelZahl;
    QLineEdit* m_edVon;
    QLineEdit* m_edBis;
    QWidget* m_panelKomma;
    QLineEdit* m_edKomma;
    QPushButton* m_btnOK;
    QPushButton* m_btnAbbruch;
    QString m_valueText;
};
