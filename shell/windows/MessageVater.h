#pragma once

#include "components/controls/ZPFormVorlage.h"

#include <QColor>

class TZPBitBtn;
enum class TZPBitBtnKind;

// The pale blue of the message forms and their buttons.
QColor MessageFormColor();

// Moves the window so that its frame is centred on its screen's available area.
void CenterOnScreen(QWidget* Window);

// Root of the small modal message forms: pale blue, centred on the screen.
class TMSVater : public TZPForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSVater)

public:
    explicit TMSVater(QWidget* parent = nullptr);
    ~TMSVater() override;

    // Escape and the window's close box answer Cancel, as the cancel buttons do.
    void reject() override;

protected:
    // A button of the form's colour with the given kind (its default, cancel and modal result) and
    // caption.
    TZPBitBtn* AddButton(const char* name, const QString& caption, TZPBitBtnKind kind);
    void showEvent(QShowEvent* event) override;
};
