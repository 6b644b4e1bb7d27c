#pragma once

#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/interfaces/ShellParts.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <functional>

class TZPAsciiWriter;
class TZPBitBtn;
class TZPDataSource;
class TZPFilter;
class TZPOrder;
class TZPXDBGrid;

namespace data {
class DataSet;
}

// The SMS sending window, once the main window opened it: found by class name ("TFOSms"; the creator
// returns the open window, nullptr when there is none).
class ISmsWindow
{
public:
    virtual ~ISmsWindow() = default;
    // Every record of the data set as a recipient.
    virtual void AddRecipients(data::DataSet* DataSet) = 0;
    // The current record as a recipient.
    virtual void AddRecipient(data::DataSet* DataSet) = 0;
    virtual void ShowWindow() = 0;
};

// The result list of selection wizards, grid windows and grid lists: a multi-select grid over objects,
// customers or invoices with its tool bar (marking, locate, object list files, export, pools, SMS).
class TFRAuswahlGrid : public QFrame, public IAuswahlGridFrame
{
    Q_OBJECT

public:
    explicit TFRAuswahlGrid(QWidget* parent = nullptr);
    ~TFRAuswahlGrid() override;

    // IAuswahlGridFrame
    QWidget* FrameWidget() override { return this; }
    TZPXDBGrid* GridMaster() override { return m_grid; }
    data::DataSource* SRMaster() override;
    void OpenCurrentRecord() override;
    void SBAuswahlClick() override;
    void SBEntfernenClick() override;
    void BtnLocateClick() override;
    void BtnPoolClick() override;
    void BtnPoolSelectedClick() override;

    // Binds the list; a TZPDataSet also gets the frame's filter and order.
    void SetDataSet(data::DataSet* DataSet);
    data::DataSet* DataSet() const;
    TZPDataSource* MasterSource() const { return m_srMaster; }
    TZPFilter* FLTMaster() const { return m_fltMaster; }
    TZPOrder* ORDMaster() const { return m_ordMaster; }
    TZPAsciiWriter* AsciiWriter() const { return m_asciiWriter; }

    void BtnOpenClick();
    void BtnSaveClick();
    void BtnAsciiClick();
    void BtnSmsClick();
    // A double click on a column title.
    void GridTitleDblClick(int Column);
    void UpdateButtons();

    // For every marked row of a list with an OBJEKT field, the object number goes to the pool on the bus.
    void MarkSelectedObjects();
    // The key field is the first of OBJEKT, RENR, KUNDE, NUMMER the list has; with fewer than two
    // marked rows the current row's key.
    void GetMarkedKeys(QStringList& Keys, QString& KeyField);
    // The values of the field in the marked rows, in the list's order; empty without such a field.
    QVariantList MarkedFieldValues(const QString& FieldName);

    // The object list file: "(", each number in double quotes, joined by ",", ")".
    static QString ObjectListText(const QStringList& Numbers);
    // False when the text is not of that form.
    static bool ParseObjectList(const QString& Text, QStringList& Numbers);
    // The condition "LISTE" of the numbers.
    static QString ObjectListCondition(const QStringList& Numbers);

    // The file dialogs (title, default extension, filter; the proposed name) give the chosen file name,
    // empty when cancelled. Tests put in their own answers.
    using TFileDialogFunction = std::function<QString(const QString& Title, const QString& DefaultExt,
                                                      const QString& Filter, const QString& Proposed)>;
    TFileDialogFunction OpenDialog;
    TFileDialogFunction SaveDialog;

    TZPBitBtn* SBAuswahl() const { return m_sbAuswahl; }
    TZPBitBtn* SBEntfernen() const { return m_sbEntfernen; }
    TZPBitBtn* BtnLocate() const { return m_btnLocate; }
    TZPBitBtn* BtnOpen() const { return m_btnOpen; }
    TZPBitBtn* BtnSave() const { return m_btnSave; }
    TZPBitBtn* BtnAscii() const { return m_btnAscii; }
    TZPBitBtn* BtnPool() const { return m_btnPool; }
    TZPBitBtn* BtnPoolSelected() const { return m_btnPoolSelected; }
    TZPBitBtn* BtnSms() const { return m_btnSms; }

private:
    QString StartFolder() const;
    // Binds filter and order to the list when a caller put another data set into SRMaster directly.
    void SyncBinding();
    // Runs a step with the list's controls disabled (and the hourglass when asked).
    void BulkPass(bool Hourglass, const std::function<void()>& Step);

    TZPBitBtn* m_sbAuswahl = nullptr;
    TZPBitBtn* m_sbEntfernen = nullptr;
    TZPBitBtn* m_btnLocate = nullptr;
    TZPBitBtn* m_btnOpen = nullptr;
    TZPBitBtn* m_btnSave = nullptr;
    TZPBitBtn* m_btnAscii = nullptr;
    TZPBitBtn* m_btnPool = nullptr;
    TZPBitBtn* m_btnPoolSelected = nullptr;
    TZPBitBtn* m_btnSms = nullptr;
    TZPXDBGrid* m_grid = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    TZPOrder* m_ordMaster = nullptr;
    TZPFilter* m_fltMaster = nullptr;
    TZPAsciiWriter* m_asciiWriter = nullptr;
    QPointer<data::DataSet> m_bound;
};

// Registers the frame as "TFRAuswahlGrid" for the list windows.
void RegisterAuswahlGrid();
