/*
 * Lets the user edit one memo field of another window's data set in a rich text frame. The editor
 * is tied for good to this window's own data source, and SetMemoField switches field and data set
 * behind it. Losing the activation writes and posts the input, and the factory registration lets
 * the window be created by its class name.
 */
#include "shell/windows/FormRichEdit.h"

#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TFORichEdit::TFORichEdit(QWidget* owner)
    : TFOVater(owner, QStringLiteral("FORichEdit")), m_srMaster(new data::DataSource(this)),
      m_frame(new TFRRichEdit(this))
{
    setWindowTitle(QStringLiteral("Formatierbaren Text eingeben"));
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    m_frame->setObjectName(QStringLiteral("FRRichEdit1"));
    m_frame->Editor()->SetDataSource(m_srMaster);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(640, 400);
}

TFORichEdit::~TFORichEdit() = default;

void TFORichEdit::FormDeactivate()
{
    // The base goes first because it makes the focused editor write its input; posting before that
    // would leave that text out of the record.
    TFOVater::FormDeactivate();
    data::DataSet* ds = m_srMaster->DataSet();
    if (ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert))
        ds->Post();
}

void TFORichEdit::SetMemoField(data::DataSource* Source, const QString& FieldName)
{
    m_frame->Editor()->SetDataField(FieldName);
    // A null Source detaches the editor from its data set.
    m_srMaster->SetDataSet(Source ? Source->DataSet() : nullptr);
}

void TFORichEdit::closeEvent(QCloseEvent* event)
{
    // kept by its owner for the next text: closing only hides it
    event->ignore();
    // Hiding still passes through the base's hideEvent, which saves the window's placement.
    hide();
}

void TFORichEdit::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    m_frame->SetActionsActive(true);
}

void RegisterFormRichEdit()
{
    RegisterWindowClass(QStringLiteral("TFORichEdit"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFORichEdit>(owner); });
}
