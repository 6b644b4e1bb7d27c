#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDMArchiv;
class TZPDataSource;
class TZPDBGrid;
class TZPDirectoryEdit;

// "Archivierungsprogramm": the findings database with the advice by its size, the archives so far and
// the start of a new archive into the chosen folder.
class TFOArchiv : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOArchiv)

public:
    // module: made by the caller for tests; null: the window makes its own.
    explicit TFOArchiv(QWidget* owner = nullptr, TDMArchiv* module = nullptr);
    ~TFOArchiv() override;

    void BtnStartClick();
    // The size advice of the findings database (at creation).
    void ShowSizeAdvice();
    TDMArchiv* Module() const { return m_module; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* LblStatus = nullptr;
    QLineEdit* EDName = nullptr;
    QLineEdit* EDGroesse = nullptr;
    TZPDirectoryEdit* EDArchiv = nullptr;
    TZPDBGrid* XDBGrid1 = nullptr;
    TZPDataSource* SRArchiv = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BtnStart = nullptr;

private:
    TDMArchiv* m_module = nullptr;
    bool m_ownModule = false;
};
