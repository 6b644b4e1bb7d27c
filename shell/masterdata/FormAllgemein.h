#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDMAllgemein;
class TZPDBGrid;
class TZPDataSource;
class TZPPageControl;

// "Allgemeine Daten": one page per reference table; a page's data is opened only when it is shown.
class TFOAllgemein : public TFOBasisMain
{
    Q_OBJECT

public:
    // The pages in their order.
    enum TPage
    {
        PgBanken,
        PgBankkonten,
        PgKonten,
        PgPreisklassen,
        PgGemeinden,
        PgOrte,
        PgStrassen,
        PgBrennstoffe,
        PgErschwernisse,
        PgMessgeraete,
        PgErledigungsstatus,
        PgEingabehilfe,
        PgKontaktart,
        PgRouten,
        PgAnwender,
        PgAnzahl
    };

    explicit TFOAllgemein(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOAllgemein"));
    ~TFOAllgemein() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void RefreshData() override;
    void UpdateControls() override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    TDMAllgemein* Module() const;
    // Opens the shown page's data and shows the page's buttons.
    void ActivatePageData();
    void ShowPage(TPage Page);
    TPage CurrentPage() const;

    void BtnEinfuegenClick();
    void BtnLoeschenClick();
    void EditAccount(bool New);
    void BtnAdresseClick();
    void BtnZuordnenClick();
    void BtnGleicheOrteClick();
    void BtnGleicheStrassenClick();
    void BtnUnbenutzteGemeindenClick();
    void BtnErsetzenClick();
    // Every filter edit of the shown page to its filter operation.
    void ApplyFilters();
    void CBEingabefeldChange();

    TZPPageControl* PageControl() const { return m_pages; }
    TZPDBGrid* Grid(TPage Page) const { return m_grids.value(Page); }
    TZPDataSource* Source(TPage Page) const { return m_sources.value(Page); }
    QPushButton* Button(const QString& Name) const;
    QLineEdit* FilterEdit(TPage Page, const QString& Field) const;
    QCheckBox* FilterOn(TPage Page) const;
    QCheckBox* NurKehrgebiet(TPage Page) const;
    QComboBox* CBEingabefeld() const { return m_cbEingabefeld; }

private:
    data::DataSet* pageDataSet(TPage Page) const;
    QWidget* buildFilter(QWidget* parent, TPage Page, const QList<QPair<QString, QString>>& Fields, bool Kehrgebiet);

    TZPPageControl* m_pages = nullptr;
    QList<TZPDBGrid*> m_grids;
    QList<TZPDataSource*> m_sources;
    TZPDataSource* m_srPruefer = nullptr;
    TZPDataSource* m_srBankBuchkonto = nullptr;
    QComboBox* m_cbEingabefeld = nullptr;
    QCheckBox* m_cbMitRech = nullptr;
    TDMAllgemein* m_module = nullptr;
};

// Registers the general master data window and the year rollover window with the window factory.
void RegisterAllgemeinClasses();
