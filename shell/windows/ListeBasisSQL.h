#pragma once

#include "shell/windows/ListeBasis.h"

#include <QStringList>
#include <functional>

class TFOSQL;
class TZPAsciiWriter;
class TZPDataSet;

// The list window of one data set of a dataset definition: the sort list with its SELECT editable
// ("Filter setzen"), an export to a text file and the switch "Aktiv" that opens and closes the data
// set. A new SELECT takes the place of the old one at once: the data set is closed, rewritten and,
// when it was open, opened again; a SELECT the server refuses leaves the data set closed until the
// editor puts the previous one back, which then opens again.
class TLIBasisSQL : public TLIBasis
{
    Q_OBJECT

public:
    explicit TLIBasisSQL(QWidget* owner = nullptr, const QString& name = QStringLiteral("LIBasisSQL"));
    ~TLIBasisSQL() override;

    // The data set of the window and the data source the definition made for it ("SR" + name), whose
    // state the "Aktiv" box follows.
    void SetSQLDataSet(TZPDataSet* DataSet, TZPDataSource* Source);
    TZPDataSet* SQLDataSet() const { return m_dataSet; }
    TZPDataSource* SRSource() const { return m_srSource; }

    // The SELECT, one line each; setting it applies it as described above.
    const QStringList& SQLList() const { return m_sqlList; }
    void SetSQLList(const QStringList& Lines);

    // What a definition presets besides the filter conditions: the grid's sort fields and the two
    // switches.
    void SetFilterSwitch(bool On);
    void SetOrderSwitch(bool On);
    void SetSortFields(const QString& Fields);
    QString SortFields() const;
    // Sorts the open data set by the grid's sort fields when the sort switch is on.
    void ApplySortFields(const QString& Fields);

    void TBSQLClick();
    void TBAsciiClick();
    void CBAktivClick();

    TZPBitBtn* TBSQL() const { return m_tbSQL; }
    TZPBitBtn* TBAscii() const { return m_tbAscii; }
    TZPCheckBox* CBAktiv() const { return m_cbAktiv; }
    TFOSQL* SQLEditor() const { return m_sqlEditor; }
    TZPAsciiWriter* AsciiWriter() const { return m_asciiWriter; }

    // The save dialog of the export (title, default extension, filter); empty: cancelled.
    std::function<QString(const QString& Title, const QString& DefaultExt, const QString& Filter)> SaveDialog;

private:
    void SQLListChanged();
    void SourceStateChanged();

    QStringList m_sqlList;
    TZPDataSet* m_dataSet = nullptr;
    TZPDataSource* m_srSource = nullptr;
    // The last opening failed: the SELECT that replaces the refused one opens again.
    bool m_openFailed = false;
    TFOSQL* m_sqlEditor;
    TZPAsciiWriter* m_asciiWriter;
    TZPBitBtn* m_tbSQL;
    TZPBitBtn* m_tbAscii;
    TZPCheckBox* m_cbAktiv;
};
