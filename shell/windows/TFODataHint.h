#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

// The data hint: while the user holds Alt over a data-bound control, the data windows show here where
// its value comes from (data set, field, report alias) and the value itself. Created once at start and
// only hidden when closed; it stands at the screen's top left corner.
class TFODataHint : public QWidget
{
    Q_OBJECT

public:
    explicit TFODataHint(QWidget* owner = nullptr);
    ~TFODataHint() override;

    // The window of the run, nullptr when none exists.
    static TFODataHint* instance();

    QLabel* LblBefund() const { return m_lblBefund; }
    QLabel* LblReport() const { return m_lblReport; }
    QLabel* LblReportAlias() const { return m_lblReportAlias; }
    // The caption of the alias line: "Alias:", or "Stringfeld:" where a control names a string field.
    QLabel* LbAlias() const { return m_lbAlias; }
    QLabel* LblWert() const { return m_lblWert; }
    QLabel* LblLookup() const { return m_lblLookup; }
    // The caption label of the lookup line ("Lookup:"), shown together with LblLookup.
    QLabel* TxLookup() const { return m_txLookup; }
    // Sorted, in two columns.
    QListWidget* LBFieldNames() const { return m_lbFieldNames; }

private:
    QLabel* m_lblBefund;
    QLabel* m_lblReport;
    QLabel* m_lblReportAlias;
    QLabel* m_lbAlias;
    QLabel* m_lblWert;
    QLabel* m_lblLookup;
    QLabel* m_txLookup;
    QListWidget* m_lbFieldNames;
};
