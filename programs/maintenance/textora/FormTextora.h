#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDMTextora;
class TZPFilenameEdit;

// The converter's window: the templates of the templates folder, the choice of the conversion and the
// result of every template converted.
class TFOTextora : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOTextora)

public:
    // iniFile: the program ini of the configuration (ProgramIniFile()); applicationFolder: where the
    // fixed conversion files lie, with a trailing "/".
    TFOTextora(const QString& iniFile, const QString& applicationFolder, QWidget* owner = nullptr);
    ~TFOTextora() override;

    // The configuration's program ini, else the application folder's "Ruvexa.ini".
    static QString ProgramIniFile();
    // The application folder of the installation, else the program's own folder; with a trailing "/".
    static QString ApplicationFolder();
    // False when the program ini was missing: the error was shown and the program ends.
    bool IniFound() const { return m_iniFound; }
    QString TemplatesFolder() const { return m_templates; }

    void RGAuswahlClick();
    // Both buttons: "Vorlage konvertieren" converts the selected template, "Alle konvertieren" all.
    void BtnConvClick(QPushButton* sender);

    QListWidget* FLVorlagen = nullptr;
    QGroupBox* RGAuswahl = nullptr;
    QButtonGroup* RGAuswahlItems = nullptr;
    QWidget* PAKonfig = nullptr;
    TZPFilenameEdit* EDConfig = nullptr;
    QPushButton* BtnConv = nullptr;
    QPushButton* BtnConvAlle = nullptr;
    QLabel* LBCurrent = nullptr;
    QPlainTextEdit* MEResult = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TDMTextora* DMTextora = nullptr;

private:
    void fillList(const QString& mask);
    void convertOne(const QString& name);

    QString m_templates;
    QString m_application;
    bool m_iniFound = false;
};
