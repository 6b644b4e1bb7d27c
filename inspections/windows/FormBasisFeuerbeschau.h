#pragma once

#include "shell/windows/FormBasis.h"

#include <QPointer>

class QAbstractButton;
class QSplitter;
class QToolBar;
class TDMBasisFeuerbeschau;
class TFOMangelDetail;
class TFOPDF;
class TFRFeuerbeschau;
class TZPXDBGrid;

// The inspections of one property as a list beside the frame of the current one, with the tool bar that
// records, deletes, opens the defect catalogue, the defect details and the pen page's PDF. The detail and
// PDF windows are made on first use and only hidden when the window closes.
class TFOBasisFeuerbeschau : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisFeuerbeschau(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOBasisFeuerbeschau"));
    ~TFOBasisFeuerbeschau() override;

    // The bound module when it is a fire inspection module.
    TDMBasisFeuerbeschau* Modul() const;

    void DataModuleChanged() override;
    // After the confirmation the current defect goes.
    void DeleteLine() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void FormClose(TCloseAction& Action) override;

    void TBNeuClick();
    void TBDeleteClick();
    void TBKatalogClick();
    void TBMangelDetailClick();
    void TBPDFClick();

    // Made on first use, owned by the window.
    TFOMangelDetail* MangelDetail();
    TFOPDF* PDF();

    QToolBar* ToolBar1 = nullptr;
    QAbstractButton* TBNeu = nullptr;
    QAbstractButton* TBDelete = nullptr;
    QAbstractButton* TBKatalog = nullptr;
    QAbstractButton* TBMangelDetail = nullptr;
    QAbstractButton* TBPDF = nullptr;
    QAbstractButton* TBMangelDelete = nullptr;
    QSplitter* Splitter = nullptr;
    TZPXDBGrid* GridTermine = nullptr;
    TFRFeuerbeschau* FRFeuerbeschau = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Sends the catalogue request with the module's receiver.
    void SendKatalog(const QVariant& Value);
    // Runs a handler and shows what it throws in the window.
    template <class F> void Run(F&& Handler);

private:
    QPointer<TFOMangelDetail> m_detail;
    QPointer<TFOPDF> m_pdf;
};

template <class F> void TFOBasisFeuerbeschau::Run(F&& Handler)
{
    try {
        Handler();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}
