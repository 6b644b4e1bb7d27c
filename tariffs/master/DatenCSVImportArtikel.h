#pragma once

#include "interfaces/DatenCSVImportBasis.h"

#include <QDate>

class TZPFilter;

// The import of a supplier's article list into TARIF: the article number in the firm's format, prices
// without the VAT the file contains, one supplier for the whole file, discount groups created as the
// file names them, and a dated price row of class 0 per article.
class TDMCSVImportArtikel : public TDMCSVImportBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCSVImportArtikel)

public:
    explicit TDMCSVImportArtikel(QObject* owner = nullptr);
    ~TDMCSVImportArtikel() override;

    // The price rows of class 0 of the current article, newest first.
    TZPDataSet* TAPreise = nullptr;
    TZPDataSet* TARabattgruppen = nullptr;
    TZPFilter* FLTRabatt = nullptr;
    // Every address-book entry with its person's NAME1: the suppliers to choose from.
    TZPDataSet* TAAdrBuch = nullptr;
    TZPDataSource* SRAdrBuch = nullptr;

    // The options of the page "Artikel".
    QString ArtikelNrFormat = QStringLiteral("AAA#9");
    // The date the imported prices are valid from; without one, the day of the import.
    QDate Gueltig;
    double UstProzent = 0.0;
    QVariant LieferID;

    QStringList ImportFields() override;
    void ConvertValue(const QString& FieldName, const QString& CsvValue, QVariant& Value) override;
    QString FailureReport() const override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    void TAMasterNewRecord(data::DataSet& DataSet);
    void TAMasterBeforePost(data::DataSet& DataSet);
    void TAMasterAfterPost(data::DataSet& DataSet);
    QDate gueltigAb() const;
    void setRabattLieferant(const QVariant& ID);

    double m_hauptbetrag = 0.0;
    double m_nebenbetrag = 0.0;
    QVariant m_rabattLieferant;
    bool m_rabattGefiltert = false;
};
