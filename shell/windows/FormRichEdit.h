#pragma once

#include "shell/interfaces/IRichEditWindow.h"
#include "shell/windows/FormVater.h"

namespace data {
class DataSource;
}
class TFRRichEdit;

// "Formatierbaren Text eingeben": one formatting frame over a field of the owner's data set, bound
// through SRMaster. The owner creates it once and keeps it; closing only hides it, and when it loses
// the activation the pending input is written and the data set posted.
class TFORichEdit : public TFOVater, public IRichEditWindow
{
    Q_OBJECT

public:
    explicit TFORichEdit(QWidget* owner = nullptr);
    ~TFORichEdit() override;

    TFRRichEdit* FRRichEdit1() const { return m_frame; }
    data::DataSource* SRMaster() const { return m_srMaster; }

    void FormDeactivate() override;
    // IRichEditWindow: the editor shows that memo field of the source's data set.
    void SetMemoField(data::DataSource* Source, const QString& FieldName) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    data::DataSource* m_srMaster;
    TFRRichEdit* m_frame;
};

// Registers "TFORichEdit" with the window factory.
void RegisterFormRichEdit();
