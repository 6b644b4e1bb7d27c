#pragma once
// One page of a paper form: the printed blank form as the page's image with the input controls laid
// over its boxes. The page's template draws the blank form and holds the controls; each control names
// in its design text the value it shows ("DataSet.Field"), and the page's control list asks the form's
// module for it.
#include "shell/interfaces/IDynForm.h"
#include "shell/windows/FrameBasis.h"

#include <QImage>
#include <QSize>

#include <memory>

class QCheckBox;
class QIODevice;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class TZPControlList;
class TZPControlProp;

class TFRFormularBasis : public TFRBasis, public IDynFormHost
{
    Q_OBJECT

public:
    // PageTemplate: the template of the page (a resource path).
    explicit TFRFormularBasis(QWidget* owner, const QString& PageTemplate,
                              const QString& name = QStringLiteral("FRFormularBasis"));
    ~TFRFormularBasis() override;

    QScrollArea* ScrollBox = nullptr;
    QLabel* Image = nullptr;
    QCheckBox* CBFocus = nullptr;
    QPlainTextEdit* EDError = nullptr;
    QWidget* PAZoom = nullptr;
    QToolButton* BtnZoomKlein = nullptr;
    QToolButton* BtnZoomMittel = nullptr;
    QToolButton* BtnZoomGross = nullptr;
    QToolButton* BtnEingabe = nullptr;
    QToolButton* BtnStore = nullptr;

    TZPControlList* ControlList() const { return m_list.get(); }
    QSize DesignSize() const { return m_designSize; }
    bool Modified() const { return m_modified; }
    bool PenView() const { return m_penView; }

    void BindDataSources() override;
    virtual void ControlChanged(QObject* Sender);
    virtual void AddControlProp(TZPControlProp* Prop);
    virtual void ValidateControl(TZPControlProp* Prop);
    virtual void AfterShow();

    void CollectControls();
    void Reload();
    void SetZoom(int Percent);
    bool Store();
    void SetModified(bool Value);
    void LoadDataSet(const QString& Name);
    void ClearDataSetAfter(const QString& Name, int TabOrder);
    void ReloadAfter(int TabOrder);
    void ResetDone();
    void SetInputVisible(bool Visible);
    void EnterPenView();
    void ShowHandwriting(QIODevice& Stream);
    void ShowFormImage();
    void ShowErrors(const QStringList& List);

    // The validators of the pages' edits; false when the value is not acceptable.
    static bool CheckYear(QWidget* Edit);
    static bool CheckInteger(QWidget* Edit);
    static bool CheckFloat(QWidget* Edit);

    // handlers
    void CBFeldeingabeClick();
    void BtnStoreClick();
    void BtnZoomGrossClick(QObject* Sender);
    void FrameMouseWheel(int Delta);
    void ImageClick();

    // IDynFormHost
    QWidget* GetPageContainer(const QString& PageName) override;
    data::DataSource* GetDataSource(const QString& Name) override;
    void RegisterScriptObjects(IScriptModule& Module) override;
    void TextInsert(const QString& Category, QString& Text, bool& Insert) override;
    void StoreText(const QString& Category, const QString& Text) override;
    IReportTemplateReceiver* GetTemplateReceiver() override { return nullptr; }
    QObject* ConsumerObject() override { return this; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void LoadPageTemplate(const QString& PageTemplate);
    void SetTabOrders(const QByteArray& PageTemplate);

    std::unique_ptr<TZPControlList> m_list;
    QWidget* m_page = nullptr; // the scroll box's client: image, controls, error list
    QSize m_designSize;
    QImage m_formImage; // the blank form, kept while the handwriting is shown
    bool m_modified = false;
    bool m_penView = false;
    bool m_collected = false;
};
