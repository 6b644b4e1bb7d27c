/*
 * Lets the user pick a record from a list and copies one field of it into another data set.
 * ShowAuswahl creates the window, hands it both data sets and the field names and waits in
 * ShowModal, which runs its own event loop. A button click records the result, writes the value on
 * OK and closes the window, and the accepted close ends the loop. An error while writing is kept
 * in m_error until the loop is over and then reaches the caller of ShowAuswahl.
 */
#include "shell/windows/ListeAuswahl.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

TLIAuswahl::TLIAuswahl(QWidget* owner)
    : TLIBasis(owner, QStringLiteral("LIAuswahl")), m_writeSource(new TZPDataSource(this))
{
    setWindowTitle(QStringLiteral("Auswahl des gewünschten Datensatzes"));
    m_writeSource->setObjectName(QStringLiteral("WriteSource"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PAButtons"));
    m_btnOK = new TZPBitBtn(panel);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    m_btnOK->setText(QStringLiteral("Übernehmen"));
    m_btnOK->setToolTip(QStringLiteral("Der aktuelle Datensatz wird übernommen"));
    m_btnOK->SetDefault(true);
    m_btnOK->SetModalResult(mrOk);
    m_bitBtn1 = new TZPBitBtn(panel);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setText(QStringLiteral("Abbruch"));
    m_bitBtn1->setToolTip(QStringLiteral("Keinen anderen Datensatz auswählen"));
    m_bitBtn1->SetCancel(true);
    m_bitBtn1->SetModalResult(mrCancel);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch(1);
    // At least 100 wide: a size hint of 70 gives 86 and is raised to 100, a hint of 95 gives 111.
    for (TZPBitBtn* button : {m_btnOK, m_bitBtn1})
        button->setMinimumWidth(std::max(100, button->sizeHint().width() + 16));
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_bitBtn1);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->addWidget(panel);

    connect(m_btnOK, &QAbstractButton::clicked, this, [this] { ButtonClicked(mrOk); });
    connect(m_bitBtn1, &QAbstractButton::clicked, this, [this] { ButtonClicked(mrCancel); });
}

TLIAuswahl::~TLIAuswahl() = default;

void TLIAuswahl::ButtonClicked(int Result)
{
    // As with a button's modal result, the result is set before the handler runs, so the window closes
    // even when the handler raises; the error is handed to the one who showed the window.
    m_modalResult = Result;
    if (Result == mrOk) {
        // The exception must not travel through Qt's signal delivery and the running event loop,
        // so it is caught here and thrown again by ShowModal.
        try {
            BtnOKClick();
        } catch (...) {
            m_error = std::current_exception();
        }
    }
    close();
}

void TLIAuswahl::BtnOKClick()
{
    data::DataSet* list = DataSource()->DataSet();
    data::DataSet* target = m_writeSource->DataSet();
    // With either data set missing nothing is written, but the result stays mrOk.
    if (!list || !target) return;
    const QVariant value = list->FieldByName(m_sourceField)->Value();
    // A target already being edited or inserted keeps its pending input; Post then writes it
    // together with the copied value.
    if (target->State() != data::DataSetState::Edit && target->State() != data::DataSetState::Insert)
        target->Edit();
    target->FieldByName(m_targetField)->SetValue(value);
    target->Post();
}

void TLIAuswahl::closeEvent(QCloseEvent* event)
{
    TFOVater::closeEvent(event);
    // A refused close leaves the loop running. m_loop is null outside ShowModal, so a window shown
    // with show() closes normally.
    if (event->isAccepted() && m_loop) m_loop->quit();
}

int TLIAuswahl::ShowModal()
{
    m_modalResult = 0;
    m_error = nullptr;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    show();
    // If the window is not visible after show(), no close would follow to end the loop, so it is
    // not entered.
    if (isVisible()) loop.exec();
    // The loop lives on this stack frame; closeEvent must not find its address after the return.
    m_loop = nullptr;
    // Still 0 when the window was closed without a button, for example from its title bar; that
    // counts as cancelling.
    if (m_modalResult == 0) m_modalResult = mrCancel;
    // The exchange empties m_error before the throw, so the window does not hold on to an error
    // already delivered.
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    return m_modalResult;
}

bool ShowAuswahl(const QString& Caption, data::DataSource* WriteSource, data::DataSource* ListSource,
                 const QString& SourceField, const QString& TargetField)
{
    QPointer<TLIAuswahl> window = TFOVater::CreateForm<TLIAuswahl>();
    int result = mrCancel;
    try {
        window->SetDataSet(ListSource ? ListSource->DataSet() : nullptr);
        window->WriteSource()->SetDataSet(WriteSource ? WriteSource->DataSet() : nullptr);
        window->SetSourceField(SourceField);
        window->SetTargetField(TargetField);
        window->setWindowTitle(Caption);
        result = window->ShowModal();
    } catch (...) {
        // The window is created without an owner, so it is deleted here on the error path and
        // below on the normal one.
        delete window.data();
        throw;
    }
    delete window.data();
    return result == mrOk;
}
