#pragma once

#include "shell/windows/FormBasis.h"

class TFRMangelKatalog;

// "Mängelkatalog": the defect picker beside the window that asked for it. A double click or Enter adds
// the entry to that window's module at once (action 71); a drag hands it over for a drop (action 72).
// The window goes when its requester says so, and keeps its filters and pane sizes per user.
class TFOFBMangelkatalog : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOFBMangelkatalog(QWidget* owner = nullptr);
    ~TFOFBMangelkatalog() override;

    TFRMangelKatalog* FRMangelKatalog() const { return m_frame; }

    void ZPSourceMessage(TZPMessage& Mess) override;

protected:
    void FormStorageAfterRestorePlacement() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sendAction(int Action, int KatalogID, int InhaltID);
    void saveStoredValues();

    TFRMangelKatalog* m_frame = nullptr;
};

// Puts the picker into the window factory.
void RegisterTFOFBMangelkatalog();
