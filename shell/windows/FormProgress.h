#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class TZPBitBtn;

// "Report wird vorbereitet": shows the page being prepared ("Seite " and the number the caller
// appends); Abbruch tells the report code through OnAbort and sets the result to Cancel.
class TFOProgress : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOProgress)

public:
    explicit TFOProgress(QWidget* parent = nullptr);
    ~TFOProgress() override;

    std::function<void(QObject* Sender)> OnAbort;

    void ZPBitBtn1Click();

    QLabel* LblSeite() const { return m_lblSeite; }
    TZPBitBtn* ZPBitBtn1() const { return m_btn; }

private:
    QLabel* m_lblSeite;
    TZPBitBtn* m_btn;
};
