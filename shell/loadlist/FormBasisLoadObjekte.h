#pragma once

#include "shell/windows/FormBasisGrid.h"

#include <QPair>
#include <functional>

class ILoadObjekteModule;
class TZPDataSource;
class TFRGridLoadObjekte;
class QToolButton;

namespace data {
class DataSet;
}

// The window half of the day-list loading module: the loaded objects with loading by wizard or by day,
// the exchange files, the employee and the object open in the object window. The module is reached
// through ILoadObjekteModule; without such a module every handler does nothing.
class TFOBasisLoadObjekte : public TFOBasisGrid
{
    Q_OBJECT

public:
    explicit TFOBasisLoadObjekte(QWidget* owner = nullptr,
                                 const QString& name = QStringLiteral("FOBasisLoadObjekte"));
    ~TFOBasisLoadObjekte() override;

    // The exchange file dialogs.
    static const QString kDefaultExt;
    static const QString kFilter;

    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRArbeit = nullptr;
    TZPDataSource* SRSonderarbeit = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SRTarif = nullptr;
    QToolButton* SBOptionen = nullptr;
    TZPBitBtn* BtnSaveExtern = nullptr;
    TZPBitBtn* BtnExternLaden = nullptr;
    TZPBitBtn* BtnLoadObjekt = nullptr;

    // The file dialogs (title, default extension, filter, proposed name): the chosen name, empty when
    // the user cancelled. Tests put in their own answers.
    using TFileDialogFunction = std::function<QString(const QString& Title, const QString& DefaultExt,
                                                      const QString& Filter, const QString& Proposed)>;
    TFileDialogFunction OpenDialog;
    TFileDialogFunction SaveDialog;

    void DataModuleChanged() override;
    void UpdateControls() override;
    TFOBasis* CreateLoadWizard() override;
    // --- new virtual operations, in slot order
    virtual void ObjektScrolled();
    virtual void MitarbeiterChanged();
    virtual void RefreshMitarbeiter();
    // 1 done, 2 not done, 3 refused.
    virtual void CheckEingabe(int Kind) = 0;

    ILoadObjekteModule* GetLoadModule() const;
    TFRGridLoadObjekte* GridFrame() const;

    // Handlers.
    void FormCloseQuery(bool& CanClose) override;
    void TBLadenClick() override;
    void TBDatLadenClick() override;
    virtual void BtnSaveExternClick();
    virtual void BtnExternLadenClick();
    void BtnLoadObjektClick();
    void FRGridBtnAktualisierenClick();
    void FRGridCtrlToRTFAfterFileWritten();
    void EDDatumChange();

    // The proposed exchange file name: the employee's full name, "_" and the day as "mm_dd".
    static QString ExternName(const QString& TitelName, const QDate& Tag);
    // The grid columns: the visible ones in order with their titles (empty: the field's name), then
    // every other field of the table hidden.
    static QList<struct TZPGridColumn> ListColumns(const QList<QPair<QString, QString>>& Visible,
                                                   data::DataSet* Table);
    // The visible columns of the object list.
    virtual QList<QPair<QString, QString>> ObjektColumns() const;

protected:
    // The employee frame's lookup text, without the module's binding.
    QString MitarbeiterCode() const;

private slots:
    void mitarbeiterFrameChanged();
};
