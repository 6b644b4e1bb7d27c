/*
 * Runs a small modal box with a label and two alternative input edits, one for text and one for
 * numbers. EditFieldValue picks the edit by the field's data type, runs the box and writes the
 * typed text back through the field; it puts the data set into an editable state first and cancels
 * it when the user or the field refuses. InputQueryText uses the same box for plain text, unless a
 * replacement function is installed, which then answers in its place.
 */
#include "shell/windows/MessageEdit.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <memory>

TMSEdit::TMSEdit(QWidget* parent)
    : TMSVater(parent), m_lblName(new QLabel(this)), m_edKennung(new TZPEdit(this)),
      m_edZahl(new TZPFloatEdit(this))
{
    setObjectName(QStringLiteral("MSEdit"));
    setWindowTitle(QStringLiteral("Eingabe"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_lblName->setObjectName(QStringLiteral("LblName"));
    m_edKennung->setObjectName(QStringLiteral("EDKennung"));
    m_edZahl->setObjectName(QStringLiteral("EDZahl"));
    m_edZahl->SetDisplayMode(TDisplayMode::dmNumber);
    m_edZahl->SetScale(0);
    m_edZahl->SetShowSign(false);
    // Text entry is the starting state; EditFieldValue swaps the two edits when the field is
    // numeric.
    m_edZahl->hide();
    m_btnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    m_btnCancel = AddButton("ZPBitBtn1", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblName, 0, 0, 1, 3);
    grid->addWidget(m_edKennung, 1, 0, 1, 3);
    grid->addWidget(m_edZahl, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->addWidget(m_btnOK, 4, 1);
    grid->addWidget(m_btnCancel, 4, 2);
    grid->setColumnStretch(0, 1);
    setFixedSize(339, 115);
}

TMSEdit::~TMSEdit() = default;

namespace {

// Tries the two types that carry a QString message before falling back to what(), which is read as
// UTF-8.
QString EditErrorText(const std::exception& error)
{
    if (const auto* e = dynamic_cast<const data::EDatabaseError*>(&error)) return e->message();
    if (const auto* e = dynamic_cast<const ERuVexaError*>(&error)) return e->message();
    return QString::fromUtf8(error.what());
}

} // namespace

bool EditFieldValue(data::Field* Field)
{
    if (!Field) return false;
    auto dialog = std::make_unique<TMSEdit>(QApplication::activeWindow());
    dialog->LblName()->setText(Field->DisplayName());

    // -1 stands for a field edited as text; 0 or more is the number of decimals, so an Integer
    // field gets 0 and a Currency field 2.
    int scale = -1;
    switch (Field->DataType()) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
        scale = 0;
        break;
    case data::FieldType::Float:
    case data::FieldType::Currency:
        scale = 2;
        break;
    default:
        break;
    }
    const bool number = scale >= 0;
    if (number) dialog->EDZahl()->SetScale(scale);
    dialog->EDZahl()->setVisible(number);
    dialog->EDKennung()->setVisible(!number);
    // At least 1, because a display width of 0 would leave an edit that accepts no character.
    dialog->EDKennung()->setMaxLength(std::max(1, Field->DisplayWidth()));
    dialog->EDKennung()->setText(Field->Text());
    (number ? static_cast<QWidget*>(dialog->EDZahl()) : dialog->EDKennung())->setFocus();

    const bool ok = dialog->exec() == mrOk;
    data::DataSet* ds = Field->DataSet();
    if (!ok) {
        if (ds) ds->Cancel();
        return false;
    }
    try {
        // A record already being edited or inserted keeps its state. Edit() stands inside the try
        // so that its failure is cancelled and reported like a refused value.
        if (ds && ds->State() != data::DataSetState::Edit && ds->State() != data::DataSetState::Insert)
            ds->Edit();
        Field->SetText(number ? dialog->EDZahl()->text() : dialog->EDKennung()->text());
    } catch (const std::exception& error) {
        // A value the field refuses must not be reported as stored: the changes go and the user is
        // told why, whatever kind of error the field raised.
        if (ds) ds->Cancel();
        const QString message = Field->ConstraintErrorMessage().isEmpty() ? EditErrorText(error)
                                                                          : Field->ConstraintErrorMessage();
        MessageDlg(message, TMsgDlgType::Error, mbOK);
        return false;
    }
    return true;
}

namespace {
std::function<bool(const QString&, QString&)>& inputQueryFunction()
{
    // A function-local static is built on first use, so a replacement can be installed even during
    // static initialisation elsewhere.
    static std::function<bool(const QString&, QString&)> function;
    return function;
}
} // namespace

void SetInputQueryFunction(std::function<bool(const QString& Label, QString& Value)> function)
{
    inputQueryFunction() = std::move(function);
}

bool InputQueryText(const QString& Label, QString& Value)
{
    if (inputQueryFunction()) return inputQueryFunction()(Label, Value);
    auto dialog = std::make_unique<TMSEdit>(QApplication::activeWindow());
    dialog->LblName()->setText(Label);
    dialog->EDZahl()->hide();
    dialog->EDKennung()->setText(Value);
    dialog->EDKennung()->setFocus();
    // Value stays as the caller passed it when the box is cancelled.
    if (dialog->exec() != mrOk) return false;
    Value = dialog->EDKennung()->text();
    return true;
}
